// The decision between the two readings of a file: the heavier wins; two
// that stay within the margin are in doubt and the user is asked between
// them; a GB18030 reading that Korean explains better is refused as Korean;
// one whose characters are suspect, where Big5, Shift-JIS or Windows-1252
// explains the bytes far better, is refused naming them. The quick path
// weighs the lines of ASCII alone once for both readings and gives what the
// full weighing gives.
#include "maintenance/text_encoding.h"

#include "maintenance/encoding_judgement.h"
#include "maintenance/utf8_append.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <future>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include "maintenance/import_source.h"
#include "platform/ado/detail.h"

namespace importing {
namespace weighing {

// Both readings weighed character by character over the whole file.
Readings weighBoth(std::string_view s) {
    Readings r;
    r.utf8 = weigh(s, Reading::Utf8, &r.utf8Multi, &r.utf8Long);
    r.ascii = allAscii(s);
    if (r.ascii) return r;  // no second reading
    r.gb = weigh(s, Reading::Gb18030);
    return r;
}

// A tally weighs a line at its end ('\n') and keeps nothing of it but its
// weight, so the lines of a file weigh apart what they weigh together; and a
// line of ASCII alone is the same characters in both readings. Such lines
// are weighed once, for both; the others in each reading, each run of lines
// of one kind in one go, so that a file of no such line costs what the full
// weighing does. The two readings of a large file are weighed side by side,
// each tally taking the same runs in the same order as it would alone.
Readings weighBothByLines(std::string_view s) {
    Tally shared(Reading::Utf8), utf8(Reading::Utf8);
    Readings r;
    const std::size_t n = s.size();
    // The runs of lines, each of ASCII alone or not.
    struct Run {
        std::size_t from, to;
        bool high;
    };
    std::vector<Run> runs;
    std::size_t runFrom = 0, highBytes = 0;
    bool runHigh = false;
    const auto endRun = [&](std::size_t to) {
        if (to == runFrom) return;
        runs.push_back({runFrom, to, runHigh});
        if (runHigh) highBytes += to - runFrom;
    };
    for (std::size_t i = 0; i < n;) {
        const std::size_t lineFrom = i;
        unsigned char high = 0;
        for (; i < n && s[i] != '\n'; ++i) high |= byteAt(s, i);
        if (i < n) ++i;
        if ((high >= 0x80) != runHigh) {
            endRun(lineFrom);
            runFrom = lineFrom;
            runHigh = high >= 0x80;
        }
    }
    endRun(n);
    // The GB18030 tally lives on the thread that weighs it: two tallies
    // written side by side in one cache line would slow both.
    const auto weighGb = [&] {
        Tally gb(Reading::Gb18030);
        for (const Run& run : runs)
            if (run.high) tallyReading(gb, s.substr(run.from, run.to - run.from), Reading::Gb18030);
        return gb.finish();
    };
    // Below a few hundred kB a second thread costs more than it saves.
    constexpr std::size_t kSideBySide = std::size_t(256) << 10;
    std::future<Plausibility> gbWeighed;
    if (highBytes >= kSideBySide) {
        try {
            gbWeighed = std::async(std::launch::async, weighGb);
        } catch (const std::system_error&) {
            // No thread to be had: the reading is weighed after the other.
        }
    }
    for (const Run& run : runs) {
        const std::string_view text = s.substr(run.from, run.to - run.from);
        if (!run.high) {
            tallyUtf8(shared, text);
            continue;
        }
        r.ascii = false;
        tallyUtf8(utf8, text);
    }
    const Plausibility gb = gbWeighed.valid() ? gbWeighed.get() : weighGb();
    const Plausibility common = shared.finish();
    r.utf8 = common + utf8.finish();
    r.gb = common + gb;
    r.utf8Multi = utf8.multiByte();
    r.utf8Long = utf8.longSequences();
    return r;
}

namespace {
// Whether bytes read far better in an encoding the import does not read
// than in best, the likelier of the two it reads: Big5, Shift-JIS, else
// Windows-1252. Such files come seldom to a Chinese shop: a reading in one
// of those encodings must be likelier by this many bits more than the
// margin, and one in Shift-JIS must hold kana, as Japanese text does, or
// be made of kanji whose bytes say so (firstExtrasOnly).
constexpr long kForeignPrior = 8;

// Whether every character of more than one byte of the GB18030 reading of
// s, two at least, is one of GBK's extras of lead 81..A0. Shift-JIS puts its
// commoner kanji on the leads 88..9F, and the text of those read as GB18030
// is all such extras, which GB2312 left out as traditional and rare forms: a
// mainland shop's text holds hanzi of GB2312 among them. Kanji so written
// need no prior: their bytes speak for Shift-JIS already.
// Whether every character of more than one byte of the GB18030 reading of
// s, two at least, is one of GBK's extras: of lead 81..A0 (firstOnly), or
// of any lead with a trail below A1 too, where GB2312 put nothing.
bool extrasOnly(std::string_view s, bool firstOnly) {
    std::size_t at = 0, extras = 0;
    bool only = true;
    walkGb18030(
        s,
        [&](char32_t, std::size_t len) {
            if (len > 1) {
                only = len == 2 && (byteAt(s, at) <= 0xA0 || (!firstOnly && byteAt(s, at + 1) < 0xA1));
                ++extras;
            }
            at += len;
            return only;
        },
        [&](std::size_t) { return only = false; });
    return only && extras >= 2;
}
bool firstExtrasOnly(std::string_view s) { return extrasOnly(s, true); }

// Whether one text of s at least (a line) bears a reading out on its own by
// the margin and the prior. A given name written in GBK's extras (彧晞, 塅)
// reads as kanji, or as Hong Kong characters of Big5, somewhat likelier than
// as those rare hanzi, by a few bits a name, and a file of such names adds
// them up; a word of Japanese kanji (東京, 印刷) is far likelier as kanji by
// itself.
bool aTextBearsOut(std::string_view s, Reading reading) {
    return !eachLineBeyondAscii(s, [&](std::string_view line) {
        return weigh(line, reading).score < weigh(line, Reading::Gb18030).score + kEncodingMargin + kForeignPrior;
    });
}

// Whether the Windows-1252 reading of s holds a letter beyond ASCII: Western
// text shows itself in its letters (é, ß, Š), where a GBK hanzi read as it
// is mostly a sign and an ASCII letter ("塅" is "‰J").
bool westernLetterIn(std::string_view s) {
    bool letter = false;
    walkTable(
        windows1252Table(), s,
        [&](char32_t cp, std::size_t) {
            letter = cp >= 0x80 && latinLetter(cp);
            return !letter;
        },
        [](std::size_t) { return true; });
    return letter;
}

Doubt foreignDoubt(std::string_view s, const Plausibility& best) {
    const auto better = [&](Reading reading) {
        const Plausibility p = weigh(s, reading);
        long prior = kForeignPrior;
        if (reading == Reading::ShiftJis && p.kana == 0) {
            if (!firstExtrasOnly(s) || !aTextBearsOut(s, reading)) return false;
            prior = 0;
        }
        // Big5 read as GB18030 is GB2312 hanzi for the most part (Big5 and
        // GB2312 share their trails A1..FE): of GBK's extras alone it is
        // named only where one text bears it out.
        if (reading == Reading::Big5 && extrasOnly(s, false) && !aTextBearsOut(s, reading)) return false;
        if (reading == Reading::Windows1252 && (p.against > 0 || p.forIt == 0 || !westernLetterIn(s))) return false;
        // Western text shows itself in its letters; Big5 and Shift-JIS
        // bytes read as hanzi of either.
        if (reading == Reading::Windows1252) prior = kForeignPrior / 2;
        return p.bad == 0 && p.privateUse == 0 && p.score >= best.score + kEncodingMargin + prior;
    };
    if (better(Reading::Big5)) return Doubt::Big5;
    if (better(Reading::ShiftJis)) return Doubt::ShiftJis;
    if (better(Reading::Windows1252)) return Doubt::Foreign;
    return Doubt::None;
}

// The pairs of hanzi side by side in a reading of bytes that form Chinese
// words, counted up to enough (a long file is not walked whole for them);
// nothing where a byte is no character of the reading. A private-use code
// forms no word; where the reading must be whole text (privateUseIsNone),
// one leaves nothing too.
std::optional<std::size_t> wordPairsIn(std::string_view s, const PairTable& table, std::size_t enough,
                                       bool privateUseIsNone) {
    std::size_t words = 0;
    char32_t before = 0;
    bool whole = true;
    walkTable(
        table, s,
        [&](char32_t cp, std::size_t) {
            if (privateUseIsNone && privateUse(cp)) return whole = false;
            words += chineseWordPair(before, cp);
            before = cp;
            return words < enough;
        },
        [&](std::size_t) { return whole = false; });
    if (!whole) return std::nullopt;
    return words;
}

// Big5 text of a few hanzi read as GB18030 is often hanzi common enough
// that no character of it is doubted ("整潔" is "俱稀"): what tells it is
// that its hanzi side by side form words read as Big5 and hardly any read
// as GB18030. Chinese in GBK forms words in its own reading, and what forms
// none, a person's name, forms one word read as Big5 now and then, two
// hardly ever; Big5 of many hanzi forms a word read as GB18030 now and
// then, and far more read as Big5. So the Big5 reading must form twice the
// words of the GB18030 one and two more, and must not be the less likely
// by more than the margin either; a GB18030 reading of kChineseWords words
// is Chinese. One word alone ("標籤" is "夹乓") is no proof: a name or two
// hanzi of no word in GBK forms one read as Big5 about once in three
// hundred, mostly where that reading is far the less likely. Each word
// the Big5 reading forms beyond twice those of the GB18030 one is worth
// kOneWord bits: where, with them, it is not the less likely, and it is not
// named by its words, the two are in doubt.
constexpr std::size_t kBig5Words = 2, kChineseWords = 8;
constexpr long kOneWord = 5;

Doubt big5ByWords(std::string_view s) {
    // The reading as GB18030 first: Chinese text forms words within its
    // first few hanzi, so a long file is not walked for the rule.
    const auto gb = wordPairsIn(s, gbTable(), kChineseWords, false);
    if (!gb || *gb >= kChineseWords) return Doubt::None;
    const std::size_t needed = 2 * *gb + kBig5Words;
    auto big5 = wordPairsIn(s, big5Table(), needed, true);
    if (!big5 || *big5 == 0) return Doubt::None;
    const long ahead = weigh(s, Reading::Big5).score - weigh(s, Reading::Gb18030).score;
    if (*big5 >= needed && ahead + kEncodingMargin >= 0) return Doubt::Big5;
    // Behind by more than the margin, its words are counted on as far as
    // they can make up for it: the count that stopped at those needed to
    // name Big5 may fall short of those that leave it in doubt (標籤, 整潔,
    // 螺絲 a word each, behind by eleven bits).
    const std::size_t makeUp = 2 * *gb + std::size_t((-ahead + kOneWord - 1) / kOneWord);
    if (*big5 >= needed && makeUp > needed) big5 = wordPairsIn(s, big5Table(), makeUp, true);
    // Counted on, the reading may meet what is no Big5 text further on.
    if (!big5) return Doubt::None;
    const long words = long(*big5) - 2 * long(*gb);
    return words > 0 && ahead + kOneWord * words >= 0 ? Doubt::Big5OrGb : Doubt::None;
}

// A short text whose GB18030 reading is no text a person would take as it
// stands ("筿", a very rare hanzi) and whose Big5 reading is ("電"), the
// likelier by the margin, leaves the user to choose between them.
Doubt big5Believable(std::string_view s, const Plausibility& gb) {
    if (gb.believable()) return Doubt::None;
    const Plausibility big5 = weigh(s, Reading::Big5);
    return big5.believable() && big5.score >= gb.score + kEncodingMargin ? Doubt::Big5OrGb : Doubt::None;
}

// Big5 puts its commonest hanzi (A440..C67E) on the trails 40..7E as well
// as A1..FE; GBK reads the first as its extras, where GB2312 put nothing,
// and there its hanzi are traditional and rare forms that a mainland writer
// seldom writes (Big5's 點 is 翴, 島 畄, 柏 琭). Whether the GB18030 reading
// of s holds such an extra that the simplified weights hold at their least
// (kRareExtra) on the bytes of one of Big5's common hanzi.
constexpr int kRareExtra = 21;
template <class Extra>
bool extraOnCommonBig5(std::string_view s, Extra extra) {
    std::size_t at = 0;
    bool found = false;
    walkGb18030(
        s,
        [&](char32_t cp, std::size_t len) {
            if (len == 2) {
                const unsigned char lead = byteAt(s, at), trail = byteAt(s, at + 1);
                found = trail < 0xA1 && lead >= 0xA4 && lead <= 0xC6 && ideograph(cp) && extra(cp) &&
                        ideograph(big5Table().pairs[PairTable::index(lead, trail)]);
            }
            at += len;
            return !found;
        },
        [&](std::size_t bad) {
            at = bad + 1;
            return true;
        });
    return found;
}
bool rareExtraOnCommonBig5(std::string_view s) {
    return extraOnCommonBig5(s, [](char32_t cp) { return hanziCosts()(cp) >= kRareExtra; });
}

// A short text whose GB18030 reading holds such an extra, and whose Big5
// reading is believable text and the likelier by kRareExtraLead, leaves the
// user to choose between them. GBK's own texts of such rare hanzi (the Book
// of Songs' 玼, whose bytes are Big5's 哎) are as far behind their Big5
// reading now and then: of the outside text's Chinese written in GBK, 1.7
// million runs of one to six characters, six are; more the nearer the lead
// comes to the margin.
constexpr long kRareExtraLead = 7;
Doubt big5OverRareExtra(std::string_view s, const Plausibility& gb) {
    if (!rareExtraOnCommonBig5(s)) return Doubt::None;
    const Plausibility big5 = weigh(s, Reading::Big5);
    return big5.believable() && big5.score >= gb.score + kRareExtraLead ? Doubt::Big5OrGb : Doubt::None;
}

}  // namespace

bool big5AsLikelyAsKorean(std::string_view s, const Plausibility& gb, long korean) {
    // Longer Big5 forms words, which the weighing of words tells.
    if (gb.beyondAscii > kShortText) return false;
    const Plausibility big5 = weigh(s, Reading::Big5);
    return big5.believable() && big5.score + kEncodingMargin > gb.score + korean;
}

namespace {

// Whether a hanzi is one Big5 writes, Hong Kong's additions among them.
bool inBig5(char32_t c) {
    static const std::vector<bool> held = [] {
        std::vector<bool> out(0xA000 - 0x3400, false);
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                const char32_t cp = big5Table().pairs[PairTable::index(lead, trail)];
                if (cp >= 0x3400 && cp < 0xA000) out[cp - 0x3400] = true;
            }
        return out;
    }();
    return c >= 0x3400 && c < 0xA000 && held[c - 0x3400];
}

// Whether the GB18030 reading of s holds, on the bytes of one of Big5's
// commonest hanzi, an extra of GBK that no Chinese writes: neither GB2312
// (simplified) nor Big5 (traditional) holds it, for it is a Japanese form
// or a variant (Big5's 語 is 粂, a name's kanji in Japan).
bool unchineseExtraOnCommonBig5(std::string_view s) {
    return extraOnCommonBig5(s, [](char32_t cp) { return !inBig5(cp); });
}

// A short text whose GB18030 reading holds such a hanzi is no Chinese a GBK
// writer wrote where its Big5 reading is believable text and not the less
// likely: the user chooses between them. Of the outside text's Chinese
// written in GBK, 1.7 million runs of one to six characters, five are so
// (Japanese's 続, the Book of Songs' 疷).
Doubt big5OverUnchineseExtra(std::string_view s, const Plausibility& gb) {
    if (!unchineseExtraOnCommonBig5(s)) return Doubt::None;
    const Plausibility big5 = weigh(s, Reading::Big5);
    return big5.believable() && big5.score >= gb.score ? Doubt::Big5OrGb : Doubt::None;
}

// Korean of a word or two read as GB18030 is as often whole text of common
// hanzi, and its evidence falls short of the prior a Korean file needs
// ("고객" by 15 bits), or is none where its first syllable reads as a
// common surname ("주문" is "林巩", a name). Where the EUC-KR reading is
// Korean words throughout and, a name speaking by what it has beyond the
// prior, the likelier by the margin, both are believable and the user
// chooses between them.
Doubt koreanBelievable(std::string_view s) {
    const auto evidence = koreanEvidence(s, KoreanWeighing::InDoubt);
    if (evidence && *evidence >= kEncodingMargin) return Doubt::KoreanOrGb;
    // Syllables set apart by blanks as Korean words are ("야즈드 주") speak
    // as much as Korean words throughout: the margin alone is needed.
    const auto apart = koreanEvidence(s, KoreanWeighing::Apart);
    if (apart && *apart >= kEncodingMargin) return Doubt::KoreanOrGb;
    // Korean's Greek and unit signs among ASCII read as kana or operators alone: both shown.
    return koreanSignsAmongAscii(s) ? Doubt::KoreanOrGb : Doubt::None;
}

}  // namespace

namespace {

// The weight of the Big5 reading of bytes, as low as any where it is no whole text.
Plausibility big5OrNone(std::string_view s) {
    Plausibility p = weigh(s, Reading::Big5);
    if (p.bad > 0) p.score = std::numeric_limits<long>::min() / 2;
    return p;
}

}  // namespace

namespace {

// The kana of the i row of hiragana (き, じ, ち, り), and its small ゃ, ゅ and ょ.
bool iRowHiragana(char32_t c) {
    switch (c) {
    case 0x304D: case 0x304E: case 0x3057: case 0x3058: case 0x3061: case 0x3062: case 0x306B: case 0x3072:
    case 0x3073: case 0x3074: case 0x307F: case 0x308A:
        return true;
    default: return false;
    }
}
bool smallYaYuYo(char32_t c) { return c == 0x3083 || c == 0x3085 || c == 0x3087; }
// Whether each of hiragana's small ゃ, ゅ and ょ follows a kana of the i
// row, as Japanese writes them (きゃ, じゅ): Big5's commonest hanzi have the
// bytes of kana, and their EUC-JP reading puts such small ones elsewhere
// (楚瓦什文 is "掘ニぐゅ", 歐甘文 "借ヌゅ").
bool smallKanaAfterTheIRow(std::string_view utf8) {
    char32_t before = 0, cp;
    for (std::size_t i = 0; i < utf8.size();) {
        i += std::max<std::size_t>(1, utf8At(utf8, i, cp));
        if (smallYaYuYo(cp) && !iRowHiragana(before)) return false;
        before = cp;
    }
    return true;
}

}  // namespace

namespace {

// The EUC-JP reading of bytes weighed as Japanese, and the pairs of its
// kanji side by side that form words (Chinese's words, simplified or
// traditional, which Japanese shares for the most part); nothing where it
// is no whole Japanese text or the same text as the GB18030 reading.
struct JapaneseReading {
    Plausibility weight;
    std::size_t words = 0;
    std::size_t ownForms = 0;  // kanji in a form of Japanese's own (japaneseOwnForm)
    std::size_t kanaPairs = 0; // kana side by side, as a word of kana writes them
    std::size_t ranges = 0;    // JIS's 〜 after a digit (jisRange)
    std::size_t marks = 0;     // JIS's ー after katakana and its brackets paired (jisBracket)
    bool commonKanji = true;   // every character beyond ASCII one of Japanese's commonest kanji
};

// JIS writes a range of numbers with its wave dash 〜 (0〜23), on the bytes
// A1C1 that GB2312 gives ×; a writer of GBK puts its own ～ elsewhere
// (A1AB). Such a 〜 after a digit in the EUC-JP reading is JIS's sign in
// JIS's place.
bool jisRange(char32_t before, char32_t c) { return c == 0x301C && before >= U'0' && before <= U'9'; }

// JIS puts its long-vowel mark ー on A1BC, GB2312's 〖, and its brackets
// （）「」【】 and the like on A1CA..A1DB, where GB2312 has mathematical signs
// (（2008） is "∈2008∷"); a writer of GBK puts its own ー and brackets
// elsewhere (A960, A3A8, A1B2..A1BF). A ー after katakana, as Japanese
// lengthens a vowel, and a closing bracket after its opening one are JIS's
// marks in JIS's places: each, read as GB18030, is a sign no GBK text gives
// there.
constexpr std::pair<char32_t, char32_t> kJisBrackets[] = {
    {0xFF08, 0xFF09}, {0x3014, 0x3015}, {0xFF3B, 0xFF3D}, {0xFF5B, 0xFF5D}, {0x3008, 0x3009},
    {0x300A, 0x300B}, {0x300C, 0x300D}, {0x300E, 0x300F}, {0x3010, 0x3011},
};
// The bracket of JIS's that c opens, or that c closes (closing); 0 where it is none.
char32_t jisBracket(char32_t c, bool closing) {
    if (c < 0x3008 || (c > 0x3015 && c < 0xFF08) || c > 0xFF5D) return 0;
    for (const auto& [open, close] : kJisBrackets)
        if (c == (closing ? close : open)) return open;
    return 0;
}

// Whether a kanji is one of Japanese's commonest in a form of its own, which
// neither simplified Chinese (GB2312) nor traditional (Big5) writes: 県 広 圏
// 駅 (县 广 圈 站, 縣 廣 圈 驛). JIS X 0208 and GB2312 lay their rows out
// alike, not their characters: Japanese in EUC-JP read as GB18030 is hanzi
// of other characters, and its own reading holds such forms, which Chinese
// text never gives.
bool japaneseOwnForm(char32_t c) {
    static const std::vector<bool> own = [] {
        std::vector<bool> chinese(0xA000 - 0x4E00, false), out(chinese.size(), false);
        const auto mark = [&](char32_t cp) {
            if (cp >= 0x4E00 && cp < 0xA000) chinese[cp - 0x4E00] = true;
        };
        for (int lead = 0xA1; lead <= 0xF7; ++lead)
            for (int trail = 0xA1; trail <= 0xFE; ++trail) mark(gbTable().pairs[PairTable::index(lead, trail)]);
        for (int lead = 0xA1; lead <= 0xF9; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail)
                if (trail < 0x7F || trail > 0xA0) mark(big5Table().pairs[PairTable::index(lead, trail)]);
        for (char32_t cp = 0x4E00; cp < 0xA000; ++cp)
            out[cp - 0x4E00] = !chinese[cp - 0x4E00] && japaneseKanjiCost(cp).has_value();
        return out;
    }();
    return c >= 0x4E00 && c < 0xA000 && own[c - 0x4E00];
}
std::optional<JapaneseReading> japaneseReading(std::string_view s) {
    const Decoded japanese = decodeIn(s, "EUC-JP");
    if (!japanese.whole() || japanese.text == decodeAs(s, TextEncoding::Gb18030).text)
        return std::nullopt;
    if (!smallKanaAfterTheIRow(japanese.text)) return std::nullopt;
    Tally t(Reading::ShiftJis);
    tallyUtf8(t, japanese.text);
    JapaneseReading r{t.finish()};
    Plausibility& p = r.weight;
    if (p.bad > 0 || p.privateUse > 0) return std::nullopt;
    p.score -= kanjiBesideKanaCost(japanese.text);
    char32_t before = 0, cp, open = 0;
    for (std::size_t i = 0; i < japanese.text.size();) {
        i += std::max<std::size_t>(1, utf8At(japanese.text, i, cp));
        r.words += chineseWordPair(before, cp);
        r.ownForms += japaneseOwnForm(cp);
        r.kanaPairs += kana(before) && kana(cp);
        r.ranges += jisRange(before, cp);
        r.marks += cp == 0x30FC && before >= 0x30A1 && before <= 0x30FA;
        if (const char32_t closed = jisBracket(cp, true); closed && closed == open) {
            ++r.marks;
            open = 0;
        }
        if (jisBracket(cp, false)) open = cp;
        if (r.commonKanji && cp >= 0x80 && !(ideograph(cp) && japaneseKanjiCost(cp))) r.commonKanji = false;
        before = cp;
    }
    return r;
}

bool katakanaWords(std::string_view utf8);

// Japanese writes a foreign place's or language's name in katakana and
// glues to it a kanji that says what it is, often in a form of Japanese's
// own (アガゴ県): such forms right after katakana, where the text's kana
// are katakana words, in the EUC-JP reading. Against a page's hanzi each
// counts as a word does: no Chinese page gives it, and Big5's hanzi read
// so are mostly hiragana or small kana beside them (僮仆 is "広げ").
std::size_t ownFormsAfterKatakana(std::string_view s) {
    const Decoded japanese = decodeIn(s, "EUC-JP");
    if (!japanese.whole() || !katakanaWords(japanese.text)) return 0;
    std::size_t n = 0;
    char32_t before = 0, cp;
    for (std::size_t i = 0; i < japanese.text.size();) {
        i += std::max<std::size_t>(1, utf8At(japanese.text, i, cp));
        n += before >= 0x30A0 && before <= 0x30FF && japaneseOwnForm(cp);
        before = cp;
    }
    return n;
}

}  // namespace

std::optional<Plausibility> eucJpWeight(std::string_view s, const Plausibility& gb) {
    if (gb.kana == 0) return std::nullopt;
    const auto japanese = japaneseReading(s);
    if (!japanese) return std::nullopt;
    Plausibility p = japanese->weight;
    // The kana of both readings are the same characters, which Japanese
    // weighs the cheaper: they are weighed alike, so that GBK's kana words
    // beside hanzi ("カメラ店") do not make their bytes Japanese.
    p.score -= long(gb.kana) * (kKanaWord - kJapaneseKana);
    return p;
}

bool farLikelierInEucJp(std::string_view s, const Plausibility& gb, const Plausibility& page) {
    const auto japanese = eucJpWeight(s, gb);
    if (!japanese) return false;
    // The page's reading is not GB18030's: the kana are no characters of
    // both, and weigh as Japanese's. The page claims its reading: odds of
    // their own against a foreign file, as many as the prior.
    const long kanaAlike = long(gb.kana) * (kKanaWord - kJapaneseKana);
    return japanese->score + kanaAlike + kOneWord * long(ownFormsAfterKatakana(s)) >=
           page.score + kEncodingMargin + 2 * kForeignPrior;
}

namespace {

// Whether every kana of a text is katakana, in words as Japanese writes
// them: none begins with a small kana, ン or ー, and a small kana follows a
// full one (ッ a small ャ ュ ョ too: チャット). Big5 puts its commonest hanzi
// on the leads A4 and A5, where JIS and GB2312 put hiragana and katakana;
// read so they are kana of both kinds in no order (公尺 is "そへ", 尼尼 "ェェ").
bool katakanaWords(std::string_view utf8) {
    const auto small = [](char32_t c) {
        switch (c) {
        case 0x30A1: case 0x30A3: case 0x30A5: case 0x30A7: case 0x30A9: case 0x30C3: case 0x30E3: case 0x30E5:
        case 0x30E7: case 0x30EE: case 0x30F5: case 0x30F6:
            return true;
        default: return false;
        }
    };
    const auto smallYa = [](char32_t c) { return c == 0x30E3 || c == 0x30E5 || c == 0x30E7; };
    char32_t before = 0, cp;
    for (std::size_t i = 0; i < utf8.size();) {
        i += std::max<std::size_t>(1, utf8At(utf8, i, cp));
        if (kana(cp)) {
            if (cp < 0x30A0) return false;
            const bool first = !kana(before);
            if (first && (small(cp) || cp == 0x30F3 || cp == 0x30FC)) return false;
            const bool fullBefore = !first && !small(before) && before != 0x30F3 && before != 0x30FC;
            if (small(cp) && !fullBefore && !(cp == 0x30C3 && smallYa(before))) return false;
        }
        before = cp;
    }
    return true;
}

}  // namespace

namespace {

// Whether katakana words read from a page's bytes weigh far likelier as
// Japanese than the page's reading of them. The page's hanzi that form
// words count for it, as they count for Big5 elsewhere.
bool katakanaLikelierThanPage(std::string_view s, const std::string& japanese, const Plausibility& page) {
    if (!katakanaWords(japanese)) return false;
    Tally t(Reading::ShiftJis);
    tallyUtf8(t, japanese);
    const Plausibility p = t.finish();
    const long words = long(wordPairsIn(s, big5Table(), kChineseWords, true).value_or(0));
    return p.bad == 0 && p.privateUse == 0 &&
           p.score >= page.score + kOneWord * words + kEncodingMargin + kForeignPrior;
}

}  // namespace

bool kanaLikelierThanPage(std::string_view s, const Plausibility& gb, const Plausibility& page) {
    if (gb.kana == 0 || gb.bad > 0 || gb.suspicious()) return false;
    const Decoded japanese = decodeIn(s, "EUC-JP");
    if (!japanese.whole() || japanese.text != decodeAs(s, TextEncoding::Gb18030).text) return false;
    return katakanaLikelierThanPage(s, japanese.text, page);
}

namespace {

// JIS's long-vowel mark ー has the bytes of GB2312's 〖 (A1BC), and a
// writer of GBK puts its own ー elsewhere (A960): read as GB18030, the kana
// words of Japanese in EUC-JP are its kana with an unpaired 〖 after a kana
// wherever ー stands. The GB18030 text with each such 〖 as that ー.
std::string withJisLongVowels(std::string_view gbText) {
    std::string out;
    char32_t before = 0, cp;
    for (std::size_t i = 0; i < gbText.size();) {
        const std::size_t len = std::max<std::size_t>(1, utf8At(gbText, i, cp));
        if (cp == 0x3016 && kana(before)) maintenance::appendUtf8(out, 0x30FC);
        else out.append(gbText.substr(i, len));
        i += len;
        before = cp;
    }
    return out;
}

}  // namespace

bool longVowelKanaLikelierThanPage(std::string_view s, const Plausibility& gb, const Plausibility& page) {
    if (gb.kana == 0 || gb.bad > 0) return false;
    const Decoded japanese = decodeIn(s, "EUC-JP");
    const std::string gbText = decodeAs(s, TextEncoding::Gb18030).text;
    // Kana and ー alone, each ー where GB18030 reads JIS's bytes for it.
    if (!japanese.whole() || japanese.text == gbText || japanese.text != withJisLongVowels(gbText)) return false;
    // The GB18030 reading is out: its ー are no GBK's. What is left is
    // weighed as kana against a page's hanzi are.
    return katakanaLikelierThanPage(s, japanese.text, page);
}

long kanjiBesideKanaCost(std::string_view utf8) {
    std::u32string cps;
    char32_t cp;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t len = utf8At(utf8, i, cp);
        cps.push_back(len ? cp : kBad);
        i += std::max<std::size_t>(len, 1);
    }
    long bits = 0;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (!ideograph(cps[i]) || japaneseKanjiCost(cps[i])) continue;
        if ((i > 0 && kana(cps[i - 1])) || (i + 1 < cps.size() && kana(cps[i + 1])))
            bits += std::max(0, kUnlistedIdeograph - hanziCosts()(cps[i]));
    }
    return bits;
}

namespace {

// Whether bytes are Japanese in EUC-JP, far likelier so than GBK and than
// Big5 by the margin and the prior of a foreign file. Where the GB18030
// reading holds kana, it is Japanese written in GBK if anything, and the
// hanzi glued to its kana are the kanji of its words: weighed so in both
// readings, one that is none of Japanese's common kanji (剑, the bytes of
// 州) is as rare as a kanji can be. Kanji side by side that form words tell
// as they tell Big5 (文字 is "矢机"), each worth kOneWord beyond twice the
// words of the GB18030 reading. Kanji alone read as GB18030 are common hanzi
// as often, and only words tell them (南極大陸 is "祁端络桅"): a Chinese name
// of no word reads as two words of EUC-JP now and then (洛拉省 as 代性福),
// and EUC-JP is refused, not asked about, so it needs one word more than
// Big5 needs to be asked about. Against Big5's hanzi, the kana weigh as
// Japanese's, and Big5's hanzi that form words count for it as well.
bool eucJpNamed(std::string_view s, const Plausibility& gb) {
    const auto gbWords = wordPairsIn(s, gbTable(), kChineseWords, false);
    // Kanji alone: a GB18030 reading of that many words is Chinese, and a
    // long file is not read as EUC-JP for the rule.
    if (gb.kana == 0 && (!gbWords || *gbWords >= kChineseWords)) return false;
    const auto japanese = japaneseReading(s);
    if (!japanese) return false;
    const long chinese = long(gbWords.value_or(0));
    // Each of Japanese's own forms counts as a word does: no Chinese gives it.
    const long own = long(japanese->ownForms);
    // JIS's 〜 after a digit counts as an own form does, and where the
    // GB18030 reading forms no word it stands for the piece of evidence that
    // the kanji beside it lack; the EUC-JP reading must then be likelier by
    // the prior of a foreign file twice, as a page's claim asks for it.
    const long ranges = long(japanese->ranges), needed = 2 * chinese + long(kBig5Words) + 1;
    // JIS's marks in their places count as words do, in the count and in the weight.
    const long words = long(japanese->words + japanese->marks);
    const bool ranged = gb.kana == 0 && words + own < needed;
    const long score = japanese->weight.score + kOneWord * (words - 2 * chinese);
    // A name of kanji alone forms a word or two at most, and a common kanji
    // reads as a common hanzi as often: its words and own forms fall short
    // of the count. Where every kanji of it is one of Japanese's commonest
    // (Chinese read as EUC-JP meets JIS's rare ones wherever its hanzi have
    // the leads D0..D7: 在 这 中 种 作), the words and own forms are weighed
    // in bits beside the characters instead, each worth kOneWord, and the
    // whole must bear out the margin, the prior of a foreign file twice (as
    // for a range) and the words Big5 needs to be asked about. KS X 1001 puts
    // its Hangul syllables on JIS's rows of common kanji too: a Korean
    // reading as believable leaves it to the question about Korean.
    const bool commonKanjiWeighed = gb.kana == 0 && japanese->commonKanji &&
                                    score + kOneWord * own - gb.score >=
                                        kEncodingMargin + 2 * kForeignPrior + kOneWord * long(kBig5Words) &&
                                    koreanBelievable(s) == Doubt::None;
    if (gb.kana == 0 && !commonKanjiWeighed && words + own + ranges < needed - (chinese == 0 && ranges > 0 ? 1 : 0))
        return false;
    const long kanaAlike = long(gb.kana) * (kKanaWord - kJapaneseKana);
    const long asJapanese = gb.score - (gb.kana > 0 ? kanjiBesideKanaCost(decodeAs(s, TextEncoding::Gb18030).text) : 0);
    const long big5Words = long(wordPairsIn(s, big5Table(), kChineseWords, true).value_or(0));
    // Where no two kana stand side by side, no word of kana speaks for
    // Japanese, and a Big5 reading whose hanzi form more words than its
    // kanji is Chinese: Big5's commonest hanzi have the bytes of kana (公釐
    // is "そ大").
    if (gb.kana > 0 && japanese->kanaPairs == 0 && big5Words > words + own) return false;
    const long big5 = big5OrNone(s).score + kOneWord * big5Words;
    return score - kanaAlike >= asJapanese + kEncodingMargin + kForeignPrior * (ranged ? 2 : 1) &&
           score >= big5 + kEncodingMargin + kForeignPrior;
}

// Whether the GB18030 reading of a short text holds what no writer of GBK
// puts in a name or a line of its own: a drawing sign that no table's line
// or dash is drawn with, glued to a hanzi or a kana on either side (烏汶 in
// Big5 is "疩╖", 帕馬 "┈皑"), or hiragana's small ゃ, ゅ or ょ after a hanzi
// or after a kana but hiragana of the i row (扎爾馬文 is "ゃ焊皑ゅ", 芒戈文 "▇むゅ").
// GBK's text draws its tables and its dashes with GB2312's solid lines,
// glued to its words (│上, ──文); the dashed lines of GB2312 (┄ to ┋) and
// the double lines, arcs and blocks that GBK added (═ to ▏) are where Big5
// puts its commonest hanzi (leads A8 and A9), and so are the kana (A4, A5).
bool strayDrawingOrKanaInGb(std::string_view s) {
    const std::string text = decodeAs(s, TextEncoding::Gb18030).text;
    const auto stray = [](char32_t c) { return (c >= 0x2504 && c <= 0x250B) || (c >= 0x2550 && c <= 0x259F); };
    const auto word = [](char32_t c) { return ideograph(c) || kana(c); };
    char32_t before = 0, cp;
    for (std::size_t i = 0; i < text.size();) {
        i += std::max<std::size_t>(1, utf8At(text, i, cp));
        if ((stray(before) && word(cp)) || (word(before) && stray(cp))) return true;
        if (smallYaYuYo(cp) && (ideograph(before) || (kana(before) && !iRowHiragana(before)))) return true;
        before = cp;
    }
    return false;
}

// A short text whose GB18030 reading holds such a sign or kana, and whose
// Big5 reading is believable text, leaves the user to choose between them,
// whichever the weighing makes the likelier: the signs and kana are priced
// as a shop's text may hold them, not as what they are beside hanzi here.
Doubt big5OverStrayDrawingOrKana(std::string_view s) {
    if (!strayDrawingOrKanaInGb(s)) return Doubt::None;
    return weigh(s, Reading::Big5).believable() ? Doubt::Big5OrGb : Doubt::None;
}

}  // namespace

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
    const long ahead = j.weight.score - j.other.score;
    if (j.weight.bad == 0 && j.other.bad == 0 &&
        (ahead < kEncodingMargin || (ahead < kBelievableMargin && j.weight.believable() && j.other.believable())))
        j.doubt = Doubt::Close;
    else if (const auto korean = isUtf8 ? std::nullopt : koreanEvidence(s);
             korean && *korean >= kEncodingMargin + kKoreanPrior && !big5AsLikelyAsKorean(s, j.weight, *korean))
        j.doubt = Doubt::Korean;
    else if (!isUtf8 && eucJpNamed(s, j.weight))
        j.doubt = Doubt::EucJp;
    else if (!isUtf8 && koreanPowersBesideAscii(s))
        j.doubt = Doubt::Korean;
    else if (j.weight.suspicious()) j.doubt = foreignDoubt(s, j.weight);
    if (j.doubt == Doubt::None && !isUtf8) j.doubt = big5ByWords(s);
    if (j.doubt == Doubt::None && !isUtf8 && j.weight.beyondAscii <= kShortText) j.doubt = big5Believable(s, j.weight);
    if (j.doubt == Doubt::None && !isUtf8 && j.weight.beyondAscii <= kShortText) j.doubt = big5OverRareExtra(s, j.weight);
    if (j.doubt == Doubt::None && !isUtf8) j.doubt = koreanBelievable(s);
    if (j.doubt == Doubt::None && !isUtf8 && j.weight.beyondAscii <= kShortText)
        j.doubt = big5OverUnchineseExtra(s, j.weight);
    if (j.doubt == Doubt::None && !isUtf8 && j.weight.beyondAscii <= kShortText) j.doubt = big5OverStrayDrawingOrKana(s);
    return j;
}

}  // namespace weighing

using namespace weighing;
using maintenance::appendUtf8;

namespace {

// bytes in an iconv encoding as UTF-8, into d, as far as they are characters of it.
void convertInto(std::string_view bytes, const std::string& encoding, Decoded& d) {
    d.text.clear();
    if (bytes.empty()) return;
    iconv_t cd = iconv_open("UTF-8", encoding.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) sourceError("不支持的文字编码 " + encoding + "。");
    std::string& out = d.text;
    out.resize(bytes.size() * 4 + 16);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    std::size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
    const int why = rc == static_cast<std::size_t>(-1) ? errno : 0;
    // A page that composes its accents (Windows-1258) holds a character back
    // until it knows no accent follows: the end of the text gives it.
    if (rc != static_cast<std::size_t>(-1) || why == EILSEQ || why == EINVAL) iconv(cd, nullptr, nullptr, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    if (rc == static_cast<std::size_t>(-1) || inLeft != 0) {
        d.badAt = bytes.size() - inLeft;
        d.cut = why == EINVAL;
    }
}

}  // namespace

std::string convertToUtf8(std::string_view bytes, const std::string& encoding) {
    Decoded d;
    convertInto(bytes, encoding, d);
    if (!d.whole()) sourceError("文字不是有效的 " + encoding + " 编码。");
    return std::move(d.text);
}

Plausibility weighText(std::string_view utf8) { return weigh(utf8, Reading::Utf8); }

Judgement judgeEncoding(std::string_view s) {
    if (!ado::detail::shortcutsOn()) return judgeEncodingInFull(s);
    return decide(s, weighBothByLines(s));
}

Judgement judgeEncodingInFull(std::string_view s) { return decide(s, weighBoth(s)); }

Judgement judgeNamedGb18030(std::string_view s) {
    Judgement j;
    j.encoding = TextEncoding::Gb18030;
    j.weight = weigh(s, Reading::Gb18030);
    if (j.weight.suspicious() && foreignDoubt(s, j.weight) == Doubt::Big5) j.doubt = Doubt::Big5;
    // Hanzi that form words read as Big5 and none read as GB18030 say Big5
    // whatever the page claims (南極洲 is "玭伐瑆"); not where the GB18030
    // reading is words of GBK's own Cyrillic or Greek, which read as Big5
    // are hanzi that form words now and then.
    else if (big5ByWords(s) == Doubt::Big5 && !alphabetWords(decodeAs(s, TextEncoding::Gb18030).text, Words::Sure))
        j.doubt = Doubt::Big5;
    return j;
}

bool undecided(Doubt doubt) { return doubt == Doubt::Close || doubt == Doubt::Big5OrGb; }

const char* encodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Gb18030: return "GB18030";
    case TextEncoding::Big5: return "Big5";
    }
    return "";
}

std::string big5Refusal() { return "看来是 Big5（繁体）编码的文字；只能读取 GB18030 和 Unicode 编码的文字。"; }
std::string koreanRefusal() { return "看来是 EUC-KR（韩文）编码的文字；只能读取 GB18030 和 Unicode 编码的文字。"; }
std::string shiftJisRefusal() { return "看来是 Shift-JIS（日文）编码的文字；只能读取 GB18030 和 Unicode 编码的文字。"; }

std::string namedRefusal(Doubt doubt) {
    switch (doubt) {
    case Doubt::Big5: return big5Refusal();
    case Doubt::Korean: return koreanRefusal();
    case Doubt::ShiftJis: return shiftJisRefusal();
    case Doubt::EucJp: return "看来是 EUC-JP（日文）编码的文字；不能读取这种编码的文字。";
    default: return {};
    }
}

namespace {

// Whether the bytes are the start of a character of a double-byte encoding
// and nothing more: a lead byte, and in GB18030 (fourByte) the first two or
// three bytes of a four-byte character.
bool cutByEnd(std::string_view rest, bool fourByte) {
    const auto lead = [&](std::size_t k) { return byteAt(rest, k) >= 0x81 && byteAt(rest, k) <= 0xFE; };
    const auto digit = [&](std::size_t k) { return byteAt(rest, k) >= 0x30 && byteAt(rest, k) <= 0x39; };
    switch (rest.size()) {
    case 1: return lead(0);
    case 2: return fourByte && lead(0) && digit(1);
    case 3: return fourByte && lead(0) && digit(1) && lead(2);
    default: return false;
    }
}

// Whether the bytes are the start of a UTF-8 sequence and nothing more:
// some continuation makes them one.
bool utf8CutByEnd(std::string_view rest) {
    if (rest.empty() || rest.size() > 3) return false;
    char32_t cp;
    for (const char fill : {'\x80', '\xBF'}) {
        std::string whole(rest);
        whole.resize(4, fill);
        if (utf8At(whole, 0, cp) > rest.size()) return true;
    }
    return false;
}

// Bytes read through the table of a double-byte encoding, as far as they
// are characters of it.
Decoded decodeThrough(const PairTable& table, std::string_view s) {
    Decoded d;
    d.text.reserve(s.size() + s.size() / 2);
    walkTable(
        table, s,
        [&](char32_t c, std::size_t) {
            appendUtf8(d.text, c);
            return true;
        },
        [&](std::size_t at) {
            d.badAt = at;
            return false;
        });
    if (!d.whole()) d.cut = cutByEnd(s.substr(d.badAt), table.fourByte);
    return d;
}

}  // namespace

Decoded decodeAs(std::string_view s, TextEncoding encoding) {
    Decoded d;
    if (encoding == TextEncoding::Utf8) {
        char32_t cp;
        for (std::size_t i = 0, n = s.size(); i < n;) {
            const std::size_t len = utf8At(s, i, cp);
            if (len == 0) {
                d.text.assign(s.substr(0, i));
                d.badAt = i;
                d.cut = utf8CutByEnd(s.substr(i));
                return d;
            }
            i += len;
        }
        d.text.assign(s);
        return d;
    }
    return decodeThrough(encoding == TextEncoding::Big5 ? big5Table() : gbTable(), s);
}

Decoded decodeIn(std::string_view bytes, const std::string& encoding) {
    if (encoding == "UTF-8") return decodeAs(bytes, TextEncoding::Utf8);
    if (encoding == "GB18030") return decodeAs(bytes, TextEncoding::Gb18030);
    if (encoding == "Big5") return decodeAs(bytes, TextEncoding::Big5);
    Decoded d;
    try {
        convertInto(bytes, encoding, d);
    } catch (const vb::VbError&) {
        d = Decoded{};
        d.badAt = 0;
    }
    return d;
}

std::string_view withoutCutEnd(std::string_view bytes) {
    // An ASCII byte ends a character in both.
    if (bytes.empty() || static_cast<unsigned char>(bytes.back()) < 0x80) return bytes;
    // A line break ends a character in both: the last line tells.
    const std::size_t lastBreak = bytes.find_last_of('\n');
    const std::size_t from = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
    for (const TextEncoding e : {TextEncoding::Utf8, TextEncoding::Gb18030})
        if (const Decoded d = decodeAs(bytes.substr(from), e); d.cut) return bytes.substr(0, from + d.badAt);
    return bytes;
}

std::string encodingName(const std::string& encoding) {
    if (encoding == "CP932") return "Shift-JIS";
    if (encoding == "CP949") return "EUC-KR";
    return encoding;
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
            d.cut = true;
            return d;
        }
        char32_t cp = unit(i);
        std::size_t len = 2;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            const char32_t low = i + 3 < n ? unit(i + 2) : 0;
            if (low < 0xDC00 || low > 0xDFFF) {
                d.badAt = i;
                d.cut = i + 3 >= n;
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
