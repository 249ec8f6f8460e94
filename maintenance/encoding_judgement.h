#pragma once
// The pieces of the judgement of a file's encoding, for the files that hold
// them and for their tests: the tables of the encodings and of how often
// characters occur (encoding_tables.cpp), the cost of a character in a
// reading (character_cost.cpp), the evidence for Korean text
// (korean_evidence.cpp) and the decision between the readings
// (text_encoding.cpp). Nothing outside the import needs them.
#include <iconv.h>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "maintenance/text_encoding.h"

namespace importing::weighing {

inline unsigned char byteAt(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// ---- Kinds of characters ----

inline bool asciiLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool asciiLower(char32_t c) { return c >= 'a' && c <= 'z'; }
inline bool asciiDigit(char32_t c) { return c >= '0' && c <= '9'; }

constexpr char32_t kBad = 0xFFFFFFFF;  // a byte that is no character of the reading

// Letters of the Latin alphabets beyond ASCII: Latin-1's letters, Latin
// Extended-A and -B (Central European letters, the tone letters of pinyin).
inline bool westernLetter(char32_t c) { return c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7; }
inline bool latinLetter(char32_t c) { return asciiLetter(c) || westernLetter(c) || (c >= 0x100 && c <= 0x24F); }
// The Cyrillic letters of Russian, Ukrainian, Belarusian and the Balkans'
// languages; the rest of the block (ӯ, һ) hardly any text holds.
inline bool cyrillicLetter(char32_t c) { return (c >= 0x400 && c <= 0x45F) || c == 0x490 || c == 0x491; }

// The ideographs of planes 2 and 3 (extensions B to I and the
// compatibility supplement): GBK has no bytes for them, so a shop's text
// holds hardly any, and UTF-8 that lands there is mostly two GBK hanzi read
// as one four-byte sequence (黏胶).
inline bool supplementaryIdeograph(char32_t c) { return c >= 0x20000 && c <= 0x323AF; }
inline bool ideograph(char32_t c) {
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           supplementaryIdeograph(c) || c == 0x3007;
}
// Code points where Unicode assigns nothing: the rest of plane 3, planes 4
// to 13 and plane 14 beyond its tags and variation selectors. UTF-8 that
// lands there is two GBK hanzi read as one four-byte sequence (窦华).
inline bool unassignedPlane(char32_t c) {
    return (c >= 0x323B0 && c <= 0xDFFFF) || (c >= 0xE0080 && c <= 0xE00FF) || (c >= 0xE01F0 && c <= 0xEFFFF);
}
inline bool privateUse(char32_t c) { return (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && c <= 0x10FFFF); }
inline bool kana(char32_t c) { return c >= 0x3040 && c <= 0x30FF; }

// ---- The tables (encoding_tables.cpp) ----

// The readings a file's bytes are weighed in: the two the import reads, and
// three it does not, which tell what a file that is neither is.
enum class Reading { Utf8, Gb18030, Big5, ShiftJis, Windows1252 };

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
    char32_t operator()(const char* bytes, std::size_t n);

private:
    iconv_t cd_;
};

// The one- and two-byte characters of a double-byte encoding (lead 81..FE,
// trail 40..FE), decoded once through iconv.
struct PairTable {
    static constexpr int kTrails = 0xFF - 0x40;
    std::vector<char32_t> pairs = std::vector<char32_t>(std::size_t(0xFF - 0x81) * kTrails, 0);
    std::array<char32_t, 256> singles{};
    bool fourByte = false;  // GB18030's four-byte forms

    explicit PairTable(const char* encoding);
    static std::size_t index(int lead, int trail) { return std::size_t(lead - 0x81) * kTrails + std::size_t(trail - 0x40); }
};

// GB18030, where the byte 80 is the euro sign, as Windows' code page 936
// writes it; Big5 (950), Shift-JIS (932), EUC-KR (949) and Windows-1252.
const PairTable& gbTable();
const PairTable& big5Table();
const PairTable& shiftJisTable();
const PairTable& koreanTable();
const PairTable& windows1252Table();

// Walks bytes as a table's encoding: onChar(code point, length) for each
// character, onBad(offset) for each byte that begins none; either returns
// false to stop. A byte of its own, else a pair, else, in GB18030, one of
// its four-byte forms (whose second byte is a digit).
template <class OnChar, class OnBad>
void walkTable(const PairTable& t, std::string_view s, OnChar onChar, OnBad onBad) {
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
                // One converter for every walk: opening one costs more than
                // a line of text does.
                static thread_local CharConverter four("GB18030");
                cp = four(s.data() + i, 4);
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

template <class OnChar, class OnBad>
void walkGb18030(std::string_view s, OnChar onChar, OnBad onBad) {
    walkTable(gbTable(), s, onChar, onBad);
}

// The cost in bits of an ideograph (from the table of their frequencies in
// Chinese text); one the table does not hold is rarer than any it holds.
constexpr int kUnlistedIdeograph = 27;
// At or above it an ideograph is so rare that text full of them is likelier
// another encoding read as GB18030.
constexpr int kVeryRareIdeograph = 24;

class HanziCosts {
public:
    HanziCosts();
    int operator()(char32_t c) const;

private:
    std::array<unsigned char, 0xA000 - 0x3400> costs_{};
    std::vector<std::pair<char32_t, int>> beyond_;
};
const HanziCosts& hanziCosts();

// The cost in bits of one of the commonest kanji in Japanese text, on the
// scale of the hanzi's; nothing for the others. Japanese writes some common
// kanji in forms Chinese does not (産, 辺, 広): the Shift-JIS reading weighs
// a kanji by the likelier of the two.
std::optional<int> japaneseKanjiCost(char32_t c);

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
constexpr int kGridTrails = 94;
constexpr std::size_t kGridPlaces = 25 * kGridTrails;
constexpr char32_t kFirstSyllable = 0xAC00, kLastSyllable = 0xD7A3;

// The grid place of a pair of bytes, -1 when it lies off the grid.
inline int gridPlace(unsigned char lead, unsigned char trail) {
    if (lead < 0xB0 || lead > 0xC8 || trail < 0xA1 || trail > 0xFE) return -1;
    return (lead - 0xB0) * kGridTrails + (trail - 0xA1);
}

class KoreanTables {
public:
    KoreanTables();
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
const KoreanTables& koreanTables();

// Whether two hanzi side by side form a word of Chinese, simplified or
// traditional: a common word's, from the table of the pairs of hanzi in
// Chinese words.
bool chineseWordPair(char32_t a, char32_t b);

// ---- The cost of a character (character_cost.cpp) ----

// The costs, in bits, of the characters that are not hanzi: how rarely each
// kind occurs in a Chinese shop's texts.
constexpr int kBadByte = 32;          // a byte that is no character at all
constexpr int kPrivateUse = 30;       // no character a shop writes
constexpr int kSupplementaryIdeograph = 2 * kBadByte;  // rarer than any two hanzi GBK writes
constexpr int kPunctuation = 9;       // ，。、（）《》 and the full-width signs
constexpr int kSignBesideNumber = 10; // ¥120, 100°C, ±2, 3×4, m², 10µm, 12€
constexpr int kStraySign = 28;        // the same signs elsewhere, and the others of Latin-1
constexpr int kEuropeanLetter = 12;   // ü in Müller
constexpr int kEuropeanExtended = 15; // ř in Dvořák
constexpr int kAlphabetLetter = 6;    // а in Иванов: after the first, a letter of an alphabet of 33
constexpr int kCapitalLetter = 24;    // É in CAFÉ: shops seldom write accented words in capitals
constexpr int kShortWordLetter = 30;  // é in "xéy": hardly a word
constexpr int kStrayLetter = 30;      // é alone, after a digit or in "PEé"
constexpr int kKanaWord = 14;         // ソ in ソニー
constexpr int kJapaneseKana = 9;      // a kana in Japanese text
constexpr int kAgainst = 28;          // a character at least this rare speaks against its reading
constexpr int kFor = 22;              // one at most this rare speaks for it

// Weighs the characters of one reading, a line at a time, each by how
// rarely it occurs in the texts a Chinese shop keeps: its cost in bits,
// counted per byte of the reading, so that both readings of a file are
// weighed over the same bytes. A character's cost may depend on the
// characters beside it; that of a character below '0' (a control, a blank,
// !"#$%&'()*+,-./) never does. Counts the characters that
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

    // The cost in bits of the character at i of a line in a reading (kBad
    // for a bad byte), and whether it makes the reading suspect.
    static int costIn(Reading reading, std::u32string_view line, std::size_t i, bool* suspect = nullptr);

private:
    int letterCost(std::size_t i);
    bool inGbkAlphabetWord(std::size_t i);
    bool pinyinBesideWords();
    int cost(std::size_t i, bool& suspect);
    void weighLine();

    Reading reading_;
    std::vector<char32_t> cps_;
    std::size_t wordFrom_ = 0, wordTo_ = 0;
    bool wordEuropean_ = false, wordCapitals_ = false;
    std::size_t alphabetFrom_ = 0, alphabetTo_ = 0, wordLetters_ = 0, shortLetters_ = 0;
    bool alphabetWord_ = false, alphabetLine_ = false;
    std::size_t europeanLetters_ = 0, syllableLetters_ = 0;
    bool pinyinLine_ = false;
    std::size_t multiByte_ = 0, longSequences_ = 0;
    Plausibility result_;
};

// The characters of bytes read as UTF-8, and in one of the readings, into a tally.
void tallyUtf8(Tally& t, std::string_view s);
void tallyReading(Tally& t, std::string_view s, Reading reading);

// The weight of bytes in a reading, with the counts of its characters of
// more than one byte and of three and four.
Plausibility weigh(std::string_view s, Reading reading, std::size_t* multiByte = nullptr,
                   std::size_t* longSequences = nullptr);

// ---- The evidence for Korean (korean_evidence.cpp) ----

// Today's Korean text seldom writes hanja: one costs this many bits more in
// it than in Chinese.
constexpr int kHanjaInKorean = 6;
// Korean files come seldom to a Chinese shop: the Korean reading must be
// likelier by this many bits more than the margin.
constexpr long kKoreanPrior = 12;

// How many bits the EUC-KR reading of bytes is likelier than their GB18030
// one, nothing where they are no Korean text. Weighed for certain (Sure),
// a run of hanzi that may be a Chinese name does not speak for Korean. Where
// the question is only whether the Korean reading is the likelier at all
// (InDoubt), such a run speaks by what it has beyond kKoreanPrior, the odds
// against a Korean file; and the text must be Korean words throughout, every
// two syllables side by side of a word, as a short Korean text of common
// words is and Chinese read as syllables ("瑞丰家具" is "흩료소야") is not.
// Korean sets its words apart with blanks, where Chinese writes its hanzi
// on. Weighed for a text of syllables so set apart (Apart), as for certain,
// the syllables side by side need form no word (a Korean transliteration,
// "야즈드 주", forms none), but every character of two bytes must be a
// syllable on the grid, and two runs of them must stand a blank apart.
// Weighed as Hangul syllables throughout (Throughout), every character of
// two bytes a syllable on the grid as for Apart, no blank and no word is
// needed, a blank between two syllables speaks for Korean by what it says
// of the two scripts, and a run that may be a Chinese name speaks as any
// other: what
// tells whether the Korean reading is the likelier at all, where something
// else than the text (a claim it belies) leaves the readings in doubt.
enum class KoreanWeighing { Sure, InDoubt, Apart, Throughout };
std::optional<long> koreanEvidence(std::string_view s, KoreanWeighing weighing = KoreanWeighing::Sure);
// Whether the Big5 reading of bytes is believable text and as likely as
// their Korean reading, korean bits likelier than the GB18030 one (gb), or
// the likelier: not behind it by the margin. Big5's common hanzi read as
// EUC-KR are Hangul and jamo now and then (扎爾馬文 is "ㅳ보감ㅵ", 高雄
// "값땡"), and the text is then no likelier Korean than Big5.
bool big5AsLikelyAsKorean(std::string_view s, const Plausibility& gb, long korean);
// A Korean name of a few syllables run together forms no word, and its
// evidence falls short of the prior a Korean file needs; weighed as
// syllables throughout, a short text whose Korean reading is the likelier
// by this many bits is as likely Korean as GBK. GBK's common hanzi reach it
// too, now and then: of the outside text's Chinese written in GBK, 1.7
// million runs of one to six characters, 571 of those read unasked reach it
// (one in three thousand); a bit lower, 884 would.
constexpr long kKoreanNameEvidence = 9;
// Whether every character of two bytes in s is one of Korean's superscript
// or subscript digits (², ³, ₁) right after an ASCII letter or digit: text
// only EUC-KR writes, far likelier Korean than GB18030 or Big5.
bool koreanPowersBesideAscii(std::string_view s);
// Whether every character of two bytes in s is, alone between ASCII, one
// of Korean's Greek letters glued to a letter or digit ("μm") or of its
// signs of units ("″"): read as GB18030, a katakana beside Latin letters
// or an operator of logic or sets, no Chinese text.
bool koreanSignsAmongAscii(std::string_view s);

// ---- The detector (detected_reading.cpp) ----

// uchardet's reading of bytes, named as the import names readings ("UTF-8",
// "GB18030", "Big5", "CP932", "CP949", "CP1252", "CP1251", "CP1258"), or
// named as uchardet names it where the import reads no such encoding
// ("EUC-JP"); "" where it finds none.
std::string detectedReading(std::string_view texts);

// Whether every character beyond ASCII of whole UTF-8 is a letter of a word
// of letters of one alphabet, three letters at least or two beside such a
// word (Xú Jiā, Валечка, Αθηνών, Zürich): the text of a script the weighing,
// made for Chinese, holds rare. GBK's hanzi read as UTF-8 give one letter
// each, of any script and case: a word of three letters of one script in
// one case is seldom their chance. Beside such sure words (Beside), a letter
// alone ("метр. т", "μ. κύπ.") or a Latin word of three with a small first
// ("ālà") counts as a word too, as long as the sure words hold as many
// letters: of the corpus's Chinese written in GBK, no run of one to five
// characters is such words that is not sure words too.
// Where uchardet names UTF-8 (Named), as Beside, and a Latin word of two
// letters is a sure word, and an accented capital whose bytes are no hanzi of
// GB2312 a letter (Đô, Ô-man); so are, by what their scripts write, a Greek
// or Cyrillic abbreviation of two letters set apart (кр.), μ glued to a
// unit's symbol (μm), an Arabic or Hebrew word of two letters beside another
// of its script (ك سع), and a syllable of a Vietnamese name of three or more
// joined by hyphens (Ê-cu-a-đoa).
// Where the GB18030 reading is no believable text (AmongAscii), as Beside,
// and a word of three ASCII letters or more is a sure Latin word beside
// which a short one stands ("Antigua và Barbuda", "Kalmar län").
enum class Words { Sure, Beside, Named, AmongAscii };
bool alphabetWords(std::string_view utf8, Words words);

// ---- The single-byte pages told by their letters (page_letters.cpp) ----

// Whether bytes read in Windows-1252 are Western words: every letter beyond
// ASCII in a word with ASCII letters (Région, île), a capital only first, no
// two glued but inside such a word (Lääne), or a small one alone (à); or
// only the page's own marks beside letters (Ra’s), or a superscript after a
// word's letters (mi³). None of what Vietnamese
// in Windows-1258 gives read so (Haòt, ðoa, Vãn).
bool westernWords(std::string_view bytes);
// Whether bytes read in Windows-1251 are Cyrillic words: capitalised or
// small, a vowel in each, none glued to Latin letters, digits or signs, one
// word of three letters at least.
bool cyrillicWords(std::string_view bytes);
// Whether bytes read in Windows-1251 are words of names in Russian or
// Ukrainian and nothing else beyond ASCII: each a capital and small letters
// spelt as those languages spell (no "Ждйа", "Иэбй").
bool cyrillicNames(std::string_view bytes);
// Whether bytes read in Windows-1258 are Vietnamese syllables: each tone
// mark after the letter it sits on, ă ơ ư before what a syllable has after
// them, and one of its own letters or a tone mark after a vowel at least,
// in a word with ASCII letters (wordsOfAscii) or in any; where
// !marksWesternWrites, one that Western text writes there too (Omã, Forlì)
// is not counted.
bool vietnameseSyllables(std::string_view bytes, bool wordsOfAscii, bool marksWesternWrites = true);
// The single-byte pages whose letters bytes are words of: Windows-1258,
// -1252 or -1251; two where Vietnamese's and Western words are alike
// believable; none where the text is no such words.
std::vector<std::string> letterPages(std::string_view bytes);

// ---- The decision (text_encoding.cpp) ----

// EUC-JP puts its kana on the byte pairs where GB2312 put its own, so
// Japanese in EUC-JP read as GB18030 is its kana as written among hanzi
// that are its kanji's bytes, and no byte of it speaks against that
// reading. Its own reading tells it, weighed as Japanese, as Shift-JIS's
// is: the weight of the EUC-JP reading of bytes whose GB18030 reading (gb)
// holds kana; nothing where it is no whole text or the same text as the
// GB18030 one (GBK's kana words alone).
std::optional<Plausibility> eucJpWeight(std::string_view s, const Plausibility& gb);
// Whether that reading, its kana weighed as Japanese's, is likelier than
// the reading of a page that claims another encoding (Big5, Shift-JIS,
// EUC-KR) by the margin, the prior of a foreign file and as much for the
// page's claim.
bool farLikelierInEucJp(std::string_view s, const Plausibility& gb, const Plausibility& page);
// Kana alone are the same characters in EUC-JP as in GB18030 (シンド), and a
// page naming Big5 reads their bytes as its commonest hanzi, which it puts
// on the leads A4 and A5 where JIS and GB2312 put their kana (扑件玉):
// whether that reading (gb), plausible, its kana weighed as Japanese's, is
// likelier than the page's by the margin and the prior of a foreign file.
bool kanaLikelierThanPage(std::string_view s, const Plausibility& gb, const Plausibility& page);
// Katakana words with JIS's long-vowel mark (エーカー), which GB18030 reads
// as its 〖 after a kana, no GBK text's: whether their EUC-JP reading is
// likelier than the page's reading by kanaLikelierThanPage's measure.
bool longVowelKanaLikelierThanPage(std::string_view s, const Plausibility& gb, const Plausibility& page);
// Japanese glues kana and kanji into one word (ロストフ州): what a reading's
// hanzi glued to kana cost beyond their own, in bits, where they are none
// of the commonest kanji of Japanese (japaneseKanjiCost), each weighed as
// an unlisted one.
long kanjiBesideKanaCost(std::string_view utf8);

// Each character of three or four bytes of the UTF-8 reading counts for it:
// other text rarely forms them.
constexpr long kLongSequence = 3;
// Only a text of so few characters beyond ASCII leaves its Big5 reading
// as believable as its GB18030 one: longer Big5 forms words.
constexpr std::size_t kShortText = 12;

// Both readings' tallies of a file, and whether it holds any byte beyond ASCII.
struct Readings {
    Plausibility utf8, gb;
    std::size_t utf8Multi = 0, utf8Long = 0;
    bool ascii = true;
};

// Both readings weighed character by character over the whole file, and the
// same weighed the quick way.
Readings weighBoth(std::string_view s);
Readings weighBothByLines(std::string_view s);

// The judgement of bytes s by the weights of their two readings.
Judgement decide(std::string_view s, const Readings& r);

}  // namespace importing::weighing
