#pragma once
// Private to the Jet adapter: the tokens of a Jet statement, already restated
// one by one in SQLite's spelling (bracketed names quoted, #dates# as ISO texts).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ado::jet::detail {

struct Token {
    enum class Type { Word, Ident, String, Number, Param, Punct };
    Type type = Type::Punct;
    std::string text;   // as it is written into the SQLite statement
    std::string upper;  // Words: ASCII upper case, for keyword tests
    std::string name;   // Words and Idents: the bare name
    bool space = false; // written after a blank
    bool date = false;  // a String that was a #date# literal

    bool is(std::string_view keywordUpper) const { return type == Type::Word && upper == keywordUpper; }
    bool isPunct(std::string_view p) const { return type == Type::Punct && text == p; }
    bool isName() const { return type == Type::Word || type == Type::Ident; }
};

using Tokens = std::vector<Token>;

// Splits a Jet statement. Raises VbError(SyntaxError) on an unterminated text,
// name or date literal and on a date literal that is not a calendar date.
Tokens tokenize(std::string_view sql);

// Writes tokens [b, e) back as text, one blank where the statement had blanks.
std::string render(const Tokens& t, std::size_t b, std::size_t e);
inline std::string render(const Tokens& t) { return render(t, 0, t.size()); }

// A #...# literal's content as an ISO text ("2004-05-03", with " HH:MM:SS" when
// it has a time); false when it is not a date.
bool jetDateToIso(std::string_view content, std::string& iso);

// "name" quoted for SQLite.
std::string quoteIdent(std::string_view name);
std::string quoteText(std::string_view text);

std::string asciiUpper(std::string_view s);

}  // namespace ado::jet::detail
