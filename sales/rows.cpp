/*
 * Finds 流水号 values, chiefly the lowest one in productTable for a product number. Both product
 * lookups turn the number into a NumberCondition and pass it to firstOf, which answers 0 when no
 * row matches.
 */
#include "sales/rows.h"

#include "data/numbers.h"
#include "platform/vb/variant.h"

namespace salesrows {

std::vector<std::int64_t> serialsOf(ado::Connection& db, const std::string& statement, const ado::Params& params) {
    std::vector<std::int64_t> ids;
    for (ado::RecordsetPtr rs = ado::Recordset::open(db, statement, params); !rs->EOF_(); rs->MoveNext()) {
        const vb::Variant v = rs->Fields(0).Value();
        // Null serials are dropped, so the list can be shorter than the rows read.
        if (!v.isNull()) ids.push_back(static_cast<std::int64_t>(vb::Val(v)));
    }
    return ids;
}

namespace {

std::int64_t firstOf(ado::Connection& db, const NumberCondition& number) {
    const std::string rowsOf = "Select 流水号 From productTable Where " + number.text + " Order By 流水号";
    // A plain condition needs just one value from a kept command; otherwise the rows are listed
    // and the first is taken.
    if (number.plain) {
        const vb::Variant v = db.keptCommand(rowsOf).Scalar(number.params);
        return v.isNull() ? 0 : static_cast<std::int64_t>(vb::Val(v));
    }
    const std::vector<std::int64_t> rows = serialsOf(db, rowsOf, number.params);
    return rows.empty() ? 0 : rows.front();
}

}  // namespace

std::int64_t firstProductRow(ado::Connection& db, const std::string& productNo) {
    return firstOf(db, numberCondition(db, "productTable", "产品编号", productNo));
}

// The result keeps the order and length of productNos, duplicates included: {A, B, A} with A first
// at 7 and B absent gives {7, 0, 7}.
std::vector<std::int64_t> firstProductRows(ado::Connection& db, const std::vector<std::string>& productNos) {
    std::vector<std::int64_t> rows;
    rows.reserve(productNos.size());
    NumberRows numbers(db, "productTable", "产品编号");
    const bool byKeys = numbers.heldByKeysAlone(productNos);
    for (const std::string& p : productNos) rows.push_back(firstOf(db, byKeys ? numbers.byKeyAlone(p) : numbers(p)));
    return rows;
}

void indexByCustomer(const ado::RecordsetPtr& lines) {
    if (isOpen(lines) && lines->fieldIndex("客户编号") >= 0) lines->optimize("客户编号");
}

}  // namespace salesrows
