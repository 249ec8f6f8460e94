/*
 * Decodes one UTF-8 sequence at a time and checks whole texts with the same decoder: isUtf8 steps
 * by the length utf8At returns and stops at the first 0.
 */
#include "platform/vb/utf8.h"

namespace vb {

std::size_t utf8At(std::string_view s, std::size_t i, char32_t& cp) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    std::size_t extra;
    // The lead byte's low bits start cp and each continuation byte adds six more: E4 BD A0 gives
    // 4, 13D, then U+4F60.
    if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07;
    else return 0;
    // The last byte, at i + extra, must exist before the loop reads it.
    if (i + extra >= s.size()) return 0;
    for (std::size_t k = 1; k <= extra; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    // The shortest form only, and only Unicode's scalar values.
    if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return extra + 1;
}

bool isUtf8(std::string_view s) {
    char32_t cp;
    for (std::size_t i = 0, n = s.size(); i < n;) {
        const std::size_t len = utf8At(s, i, cp);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

}  // namespace vb
