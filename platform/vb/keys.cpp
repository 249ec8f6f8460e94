#include "platform/vb/keys.h"

#include <algorithm>
#include <cstddef>

#include "platform/vb/utf8.h"

namespace vb {
namespace {

// No code point: a byte that starts no well-formed sequence (vb::utf8At).
constexpr char32_t kNoCharacter = 0xFFFFFFFF;

// The character at i and its length in bytes; a byte that is no UTF-8 is a
// character of its own that is nothing of the below.
std::size_t charAt(std::string_view s, std::size_t i, char32_t& cp) {
    if (const std::size_t len = utf8At(s, i, cp)) return len;
    cp = kNoCharacter;
    return 1;
}

void foldLatin(std::string& s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
}

bool isSpace(char32_t cp) {
    return cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}
bool isBlank(char32_t cp) {
    return cp == ' ' || (cp >= '\t' && cp <= '\r') || cp == 0x85 || cp == 0x2028 || cp == 0x2029 || isSpace(cp);
}
bool isZeroWidth(char32_t cp) { return (cp >= 0x200B && cp <= 0x200D) || cp == 0x2060 || cp == 0xFEFF; }
bool showsNothing(char32_t cp) { return isBlank(cp) || isZeroWidth(cp); }

}  // namespace

std::string_view trimmedBlanks(std::string_view s) {
    // The first character that shows, read from the front.
    std::size_t begin = 0;
    char32_t cp = 0;
    for (std::size_t len = 0;; begin += len) {
        if (begin == s.size()) return s.substr(0, 0);
        len = charAt(s, begin, cp);
        if (!showsNothing(cp)) break;
    }
    // An ASCII byte is a character of its own wherever it stands (no
    // sequence of several bytes holds one): a text ending in one that shows
    // keeps its end without being read through.
    const char last = s.back();
    if (static_cast<unsigned char>(last) < 0x80 && !showsNothing(static_cast<unsigned char>(last))) return s.substr(begin);
    std::size_t end = 0;  // past the last character that shows
    for (std::size_t i = begin; i < s.size();) {
        const std::size_t len = charAt(s, i, cp);
        if (!showsNothing(cp)) end = i + len;
        i += len;
    }
    return s.substr(begin, end - begin);
}

std::string trimBlanks(std::string_view s) { return std::string(trimmedBlanks(s)); }

std::string numberKey(std::string_view s) {
    // Printable ASCII alone, as most numbers are: nothing to trim or read.
    if (std::all_of(s.begin(), s.end(), [](char c) { return c >= '!' && c <= '~'; })) {
        std::string key(s);
        foldLatin(key);
        return key;
    }
    std::string t = trimBlanks(s);
    // What the bytes of a text that is not wholly UTF-8 mean is not known:
    // nothing inside it is read otherwise, so that its key is its key again.
    if (!isUtf8(t)) {
        foldLatin(t);
        return t;
    }
    std::string key;
    key.reserve(t.size());
    char32_t cp = 0;
    for (std::size_t i = 0; i < t.size();) {
        const std::size_t len = charAt(t, i, cp);
        if (isZeroWidth(cp)) {
            // nothing
        } else if (cp >= 0xFF01 && cp <= 0xFF5E) {
            const char c = static_cast<char>(cp - 0xFF01 + '!');
            key += c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        } else if (isSpace(cp)) {
            key += ' ';
        } else if (cp >= 'a' && cp <= 'z') {
            key += static_cast<char>(cp - 32);
        } else {
            key.append(t, i, len);
        }
        i += len;
    }
    return key;
}

}  // namespace vb
