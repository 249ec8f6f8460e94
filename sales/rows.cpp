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
const char* const kFirstProductRow = "Select 流水号 From productTable Where 产品编号 = ? Order By 流水号";
}

std::int64_t firstProductRow(ado::Connection& db, const std::string& productNo) {
    const std::vector<std::int64_t> rows = serialsOf(db, kFirstProductRow, {vb::Variant(productNo)});
    return rows.empty() ? 0 : rows.front();
}

FirstProductRows::FirstProductRows(ado::Connection& db) : lookup_(db, kFirstProductRow) {}

std::int64_t FirstProductRows::operator()(const std::string& productNo) {
    const vb::Variant v = lookup_.Scalar({vb::Variant(productNo)});
    return v.isNull() ? 0 : static_cast<std::int64_t>(vb::Val(v));
}

}  // namespace salesrows
