#pragma once
// The pieces of statements by which data/numbers.cpp and data/number_groups.cpp
// find the cells whose text the tables' case-blind comparison cannot tell a
// number by: a number or a blob another program stored (a column of no type
// keeps them as they came), or a text that holds NUL, at which that
// comparison stops ("\0A01" and "\0B02" compare equal). A key (vb::numberKey)
// holds NUL exactly where its text does, so only a number holding NUL is
// ever one of those texts.
#include <string>

namespace numbersql {

// A number sorts before every text and a blob after every text: both ends of
// the field's index.
inline std::string heldAsNoText(const std::string& field) {
    return "(" + field + " < '' COLLATE NOCASE Or " + field + " >= zeroblob(0) COLLATE NOCASE)";
}

// SQLite's own instr, which reads every byte ([instr]: not Jet's InStr).
inline std::string holdsNul(const std::string& field) { return "[instr](" + field + ", char(0)) > 0"; }

inline bool hasNul(const std::string& s) { return s.find('\0') != std::string::npos; }

}  // namespace numbersql
