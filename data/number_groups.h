#pragma once
// The statements and criteria of the analyses that pick rows by a customer or
// product number (客户编号, 产品编号) however the rows spell it: a customer
// stored as "1001 " or "１００１" is the customer whose lines say "1001", in a
// copy of one customer's lines, in the buyers of a product and in the
// customers who bought at all. The number's own form stays the comparison a
// table's index answers; the other spellings cost only where a table holds
// them, or one test of each row where it has no index (a period copy).
#include <string>
#include <unordered_set>
#include <vector>

#include "data/numbers.h"
#include "platform/ado/ado.h"

// The condition picking the rows of table whose field holds the number (by
// vb::numberKey). Where the field has an index this is numberCondition;
// without one (indexed false) it is one pass over the rows in which only a
// row that holds a blank, a control or a character beyond ASCII, or a
// number or a blob, is read by its key.
NumberCondition numberRowsCondition(ado::Connection& db, const std::string& table, const std::string& field,
                                    const std::string& number, bool indexed);

// The condition on field of table (clientTable's 客户编号) that picks the
// rows whose number the field lineField of some row of lines names (by
// vb::numberKey), counting only the rows of lines where `where` holds (an
// empty text: all of them). It reads the lines once, as "field In (Select
// lineField From lines …)" does, and answers from the table's index.
NumberCondition namedByLines(const std::string& table, const std::string& field, const std::string& lines,
                             const std::string& lineField, const NumberCondition& where = {});

// How many rows of table the condition above picks (all lines), counted
// by a walk of the lines' spellings and of the table's numbers.
long countNamedByLines(ado::Connection& db, const std::string& table, const std::string& field,
                       const std::string& lines, const std::string& lineField);
// How many rows of table hold in field a number whose key (vb::numberKey)
// is one of keys; a row of no key counts never.
long countNamedByKeys(ado::Connection& db, const std::string& table, const std::string& field,
                      const std::unordered_set<std::string>& keys);

// The condition picking the rows of table whose field holds one of the
// numbers (by vb::numberKey); it binds up to three values per number.
NumberCondition amongNumbers(const std::string& table, const std::string& field,
                             const std::vector<std::string>& numbers);

