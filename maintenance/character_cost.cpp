// The cost of a character: how rarely it occurs in the texts a Chinese shop
// keeps, in bits, by its kind and by the characters beside it. A hanzi
// costs what its frequency in Chinese text says; punctuation, the signs a
// shop writes beside numbers and the letters of European words inside
// Latin words cost little; the same signs elsewhere, letters that form no
// word, other scripts alone, kana among hanzi, private use and bytes that
// are no character cost much, and speak against their reading.
#include "maintenance/encoding_judgement.h"

#include <QChar>

#include <algorithm>

#include "maintenance/text_encoding.h"

namespace importing::weighing {
namespace {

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

// The Cyrillic and Greek letters GBK writes in two bytes of its own
// (A7A1..A7F1, A6A1..A6D8): Russian's alphabet with Ё, Greek's without
// accents or final sigma. 1 for Cyrillic, 2 for Greek, 0 for the others.
int gbkAlphabet(char32_t c) {
    if ((c >= 0x410 && c <= 0x44F) || c == 0x401 || c == 0x451) return 1;
    if (((c >= 0x391 && c <= 0x3A9) || (c >= 0x3B1 && c <= 0x3C9)) && c != 0x3A2 && c != 0x3C2) return 2;
    return 0;
}

// What a run [from, to) of letters of one of those alphabets is, as Russian
// and Greek are written: a word of three letters or more (Иванов, КФА, and a
// unit's prefix before a capitalised name, кВт, МГц), an abbreviation of one
// or two ending in a full stop or beside a slash (т., κ.φρ., км/ч), or a
// short word (и, Эр); in one case or capitalised, and set apart from other
// letters, hanzi, numbers and signs by blanks and punctuation. Big5 writes
// common hanzi on those bytes (陈静 beside Иванов is 麻噙 beside 坐扯忘扶抉忌),
// and a word of them read as GBK stands among other hanzi; hanzi read as
// UTF-8 give letters of these alphabets too (系统 is ϵͳ), which the UTF-8
// reading weighs by its own rule.
enum class AlphabetRun { None, Short, Abbreviation, Word };
AlphabetRun gbkAlphabetRun(const std::vector<char32_t>& cps, std::size_t from, std::size_t to) {
    const auto apart = [](char32_t c) {
        if (c < 0x80) return !asciiLetter(c) && !asciiDigit(c);
        switch (QChar::category(c)) {
        case QChar::Punctuation_Connector: case QChar::Punctuation_Dash: case QChar::Punctuation_Open:
        case QChar::Punctuation_Close: case QChar::Punctuation_InitialQuote: case QChar::Punctuation_FinalQuote:
        case QChar::Punctuation_Other: case QChar::Separator_Space:
            return true;
        default: return false;
        }
    };
    const char32_t before = from > 0 ? cps[from - 1] : U'\n', after = to < cps.size() ? cps[to] : U'\n';
    if (!apart(before) || !apart(after)) return AlphabetRun::None;
    // In one case, capitalised, or capitalised after a unit's prefix.
    bool allUpper = true, restLower = true, prefixed = to - from >= 3 && upperLetter(cps[from + 1]);
    for (std::size_t k = from; k < to; ++k) {
        const bool upper = upperLetter(cps[k]);
        allUpper = allUpper && upper;
        if (k > from) restLower = restLower && !upper;
        if (k > from + 1) prefixed = prefixed && !upper;
    }
    if (!allUpper && !restLower && !prefixed) return AlphabetRun::None;
    if (to - from >= 3) return AlphabetRun::Word;
    return after == '.' || after == '/' || before == '/' ? AlphabetRun::Abbreviation : AlphabetRun::Short;
}

// The end of the run of letters of one of those alphabets that begins at from.
std::size_t gbkAlphabetRunEnd(const std::vector<char32_t>& cps, std::size_t from) {
    const int own = gbkAlphabet(cps[from]);
    std::size_t to = from + 1;
    while (to < cps.size() && gbkAlphabet(cps[to]) == own) ++to;
    return to;
}

// The signs a shop writes beside numbers and words: ¥ £ € © ® ° × ± µ ½ ² ³ ¼ ¾.
bool shopSign(char32_t cp) {
    switch (cp) {
    case 0xA3: case 0xA5: case 0xA9: case 0xAE: case 0xB0: case 0xB1: case 0xB2: case 0xB3: case 0xB5:
    case 0xBC: case 0xBD: case 0xBE: case 0xD7: case 0x20AC:
        return true;
    default: return false;
    }
}

// Whether a character beside a sign sets it apart: a blank, a digit, a
// line's or a field's end, or a sign of ASCII (¥ 13.50, Made in China ©, ½).
bool setsApart(char32_t c) { return c < 0x30 || asciiDigit(c); }

// The signs a shop writes beside numbers, where it writes them: one of
// them set apart on a side, and with nothing beyond ASCII beside it, is a
// sign as written (ABC©, XYZ°, 25 °C); two such glued together are more
// likely a text of another reading.
int signCost(char32_t cp, char32_t prev, char32_t next) {
    // ¥, £ and ± come before their number, not after it (3楼 is no 3¥).
    const bool after = (cp == 0xA5 || cp == 0xA3 || cp == 0xB1) && asciiDigit(prev);
    if (shopSign(cp) && (setsApart(prev) || setsApart(next)) && prev < 0x80 && next < 0x80 && !after)
        return kSignBesideNumber;
    bool beside = false;
    switch (cp) {
    case 0xA5: case 0xA3: case 0xB1: beside = asciiDigit(next); break;                        // ¥12 £12 ±2
    case 0x20AC: beside = asciiDigit(next) || asciiDigit(prev); break;                        // €12 12€
    case 0xB0: beside = asciiDigit(prev) || (prev < 0x30 && (next == 'C' || next == 'F')); break; // 100°, 25 °C
    case 0xD7: beside = asciiDigit(next) || (prev == ' ' && next == ' '); break;             // 3×4, ×12, 100 × 200
    case 0xF7: beside = asciiDigit(prev) && asciiDigit(next); break;                          // 6÷3
    case 0xB2: case 0xB3: beside = prev == 'm' || prev == 'M'; break;                         // m²
    case 0xB5: beside = (asciiDigit(prev) || prev < 0x30) && asciiLetter(next); break;        // 10µm
    case 0xB7: beside = ideograph(prev) && ideograph(next); break;                            // 玛丽·居里
    case 0xAE:                                                                                // Kodak®, IBM®
        // After a word; after a code as likely a hanzi glued to it (PVC庐).
        if (latinLetter(next) || !(asciiLetter(prev) || asciiDigit(prev))) return kStraySign;
        return asciiLower(prev) ? kSignBesideNumber : 22;
    case 0xA9: beside = prev < 0x30 && next == ' '; break;                                    // © 2004
    case 0xA0:  // 1 000, and a web page's indent of several ("聽聽" is no text of GBK)
        beside = (asciiDigit(prev) && asciiDigit(next)) || prev == 0xA0 || next == 0xA0;
        break;
    default: break;
    }
    return beside ? kSignBesideNumber : kStraySign;
}


// The letters with pinyin's tones that GBK writes in two bytes of its own
// (A8A1..A8C0): ā á ǎ à, ê, ü and ǖ ǘ ǚ ǜ, ń ň ǹ.
bool gbkPinyinLetter(char32_t c) {
    switch (c) {
    case 0xE0: case 0xE1: case 0xE8: case 0xE9: case 0xEA: case 0xEC: case 0xED: case 0xF2: case 0xF3:
    case 0xF9: case 0xFA: case 0xFC: case 0x101: case 0x113: case 0x11B: case 0x12B: case 0x144: case 0x148:
    case 0x14D: case 0x16B: case 0x1CE: case 0x1D0: case 0x1D2: case 0x1D4: case 0x1D6: case 0x1D8:
    case 0x1DA: case 0x1DC: case 0x1F9:
        return true;
    default: return false;
    }
}

// Whether a word of Latin letters writes pinyin in GBK's own letters: every
// letter beyond ASCII one of those, one at least.
bool gbkPinyin(const std::vector<char32_t>& cps, std::size_t from, std::size_t to) {
    bool pinyin = false;
    for (std::size_t k = from; k < to; ++k) {
        if (cps[k] >= 0x80 && !gbkPinyinLetter(cps[k])) return false;
        pinyin = pinyin || cps[k] >= 0x80;
    }
    return pinyin;
}

}  // namespace

// Whether the word of Latin letters the letter at wordFrom_ stands in is a
// syllable of pinyin of GBK's own letters (Yà, ā, Mǎ) on a line whose
// European words hold at least as many letters as such syllables do: the
// syllables of a name beside its other syllables (Yà Qíyǔ). One alone is as
// likely two bytes of Big5 ("Y角").
bool Tally::pinyinBesideWords() {
    const auto syllable = [&](std::size_t from, std::size_t to) {
        if (to - from > 3 || (from > 0 && asciiDigit(cps_[from - 1])) || (to < cps_.size() && asciiDigit(cps_[to])))
            return false;
        for (std::size_t k = from + 1; k < to; ++k)
            if (upperLetter(cps_[k])) return false;
        return gbkPinyin(cps_, from, to);
    };
    if (!pinyinLine_) {
        pinyinLine_ = true;
        europeanLetters_ = syllableLetters_ = 0;
        for (std::size_t k = 0; k < cps_.size();) {
            if (!latinLetter(cps_[k])) {
                ++k;
                continue;
            }
            std::size_t to = k;
            while (to < cps_.size() && latinLetter(cps_[to])) ++to;
            if (europeanWord(cps_, k, to)) europeanLetters_ += to - k;
            else if (syllable(k, to)) syllableLetters_ += to - k;
            k = to;
        }
    }
    return europeanLetters_ > 0 && europeanLetters_ >= syllableLetters_ && syllable(wordFrom_, wordTo_);
}

// A letter's cost: by the word of Latin letters it stands in.
int Tally::letterCost(std::size_t i) {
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
    if (!wordEuropean_) return reading_ == Reading::Gb18030 && pinyinBesideWords() ? kEuropeanLetter : kStrayLetter;
    // Three letters: São is a word, "xéy" hardly one; but a syllable of
    // pinyin in GBK's own letters is one (ālà, éyǔ).
    if (wordTo_ - wordFrom_ == 3 && !upperLetter(cps_[wordFrom_]) &&
        !(reading_ == Reading::Gb18030 && gbkPinyin(cps_, wordFrom_, wordTo_)))
        return kShortWordLetter;
    if (wordCapitals_) return westernLetter(cp) ? kCapitalLetter : kShortWordLetter;
    return westernLetter(cp) ? kEuropeanLetter : kEuropeanExtended;
}

// Whether a letter of GBK's own Cyrillic or Greek stands in a word of its
// alphabet: a word, an abbreviation, a short word of two letters, or one of
// a letter on a line whose words hold at least as many letters as its
// letters alone do (Эр и Луар). A letter alone with no word beside it is as
// likely a hanzi of Big5 (米 is μ).
bool Tally::inGbkAlphabetWord(std::size_t i) {
    if (!alphabetLine_) {
        alphabetLine_ = true;
        wordLetters_ = shortLetters_ = 0;
        for (std::size_t k = 0; k < cps_.size();) {
            if (!gbkAlphabet(cps_[k])) {
                ++k;
                continue;
            }
            const std::size_t to = gbkAlphabetRunEnd(cps_, k);
            const AlphabetRun run = gbkAlphabetRun(cps_, k, to);
            if (run == AlphabetRun::Word) wordLetters_ += to - k;
            if (run == AlphabetRun::Short && to - k == 1) ++shortLetters_;
            k = to;
        }
    }
    if (i >= alphabetTo_ || i < alphabetFrom_) {
        alphabetFrom_ = i;
        while (alphabetFrom_ > 0 && gbkAlphabet(cps_[alphabetFrom_ - 1]) == gbkAlphabet(cps_[i])) --alphabetFrom_;
        alphabetTo_ = gbkAlphabetRunEnd(cps_, alphabetFrom_);
        const AlphabetRun run = gbkAlphabetRun(cps_, alphabetFrom_, alphabetTo_);
        alphabetWord_ = run == AlphabetRun::Word || run == AlphabetRun::Abbreviation ||
                        (run == AlphabetRun::Short &&
                         (alphabetTo_ - alphabetFrom_ == 2 || (wordLetters_ > 0 && wordLetters_ >= shortLetters_)));
    }
    return alphabetWord_;
}

int Tally::cost(std::size_t i, bool& suspect) {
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
    if (supplementaryIdeograph(cp)) {
        suspect = true;
        // GB18030 writes them in four bytes of their own, whose second and
        // fourth are digits, which other text seldom forms: rare, not wrong.
        return reading_ == Reading::Gb18030 ? kUnlistedIdeograph : kSupplementaryIdeograph;
    }
    if (ideograph(cp)) {
        int bits = hanziCosts()(cp);
        if (reading_ == Reading::ShiftJis) bits = std::min(bits, japaneseKanjiCost(cp).value_or(bits));
        // Beside small Latin letters a hanzi is what a European letter's
        // bytes give read as GBK (M眉ller, Caf茅): no text to be believed.
        suspect = bits >= kVeryRareIdeograph || asciiLower(prev) || asciiLower(next);
        return bits + (asciiLower(prev) ? 3 : 0) + (asciiLower(next) ? 3 : 0);
    }
    if (unassignedPlane(cp)) {
        suspect = true;
        return 4 * kBadByte;  // as the four bad bytes it is made of
    }
    if (privateUse(cp)) {
        ++result_.privateUse;
        suspect = true;
        // Planes 15 and 16 are no more a shop's than unassigned ones.
        return cp >= 0xF0000 ? 4 * kBadByte : kPrivateUse;
    }
    // JIS's long-vowel mark ー, which Japanese writes after kana, has the
    // bytes of GB2312's 〖; GBK writes its own ー elsewhere. So 〖 after a
    // kana is Japanese read as GB18030.
    if (cp == 0x3016 && kana(prev)) {
        suspect = true;
        return kStraySign;
    }
    if (chinesePunctuation(cp)) return kPunctuation;
    if (cp == 0x3000) return 12;
    if (cp >= 0xFF10 && cp <= 0xFF5A) return 14;  // full-width digits and letters
    if (kana(cp)) {
        ++result_.kana;
        if (reading_ == Reading::ShiftJis) return kJapaneseKana;
        // A word of kana is a Japanese maker's or product's name (ソニー,
        // ボールペン), which GBK writes in kana of its own; one alone among
        // hanzi is more likely other bytes. Japanese writes a word in one of
        // its two kana: hiragana beside katakana ("ニぐ") are the bytes of
        // other hanzi (Big5's 瓦什).
        const auto hiragana = [](char32_t c) { return c >= 0x3040 && c <= 0x309F; };
        const auto sameKana = [&](char32_t c) { return kana(c) && hiragana(c) == hiragana(cp); };
        if (sameKana(prev) || sameKana(next)) return kKanaWord;
        suspect = true;
        return 24;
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
    // The first letter of a word of GBK's own Cyrillic or Greek tells its
    // script; the others are letters of that alphabet.
    if (reading_ == Reading::Gb18030 && gbkAlphabet(cp) && inGbkAlphabetWord(i))
        return i == alphabetFrom_ ? kEuropeanLetter : kAlphabetLetter;
    if (cp >= 0x370 && cp <= 0x3FF) {  // Greek: 10Ω, 5μF, φ12
        const bool sign = cp == 0x3A9 || cp == 0x3BC || cp == 0x3C6 || cp == 0x3A6 || cp == 0x3B1 ||
                          cp == 0x3B2 || cp == 0x3C0 || cp == 0x394 || cp == 0x3BB;
        if (sign && (asciiDigit(prev) || asciiDigit(next))) return 18;
        const auto greek = [](char32_t c) { return c >= 0x370 && c <= 0x3FF; };
        // A word of Greek letters is foreign text, or a hanzi's bytes (螢螢 is ΞΞ).
        if (greek(prev) || greek(next)) {
            suspect = true;
            return 24;
        }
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
    // A table's lines are drawn beside its words, never between two hanzi:
    // there they are the bytes of another page's hanzi (Big5's 緬甸語 is
    // 絨╨粂 read as GB18030).
    if (cp >= 0x2500 && cp <= 0x257F && ideograph(prev) && ideograph(next)) {
        suspect = true;
        return kStraySign;
    }
    if (cp >= 0x2000 && cp <= 0x206F) return 16;  // other general punctuation
    if (cp >= 0x2100 && cp <= 0x27BF) return 14;  // letterlike, ①, arrows, maths, boxes, shapes
    if (cp >= 0xAC00 && cp <= 0xD7A3) return 24;  // hangul
    return 26;
}

void Tally::weighLine() {
    const std::size_t n = cps_.size();
    wordTo_ = 0;
    alphabetFrom_ = alphabetTo_ = 0;
    alphabetLine_ = pinyinLine_ = false;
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

int Tally::costIn(Reading reading, std::u32string_view line, std::size_t i, bool* suspect) {
    Tally t(reading);
    t.cps_.assign(line.begin(), line.end());
    bool s = false;
    const int bits = t.cost(i, s);
    if (suspect) *suspect = s;
    return bits;
}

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

Plausibility weigh(std::string_view s, Reading reading, std::size_t* multiByte, std::size_t* longSequences) {
    Tally t(reading);
    tallyReading(t, s, reading);
    if (multiByte) *multiByte = t.multiByte();
    if (longSequences) *longSequences = t.longSequences();
    return t.finish();
}

}  // namespace importing::weighing
