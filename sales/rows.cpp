#include "sales/rows.h"

#include "platform/vb/variant.h"

namespace salesrows {

std::vector<std::int64_t> serialsOf(ado::Connection& db, const std::string& statement, const ado::Params& params) {
    std::vector<std::int64_t> ids;
    for (ado::RecordsetPtr rs = ado::Recordset::open(db, statement, params); !rs->EOF_(); rs->MoveNext()) {
        const vb::Variant v = rs->Fields(0).Value();
        if (!v.isNull()) ids.push_back(static_cast<std::int64_t>(vb::Val(v)));
    }
    return ids;
}

namespace {
const char* const kFirstProductRow = "Select 流水号 From productTable Where 产品编号 = ? COLLATE NOCASE Order By 流水号";
}

std::int64_t firstProductRow(ado::Connection& db, const std::string& productNo) { return FirstProductRows(db)(productNo); }

FirstProductRows::FirstProductRows(ado::Connection& db)
    : db_(db), rows_(db, "productTable", "产品编号"), lookup_(db, kFirstProductRow) {}

std::int64_t FirstProductRows::operator()(const std::string& productNo) {
    const NumberCondition number = rows_(productNo);
    if (number.plain) {
        const vb::Variant v = lookup_.Scalar(number.params);
        return v.isNull() ? 0 : static_cast<std::int64_t>(vb::Val(v));
    }
    const std::vector<std::int64_t> rows =
        serialsOf(db_, "Select 流水号 From productTable Where " + number.text + " Order By 流水号", number.params);
    return rows.empty() ? 0 : rows.front();
}

}  // namespace salesrows
