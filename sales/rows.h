#pragma once
// Row look-ups the sales operations share.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ado/ado.h"

namespace salesrows {

// The values of the first column of a query as 流水号 (row ids), in order.
std::vector<std::int64_t> serialsOf(ado::Connection& db, const std::string& statement, const ado::Params& params);

// The 流水号 of the product's first productTable row (0 when it has none),
// its number compared by vb::numberKey.
std::int64_t firstProductRow(ado::Connection& db, const std::string& productNo);

// firstProductRow of each of the products, in their order: the other
// spellings of all of them looked up at once.
std::vector<std::int64_t> firstProductRows(ado::Connection& db, const std::vector<std::string>& productNos);

// Makes the index by 客户编号 of an open set of purchase lines, which the
// windows that filter them to one customer make while they open rather than
// at the user's first click.
void indexByCustomer(const ado::RecordsetPtr& lines);

}  // namespace salesrows
