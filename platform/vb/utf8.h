#pragma once
// Reading UTF-8 one character at a time, strictly: the one decoder of the
// program's texts, so that every reader takes the same bytes for characters.
#include <cstddef>
#include <string_view>

namespace vb {

// The length of the well-formed UTF-8 sequence at byte i of s (1 for an
// ASCII byte) and, through cp, its code point; 0 when none starts there (cp
// is then unspecified). Overlong forms, surrogates (U+D800..U+DFFF), values
// beyond U+10FFFF, a lone continuation byte and a sequence cut short by the
// end of s are no UTF-8. i must be below s.size().
std::size_t utf8At(std::string_view s, std::size_t i, char32_t& cp);

// Whether every byte of s belongs to a well-formed sequence.
bool isUtf8(std::string_view s);

}  // namespace vb
