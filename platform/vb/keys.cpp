#include "platform/vb/keys.h"

#include <algorithm>
#include <cstddef>

namespace vb {
namespace {

// The code point of the UTF-8 sequence at i and its length; an ill-formed
// byte reads as a character of its own that is nothing of the below.
std::size_t charAt(std::string_view s, std::size_t i, char32_t& cp) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07;
    else {
        cp = 0xFFFD;
        return 1;
    }
    if (i + extra >= s.size()) {
        cp = 0xFFFD;
        return 1;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) {
            cp = 0xFFFD;
            return 1;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    return extra + 1;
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

std::string trimBlanks(std::string_view s) {
    std::size_t begin = 0, end = 0;  // the bytes from the first to past the last character that shows
    char32_t cp = 0;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = charAt(s, i, cp);
        if (!showsNothing(cp)) {
            if (end == 0) begin = i;
            end = i + len;
        }
        i += len;
    }
    return std::string(s.substr(begin, end - begin));
}

std::string numberKey(std::string_view s) {
    // Printable ASCII alone, as most numbers are: nothing to trim or read.
    if (std::all_of(s.begin(), s.end(), [](char c) { return c >= '!' && c <= '~'; })) {
        std::string key(s);
        for (char& c : key)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        return key;
    }
    const std::string t = trimBlanks(s);
    std::string key;
    key.reserve(t.size());
    char32_t cp = 0;
    for (std::size_t i = 0; i < t.size();) {
        const std::size_t len = charAt(t, i, cp);
        if (cp == 0xFFFD && len == 1) {
            key += t[i];  // a byte that is no character stays itself
        } else if (isZeroWidth(cp)) {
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
