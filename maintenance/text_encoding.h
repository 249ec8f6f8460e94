#pragma once
// The encodings the texts of an import file arrive in. A file that names no
// encoding is read in the one that makes its text the plausible text of a
// Chinese shop, judged once for the whole file: GB18030 (GBK) bytes are often
// well-formed UTF-8 by chance (纸 D6 BD reads as a Hebrew point), and UTF-8
// bytes sometimes well-formed GB18030, so validity alone cannot decide.
#include <cstddef>
#include <string>
#include <string_view>

namespace importing {

bool isValidUtf8(std::string_view bytes);

// The length of the well-formed UTF-8 sequence at i (1 for an ASCII byte) and
// its code point, 0 when none starts there. Overlong forms, surrogates and
// values beyond Unicode are not UTF-8.
std::size_t utf8At(std::string_view s, std::size_t i, char32_t& cp);

// bytes in the named encoding (an iconv name) as UTF-8; raises when they are
// not text in that encoding.
std::string convertToUtf8(std::string_view bytes, const std::string& encoding);

// The two readings of a file that names no encoding.
enum class TextEncoding { Utf8, Gb18030 };

// How plausible a reading is as the text of a Chinese shop: the weight of
// its characters, each by how often such a character occurs in a shop's
// texts, per byte (common Chinese characters, Chinese and full-width
// punctuation, and the accented letters of Western European words such as
// Müller, Café or Núñez weigh for it, Latin Extended letters inside such
// words (Dvořák) less than a hanzi; Latin-1 signs beside digits or letters
// prove nothing; rare
// ideographs, kana, other scripts, private-use characters, isolated signs
// and Latin letters outside a word weigh against it, a byte that is no
// character twice as much), and how many characters spoke for it and against
// it. A reading whose characters are mostly against it is no plausible text.
struct Plausibility {
    long score = 0;
    std::size_t forIt = 0, against = 0;
    bool plausible() const { return against <= forIt; }
};

// The weight of text already in UTF-8, by the same measure.
Plausibility weighText(std::string_view utf8);

// The reading of bytes whose characters make the heavier text, and how
// plausible that reading is. Both readings are weighed over the same bytes;
// at a tie UTF-8 holds. The winner may have bad bytes: UTF-8 Chinese damaged
// in a few places still wins, and is then refused as damaged UTF-8 rather
// than read as GB18030; bytes that form no UTF-8 character at all are judged
// GB18030. ASCII is UTF-8. The texts of a file with several (a dBase file's
// names and values) are judged together, joined by line breaks, so that each
// of them is weighed on its own line.
struct Judgement {
    TextEncoding encoding = TextEncoding::Utf8;
    Plausibility weight;
};
Judgement judgeEncoding(std::string_view bytes);

// The same judgement with every character of both readings weighed in turn:
// what judgeEncoding gives, the long way (it takes it where
// TOLVIX_NO_SHORTCUTS=1 is set).
Judgement judgeEncodingInFull(std::string_view bytes);

// bytes read as that encoding, as UTF-8, as far as they are characters of it:
// badAt is npos when all of them are, else the offset of the first byte that
// is not, text then holding what came before it.
struct Decoded {
    std::string text;
    std::size_t badAt = std::string_view::npos;
    bool whole() const { return badAt == std::string_view::npos; }
};
Decoded decodeAs(std::string_view bytes, TextEncoding encoding);

// UTF-16 without its byte-order mark, little or big endian; a lone surrogate
// or an odd last byte is the first bad byte.
Decoded decodeUtf16(std::string_view bytes, bool bigEndian);

}  // namespace importing
