// Criteria texts built from typed values.
#include "platform/ado/ado.h"
#include "platform/ado/detail.h"

namespace ado {

std::string quote(const std::string& value) {
    std::string out = "'";
    for (char c : value) {
        // An inner quote is doubled so that it doesn't end the literal: O'Neil gives 'O''Neil'.
        if (c == '\'') out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

std::string likeEscape(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        // In brackets a wildcard stands for itself: 50% gives 50[%].
        if (c == '%' || c == '*' || c == '_' || c == '[') {
            out += '[';
            out += c;
            out += ']';
        } else {
            out += c;
        }
    }
    return out;
}

// The value is escaped before the outer % signs are added, since those must stay wildcards: a_b
// gives '%a[_]b%'.
std::string likeContains(const std::string& value) { return quote("%" + likeEscape(value) + "%"); }

std::string quoteName(const std::string& name) { return detail::ident(name); }

}  // namespace ado
