/*
 * Gathers lists of UTF-8 text from installed gettext catalogues, CLDR XML and fortune files, one
 * list for each kind of writing and half. A request enters at texts, which answers from its cache
 * or calls load; load picks the sources, appends their raw strings to one vector and mostly passes
 * that through unique. The pinyin and paired kinds are derived from other kinds by calling texts
 * again, so load and texts recurse into each other. Files are opened without checks, and a missing
 * one simply contributes nothing, so installed is there to be asked first.
 */
#include "tests/maintenance/corpus/outside_text.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace corpus {
namespace {

namespace fs = std::filesystem;

const char* const kIsoCodes = "/usr/share/iso-codes/json";
const char* const kLocale = "/usr/share/locale";
const char* const kCldr = "/usr/share/unicode/cldr/common";
const char* const kFortunes = "/usr/share/games/fortunes";

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A file that could not be opened yields an empty string here, which the parsers below take as
    // a file with no entries.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t word(const std::string& b, std::size_t at) {
    // Zero stands for anything past the end, so a truncated catalogue needs no separate check: its
    // missing lengths read as 0 and catalogue skips them.
    if (at + 4 > b.size()) return 0;
    // The cast to unsigned char comes before widening; a plain char of 0x80 or more could be
    // negative and would fill the upper bits with ones.
    return std::uint32_t(static_cast<unsigned char>(b[at])) | std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 8 |
           std::uint32_t(static_cast<unsigned char>(b[at + 2])) << 16 |
           std::uint32_t(static_cast<unsigned char>(b[at + 3])) << 24;
}

// The translations of a gettext catalogue (its msgstr, the first form of a
// plural), those that differ from their English.
void catalogue(const fs::path& p, std::vector<std::string>& out) {
    const std::string b = fileText(p);
    // The gettext magic number as a little-endian file stores it. A catalogue of the other byte
    // order, or an empty string from a missing file, is left out whole.
    if (word(b, 0) != 0x950412DE) return;
    const std::uint32_t n = word(b, 8), originals = word(b, 12), translations = word(b, 16);
    for (std::uint32_t k = 0; k < n; ++k) {
        // Both tables hold eight bytes for each string, its length and then its offset in the
        // file, and entry k of one belongs to entry k of the other.
        const std::uint32_t olen = word(b, originals + 8 * k), ooff = word(b, originals + 8 * k + 4);
        const std::uint32_t tlen = word(b, translations + 8 * k), toff = word(b, translations + 8 * k + 4);
        // The entry with an empty original is the catalogue's header, not a translation. The sums
        // are made in size_t, as a 32-bit sum could wrap round and pass the bounds check.
        if (olen == 0 || std::size_t(toff) + tlen > b.size() || std::size_t(ooff) + olen > b.size()) continue;
        std::string t = b.substr(toff, tlen);
        // Plural forms are stored one after another with a NUL between them, so cutting at the
        // first NUL keeps the first form.
        t = t.substr(0, t.find('\0'));
        if (t != b.substr(ooff, olen)) out.push_back(t);
    }
}

void isoCatalogues(const std::string& lang, std::vector<std::string>& out) {
    for (const char* domain : {"iso_3166-1", "iso_3166-2", "iso_4217", "iso_639-2", "iso_15924", "iso_3166-3"})
        catalogue(fs::path(kLocale) / lang / "LC_MESSAGES" / (std::string(domain) + ".mo"), out);
}

std::string unescapeXml(std::string s) {
    static const std::pair<const char*, const char*> entities[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};
    for (const auto& [from, to] : entities)
        for (std::size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, std::strlen(from), to);
    return s;
}

// The display names of a CLDR locale: languages, territories, scripts,
// currencies, keys and types, and its subdivisions'.
void cldrNames(const std::string& locale, std::vector<std::string>& out) {
    static const std::regex name(
        "<(language|territory|script|key|type|displayName|subdivision|variant|measurementSystemName)[^>]*>([^<]+)</");
    for (const fs::path& p : {fs::path(kCldr) / "main" / (locale + ".xml"), fs::path(kCldr) / "subdivisions" / (locale + ".xml")}) {
        std::istringstream lines(fileText(p));
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            // One match is taken from a line, and the element's text must open and close on that
            // line; group 2 is that text.
            if (std::regex_search(line, m, name)) out.push_back(unescapeXml(m[2].str()));
        }
    }
}

// The lines of a fortune file: its colours taken out, the separators and
// blank lines dropped, a long line cut at a sentence's end or at sixty
// characters.
void fortuneLines(const std::string& file, std::vector<std::string>& out) {
    static const std::regex colour("\x1B\\[[0-9;]*m");
    std::istringstream lines(std::regex_replace(fileText(fs::path(kFortunes) / file), colour, ""));
    for (std::string line; std::getline(lines, line);) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        std::size_t from = 0;
        while (from < line.size() && line[from] == ' ') ++from;
        line = line.substr(from);
        // Trimming has been done by now, so a separator with blanks around it is dropped too.
        if (line.empty() || line == "%") continue;
        // Sixty characters at most.
        std::size_t at = 0;
        for (int chars = 0; at < line.size() && chars < 60; ++chars) {
            const unsigned char c = static_cast<unsigned char>(line[at]);
            // The lead byte gives the length of the UTF-8 character, so the cut never falls inside
            // one. Sixty hanzi of three bytes make 180 bytes, which stays under the 200 that clean
            // allows.
            at += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        }
        out.push_back(line.substr(0, at));
    }
}

// The pinyin of hanzi by CLDR's transliteration from Han to Latin.
const std::map<std::string, std::string>& pinyinOf() {
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> t;
        std::istringstream lines(fileText(fs::path(kCldr) / "transforms" / "Han-Latin.xml"));
        // Matches a line that starts with a bracketed set, then the arrow U+2192 and a reading up
        // to the semicolon. Sets with a colon, backslash or hyphen are passed over, since they
        // hold classes, escapes or ranges and not a plain list of characters.
        static const std::regex rule("^\\[([^\\]:\\\\-]+)\\]\\s*\xE2\x86\x92\\s*([^;\\s]+);");
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (!std::regex_search(line, m, rule)) continue;
            const std::string chars = m[1].str(), reading = m[2].str();
            for (std::size_t i = 0; i < chars.size();) {
                const unsigned char c = static_cast<unsigned char>(chars[i]);
                const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
                // Each character of the set gets the same reading: [ab]→x; enters a and b, both
                // with x. emplace leaves an existing key alone, so the first rule for a character
                // wins.
                t.emplace(chars.substr(i, len), reading);
                i += len;
            }
        }
        return t;
    }();
    return table;
}

// A Chinese name of two to four hanzi in pinyin as a shop writes it
// ("Fǎguó", "Xú Jiā"): a name of three, a surname and its given name
// apart; nothing where a hanzi has no reading.
std::string pinyin(const std::string& hanzi) {
    std::vector<std::string> syllables;
    for (std::size_t i = 0; i < hanzi.size(); i += 3) {
        // Steps of three bytes hold only while each character is three bytes long. Lead bytes
        // below 0xE3 end it here; a four-byte character passes this test, but its first three
        // bytes match no key of the table, so the lookup ends it.
        if (static_cast<unsigned char>(hanzi[i]) < 0xE3) return {};
        const auto it = pinyinOf().find(hanzi.substr(i, 3));
        if (it == pinyinOf().end()) return {};
        syllables.push_back(it->second);
    }
    if (syllables.size() < 2 || syllables.size() > 4) return {};
    const auto capital = [](std::string s) {
        if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = char(s[0] - 'a' + 'A');
        return s;
    };
    std::string out = capital(syllables[0]);
    // Three syllables wáng, xiǎo, míng become "Wáng Xiǎomíng"; two or four are run together, as fǎ
    // and guó give "Fǎguó".
    for (std::size_t k = 1; k < syllables.size(); ++k)
        out += (syllables.size() == 3 && k == 1) ? " " + capital(syllables[k]) : syllables[k];
    return out;
}

bool beyondAscii(const std::string& s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}
bool clean(const std::string& s) {
    // The limit is in bytes, not characters. Control characters include the tab, which is kept
    // free to separate the fields of a pair, and the test's textBody puts values between quotes
    // without escaping any inside.
    if (s.empty() || s.size() > 200) return false;
    for (const char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == '"') return false;
    return true;
}

std::vector<std::string> unique(const std::vector<std::string>& all) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const std::string& s : all)
        if (clean(s) && beyondAscii(s) && seen.insert(s).second) out.push_back(s);
    return out;
}

std::vector<std::string> ofLanguages(Half half, std::initializer_list<const char*> languages) {
    std::vector<std::string> all;
    for (const char* l : languages) {
        if (half == Half::Build) isoCatalogues(l, all);
        else cldrNames(l, all);
    }
    return unique(all);
}

// Pairs of two kinds' texts, joined by a tab: a row of two fields.
std::vector<std::string> pairs(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::string> out;
    // The step of 7 keeps the partners from running in parallel: with ten texts in b, rows 0 to 3
    // take b[0], b[7], b[4] and b[1]. An empty b gives no pairs and is tested before the modulo,
    // which would divide by zero.
    for (std::size_t k = 0; k < a.size() && !b.empty(); ++k) out.push_back(a[k] + "\t" + b[(k * 7) % b.size()]);
    return out;
}

std::vector<std::string> load(Kind kind, Half half) {
    const bool build = half == Half::Build;
    switch (kind) {
    case Kind::Simplified: return build ? ofLanguages(half, {"zh_CN"}) : ofLanguages(half, {"zh"});
    case Kind::Traditional: return build ? ofLanguages(half, {"zh_TW"}) : ofLanguages(half, {"zh_Hant"});
    // The Hong Kong locale is read before the general traditional one, so its names come first in
    // the list.
    case Kind::HongKong: return build ? ofLanguages(half, {"zh_HK"}) : ofLanguages(half, {"zh_Hant_HK", "zh_Hant"});
    case Kind::Prose: {
        std::vector<std::string> all;
        if (build) fortuneLines("chinese", all);
        else fortuneLines("tang300", all), fortuneLines("song100", all);
        return unique(all);
    }
    case Kind::Pinyin: {
        std::vector<std::string> all;
        // The readings come from CLDR in both halves; only the hanzi differ by half. Names without
        // a reading come back empty and are dropped by unique, as are those whose pinyin has no
        // tone mark and so is plain ASCII.
        for (const std::string& s : texts(Kind::Simplified, half)) all.push_back(pinyin(s));
        return unique(all);
    }
    case Kind::Japanese: return ofLanguages(half, {"ja"});
    case Kind::Korean: return ofLanguages(half, {"ko"});
    case Kind::Russian: return ofLanguages(half, {"ru", "uk"});
    case Kind::Greek: return ofLanguages(half, {"el"});
    case Kind::Vietnamese: return ofLanguages(half, {"vi"});
    case Kind::Western: return ofLanguages(half, {"de", "fr", "es", "pt", "it", "nl", "sv", "da"});
    case Kind::Arabic: return ofLanguages(half, {"ar"});
    case Kind::Hebrew: return ofLanguages(half, {"he"});
    case Kind::RussianWithChinese: return pairs(texts(Kind::Russian, half), texts(Kind::Simplified, half));
    case Kind::GreekWithChinese: return pairs(texts(Kind::Greek, half), texts(Kind::Simplified, half));
    case Kind::PinyinWithHanzi: {
        std::vector<std::string> out;
        for (const std::string& s : texts(Kind::Simplified, half))
            if (const std::string p = pinyin(s); !p.empty()) out.push_back(p + "\t" + s);
        return out;
    }
    }
    return {};
}

}  // namespace

const char* kindName(Kind k) {
    switch (k) {
    case Kind::Simplified: return "simplified names";
    case Kind::Traditional: return "traditional names";
    case Kind::HongKong: return "Hong Kong names";
    case Kind::Prose: return "Chinese prose";
    case Kind::Pinyin: return "pinyin names";
    case Kind::Japanese: return "Japanese names";
    case Kind::Korean: return "Korean names";
    case Kind::Russian: return "Cyrillic names";
    case Kind::Greek: return "Greek names";
    case Kind::Vietnamese: return "Vietnamese names";
    case Kind::Western: return "Western names";
    case Kind::Arabic: return "Arabic names";
    case Kind::Hebrew: return "Hebrew names";
    case Kind::RussianWithChinese: return "Russian + Chinese contact";
    case Kind::GreekWithChinese: return "Greek + Chinese contact";
    case Kind::PinyinWithHanzi: return "pinyin beside hanzi";
    }
    return "";
}

const std::vector<std::string>& texts(Kind kind, Half half) {
    static std::map<std::pair<Kind, Half>, std::vector<std::string>> loaded;
    const auto key = std::make_pair(kind, half);
    if (auto it = loaded.find(key); it != loaded.end()) return it->second;
    // load may call texts and add other keys to this map while it runs. The right side of the
    // assignment is evaluated first, so the entry for this key appears only when its list is
    // complete, and a map's references stay valid as it grows, so callers may keep theirs.
    return loaded[key] = load(kind, half);
}

bool installed() {
    // One file is looked for from each of the three sources; the other files are not checked, and
    // a kind whose own file is absent comes out empty.
    return fs::exists(fs::path(kLocale) / "zh_CN" / "LC_MESSAGES" / "iso_3166-1.mo") &&
           fs::exists(fs::path(kCldr) / "main" / "zh.xml") && fs::exists(fs::path(kFortunes) / "tang300");
}

}  // namespace corpus
