// Fields of a recordset's current row.
#include "platform/ado/ado.h"
#include "platform/ado/recordset_impl.h"

namespace ado {

Variant Field::Value() const { return rs_->d->fieldValue(col_); }

void Field::setValue(const Variant& v) const { rs_->d->setFieldValue(col_, v); }

const std::string& Field::Name() const {
    // requireColumn runs before col_ is used as an index into fields. The reference returned
    // points at the name held there, so it is good only as long as that entry stays in place.
    rs_->d->requireColumn(col_);
    return rs_->d->fields[col_].name;
}

long Field::DefinedSize() const {
    rs_->d->requireColumn(col_);
    return rs_->d->fields[col_].definedSize;
}

Variant Field::OriginalValue() const { return rs_->d->fieldOriginal(col_); }

FieldForm Field::form() const {
    rs_->d->requireColumn(col_);
    return rs_->d->fields[col_].form;
}

}  // namespace ado
