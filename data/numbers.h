#pragma once
// Whether a number (客户编号, 产品编号) is already in use, compared as the
// grids and the import compare numbers: by vb::numberKey, so that "Ａ００１",
// " a001" and "A001" are one number wherever the program asks.
#include <cstdint>
#include <string>
#include <unordered_set>

#include "platform/ado/ado.h"

// The keys (vb::numberKey) of the numbers that field holds in table; an
// empty key is no number and is left out.
std::unordered_set<std::string> numberKeysOf(ado::Connection& db, const std::string& table, const std::string& field);

// Whether field of some row of table holds the number (by vb::numberKey),
// leaving out the row whose 流水号 is exceptRow (0: none left out). An empty
// key is no number and stands nowhere.
bool numberStands(ado::Connection& db, const std::string& table, const std::string& field, const std::string& number,
                  std::int64_t exceptRow = 0);
