#pragma once
// Whether a number (客户编号, 产品编号) is already in use, and which rows hold
// it, compared as the card, the grids and the import compare numbers: by
// vb::numberKey, so that "Ａ００１", " a001" and "A001" are one number wherever
// the program asks.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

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
// zero-width or a full-width form) is named beside it, and a blob that
// spells it by its key. A number that holds NUL, which the index cannot tell
// from others, is looked for in the rows that hold NUL alone. An empty key
// picks nothing.
struct NumberCondition {
    std::string text;
    ado::Params params;
    bool plain = true;  // the number's own form alone: "field = ?"
};

// The conditions of one table's field, for the many numbers of one
// operation. The look-up of other spellings is kept prepared by the
// connection, so that a condition costs a few steps of the index.
class NumberRows {
public:
    NumberRows(ado::Connection& db, std::string table, std::string field);
    NumberCondition operator()(const std::string& number);
    // The forms of the number that pick its rows: its key (which the field's
    // index finds in every case of its letters) and each other spelling the
    // table holds; none for an empty key.
    std::vector<std::string> spellings(const std::string& number);
    // Whether the table holds none of the numbers spelled otherwise than by
    // its key (up to the case of Latin letters): one look-up for them all,
    // so that where it holds none, each number's rows are those whose field
    // equals its key.
    bool heldByKeysAlone(const std::vector<std::string>& numbers);
    // The condition of a number that heldByKeysAlone found held by its key
    // alone, with no look-up of its own.
    NumberCondition byKeyAlone(const std::string& number) const;

private:
    // spellings, each as the table holds it (a text, or a number stored as
    // a number); the texts of the blobs that spell it go to blobs, as a
    // value bound to a statement is never a blob.
    std::vector<vb::Variant> spellingValues(const std::string& number, std::vector<std::string>& blobs);
    // The look-up of other spellings after that many beginnings of keys
    // followed by every kind of odd character, and by those inside a key.
    const std::string& probeOf(std::size_t edges, std::size_t insides);
    // Whether some row holds a text after one of the beginnings (each with
    // whether every kind follows it) that may be another spelling.
    bool otherSpellingAfter(const std::map<std::string, bool>& beginnings);
    ado::Connection& db_;
    std::string table_, field_;
};

NumberCondition numberCondition(ado::Connection& db, const std::string& table, const std::string& field,
                                const std::string& number);

// The rows of rs whose field holds the number (by vb::numberKey), as a
// criterion of its Filter: "field = 'number'" where the number is held in
// its own form alone (so that a large set answers it from its index of the
// field), each other spelling named beside it. The spellings are those the
// field's table holds, found by its index; a field of no table is read
// through. A number of an empty key (blanks alone) is no number: the
// criterion picks no row. A field the set reads as numbers (a column of no
// type whose first value is one) is compared by the text of each cell.
std::string numberFilter(ado::Recordset& rs, const std::string& field, const std::string& number);

// Whether a cell of a set holds the number whose key (vb::numberKey) is
// key; an empty key is no number and no cell holds it.
bool holdsNumber(const vb::Variant& cell, const std::string& key);

// Puts rs, searched from its first row, on the row whose field holds the
// number (by vb::numberKey); false, and rs past its last row, when none
// does. The number's own form is found as Find finds it; a walk of the rows
// for another spelling costs only a miss. A number stands on one row of a
// table (the card, the grids, the register and the import refuse a second),
// so the first row Find finds is the row.
bool findNumber(ado::Recordset& rs, const std::string& field, const std::string& number);
