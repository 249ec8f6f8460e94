#pragma once
// The encodings the texts of an import file arrive in. A file that names no
// encoding is read in the one that makes its text the plausible text of a
// Chinese shop, judged once for the whole file: GB18030 (GBK) bytes are often
// well-formed UTF-8 by chance (纸 D6 BD reads as a Hebrew point), and UTF-8
// bytes sometimes well-formed GB18030, so validity alone cannot decide.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vb/utf8.h"

namespace importing {

// The program's one strict UTF-8 decoder, so that the import takes for
// characters exactly the bytes the number keys do.
using vb::utf8At;
inline bool isValidUtf8(std::string_view bytes) { return vb::isUtf8(bytes); }

// Whether every byte is ASCII: text that reads alike in every encoding.
inline bool allAscii(std::string_view bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Walks the lines of a file's texts (each with its line end) that hold a
// byte beyond ASCII, the texts that one reading can tell from another,
// until f returns false: a long file is mostly told at its first lines.
// Whether f took every line.
template <typename F>
bool eachLineBeyondAscii(std::string_view s, F f) {
    for (std::size_t from = 0; from < s.size();) {
        std::size_t to = s.find('\n', from);
        to = to == std::string_view::npos ? s.size() : to + 1;
        const std::string_view line = s.substr(from, to - from);
        from = to;
        if (!allAscii(line) && !f(line)) return false;
    }
    return true;
}

// bytes in the named encoding (an iconv name) as UTF-8; raises when they are
// not text in that encoding.
std::string convertToUtf8(std::string_view bytes, const std::string& encoding);

// The readings of a file that names no encoding: the two the judgement
// chooses between, and Big5, which a person may choose where its reading is
// as believable as GB18030's.
enum class TextEncoding { Utf8, Gb18030, Big5 };

// Its name as the user reads it ("UTF-8", "GB18030", "Big5").
const char* encodingName(TextEncoding encoding);

// How likely a reading is the text of a Chinese shop: the sum over its
// characters of the log2 of how often each occurs in such text (score, in
// bits, never above 0), hanzi by a table of their frequencies in Chinese
// text, the rest by their kind and the characters beside them. Both readings
// of a file cover the same bytes, so their scores compare per byte: a reading
// does not gain by having more characters. It counts the characters that
// speak for it (forIt) and against it (against), the bytes that are no
// character of it (bad), its private-use codes (privateUse) and the
// characters that make it suspect of being another encoding altogether
// (suspect: kana, very rare hanzi, letters of other scripts alone).
struct Plausibility {
    long score = 0;
    std::size_t forIt = 0, against = 0, bad = 0, privateUse = 0, suspect = 0;
    // The characters beyond ASCII and their cost in bits.
    std::size_t beyondAscii = 0, kana = 0;
    long beyondAsciiCost = 0;
    // The weight of two texts together, each of them weighed apart.
    Plausibility& operator+=(const Plausibility& o) {
        score += o.score;
        forIt += o.forIt;
        against += o.against;
        bad += o.bad;
        privateUse += o.privateUse;
        suspect += o.suspect;
        beyondAscii += o.beyondAscii;
        kana += o.kana;
        beyondAsciiCost += o.beyondAsciiCost;
        return *this;
    }
    friend Plausibility operator+(Plausibility a, const Plausibility& b) { return a += b; }
    // A reading with no bad byte and no private-use code whose characters
    // are not mostly against it: a rare hanzi is rare, not wrong.
    bool plausible() const { return bad == 0 && privateUse == 0 && against <= forIt; }
    // A reading a person would take for text as it stands: characters
    // beyond ASCII, plausible, none of them suspect.
    bool believable() const { return beyondAscii > 0 && plausible() && suspect == 0; }
    // Whether it holds what another encoding's bytes give read in this one:
    // bad bytes, private-use codes, suspect characters, or characters that
    // are rare on the whole (a shop's Chinese averages some 12 bits a hanzi).
    bool suspicious() const {
        return bad > 0 || privateUse > 0 || suspect > 0 ||
               (beyondAscii > 0 && beyondAsciiCost >= 18 * static_cast<long>(beyondAscii));
    }
};

// The weight of text already in UTF-8, by the same measure.
Plausibility weighText(std::string_view utf8);

// Two readings whose scores differ by less than this many bits (odds of
// 1 to 16) are too close to choose between.
constexpr long kEncodingMargin = 4;
// Two readings a person would both take for text ("¥ 13.50" and "楼 13.50")
// are the user's to choose between unless one is likelier by this many bits.
constexpr long kBelievableMargin = 12;

// What stands against taking the chosen reading: nothing; the two readings
// are both whole and within kEncodingMargin of each other, or both
// believable and within kBelievableMargin; the bytes read far
// better as Big5 (traditional Chinese of Taiwan and Hong Kong); far better
// as EUC-KR (Korean, whose syllables take the bytes of the commonest hanzi);
// far better as Shift-JIS (Japanese); or far better in another encoding still
// (Windows-1252); or a GB18030 reading and a Big5 one that are alike likely
// (Big5OrGb: refused showing both, as Close is); or an EUC-KR reading
// likelier than the GB18030 one, but not by the prior a Korean file needs
// (KoreanOrGb: a short Korean word, or a Chinese name, asked about).
// EucJp: the bytes are Japanese in EUC-JP, which the import does not read.
enum class Doubt { None, Close, Big5, Korean, ShiftJis, Foreign, Big5OrGb, KoreanOrGb, EucJp };

// The reading of bytes whose characters make the likelier text, and how
// likely that reading and the other are. Valid multi-byte UTF-8 sequences
// of three and four bytes count for UTF-8: other text rarely forms them.
// The winner may have bad bytes: UTF-8 Chinese damaged in a few places still
// wins, and is then refused as damaged UTF-8 rather than read as GB18030;
// bytes that form no UTF-8 character at all are judged GB18030. ASCII is
// UTF-8. The texts of a file with several (a dBase file's names and values)
// are judged together, joined by line breaks, so that each of them is
// weighed on its own line.
struct Judgement {
    TextEncoding encoding = TextEncoding::Utf8;
    Plausibility weight, other;
    Doubt doubt = Doubt::None;
};
Judgement judgeEncoding(std::string_view bytes);

// The same judgement with every character of both readings weighed in turn:
// what judgeEncoding gives, the long way (it takes it where
// TOLVIX_NO_SHORTCUTS=1 is set).
Judgement judgeEncodingInFull(std::string_view bytes);

// The bytes under a code page that names GBK: their GB18030 reading, in
// doubt (Big5) where they read far better as Big5.
Judgement judgeNamedGb18030(std::string_view bytes);

// Whether the doubt is between two readings alike likely, which the user
// is asked to choose between: UTF-8's and GB18030's (Close), or Big5's and
// GB18030's (Big5OrGb).
bool undecided(Doubt doubt);

// What a refusal says of a text that reads as Big5, as EUC-KR or as
// Shift-JIS; and of one whose doubt is one of those (empty for the others).
std::string big5Refusal();
std::string koreanRefusal();
std::string shiftJisRefusal();
std::string namedRefusal(Doubt doubt);

// bytes read as that encoding, as UTF-8, as far as they are characters of it:
// badAt is npos when all of them are, else the offset of the first byte that
// is not, text then holding what came before it.
struct Decoded {
    std::string text;
    std::size_t badAt = std::string_view::npos;
    // The bytes from badAt on begin a character and the end cuts it short:
    // the bytes were cut inside a character, not written wrong.
    bool cut = false;
    bool whole() const { return badAt == std::string_view::npos; }
};
Decoded decodeAs(std::string_view bytes, TextEncoding encoding);

// bytes read in an encoding named as a page names it: "UTF-8", "GB18030",
// "Big5" (code page 950 with the Hong Kong characters) or an iconv name.
Decoded decodeIn(std::string_view bytes, const std::string& encoding);

// bytes without a character that their end cuts short, in UTF-8 or in
// GB18030 where the bytes of their last line before it are whole text of
// it: what a text cut inside a character says of its encoding. The bytes
// as they are otherwise.
std::string_view withoutCutEnd(std::string_view bytes);

// How such an encoding is named to the user.
std::string encodingName(const std::string& encoding);

// UTF-16 without its byte-order mark, little or big endian; a lone surrogate
// or an odd last byte is the first bad byte.
Decoded decodeUtf16(std::string_view bytes, bool bigEndian);

}  // namespace importing
