// Character-counted text functions over UTF-8 and the Jet-like text order.
// A character is a code point: a lead byte and its continuation bytes; a cut
// never falls inside one.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/vb/internal.h"
#include "platform/vb/variant.h"

namespace vb {
namespace {

constexpr bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte offset of the character with 0-based index n (s.size() when n is at or
// past the end).
std::size_t byteOfChar(std::string_view s, std::int64_t n) {
    std::size_t i = 0;
    const std::size_t size = s.size();
    while (n > 0 && i < size) {
        ++i;
        while (i < size && isContinuation(static_cast<unsigned char>(s[i]))) ++i;
        --n;
    }
    return i;
}

std::int64_t charsIn(const char* p, std::size_t n) {
    std::int64_t count = 0;
    for (std::size_t i = 0; i < n; ++i) count += !isContinuation(static_cast<unsigned char>(p[i]));
    return count;
}

}  // namespace

std::int64_t Len(std::string_view s) { return charsIn(s.data(), s.size()); }

std::string Left(std::string_view s, std::int64_t n) {
    if (n < 0) detail::raise(err::InvalidProcedureCall);
    return std::string(s.substr(0, byteOfChar(s, n)));
}

std::string Right(std::string_view s, std::int64_t n) {
    if (n < 0) detail::raise(err::InvalidProcedureCall);
    if (n == 0) return std::string();
    std::size_t i = s.size();
    while (n > 0 && i > 0) {
        --i;
        while (i > 0 && isContinuation(static_cast<unsigned char>(s[i]))) --i;
        --n;
    }
    return std::string(s.substr(i));
}

std::string Mid(std::string_view s, std::int64_t start) {
    if (start < 1) detail::raise(err::InvalidProcedureCall);
    return std::string(s.substr(byteOfChar(s, start - 1)));
}

std::string Mid(std::string_view s, std::int64_t start, std::int64_t length) {
    if (start < 1 || length < 0) detail::raise(err::InvalidProcedureCall);
    std::string_view rest = s.substr(byteOfChar(s, start - 1));
    return std::string(rest.substr(0, byteOfChar(rest, length)));
}

std::string_view trimmedSpaces(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

std::string_view rtrimmedSpaces(std::string_view s) {
    std::size_t e = s.size();
    while (e > 0 && s[e - 1] == ' ') --e;
    return s.substr(0, e);
}

std::string Trim(std::string_view s) { return std::string(trimmedSpaces(s)); }

std::string LTrim(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    return std::string(s.substr(b));
}

std::string RTrim(std::string_view s) { return std::string(rtrimmedSpaces(s)); }

std::string UCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return r;
}

std::string LCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return r;
}

std::int64_t InStr(std::int64_t start, std::string_view s, std::string_view needle) {
    if (start < 1) detail::raise(err::InvalidProcedureCall);
    if (s.empty()) return 0;
    std::int64_t len = Len(s);
    if (needle.empty()) return start <= len + 1 ? start : 0;
    if (start > len) return 0;
    std::size_t from = byteOfChar(s, start - 1);
    std::size_t at = s.find(needle, from);
    if (at == std::string_view::npos) return 0;
    // Both texts are whole characters, so a match starts on a character.
    return start + charsIn(s.data() + from, at - from);
}

std::int64_t InStr(std::string_view s, std::string_view needle) { return InStr(1, s, needle); }

std::string Replace(std::string_view s, std::string_view find, std::string_view with) {
    if (find.empty() || s.empty()) return std::string(s);
    std::string r;
    r.reserve(s.size());
    std::size_t pos = 0;
    for (;;) {
        std::size_t at = s.find(find, pos);
        if (at == std::string_view::npos) break;
        r.append(s.data() + pos, at - pos);
        r.append(with);
        pos = at + find.size();
    }
    r.append(s.data() + pos, s.size() - pos);
    return r;
}

int compareText(std::string_view a, std::string_view b) {
    // Bytes compared unsigned (UTF-8's byte order is code-point order), with
    // A-Z folded to a-z as SQLite's NOCASE folds them, so that orders made in
    // the database and in memory agree.
    const auto* p = reinterpret_cast<const unsigned char*>(a.data());
    const auto* q = reinterpret_cast<const unsigned char*>(b.data());
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        unsigned x = p[i], y = q[i];
        if (x == y) continue;
        if (x - 'A' < 26u) x += 32;
        if (y - 'A' < 26u) y += 32;
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace vb
