#pragma once
// Whether a number (客户编号, 产品编号) is already in use, and which rows hold
// it, compared as the card, the grids and the import compare numbers: by
// vb::numberKey, so that "Ａ００１", " a001" and "A001" are one number wherever
// the program asks.
#include <cstdint>
#include <map>
#include <memory>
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

// The condition of a statement that picks the rows of a table whose field
// holds a number by vb::numberKey, and no other rows, with the values it
// binds. It is answered by the field's index: the number's own form is one
// comparison, and each other spelling the table holds (a blank at an end, a
// zero-width or a full-width form) is named beside it. An empty key picks
// nothing.
struct NumberCondition {
    std::string text;
    ado::Params params;
    bool plain = true;  // the number's own form alone: "field = ?"
};

// The conditions of one table's field, for the many numbers of one
// operation: the look-up of other spellings is prepared once.
class NumberRows {
public:
    NumberRows(ado::Connection& db, std::string table, std::string field);
    ~NumberRows();
    NumberRows(const NumberRows&) = delete;
    NumberRows& operator=(const NumberRows&) = delete;
    NumberCondition operator()(const std::string& number);

private:
    ado::Connection& db_;
    std::string table_, field_;
    std::map<std::size_t, std::unique_ptr<ado::Command>> otherSpelling_;  // by the number of places looked at
};

NumberCondition numberCondition(ado::Connection& db, const std::string& table, const std::string& field,
                                const std::string& number);

// Puts rs, searched from its first row, on the row whose field holds the
// number (by vb::numberKey); false, and rs past its last row, when none
// does. The number's own form is found as Find finds it; a walk of the rows
// for another spelling costs only a miss. A number stands on one row of a
// table (the card, the grids, the register and the import refuse a second),
// so the first row Find finds is the row.
bool findNumber(ado::Recordset& rs, const std::string& field, const std::string& number);
