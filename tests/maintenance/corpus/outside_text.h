#pragma once
// Real text from outside the project, as Debian ships it: the translations
// of the iso-codes names (countries, subdivisions, currencies, languages,
// scripts) into many languages, the names of CLDR's locale data, the prose
// of fortunes-zh, and the pinyin CLDR's transliteration gives Chinese names.
// Nobody in this project wrote or chose a word of it. It comes in two
// halves by source: iso-codes with fortunes-zh's "chinese", from which the
// judgement is built, and CLDR with the Tang and Song poems, on which it is
// reported.
#include <map>
#include <string>
#include <vector>

namespace corpus {

enum class Half { Build, Report };

// The texts of one kind of writing: a language (or a script of one), or a
// mix a shop makes of two.
enum class Kind {
    Simplified,   // Chinese of the mainland
    Traditional,  // Chinese of Taiwan
    HongKong,     // Chinese of Hong Kong
    Prose,        // Chinese prose, whole lines
    Pinyin,       // Chinese names in pinyin with tone marks
    Japanese,
    Korean,
    Russian,      // Cyrillic: Russian and Ukrainian
    Greek,
    Vietnamese,
    Western,      // German, French, Spanish, Portuguese, Italian, Dutch, Swedish, Danish
    Arabic,
    Hebrew,
    RussianWithChinese,  // a Russian supplier and a Chinese contact
    GreekWithChinese,
    PinyinWithHanzi,
};
const char* kindName(Kind k);

// The texts of a kind in a half: every one beyond ASCII, each once, in the
// order found; empty where the package is not installed.
const std::vector<std::string>& texts(Kind kind, Half half);

// Whether the packages the corpus comes from are installed.
bool installed();

}  // namespace corpus
