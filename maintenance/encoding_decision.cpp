#include "maintenance/encoding_decision.h"

#include <QChar>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "maintenance/encoding_judgement.h"
#include "maintenance/import_source.h"

namespace importing {
namespace {

using weighing::Reading;

// ASCII's blanks and signs: what sets a word apart from the next.
bool apartFromWords(char32_t c) { return c < 0x80 && !weighing::asciiLetter(c) && !weighing::asciiDigit(c); }

// The characters of whole UTF-8 whose every one beyond ASCII `keep` takes;
// none otherwise: a long file of other text is told at its first such
// character.
template <typename Keep>
std::optional<std::u32string> codePointsIf(std::string_view utf8, Keep keep) {
    std::u32string cps;
    char32_t cp;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t len = vb::utf8At(utf8, i, cp);
        if (len == 0 || (cp >= 0x80 && !keep(cp))) return std::nullopt;
        cps.push_back(cp);
        i += len;
    }
    return cps;
}

// What an encoding named by a page stands for; None for one iconv does not know.
PageClaim claimOf(std::string encoding) {
    const std::string up = vb::UCase(encoding);
    if (up == "UTF-8" || up == "UTF8") return {PageKind::Utf8, "UTF-8"};
    if (up == "GB18030" || up == "CP936" || up == "GBK" || up == "GB2312") return {PageKind::Gb, "GB18030"};
    if (up == "CP950" || up == "BIG5" || up == "BIG5-HKSCS" || up == "BIG5HKSCS") return {PageKind::Big5, "Big5"};
    if (up == "CP932" || up == "SHIFT_JIS" || up == "SHIFT-JIS" || up == "SJIS") return {PageKind::Japanese, "CP932"};
    if (up == "CP949" || up == "EUC-KR" || up == "UHC") return {PageKind::Korean, "CP949"};
    try {
        (void)convertToUtf8("a", encoding);
    } catch (const vb::VbError&) {
        return {};
    }
    // The pages a Western or DOS program writes whatever its text: Latin-1,
    // Windows' Western page, the DOS pages of America and Western Europe,
    // plain ASCII.
    if (up == "CP1252" || up == "CP850" || up == "CP437" || up == "ISO-8859-1" || up == "LATIN1" || up == "ASCII")
        return {PageKind::Ansi, std::move(encoding)};
    return {PageKind::Other, std::move(encoding)};
}

// Whether bytes hold a lead byte of a UTF-8 sequence of three or four.
bool hasLongSequence(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0xE0) return true;
    return false;
}

// Whether whole UTF-8, short, says too little to be taken over its whole
// GB18030 reading: GBK's hanzi of lead EE or EF before a trail 80..BF read
// in UTF-8 as private-use codes, which no text holds but a user's own
// characters, where the GB18030 reading holds none; and a hanzi whose trail
// is an ASCII letter or sign (奧 is 8A 57) after one of lead E0..EF reads in
// UTF-8 as one character of three bytes glued to that ASCII ("淇奧" is
// "俊W"): where that one character is all the UTF-8 reading has beyond
// ASCII and GB18030 reads as believable hanzi none of them rare, nothing
// tells them apart. A Chinese hanzi in UTF-8 so glued ("号A") reads in
// GB18030 as rare ones (鍙稟).
bool utf8NoSurerThanGb(std::string_view texts) {
    // A short text's: a long file is told at its first bytes beyond the bound.
    std::size_t high = 0;
    for (const char c : texts)
        if (static_cast<unsigned char>(c) >= 0x80 && ++high > 3 * weighing::kShortText) return false;
    if (high == 0 || !isValidUtf8(texts)) return false;
    const Plausibility utf8 = weighing::weigh(texts, Reading::Utf8);
    const Plausibility gb = weighing::weigh(texts, Reading::Gb18030);
    if (utf8.bad > 0 || gb.bad > 0) return false;
    if (utf8.privateUse > 0 && gb.privateUse == 0) return true;
    return utf8.beyondAscii == 1 && high == 3 && gb.beyondAscii >= 2 && gb.believable() && !gb.suspicious();
}

// Big5 puts common hanzi on an ASCII letter as their second byte (語 is
// BB 79), and a lead byte of Big5 may end a UTF-8 sequence of three: two
// Big5 hanzi so read ("撣語") are whole UTF-8, a lone hanzi glued to a lone
// Latin letter ("帻y"), which Chinese does not write as a text of its own.
// Whether every text beyond ASCII is such a hanzi and letter, set apart by
// blanks or a field's bounds from the rest of its text ("对I/O" is
// Chinese), whose Big5 reading is believable text.
bool big5PairAsHanziAndLetter(std::string_view texts) {
    bool any = false;
    const bool all = eachLineBeyondAscii(texts, [&](std::string_view line) {
        if (line.back() == '\n') line.remove_suffix(1);
        const std::size_t at = std::find_if(line.begin(), line.end(),
                                            [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) -
                               line.begin();
        char32_t cp = 0;
        if (at + 4 > line.size() || utf8At(line, at, cp) != 3 || cp < 0x3400 || cp > 0x9FFF) return false;
        const unsigned char letter = static_cast<unsigned char>(line[at + 3]);
        // What sets a text apart: a blank, a field's separator or quote, a line's end.
        const auto apart = [](char c) { return std::string_view(" \t\r,;\"").find(c) != std::string_view::npos; };
        if (!std::isalpha(letter) || (at > 0 && !apart(line[at - 1])) || (at + 4 < line.size() && !apart(line[at + 4])) ||
            !allAscii(line.substr(at + 3)) || !allAscii(line.substr(0, at)))
            return false;
        // Big5 puts its commoner hanzi first, A440..C67E: the letter must
        // end one of those (語 does), not a rare or a Hong Kong one.
        const unsigned char lead = static_cast<unsigned char>(line[at + 2]);
        if (lead < 0xA4 || lead > 0xC6 || !decodeIn(line, "Big5").whole() || !weighing::weigh(line, Reading::Big5).believable()) return false;
        any = true;
        return true;
    });
    return all && any;
}

// The weight of the texts in the claim's own reading; nothing where they
// are no text in it. UTF-8 and GB18030 weigh as the judgement weighed them.
std::optional<Plausibility> claimedWeight(std::string_view texts, const PageClaim& claim, const Judgement& j) {
    const auto whole = [](const Plausibility& p) { return p.bad == 0 ? std::optional(p) : std::nullopt; };
    if (claim.kind == PageKind::Utf8) return whole(j.encoding == TextEncoding::Utf8 ? j.weight : j.other);
    if (claim.kind == PageKind::Gb) return whole(j.encoding == TextEncoding::Gb18030 ? j.weight : j.other);
    if (claim.kind == PageKind::Big5) return whole(weighing::weigh(texts, Reading::Big5));
    if (claim.kind == PageKind::Japanese) return whole(weighing::weigh(texts, Reading::ShiftJis));
    if (claim.kind == PageKind::Korean) {
        // Korean weighs by how much likelier it is than its GB18030 reading.
        if (const auto evidence = weighing::koreanEvidence(texts)) {
            Plausibility p = weighing::weigh(texts, Reading::Gb18030);
            if (p.bad > 0) return std::nullopt;
            p.score += *evidence;
            return p;
        }
    }
    try {
        return weighText(convertToUtf8(texts, claim.encoding));
    } catch (const vb::VbError&) {
        return std::nullopt;
    }
}

// The reading the text makes likeliest where it names no encoding, and its
// weight: UTF-8's or GB18030's; under a page that stands for any ANSI page,
// the Big5, Shift-JIS or EUC-KR reading that the judgement finds far the
// likelier, which it refuses where nothing names such a page.
struct Rival {
    std::string encoding;
    Plausibility weight;
    Doubt doubt = Doubt::None;
};
Rival rivalOf(std::string_view texts, const Judgement& j, PageKind claimed) {
    Rival r{j.encoding == TextEncoding::Utf8 ? "UTF-8" : "GB18030", j.weight, j.doubt};
    if (claimed != PageKind::Ansi) return r;
    if (j.doubt == Doubt::Big5) return {"Big5", weighing::weigh(texts, Reading::Big5)};
    if (j.doubt == Doubt::ShiftJis) return {"CP932", weighing::weigh(texts, Reading::ShiftJis)};
    if (j.doubt == Doubt::Korean) {
        Plausibility p = j.weight;
        p.score += weighing::koreanEvidence(texts).value_or(0);
        // Korean's letters and signs beyond Hangul (², ぁ, Ж) are GB18030's
        // private-use codes; the Korean reading, whole text, holds none.
        p.privateUse = 0;
        return {"CP949", p};
    }
    return r;
}

// Whether every text of s (a line) that reads otherwise in a Big5 page than
// in the text's own reading is likelier in its own by more than the wider
// margin. Of the outside text's Big5, none is likelier as GB18030 or UTF-8
// than as Big5 by more than 8 bits; a GBK text under a Big5 page mostly is,
// by 10 to 40 bits a name. A file is weighed text by text, so that a few
// short Big5 texts each a little likelier otherwise do not add up.
bool eachTextFarFromBig5(std::string_view s, Reading own) {
    bool any = false;
    const bool all = eachLineBeyondAscii(s, [&](std::string_view line) {
        const Plausibility big5 = weighing::weigh(line, Reading::Big5), text = weighing::weigh(line, own);
        if (text.bad > 0 || text.privateUse > 0) return false;
        if (big5.bad == 0 && text.score <= big5.score + kBelievableMargin) return false;
        any = true;
        return true;
    });
    return all && any;
}

// How much likelier the Korean reading of a GB18030 reading's bytes is,
// weighed as Hangul syllables throughout (마우렌 is "付快坊", a name with
// no word of either language); nothing for UTF-8 or where they are no such
// syllables. Weighed once for a text, for both uses below.
std::optional<long> koreanThroughout(std::string_view texts, const Judgement& j) {
    if (j.encoding != TextEncoding::Gb18030) return std::nullopt;
    return weighing::koreanEvidence(texts, weighing::KoreanWeighing::Throughout);
}

// Whether that Korean reading is the likelier by the margin. Such a short
// text is as often GBK's common hanzi: unclaimed, or under a page naming
// GBK, it is doubted only where it is ahead by what a Korean name needs
// (askedAsKoreanName); where a claim it belies gives way, the Korean
// reading is one of the text's own, asked about beside GB18030's.
std::optional<long> koreanLikelier(std::optional<long> throughout) {
    return throughout && *throughout >= kEncodingMargin ? throughout : std::nullopt;
}

// A short text of Hangul syllables throughout ("마우렌", "앵귈라", "페텐 주")
// whose Korean reading is the likelier by what a Korean name needs
// (kKoreanNameEvidence), left GB18030's by the text alone or a page naming
// GBK, is asked about, Korean's reading first; where nobody can be asked, it
// stays GB18030's. Whether the reading was so marked.
bool askedAsKoreanName(ClaimedReading& reading, std::optional<long> throughout, std::string_view texts,
                       const Judgement& j) {
    if (j.doubt != Doubt::None || j.weight.beyondAscii > weighing::kShortText || !throughout ||
        *throughout < weighing::kKoreanNameEvidence || !decodeIn(texts, "CP949").whole())
        return false;
    reading.rival = "CP949";
    reading.judged = true;
    reading.keptUnasked = true;
    return true;
}

// The text's own readings asked about, Korean's first: where the claim
// that left them in doubt gives way.
ClaimedReading askedKoreanOrGb(Doubt doubt) {
    ClaimedReading out;
    out.encoding = "GB18030";
    out.rival = "CP949";
    out.judged = true;
    // Where nobody can be asked, a text the weighing names Korean is refused naming it.
    if (doubt == Doubt::Korean) out.doubt = doubt;
    return out;
}

// Whether the judgement's doubt names the page's own reading: the text
// bears the page out.
bool doubtNamesPage(Doubt doubt, PageKind kind) {
    switch (kind) {
    case PageKind::Big5: return doubt == Doubt::Big5 || doubt == Doubt::Big5OrGb;
    case PageKind::Japanese: return doubt == Doubt::ShiftJis;
    case PageKind::Korean: return doubt == Doubt::Korean || doubt == Doubt::KoreanOrGb;
    default: return false;
    }
}

}  // namespace

namespace weighing {

namespace {
// Whether a letter's UTF-8 bytes are none of a GB2312 hanzi: three or four
// of them, or two whose second lies below A1.
bool outsideGb2312(char32_t c) { return c >= 0x800 || (c & 0x3F) < 0x21; }
// The letters of Western Europe's languages and Vietnamese, ASCII's among them.
bool vietnameseLetter(char32_t c) {
    return c < 0x80 || westernLetter(c) || c == 0x102 || c == 0x103 || c == 0x110 || c == 0x111 || c == 0x1A0 ||
           c == 0x1A1 || c == 0x1AF || c == 0x1B0 || (c >= 0x1EA0 && c <= 0x1EF9) ||
           // ĩ and ũ: Vietnamese's tilde on i and u, which Latin-1 lacks (cũ, Mĩ).
           c == 0x128 || c == 0x129 || c == 0x168 || c == 0x169;
}
}  // namespace

bool alphabetWords(std::string_view utf8, Words words) {
    // The letters of the alphabets' languages as they are written today:
    // Latin's of Western and Central Europe, pinyin (ǎ ǚ), Vietnamese (ơ ư ạ)
    // and Romanian (ș ț); Greek's from Ά to ώ; Cyrillic's of Russian,
    // Ukrainian, Belarusian and the Balkans. The rest of their blocks (ƣ, ǿ,
    // ϵ, ͳ, ӯ, һ) hardly any text holds, and GBK's hanzi give them read as
    // UTF-8 (系统 is ϵͳ, 一 is һ, 疲 is ƣ).
    const auto latin = [](char32_t c) {
        return asciiLetter(c) || westernLetter(c) || (c >= 0x100 && c <= 0x17F) || c == 0x1A0 || c == 0x1A1 ||
               c == 0x1AF || c == 0x1B0 || (c >= 0x1CD && c <= 0x1DC) || (c >= 0x218 && c <= 0x21B) ||
               (c >= 0x1E00 && c <= 0x1EFF);
    };
    // Arabic-Indic digits and the Persian ones.
    const auto arabicDigit = [](char32_t c) { return (c >= 0x660 && c <= 0x669) || (c >= 0x6F0 && c <= 0x6F9); };
    const auto script = [&](char32_t c) -> int {
        if (latin(c)) return 1;
        if (c >= 0x386 && c <= 0x3CE && c != 0x387) return 2;
        if (cyrillicLetter(c)) return 3;
        if (c >= 0x5D0 && c <= 0x5F4) return 4;
        if ((c >= 0x620 && c <= 0x64A) || (c >= 0x671 && c <= 0x6D3)) return 5;
        // Hanzi, kana and Hangul of three bytes each: a word of their own.
        if (ideograph(c) || kana(c) || (c >= 0xAC00 && c <= 0xD7A3)) return 6;
        // Punctuation, signs, marks and digits say nothing of the script:
        // Arabic's own digits, per cent and per mille (١٠٠, ٪, ؉) among them,
        // and the dot between a unit's symbols (N⋅m).
        if (c < 0x80 || (c >= 0xA0 && c <= 0xBF) || c == 0xD7 || c == 0xF7 || (c >= 0x2000 && c <= 0x206F) ||
            (c >= 0x2B0 && c <= 0x36F) || (c >= 0x2100 && c <= 0x214F) || (c >= 0x591 && c <= 0x5C7) ||
            (c >= 0x64B && c <= 0x65F) || c == 0x60C || c == 0x61B || c == 0x61F || (c >= 0x3000 && c <= 0x303F) ||
            (c >= 0xFF00 && c <= 0xFFEF) || arabicDigit(c) || (c >= 0x66A && c <= 0x66D) || c == 0x609 ||
            c == 0x60A || c == 0x22C5)
            return 7;
        return 0;
    };
    // Hebrew's points, but for its punctuation (maqaf, paseq, sof pasuq,
    // nun hafukha); Arabic's vowel marks and its superscript alef.
    const auto hebrewPoint = [](char32_t c) {
        return c >= 0x591 && c <= 0x5C7 && c != 0x5BE && c != 0x5C0 && c != 0x5C3 && c != 0x5C6;
    };
    const auto arabicMark = [](char32_t c) { return (c >= 0x64B && c <= 0x65F) || c == 0x670; };
    std::u32string cps;
    char32_t cp;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t len = std::max<std::size_t>(1, utf8At(utf8, i, cp));
        cps.push_back(cp);
        i += len;
    }
    // The words beyond ASCII that are sure, and the letters in them and in the others.
    std::size_t sure = 0, sureLetters = 0, otherLetters = 0, namedShort = 0, abbreviated = 0, hanzi = 0,
                latinBeyond = 0;
    // AmongAscii: the ASCII words of a line stand beside the Latin words
    // beyond ASCII of that line alone (a field's name is no word beside them).
    struct Line {
        std::size_t asciiWords = 0, asciiLetters = 0, otherLetters = 0, latinBeyond = 0;
    } line;
    const auto endLine = [&] {
        const Line l = line;
        line = {};
        if (words != Words::AmongAscii || l.latinBeyond == 0) return true;
        if (l.asciiLetters < l.otherLetters) return false;
        sure += l.asciiWords;
        sureLetters += l.asciiLetters;
        return true;
    };
    for (std::size_t i = 0; i < cps.size();) {
        const int own = script(cps[i]);
        if (own == 0) return false;
        if (cps[i] == '\n' && !endLine()) return false;
        if (own >= 6) {
            hanzi += ideograph(cps[i]);
            ++i;
            continue;
        }
        // A word: letters of one script side by side, in one case or
        // capitalised, not run together with a number ("PVCá", "Ø12" are
        // none: they are a hanzi's GBK bytes after a code).
        std::size_t to = i, marks = 0;
        bool beyond = false, ascii = own != 1, allUpper = true, restLower = true;
        while (to < cps.size()) {
            // Hebrew's points and Arabic's vowel marks stand on the letter
            // before them, inside its word (אפַקה).
            if (to > i && ((own == 4 && hebrewPoint(cps[to])) || (own == 5 && arabicMark(cps[to])))) {
                ++marks;
                ++to;
                continue;
            }
            // Uzbek's oʻ and gʻ, Polynesian's glottal stop (paʻanga) and
            // Uzbek's ʼ are letters of the Latin word they stand in.
            const bool apostropheLetter = own == 1 && to > i && (cps[to] == 0x2BB || cps[to] == 0x2BC);
            if (!apostropheLetter && (script(cps[to]) != own || (own != 1 && cps[to] < 0x80))) break;
            beyond = beyond || cps[to] >= 0x80;
            ascii = ascii || cps[to] < 0x80;
            const bool upper = QChar::isUpper(cps[to]);
            // Shops seldom write accented Latin capitals ("PVCĢ", "DÖÝ" are GBK
            // hanzi); Vietnamese does, first in a word (Đô, Ô-man): where
            // uchardet names UTF-8, such a capital whose bytes are no hanzi of
            // GB2312 (Đ is GBK's rare 膼, Ĥ its common 膜) marks a Latin word
            // as an ASCII letter does.
            if (own == 1 && cps[to] >= 0x80 && upper) {
                if (words != Words::Named || to != i || !vietnameseLetter(cps[to]) || !outsideGb2312(cps[to]))
                    return false;
                ascii = true;
            }
            allUpper = allUpper && upper;
            if (to > i) restLower = restLower && !upper;
            ++to;
        }
        // Where uchardet names UTF-8, Greek's μ glued to a unit's symbol of
        // Latin letters (μm, μg, μsecs) is the micro prefix: a unit. GBK
        // reads its bytes as 渭, and a hanzi before small Latin letters is
        // what a European letter's bytes give, no Chinese.
        if (words == Words::Named && cps[i] == 0x3BC && to == i + 1 && to < cps.size() && asciiLetter(cps[to]) &&
            (i == 0 || (cps[i - 1] < 0x80 && !asciiLetter(cps[i - 1])))) {
            std::size_t end = to;
            while (end < cps.size() && asciiLetter(cps[end])) ++end;
            if (end - to <= 4 && (end == cps.size() || cps[end] < 0x80)) {
                ++sure;
                sureLetters += end - i;
                i = end;
                continue;
            }
        }
        // Letters of two alphabets glued together are no word of either:
        // they are hanzi's GBK bytes, each read as a letter of its own.
        if (to < cps.size() && script(cps[to]) >= 1 && script(cps[to]) <= 5) return false;
        const auto digit = [&](char32_t c) { return asciiDigit(c) || arabicDigit(c); };
        const bool digitBeside = (i > 0 && digit(cps[i - 1])) || (to < cps.size() && digit(cps[to]));
        if (!beyond && words == Words::AmongAscii && to - i >= 3 && !digitBeside) {
            ++line.asciiWords;
            line.asciiLetters += to - i;
        }
        if (beyond) {
            // Beside ASCII words, words of Western Europe's letters set apart
            // by ASCII ("Kitty±ç" is Kitty卤莽).
            if (words == Words::AmongAscii && own == 1) {
                if ((i > 0 && cps[i - 1] >= 0x80) || (to < cps.size() && cps[to] >= 0x80)) return false;
                for (std::size_t k = i; k < to; ++k)
                    if (cps[k] >= 0x80 && !westernLetter(cps[k])) return false;
            }
            latinBeyond += own == 1;
            line.latinBeyond += own == 1;
            const std::size_t otherBefore = otherLetters;
            const std::size_t letters = to - i - marks;
            // Beside sure words, a word of another alphabet than Latin's in
            // other case or glued to a number (МВт, פוטיר1708) counts as
            // letters that are no sure word's: hanzi read as UTF-8 form no
            // sure word of those alphabets for it to stand beside.
            if (!(allUpper || restLower) || digitBeside) {
                if (words == Words::Sure || own == 1) return false;
                otherLetters += letters;
                i = to;
                continue;
            }
            // One letter alone ("т.", "μ.", "à"), two ("Xú", "Эн"), or three
            // in Latin with a small first ("ālà"; "xéy" is hardly one): no
            // word for certain.
            const bool lone = letters == 1 || (own == 1 && letters == 3 && !QChar::isUpper(cps[i]));
            // Whether a Latin word of two letters or more stands across a blank
            // or a hyphen from the word [from, until), on its left or right.
            const auto wordBeside = [&](std::size_t from, std::size_t until, bool left) {
                const auto gap = [](char32_t c) { return c == ' ' || c == '-'; };
                std::size_t run = 0;
                if (left && from >= 2 && gap(cps[from - 1]))
                    for (std::size_t k = from - 1; k > 0 && script(cps[k - 1]) == 1; --k) ++run;
                if (!left && until + 1 < cps.size() && gap(cps[until]))
                    for (std::size_t k = until + 1; k < cps.size() && script(cps[k]) == 1; ++k) ++run;
                return run >= 2;
            };
            // Where uchardet names UTF-8, these are words for certain:
            // - Arabic and Hebrew write no capitals, so no case tells their
            //   short words from a hanzi's bytes; a word of two letters a
            //   blank or a hyphen from another word of its script is one of a
            //   name's or a unit's (ك سع, סן לה).
            // - Vietnamese joins a foreign name's syllables by hyphens
            //   (Ê-cu-a-đoa, Cô-lôm-bi-a): a syllable of such a name of three
            //   or more, its letters Vietnam's, set apart by ASCII but digits.
            //   GBK's hanzi read so stand glued to small Latin letters.
            const auto besideOwn = [&](bool left) {
                const auto gap = [](char32_t c) { return c == ' ' || c == '-'; };
                if (left) return i >= 2 && gap(cps[i - 1]) && script(cps[i - 2]) == own;
                return to + 1 < cps.size() && gap(cps[to]) && script(cps[to + 1]) == own;
            };
            const auto inHyphenedName = [&] {
                std::size_t from = i, until = to, hyphens = 0;
                while (from >= 2 && cps[from - 1] == '-' && script(cps[from - 2]) == 1) {
                    ++hyphens;
                    --from;
                    while (from > 0 && script(cps[from - 1]) == 1) --from;
                }
                while (until + 1 < cps.size() && cps[until] == '-' && script(cps[until + 1]) == 1) {
                    ++hyphens;
                    ++until;
                    while (until < cps.size() && script(cps[until]) == 1) ++until;
                }
                const auto apart = [](char32_t c) { return c < 0x80 && !asciiDigit(c); };
                if (hyphens < 2 || (from > 0 && !apart(cps[from - 1])) || (until < cps.size() && !apart(cps[until])))
                    return false;
                for (std::size_t k = from; k < until; ++k)
                    if (cps[k] != '-' && !vietnameseLetter(cps[k])) return false;
                return true;
            };
            const bool caselessBeside = letters == 2 && (own == 4 || own == 5) && (besideOwn(true) || besideOwn(false));
            // Where uchardet names UTF-8, so is a Hebrew abbreviation or
            // numeral set apart by blanks or ASCII's signs: Hebrew marks one
            // by a geresh after its last letter (ס׳) or gershayim before it
            // (צה״ל), and writes them after a letter only. GBK reads the
            // marks' bytes as 壮 and 状 after a hanzi.
            const auto hebrewMarked = [&] {
                if (own != 4 || (i > 0 && !apartFromWords(cps[i - 1])) || (to < cps.size() && !apartFromWords(cps[to])))
                    return false;
                const auto letter = [](char32_t c) { return c >= 0x5D0 && c <= 0x5EA; };
                for (std::size_t k = i; k < to; ++k) {
                    const bool mark = k > i && letter(cps[k - 1]) &&
                                      ((cps[k] == 0x5F3 && k + 1 == to) ||
                                       (cps[k] == 0x5F4 && k + 2 == to && letter(cps[k + 1])));
                    if (!letter(cps[k]) && !hebrewPoint(cps[k]) && !mark) return false;
                    if (mark) return true;
                }
                return false;
            };
            if (words == Words::Named && (caselessBeside || hebrewMarked() || (own == 1 && inHyphenedName()))) {
                ++sure;
                sureLetters += letters;
                i = to;
                continue;
            }
            // Where uchardet names UTF-8, a Latin word of two letters, of the
            // letters of Western Europe and Vietnam, set apart by ASCII, and
            // a blank or a hyphen from another word of the name, is a word
            // (Hà Lan, Mã Lai, Gu-ăm: Vietnamese syllables); alone ("Aè" is
            // A猫 after a product code), of other letters ("Aů Lai" is A暖 Lai),
            // or glued to a mark ("Mâ˹" is M芒斯) it is none.
            const bool named = words == Words::Named && own == 1 && letters == 2 && ascii &&
                               vietnameseLetter(cps[i]) && vietnameseLetter(cps[i + 1]) &&
                               (i == 0 || cps[i - 1] < 0x80) && (to == cps.size() || cps[to] < 0x80) &&
                               (wordBeside(i, to, true) || wordBeside(i, to, false));
            if (named) ++namedShort;
            // Where uchardet names UTF-8 and the text holds hanzi of three
            // bytes, which GBK seldom forms whole, a Greek or Cyrillic letter
            // or two before a full stop are an abbreviation (κ.φρ. beside 兆赫).
            if (words == Words::Named && own != 1 && letters <= 2 && to < cps.size() && cps[to] == '.') {
                // One of two letters set apart as a word is (кр., мм рт. ст.,
                // "кр."), by blanks, ASCII's signs but a full stop, or the
                // text's edge, is one for certain: Chinese ends its sentences
                // with 。 and abbreviates no word. One of a letter is as often
                // a hanzi's bytes before a full stop ("围." is "Χ.").
                const auto edge = [](char32_t c) { return c < 0x80 && c != '.' && !asciiLetter(c) && !asciiDigit(c); };
                if ((own == 2 || own == 3) && letters == 2 && (i == 0 || edge(cps[i - 1])) &&
                    (to + 1 == cps.size() || edge(cps[to + 1]))) {
                    ++sure;
                    sureLetters += letters;
                    i = to;
                    continue;
                }
                abbreviated += letters;
            }
            // A Latin word holds letters of ASCII too ("âã" is 芒茫 in GBK).
            if (!lone && !ascii) return false;
            if (lone && words == Words::Sure) return false;
            if (lone || letters == 2) {
                otherLetters += letters;
            } else {
                ++sure;
                sureLetters += letters;
            }
            line.otherLetters += otherLetters - otherBefore;
        }
        i = to;
    }
    if (!endLine()) return false;
    // The words of two letters beside other words of a name are sure ones.
    if (namedShort > 0) {
        sure += namedShort;
        sureLetters += 2 * namedShort;
        otherLetters -= 2 * namedShort;
    }
    if (abbreviated > 0 && hanzi > 0) {
        ++sure;
        sureLetters += abbreviated;
        otherLetters -= abbreviated;
    }
    if (words == Words::Sure) return sure > 0;
    // ASCII words stand beside Latin words beyond ASCII, and beside no hanzi.
    if (words == Words::AmongAscii && (latinBeyond == 0 || hanzi > 0)) return false;
    return sure > 0 && sureLetters >= otherLetters;
}

}  // namespace weighing

namespace {

// The page reading a judgement's doubt names: "" where it names none.
std::string namedReading(Doubt doubt) {
    switch (doubt) {
    case Doubt::Big5: return "Big5";
    case Doubt::Korean: return "CP949";
    case Doubt::ShiftJis: return "CP932";
    case Doubt::Foreign: return "CP1252";
    default: return {};
    }
}

ClaimedReading judgedReading(const Judgement& j) {
    ClaimedReading out;
    out.encoding = j.encoding == TextEncoding::Utf8 ? "UTF-8" : "GB18030";
    out.doubt = j.doubt;
    out.judged = true;
    if (j.doubt == Doubt::Foreign) out.encoding = "GB18030";
    if (j.doubt == Doubt::Close) out.rival = out.encoding == "UTF-8" ? "GB18030" : "UTF-8";
    if (j.doubt == Doubt::Big5OrGb) out.rival = "Big5";
    if (j.doubt == Doubt::KoreanOrGb) out.rival = "CP949";
    out.implausible = j.encoding == TextEncoding::Gb18030 && !j.weight.plausible();
    return out;
}

// Whether a short text that reads as Cyrillic words in Windows-1251 is the
// likelier Korean: Hangul's bytes, a lead B0..C8 and a trail A1..FE, are a
// capital of А..И (or one of Ukrainian's signs) before a small letter, so a
// syllable or two read as a Cyrillic word ("폰어" is "Жщѕо"). Where the
// EUC-KR reading is syllables throughout, ahead of GB18030's by what a
// Korean name needs and ahead of the Cyrillic reading too, the question
// offers Korean's reading beside GB18030's, as it does for such a name that
// reads as no Cyrillic.
bool koreanOverCyrillic(std::string_view texts, const Plausibility& gb, const std::string& page) {
    if (page != "CP1251" || gb.bad > 0 || gb.beyondAscii > weighing::kShortText) return false;
    const auto korean = weighing::koreanEvidence(texts, weighing::KoreanWeighing::Throughout);
    if (!korean || *korean < weighing::kKoreanNameEvidence || !decodeIn(texts, "CP949").whole()) return false;
    const Decoded cyrillic = decodeIn(texts, page);
    return !cyrillic.whole() || gb.score + *korean > weighText(cyrillic.text).score;
}

// Whether the GB18030 reading of bytes is whole and its hanzi side by side
// form no word of Chinese.
bool noGbWord(std::string_view bytes) {
    char32_t before = 0;
    bool word = false, whole = true;
    weighing::walkGb18030(
        bytes,
        [&](char32_t c, std::size_t) {
            word = weighing::chineseWordPair(before, c);
            before = c;
            return !word;
        },
        [&](std::size_t) { return whole = false; });
    return whole && !word;
}

// A hanzi rarer than one in two million of Chinese text: GB2312 put such
// hanzi among the second level's, on the leads E0..F7 that Windows-1251
// gives its small letters а to ч.
constexpr int kRareHanzi = 21;

// Whether the GB18030 reading of Windows-1251 names (cyrillicNames) is no
// Chinese a shop writes: its hanzi side by side form no word, and one of
// them is a rare one. A name's small letters after its capital give hanzi
// of GB2312's second level, where GBK's Chinese read as such names mostly
// gives common ones (诸侯 is "Цоєо").
bool namesOverRareHanzi(std::string_view bytes) {
    if (!weighing::cyrillicNames(bytes) || !noGbWord(bytes)) return false;
    bool rare = false;
    weighing::walkGb18030(
        bytes,
        [&](char32_t c, std::size_t) {
            rare = weighing::ideograph(c) && weighing::hanziCosts()(c) >= kRareHanzi;
            return !rare;
        },
        [](std::size_t) { return false; });
    return rare;
}

// Whether the GB18030 reading of bytes holds a hanzi that stands alone but
// for a hyphen gluing it to a syllable of small Latin letters ("恤-la
// Li-be-ri-a"): no Chinese text, where Vietnamese joins a foreign name's
// syllables so (Đô-la). A size or a code after a hyphen is in capitals
// (恤-XL).
bool hanziHyphenedToLatin(std::string_view bytes) {
    std::u32string cps;
    bool whole = true;
    weighing::walkGb18030(
        bytes,
        [&](char32_t c, std::size_t) {
            cps.push_back(c);
            return true;
        },
        [&](std::size_t) { return whole = false; });
    if (!whole) return false;
    const std::size_t n = cps.size();
    for (std::size_t k = 0; k < n; ++k) {
        if (!weighing::ideograph(cps[k])) continue;
        const char32_t left = k > 0 ? cps[k - 1] : ' ', right = k + 1 < n ? cps[k + 1] : ' ';
        if (right == '-' && k + 2 < n && weighing::asciiLower(cps[k + 2]) && apartFromWords(left)) return true;
        if (left == '-' && k >= 2 && weighing::asciiLower(cps[k - 2]) && apartFromWords(right)) return true;
    }
    return false;
}

// Whether the GB18030 reading of bytes glues to a Latin letter before it a
// hanzi whose lead byte is a Western letter of Windows-1252 (À and on) and
// whose trail is an ASCII letter ("R韔 Negro", "S鉶 Paulo", "F黵"): what an
// accented letter and the letter after it in a Western word give. Such
// pairs are among GBK's rarest hanzi, outside GB2312; a Chinese text glues
// hanzi to Latin letters (T恤, A栋, LG电子), but GB2312's, whose trail
// bytes lie beyond ASCII.
bool rareHanziGluedAfterLatin(std::string_view bytes) {
    bool whole = true, found = false;
    char32_t before = ' ';
    std::size_t at = 0;
    weighing::walkGb18030(
        bytes,
        [&](char32_t c, std::size_t len) {
            if (len == 2 && weighing::ideograph(c) && weighing::asciiLetter(before)) {
                const unsigned char lead = weighing::byteAt(bytes, at), trail = weighing::byteAt(bytes, at + 1);
                found = found || (lead >= 0xC0 && weighing::asciiLetter(trail));
            }
            before = c;
            at += len;
            return true;
        },
        [&](std::size_t) { return whole = false; });
    return whole && found;
}

// Whether the Windows-1252 reading of bytes shows Western text beyond
// ASCII: a letter (é, ß, Š), or a mark after a word's letter or digit
// (O’Higgins, Kotayk’, 1966–1990). Marks alone that begin a text or follow
// a sign ("…n", "”F", "–g") are as well GBK hanzi of lead 80..9F before an
// ASCII trail (卬 is 85 6E), where GB18030 reads the bytes whole.
bool westernShownBeyondAscii(std::string_view bytes) {
    const std::string text = decodeIn(bytes, "CP1252").text;
    char32_t cp, before = ' ';
    for (std::size_t i = 0; i < text.size(); before = cp) {
        i += std::max<std::size_t>(1, utf8At(text, i, cp));
        if (cp < 0x80) continue;
        if (weighing::latinLetter(cp) || weighing::asciiLetter(before) || (before >= '0' && before <= '9')) return true;
    }
    return false;
}

// Bytes that are words of the letters of a single-byte page, Western,
// Cyrillic or Vietnamese, are that page's text: asked about between it and
// GB18030, or between Windows-1258 and -1252 where both read as words. out
// becomes the question; the page asked about is returned, "" where there is
// none. A doubt that names Korean, Shift-JIS or EUC-JP keeps its own
// reading, and so does text that reads as believable Big5. Western and
// Vietnamese words never read as believable GB18030 on their own, but two
// hanzi now and then read as such words: where nothing claims another page
// than one Chinese is written in (gbUnbelied: none, GBK's, Big5's), a
// believable GB18030 reading stands against them. Cyrillic reads as
// believable GB18030 now and then ("Иран" is "瑞囗"), and common hanzi as
// a Cyrillic word ("茶壶" is "Іиєш"): there uchardet's voice tells. Under
// another claim both are shown.
std::string letterPageReading(std::string_view texts, const Judgement& j, const std::string& voice,
                              ClaimedReading& out, bool gbUnbelied = true) {
    if (j.doubt == Doubt::Korean || j.doubt == Doubt::ShiftJis || j.doubt == Doubt::EucJp ||
        j.doubt == Doubt::KoreanOrGb)
        return {};
    const std::vector<std::string> pages = weighing::letterPages(texts);
    if (pages.empty()) return {};
    // Big5 text that reads as believable hanzi where its GB18030 reading is
    // none, likelier too, is Big5's, whatever its letters (德語 is "¼w»y" in
    // Windows-1252). Big5 puts its common hanzi on the leads A4..C6, which
    // Windows-1251 reads as Ukrainian letters and signs (的港 is "Єєґд"):
    // Russian words, which hold none of those bytes but Ё, are not Big5's.
    const bool gbBelievable = j.encoding == TextEncoding::Gb18030 && j.weight.believable() && !j.weight.suspicious();
    const Plausibility big5 = weighing::weigh(texts, Reading::Big5);
    const Plausibility& gb = j.encoding == TextEncoding::Gb18030 ? j.weight : j.other;
    const auto big5Leads = [&] {
        for (const char c : texts) {
            const unsigned char b = static_cast<unsigned char>(c);
            if (b >= 0xA1 && b <= 0xBF && b != 0xA8 && b != 0xB8) return true;
        }
        return false;
    };
    if (!gbBelievable && big5.believable() && !big5.suspicious() && big5.score > gb.score &&
        (pages[0] != "CP1251" || big5Leads()))
        return {};
    // Believable GB18030 stands against Cyrillic words that uchardet does
    // not name, but not against names over rare hanzi; nor against
    // Vietnamese syllables whose hanzi a hyphen glues to Latin letters.
    // Both are a short text's marks: a long file's believable hanzi outweigh them.
    const auto gbNoText = [&] {
        return gb.beyondAscii <= weighing::kShortText &&
               ((pages[0] == "CP1251" && namesOverRareHanzi(texts)) ||
                (pages[0] == "CP1258" && hanziHyphenedToLatin(texts)));
    };
    if (gbBelievable && gbUnbelied && (pages[0] != "CP1251" || voice != "CP1251") && !gbNoText()) return {};
    out = ClaimedReading{};
    out.judged = true;
    // Western words whose GB18030 reading is no believable text, or holds a
    // rare hanzi glued to the Latin letter before it, and that no other
    // page's words read as are Windows-1252's, as the outside text shows in
    // every case: read unasked, where their letters beyond ASCII show them
    // (a mark alone glued to a letter is as well a GBK hanzi's bytes).
    if (pages.size() == 1 && pages[0] == "CP1252" &&
        ((!j.weight.believable() && (westernShownBeyondAscii(texts) || !decodeIn(texts, "GB18030").whole())) ||
         (gbUnbelied && rareHanziGluedAfterLatin(texts))) &&
        !weighing::cyrillicWords(texts)) {
        out.encoding = "CP1252";
        return pages[0];
    }
    out.encoding = pages.size() > 1 ? pages[1] : "GB18030";
    out.rival = pages[0];
    if (koreanOverCyrillic(texts, gb, pages[0])) out.rival = "CP949";
    return pages[0];
}

// The letters of the alphabets a short foreign text is written in, by
// script: Latin's as alphabetWords takes them, and Azerbaijani's ə, Cyrillic,
// Greek, Hebrew and Arabic's own; 0 for any other character beyond ASCII.
int shortTextScript(char32_t c) {
    using namespace weighing;
    if (asciiLetter(c) || westernLetter(c) || (c >= 0x100 && c <= 0x17F) || c == 0x1A0 || c == 0x1A1 ||
        c == 0x1AF || c == 0x1B0 || (c >= 0x1CD && c <= 0x1DC) || (c >= 0x218 && c <= 0x21B) || c == 0x259 ||
        (c >= 0x1E00 && c <= 0x1EFF))
        return 1;
    if (c >= 0x386 && c <= 0x3CE && c != 0x387) return 2;
    if (cyrillicLetter(c)) return 3;
    if (c >= 0x5D0 && c <= 0x5EA) return 4;
    if (c >= 0x620 && c <= 0x64A) return 5;
    return 0;
}

// Whether whole UTF-8 is words of one alphabet's letters each, in one case,
// capitalised, or after a unit's small prefix (кВт), a Latin one with ASCII
// letters among its own (ānà), beside ASCII and the signs of units (м/с²,
// фт³); and whether one of its letters has bytes that GBK reads as one of its
// extension hanzi (a second byte below A1: ч is 褔, ə 蓹, ك 賰, ā 膩), the
// traditional and rare forms GB2312 left out, where the hanzi of the GB18030
// reading form no word of Chinese. A mainland shop's short text is seldom
// such hanzi alone or beside others of no word; GBK's hanzi read as UTF-8
// give letters of many scripts, glued together, in no case a word has, and
// mostly on GB2312's common hanzi. Two such letters at least (single:
// exactly one): a letter alone ("ф") has the bytes of such a hanzi alone
// (褎), and nothing tells which was written.
bool lettersOnGbkExtensions(std::string_view utf8, bool single) {
    using namespace weighing;
    // A sign of a unit or a no-break space: what stands beside the letters.
    const auto sign = [](char32_t c) { return c == 0xB0 || c == 0xB2 || c == 0xB3 || c == 0xB7 || c == 0xA0; };
    std::u32string cps;
    std::vector<std::size_t> at;
    char32_t cp;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t len = utf8At(utf8, i, cp);
        // A long file of other text is told at its first such character.
        if (len == 0 || (cp >= 0x80 && shortTextScript(cp) == 0 && !sign(cp))) return false;
        cps.push_back(cp);
        at.push_back(i);
        i += len;
    }
    bool extension = false;
    std::size_t letters = 0, spaces = 0;
    for (std::size_t i = 0; i < cps.size();) {
        const char32_t c = cps[i];
        if (c < 0x80 && !asciiLetter(c)) {
            ++i;
            continue;
        }
        // ² ³ ° · beside a unit's letters; a no-break space between words,
        // whose bytes are GBK's 聽.
        if (sign(c)) {
            extension = extension || c == 0xA0;
            spaces += c == 0xA0;
            ++i;
            continue;
        }
        const int own = shortTextScript(c);
        if (own == 0) return false;
        std::size_t to = i;
        bool ascii = false, beyond = false, lower = true, upper = true, capitalised = true, prefixed = true;
        while (to < cps.size() && (shortTextScript(cps[to]) != 0)) {
            if (shortTextScript(cps[to]) != own) return false;
            const bool up = QChar::isUpper(cps[to]);
            ascii = ascii || cps[to] < 0x80;
            beyond = beyond || cps[to] >= 0x80;
            lower = lower && !up;
            upper = upper && up;
            if (to > i) capitalised = capitalised && !up;
            if (to == i) prefixed = !up;
            else if (to == i + 1) prefixed = prefixed && up;
            else prefixed = prefixed && !up;
            // A letter of two bytes whose second lies below A1.
            if (cps[to] >= 0x80 && cps[to] < 0x800 && byteAt(utf8, at[to] + 1) < 0xA1) extension = true;
            letters += cps[to] >= 0x80;
            ++to;
        }
        if (!(lower || upper || capitalised || (prefixed && to - i >= 2))) return false;
        // One letter twice is no word ("ΞΞ", "هه"): Chinese doubles its hanzi (螢螢, 賴賴).
        if (to - i >= 2 && std::all_of(cps.begin() + i, cps.begin() + to, [&](char32_t l) { return l == c; }))
            return false;
        // Latin words hold ASCII letters, and accented capitals only first.
        if (own == 1 && beyond) {
            if (!ascii) return false;
            for (std::size_t k = i + 1; k < to; ++k)
                if (cps[k] >= 0x80 && QChar::isUpper(cps[k])) return false;
        }
        i = to;
    }
    if (!extension || (single ? letters != 1 || spaces > 0 : letters + spaces < 2)) return false;
    // A letter alone stands on its own line but for codes and signs ("K0,ч"):
    // beside a word ("Shop ه") it is no text, the hanzi's bytes the likelier.
    if (single) {
        std::size_t k = 0;
        while (cps[k] < 0x80) ++k;
        std::size_t from = k, to = k;
        while (from > 0 && cps[from - 1] != '\n') --from;
        while (to < cps.size() && cps[to] != '\n') ++to;
        for (std::size_t m = from; m + 1 < to; ++m)
            if (asciiLetter(cps[m]) && asciiLetter(cps[m + 1])) return false;
    }
    return noGbWord(utf8);
}

// Whether whole UTF-8 holds, beyond ASCII, small accented Western letters
// alone, each in a word of two small letters whose other is ASCII's ("nó",
// "sí") set apart by blanks or ASCII's signs: a short word of Western
// Europe or Vietnam, whose GB18030 reading is a hanzi glued to a small
// Latin letter ("n贸"), no text a person takes as it stands either.
bool shortLatinWords(std::string_view utf8) {
    using namespace weighing;
    const auto read = codePointsIf(utf8, [](char32_t c) { return westernLetter(c) && !QChar::isUpper(c); });
    if (!read) return false;
    const std::u32string& cps = *read;
    bool any = false;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] < 0x80) continue;
        const bool left = i > 0 && asciiLower(cps[i - 1]), right = i + 1 < cps.size() && asciiLower(cps[i + 1]);
        if (left == right) return false;
        const std::size_t from = left ? i - 1 : i, to = left ? i + 1 : i + 2;
        if ((from > 0 && !apartFromWords(cps[from - 1])) || (to < cps.size() && !apartFromWords(cps[to]))) return false;
        any = true;
    }
    return any;
}

// Whether whole UTF-8 holds, beyond ASCII, small Greek letters alone, each
// before a full stop and set apart from other letters and digits (δ., κ.γ.,
// μ./δ.): Greek abbreviates its words so, where Chinese ends no hanzi with
// a full stop of ASCII; GBK reads the bytes of α to ο and ά to ί as common
// hanzi of GB2312 (δ. is 未.), a reading believable too: both are shown.
bool greekAbbreviations(std::string_view utf8) {
    const auto read = codePointsIf(utf8, [](char32_t c) { return c >= 0x3AC && c <= 0x3CE; });
    if (!read) return false;
    const std::u32string& cps = *read;
    bool any = false;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] < 0x80) continue;
        if ((i > 0 && !apartFromWords(cps[i - 1])) || i + 1 == cps.size() || cps[i + 1] != '.') return false;
        any = true;
    }
    return any;
}

// Whether whole UTF-8 holds, beyond ASCII, the degree sign alone, each one
// after a digit ("25°", "90°") or before the C or F of a temperature set
// apart from any letter after it ("°C"): a shop's sign of temperatures and
// angles. GBK reads its bytes C2 B0 as 掳, a hanzi of capture, glued to a
// number or to a capital Latin letter, which no Chinese text writes.
bool degreeSignsOfUnits(std::string_view utf8) {
    bool any = false;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = weighing::byteAt(utf8, i);
        if (c < 0x80) continue;
        if (c != 0xC2 || i + 1 >= utf8.size() || weighing::byteAt(utf8, i + 1) != 0xB0) return false;
        const bool afterDigit = i > 0 && std::isdigit(weighing::byteAt(utf8, i - 1));
        const unsigned char next = i + 2 < utf8.size() ? weighing::byteAt(utf8, i + 2) : 0;
        const unsigned char after = i + 3 < utf8.size() ? weighing::byteAt(utf8, i + 3) : 0;
        const bool temperature = (next == 'C' || next == 'F') && !std::isalpha(after) && after < 0x80;
        if (!afterDigit && !temperature) return false;
        any = true;
        ++i;
    }
    return any;
}

// Whether the text's own readings are in doubt between UTF-8, the likelier,
// and GB18030, and its UTF-8 reading is Hangul syllables throughout ("미국"):
// Korean in UTF-8, which GBK's hanzi read as UTF-8 give only by chance, in
// characters of three bytes that seldom keep to one script. Under a page
// its reading is the one shown beside the page's; with nothing claimed,
// where uchardet names UTF-8 and the hanzi of the GB18030 reading form no
// word (氙戈淡), it is UTF-8.
bool hangulUtf8InDoubt(std::string_view texts, const ClaimedReading& t) {
    if (t.doubt != Doubt::Close || t.encoding != "UTF-8" || !isValidUtf8(texts)) return false;
    bool any = false;
    char32_t cp, before = 0;
    for (std::size_t i = 0; i < texts.size(); before = cp) {
        i += std::max<std::size_t>(1, utf8At(texts, i, cp));
        // Korean glues no Latin letter to a syllable.
        if (weighing::asciiLetter(cp) && before >= 0x80) return false;
        if (cp < 0x80) continue;
        if (cp < weighing::kFirstSyllable || cp > weighing::kLastSyllable || weighing::asciiLetter(before)) return false;
        any = true;
    }
    return any;
}

// The reading the text itself makes likeliest, where nothing is claimed:
// the weighing's, with uchardet's beside it where the outside text shows
// that voice right. Whole UTF-8 that uchardet names is UTF-8 where its
// GB18030 reading is no text, or where it is words of an alphabet (the
// weighing, made for Chinese, holds Cyrillic, Greek, Arabic, Hebrew and
// pinyin rare). A text the weighing finds far likelier in Big5, EUC-KR,
// Shift-JIS or Windows-1252, or that uchardet names in a page the import
// reads and GB18030 reads only as suspect text, is asked about between
// that page and GB18030: the program reads them all. EUC-JP, which it does
// not read, is named.
ClaimedReading textReading(std::string_view texts, const Judgement& j, const std::string& voice) {
    ClaimedReading out = judgedReading(j);
    if (allAscii(texts)) return out;
    // UTF-8 in doubt beside GB18030 that is words of an alphabet (pinyin,
    // Western names) is UTF-8, unasked, where uchardet names it or the
    // GB18030 reading is no believable text; so is a degree sign of units
    // that uchardet names UTF-8.
    if (j.encoding == TextEncoding::Utf8 && j.doubt == Doubt::Close &&
        (((voice == "UTF-8" || !j.other.believable()) &&
          alphabetWords(texts, voice == "UTF-8" ? weighing::Words::Named : weighing::Words::Beside)) ||
         (voice == "UTF-8" && lettersOnGbkExtensions(texts, false)) ||
         (voice == "UTF-8" && hangulUtf8InDoubt(texts, out) && noGbWord(texts)) ||
         (voice == "UTF-8" && degreeSignsOfUnits(texts)))) {
        out.rival.clear();
        out.doubt = Doubt::None;
        return out;
    }
    if (const std::string page = letterPageReading(texts, j, voice, out); !page.empty()) return out;
    if (j.encoding != TextEncoding::Gb18030) return out;
    // uchardet calls short Latin text in UTF-8 a Western or Central European
    // page; there the GB18030 reading tells, hanzi glued to Latin letters
    // (Z眉rich) being no text a person takes as it stands.
    const bool words = ((voice == "UTF-8" || !j.weight.believable()) &&
                        alphabetWords(texts, voice == "UTF-8" ? weighing::Words::Named : weighing::Words::Beside)) ||
                       (!j.weight.believable() && alphabetWords(texts, weighing::Words::AmongAscii)) ||
                       (voice == "UTF-8" && lettersOnGbkExtensions(texts, false));
    if (isValidUtf8(texts) && ((voice == "UTF-8" && j.weight.bad > 0) || words)) {
        out = ClaimedReading{};
        out.encoding = "UTF-8";
        out.judged = true;
        return out;
    }
    // A short Latin word whose GB18030 reading is no believable text either
    // ("nó" is "n贸"), one letter alone on the bytes of an extension hanzi
    // alone, or Greek letters abbreviated alone ("δ." is "未."): both are shown.
    if (j.doubt == Doubt::None &&
        ((!j.weight.believable() && shortLatinWords(texts)) ||
         (voice == "UTF-8" && lettersOnGbkExtensions(texts, true)) || greekAbbreviations(texts))) {
        out.rival = "UTF-8";
        out.implausible = false;
        return out;
    }
    // Where the weighing names Big5, EUC-KR or Shift-JIS far the likelier, it is refused naming it.
    if (!namedRefusal(j.doubt).empty()) return out;
    std::string page = namedReading(j.doubt);
    const bool suspect = j.weight.suspicious() || !j.weight.plausible() || j.doubt == Doubt::Foreign;
    if (page.empty() && !voice.empty() && decodeIn(texts, voice).whole()) {
        if (voice == "EUC-JP" && suspect) {
            out.doubt = Doubt::EucJp;
            return out;
        }
        const bool sure = voice == "CP1251" || voice == "CP949" || voice == "CP932";
        // uchardet calls short Big5 and GBK Windows-1252 or -1258 too: only
        // where that reading is words of Latin letters; Big5 only where
        // GB18030 reads as no plausible text.
        const bool latin = (voice == "CP1252" || voice == "CP1258") &&
                           alphabetWords(decodeIn(texts, voice).text, weighing::Words::Sure);
        if (sure || (suspect && latin) || (voice == "Big5" && !j.weight.plausible())) page = voice;
    }
    if (page.empty() || !decodeIn(texts, page).whole()) return out;
    out.encoding = "GB18030";
    out.rival = page;
    out.doubt = Doubt::None;
    out.implausible = false;
    return out;
}

// The page of a doubt that names one the program reads far the likelier
// than GB18030 (Big5, EUC-KR, Shift-JIS): "" for the others.
std::string namedPage(Doubt doubt) {
    return doubt == Doubt::Big5 || doubt == Doubt::Korean || doubt == Doubt::ShiftJis ? namedReading(doubt) : "";
}

// A text the weighing names far likelier in a page the program reads is
// that page's to read: the user is asked between it and GB18030, the doubt
// kept to name it where nobody can be asked.
ClaimedReading askedAboutNamedPage(std::string_view texts, ClaimedReading t) {
    const std::string page = namedPage(t.doubt);
    if (t.rival.empty() && !page.empty() && decodeIn(texts, page).whole()) {
        t.encoding = "GB18030";
        t.rival = page;
    }
    return t;
}

}  // namespace


std::vector<TextEncoding> believableReadings(std::string_view s, Doubt doubt) {
    const TextEncoding rival = doubt == Doubt::Big5OrGb ? TextEncoding::Big5 : TextEncoding::Utf8;
    const TextEncoding third = doubt == Doubt::Big5OrGb ? TextEncoding::Utf8 : TextEncoding::Big5;
    const auto reading = [](TextEncoding e) {
        return e == TextEncoding::Utf8 ? Reading::Utf8 : e == TextEncoding::Big5 ? Reading::Big5 : Reading::Gb18030;
    };
    std::vector<std::pair<TextEncoding, Plausibility>> weighed{{rival, weighing::weigh(s, reading(rival))},
                                                               {TextEncoding::Gb18030, weighing::weigh(s, reading(TextEncoding::Gb18030))}};
    // A third reading is believable where it is whole text, not suspect of
    // being yet another encoding, and not the less likely by the margin.
    const Plausibility p = weighing::weigh(s, reading(third));
    const long weaker = std::min(weighed[0].second.score, weighed[1].second.score);
    if (p.plausible() && !p.suspicious() && p.score + kEncodingMargin > weaker) {
        weighed.emplace_back(third, p);
        // The two likeliest are asked about.
        std::stable_sort(weighed.begin(), weighed.end(),
                         [](const auto& a, const auto& b) { return a.second.score > b.second.score; });
    }
    std::vector<TextEncoding> out;
    for (const auto& w : weighed) out.push_back(w.first);
    return out;
}

namespace {

// The first 40 characters of a text, "…" after them where there are more.
std::string shown(std::string_view text) {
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
}

}  // namespace

EncodingQuestion encodingQuestion(std::string where, std::string_view bytes, const std::vector<std::string>& readings) {
    EncodingQuestion q{std::move(where), {}};
    for (const std::string& e : readings) q.readings.emplace_back(e, shown(decodeIn(bytes, e).text));
    return q;
}

namespace {

std::string readingsText(const EncodingQuestion& q) {
    std::string out = q.where;
    for (std::size_t k = 0; k < q.readings.size(); ++k)
        out += std::string(k ? "，" : "") + "读作 " + encodingName(q.readings[k].first) + " 是“" + q.readings[k].second +
               "”";
    return out;
}

}  // namespace

std::string EncodingQuestion::prompt() const {
    return readingsText(*this) + "。按“是”读作 " + encodingName(readings[0].first) + "，按“否”读作 " +
           encodingName(readings[1].first) + "，按“取消”不导入。";
}

std::string EncodingQuestion::refusal() const { return readingsText(*this) + "，不能断定文件的编码。"; }

std::string askEncoding(const AskEncoding& ask, const EncodingQuestion& question) {
    if (!ask) sourceError(question.refusal());
    const std::optional<std::string> chosen = ask(question);
    if (!chosen) throw ImportCancelled();
    return *chosen;
}


PageClaim dbaseClaim(const char* codePage) {
    if (!codePage || !*codePage) return {};
    std::string cp(codePage);
    while (!cp.empty() && std::isspace(static_cast<unsigned char>(cp.back()))) cp.pop_back();
    const std::string up = vb::UCase(cp);
    if (up.rfind("LDID/", 0) == 0) {
        switch (std::atoi(up.c_str() + 5)) {
        case 0x01: return claimOf("CP437");
        case 0x02: return claimOf("CP850");
        case 0x03: case 0x57: return claimOf("CP1252");
        case 0x13: case 0x7B: return claimOf("CP932");
        case 0x4D: case 0x7A: return claimOf("GB18030");
        case 0x4E: case 0x79: return claimOf("CP949");
        case 0x4F: case 0x78: return claimOf("CP950");
        case 0x64: return claimOf("CP852");
        case 0x65: return claimOf("CP866");
        case 0xC8: return claimOf("CP1250");
        case 0xC9: return claimOf("CP1251");
        case 0xCA: return claimOf("CP1254");
        case 0xCB: return claimOf("CP1253");
        default: return {};
        }
    }
    if (up == "65001") return claimOf("UTF-8");
    if (up == "ANSI 936") return claimOf("GB18030");
    bool digits = !up.empty();
    for (const char c : up) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (digits) return claimOf("CP" + up);
    if (up.rfind("ANSI ", 0) == 0) return claimOf("CP" + up.substr(5));
    return claimOf(up);
}

PageClaim workbookClaim(unsigned codePage) {
    switch (codePage) {
    case 367: return claimOf("ASCII");
    case 1200: return {};  // UTF-16: no page of bytes
    case 10000: case 0x8000: return claimOf("MACINTOSH");
    case 0x8001: return claimOf("CP1252");
    case 65001: return claimOf("UTF-8");
    default: return claimOf("CP" + std::to_string(codePage));
    }
}

namespace {
ClaimedReading readAsClaimAndTextSay(std::string_view texts, const PageClaim& claim);
}  // namespace

ClaimedReading readUnderClaim(std::string_view texts, const PageClaim& claim) {
    ClaimedReading out = readAsClaimAndTextSay(texts, claim);
    // Two Big5 hanzi that read as a UTF-8 hanzi and a letter are both shown,
    // unless a page naming Big5 settles it; nobody to ask, UTF-8 stays.
    if (out.encoding == "UTF-8" && !out.asked() && claim.kind != PageKind::Big5 && big5PairAsHanziAndLetter(texts)) {
        out.rival = "Big5";
        out.judged = true;
        out.keptUnasked = true;
    }
    if (out.encoding == "UTF-8" && !out.asked() && utf8NoSurerThanGb(texts)) {
        out.rival = "GB18030";
        out.judged = true;
    }
    return out;
}

namespace {
ClaimedReading readAsClaimAndTextSay(std::string_view texts, const PageClaim& claim) {
    if (claim.kind == PageKind::None) {
        if (allAscii(texts)) return judgedReading(judgeEncoding(texts));
        const Judgement j = judgeEncoding(texts);
        ClaimedReading t = askedAboutNamedPage(texts, textReading(texts, j, weighing::detectedReading(texts)));
        if (t.encoding == "GB18030" && !t.asked() && t.doubt == Doubt::None)
            askedAsKoreanName(t, koreanThroughout(texts, j), texts, j);
        return t;
    }
    ClaimedReading out;
    out.encoding = claim.encoding;
    if (allAscii(texts)) return out;
    // Whole UTF-8 under a page naming UTF-8 is taken as it says where it
    // holds a character of three or four bytes, which GBK hardly ever forms
    // whole, unweighed: weighing a large table's texts would cost its import
    // a share of its time. Of two-byte characters alone it is weighed: GBK
    // hanzi are such UTF-8 by chance (台山石墨 is "̨ɽʯī"), and a text whose
    // likelier reading is whole GB18030 is asked about, both shown.
    if (claim.kind == PageKind::Utf8 && isValidUtf8(texts)) {
        if (hasLongSequence(texts)) return out;
        const Judgement j = judgeEncoding(texts);
        const ClaimedReading t = textReading(texts, j, weighing::detectedReading(texts));
        // One that unclaimed is asked about between GB18030 and UTF-8 (a
        // letter alone, "ч" or 褔) is asked about here too: the page settles
        // nothing that GBK's hanzi give.
        if (t.encoding == "GB18030" && j.weight.bad == 0 && t.doubt == Doubt::None &&
            (t.rival.empty() || t.rival == "UTF-8")) {
            out.rival = "GB18030";
            out.judged = true;
        }
        return out;
    }
    const Judgement j = judgeEncoding(texts);
    // What the text says for itself where it reads whole in another page
    // than the one claimed: both are shown, and the user chooses.
    const std::string voice = weighing::detectedReading(texts);
    const ClaimedReading t = textReading(texts, j, voice);
    const bool ansi = claim.kind == PageKind::Ansi;
    // The weighing's doubt names the page's own reading, and uchardet does
    // not call it GB18030: the text bears the page out (GBK's Cyrillic and
    // Greek read as Big5 hanzi, which uchardet tells apart).
    const bool bornOut = doubtNamesPage(j.doubt, claim.kind) && voice != "GB18030";
    // A Korean or Japanese page whose reading is the likelier than GB18030's
    // holds against Cyrillic words (뉴욕 in EUC-KR is one).
    const auto heldByPage = [&](const std::string& page) {
        if ((claim.kind != PageKind::Korean && claim.kind != PageKind::Japanese) || page != "CP1251") return false;
        const auto own = claimedWeight(texts, claim, j);
        return own && own->score >= (j.encoding == TextEncoding::Gb18030 ? j.weight : j.other).score;
    };
    // Hangul syllables throughout, likelier Korean than GB18030, under a
    // Western page or one naming UTF-8: the letters of a single-byte page
    // their bytes read as ("ёс»юѕо" for 목샤어) are no words of the writer's.
    const std::optional<long> ownKorean = koreanThroughout(texts, j), throughout = koreanLikelier(ownKorean);
    // Not where the text's own doubt is Big5's beside GB18030 and the Big5
    // reading is as likely as the Korean one or the likelier (高雄 is "값땡").
    const bool big5Own = throughout && j.doubt == Doubt::Big5OrGb && weighing::big5AsLikelyAsKorean(texts, j.weight, *throughout);
    const bool koreanOwn = j.encoding == TextEncoding::Gb18030 && (j.doubt == Doubt::Korean || (throughout && !big5Own));
    const bool singleBytePage = ansi || claim.kind == PageKind::Utf8;
    // Words of a single-byte page's letters: read as claimed where the claim
    // names that page (a Western page, which stands for any ANSI page, only
    // where no other page's words are as believable); else the claim's
    // reading, where it is whole text, is shown beside the letters' page;
    // GB18030's instead where that is believable text and the claim is a
    // page Chinese text is written in or given (ANSI, Big5, UTF-8).
    ClaimedReading lettered;
    if (const std::string page =
            letterPageReading(texts, j, voice, lettered, claim.kind == PageKind::Gb || claim.kind == PageKind::Big5);
        !page.empty() && !heldByPage(page) && !(koreanOwn && singleBytePage)) {
        // Under a claim the page read unasked where nothing is claimed is
        // weighed against it as the others are.
        if (lettered.rival.empty()) {
            lettered.encoding = "GB18030";
            lettered.rival = page;
        }
        const bool named = lettered.rival == claim.encoding ||
                           (lettered.encoding != "GB18030" && lettered.encoding == claim.encoding);
        if (named && (!ansi || lettered.encoding == "GB18030")) return out;
        const bool gbBelievable = j.encoding == TextEncoding::Gb18030 && j.weight.believable();
        const bool pageOfItsOwn = claim.kind == PageKind::Other || claim.kind == PageKind::Korean ||
                                  claim.kind == PageKind::Japanese;
        if (named || (gbBelievable && !pageOfItsOwn) || !decodeIn(texts, claim.encoding).whole()) return lettered;
        out.rival = lettered.rival;
        out.judged = true;
        return out;
    }
    // Japanese in EUC-JP under a page that may stand for any: named.
    if (t.doubt == Doubt::EucJp && (ansi || claim.kind == PageKind::Gb)) return t;
    // Under another page of two-byte characters, where the page's reading is
    // no text or far the less likely.
    if (t.doubt == Doubt::EucJp && claim.kind != PageKind::Other) {
        const auto page = claimedWeight(texts, claim, j);
        const Plausibility& gb = j.encoding == TextEncoding::Gb18030 ? j.weight : j.other;
        if (!page || weighing::farLikelierInEucJp(texts, gb, *page) ||
            (claim.kind == PageKind::Big5 && weighing::longVowelKanaLikelierThanPage(texts, gb, *page)))
            return t;
    }
    // Kana alone under a page naming Big5, likelier as kana than as the
    // page's hanzi: both are shown, unless each text is far from Big5 (below).
    if (claim.kind == PageKind::Big5 && j.encoding == TextEncoding::Gb18030) {
        const auto page = claimedWeight(texts, claim, j);
        if (page && weighing::kanaLikelierThanPage(texts, j.weight, *page)) {
            if (eachTextFarFromBig5(texts, Reading::Gb18030)) out.encoding = "GB18030";
            else out.rival = "GB18030";
            out.judged = true;
            return out;
        }
    }
    // UTF-8 that only uchardet and its words make UTF-8 (Cyrillic, Greek,
    // pinyin), or that its words take out of the weighing's doubt (Gôh), under
    // a page that reads it whole as another text.
    const bool ownUtf8 = t.encoding == "UTF-8" && (j.encoding == TextEncoding::Gb18030 || j.doubt == Doubt::Close) &&
                         t.doubt == Doubt::None;
    // Under a page naming GBK, such UTF-8 that uchardet names and whose every
    // letter beyond ASCII stands in a sure word of one alphabet is the
    // writer's: of the outside text's Chinese in GBK, no run of one to six
    // characters is such words that uchardet calls UTF-8 (three are words).
    if (ownUtf8 && claim.kind == PageKind::Gb && voice == "UTF-8" && weighing::alphabetWords(texts, weighing::Words::Sure))
        return t;
    // A page of two-byte characters over text that reads far likelier in
    // another page the program reads, Western text among them, is asked
    // about; a Western page gives way to such a page as below.
    const bool doubleByte = claim.kind == PageKind::Gb || claim.kind == PageKind::Big5 ||
                            claim.kind == PageKind::Korean || claim.kind == PageKind::Japanese;
    // Big5 under a page naming GBK is doubted as below, by that reading's own weight.
    const std::string named = claim.kind == PageKind::Gb && t.doubt == Doubt::Big5 ? "" : namedPage(t.doubt);
    // A letter alone on the bytes of an extension hanzi alone is either: a
    // page naming GBK settles it.
    const bool loneLetter = claim.kind == PageKind::Gb && t.encoding == "GB18030" && t.rival == "UTF-8" &&
                            lettersOnGbkExtensions(texts, true);
    const std::string own = ownUtf8 || hangulUtf8InDoubt(texts, t) ? std::string("UTF-8")
                            : loneLetter                            ? std::string()
                            : !t.rival.empty() || !doubleByte       ? t.rival
                                                                    : named;
    if (!own.empty() && own != claim.encoding && (j.doubt != Doubt::Foreign || doubleByte) &&
        decodeIn(texts, claim.encoding).whole() && !bornOut) {
        // A Western page stands for the writer's ANSI page, whatever it was:
        // the text's own readings are the two asked about.
        if (ansi) return t;
        out.rival = own;
        out.judged = true;
        // Where nobody can be asked, a page the weighing names is named.
        if (own == namedPage(t.doubt)) out.doubt = t.doubt;
        // GBK's reading chosen, its private-use codes are refused as they are unasked.
        if (claim.kind == PageKind::Gb) out.privateUse = judgeNamedGb18030(texts).weight.privateUse > 0;
        return out;
    }
    if (claim.kind == PageKind::Gb) {
        // Whole UTF-8 that the text's own reading takes for UTF-8 and that is
        // no GB18030 text at all is not the page's.
        if (t.encoding == "UTF-8" && isValidUtf8(texts) && !decodeIn(texts, claim.encoding).whole()) return t;
        // Nor is text that is no GB18030 at all and that the text's own
        // reading asks about beside a page uchardet names (a Windows-1251
        // table whose short texts, "пкс/см", leave its letters unsure): its
        // question is asked, as where nothing is claimed.
        if (!t.rival.empty() && t.rival == voice && !decodeIn(texts, claim.encoding).whole() &&
            decodeIn(texts, t.rival).whole())
            return t;
        // A page naming GBK gives way to whole UTF-8 that reads better; where
        // the two are alike likely it settles their doubt only if its reading
        // is the likelier. Over Big5 bytes its reading holds private-use codes.
        if (j.encoding == TextEncoding::Utf8 && j.weight.bad == 0 && j.weight.score > j.other.score &&
            (j.doubt == Doubt::None || j.doubt == Doubt::Close))
            return judgedReading(j);
        const Judgement gb = judgeNamedGb18030(texts);
        out.doubt = gb.doubt;
        out.privateUse = gb.weight.privateUse > 0;
        // A Korean name that the page leaves GB18030's, as the text alone does.
        if (gb.doubt == Doubt::None && askedAsKoreanName(out, ownKorean, texts, j)) return out;
        // Far likelier as Big5: asked about, named where nobody can be asked.
        if (out.doubt == Doubt::Big5 && decodeIn(texts, "Big5").whole()) out.rival = "Big5";
        return out;
    }
    if (bornOut) return out;
    if (doubtNamesPage(j.doubt, claim.kind)) {
        out.rival = "GB18030";
        out.judged = true;
        return out;
    }
    const Rival rival = rivalOf(texts, j, claim.kind);
    if (rival.encoding == claim.encoding) return out;
    // The page's reading holds unless another is whole and the likelier;
    // by less than the margin, the two are alike likely and both shown.
    const std::optional<Plausibility> page = claimedWeight(texts, claim, j);
    const Plausibility& w = rival.weight;
    // Korean the weighing names far likelier than the page's reading is read as below.
    const bool koreanRead = j.doubt == Doubt::Korean && page && w.score >= page->score + kBelievableMargin;
    // A Western page over Korean whose reading in it is no Western words
    // (메지트 섬 is "¸ÞÁöÆ® ¼¶") stands for the writer's ANSI page,
    // whatever it was, and one naming UTF-8 over Korean it reads as no text
    // at all says nothing: the text's own readings are asked about, Korean's
    // among them.
    if (koreanOwn && !koreanRead && (ansi ? !weighing::westernWords(texts) : !page && claim.kind == PageKind::Utf8))
        return askedKoreanOrGb(j.doubt);
    // Under a Big5 page, such Korean likelier than the page's reading too
    // leaves three readings: the two likeliest are asked about, Korean's and
    // GB18030's (마우렌 is "葆辦溶" in Big5) or the page's where that holds
    // over GB18030's (앵귈라 is "操教塭").
    if (claim.kind == PageKind::Big5 && throughout && page && j.weight.score + *throughout >= page->score) {
        if (w.score > page->score) return askedKoreanOrGb(j.doubt);
        out.rival = "CP949";
        out.judged = true;
        return out;
    }
    if (page && (w.bad > 0 || w.privateUse > 0 || w.score <= page->score)) return out;
    // Two readings a person would both take for text stay the user's to
    // choose up to the wider margin, as where no page is named.
    if (page && (w.score < page->score + kEncodingMargin ||
                 (page->believable() && w.believable() && w.score < page->score + kBelievableMargin))) {
        out.rival = rival.encoding;
        out.judged = true;
        return out;
    }
    // A Big5 page over text far likelier, text by text, in its own reading
    // gives way, as the outside text shows right in every case.
    if (page && claim.kind == PageKind::Big5 && (rival.encoding == "GB18030" || rival.encoding == "UTF-8") &&
        eachTextFarFromBig5(texts, rival.encoding == "UTF-8" ? Reading::Utf8 : Reading::Gb18030)) {
        // Where that reading is itself far less likely than EUC-JP's, the
        // text is named as it is where nothing is claimed.
        if (t.doubt == Doubt::EucJp) return t;
        out.encoding = rival.encoding;
        out.judged = true;
        return out;
    }
    // The page's reading whole, the text's another: a page that names its
    // encoding is asked about, both shown; a Western one gives way, as the
    // outside text shows right in every case.
    if (page && claim.kind != PageKind::Ansi) {
        out.rival = rival.encoding;
        out.judged = true;
        return out;
    }
    if (rival.encoding == "UTF-8" || rival.encoding == "GB18030") return askedAboutNamedPage(texts, t);
    out.encoding = rival.encoding;
    out.judged = true;
    return out;
}
}  // namespace

std::vector<std::string> askedReadings(std::string_view texts, const ClaimedReading& reading) {
    if (undecided(reading.doubt)) {
        std::vector<std::string> out;
        for (const TextEncoding e : believableReadings(texts, reading.doubt)) out.emplace_back(encodingName(e));
        return out;
    }
    if (reading.rival == "GB18030") return {reading.encoding, reading.rival};
    return {reading.rival, reading.encoding};
}

void chooseReading(ClaimedReading& reading, std::string_view texts, const EachText& eachText, const AskEncoding& ask) {
    if (!reading.asked()) return;
    // Nobody to ask: a text the weighing names in a page is refused naming
    // it; one that is kept unasked is read as it stands.
    if (!ask && (!namedPage(reading.doubt).empty() || reading.keptUnasked)) {
        reading.rival.clear();
        return;
    }
    const std::vector<std::string> readings = askedReadings(texts, reading);
    std::optional<EncodingQuestion> question;
    eachText([&](std::string_view bytes, const std::function<std::string()>& where) {
        if (decodeIn(bytes, readings[0]).text == decodeIn(bytes, readings[1]).text) return true;
        question = encodingQuestion(where(), bytes, readings);
        return false;
    });
    // Readings alike text by text are one reading.
    reading.encoding = question ? askEncoding(ask, *question) : readings[0];
    reading.rival.clear();
    reading.doubt = Doubt::None;
    reading.chosen = true;
}

std::string doubtOf(std::string_view bytes, const ClaimedReading& reading) {
    if (allAscii(bytes)) return {};
    return namedRefusal(reading.doubt);
}

Decoded readText(std::string_view bytes, const ClaimedReading& reading) {
    Decoded d = decodeIn(bytes, reading.encoding);
    const bool foreign = reading.doubt == Doubt::Foreign;
    if (d.whole() && reading.encoding == "GB18030" && (reading.implausible || foreign || reading.privateUse)) {
        const Plausibility p = weighText(d.text);
        if (!p.plausible() || (foreign && p.suspicious()) || (reading.privateUse && p.privateUse > 0)) d.badAt = 0;
    }
    return d;
}

std::string notReadable(const ClaimedReading& reading, std::string_view bytes, CutBy cut) {
    if (cut == CutBy::FileEnd) return "在一个字的中间结束，文件不完整。";
    if (cut == CutBy::FieldWidth) return "的文字在字段的宽度处截断了一个字（写入它的程序按字节截断），不能读取。";
    if (reading.encoding == "GB18030") {
        // GBK's user-defined codes (造字) are GB18030's private-use codes:
        // their glyphs live in the font of the computer that made them.
        // Only where hanzi around them speak for the reading: bytes of no text
        // read as GB18030 give such codes as well.
        const Decoded d = decodeIn(bytes, "GB18030");
        const Plausibility p = d.whole() ? weighText(d.text) : Plausibility{};
        if (p.privateUse > 0 && p.bad == 0 && p.forIt > 0 && p.against <= p.forIt)
            return "有 GBK 的用户自定义字（造字），它们只在造字的电脑上有字形，别处显示不出，不能导入。";
    }
    if (reading.judged && (reading.encoding == "UTF-8" || reading.encoding == "UTF-16"))
        return "的 " + reading.encoding + " 文字已损坏。";
    if (!allAscii(bytes) && isValidUtf8(bytes))
        return "是有效的 UTF-8 文字，文件却读作 " + encodingName(reading.encoding) + "，其中读不通，不能断定文件的编码。";
    if (reading.judged && reading.encoding == "GB18030") return "既不是 UTF-8 也不是 GB18030 编码的文字。";
    return "不是 " + encodingName(reading.encoding) + " 编码的文字。";
}

}  // namespace importing
