// The Western, Cyrillic and Vietnamese pages told by the letters their
// languages write. Bytes of a single-byte page read in one of the others
// stay whole text, and read as GB18030 they are often whole text too (a
// letter and an ASCII letter after it are a GBK hanzi: "Région" is
// "R間ion"), so no weighing of characters tells them; the words do. A GBK
// hanzi is two bytes, and read in one of these pages it is two characters
// glued together (中 is "ÖÐ" in Windows-1252), a sign and a letter, or a
// capital after a small letter: no word of the language the page is for.
#include <QChar>
#include <QString>

#include <array>

#include "maintenance/encoding_judgement.h"

namespace importing::weighing {
namespace {

char32_t lowerAscii(char32_t c) { return asciiLetter(c) ? (c | 0x20) : c; }

// The punctuation of Western and Cyrillic text beyond ASCII: quotation
// marks, dashes, the ellipsis, the no-break space, the euro and a few signs
// of measure (°, ², µ) and of trade (©, ®, ™).
bool pageSign(char32_t c) {
    switch (c) {
    case 0x2019: case 0x2018: case 0x201C: case 0x201D: case 0x201E: case 0x2013: case 0x2014: case 0x2026:
    case 0x20AC: case 0x2122: case 0xA0: case 0xAB: case 0xBB: case 0xB0: case 0xB2: case 0xB3: case 0xB7:
    case 0xBF: case 0xA1: case 0xAA: case 0xBA: case 0xA9: case 0xAE: case 0xB1: case 0xA7: case 0xB5:
    case 0xBC: case 0xBD: case 0xBE: case 0xB4: case 0xAD: case 0x2020: case 0x2021: case 0x2022:
        return true;
    default: return false;
    }
}

// A sign no letter follows in a word: the signs of Latin-1 from ¡ to ¿
// but «, which opens a quotation. A double-byte character's lead byte read
// as one of them and its trail as a letter is what Chinese text gives ("°C"
// in GBK is "¡ãC").
bool signBeforeNoLetter(char32_t c) { return c >= 0xA1 && c <= 0xBF && c != 0xAB; }
// The signs of ASCII a double-byte character's trail byte may be (@ [ \ ]
// ^ _ ` { | } ~): text seldom glues them to a letter, its hanzi's bytes do.
bool trailSign(char32_t c) { return c >= 0x40 && c <= 0x7E && !asciiLetter(c); }
// A sign of Latin-1 after a letter beyond ASCII: its double-byte trail, but
// a footnote's or a unit's superscript and the degree sign (Boké², é°).
bool signAfterNoLetter(char32_t c) { return signBeforeNoLetter(c) && c != 0xB2 && c != 0xB3 && c != 0xB9 && c != 0xB0; }

// ---- Windows-1252: Western words ----

// A letter of Windows-1252 beyond ASCII: Latin-1's, and Š Œ Ž š œ ž Ÿ.
bool westernPageLetter(char32_t c) {
    return westernLetter(c) || c == 0x160 || c == 0x161 || c == 0x152 || c == 0x153 || c == 0x17D || c == 0x17E ||
           c == 0x178;
}
bool anyWesternLetter(char32_t c) { return asciiLetter(c) || westernPageLetter(c); }

// The small accented letters Western languages write as a word of their own:
// à (French, Catalan, Portuguese), è and ò (Italian, Catalan), é and ó
// (Portuguese, Spanish, Hungarian, a Persian name's ezafe: Sar-é Pol), á í ú
// (Icelandic), ô (French), å and ö (Swedish, Danish, Norwegian).
bool loneWesternWord(char32_t c) {
    switch (c) {
    case 0xE0: case 0xE1: case 0xE8: case 0xE9: case 0xED: case 0xF2: case 0xF3: case 0xF4: case 0xFA: case 0xE5:
    case 0xF6:
        return true;
    default: return false;
    }
}

// The characters of bytes in a single-byte page, kBad for a byte that is
// none, each read where it is looked at: a file that is no such text is
// left at its first bytes beyond ASCII.
struct PageText {
    std::string_view bytes;
    const std::array<char32_t, 256>& page;
    char32_t operator[](std::size_t i) const {
        const unsigned char b = byteAt(bytes, i);
        return b < 0x80 ? char32_t(b) : page[b] ? page[b] : kBad;
    }
    std::size_t size() const { return bytes.size(); }
};

std::array<char32_t, 256> singlesOf(const char* encoding) {
    std::array<char32_t, 256> out{};
    CharConverter conv(encoding);
    for (int b = 0x80; b <= 0xFF; ++b) {
        const char c = static_cast<char>(b);
        out[std::size_t(b)] = conv(&c, 1);
    }
    return out;
}

}  // namespace

bool westernWords(std::string_view s) {
    const PageText t{s, windows1252Table().singles};
    const std::size_t n = t.size();
    std::size_t sure = 0, signs = 0, lone = 0;
    bool asciiLetters = false;
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t c = t[i];
        asciiLetters = asciiLetters || asciiLetter(c);
        if (c < 0x80) continue;
        if (c == kBad) return false;
        if (pageSign(c)) {
            // The page's own marks where Western text writes them: quotation
            // marks, apostrophes, dashes, a middle dot, an acute, a soft or
            // no-break space after ASCII and before a letter, a digit or a
            // blank (Ra’s, ‘Asir, 1966–1990, land·fot), a degree sign before
            // C or F.
            // GBK and Big5 lead bytes read as signs are glued to another
            // ("“ln" in GBK is "¡°ln") or are none of these (•D).
            const char32_t before = i > 0 ? t[i - 1] : ' ', after = i + 1 < n ? t[i + 1] : ' ';
            const bool mark = c == 0x2018 || c == 0x2019 || c == 0x201C || c == 0x201D || c == 0x201E ||
                              c == 0x2013 || c == 0x2014 || c == 0x2026 || c == 0xA0 || c == 0xAD || c == 0xB7 ||
                              c == 0xB4;
            // After the mark, a byte below 0x40 (a blank, a digit, a line's
            // end, a sign that closes a word: Perm’", cemet’, roumain ;) is
            // the trail of no double-byte character.
            const bool beside = before < 0x80 && (asciiLetter(after) || after < 0x40);
            const bool degrees = c == 0xB0 && (after == 'C' || after == 'F') && (asciiDigit(before) || before == ' ');
            // A unit's power or a footnote's mark after a word's letters
            // (mi³, Distrikt²) before a blank, a line's end or a sign of
            // ASCII: a double-byte lead byte read as a superscript is
            // followed by its trail, never by one of those (nor by a digit,
            // which begins GB18030's four-byte forms).
            const bool superscript = (c == 0xB2 || c == 0xB3 || c == 0xB9) && asciiLetter(before) && after < 0x40 &&
                                     !asciiDigit(after);
            signs += (mark && beside) || degrees || superscript;
            continue;
        }
        if (!westernPageLetter(c)) return false;
        const char32_t before = i > 0 ? t[i - 1] : ' ', after = i + 1 < n ? t[i + 1] : ' ';
        if (asciiDigit(before) || asciiDigit(after) || signBeforeNoLetter(before) || trailSign(after) ||
            signAfterNoLetter(after))
            return false;
        std::size_t from = i, to = i;
        while (from > 0 && anyWesternLetter(t[from - 1])) --from;
        while (to < n && anyWesternLetter(t[to])) ++to;
        bool ascii = false;
        for (std::size_t k = from; k < to; ++k) ascii = ascii || asciiLetter(t[k]);
        // Two letters beyond ASCII side by side are the two bytes of a
        // double-byte character unless ASCII letters hold them in a word
        // ("Lääne", "Karatchaïévo").
        if (before >= 0x80 && westernPageLetter(before) &&
            (from == i - 1 || QChar::isUpper(c) || QChar::isUpper(before)))
            return false;
        // An accented capital begins its word, and small letters follow an
        // accented letter ("éG" is a Big5 hanzi; "McDonaldöarna" a word).
        if (QChar::isUpper(c) && i != from) return false;
        for (std::size_t k = i + 1; k < to; ++k)
            if (QChar::isUpper(t[k])) return false;
        // What Vietnamese in Windows-1258 gives read as this page and no
        // Western language writes: its tilde inside a word (Þ), đ beginning
        // a word (ð), ă before its final consonant (ã).
        if (c == 0xDE && i != from) return false;
        if ((c == 0xD0 || c == 0xF0) && i == from) return false;
        if ((c == 0xC3 || c == 0xE3) && asciiLetter(after)) {
            const char32_t a = lowerAscii(after);
            if (a == 'c' || a == 'm' || a == 'n' || a == 'p' || a == 't') return false;
        }
        if (to - from == 1) {
            // A word of one letter ("à"): a small one between blanks.
            if (QChar::isUpper(c) || before >= 0x80 || after >= 0x80) return false;
            lone += loneWesternWord(c);
        } else if (!ascii) {
            return false;
        } else if (to - from > 2 || after < 0x40) {
            // A word of two letters whose letter beyond ASCII an ASCII
            // letter or a sign follows ("Új", "Sô”") is as often one
            // double-byte character.
            ++sure;
        }
    }
    // A letter that stands alone between ASCII signs is followed by no
    // trail byte: it is no double-byte character, and beside Latin letters
    // it is a word of one letter as Western languages write them.
    return sure > 0 || signs > 0 || (lone > 0 && asciiLetters);
}

namespace {

// Whether every byte beyond ASCII reads in Windows-1252 as one of its
// letters or marks.
bool westernLettersAndSigns(std::string_view s) {
    const PageText t{s, windows1252Table().singles};
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i] >= 0x80 && (t[i] == kBad || !(westernPageLetter(t[i]) || pageSign(t[i])))) return false;
    return true;
}

// Western words line by line: a list of Western names holds now and then a
// line no rule of the words fits, a name written in camel case among them
// ("signÉcriture": an accented capital after small letters is the shape of
// a double-byte character's lead), and alone it made a file of plain names
// no Western words. One such line of the page's letters stands beside two
// lines of Western words at least, where GB18030 does not read the file
// whole: it is then no GBK, whose hanzi read in this page make such lines.
bool westernLines(std::string_view s) {
    if (westernWords(s)) return true;
    std::size_t words = 0, odd = 0;
    const bool all = eachLineBeyondAscii(s, [&](std::string_view line) {
        if (westernWords(line)) {
            ++words;
            return true;
        }
        return ++odd <= 1 && westernLettersAndSigns(line);
    });
    if (!all || words < 2) return false;
    bool gbWhole = true;
    walkGb18030(
        s, [](char32_t, std::size_t) { return true; }, [&](std::size_t) { return gbWhole = false; });
    return !gbWhole;
}

}  // namespace

// ---- Windows-1251: Cyrillic words ----

namespace {

bool cyrillicVowel(char32_t c) {
    const char32_t l = QChar::toLower(c);
    switch (l) {
    case 0x430: case 0x435: case 0x451: case 0x438: case 0x43E: case 0x443: case 0x44B: case 0x44D: case 0x44E:
    case 0x44F: case 0x456: case 0x457: case 0x454:
        return true;
    default: return false;
    }
}
// The words of one letter Russian and Ukrainian write: а в и к о с у я і й.
bool cyrillicOneLetterWord(char32_t c) {
    switch (QChar::toLower(c)) {
    case 0x430: case 0x432: case 0x438: case 0x43A: case 0x43E: case 0x441: case 0x443: case 0x44F: case 0x456:
    case 0x439:
        return true;
    default: return false;
    }
}

}  // namespace

bool cyrillicWords(std::string_view s) {
    static const std::array<char32_t, 256> page = singlesOf("CP1251");
    const PageText t{s, page};
    const std::size_t n = t.size();
    std::size_t sure = 0;
    for (std::size_t i = 0; i < n;) {
        const char32_t c = t[i];
        if (c < 0x80 || (pageSign(c) && c != 0xB0)) {
            ++i;
            continue;
        }
        if (!cyrillicLetter(c)) return false;
        // Ukrainian writes an apostrophe inside its words (М’янма), and
        // names of French places an elided letter before one (Л’Акуила).
        const auto apostrophe = [](char32_t x) { return x == '\'' || x == 0x2019; };
        std::size_t to = i;
        while (to < n && (cyrillicLetter(t[to]) ||
                          (apostrophe(t[to]) && to > i && to + 1 < n && cyrillicLetter(t[to + 1]))))
            ++to;
        const char32_t before = i > 0 ? t[i - 1] : ' ', after = to < n ? t[to] : ' ';
        // Not glued to Latin letters or digits, nor to a sign beyond ASCII
        // within a word: GBK hanzi read so are letters and signs mixed.
        const auto glued = [](char32_t x) {
            return asciiLetter(x) || asciiDigit(x) || trailSign(x) || x == 0x2116 || (x >= 0x80 && x != 0xA0 && x != 0xAB && x != 0xBB && x != 0x2019 &&
                                                                      x != 0x2013 && x != 0x2014 && x != 0x201C &&
                                                                      x != 0x201D && x != 0x201E);
        };
        if (glued(before) || glued(after)) return false;
        const std::size_t letters = to - i;
        // Small letters after the first; none begins with ъ ь ы; a word of
        // two letters and more holds a vowel but an abbreviation ("МБ").
        // An abbreviation in capitals ("США") counts only beside such words.
        bool vowel = false, capitals = letters > 1;
        for (std::size_t k = i; k < to; ++k) {
            vowel = vowel || cyrillicVowel(t[k]);
            capitals = capitals && (QChar::isUpper(t[k]) || apostrophe(t[k]));
        }
        for (std::size_t k = i + 1; k < to && !capitals; ++k)
            if (QChar::isUpper(t[k]) && !apostrophe(t[k - 1])) return false;
        // The letters of one language: Russian's own (ё ъ ы э), Ukrainian's
        // (і ї є ґ), Belarusian's (ў) and the South Slavs' (ђ ј љ њ ћ џ ѓ ѕ
        // ќ) are not written in one word.
        int languages = 0;
        {
            bool russian = false, ukrainian = false, belarusian = false, south = false;
            for (std::size_t k = i; k < to; ++k) {
                const char32_t x = QChar::toLower(t[k]);
                russian = russian || x == 0x451 || x == 0x44A || x == 0x44B || x == 0x44D;
                ukrainian = ukrainian || x == 0x456 || x == 0x457 || x == 0x454 || x == 0x491;
                belarusian = belarusian || x == 0x45E;
                south = south || (x >= 0x452 && x <= 0x45F && x != 0x454 && x != 0x456 && x != 0x457 && x != 0x45E &&
                                  x != 0x45D);
            }
            languages = int(russian) + int(ukrainian) + int(belarusian) + int(south);
        }
        if (languages > 1) return false;
        const char32_t first = QChar::toLower(c);
        if (first == 0x44A || first == 0x44C || first == 0x44B) return false;
        if (letters == 1 && !cyrillicOneLetterWord(c)) return false;
        if (letters > 1 && !vowel && !capitals) return false;
        sure += letters >= 3 && !capitals;
        i = to;
    }
    return sure > 0;
}

namespace {

// A letter of Russian's or Ukrainian's alphabet: а to я, ё, and і ї є
// (ґ, which hardly a name holds, left out).
bool russianOrUkrainianLetter(char32_t c) {
    const char32_t l = QChar::toLower(c);
    return (l >= 0x430 && l <= 0x44F) || l == 0x451 || l == 0x456 || l == 0x457 || l == 0x454;
}

// Whether the letters [from, to) of a Windows-1251 reading are a name's word
// as Russian and Ukrainian spell one: a capital, then small letters; no more
// than two vowels side by side, two consonants to begin or end it, three
// within; ї first or after a vowel only, й after a vowel or first before one, the
// signs ь and ъ after a consonant (ъ before е ё ю я), ы after a consonant,
// э after no consonant and ё after no vowel.
bool nameWord(const PageText& t, std::size_t from, std::size_t to) {
    if (!QChar::isUpper(t[from])) return false;
    std::size_t vowels = 0, consonants = 0;
    for (std::size_t k = from; k < to; ++k) {
        const char32_t c = QChar::toLower(t[k]);
        if (k > from && QChar::isUpper(t[k])) return false;
        const bool first = k == from;
        const char32_t before = first ? 0 : QChar::toLower(t[k - 1]);
        const char32_t after = k + 1 < to ? QChar::toLower(t[k + 1]) : 0;
        const bool vowelBefore = !first && cyrillicVowel(before);
        if (cyrillicVowel(c)) {
            consonants = 0;
            if (++vowels > 2) return false;
            if (c == 0x457 && !first && !vowelBefore) return false;
            if (c == 0x44B && (first || vowelBefore)) return false;
            if (c == 0x44D && !first && !vowelBefore) return false;
            if (c == 0x451 && vowelBefore) return false;
            continue;
        }
        vowels = 0;
        ++consonants;
        if (consonants > (first || k - consonants + 1 == from ? 2u : 3u)) return false;
        if (c == 0x439 && !(vowelBefore || (first && after && cyrillicVowel(after)))) return false;
        if (c == 0x44C || c == 0x44A) {
            if (first || vowelBefore || before == 0x44C || before == 0x44A || before == 0x439) return false;
            if (c == 0x44A && after != 0x435 && after != 0x451 && after != 0x44E && after != 0x44F) return false;
        }
    }
    return consonants <= 2;
}

}  // namespace

bool cyrillicNames(std::string_view s) {
    static const std::array<char32_t, 256> page = singlesOf("CP1251");
    const PageText t{s, page};
    const std::size_t n = t.size();
    bool any = false;
    for (std::size_t i = 0; i < n;) {
        const char32_t c = t[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (!russianOrUkrainianLetter(c)) return false;
        std::size_t to = i;
        while (to < n && t[to] >= 0x80 && russianOrUkrainianLetter(t[to])) ++to;
        // Words apart by blanks, hyphens, the text's signs of ASCII; none
        // glued to Latin letters or digits, nor to another sign beyond ASCII.
        const char32_t before = i > 0 ? t[i - 1] : ' ', after = to < n ? t[to] : ' ';
        if (asciiLetter(before) || asciiDigit(before) || asciiLetter(after) || asciiDigit(after) || after >= 0x80 ||
            before == '\'' || after == '\'')
            return false;
        if (!nameWord(t, i, to)) return false;
        any = true;
        i = to;
    }
    return any;
}

// ---- Windows-1258: Vietnamese syllables ----

namespace {

// Windows-1258 is Windows-1252 but for Vietnamese's ă đ ơ ư and the five
// tone marks it writes after a letter, and ₫; Š Ž š ž it has not.
constexpr bool toneMark(unsigned char b) { return b == 0xCC || b == 0xEC || b == 0xD2 || b == 0xDE || b == 0xF2; }
char32_t in1258(unsigned char b) {
    switch (b) {
    case 0x8A: case 0x8E: case 0x9A: case 0x9E: return kBad;
    case 0xC3: return 0x102;
    case 0xE3: return 0x103;
    case 0xD0: return 0x110;
    case 0xF0: return 0x111;
    case 0xD5: return 0x1A0;
    case 0xF5: return 0x1A1;
    case 0xDD: return 0x1AF;
    case 0xFD: return 0x1B0;
    case 0xFE: return 0x20AB;
    case 0xCC: return 0x300;
    case 0xEC: return 0x301;
    case 0xDE: return 0x303;
    case 0xD2: return 0x309;
    case 0xF2: return 0x323;
    default: return b < 0x80 ? char32_t(b) : windows1252Table().singles[b] ? windows1252Table().singles[b] : kBad;
    }
}
// The letters beyond ASCII Vietnamese writes as one byte: â ê ô ă ơ ư đ
// and, with their tone, à á è é í ó ù ú.
bool vietnameseLetter(char32_t c) {
    switch (QChar::toLower(c)) {
    case 0xE2: case 0xEA: case 0xF4: case 0x103: case 0x1A1: case 0x1B0: case 0x111: case 0xE0: case 0xE1:
    case 0xE8: case 0xE9: case 0xED: case 0xF3: case 0xF9: case 0xFA:
        return true;
    default: return false;
    }
}
// The vowels Vietnamese writes a tone on: a e i o u y and â ê ô ă ơ ư.
bool toneBearer(char32_t c) {
    const char32_t l = QChar::toLower(c);
    return l == 'a' || l == 'e' || l == 'i' || l == 'o' || l == 'u' || l == 'y' || l == 0xE2 || l == 0xEA ||
           l == 0xF4 || l == 0x103 || l == 0x1A1 || l == 0x1B0;
}
// Whether a mark after a letter makes one character with it.
bool composes(char32_t letter, char32_t mark) {
    const char32_t both[2] = {letter, mark};
    return QString::fromUcs4(both, 2).normalized(QString::NormalizationForm_C).size() == 1;
}

}  // namespace

bool vietnameseSyllables(std::string_view s, bool wordsOfAscii, bool marksWesternWrites) {
    const std::size_t n = s.size();
    const auto at = [&](std::size_t k) { return k < n ? in1258(byteAt(s, k)) : char32_t(' '); };
    // A letter or tone mark beyond ASCII (no sign) at k.
    const auto highLetter = [&](std::size_t k) { return k < n && byteAt(s, k) >= 0x80 && !pageSign(at(k)); };
    // Vietnamese writes the syllables of a foreign name joined by hyphens
    // (Đô-la, Ă-ru-ba): one word here.
    const auto letter = [&](std::size_t k) { return k < n && (asciiLetter(at(k)) || highLetter(k) || at(k) == '-'); };
    // Whether the word around k holds an ASCII letter: Vietnamese syllables
    // do, where the bytes of a Cyrillic word ("км", "Ра") read as ê and a
    // mark, or đ and à.
    const auto inWord = [&](std::size_t k) {
        for (std::size_t a = k; letter(a); --a) {
            if (asciiLetter(at(a))) return true;
            if (a == 0) break;
        }
        for (std::size_t a = k + 1; letter(a); ++a)
            if (asciiLetter(at(a))) return true;
        return false;
    };
    // Whether the word around k is one syllable: Vietnamese writes each
    // apart, by a blank or a hyphen, so a word of its own letters holds one
    // run of vowels (Nguyễn, giường, Quận), where Western words read in this
    // page hold more ("východ" is "vưchod"). A tone mark stands in its run.
    // The walk goes forward, so a word's answer holds for every later
    // letter of it: a word of many ư is weighed once, not once a letter.
    std::size_t syllableFrom = 0, syllableTo = 0;
    bool oneSyllable = false;
    const auto syllable = [&](std::size_t k) {
        if (k >= syllableFrom && k < syllableTo) return oneSyllable;
        const auto part = [&](std::size_t a) { return a < n && (asciiLetter(at(a)) || highLetter(a)); };
        std::size_t from = k, to = k;
        while (from > 0 && part(from - 1)) --from;
        while (part(to)) ++to;
        int runs = 0;
        bool inRun = false;
        for (std::size_t a = from; a < to && runs < 2; ++a) {
            if (toneMark(byteAt(s, a))) continue;
            const char32_t l = QChar::toLower(at(a));
            const bool vowel = l == 'a' || l == 'e' || l == 'i' || l == 'o' || l == 'u' || l == 'y' ||
                               (l >= 0x80 && l != 0x111 && l != 0xE7 && l != 0xF1 && l != 0xDF);
            runs += vowel && !inRun;
            inRun = vowel;
        }
        syllableFrom = from;
        syllableTo = to;
        oneSyllable = runs == 1;
        return oneSyllable;
    };
    std::size_t own = 0;  // tone marks and ă đ ơ ư: the page's own
    // Of them, the bytes Western text writes where Vietnamese never does:
    // ă at a syllable's end, which Vietnamese's own words close with a consonant, is
    // Portuguese's ã at a word's end (Omã, alemã, Grã-Bretanha); an acute
    // after a consonant at a word's end, which Vietnamese sits on no
    // consonant of its own, Italian's ì (Forlì, Potosì). Not in a syllable
    // a hyphen joins to another of small letters: Vietnamese writes a
    // foreign name so, and ends its syllables as the name sounds (Ca-tă,
    // Thă-na), where a Western compound's next word is capitalised
    // (Grã-Bretanha, Forlì-Cesena).
    std::size_t western = 0;
    const auto wordEnd = [&](std::size_t k) { return !asciiLetter(at(k)) && !highLetter(k); };
    const auto westernEnd = [&](std::size_t k) {
        if (!wordEnd(k + 1)) return false;
        std::size_t from = k;
        while (from > 0 && !wordEnd(from - 1)) --from;
        const bool joinedBefore = from >= 2 && at(from - 1) == '-' && !wordEnd(from - 2);
        const bool joinedAfter =
            at(k + 1) == '-' && !wordEnd(k + 2) && !QChar::isUpper(at(k + 2)) && !toneMark(byteAt(s, k + 2));
        return !joinedBefore && !joinedAfter;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char b = byteAt(s, i);
        if (b < 0x80) continue;
        const char32_t c = at(i);
        if (c == kBad) return false;
        // Of the signs only punctuation and those of measure: the others
        // (• † ‰ ™) are lead bytes of double-byte characters.
        if (pageSign(c)) {
            if (c == 0x2020 || c == 0x2021 || c == 0x2022 || c == 0x2122 || c == 0x20AC || (c >= 0xA1 && c <= 0xBF &&
                                                                                           c != 0xAB && c != 0xBB &&
                                                                                           c != 0xB0 && c != 0xB2 &&
                                                                                           c != 0xB3))
                return false;
            continue;
        }
        const char32_t before = i > 0 ? at(i - 1) : char32_t(' '), after = at(i + 1);
        if (toneMark(b)) {
            // A mark stands after the letter it sits on and makes one
            // character with it (ạ, ń); no letter beyond ASCII follows it.
            if (i == 0 || !letter(i - 1) || !composes(before, c) || highLetter(i + 1)) return false;
            // Vietnamese sits its tones on vowels; of the marks only the
            // acute sits on a consonant, in a foreign name's letter (ń ś ź
            // ŕ). A grave, hook, tilde or dot below after a consonant is
            // Western text's ò ì Ò Þ (Lòria, Forlì).
            if (b != 0xEC && !toneBearer(before)) return false;
            if (!wordsOfAscii || inWord(i)) {
                if (!toneBearer(before) && asciiLetter(before) && westernEnd(i)) ++western;
                else ++own;
            }
            continue;
        }
        if (!westernLetter(c) && c != 0x102 && c != 0x103 && c != 0x110 && c != 0x111 && c != 0x1A0 && c != 0x1A1 &&
            c != 0x1AF && c != 0x1B0)
            return false;
        if (signBeforeNoLetter(before) || asciiDigit(before) || signAfterNoLetter(after) || trailSign(after))
            return false;
        // After đ beyond ASCII only a vowel of a syllable.
        if (QChar::toLower(c) == 0x111 && highLetter(i + 1) &&
            (!vietnameseLetter(after) || QChar::toLower(after) == 0x111))
            return false;
        // Syllables of letters beyond ASCII alone are Vietnamese's letters.
        if (!wordsOfAscii && !vietnameseLetter(c)) return false;
        const char32_t l = QChar::toLower(c);
        const auto lowerAt = [&](std::size_t k) { return char32_t(QChar::toLower(at(k))); };
        // Beside a letter beyond ASCII only its tone mark, a vowel after đ
        // (Đô), or ơ after ư (ươ).
        if (highLetter(i + 1) && !toneMark(byteAt(s, i + 1)) && l != 0x111 && !(l == 0x1B0 && lowerAt(i + 1) == 0x1A1))
            return false;
        if (i > 0 && highLetter(i - 1) && lowerAt(i - 1) != 0x111 && !(l == 0x1A1 && lowerAt(i - 1) == 0x1B0))
            return false;
        // â ê ô ă ơ ư after a vowel only as Vietnamese writes them (uô, iê,
        // oă, giơ, quă): never after a or e.
        const char32_t v = lowerAscii(before);
        if ((v == 'a' || v == 'e') && (l == 0xE2 || l == 0xEA || l == 0xF4 || l == 0x103 || l == 0x1A1 || l == 0x1B0))
            return false;
        // What follows ă ơ ư in a syllable: a tone mark, a final consonant,
        // a glide, or the syllable's end; đ begins its syllable.
        if (l == 0x103 || l == 0x1A1 || l == 0x1B0) {
            const char* next = l == 0x103 ? "cmnptiu" : l == 0x1A1 ? "cimnpt" : "acimnptu";
            bool ok = (i + 1 < n && toneMark(byteAt(s, i + 1))) || !asciiLetter(after) ||
                      (l == 0x1B0 && lowerAt(i + 1) == 0x1A1);
            for (const char* f = next; !ok && *f; ++f) ok = lowerAscii(after) == char32_t(*f);
            if (!ok) return false;
        }
        // đ begins a Vietnamese syllable; inside a word it is a foreign
        // name's (Međimurska).
        if (l == 0x111 && asciiLetter(before)) continue;
        // ư, which no other language writes, stands in a syllable; Western ý
        // reads as it (Praha-východ). ă is Romanian's too (Bacău).
        if (l == 0x1B0) own += (!wordsOfAscii || inWord(i)) && syllable(i);
        else if (l == 0x103 && westernEnd(i)) western += !wordsOfAscii || inWord(i);
        else if (l == 0x103 || l == 0x111 || l == 0x1A1) own += !wordsOfAscii || inWord(i);
        // A syllable of a foreign name that ends in â ê ô and is joined by a
        // hyphen to the next (Ô-man, Ê-cu-a-đoa, Mê-hi-cô): no byte after the
        // vowel is a double-byte character's trail, and French, which writes
        // them too, writes them before a consonant (Côte, Bâle).
        else if ((l == 0xE2 || l == 0xEA || l == 0xF4) && after == '-' && asciiLetter(at(i + 2)))
            own += !wordsOfAscii || inWord(i);
        // A capitalised syllable of one letter after a name's syllable
        // (Nam Á, Đông Á) before a blank, a sign or a line's end: no trail
        // byte follows it.
        else if (vietnameseLetter(c) && QChar::isUpper(c) && before == ' ' && i >= 2 && asciiLetter(at(i - 2)) &&
                 after < 0x40 && !asciiDigit(after))
            ++own;
    }
    return own > 0 || (marksWesternWrites && western > 0);
}

namespace {

// Whether bytes read alike in Windows-1258 and -1252: none of them is a
// tone mark or ă đ ơ ư of the one, or Š Ž š ž of the other.
bool alikeIn1258And1252(std::string_view s) {
    for (const char ch : s) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && in1258(b) != windows1252Table().singles[b]) return false;
    }
    return true;
}

// Whether the bytes beyond ASCII are signs alone, no letter (‰, €).
bool signsAlone(std::string_view s) {
    for (const char ch : s) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && (windows1252Table().singles[b] == 0 || QChar::isLetter(windows1252Table().singles[b])))
            return false;
    }
    return true;
}

// Vietnamese syllables line by line: a list of Vietnamese names holds
// foreign ones too (Naâma, Washington², Meta’) and signs (‰), which no
// rule of its syllables fits. Such a line reads alike in -1252, and is
// Western words or signs there; every other line is syllables, and one
// line at least.
bool vietnameseLines(std::string_view s, bool marksWesternWrites = true) {
    if (vietnameseSyllables(s, true, marksWesternWrites)) return true;
    bool any = false;
    const bool all = eachLineBeyondAscii(s, [&](std::string_view line) {
        // Syllables with ASCII letters, or of Vietnamese's own letters alone (Đô la).
        if (vietnameseSyllables(line, true, marksWesternWrites) || vietnameseSyllables(line, false, marksWesternWrites)) {
            any = true;
            return true;
        }
        return alikeIn1258And1252(line) && (westernWords(line) || signsAlone(line));
    });
    return all && any;
}

}  // namespace

std::vector<std::string> letterPages(std::string_view s) {
    // Whole UTF-8 is UTF-8's to tell.
    if (allAscii(s) || isValidUtf8(s)) return {};
    // Vietnamese's own letters read as Western ones make Western words at
    // times ("Sơn La" is "Sõn La"): the two likeliest are shown.
    std::vector<std::string> pages;
    const bool western = westernLines(s);
    // Syllables whose only marks are ones Western text writes too, in
    // Western words, are no evidence of Vietnamese: the words are the
    // Western page's alone.
    if (vietnameseLines(s) && (!western || vietnameseLines(s, false))) pages.push_back("CP1258");
    if (western) pages.push_back("CP1252");
    if (pages.size() < 2 && cyrillicWords(s)) pages.push_back("CP1251");
    // Syllables of Vietnamese's own letters alone ("độ", "ở") where the text
    // is no other page's words.
    if (pages.empty() && vietnameseSyllables(s, false)) pages.push_back("CP1258");
    return pages;
}

}  // namespace importing::weighing
