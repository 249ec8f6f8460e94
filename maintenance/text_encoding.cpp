#include "maintenance/text_encoding.h"

#include "maintenance/utf8_append.h"

#include <QChar>
#include <iconv.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "maintenance/import_source.h"
#include "platform/ado/detail.h"

namespace importing {
namespace {

constexpr std::size_t npos = std::string_view::npos;

unsigned char byteAt(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

using maintenance::appendUtf8;

// One character of an encoding through iconv: its code point, 0 when the
// bytes are none.
class CharConverter {
public:
    explicit CharConverter(const char* encoding) : cd_(iconv_open("UTF-32LE", encoding)) {}
    ~CharConverter() {
        if (ok()) iconv_close(cd_);
    }
    CharConverter(const CharConverter&) = delete;
    CharConverter& operator=(const CharConverter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    char32_t operator()(const char* bytes, std::size_t n) {
        if (!ok()) return 0;
        char in[4];
        for (std::size_t k = 0; k < n; ++k) in[k] = bytes[k];
        unsigned char out[8];
        char* ip = in;
        char* op = reinterpret_cast<char*>(out);
        std::size_t inLeft = n, outLeft = sizeof out;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &ip, &inLeft, &op, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0 ||
            sizeof out - outLeft != 4)
            return 0;
        return char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 | char32_t(out[3]) << 24;
    }

private:
    iconv_t cd_;
};

// The readings a file's bytes are weighed in: the two the import reads, and
// three it does not, which tell what a file that is neither is.
enum class Reading { Utf8, Gb18030, Big5, ShiftJis, Windows1252 };

// The one- and two-byte characters of a double-byte encoding (lead 81..FE,
// trail 40..FE), decoded once through iconv.
struct PairTable {
    static constexpr int kTrails = 0xFF - 0x40;
    std::vector<char32_t> pairs = std::vector<char32_t>(std::size_t(0xFF - 0x81) * kTrails, 0);
    std::array<char32_t, 256> singles{};
    bool fourByte = false;  // GB18030's four-byte forms

    explicit PairTable(const char* encoding) {
        CharConverter conv(encoding);
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char c = static_cast<char>(b);
            singles[std::size_t(b)] = conv(&c, 1);
        }
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F) continue;
                const char b[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                pairs[index(lead, trail)] = conv(b, 2);
            }
    }
    static std::size_t index(int lead, int trail) { return std::size_t(lead - 0x81) * kTrails + std::size_t(trail - 0x40); }
};

const PairTable& gbTable() {
    static const PairTable table = [] {
        PairTable t("GB18030");
        t.singles[0x80] = 0x20AC;
        t.fourByte = true;
        return t;
    }();
    return table;
}
const PairTable& big5Table() {
    static const PairTable table("CP950");
    return table;
}
const PairTable& shiftJisTable() {
    static const PairTable table("CP932");
    return table;
}
const PairTable& koreanTable() {
    static const PairTable table("CP949");
    return table;
}
const PairTable& windows1252Table() {
    static const PairTable table("CP1252");
    return table;
}

// Walks bytes as a table's encoding: onChar(code point, length) for each
// character, onBad(offset) for each byte that begins none; either returns
// false to stop. A byte of its own, else a pair, else, in GB18030, one of
// its four-byte forms (whose second byte is a digit).
template <class OnChar, class OnBad>
void walkTable(const PairTable& t, std::string_view s, OnChar onChar, OnBad onBad) {
    std::unique_ptr<CharConverter> four;
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = byteAt(s, i);
        char32_t cp = c < 0x80 ? char32_t(c) : t.singles[c];
        std::size_t len = 1;
        if (cp == 0 && c >= 0x81 && c != 0xFF && i + 1 < n) {
            const unsigned char d = byteAt(s, i + 1);
            if (d >= 0x40 && d <= 0xFE && d != 0x7F) {
                cp = t.pairs[PairTable::index(c, d)];
                len = 2;
            } else if (t.fourByte && d >= 0x30 && d <= 0x39 && i + 3 < n && byteAt(s, i + 2) >= 0x81 &&
                       byteAt(s, i + 2) <= 0xFE && byteAt(s, i + 3) >= 0x30 && byteAt(s, i + 3) <= 0x39) {
                if (!four) four = std::make_unique<CharConverter>("GB18030");
                cp = (*four)(s.data() + i, 4);
                len = 4;
            }
        }
        if (c >= 0x80 && cp == 0) {
            if (!onBad(i)) return;
            ++i;
            continue;
        }
        if (!onChar(cp, len)) return;
        i += len;
    }
}

// Walks bytes as GB18030, where the byte 80 is the euro sign, as Windows'
// code page 936 writes it.
template <class OnChar, class OnBad>
void walkGb18030(std::string_view s, OnChar onChar, OnBad onBad) {
    walkTable(gbTable(), s, onChar, onBad);
}

bool asciiLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool asciiLower(char32_t c) { return c >= 'a' && c <= 'z'; }
bool asciiDigit(char32_t c) { return c >= '0' && c <= '9'; }

constexpr char32_t kBad = 0xFFFFFFFF;  // a byte that is no character of the reading

// Letters of the Latin alphabets beyond ASCII: Latin-1's letters, Latin
// Extended-A and -B (Central European letters, the tone letters of pinyin).
bool westernLetter(char32_t c) { return c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7; }
bool latinLetter(char32_t c) { return asciiLetter(c) || westernLetter(c) || (c >= 0x100 && c <= 0x24F); }
bool upperLetter(char32_t c) { return QChar::isUpper(c); }

// Chinese and full-width punctuation: dashes, quotes, ellipsis, per mille,
// primes, 、。《》【】, full-width signs.
bool chinesePunctuation(char32_t c) {
    switch (c) {
    case 0x2013: case 0x2014: case 0x2018: case 0x2019: case 0x201C: case 0x201D:
    case 0x2026: case 0x2030: case 0x2032: case 0x2033: case 0x203B: case 0x2103:
        return true;
    default: break;
    }
    return (c >= 0x3001 && c <= 0x301F) || (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||
           (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF5E) || (c >= 0xFFE0 && c <= 0xFFE5);
}

bool ideograph(char32_t c) {
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3134F) || c == 0x3007;
}
// Code points where Unicode assigns nothing: the rest of plane 3, planes 4
// to 13 and plane 14 beyond its tags and variation selectors. UTF-8 that
// lands there is two GBK hanzi read as one four-byte sequence (窦华).
bool unassignedPlane(char32_t c) {
    return (c >= 0x323B0 && c <= 0xDFFFF) || (c >= 0xE0080 && c <= 0xE00FF) || (c >= 0xE01F0 && c <= 0xEFFFF);
}
bool privateUse(char32_t c) { return (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && c <= 0x10FFFF); }
bool kana(char32_t c) { return c >= 0x3040 && c <= 0x30FF; }

#include "maintenance/charfreq_table.inc"

// The cost in bits of an ideograph (from the table of their frequencies in
// Chinese text); one the table does not hold is rarer than any it holds.
constexpr int kUnlistedIdeograph = 27;
// At or above it an ideograph is so rare that text full of them is likelier
// another encoding read as GB18030.
constexpr int kVeryRareIdeograph = 24;

class HanziCosts {
public:
    HanziCosts() {
        const std::string_view digits = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
        std::size_t k = 0;
        for (const char* c = kHanziCosts; *c; ++c, ++k) costs_[k] = static_cast<unsigned char>(digits.find(*c));
        for (const auto& b : kHanziCostsBeyond) beyond_.emplace_back(b.cp, b.bits);
    }
    int operator()(char32_t c) const {
        if (c >= kHanziCostFirst && c - kHanziCostFirst < costs_.size()) {
            const int bits = costs_[c - kHanziCostFirst];
            return bits ? bits : kUnlistedIdeograph;
        }
        for (const auto& [cp, bits] : beyond_)
            if (cp == c) return bits;
        return kUnlistedIdeograph;
    }

private:
    std::array<unsigned char, 0xA000 - 0x3400> costs_{};
    std::vector<std::pair<char32_t, int>> beyond_;
};

const HanziCosts& hanziCosts() {
    static const HanziCosts costs;
    return costs;
}

// Korean text in EUC-KR (code page 949) read as GB18030. KS X 1001 put its
// 2,350 Hangul syllables on the byte pairs B0..C8 x A1..FE, where GB2312 put
// its 2,350 commonest hanzi: each such pair is a syllable and a hanzi, and
// Korean read as GB18030 is whole text of common enough hanzi ("서울종이" is
// "辑匡辆捞"), which a weighing of single characters does not doubt. Two
// things tell them apart: how common each syllable is in Korean against how
// common each hanzi is in Chinese, and whether the characters side by side
// form words, Korean syllables of Korean words, hanzi of Chinese words
// (Korean read as hanzi forms almost none, Chinese read as syllables almost
// none). The pairs are kept by their place on that grid of bytes.
#include "maintenance/hangul_table.inc"

constexpr int kGridTrails = 94;
constexpr std::size_t kGridPlaces = 25 * kGridTrails;
constexpr char32_t kFirstSyllable = 0xAC00, kLastSyllable = 0xD7A3;

// The grid place of a pair of bytes, -1 when it lies off the grid.
int gridPlace(unsigned char lead, unsigned char trail) {
    if (lead < 0xB0 || lead > 0xC8 || trail < 0xA1 || trail > 0xFE) return -1;
    return (lead - 0xB0) * kGridTrails + (trail - 0xA1);
}

// The pairs of grid places written as steps in base 32 (see the script that
// writes them), as a set.
std::vector<bool> gridPairs(const char* steps) {
    constexpr std::string_view last = "0123456789ABCDEFGHIJKLMNOPQRSTUV", more = "abcdefghijklmnopqrstuvwxyz!#$%&*";
    std::vector<bool> set(kGridPlaces * kGridPlaces);
    std::size_t at = 0, value = 0;
    for (const char* c = steps; *c; ++c) {
        if (const std::size_t d = more.find(*c); d != std::string_view::npos) {
            value = value * 32 + d;
            continue;
        }
        at += value * 32 + last.find(*c);
        value = 0;
        set[at] = true;
    }
    return set;
}

class KoreanTables {
public:
    KoreanTables() : korean(gridPairs(kKoreanPairs)), chinese(gridPairs(kChinesePairs)) {
        constexpr std::string_view digits = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
        std::size_t k = 0;
        for (const char* c = kHangulCosts; *c && k < costs_.size(); ++c, ++k)
            costs_[k] = static_cast<unsigned char>(digits.find(*c));
    }
    // The cost in bits of a Hangul syllable in Korean text; one the source
    // does not hold is as rare as an unlisted hanzi.
    int syllable(char32_t c) const {
        const int bits = costs_[c - kFirstSyllable];
        return bits ? bits : kUnlistedIdeograph;
    }
    bool koreanWord(int a, int b) const { return korean[std::size_t(a) * kGridPlaces + std::size_t(b)]; }
    bool chineseWord(int a, int b) const { return chinese[std::size_t(a) * kGridPlaces + std::size_t(b)]; }

private:
    std::vector<bool> korean, chinese;
    std::array<unsigned char, kLastSyllable - kFirstSyllable + 1> costs_{};
};

const KoreanTables& koreanTables() {
    static const KoreanTables tables;
    return tables;
}

// A word of Latin letters that a European name is written in: three letters
// or more, ASCII letters among them, written in one case or capitalised
// (Müller, CAFÉ, Núñez, Łódź), and not run together with a number. "PEé",
// "Aé" or "3é" are no such words: they are what a hanzi's GBK bytes give
// read as UTF-8 after a product code or a number.
bool europeanWord(const std::vector<char32_t>& cps, std::size_t from, std::size_t to) {
    if (to - from < 3) return false;
    if ((from > 0 && asciiDigit(cps[from - 1])) || (to < cps.size() && asciiDigit(cps[to]))) return false;
    bool ascii = false, allUpper = true, restLower = true;
    for (std::size_t k = from; k < to; ++k) {
        ascii = ascii || asciiLetter(cps[k]);
        const bool upper = upperLetter(cps[k]);
        allUpper = allUpper && upper;
        if (k > from) restLower = restLower && !upper;
    }
    return ascii && (allUpper || restLower);
}

// The costs, in bits, of the characters that are not hanzi: how rarely each
// kind occurs in a Chinese shop's texts.
constexpr int kBadByte = 32;          // a byte that is no character at all
constexpr int kPrivateUse = 30;       // no character a shop writes
constexpr int kPunctuation = 9;       // ，。、（）《》 and the full-width signs
constexpr int kSignBesideNumber = 10; // ¥120, 100°C, ±2, 3×4, m², 10µm, 12€
constexpr int kStraySign = 28;        // the same signs elsewhere, and the others of Latin-1
constexpr int kEuropeanLetter = 12;   // ü in Müller
constexpr int kEuropeanExtended = 15; // ř in Dvořák
constexpr int kCapitalLetter = 24;    // É in CAFÉ: shops seldom write accented words in capitals
constexpr int kShortWordLetter = 30;  // é in "xéy": hardly a word
constexpr int kStrayLetter = 30;      // é alone, after a digit or in "PEé"
constexpr int kAgainst = 28;          // a character at least this rare speaks against its reading
constexpr int kFor = 22;              // one at most this rare speaks for it

// Weighs the characters of one reading, a line at a time, each by how
// rarely it occurs in the texts a Chinese shop keeps: its cost in bits,
// counted per byte of the reading, so that both readings of a file are
// weighed over the same bytes. A character's cost may depend on the
// characters beside it; a character below '0' (a control, a blank,
// !"#$%&'()*+,-./) counts as a line's end there. Counts the characters that
// speak for the reading and those against it too.
class Tally {
public:
    explicit Tally(Reading reading) : reading_(reading) {}
    void character(char32_t cp, std::size_t len) {
        if (len > 1) ++multiByte_;
        if (len > 2) ++longSequences_;
        cps_.push_back(cp);
        // A line is weighed whole; a line without end in parts, between words.
        if (cp == '\n' || (cps_.size() >= kPart && !latinLetter(cp))) weighLine();
    }
    void badByte() { character(kBad, 1); }
    Plausibility finish() {
        weighLine();
        return result_;
    }
    // The characters of more than one byte read, and of three and four.
    std::size_t multiByte() const { return multiByte_; }
    std::size_t longSequences() const { return longSequences_; }

    static constexpr std::size_t kPart = 1 << 16;

private:
    // A letter's cost: by the word of Latin letters it stands in.
    int letterCost(std::size_t i) {
        const std::size_t n = cps_.size();
        if (i >= wordTo_) {
            wordFrom_ = i;
            while (wordFrom_ > 0 && latinLetter(cps_[wordFrom_ - 1])) --wordFrom_;
            wordTo_ = i;
            while (wordTo_ < n && latinLetter(cps_[wordTo_])) ++wordTo_;
            wordEuropean_ = europeanWord(cps_, wordFrom_, wordTo_);
            wordCapitals_ = true;
            for (std::size_t k = wordFrom_; k < wordTo_; ++k) wordCapitals_ = wordCapitals_ && upperLetter(cps_[k]);
        }
        const char32_t cp = cps_[i];
        if (!wordEuropean_) return kStrayLetter;
        // Three letters: São is a word, "xéy" hardly one.
        if (wordTo_ - wordFrom_ == 3 && !upperLetter(cps_[wordFrom_])) return kShortWordLetter;
        if (wordCapitals_) return westernLetter(cp) ? kCapitalLetter : kShortWordLetter;
        return westernLetter(cp) ? kEuropeanLetter : kEuropeanExtended;
    }

    // The signs a shop writes beside numbers, where it writes them.
    static int signCost(char32_t cp, char32_t prev, char32_t next) {
        bool beside = false;
        switch (cp) {
        case 0xA5: case 0xA3: case 0xB1: beside = asciiDigit(next); break;                        // ¥12 £12 ±2
        case 0x20AC: beside = asciiDigit(next) || asciiDigit(prev); break;                        // €12 12€
        case 0xB0: beside = asciiDigit(prev); break;                                              // 100°
        case 0xD7: beside = asciiDigit(next); break;                                              // 3×4, ×12
        case 0xF7: beside = asciiDigit(prev) && asciiDigit(next); break;                          // 6÷3
        case 0xB2: case 0xB3: beside = prev == 'm' || prev == 'M'; break;                         // m²
        case 0xB5: beside = (asciiDigit(prev) || prev < 0x30) && asciiLetter(next); break;        // 10µm
        case 0xB7: beside = ideograph(prev) && ideograph(next); break;                            // 玛丽·居里
        case 0xAE: return asciiLetter(prev) && next < 0x30 ? 22 : kStraySign;                    // Tolvix®
        case 0xA9: beside = prev < 0x30 && next == ' '; break;                                    // © 2004
        case 0xA0: beside = asciiDigit(prev) && asciiDigit(next); break;                          // 1 000
        default: break;
        }
        return beside ? kSignBesideNumber : kStraySign;
    }

    int cost(std::size_t i, bool& suspect) {
        const char32_t cp = cps_[i];
        const std::size_t n = cps_.size();
        const char32_t prev = i > 0 ? cps_[i - 1] : U'\n', next = i + 1 < n ? cps_[i + 1] : U'\n';
        if (cp == kBad) {
            ++result_.bad;
            suspect = true;
            return kBadByte;
        }
        if (cp < 0x80) {
            if (cp == '\t' || cp == '\n' || cp == '\r') return 0;
            return cp >= 0x20 && cp < 0x7F ? 4 : 24;
        }
        if (ideograph(cp)) {
            const int bits = hanziCosts()(cp);
            suspect = bits >= kVeryRareIdeograph;
            // Beside small Latin letters a hanzi is what a European letter's
            // bytes give read as GBK (M眉ller).
            return bits + (asciiLower(prev) ? 3 : 0) + (asciiLower(next) ? 3 : 0);
        }
        if (unassignedPlane(cp)) {
            suspect = true;
            return 4 * kBadByte;  // as the four bad bytes it is made of
        }
        if (privateUse(cp)) {
            ++result_.privateUse;
            suspect = true;
            return kPrivateUse;
        }
        if (chinesePunctuation(cp)) return kPunctuation;
        if (cp == 0x3000) return 12;
        if (cp >= 0xFF10 && cp <= 0xFF5A) return 14;  // full-width digits and letters
        if (kana(cp)) {
            ++result_.kana;
            if (reading_ == Reading::ShiftJis) return 9;
            suspect = true;
            return kana(prev) || kana(next) ? 20 : 24;
        }
        if (cp >= 0xFF61 && cp <= 0xFF9F) {  // half-width katakana
            suspect = reading_ != Reading::ShiftJis;
            return reading_ == Reading::ShiftJis ? 16 : 28;
        }
        if (latinLetter(cp)) {
            const int bits = letterCost(i);
            suspect = bits >= kShortWordLetter;
            return bits;
        }
        if ((cp >= 0xA0 && cp <= 0xBF) || cp == 0xD7 || cp == 0xF7 || cp == 0x20AC) return signCost(cp, prev, next);
        if (cp >= 0x80 && cp < 0xA0) {  // C1 controls
            suspect = true;
            return kBadByte;
        }
        if (cp >= 0x370 && cp <= 0x3FF) {  // Greek: 10Ω, 5μF, φ12
            const bool sign = cp == 0x3A9 || cp == 0x3BC || cp == 0x3C6 || cp == 0x3A6 || cp == 0x3B1 ||
                              cp == 0x3B2 || cp == 0x3C0 || cp == 0x394 || cp == 0x3BB;
            if (sign && (asciiDigit(prev) || asciiDigit(next))) return 18;
            const auto greek = [](char32_t c) { return c >= 0x370 && c <= 0x3FF; };
            if (greek(prev) || greek(next)) return 24;
            suspect = true;
            return kStrayLetter;
        }
        if (cp >= 0x250 && cp <= 0x7FF) {
            // IPA, modifiers, combining marks, Cyrillic, Armenian, Hebrew,
            // Arabic, Syriac: a word of them is foreign text, one alone the
            // bytes of a hanzi read as UTF-8.
            const auto script = [](char32_t c) { return c >= 0x250 && c <= 0x7FF; };
            suspect = true;
            return script(prev) || script(next) ? 24 : kPrivateUse;
        }
        if (cp >= 0x2000 && cp <= 0x206F) return 16;  // other general punctuation
        if (cp >= 0x2100 && cp <= 0x27BF) return 14;  // letterlike, ①, arrows, maths, boxes, shapes
        if (cp >= 0xAC00 && cp <= 0xD7A3) return 24;  // hangul
        return 26;
    }

    void weighLine() {
        const std::size_t n = cps_.size();
        wordTo_ = 0;
        for (std::size_t i = 0; i < n; ++i) {
            bool suspect = false;
            const int bits = cost(i, suspect);
            result_.score -= bits;
            if (suspect) ++result_.suspect;
            if (cps_[i] >= 0x80) {
                ++result_.beyondAscii;
                result_.beyondAsciiCost += bits;
                if (bits >= kAgainst) ++result_.against;
                else if (bits <= kFor) ++result_.forIt;
            }
        }
        cps_.clear();
    }

    Reading reading_;
    std::vector<char32_t> cps_;
    std::size_t wordFrom_ = 0, wordTo_ = 0;
    bool wordEuropean_ = false, wordCapitals_ = false;
    std::size_t multiByte_ = 0, longSequences_ = 0;
    Plausibility result_;
};

// The characters of bytes read as UTF-8 into a tally.
void tallyUtf8(Tally& t, std::string_view s) {
    char32_t cp;
    for (std::size_t i = 0, n = s.size(); i < n;) {
        const std::size_t len = utf8At(s, i, cp);
        if (len == 0) {
            t.badByte();
            ++i;
        } else {
            t.character(cp, len);
            i += len;
        }
    }
}

// The characters of bytes in one of the other readings into a tally.
void tallyReading(Tally& t, std::string_view s, Reading reading) {
    const auto onChar = [&](char32_t c, std::size_t len) {
        t.character(c, len);
        return true;
    };
    const auto onBad = [&](std::size_t) {
        t.badByte();
        return true;
    };
    switch (reading) {
    case Reading::Utf8: tallyUtf8(t, s); break;
    case Reading::Gb18030: walkGb18030(s, onChar, onBad); break;
    case Reading::Big5: walkTable(big5Table(), s, onChar, onBad); break;
    case Reading::ShiftJis: walkTable(shiftJisTable(), s, onChar, onBad); break;
    case Reading::Windows1252: walkTable(windows1252Table(), s, onChar, onBad); break;
    }
}

// Each character of three or four bytes of the UTF-8 reading counts for it:
// other text rarely forms them.
constexpr long kLongSequence = 3;

Plausibility operator+(const Plausibility& a, const Plausibility& b) {
    Plausibility p;
    p.score = a.score + b.score;
    p.forIt = a.forIt + b.forIt;
    p.against = a.against + b.against;
    p.bad = a.bad + b.bad;
    p.privateUse = a.privateUse + b.privateUse;
    p.suspect = a.suspect + b.suspect;
    p.beyondAscii = a.beyondAscii + b.beyondAscii;
    p.beyondAsciiCost = a.beyondAsciiCost + b.beyondAsciiCost;
    return p;
}

// Both readings' tallies of a file, and whether it holds any byte beyond ASCII.
struct Readings {
    Plausibility utf8, gb;
    std::size_t utf8Multi = 0, utf8Long = 0;
    bool ascii = true;
};

Plausibility weigh(std::string_view s, Reading reading, std::size_t* multiByte = nullptr,
                    std::size_t* longSequences = nullptr) {
    Tally t(reading);
    tallyReading(t, s, reading);
    if (multiByte) *multiByte = t.multiByte();
    if (longSequences) *longSequences = t.longSequences();
    return t.finish();
}

bool allAscii(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Both readings weighed character by character over the whole file.
Readings weighBoth(std::string_view s) {
    Readings r;
    r.utf8 = weigh(s, Reading::Utf8, &r.utf8Multi, &r.utf8Long);
    r.ascii = allAscii(s);
    if (r.ascii) return r;  // no second reading
    r.gb = weigh(s, Reading::Gb18030);
    return r;
}

// A byte below '0' (a control, a blank, !"#$%&'()*+,-./) is one and the
// same character in every reading: no UTF-8 or GB18030 sequence holds one.
// Its weight is its own, and to the characters beside it it is what the end
// of a line is: no letter, digit or hanzi. So the text between two such
// bytes weighs the same alone as in its line, and where it is ASCII it
// weighs the same in both readings: it is weighed once, and only the rest
// in each reading. Lines too long to be weighed whole (Tally::kPart) are
// weighed as they come, in both readings.
Readings weighBothBySegments(std::string_view s) {
    Tally shared(Reading::Utf8), utf8(Reading::Utf8), gb(Reading::Gb18030);
    Readings r;
    const std::size_t n = s.size();
    auto segment = [&](std::size_t from, std::size_t to, bool high) {
        if (from == to) return;
        const std::string_view seg = s.substr(from, to - from);
        if (!high) {
            for (const char c : seg) shared.character(static_cast<unsigned char>(c), 1);
            return;
        }
        r.ascii = false;
        // Weighed alone, as a line of its own: a line break weighs nothing.
        tallyUtf8(utf8, seg);
        utf8.character(U'\n', 1);
        tallyReading(gb, seg, Reading::Gb18030);
        gb.character(U'\n', 1);
    };
    for (std::size_t from = 0; from < n;) {
        const std::size_t lf = s.find('\n', from);
        const std::size_t end = lf == std::string_view::npos ? n : lf + 1;
        if (end - from >= Tally::kPart) {
            const std::string_view line = s.substr(from, end - from);
            r.ascii = r.ascii && allAscii(line);
            tallyUtf8(utf8, line);
            tallyReading(gb, line, Reading::Gb18030);
            // A last line without its end stands alone too.
            if (line.back() != '\n') {
                utf8.character(U'\n', 1);
                gb.character(U'\n', 1);
            }
        } else {
            std::size_t segFrom = from;
            bool high = false;
            for (std::size_t i = from; i < end; ++i) {
                const unsigned char c = byteAt(s, i);
                if (c >= 0x80) {
                    high = true;
                } else if (c < 0x30) {
                    segment(segFrom, i, high);
                    shared.character(c, 1);
                    segFrom = i + 1;
                    high = false;
                }
            }
            segment(segFrom, end, high);
        }
        from = end;
    }
    const Plausibility common = shared.finish();
    r.utf8 = common + utf8.finish();
    r.gb = common + gb.finish();
    r.utf8Multi = utf8.multiByte();
    r.utf8Long = utf8.longSequences();
    return r;
}

// Whether bytes read far better in an encoding the import does not read
// than in best, the likelier of the two it reads: Big5, else another.
// Such files come seldom to a Chinese shop: a reading in one of those
// encodings must be likelier by this many bits more than the margin, and
// one in Shift-JIS must hold kana, as Japanese text does.
constexpr long kForeignPrior = 8;

Doubt foreignDoubt(std::string_view s, const Plausibility& best) {
    const auto better = [&](Reading reading) {
        const Plausibility p = weigh(s, reading);
        if (reading == Reading::ShiftJis && p.kana == 0) return false;
        if (reading == Reading::Windows1252 && (p.against > 0 || p.forIt == 0)) return false;
        // Western text shows itself in its letters; Big5 and Shift-JIS
        // bytes read as hanzi of either.
        const long prior = reading == Reading::Windows1252 ? kForeignPrior / 2 : kForeignPrior;
        return p.bad == 0 && p.privateUse == 0 && p.score >= best.score + kEncodingMargin + prior;
    };
    if (better(Reading::Big5)) return Doubt::Big5;
    if (better(Reading::ShiftJis) || better(Reading::Windows1252)) return Doubt::Foreign;
    return Doubt::None;
}

// What two characters side by side on the grid say, in bits: a pair of
// syllables of a Korean word speaks for Korean, a pair that forms none
// against it; a pair of hanzi of a Chinese word speaks for Chinese, one that
// forms none a little against it (names and new words form none too).
constexpr long kKoreanWord = 6, kNoKoreanWord = 2, kChineseWord = 6, kNoChineseWord = 1;
// The other characters that both readings make: the same sign or letter of
// another script in both, no more likely in one than in the other.
constexpr int kOtherCharacter = 14;
// Today's Korean text seldom writes hanja: one costs this many bits more in
// it than in Chinese.
constexpr int kHanjaInKorean = 6;
// Korean files come seldom to a Chinese shop: the Korean reading must be
// likelier by this many bits more than the margin.
constexpr long kKoreanPrior = 12;

// The commonest surnames of mainland China. A Chinese name is a surname and
// a given name of one or two hanzi that form no word, and given names take
// hanzi that are rare in other text: such a name can read as two or three
// common Korean syllables of a Korean word.
constexpr std::string_view kCommonSurnames =
    "王李张刘陈杨黄赵吴周徐孙马朱胡郭何林高罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢"
    "姜崔钟谭陆汪范金石廖贾夏韦付傅方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱覃武戴孔汤庞樊兰殷施"
    "洪翟安颜倪严牛温芦季俞章鲁葛伍申尤毕聂柴焦向柳邢岳齐梅莫庄辛管祝左涂谷祁时舒耿牟卜路詹关苗凌费纪靳盛童"
    "欧甄项曲成游阳裴席卫查屈鲍位霍翁隋甘景单包司柏宁柯阮桂闵解强丛华车冉房边吉饶刁戚丘古米池滕晋苑邬臧畅宫"
    "来苟全褚廉简娄盖符奚穆党燕郎冀谈姬屠连郜晏栾郁商蒙计喻揭窦迟敖冷卓花艾蓝巩井练仲乐卞封原官衣楚佟栗匡宗"
    "应巫鞠桑荆岑胥和蔺云昌凤常皮康元平萧禹贝茅麻危骆支经裘缪乔尚阎";

// Whether a hanzi is one of those surnames.
bool commonSurname(char32_t c) {
    static const std::vector<char32_t> names = [] {
        std::vector<char32_t> out;
        char32_t cp;
        for (std::size_t i = 0; i < kCommonSurnames.size();) {
            i += utf8At(kCommonSurnames, i, cp);
            out.push_back(cp);
        }
        std::sort(out.begin(), out.end());
        return out;
    }();
    return std::binary_search(names.begin(), names.end(), c);
}

// How many bits the EUC-KR reading of bytes is likelier than their GB18030
// one, weighed over the characters of two bytes only (the rest is the same
// in both); nothing where the bytes hold no pair on the grid of Hangul, no
// two syllables side by side of a Korean word (what rare hanzi side by
// side may give, read as syllables), or are no Korean text: a byte pair
// that is no character of code page 949 or a private-use code in it, a
// GB18030 four-byte form, the euro sign 80. It stops at the first of
// those, so Chinese text soon gives up its walk.
std::optional<long> koreanEvidence(std::string_view s) {
    const PairTable& gb = gbTable();
    const PairTable& korean = koreanTable();
    const KoreanTables& tables = koreanTables();
    const HanziCosts& hanzi = hanziCosts();
    long evidence = 0;
    bool onGrid = false;
    std::size_t koreanWords = 0;
    // The run of characters on the grid that ends before the current one:
    // its length, its own evidence, whether it begins with a surname or
    // follows one off the grid.
    std::size_t run = 0;
    long runEvidence = 0;
    bool runSurname = false, afterSurname = false;
    int before = -1;           // the grid place of the character just before
    char32_t beforeGb = 0;     // and its GB18030 reading
    // A run that may be a Chinese name does not speak for Korean: a surname
    // and one or two hanzi more, or one or two after a surname off the grid.
    const auto endRun = [&] {
        const bool name = (runSurname && (run == 2 || run == 3)) || (afterSurname && (run == 1 || run == 2));
        evidence += name ? std::min(runEvidence, 0L) : runEvidence;
        run = 0;
        runEvidence = 0;
    };
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = byteAt(s, i);
        if (c < 0x80) {
            endRun();
            before = -1;
            beforeGb = 0;
            ++i;
            continue;
        }
        if (c == 0x80 || c == 0xFF || i + 1 >= n) return std::nullopt;
        const unsigned char d = byteAt(s, i + 1);
        if (d < 0x41 || d == 0x7F || d == 0xFF) return std::nullopt;
        const std::size_t at = PairTable::index(c, d);
        const char32_t asGb = gb.pairs[at], asKorean = korean.pairs[at];
        if (asGb == 0 || asKorean == 0 || privateUse(asKorean)) return std::nullopt;
        const int gbBits = ideograph(asGb) ? hanzi(asGb) : privateUse(asGb) ? kPrivateUse : kOtherCharacter;
        const int koreanBits = asKorean >= kFirstSyllable && asKorean <= kLastSyllable ? tables.syllable(asKorean)
                               : ideograph(asKorean)                                 ? hanzi(asKorean) + kHanjaInKorean
                                                                                     : kOtherCharacter;
        const int place = gridPlace(c, d);
        if (place < 0) {
            endRun();
            evidence += gbBits - koreanBits;
        } else {
            onGrid = true;
            if (run == 0) {
                runSurname = commonSurname(asGb);
                afterSurname = before < 0 && beforeGb != 0 && commonSurname(beforeGb);
            }
            ++run;
            runEvidence += gbBits - koreanBits;
            if (before >= 0) {
                const bool word = tables.koreanWord(before, place);
                koreanWords += word;
                runEvidence += word ? kKoreanWord : -kNoKoreanWord;
                runEvidence -= tables.chineseWord(before, place) ? kChineseWord : -kNoChineseWord;
            }
        }
        before = place;
        beforeGb = asGb;
        i += 2;
    }
    endRun();
    if (!onGrid || koreanWords == 0) return std::nullopt;
    return evidence;
}

Judgement decide(std::string_view s, const Readings& r) {
    Judgement j;
    j.weight = r.utf8;
    if (r.ascii) return j;
    Plausibility utf8 = r.utf8;
    utf8.score += kLongSequence * static_cast<long>(r.utf8Long);
    bool isUtf8 = utf8.score >= r.gb.score;
    // Stray bytes with no UTF-8 character beside them are no damaged UTF-8.
    if (isUtf8 && r.utf8.bad > 0 && r.utf8Multi == 0) isUtf8 = false;
    j.encoding = isUtf8 ? TextEncoding::Utf8 : TextEncoding::Gb18030;
    j.weight = isUtf8 ? utf8 : r.gb;
    j.other = isUtf8 ? r.gb : utf8;
    if (j.weight.bad == 0 && j.other.bad == 0 && j.weight.score - j.other.score < kEncodingMargin) j.doubt = Doubt::Close;
    else if (const auto korean = isUtf8 ? std::nullopt : koreanEvidence(s);
             korean && *korean >= kEncodingMargin + kKoreanPrior)
        j.doubt = Doubt::Korean;
    else if (j.weight.suspicious()) j.doubt = foreignDoubt(s, j.weight);
    return j;
}

}  // namespace

std::size_t utf8At(std::string_view s, std::size_t i, char32_t& cp) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    std::size_t extra;
    if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07;
    else return 0;
    if (i + extra >= s.size()) return 0;
    for (std::size_t k = 1; k <= extra; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return extra + 1;
}

bool isValidUtf8(std::string_view s) {
    char32_t cp;
    for (std::size_t i = 0, n = s.size(); i < n;) {
        const std::size_t len = utf8At(s, i, cp);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::string convertToUtf8(std::string_view bytes, const std::string& encoding) {
    if (bytes.empty()) return {};
    iconv_t cd = iconv_open("UTF-8", encoding.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) sourceError("不支持的文字编码 " + encoding + "。");
    std::string out;
    out.resize(bytes.size() * 4 + 16);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    const std::size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1) || inLeft != 0) sourceError("文字不是有效的 " + encoding + " 编码。");
    out.resize(out.size() - outLeft);
    return out;
}

Plausibility weighText(std::string_view utf8) { return weigh(utf8, Reading::Utf8); }

Judgement judgeEncoding(std::string_view s) {
    if (!ado::detail::shortcutsOn()) return judgeEncodingInFull(s);
    return decide(s, weighBothBySegments(s));
}

Judgement judgeEncodingInFull(std::string_view s) { return decide(s, weighBoth(s)); }

Judgement judgeNamedGb18030(std::string_view s) {
    Judgement j;
    j.encoding = TextEncoding::Gb18030;
    j.weight = weigh(s, Reading::Gb18030);
    if (j.weight.suspicious() && foreignDoubt(s, j.weight) == Doubt::Big5) j.doubt = Doubt::Big5;
    return j;
}

std::string undecidedReadings(std::string_view utf8, std::string_view gb) {
    const auto shown = [](std::string_view text) {
        std::string out;
        char32_t cp;
        std::size_t i = 0;
        for (int k = 0; k < 40 && i < text.size(); ++k) {
            const std::size_t len = std::max<std::size_t>(1, utf8At(text, i, cp));
            out.append(text.substr(i, len));
            i += len;
        }
        if (i < text.size()) out += "…";
        return out;
    };
    if (utf8.empty() && gb.empty()) return "的编码不能断定，它读作 UTF-8 和读作 GB18030 都像是文字。";
    return "读作 UTF-8 是“" + shown(utf8) + "”，读作 GB18030 是“" + shown(gb) + "”，不能断定文件的编码。";
}

std::string big5Refusal() { return "看来是 Big5（繁体）编码的文字；只能读取 GB18030 和 Unicode 编码的文字。"; }
std::string koreanRefusal() { return "看来是 EUC-KR（韩文）编码的文字；只能读取 GB18030 和 Unicode 编码的文字。"; }

Decoded decodeAs(std::string_view s, TextEncoding encoding) {
    Decoded d;
    if (encoding == TextEncoding::Utf8) {
        char32_t cp;
        for (std::size_t i = 0, n = s.size(); i < n;) {
            const std::size_t len = utf8At(s, i, cp);
            if (len == 0) {
                d.text.assign(s.substr(0, i));
                d.badAt = i;
                return d;
            }
            i += len;
        }
        d.text.assign(s);
        return d;
    }
    d.text.reserve(s.size() + s.size() / 2);
    walkGb18030(
        s,
        [&](char32_t c, std::size_t) {
            appendUtf8(d.text, c);
            return true;
        },
        [&](std::size_t at) {
            d.badAt = at;
            return false;
        });
    return d;
}

Decoded decodeUtf16(std::string_view s, bool bigEndian) {
    Decoded d;
    d.text.reserve(s.size());
    auto unit = [&](std::size_t i) -> char32_t {
        return bigEndian ? char32_t(byteAt(s, i)) << 8 | byteAt(s, i + 1) : char32_t(byteAt(s, i + 1)) << 8 | byteAt(s, i);
    };
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        if (i + 1 >= n) {
            d.badAt = i;
            return d;
        }
        char32_t cp = unit(i);
        std::size_t len = 2;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            const char32_t low = i + 3 < n ? unit(i + 2) : 0;
            if (low < 0xDC00 || low > 0xDFFF) {
                d.badAt = i;
                return d;
            }
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            len = 4;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            d.badAt = i;
            return d;
        }
        appendUtf8(d.text, cp);
        i += len;
    }
    return d;
}

}  // namespace importing
