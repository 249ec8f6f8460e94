// The rules of the weighing of an encoding, each on both sides of its
// boundary: what a hanzi the frequency table does not hold costs, where
// the planes beyond the BMP stop being characters, the decision's margin,
// its tie and the count of UTF-8's long sequences, and what the evidence
// for Korean makes of a Chinese name, of hanja and of a text not quite
// Korean enough.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "maintenance/encoding_decision.h"
#include "maintenance/encoding_judgement.h"
#include "maintenance/text_encoding.h"
#include "maintenance/utf8_append.h"
#include "tests/maintenance/maintenance_fixture.h"

using importing::Doubt;
using importing::TextEncoding;
namespace w = importing::weighing;

namespace {

namespace table {
#include "maintenance/charfreq_table.inc"
}

using mainttest::encoded;
using mainttest::gbk;

int costAlone(char32_t cp, w::Reading reading = w::Reading::Utf8) {
    const std::u32string line{U'\n', cp, U'\n'};
    return w::Tally::costIn(reading, line, 1);
}

}  // namespace

// A hanzi the table does not hold, in the table's range and among the
// compatibility ideographs beyond it, is rarer than the rarest it holds,
// and rare enough to make its reading suspect.
TEST(EncodingRulesTest, AnUnlistedHanziIsRarerThanEveryListedOne) {
    int rarestListed = 0;
    char32_t unlisted = 0;
    for (std::size_t k = 0; table::kHanziCosts[k]; ++k) {
        const char32_t cp = table::kHanziCostFirst + char32_t(k);
        if (!w::ideograph(cp)) continue;
        if (table::kHanziCosts[k] == '0') {
            if (!unlisted) unlisted = cp;
        } else {
            rarestListed = std::max(rarestListed, w::hanziCosts()(cp));
        }
    }
    for (const auto& b : table::kHanziCostsBeyond) rarestListed = std::max(rarestListed, w::hanziCosts()(b.cp));
    ASSERT_NE(unlisted, 0u);
    char32_t unlistedCompatibility = 0;
    for (char32_t cp = 0xF900; cp <= 0xFAFF && !unlistedCompatibility; ++cp) {
        bool listed = false;
        for (const auto& b : table::kHanziCostsBeyond) listed = listed || b.cp == cp;
        if (!listed) unlistedCompatibility = cp;
    }
    for (const char32_t cp : {unlisted, unlistedCompatibility}) {
        EXPECT_GT(w::hanziCosts()(cp), rarestListed) << std::hex << unsigned(cp);
        bool suspect = false;
        EXPECT_EQ(w::Tally::costIn(w::Reading::Gb18030, std::u32string{U'\n', cp, U'\n'}, 1, &suspect),
                  w::hanziCosts()(cp));
        EXPECT_TRUE(suspect) << std::hex << unsigned(cp);
    }
}

// Beyond the BMP: the ideographs of planes 2 and 3 up to the last one
// assigned (U+323AF) are rarer than any two hanzi GBK writes; from U+323B0
// nothing is assigned, and private use of planes 15 and 16 is as wrong.
TEST(EncodingRulesTest, ThePlanesBeyondTheBmpAreWeighedByWhatAShopWrites) {
    struct Case {
        char32_t cp;
        int bits;
        bool privateUse;
    } cases[] = {
        {0x20000, w::kSupplementaryIdeograph, false},  // the first of extension B
        {0x24F7A, w::kSupplementaryIdeograph, false},  // 黏胶 read as UTF-8
        {0x2EF6D, w::kSupplementaryIdeograph, false},  // 甬江
        {0x31350, w::kSupplementaryIdeograph, false},  // the first of extension H
        {0x323AF, w::kSupplementaryIdeograph, false},  // the last of it
        {0x323B0, 4 * w::kBadByte, false},
        {0xDFFFF, 4 * w::kBadByte, false},
        {0xE000, w::kPrivateUse, true},
        {0xF0000, 4 * w::kBadByte, true},
        {0xF8E6C, 4 * w::kBadByte, true},  // 蟾宫
        {0x10FFFD, 4 * w::kBadByte, true},
    };
    // Two of the rarest hanzi GBK's first level holds, and the rarest at all.
    int rarestFirstLevel = 0;
    for (int lead = 0xB0; lead <= 0xD7; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const char32_t cp = w::gbTable().pairs[w::PairTable::index(lead, trail)];
            if (w::ideograph(cp)) rarestFirstLevel = std::max(rarestFirstLevel, w::hanziCosts()(cp));
        }
    EXPECT_GT(w::kSupplementaryIdeograph - w::kLongSequence,
              rarestFirstLevel + w::kUnlistedIdeograph + importing::kEncodingMargin);
    for (const Case& c : cases) {
        EXPECT_EQ(costAlone(c.cp), c.bits) << std::hex << unsigned(c.cp);
        std::string utf8;
        maintenance::appendUtf8(utf8, c.cp);
        EXPECT_EQ(importing::weighText(utf8).privateUse, c.privateUse ? 1u : 0u) << std::hex << unsigned(c.cp);
    }
}

// The decision on the weights of the two readings: the likelier wins, by
// at least the margin or it is in doubt; a tie goes to UTF-8, so damaged
// UTF-8 is refused as damaged; each character of three or four bytes of
// the UTF-8 reading counts for it.
TEST(EncodingRulesTest, TheDecisionsMarginTieAndLongSequences) {
    struct Case {
        long utf8, gb;
        std::size_t utf8Bad, utf8Long;
        TextEncoding encoding;
        Doubt doubt;
    } cases[] = {
        {-100, -104, 0, 0, TextEncoding::Utf8, Doubt::None},  // the margin exactly
        {-100, -103, 0, 0, TextEncoding::Utf8, Doubt::Close},
        {-104, -100, 0, 0, TextEncoding::Gb18030, Doubt::None},
        {-103, -100, 0, 0, TextEncoding::Gb18030, Doubt::Close},
        {-100, -100, 0, 0, TextEncoding::Utf8, Doubt::Close},
        {-100, -100, 1, 0, TextEncoding::Utf8, Doubt::None},  // a tie, damaged UTF-8
        {-101, -100, 1, 0, TextEncoding::Gb18030, Doubt::None},
        {-100, -101, 0, 1, TextEncoding::Utf8, Doubt::None},  // 3 for the long sequence: ahead by 4
        {-100, -99, 0, 1, TextEncoding::Utf8, Doubt::Close},
        {-100, -97, 0, 1, TextEncoding::Utf8, Doubt::Close},  // a tie with it
        {-100, -96, 0, 1, TextEncoding::Gb18030, Doubt::Close},
    };
    for (const Case& c : cases) {
        w::Readings r;
        r.ascii = false;
        r.utf8.score = c.utf8;
        r.utf8.bad = c.utf8Bad;
        r.utf8Multi = 1;
        r.utf8Long = c.utf8Long;
        r.gb.score = c.gb;
        const importing::Judgement j = w::decide("\xE7\xBA\xB8", r);
        const std::string what = std::to_string(c.utf8) + " against " + std::to_string(c.gb) + ", " +
                                 std::to_string(c.utf8Bad) + " bad, " + std::to_string(c.utf8Long) + " long";
        EXPECT_EQ(j.encoding, c.encoding) << what;
        EXPECT_EQ(j.doubt, c.doubt) << what;
        EXPECT_EQ(j.weight.score, c.encoding == TextEncoding::Utf8 ? c.utf8 + w::kLongSequence * long(c.utf8Long) : c.gb)
            << what;
    }
}

// A run of hanzi that may be a Chinese name after Korean text: one that
// speaks against Korean still does, one that would speak for it does not.
TEST(EncodingRulesTest, AChineseNameNeverSpeaksForKorean) {
    for (const std::string korean : {"서울종이", "한국상사", "부산무역"}) {
        const std::string bytes = encoded(korean, "CP949");
        const auto alone = w::koreanEvidence(bytes);
        ASSERT_TRUE(alone) << korean;
        const auto against = w::koreanEvidence(bytes + " " + gbk("陈国华"));
        const auto wouldBeFor = w::koreanEvidence(bytes + " " + gbk("李贸技"));
        ASSERT_TRUE(against && wouldBeFor) << korean;
        EXPECT_LT(*against, *alone) << korean;
        EXPECT_EQ(*wouldBeFor, *alone) << korean;
    }
}

// Chinese whose reading as Korean is likelier, but not by the margin and
// the prior for Korean, is read as Chinese: 积变 by 14 bits, and 腊背刂,
// whose 刂 is a hanja in Korean, by 11 only since hanja are seldom written
// in Korean (17 if they were not). Korean by far more is refused as Korean.
TEST(EncodingRulesTest, KoreanMustBeAheadByTheMarginAndItsPrior) {
    for (const std::string chinese : {"积变", "腊背刂"}) {
        const std::string bytes = gbk(chinese);
        const auto evidence = w::koreanEvidence(bytes);
        ASSERT_TRUE(evidence) << chinese;
        EXPECT_GT(*evidence, importing::kEncodingMargin) << chinese;
        EXPECT_LT(*evidence, importing::kEncodingMargin + w::kKoreanPrior) << chinese;
        const importing::Judgement j = importing::judgeEncoding(bytes);
        EXPECT_EQ(j.encoding, TextEncoding::Gb18030) << chinese;
        EXPECT_NE(j.doubt, Doubt::Korean) << chinese;
    }
    EXPECT_EQ(importing::judgeEncoding(encoded("서울종이", "CP949")).doubt, Doubt::Korean);
}

// The Shift-JIS reading weighs a kanji by the likelier of the tables of
// Chinese and of Japanese text: 産, which Chinese writes 產, is common in
// Japanese; a kanji Chinese writes more often keeps its Chinese cost, and
// one of no rank in Japanese text too. The other readings weigh by the
// Chinese table alone.
TEST(EncodingRulesTest, TheShiftJisReadingWeighsAKanjiByTheLikelierTable) {
    struct Case {
        char32_t cp;
        int shiftJis, gb;
    } cases[] = {
        {U'産', 11, 26},  // the rarest class a listed hanzi takes
        {U'辺', 13, w::hanziCosts()(U'辺')},
        {U'的', w::hanziCosts()(U'的'), w::hanziCosts()(U'的')},  // commoner in Chinese
        {U'嶻', w::hanziCosts()(U'嶻'), w::hanziCosts()(U'嶻')},  // no rank in Japanese
    };
    for (const Case& c : cases) {
        EXPECT_EQ(costAlone(c.cp, w::Reading::ShiftJis), c.shiftJis) << std::hex << unsigned(c.cp);
        EXPECT_EQ(costAlone(c.cp, w::Reading::Gb18030), c.gb) << std::hex << unsigned(c.cp);
        EXPECT_EQ(costAlone(c.cp, w::Reading::Big5), c.gb) << std::hex << unsigned(c.cp);
    }
    EXPECT_LT(*w::japaneseKanjiCost(U'的'), w::kVeryRareIdeograph);
    EXPECT_GT(*w::japaneseKanjiCost(U'的'), w::hanziCosts()(U'的'));
    EXPECT_FALSE(w::japaneseKanjiCost(U'嶻'));
    // Japanese of such kanji, whose GB18030 reading is GBK's rarest extras.
    for (const std::string japanese : {"旭産業", "東京産業", "広島,産業"})
        EXPECT_EQ(importing::judgeEncoding("NO,NAME\r\nK01," + encoded(japanese, "CP932") + "\r\n").doubt,
                  Doubt::ShiftJis)
            << japanese;
}

// Words of the Big5 reading against those of the GB18030 reading: twice
// as many and two more name Big5 where its reading is not behind by more
// than the margin (高雄華南實業商行 forms four, its GB18030 reading one by
// chance); one alone, where the GB18030 reading forms none, leaves the two
// in doubt where the Big5 reading is behind by at most five bits (螺絲 by
// five; the GBK name 丁凡浩, whose Big5 reading 間歇瘋 forms one word, by
// six), however far it is ahead (燈泡); two behind by more than the margin
// but not by more than five bits each are in doubt too. A private-use code
// of the GB18030 reading is no word of it (華南紡織 read as GBK holds one).
TEST(EncodingRulesTest, Big5WordsNameBig5OrLeaveItInDoubt) {
    struct Case {
        std::string text;
        const char* encoding;
        long ahead;  // bits by which the Big5 reading is the likelier
        Doubt doubt;
    } cases[] = {
        {"螺絲", "CP950", -5, Doubt::Big5OrGb},
        {"丁凡浩", "GBK", -6, Doubt::None},
        {"燈泡", "CP950", 10, Doubt::Big5OrGb},
        {"華南紡織", "CP950", 10, Doubt::Big5},
        {"香港貿易", "CP950", 0, Doubt::Big5},  // its ahead not held
        {"高雄華南實業商行", "CP950", 27, Doubt::Big5},
        {"標籤 pen\r\nA71,螺絲 tape", "CP950", -8, Doubt::Big5OrGb},
        // Three words, behind by eleven bits: the count goes on past the two
        // that would have named Big5 had it been ahead.
        {"標籤\r\nK02,整潔\r\nK03,螺絲", "CP950", -11, Doubt::Big5OrGb},
    };
    for (const Case& c : cases) {
        const std::string bytes = "NO,NAME\r\nK01," + encoded(c.text, c.encoding) + "\r\n";
        const long ahead = w::weigh(bytes, w::Reading::Big5).score - w::weigh(bytes, w::Reading::Gb18030).score;
        if (c.ahead) {
            EXPECT_EQ(ahead, c.ahead) << c.text;
        }
        const importing::Judgement j = importing::judgeEncoding(bytes);
        EXPECT_EQ(j.encoding, TextEncoding::Gb18030) << c.text;
        EXPECT_EQ(j.doubt, c.doubt) << c.text << " ahead by " << ahead;
    }
}

// Where a sign a shop writes stands set apart (a blank, a digit, a line's or
// a field's end beside it and nothing beyond ASCII), it costs what a sign
// beside a number does; ¥ after a number does not (3楼). A word of kana
// costs kKanaWord and is no suspect, one kana alone is; a hanzi glued to
// small letters is suspect (Caf茅); a plane-2 hanzi is rare in GB18030's
// reading, where it has four bytes of its own, and no character of UTF-8's;
// a box-drawing line is one beside a word, not between two hanzi.
TEST(EncodingRulesTest, SignsSetApartKanaWordsAndGluedHanzi) {
    const struct {
        w::Reading reading;
        std::u32string line;
        std::size_t at;
        int bits;
        bool suspect;
    } cases[] = {
        {w::Reading::Utf8, U"\"\u00A5 13.50\"", 1, w::kSignBesideNumber, false},
        {w::Reading::Utf8, U"Made in China \u00A9", 14, w::kSignBesideNumber, false},
        {w::Reading::Utf8, U"XYZ\u00B0", 3, w::kSignBesideNumber, false},
        {w::Reading::Utf8, U"\u00BD", 0, w::kSignBesideNumber, false},
        {w::Reading::Utf8, U"3\u00A5", 1, w::kStraySign, false},
        {w::Reading::Utf8, U"\u00A5\u00A9", 0, w::kStraySign, false},
        {w::Reading::Gb18030, U"\u30BD\u30CB\u30FC", 1, w::kKanaWord, false},
        {w::Reading::Gb18030, U"\u4E2D\u30BD\u4E2D", 1, 24, true},
        {w::Reading::Gb18030, U"Caf\u8305", 3, -1, true},
        {w::Reading::Gb18030, U"\U0002C317", 0, w::kUnlistedIdeograph, true},
        {w::Reading::Utf8, U"\U0002C317", 0, w::kSupplementaryIdeograph, true},
        // A table's line between two hanzi is another page's hanzi (Big5's 緬甸語);
        // beside a word, a line.
        {w::Reading::Gb18030, U"\u7D68\u2568\u7C82", 1, w::kStraySign, true},
        {w::Reading::Gb18030, U"\u540D\u2502 ", 1, 14, false},
        {w::Reading::Gb18030, U"\u2502\u540D", 0, 14, false},
        // No-break spaces: between digits, or several of an indent; one alone is stray.
        {w::Reading::Utf8, U"1\u00A0000", 1, w::kSignBesideNumber, false},
        {w::Reading::Utf8, U"\u00A0\u00A0 $ make", 1, w::kSignBesideNumber, false},
        {w::Reading::Utf8, U"\u00A0 $ make", 0, w::kStraySign, false},
    };
    for (const auto& c : cases) {
        bool suspect = false;
        const int bits = w::Tally::costIn(c.reading, c.line, c.at, &suspect);
        if (c.bits >= 0) {
            EXPECT_EQ(bits, c.bits) << c.at;
        }
        EXPECT_EQ(suspect, c.suspect) << c.at;
    }
    // A line a web page indented with no-break spaces is UTF-8 ("聽聽聽" is none of GBK's).
    EXPECT_EQ(importing::readUnderClaim("NAME\n\xC2\xA0\xC2\xA0\xC2\xA0 $ info make\n", {}).encoding, "UTF-8");
}

// Two whole readings a person would both take for text (characters beyond
// ASCII, plausible, none suspect) are in doubt up to kBelievableMargin; one
// with a suspect character only up to kEncodingMargin.
TEST(EncodingRulesTest, TwoBelievableReadingsAreInDoubtUpToTheirMargin) {
    const struct {
        long ahead;
        std::size_t suspect;
        Doubt doubt;
    } cases[] = {
        {importing::kBelievableMargin - 1, 0, Doubt::Close},
        {importing::kBelievableMargin, 0, Doubt::None},
        {importing::kEncodingMargin - 1, 1, Doubt::Close},
        {importing::kEncodingMargin, 1, Doubt::None},
    };
    for (const auto& c : cases) {
        w::Readings r;
        r.ascii = false;
        r.utf8Multi = 1;
        for (importing::Plausibility* p : {&r.utf8, &r.gb}) p->beyondAscii = p->forIt = 1;
        r.utf8.score = -100 + c.ahead;
        r.gb.score = -100;
        r.gb.suspect = c.suspect;
        EXPECT_EQ(w::decide("\xC2\xA5", r).doubt, c.doubt) << c.ahead << " ahead, " << c.suspect << " suspect";
    }
}

// Short Korean of a common word or two: whose EUC-KR reading, Korean words
// throughout, is the likelier by the margin but not by the prior a Korean
// file needs is asked about (무역 by four bits, 고객 by fifteen), and by the
// prior refused as Korean (상품 by sixteen). A run read as a Chinese name
// speaks by what it has beyond the prior: 주문 read as 林巩 by nineteen
// bits, so seven, is asked about; the name 丁磊 by no more than the prior is
// read. Chinese whose reading as syllables is not words throughout (瑞丰家具
// is 흩료소야) is no Korean in doubt.
TEST(EncodingRulesTest, ShortKoreanLikelierThanItsGbReadingIsAskedAbout) {
    const struct {
        std::string text;
        const char* encoding;
        std::optional<long> inDoubt;
        Doubt doubt;
    } cases[] = {
        {"무역", "CP949", importing::kEncodingMargin, Doubt::KoreanOrGb},
        {"고객", "CP949", importing::kEncodingMargin + w::kKoreanPrior - 1, Doubt::KoreanOrGb},
        {"상품", "CP949", importing::kEncodingMargin + w::kKoreanPrior, Doubt::Korean},
        {"주문", "CP949", 19 - w::kKoreanPrior, Doubt::KoreanOrGb},
        {"丁磊", "GBK", 0, Doubt::None},
        {"瑞丰家具", "GBK", std::nullopt, Doubt::None},
    };
    for (const auto& c : cases) {
        const std::string bytes = "NO,NAME\r\nK01," + encoded(c.text, c.encoding) + "\r\n";
        EXPECT_EQ(w::koreanEvidence(bytes, w::KoreanWeighing::InDoubt), c.inDoubt) << c.text;
        const importing::Judgement j = importing::judgeEncoding(bytes);
        EXPECT_EQ(j.encoding, TextEncoding::Gb18030) << c.text;
        EXPECT_EQ(j.doubt, c.doubt) << c.text;
    }
    // 林巩 is a surname and a hanzi: weighed for certain it does not speak.
    EXPECT_EQ(w::koreanEvidence(encoded("주문", "CP949")), 0);
    EXPECT_TRUE(w::koreanEvidence(gbk("瑞丰家具")));
    // The question offers EUC-KR first, GB18030 second.
    const std::string bytes = "NO,NAME\r\nK01," + encoded("주문", "CP949") + "\r\n";
    const importing::ClaimedReading reading = importing::readUnderClaim(bytes, {});
    EXPECT_EQ(importing::askedReadings(bytes, reading), (std::vector<std::string>{"CP949", "GB18030"}));
}

// A GB18030 reading no person takes for text ("筿", very rare) beside a
// Big5 one that is ("電"), the likelier by the margin, is in doubt only in a
// text of up to kShortText characters beyond ASCII: longer Big5 forms words.
TEST(EncodingRulesTest, OnlyAShortTextLeavesABelievableBig5ReadingInDoubt) {
    const std::string bytes = encoded("電", "CP950");
    const long big5 = w::weigh(bytes, w::Reading::Big5).score;
    for (const std::size_t beyond : {w::kShortText, w::kShortText + 1}) {
        w::Readings r;
        r.ascii = false;
        r.utf8.score = -1000;
        r.utf8.bad = 1;
        r.gb.score = big5 - importing::kEncodingMargin;
        r.gb.beyondAscii = beyond;
        r.gb.forIt = beyond;
        r.gb.suspect = 1;
        const importing::Judgement j = w::decide(bytes, r);
        EXPECT_EQ(j.encoding, TextEncoding::Gb18030) << beyond;
        EXPECT_EQ(j.doubt, beyond <= w::kShortText ? Doubt::Big5OrGb : Doubt::None) << beyond;
    }
}

// A one-row file of a short text: how far its Big5 reading is ahead of its
// GB18030 one, both believable, and the doubt the judgement leaves, GB18030
// its reading.
struct ShortBig5Case {
    std::string text;
    const char* encoding;
    long ahead;  // bits by which the Big5 reading is the likelier
    Doubt doubt;
};
template <std::size_t N>
void expectShortBig5Doubts(const ShortBig5Case (&cases)[N]) {
    for (const auto& c : cases) {
        const std::string bytes = "NO,NAME\r\nK01," + encoded(c.text, c.encoding) + "\r\n";
        const importing::Plausibility big5 = w::weigh(bytes, w::Reading::Big5), gb = w::weigh(bytes, w::Reading::Gb18030);
        EXPECT_EQ(big5.score - gb.score, c.ahead) << c.text;
        EXPECT_TRUE(big5.believable() && gb.believable()) << c.text;
        const importing::Judgement j = importing::judgeEncoding(bytes);
        EXPECT_EQ(j.encoding, TextEncoding::Gb18030) << c.text;
        EXPECT_EQ(j.doubt, c.doubt) << c.text;
    }
}
// A one-row file of a short Big5 text, under each claim: asked about with
// Big5 offered first, GB18030 second.
void expectAskedBig5First(const std::string& text, const std::vector<importing::PageClaim>& claims = {importing::PageClaim{}}) {
    const std::string bytes = "NO,NAME\r\nK01," + encoded(text, "CP950") + "\r\n";
    for (const importing::PageClaim& claim : claims) {
        const importing::ClaimedReading reading = importing::readUnderClaim(bytes, claim);
        EXPECT_EQ(importing::askedReadings(bytes, reading), (std::vector<std::string>{"Big5", "GB18030"})) << text;
    }
}

// GBK reads the trails 40..7E of Big5's commonest hanzi (leads A4..C6) as
// its extras. A short text whose GB18030 reading holds one that the
// simplified weights hold at their least (翴 for 點, 畄 for 島, 琭 for 柏),
// and whose Big5 reading is believable and the likelier by seven bits or
// more, is in doubt between the two. Not at six (GBK's 甡, Big5's 害), not
// for an extra a class commoner (GBK's 癬, Big5's 起, ahead by nine), nor for
// one on the bytes of a hanzi of Big5's second level (GBK's 蒃, Big5's 万).
TEST(EncodingRulesTest, ARareGbkExtraOnACommonBig5HanzisBytesLeavesAShortTextInDoubt) {
    const ShortBig5Case cases[] = {
        {"點", "CP950", 9, Doubt::Big5OrGb},
        {"萌島", "CP950", 7, Doubt::Big5OrGb},
        {"柏沙", "CP950", 7, Doubt::Big5OrGb},
        {"甡", "GBK", 6, Doubt::None},
        {"癬", "GBK", 9, Doubt::None},
        {"蒃", "GBK", 9, Doubt::None},
    };
    expectShortBig5Doubts(cases);
    expectAskedBig5First("點");
}

// Some of GBK's extras on the bytes of Big5's commonest hanzi are hanzi that
// neither GB2312 nor Big5 holds, no Chinese text's: Big5's 語 is 粂, a
// Japanese form. A short text whose GB18030 reading holds one, and whose
// Big5 reading is believable and not the less likely, is in doubt between
// the two, down to even odds (奧杰布瓦語); not a bit behind (傑語). An extra
// that Big5 holds itself, a traditional form (Big5's 節 is 竊), is no such
// hanzi.
TEST(EncodingRulesTest, AnExtraNoChineseWritesOnACommonBig5HanzisBytesLeavesAShortTextInDoubt) {
    const ShortBig5Case cases[] = {
        {"瑤語", "CP950", 1, Doubt::Big5OrGb},
        {"奧杰布瓦語", "CP950", 0, Doubt::Big5OrGb},
        {"傑語", "CP950", -1, Doubt::None},
        {"節", "CP950", 3, Doubt::None},
    };
    expectShortBig5Doubts(cases);
    expectAskedBig5First("豐語");
}

// A short text whose GB18030 reading glues to a hanzi or kana a drawing
// sign that no table's line or dash is drawn with (烏汶 is "疩╖", 帕馬 "┈皑",
// 濟袞秀 "蕾砄╭"), or puts hiragana's small ゃ, ゅ or ょ after a hanzi or a
// kana not of the i row (芒戈文 is "▇むゅ"), is no text a writer of GBK
// wrote: where its Big5 reading is believable, the two are in doubt,
// whichever the likelier. Not where the sign stands apart from the hanzi
// (帕 馬 is "┈ 皑"), nor for GB2312's solid lines that GBK's tables glue to
// their words (岫馬 is "│皑"), nor for a small kana after the i row, as
// Japanese writes it (切扎 is "ちゃ").
TEST(EncodingRulesTest, ASignOrSmallKanaNoGbkWriterGluesToHanziLeavesAShortTextInDoubt) {
    const ShortBig5Case cases[] = {
        {"烏汶", "CP950", -2, Doubt::Big5OrGb},
        {"帕馬", "CP950", 3, Doubt::Big5OrGb},
        {"濟袞秀", "CP950", -1, Doubt::Big5OrGb},
        {"芒戈文", "CP950", -4, Doubt::Big5OrGb},
    };
    expectShortBig5Doubts(cases);
    for (const std::string& text : {encoded("帕 馬", "CP950"), encoded("岫馬", "CP950"), encoded("切扎", "CP950")}) {
        const std::string bytes = "NO,NAME\r\nK01," + text + "\r\n";
        EXPECT_TRUE(w::weigh(bytes, w::Reading::Big5).believable()) << text;
        EXPECT_EQ(importing::judgeEncoding(bytes).doubt, Doubt::None) << text;
    }
    // Under a page naming GBK too.
    expectAskedBig5First("烏汶", {importing::PageClaim{}, importing::dbaseClaim("LDID/122")});
}

// Big5's common hanzi read as EUC-KR are Hangul and jamo now and then:
// 扎爾馬文 reads as "ㅳ보감ㅵ", 27 bits likelier than its GB18030 reading
// ("ゃ焊皑ゅ") and enough for Korean's margin and prior, yet not ahead of
// its Big5 reading by the margin; 高雄 as "값땡", Hangul throughout. Such a
// text is no Korean the weighing names or asks about: its Big5 reading is
// the one weighed beside GB18030's, under a page naming UTF-8 as well. Korean
// whose Big5 reading is believable but behind by more (광년) stays Korean.
TEST(EncodingRulesTest, Big5ThatReadsAsKoreanIsNoLikelierKorean) {
    const std::string zaerma = encoded("扎爾馬文", "CP950");
    const auto evidence = w::koreanEvidence(zaerma);
    ASSERT_TRUE(evidence.has_value());
    EXPECT_GE(*evidence, importing::kEncodingMargin + w::kKoreanPrior);
    const importing::Plausibility gb = w::weigh(zaerma, w::Reading::Gb18030), big5 = w::weigh(zaerma, w::Reading::Big5);
    EXPECT_TRUE(big5.believable());
    EXPECT_LT(gb.score + *evidence, big5.score + importing::kEncodingMargin);
    EXPECT_EQ(importing::judgeEncoding(zaerma).doubt, Doubt::Big5);
    for (const std::string& text : {zaerma, encoded("高雄", "CP950")}) {
        const std::string bytes = "NO,NAME\r\nK01," + text + "\r\n";
        for (const importing::PageClaim& claim : {importing::PageClaim{}, importing::dbaseClaim("UTF-8")}) {
            const importing::ClaimedReading reading = importing::readUnderClaim(bytes, claim);
            EXPECT_EQ(importing::askedReadings(bytes, reading), (std::vector<std::string>{"Big5", "GB18030"})) << text;
        }
    }
    const std::string korean = encoded("광년", "CP949");
    EXPECT_TRUE(w::weigh(korean, w::Reading::Big5).believable());
    EXPECT_EQ(importing::judgeEncoding(korean).doubt, Doubt::Korean);
}

// A given name written in GBK's extras reads somewhat likelier as kanji
// (彧晞 by ten bits), as Hong Kong characters of Big5 (塅 by seven) or as
// Windows-1252 signs ("塅" is "‰J"), and a file of such names adds those
// up; it is read as GBK. Shift-JIS of those leads alone, or Big5 of GBK's
// extras alone, is named where one text bears it out on its own by the
// margin and the prior (印刷 by twelve bits, exactly those), and
// Windows-1252 where it holds Western letters (Müller).
TEST(EncodingRulesTest, GivenNamesOfGbkExtrasAreNoForeignText) {
    const struct {
        std::string bytes;
        Doubt doubt;
    } cases[] = {
        {gbk("彧晞"), Doubt::None},
        {gbk("彧晞") + "\r\nK02," + gbk("彧晞"), Doubt::None},
        {encoded("印刷", "CP932"), Doubt::ShiftJis},
        {gbk("彧晞") + "\r\nK02," + encoded("東京", "CP932"), Doubt::ShiftJis},
        {gbk("塅"), Doubt::None},
        {gbk("塅") + "\r\nK02," + gbk("塅"), Doubt::None},
        {gbk("塅") + "\r\nK02," + gbk("瑄"), Doubt::None},  // 瑄 an extra of trail below A1
        {encoded("Müller", "CP1252"), Doubt::Foreign},
    };
    for (const auto& c : cases) {
        const std::string bytes = "NO,NAME\r\nK01," + c.bytes + "\r\n";
        const importing::Judgement j = importing::judgeEncoding(bytes);
        EXPECT_EQ(j.encoding, TextEncoding::Gb18030) << c.bytes;
        EXPECT_EQ(j.doubt, c.doubt) << c.bytes;
    }
    const std::string line = "K01," + encoded("印刷", "CP932") + "\r\n";
    EXPECT_EQ(w::weigh(line, w::Reading::ShiftJis).score - w::weigh(line, w::Reading::Gb18030).score,
              importing::kEncodingMargin + 8);
}

// The words of an alphabet in UTF-8, each rule on both sides: the letters
// its languages write today and the rest of their blocks, the punctuation
// that belongs to no word, two alphabets glued together, a letter alone and
// a Latin word of three with a small first (no word for certain; a word
// beside sure ones as long as the sure ones hold as many letters), a word
// of two only beside a sure one; Hebrew's points and Arabic's vowel marks
// inside a word, counted as no letter; a word of another alphabet than
// Latin's in other case or glued to a number, beside sure ones; ʻ and ʼ
// after a Latin letter as letters of its word (Uzbek, Polynesian).
TEST(EncodingRulesTest, TheWordsOfAnAlphabetAreLettersItsLanguagesWrite) {
    using W = w::Words;
    const struct {
        std::string text;
        bool sure, beside;
    } cases[] = {
        {"Αθηνών ώρες", true, true},        // Ά..ώ
        {"ϐρες", false, false},             // U+03D0, past ώ
        {"Άνδρος", true, true},             // U+0386
        {"΅ab", false, false},              // U+0385, before Ά
        {"ґанок Київ", true, true},         // Ukrainian ґ, U+0491
        {"џеп", true, true},                // U+045F
        {"Ѡар", false, false},              // U+0460
        {"һын", false, false},              // U+04BB: 一 of GBK
        {"Brașov", true, true},             // ș U+0219
        {"Lǚ Xīn", true, true},             // ǚ U+01DA
        {"aơba", true, true},               // ơ U+01A1
        {"aƣba", false, false},             // ƣ U+01A3: 疲 of GBK
        {"Việt Nam", true, true},           // ệ U+1EC7
        {"مصر، ليبيا؛ تونس؟", true, true},  // Arabic comma, semicolon, question mark
        {"Николай", true, true},
        {"Nиколай", false, false},          // Latin glued to Cyrillic
        {"Ελλάδαд", false, false},          // Greek glued to Cyrillic
        {"метр. т", false, true},           // a letter alone beside a word
        {"т.", false, false},               // a letter alone
        {"Sāi ālà", false, true},           // three letters with a small first: 3 beside 3
        {"Sāi ālà ū", false, false},        // 3 beside 4
        {"Эн", false, false},               // two letters alone
        {"Эн Луара", true, true},           // two beside a word
        {"אפַקה", true, true},              // a point inside a word: four letters
        {"אַב", false, false},              // two letters and a point
        {"ַאב", false, false},              // a point before any letter
        {"كَتَبَ", true, true},              // Arabic vowel marks inside a word
        {"Москва МВт", false, true},        // a word in other case beside a sure one
        {"МВт", false, false},              // alone
        {"ירושלים פוטיר1708", false, true}, // glued to a number, beside a sure word
        {"Москва ВтВтВтВ", false, false},   // more letters than the sure word holds
        {"Москва PVCá", false, false},      // a Latin word in other case is a hanzi glued to a code
        {"Provinz Fargʻona", true, true},   // ʻ and ʼ are letters of the Latin word they stand in
        {"paʻanga tongani", true, true},
        {"maʼmuriy", true, true},
        {"Farg ʻona", false, false},        // set apart: a sign
        {"мʼята", false, true},             // between Cyrillic letters it stays a sign
    };
    for (const auto& c : cases) {
        const std::string t = c.text + "\n";
        EXPECT_EQ(w::alphabetWords(t, W::Sure), c.sure) << c.text;
        EXPECT_EQ(w::alphabetWords(t, W::Beside), c.beside) << c.text;
    }
}

// What the words of an alphabet decide for whole UTF-8 that the weighing,
// made for Chinese, reads as GB18030 or leaves in doubt beside it: words
// beside sure ones are UTF-8 where uchardet names it (метр. т), or,
// whatever it names, where the GB18030 reading is no believable text (Sāi
// ālà is S膩i 膩l脿, cuillères is cuill猫res); fewer letters in sure words,
// or none, leave the weighing's reading; and GBK whose bytes read as letters
// beyond the alphabets' own (系统 as ϵͳ, 疲 as ƣ) stays GBK.
TEST(EncodingRulesTest, WordsOfAnAlphabetInUtf8AreReadAsUtf8) {
    const struct {
        std::string bytes, encoding;
    } cases[] = {
        {"метр. т", "UTF-8"},
        {"Sāi ālà", "UTF-8"},
        {"cuillères à soupe", "UTF-8"},  // uchardet: MAC-CENTRALEUROPE
        {"Mã Lai", "UTF-8"},             // uchardet: UTF-8
        {"Đô la Belize", "UTF-8"},
        {"Antigua và Barbuda", "UTF-8"},  // a short word beside ASCII words, GB18030 glued
        {"Kalmar län", "UTF-8"},
        {"Provinz Fargʻona", "UTF-8"},    // uchardet: MAC-CENTRALEUROPE
        {"Sāi ālà ū", "GB18030"},
        {gbk("Kitty卤莽"), "GB18030"},    // "Kitty±ç": a letter glued to a sign
        {gbk("Pipe 猫"), "GB18030"},      // "Pipe è": the GB18030 reading believable
        {gbk("系统系统"), "GB18030"},
        {gbk("2 位系统"), "GB18030"},
        {gbk("小写"), "GB18030"},
        {gbk("疲"), "GB18030"},
    };
    for (const auto& c : cases) {
        const std::string bytes = "NO,NAME\r\nK01,\"" + c.bytes + "\"\r\n";
        ASSERT_TRUE(importing::isValidUtf8(bytes)) << c.bytes;
        ASSERT_EQ(importing::judgeEncoding(bytes).encoding, TextEncoding::Gb18030) << c.bytes;
        const importing::ClaimedReading r = importing::readUnderClaim(bytes, {});
        EXPECT_EQ(r.encoding, c.encoding) << c.bytes;
        EXPECT_FALSE(r.asked()) << c.bytes;
    }
    // A letter alone whose bytes are a GBK extension hanzi alone ("т." is
    // "褌."): either was written, and both are shown.
    {
        const std::string bytes = "NO,NAME\r\nK01,\"т.\"\r\n";
        const importing::ClaimedReading r = importing::readUnderClaim(bytes, {});
        ASSERT_TRUE(r.asked());
        EXPECT_EQ(importing::askedReadings(bytes, r), (std::vector<std::string>{"UTF-8", "GB18030"}));
    }
    // uchardet: ISO-8859-13; and Greek abbreviations beside hanzi, UTF-8.
    for (const std::string close : {"NO,NAME\r\nK01,\"Saône-et-Loire\"\r\n", "NO,NAME,C\r\nK01,\"κ.φρ.\",\"兆赫\"\r\n"}) {
        ASSERT_EQ(importing::judgeEncoding(close).doubt, Doubt::Close) << close;
        const importing::ClaimedReading r = importing::readUnderClaim(close, {});
        EXPECT_EQ(r.encoding, "UTF-8") << close;
        EXPECT_FALSE(r.asked()) << close;
    }
}

// GBK writes Russian's and Greek's letters in two bytes of its own, where
// Big5 writes common hanzi. In the GB18030 reading a word of one of those
// alphabets (three letters or more, in one case, capitalised, or a unit's
// prefix before a capitalised name), an abbreviation (a letter or two before
// a full stop or beside a slash) and a short word of two letters cost what a
// European word's letters do, the letters after a word's first what a letter
// of an alphabet does; a letter alone only beside words holding as many
// letters. Glued to a hanzi, another letter, a digit or a sign, or in mixed
// case, they stay foreign script; and the UTF-8 reading's letters, which
// GBK's hanzi give (系统 is ϵͳ), are not weighed so.
TEST(EncodingRulesTest, WordsOfGbksOwnCyrillicAndGreekCostWhatAWordsLettersDo) {
    const int word = w::kEuropeanLetter, letter = w::kAlphabetLetter;
    const struct {
        std::u32string line;
        std::size_t at;
        int bits;  // -1: foreign script (as before)
    } cases[] = {
        {U"Иванов", 0, word},
        {U"Иванов", 1, letter},
        {U"КФА", 2, letter},
        {U"βολτ", 3, letter},
        {U"ΟΗΕ", 0, word},
        {U"кВт", 2, letter},          // a unit's prefix before a capitalised name
        {U"кВТ", 2, -1},              // no such case
        {U"иВАН", 1, -1},             // mixed case
        {U"陈Иванов", 1, -1},         // glued to a hanzi
        {U"Иванов静", 1, -1},
        {U"NИван", 1, -1},            // glued to a Latin letter
        {U"Иван3", 1, -1},            // glued to a digit
        {U"ΟΗΕ\u2530", 0, -1},        // glued to a sign (Big5's hanzi beside a box line)
        {U"(Иван)", 1, word},         // punctuation sets it apart
        {U"Эр", 0, word},             // a short word of two letters
        {U"т.", 0, word},             // abbreviations
        {U"κ.φρ.", 2, word},
        {U"км/ч", 3, word},
        {U"т", 0, -1},                // a letter alone
        {U"и Иван", 0, word},         // beside a word of as many letters
        {U"и и и и Иван", 6, word},
        {U"и и и и и Иван", 6, -1},
    };
    for (const auto& c : cases) {
        bool suspect = false;
        const int bits = w::Tally::costIn(w::Reading::Gb18030, c.line, c.at, &suspect);
        std::string shown;
        for (const char32_t cp : c.line) maintenance::appendUtf8(shown, cp);
        if (c.bits >= 0) {
            EXPECT_EQ(bits, c.bits) << shown << " at " << c.at;
            EXPECT_FALSE(suspect) << shown << " at " << c.at;
        } else {
            EXPECT_GE(bits, 24) << shown << " at " << c.at;
            EXPECT_TRUE(suspect) << shown << " at " << c.at;
        }
        // Read as UTF-8, the same letters weigh as before.
        if (c.bits >= 0) {
            EXPECT_GE(w::Tally::costIn(w::Reading::Utf8, c.line, c.at), 24) << shown;
        }
    }
}

namespace {
// Under a Big5 page, GBK text is read as GBK where its reading is far the
// likelier text by text, else asked about with GBK's reading offered.
void expectGbkUnderABig5Page(const std::string& bytes, const std::string& text) {
    const importing::ClaimedReading big5 = importing::readUnderClaim(bytes, importing::dbaseClaim("LDID/120"));
    if (!big5.asked()) {
        EXPECT_EQ(big5.encoding, "GB18030") << text;
        return;
    }
    const std::vector<std::string> readings = importing::askedReadings(bytes, big5);
    EXPECT_NE(std::find(readings.begin(), readings.end(), "GB18030"), readings.end()) << text;
}
}  // namespace

// A GBK table of Russian or Greek suppliers with Chinese contacts is GBK:
// its Big5 reading (坐扯忘扶抉忌 for Иванов) is not the likelier. Under a
// Western page it is read as GBK, under a Big5 page as GBK or asked about
// with GBK's reading offered.
TEST(EncodingRulesTest, GbksOwnCyrillicAndGreekBesideHanziAreGbk) {
    for (const std::string text : {"фунти\n陈静\n", "Америка\n卡齐纳州\n", "кашмири\n杯\n", "βολτ\n陈静\n",
                                   "π.μ./μ.μ.\n马拉维克瓦查\n", "Эр и Луар\n马六甲\n"}) {
        const std::string bytes = gbk(text);
        const importing::Judgement j = importing::judgeEncoding(bytes);
        EXPECT_EQ(j.encoding, TextEncoding::Gb18030) << text;
        EXPECT_EQ(j.doubt, Doubt::None) << text;
        const importing::ClaimedReading western = importing::readUnderClaim(bytes, importing::dbaseClaim("LDID/87"));
        EXPECT_EQ(western.encoding, "GB18030") << text;
        EXPECT_FALSE(western.asked()) << text;
        expectGbkUnderABig5Page(bytes, text);
    }
}

// GBK writes pinyin's letters with tones in two bytes of its own, where Big5
// writes hanzi (Yà Qíyǔ is Y角 Q赤y迅). In the GB18030 reading a syllable of
// those letters (three letters or fewer, capitalised at most) beside
// European words holding as many letters, and a syllable of three with a
// small first (ālà), cost what a European word's letters do; one alone, one
// after a digit, one of letters GBK writes otherwise (ã), and the same in the
// UTF-8 reading, as before. Under a Big5 page such a name is read as GBK or
// asked about with GBK's reading offered.
TEST(EncodingRulesTest, SyllablesOfGbksOwnPinyinCostWhatAWordsLettersDo) {
    const struct {
        std::u32string line;
        std::size_t at;
        int gb, utf8;
    } cases[] = {
        {U"Y\u00E0 Q\u00EDy\u01D4", 1, w::kEuropeanLetter, w::kStrayLetter},        // Yà Qíyǔ
        {U"Y\u00E0", 1, w::kStrayLetter, w::kStrayLetter},                         // alone
        {U"Y\u00E0 Y\u00E0 Q\u00EDy\u01D4", 1, w::kEuropeanLetter, w::kStrayLetter},  // as many letters
        {U"Y\u00E0 Y\u00E0 Y\u00E0 Q\u00EDy\u01D4", 1, w::kStrayLetter, w::kStrayLetter},
        {U"3\u00E0 Q\u00EDy\u01D4", 1, w::kStrayLetter, w::kStrayLetter},            // after a digit
        {U"Y\u00E3 Q\u00EDy\u01D4", 1, w::kStrayLetter, w::kStrayLetter},            // ã
        {U"\u0101l\u00E0", 2, w::kEuropeanLetter, w::kShortWordLetter},             // ālà
        {U"x\u00E3y", 1, w::kShortWordLetter, w::kShortWordLetter},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const char32_t cp : c.line) maintenance::appendUtf8(shown, cp);
        EXPECT_EQ(w::Tally::costIn(w::Reading::Gb18030, c.line, c.at), c.gb) << shown;
        EXPECT_EQ(w::Tally::costIn(w::Reading::Utf8, c.line, c.at), c.utf8) << shown;
    }
    for (const std::string text : {"Yà Qíyǔ\n", "Mǎ ēnyǔ\n", "Sāi ālà\n"}) {
        const std::string bytes = gbk(text);
        expectGbkUnderABig5Page(bytes, text);
        EXPECT_EQ(importing::readUnderClaim(bytes, importing::dbaseClaim("LDID/87")).encoding, "GB18030") << text;
    }
}

// Where uchardet names UTF-8 (Named), a Latin word of two letters of
// Western Europe's and Vietnam's set apart by ASCII beside words of ASCII
// letters is a word; a Vietnamese capital first in a word whose bytes are no
// GB2312 hanzi (its second below A1) marks a Latin word; a Greek or Cyrillic
// letter or two before a full stop beside hanzi of three bytes is an
// abbreviation, and one of two letters set apart by blanks or the text's edge
// is one alone; μ glued to a unit's symbol is the micro prefix; an Arabic or
// Hebrew word of two letters beside another of its script is a word, and so
// is a syllable of a Vietnamese name of three or more joined by hyphens
// (ĩ and ũ among Vietnam's letters); a Hebrew abbreviation, its geresh or
// gershayim after a letter, set apart, is a word. Elsewhere, as Beside.
TEST(EncodingRulesTest, TheWordsOfAnAlphabetUchardetNamesUtf8) {
    using W = w::Words;
    const struct {
        std::string text;
        bool beside, named;
    } cases[] = {
        {"Hà Lan", false, true},          // two letters beside a word of the name
        {"Gu-ăm", false, true},
        {"Hà", false, false},             // alone
        {"Hà 12", false, false},          // beside no word
        {"Hà L", false, false},           // beside a letter
        {"NAME\nAè", false, false},       // beside a word of another text (A猫 of GBK)
        {"Hà,Lan", false, false},         // beside a word across a comma
        {"Aů Lai", false, false},         // ů: no letter of that set (A暖 of GBK)
        {"Mâ\u02F9 Lai", false, false},   // glued to a modifier (M芒斯)
        {"Đô la Belize", false, true},    // Đ: C4 90
        {"Ơn Lan", false, true},          // Ơ: C6 A0
        {"Ưa Lan", false, false},         // Ư: C6 AF, a GB2312 hanzi's bytes
        {"ĐÔ Lan", false, false},         // a capital not first
        {"Ngôi vua Ô-man", false, true},  // a capital alone beside a word
        {"κ.φρ.\n兆赫", false, true},     // abbreviations beside hanzi
        {"κ.φρ.", false, false},          // without hanzi
        {"κ φρ\n兆赫", false, false},      // no full stop
        {"кр.", false, true},             // an abbreviation set apart by blanks or the text's edge
        {"мм рт. ст.", false, true},
        {"\"кр.\"", false, true},
        {"a.кр.", false, false},          // not set apart
        {"Χ.", false, false},             // of one letter ("围." of GBK)
        {"кр.x", false, false},
        {"μm", false, true},              // the micro prefix before a unit's symbol
        {"10μm", false, true},
        {"μsecs", false, true},
        {"μmetre", false, false},         // no unit's symbol
        {"aμm", false, false},            // glued to a letter before
        {"μ\u00E9", false, false},        // before a letter beyond ASCII
        {"ك سع", false, true},            // two letters of Arabic beside a word of its script
        {"סן לה", false, true},           // and of Hebrew
        {"سع", false, false},             // alone
        {"ك/سع", false, false},           // beside a word across a slash
        {"Ê-cu-a-đoa", false, true},      // a syllable of a name of three or more joined by hyphens
        {"Cô-lôm-bi-a", false, true},
        {"Ê-cu", false, false},           // of two
        {"Ê-cu-a5", false, false},        // glued to a digit
        {"Ê-cu-ů", false, false},         // ů: no letter of Vietnam's
        {"Pơ-míc cũ", false, true},       // ũ (ĩ): Vietnam's tilde beyond Latin-1
        {"Pơ-míc ců", false, false},
        {"ס׳", false, true},              // a Hebrew abbreviation: geresh after its letter
        {"(ס׳)", false, true},
        {"ס׳1", false, false},            // glued to a digit
        {"׳ס", false, false},             // the mark before a letter
        {"ס״", false, false},             // gershayim, but before no last letter
        {"لتر لكل ١٠٠ كيلومتر", true, true},  // Arabic's own digits say nothing of the script
        {"ل/١٠٠كم", false, false},        // a word glued to them is no sure one
        {"λβρ⋅πδ", true, true},           // nor does the dot between a unit's symbols
    };
    for (const auto& c : cases) {
        const std::string t = c.text + "\n";
        EXPECT_EQ(w::alphabetWords(t, W::Beside), c.beside) << c.text;
        EXPECT_EQ(w::alphabetWords(t, W::Named), c.named) << c.text;
    }
}

// The degree sign after a digit or before the C or F of a temperature is a
// shop's sign of units; GBK reads its UTF-8 bytes as 掳 glued to a number
// or a capital letter, no Chinese text. Where uchardet names UTF-8 it is
// read unasked, and under a page naming Big5 it is offered or read; glued
// to other letters it is left in doubt.
TEST(EncodingRulesTest, ADegreeSignOfUnitsInUtf8IsUtf8) {
    const struct {
        const char* text;
        bool unasked;
    } cases[] = {
        {"°C", true},     {"25°C", true},   {"-18°F", true}, {"90°", true}, {"25 °C, 40°F", true},
        {"°Ca", false},   {"A°B", false},   {"°", false},    {"°é", false},
    };
    for (const auto& c : cases) {
        const std::string bytes = std::string("K0\n") + c.text + "\n";
        const importing::ClaimedReading none = importing::readUnderClaim(bytes, {});
        EXPECT_EQ(none.encoding == "UTF-8" && !none.asked(), c.unasked) << c.text;
        if (!c.unasked) continue;
        const importing::ClaimedReading big5 = importing::readUnderClaim(bytes, importing::dbaseClaim("LDID/120"));
        const std::vector<std::string> readings =
            big5.asked() ? importing::askedReadings(bytes, big5) : std::vector<std::string>{big5.encoding};
        EXPECT_NE(std::find(readings.begin(), readings.end(), "UTF-8"), readings.end()) << c.text;
    }
}

// Japanese glues kana and kanji into words: a hanzi glued to kana that is
// none of Japanese's common kanji (剑, which EUC-JP's 州 reads as in GBK)
// weighs as rare as a kanji can be; one set apart by a blank, or one
// Japanese writes (店), loses nothing. So kana words with a kanji of EUC-JP
// are named, GBK's kana words beside its hanzi stay GBK.
TEST(EncodingRulesTest, AHanziGluedToKanaIsWeighedAsAKanji) {
    EXPECT_GT(w::kanjiBesideKanaCost("ロストフ剑"), 0);
    EXPECT_GT(w::kanjiBesideKanaCost("剑ロストフ"), 0);
    EXPECT_EQ(w::kanjiBesideKanaCost("ロストフ 剑"), 0);
    EXPECT_EQ(w::kanjiBesideKanaCost("ロストフ州"), 0);
    EXPECT_EQ(w::kanjiBesideKanaCost("カメラ店"), 0);
    EXPECT_EQ(w::kanjiBesideKanaCost("剑州"), 0);
    for (const std::string text : {"ロストフ州", "アダマワ州", "セブアノ語", "ブシア県"})
        EXPECT_EQ(importing::judgeEncoding(encoded(text, "EUC-JP")).doubt, Doubt::EucJp) << text;
    for (const std::string text : {"カメラ店", "ミドリ文具", "山田さん"})
        EXPECT_EQ(importing::judgeEncoding(gbk(text)).doubt, Doubt::None) << text;
}

// Against Big5's hanzi, EUC-JP's kana weigh as Japanese's (ブータン, whose
// Big5 reading is hanzi of no word), and Big5's hanzi that form words count
// for it as elsewhere. Hiragana's small ゃ, ゅ and ょ follow a kana of the i
// row: Big5 read as EUC-JP puts them elsewhere (歐甘文 as 借ヌゅ, 楚瓦什文 as
// 掘ニぐゅ).
TEST(EncodingRulesTest, EucJpIsWeighedAgainstBig5AsJapanese) {
    for (const std::string text : {"ブータン", "ポーランド", "トーゴ"})
        EXPECT_EQ(importing::judgeEncoding(encoded(text, "EUC-JP")).doubt, Doubt::EucJp) << text;
    for (const std::string text : {"丹麥", "黎巴嫩鎊", "蘇丹鎊", "歐甘文", "楚瓦什文", "瓦紹文"})
        EXPECT_NE(importing::judgeEncoding(encoded(text, "BIG5-HKSCS")).doubt, Doubt::EucJp) << text;
    // Small kana where Japanese writes them leave the reading Japanese.
    for (const std::string text : {"キュタヒヤ県", "しゅう州"})
        EXPECT_EQ(importing::judgeEncoding(encoded(text, "EUC-JP")).doubt, Doubt::EucJp) << text;
}

// Big5's commonest hanzi have the bytes of kana in EUC-JP (公釐 is "そ大").
// Where no two kana of the EUC-JP reading stand side by side, no word of
// kana speaks for Japanese, and a Big5 reading whose hanzi form more words
// than its kanji is not named EUC-JP: it is asked about, Big5 offered. A
// syllable's katakana before a kanji (ガ語), whose Big5 reading forms no
// word, and kana words (フィジー, whose Big5 reading forms one by chance)
// are still named.
TEST(EncodingRulesTest, Big5WordsBesideLoneKanaAreNoJapanese) {
    for (const std::string text : {"公釐", "釐升"})
        for (const char* encoding : {"CP950", "BIG5-HKSCS"}) {
            const std::string bytes = encoded(text, encoding);
            EXPECT_NE(importing::judgeEncoding(bytes).doubt, Doubt::EucJp) << text << " " << encoding;
            const importing::ClaimedReading reading = importing::readUnderClaim(bytes, {});
            EXPECT_EQ(importing::askedReadings(bytes, reading), (std::vector<std::string>{"Big5", "GB18030"})) << text;
        }
    for (const std::string text : {"ガ語", "か月", "ハ県", "フィジー"})
        EXPECT_EQ(importing::judgeEncoding(encoded(text, "EUC-JP")).doubt, Doubt::EucJp) << text;
}

// Korean sets its words apart with blanks, where Chinese writes its hanzi
// on: a transliteration of syllables that form no Korean word ("야즈드 주")
// whose runs of syllables stand a blank apart, likelier Korean by the
// margin, is asked about; run together, or beside a character off the grid
// of syllables (ㄱ, a hanja), it is not.
TEST(EncodingRulesTest, KoreanWordsSetApartAreAskedAbout) {
    for (const std::string text : {"야즈드 주", "샤랑트 주", "카숭구 현", "소라 솜펭 문자"}) {
        const std::string bytes = encoded(text, "CP949");
        EXPECT_TRUE(w::koreanEvidence(bytes, w::KoreanWeighing::Apart)) << text;
        EXPECT_EQ(importing::judgeEncoding(bytes).doubt, Doubt::KoreanOrGb) << text;
    }
    EXPECT_FALSE(w::koreanEvidence(encoded("야즈드주", "CP949"), w::KoreanWeighing::Apart));
    EXPECT_NE(importing::judgeEncoding(encoded("야즈드주", "CP949")).doubt, Doubt::KoreanOrGb);
    EXPECT_FALSE(w::koreanEvidence(encoded("야즈드 주 ㄱ", "CP949"), w::KoreanWeighing::Apart));
    EXPECT_FALSE(w::koreanEvidence(encoded("야즈드 주 主", "CP949"), w::KoreanWeighing::Apart));
    for (const std::string text : {"北京海淀 黄河路 12 号", "广东江门 建国路 8 号", "陈 红"})
        EXPECT_EQ(importing::judgeEncoding(gbk(text)).doubt, Doubt::None) << text;
}

// A short Korean name of syllables run together forms no word and reads as
// GBK's common hanzi (앵귈라 is "巨毙扼"): with no page, or under one naming
// GBK, it is asked about, its Korean reading first, where that is the
// likelier by what a Korean name needs, and read as GB18030 where nobody can
// be asked; a GBK text a bit short of it (逻辑) is read unasked. Korean the
// weighing is sure of is still named where nobody can be asked.
TEST(EncodingRulesTest, AShortKoreanNameOfSyllablesRunTogetherIsAskedAbout) {
    const std::string korean = encoded("앵귈라", "CP949") + "\n", chinese = gbk("逻辑") + "\n";
    EXPECT_EQ(w::koreanEvidence(korean, w::KoreanWeighing::Throughout), w::kKoreanNameEvidence);
    EXPECT_EQ(w::koreanEvidence(chinese, w::KoreanWeighing::Throughout), w::kKoreanNameEvidence - 1);
    const auto eachText = [](const std::string& texts) {
        return [texts](const importing::TextVisit& visit) { visit(texts, [] { return std::string("第 1 行"); }); };
    };
    const auto nobodyAsked = [&](importing::ClaimedReading r, const std::string& texts) {
        importing::chooseReading(r, texts, eachText(texts), {});
        return r.encoding;
    };
    for (const char* claim : {"", "936"}) {
        SCOPED_TRACE(claim);
        const importing::PageClaim page = *claim ? importing::dbaseClaim(claim) : importing::PageClaim{};
        const importing::ClaimedReading asked = importing::readUnderClaim(korean, page);
        ASSERT_TRUE(asked.asked());
        EXPECT_EQ(importing::askedReadings(korean, asked), (std::vector<std::string>{"CP949", "GB18030"}));
        EXPECT_EQ(nobodyAsked(asked, korean), "GB18030");
        const importing::ClaimedReading read = importing::readUnderClaim(chinese, page);
        EXPECT_FALSE(read.asked());
        EXPECT_EQ(read.encoding, "GB18030");
        // 상품 the weighing names Korean: refused naming it where nobody can be asked.
        const std::string sure = encoded("상품", "CP949") + "\n";
        if (!*claim) {
            importing::ClaimedReading named = importing::readUnderClaim(sure, page);
            EXPECT_EQ(named.doubt, Doubt::Korean);
            importing::chooseReading(named, sure, eachText(sure), {});
            EXPECT_EQ(importing::doubtOf(sure, named), importing::koreanRefusal());
        }
    }
}

// Korean sets its words apart with blanks, which Chinese hardly ever writes
// between hanzi: a blank between two syllables speaks for the Korean reading
// of a short name, so that a one-syllable word after a blank ("페텐 주" is
// "其刨 林", "부베 섬" is "何海 级") is asked about, Korean's reading first,
// where nothing is claimed or a page names GBK, and among the readings asked
// about under a Western, UTF-8 or Big5 claim. Run together, the same
// syllables fall short of it; GBK hanzi that a blank sets apart are read
// unasked.
TEST(EncodingRulesTest, ABlankBetweenSyllablesSpeaksForAShortKoreanName) {
    EXPECT_EQ(w::koreanEvidence(encoded("페텐 주", "CP949"), w::KoreanWeighing::Throughout), w::kKoreanNameEvidence);
    for (const std::string text : {"페텐 주", "부베 섬", "맨 섬"}) {
        SCOPED_TRACE(text);
        const std::string bytes = encoded(text, "CP949") + "\n";
        for (const char* claim : {"", "936"}) {
            const importing::PageClaim page = *claim ? importing::dbaseClaim(claim) : importing::PageClaim{};
            const importing::ClaimedReading r = importing::readUnderClaim(bytes, page);
            ASSERT_TRUE(r.asked()) << claim;
            EXPECT_EQ(importing::askedReadings(bytes, r), (std::vector<std::string>{"CP949", "GB18030"})) << claim;
        }
        for (const char* claim : {"1252", "UTF-8", "950"}) {
            const importing::ClaimedReading r = importing::readUnderClaim(bytes, importing::dbaseClaim(claim));
            ASSERT_TRUE(r.asked()) << claim;
            const std::vector<std::string> readings = importing::askedReadings(bytes, r);
            EXPECT_NE(std::find(readings.begin(), readings.end(), "CP949"), readings.end()) << claim;
        }
    }
    for (const std::string text : {"페텐주", "부베섬"})
        EXPECT_FALSE(importing::readUnderClaim(encoded(text, "CP949") + "\n", {}).asked()) << text;
    for (const std::string text : {"开 发", "百 六", "陈 红"})
        for (const char* claim : {"", "936"}) {
            const importing::PageClaim page = *claim ? importing::dbaseClaim(claim) : importing::PageClaim{};
            const importing::ClaimedReading r = importing::readUnderClaim(gbk(text) + "\n", page);
            EXPECT_FALSE(r.asked()) << text << " " << claim;
            EXPECT_EQ(r.encoding, "GB18030") << text << " " << claim;
        }
}

// Korean writes a unit's power or an index with its own superscript and
// subscript digits, whose bytes GB18030 reads as private-use codes and Big5
// as a hanzi glued to the letter ("m/s²" is "m/s昌"): right after a letter,
// digit or bracket they are Korean's, offered wherever someone can be asked,
// whatever the claim, and read under a Western page, which stands for any.
// Set apart from a letter, those bytes are Big5's hanzi as before.
TEST(EncodingRulesTest, KoreanPowersBesideLettersAreKorean) {
    for (const std::string text : {"m/s²", "km²", "cm³", "x₁", "(a+b)²"}) {
        SCOPED_TRACE(text);
        const std::string bytes = encoded(text, "CP949") + "\n";
        EXPECT_EQ(importing::judgeEncoding(bytes).doubt, Doubt::Korean);
        for (const char* claim : {"", "936", "950", "UTF-8"}) {
            const importing::PageClaim page = *claim ? importing::dbaseClaim(claim) : importing::PageClaim{};
            const importing::ClaimedReading r = importing::readUnderClaim(bytes, page);
            ASSERT_TRUE(r.asked()) << claim;
            const std::vector<std::string> readings = importing::askedReadings(bytes, r);
            EXPECT_NE(std::find(readings.begin(), readings.end(), "CP949"), readings.end()) << claim;
        }
        EXPECT_EQ(importing::readUnderClaim(bytes, importing::dbaseClaim("1252")).encoding, "CP949");
    }
    for (const std::string text : {"m 昌", "昌m", "明"})
        EXPECT_NE(importing::judgeEncoding(encoded(text, "CP950") + "\n").doubt, Doubt::Korean) << text;
}

// Korean writes Greek letters and signs of units from rows that GB2312
// fills with katakana and operators: "μm" reads as "レm", "″" as "∪", no
// Chinese text either. Such a text is asked about, Korean's reading among
// the two shown, under no claim and under every claim that is not Korean's.
// GBK's own Greek, kana in a word and signs stay GB18030's unasked.
TEST(EncodingRulesTest, KoreanGreekAndUnitSignsAmongAsciiAreAskedAbout) {
    for (const std::string text : {"μm", "kΩ", "″", "5″", "25℃", "10kΩ"}) {
        SCOPED_TRACE(text);
        const std::string bytes = encoded(text, "CP949") + "\n";
        EXPECT_EQ(importing::judgeEncoding(bytes).doubt, Doubt::KoreanOrGb);
        for (const char* claim : {"", "936", "950", "1252", "UTF-8"}) {
            const importing::PageClaim page = *claim ? importing::dbaseClaim(claim) : importing::PageClaim{};
            const importing::ClaimedReading r = importing::readUnderClaim(bytes, page);
            ASSERT_TRUE(r.asked()) << claim;
            const std::vector<std::string> readings = importing::askedReadings(bytes, r);
            EXPECT_NE(std::find(readings.begin(), readings.end(), "CP949"), readings.end()) << claim;
        }
    }
    for (const std::string text : {"レモン", "25℃", "√", "A∠B", "电阻 10kΩ"}) {
        const importing::ClaimedReading r = importing::readUnderClaim(gbk(text) + "\n", {});
        EXPECT_FALSE(r.asked()) << text;
        EXPECT_EQ(r.encoding, "GB18030") << text;
    }
}

// A syllable or two of Hangul read in Windows-1251 can be a Cyrillic word
// ("폰어" is "Жщѕо"): where the Korean reading is the likelier than both,
// by what a Korean name needs beside GB18030's, the question offers Korean
// and GB18030, whatever page stands for Windows-1251's letters.
TEST(EncodingRulesTest, HangulReadAsACyrillicWordIsAskedAboutAsKorean) {
    const std::string bytes = encoded("폰어", "CP949") + "\n";
    ASSERT_EQ(importing::weighing::letterPages(bytes), (std::vector<std::string>{"CP1251"}));
    for (const char* claim : {"", "936", "950", "1252"}) {
        const importing::PageClaim page = *claim ? importing::dbaseClaim(claim) : importing::PageClaim{};
        const importing::ClaimedReading r = importing::readUnderClaim(bytes, page);
        ASSERT_TRUE(r.asked()) << claim;
        EXPECT_EQ(importing::askedReadings(bytes, r), (std::vector<std::string>{"CP949", "GB18030"})) << claim;
    }
    const std::string cyrillic = encoded("Віррал", "CP1251") + "\n";
    EXPECT_EQ(importing::askedReadings(cyrillic, importing::readUnderClaim(cyrillic, {})),
              (std::vector<std::string>{"CP1251", "GB18030"}));
}

// KS X 1001's signs of units follow a number one to a quantity; glued
// together they are GBK's Cyrillic read as EUC-KR ("Мандалай" is
// "㎜㎽㏖㎑㎽㎋㎽㏁"), no Korean text: the walk gives up there, so a Chinese
// contact beside a Russian name that reads as a Korean word puts Korean in
// no question, and a page naming Big5 is asked about beside GB18030.
TEST(EncodingRulesTest, UnitSignsGluedTogetherAreNoKoreanText) {
    EXPECT_TRUE(w::koreanEvidence(encoded("서울 25㎜", "CP949")));
    EXPECT_TRUE(w::koreanEvidence(encoded("서울 ㎜ 25", "CP949")));
    EXPECT_FALSE(w::koreanEvidence(encoded("서울 ㎜㎽", "CP949")));
    const std::string bytes = "K0\n" + gbk("Мандалай") + "\n" + gbk("福林") + "\n";
    EXPECT_EQ(importing::judgeEncoding(bytes).doubt, Doubt::None);
    const importing::ClaimedReading big5 = importing::readUnderClaim(bytes, importing::dbaseClaim("LDID/120"));
    ASSERT_TRUE(big5.asked());
    const std::vector<std::string> readings = importing::askedReadings(bytes, big5);
    EXPECT_NE(std::find(readings.begin(), readings.end(), "GB18030"), readings.end());
    EXPECT_EQ(std::find(readings.begin(), readings.end(), "CP949"), readings.end());
}

// Kanji side by side that form words tell EUC-JP from GBK, each word worth
// as much as it is for Big5: beside kana (アファカ文字 is "アファカ矢机", hanzi
// Japanese writes too), and, where no kana is, only three words more than
// twice the GB18030 reading's (南極大陸, 朝鮮民主主義人民共和国); a Chinese name
// whose EUC-JP reading forms two words by chance (洛拉省 as 代性福) stays GBK.
TEST(EncodingRulesTest, KanjiThatFormWordsTellEucJp) {
    for (const std::string text : {"アファカ文字", "アラビア文字", "南極大陸", "朝鮮民主主義人民共和国", "中華人民共和国"})
        EXPECT_EQ(importing::judgeEncoding(encoded(text, "EUC-JP")).doubt, Doubt::EucJp) << text;
    for (const std::string text : {"洛拉省", "索洛拉省", "布维拉省", "中华人民共和国", "ミドリ文具"})
        EXPECT_NE(importing::judgeEncoding(gbk(text)).doubt, Doubt::EucJp) << text;
}

// Under a page naming GBK, traditional Chinese in Big5 whose hanzi form words
// read as Big5 and none read as GB18030 (南極洲 is "玭伐瑆") is asked about,
// Big5 offered; GBK's own Cyrillic beside hanzi, whose Big5 reading forms
// words now and then, is not.
TEST(EncodingRulesTest, Big5ThatFormsWordsIsAskedAboutUnderAPageNamingGbk) {
    const importing::PageClaim gbkPage = importing::dbaseClaim("LDID/122");
    for (const std::string text : {"南極洲", "柬埔寨", "聖誕島"}) {
        const std::string bytes = encoded(text, "CP950") + "\n";
        const importing::ClaimedReading r = importing::readUnderClaim(bytes, gbkPage);
        EXPECT_EQ(r.rival, "Big5") << text;
    }
    for (const std::string text : {"Чхаттисгарх\n库鲁萨", "Верхние Пиренеи\n撒丁语", "Куритенга\n恩坎普"}) {
        const std::string bytes = gbk(text) + "\n";
        EXPECT_NE(importing::judgeNamedGb18030(bytes).doubt, Doubt::Big5) << text;
    }
}

// Under a page naming Big5, EUC-JP far likelier than the page's reading,
// its kana weighed as Japanese's and each of Japanese's own forms of kanji
// right after katakana (県 in アガゴ県) as a word, by the margin and the prior twice (of a foreign file and
// of the page's claim), is named; and so are katakana words with JIS's
// long-vowel mark, which GB18030 reads as an unpaired 〖 after a kana (no
// GBK text: GBK has a ー of its own), where they are likelier than the
// page's hanzi as kana against a page are. Big5 under its own page is
// read, "□" after a hanzi too where its EUC-JP reading is no katakana word,
// and Big5 whose EUC-JP reading holds such forms among hiragana (僮仆 is
// "広げ").
TEST(EncodingRulesTest, EucJpUnderAPageNamingBig5IsNamedWhereFarTheLikelier) {
    const importing::PageClaim big5Page = importing::dbaseClaim("LDID/120");
    for (const std::string text : {"ロストフ州", "アラビア文字", "ソフィア市州", "アガゴ県", "エーカー", "ターク"}) {
        const std::string bytes = encoded(text, "EUC-JP") + "\n";
        EXPECT_EQ(importing::readUnderClaim(bytes, big5Page).doubt, Doubt::EucJp) << text;
    }
    for (const std::string text : {"公釐", "釐升", "丹麥", "皮奧伊", "公□", "□市", "僮仆", "萊什蒂區"}) {
        const std::string bytes = encoded(text, "CP950") + "\n";
        const importing::ClaimedReading r = importing::readUnderClaim(bytes, big5Page);
        EXPECT_EQ(r.encoding, "Big5") << text;
        EXPECT_NE(r.doubt, Doubt::EucJp) << text;
    }
}

// Japanese writes some of its commonest kanji in forms of its own, which
// neither GB2312 nor Big5 holds (県 広 圏 黒): each counts for EUC-JP as a
// word does, so that kanji alone with two words beside it are named
// (大邱広域市, 神奈川県). GBK whose EUC-JP reading holds such a form alone
// (·京 is "，奨") or beside one word only (布韦岛 is "下里戯") stays GBK:
// Chinese of rarer hanzi reads so now and then.
TEST(EncodingRulesTest, JapanesesOwnFormsOfKanjiCountAsWords) {
    for (const std::string text : {"大邱広域市", "神奈川県", "黒竜江省", "中部開発区域"})
        EXPECT_EQ(importing::judgeEncoding(encoded(text, "EUC-JP")).doubt, Doubt::EucJp) << text;
    for (const std::string text : {"·京", "·借", "布韦岛", "叹垂虹", "东邻蚕种"})
        EXPECT_EQ(importing::judgeEncoding(gbk(text)).doubt, Doubt::None) << text;
}

// JIS writes a range of numbers with its 〜, on the bytes GB2312 gives ×
// (24時間制(0〜23) is "24箕粗扩(0×23)"): after a digit it counts as an own
// form does, and beside kanji that form one word where the GB18030 reading
// forms none it names EUC-JP if the reading is far the likelier. GBK's
// sizes (钢管20×30, 角钢5×5), whose hanzi form words, are not named.
TEST(EncodingRulesTest, JisRangeAfterADigitCountsForEucJp) {
    for (const std::string text : {"24時間制(0〜23)", "1〜2時間"})
        EXPECT_EQ(importing::judgeEncoding(encoded(text, "EUC-JP")).doubt, Doubt::EucJp) << text;
    for (const std::string text : {"钢管20×30", "角钢5×5", "镀锌管3×4", "桌3×4", "东邻蚕种"})
        EXPECT_EQ(importing::judgeEncoding(gbk(text)).doubt, Doubt::None) << text;
}

// A name of kanji alone forms too few words for the count, and its kanji
// read as common hanzi: where every kanji is one of Japanese's commonest,
// its words and own forms are weighed as bits beside the characters, and a
// reading far likelier so by the margin, two priors and Big5's words is
// named (日本語 is "泣塑胳"). GBK whose EUC-JP reading is common kanji that
// fall short of it stays GBK (络客 is "大人", a word; 笛傍宫墙 "却因幸能",
// two). Korean, whose syllables lie on JIS's rows of common kanji, and
// whose Korean reading is believable, is still asked about as Korean.
TEST(EncodingRulesTest, CommonKanjiAloneAreWeighedForEucJpInBits) {
    for (const std::string text : {"日本語", "東京都", "大阪府", "江西省", "人工言語"})
        EXPECT_EQ(importing::judgeEncoding(encoded(text, "EUC-JP")).doubt, Doubt::EucJp) << text;
    for (const std::string text : {"络客", "笛傍宫墙", "络纬秋啼", "鳞鳞露", "叹垂虹", "布韦岛"})
        EXPECT_EQ(importing::judgeEncoding(gbk(text)).doubt, Doubt::None) << text;
    for (const std::string text : {"메드닌 주", "오트오고웨 주"})
        EXPECT_EQ(importing::judgeEncoding(encoded(text, "EUC-KR")).doubt, Doubt::KoreanOrGb) << text;
}

// JIS's ー after katakana and its brackets paired stand where GB2312 has an
// unpaired 〖 and mathematical signs (ドル（2008） is "ドル∈2008∷"): each
// counts for EUC-JP as a word does. GBK writes its own ー and brackets
// elsewhere, and its kana words with them stay GBK.
TEST(EncodingRulesTest, JisMarksInTheirPlacesCountForEucJp) {
    for (const std::string text : {"ヌー", "ゴーダ", "ドル（2008）", "カナダ「ドル」"})
        EXPECT_EQ(importing::judgeEncoding(encoded(text, "EUC-JP")).doubt, Doubt::EucJp) << text;
    for (const std::string text : {"ソニー", "カメラ（新）", "东京（日本）", "《ドル》"})
        EXPECT_EQ(importing::judgeEncoding(gbk(text)).doubt, Doubt::None) << text;
}

// A page naming Big5 gives way to a reading far likelier in every text; where
// that reading is GB18030's and EUC-JP's is far likelier still, the text is
// named EUC-JP, as with no page, never stored as the GB18030 hanzi.
TEST(EncodingRulesTest, ABig5PageGivesWayToEucJpWhereGb18030IsFarLessLikely) {
    const importing::PageClaim big5Page = importing::dbaseClaim("LDID/120");
    for (const std::string text : {"大邱広域市", "仁川広域市", "中部開発区域"}) {
        const std::string bytes = encoded(text, "EUC-JP") + "\n";
        ASSERT_EQ(importing::judgeEncoding(bytes).doubt, Doubt::EucJp) << text;
        EXPECT_EQ(importing::readUnderClaim(bytes, big5Page).doubt, Doubt::EucJp) << text;
    }
}

// Kana alone are the same characters in EUC-JP as in GB18030, and a page
// naming Big5 reads their bytes as its commonest hanzi (シンド is "扑件玉"):
// katakana words as Japanese writes them, likelier as Japanese's kana than
// the page's hanzi by the margin and a foreign file's prior, are asked
// about, GB18030 offered. Big5 whose GB18030 reading is kana as no Japanese
// word has them, hiragana (公尺 is "そへ") or a small one first (尼尼 is
// "ェェ"), or whose hanzi form a word, is read as its page says.
TEST(EncodingRulesTest, KatakanaWordsUnderAPageNamingBig5AreAskedAbout) {
    const importing::PageClaim big5Page = importing::dbaseClaim("LDID/120");
    for (const std::string text : {"シンド", "ゴイアス", "アフガニスタン", "バレッタ", "フィンランド"}) {
        const importing::ClaimedReading r = importing::readUnderClaim(encoded(text, "EUC-JP") + "\n", big5Page);
        EXPECT_EQ(r.encoding, "Big5") << text;
        EXPECT_EQ(r.rival, "GB18030") << text;
    }
    for (const std::string text : {"公尺", "尼尼", "匹夫", "中心弔", "之夭夭", "平平左"}) {
        const importing::ClaimedReading r = importing::readUnderClaim(encoded(text, "CP950") + "\n", big5Page);
        EXPECT_EQ(r.encoding, "Big5") << text;
        EXPECT_EQ(r.rival, "") << text;
    }
}

namespace {

// The bytes of UTF-8 text in a single-byte page, a character the page holds
// back (Windows-1258 waits for a tone mark) flushed at the end.
std::string inPage(const std::string& utf8, const char* page) {
    iconv_t cd = iconv_open(page, "UTF-8");
    std::string out(utf8.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size(), outLeft = out.size();
    char* o = out.data();
    EXPECT_NE(iconv(cd, &in, &inLeft, &o, &outLeft), static_cast<std::size_t>(-1)) << utf8;
    iconv(cd, nullptr, nullptr, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

// The Western, Cyrillic and Vietnamese pages told by the words their
// languages write, each rule on both sides of its boundary: Windows-1252's
// letters beyond ASCII in words with ASCII letters, and none of what
// Vietnamese or a double-byte character gives read as them; Windows-1251's
// words capitalised or small, each with a vowel, of one language's letters;
// Windows-1258's tone marks after the letter they sit on and its ă ơ ư đ
// where a syllable has them.
TEST(EncodingRulesTest, TheLettersOfASingleBytePageAreWordsOfItsLanguages) {
    const struct {
        std::string bytes;
        bool western, cyrillic, vietnamese;
        const char* what;
    } cases[] = {
        {inPage("Région", "CP1252"), true, false, false, "a letter in a word"},
        {inPage("RÉgion", "CP1252"), false, false, false, "an accented capital inside a word"},
        {inPage("Régi0n", "CP1252") + inPage(" é1", "CP1252"), false, false, false, "a letter glued to a digit"},
        {inPage("éG", "CP1252"), false, false, false, "a capital after an accented letter (a Big5 hanzi)"},
        {inPage("McDonaldöarna", "CP1252"), true, false, false, "a capital before it"},
        {inPage("Lääne", "CP1252"), true, false, false, "two side by side inside a word"},
        {inPage("ää", "CP1252"), false, false, false, "two side by side alone"},
        {inPage("tè", "CP1252"), true, false, false, "two letters, the accented one last"},
        {inPage("Új", "CP1252"), false, false, false, "two letters, an ASCII one after the accented one"},
        {inPage("Reyðar", "CP1252"), true, false, false, "ð inside a word"},
        {"\xF0oa", false, false, true, "ð beginning a word: đ of Windows-1258"},
        {inPage("São", "CP1252"), true, false, false, "ã before a vowel"},
        {"V\xE3n", false, false, true, "ã before a final consonant: ă of Windows-1258"},
        {inPage("Ra’s", "CP1252"), true, false, false, "the page's own apostrophe beside a letter"},
        {inPage("°C", "CP1252"), true, false, false, "a degree sign before a letter"},
        {gbk("°C"), false, false, false, "GBK's degree sign: a lead byte read as ¡ and a letter"},
        {inPage("mi³", "CP1252"), true, false, false, "a superscript after a word's letters"},
        {inPage("Distrikt² (x)", "CP1252"), true, false, false, "a superscript before a blank"},
        {inPage("mi³", "CP1252") + "x", false, false, false, "a letter after it: a lead byte and its trail"},
        {inPage("mi³", "CP1252") + "5", false, false, false, "a digit after it: GB18030's four bytes"},
        {inPage("5³", "CP1252"), false, false, false, "after a digit"},
        {inPage("c. à c.", "CP1252"), true, false, false, "a word of one letter beside Latin letters"},
        {inPage("à", "CP1252"), false, false, false, "a word of one letter with no Latin letter"},
        {inPage("c. ü c.", "CP1252"), false, false, false, "a letter no language writes alone"},
        {inPage("Perm’", "CP1252") + "\",", true, false, false, "an apostrophe before a sign that closes a word"},
        {inPage("Perm’", "CP1252") + "@", false, false, false, "an apostrophe before a trail byte's sign"},
        {inPage("Віррал", "CP1251"), false, true, false, "a capitalised Cyrillic word"},
        {inPage("ВІррал", "CP1251"), false, false, false, "a capital inside it"},
        {inPage("Вр", "CP1251"), false, false, false, "a word with no vowel"},
        {inPage("МБ Вир", "CP1251"), false, true, false, "an abbreviation beside a word"},
        {inPage("США", "CP1251"), false, false, false, "an abbreviation alone"},
        {inPage("Віёл", "CP1251"), false, false, false, "Ukrainian і beside Russian ё"},
        {inPage("Вир ьар", "CP1251"), false, false, false, "a word beginning with ь"},
        {inPage("Вир", "CP1251") + "a", false, false, false, "glued to a Latin letter"},
        {inPage("М’янма", "CP1251"), false, true, false, "Ukrainian's apostrophe inside a word"},
        {inPage("Hạt", "CP1258"), true, false, true, "a tone mark after its vowel"},
        {"Warmin\xECsko", true, false, true, "a tone mark making a letter with the one before (ń)"},
        {"Ahq\xCC" "a", false, false, false, "a tone mark after a letter it makes nothing with"},
        {inPage("Lòria", "CP1252"), true, false, false, "a dot below after a consonant: Western ò"},
        {inPage("Ô-man", "CP1258"), false, false, true, "a vowel ending a syllable joined by a hyphen"},
        {inPage("Ô man", "CP1258"), false, false, false, "the same set apart by a blank"},
        {inPage("Pré-Alpes", "CP1252"), true, false, false, "French é before a hyphen"},
        {inPage("Nam Á", "CP1258"), false, false, true, "a capitalised syllable of one letter after a syllable"},
        {inPage("Nam Áo", "CP1258"), false, false, false, "a capital before an ASCII letter: a trail byte"},
        {inPage("Sơn La", "CP1258"), true, false, true, "ơ before a final consonant"},
        {"S\xE3o", true, false, false, "ă before a vowel: ã of Portuguese"},
        {inPage("Đô-la", "CP1258"), false, false, true, "đ beginning a syllable joined to others"},
        {inPage("Ра", "CP1251"), false, false, false, "a Cyrillic word read as đ and a vowel: no ASCII letter"},
        {inPage("Trường", "CP1258"), false, false, true, "ư in a syllable of one run of vowels"},
        {inPage("Praha-východ", "CP1252"), true, false, false, "ư in a word of more runs of vowels: Western ý"},
        {inPage("Bacău", "CP1258"), true, false, true, "ă in such a word: Romanian's too"},
    };
    for (const auto& c : cases) {
        const std::string t = c.bytes + "\n";
        EXPECT_EQ(w::westernWords(t), c.western) << c.what;
        EXPECT_EQ(w::cyrillicWords(t), c.cyrillic) << c.what;
        EXPECT_EQ(w::vietnameseSyllables(t, true), c.vietnamese) << c.what;
    }
    // Vietnamese's own letters alone ("độ") count where the words need no ASCII letter.
    EXPECT_FALSE(w::vietnameseSyllables(inPage("độ", "CP1258") + "\n", true));
    EXPECT_TRUE(w::vietnameseSyllables(inPage("độ", "CP1258") + "\n", false));
}

// The pages a text's letters name: Windows-1258 and -1252 both where both
// read as words, -1251 where neither does, Vietnamese's own letters alone
// last; none for whole UTF-8 or for GBK's hanzi.
TEST(EncodingRulesTest, TheLettersOfATextNameItsSingleBytePages) {
    using Pages = std::vector<std::string>;
    EXPECT_EQ(w::letterPages(inPage("Sơn La", "CP1258") + "\n"), (Pages{"CP1258", "CP1252"}));
    EXPECT_EQ(w::letterPages(inPage("Đô-la", "CP1258") + "\n"), (Pages{"CP1258"}));
    EXPECT_EQ(w::letterPages(inPage("Région", "CP1252") + "\n"), (Pages{"CP1252"}));
    EXPECT_EQ(w::letterPages(inPage("Віррал", "CP1251") + "\n"), (Pages{"CP1251"}));
    EXPECT_EQ(w::letterPages(inPage("độ", "CP1258") + "\n"), (Pages{"CP1258"}));
    // Line by line: a foreign name among Vietnamese ones reads alike in both
    // pages and is Western words; one with a byte 1258 reads otherwise is
    // Vietnamese syllables or none.
    EXPECT_EQ(w::letterPages(inPage("Quận Soroca\nNaâma", "CP1258") + "\n"), (Pages{"CP1258", "CP1252"}));
    EXPECT_EQ(w::letterPages(inPage("Quận Soroca\n‰\nĐô la", "CP1258") + "\n"), (Pages{"CP1258"}));
    EXPECT_EQ(w::letterPages(inPage("Quận Soroca", "CP1258") + "\nL\xF2ria\n"), (Pages{"CP1252"}));
    EXPECT_EQ(w::letterPages(inPage("Quận Soroca", "CP1258") + "\n" + inPage("Benešov", "CP1252") + "\n"),
              (Pages{"CP1252"}));
    // A Western list line by line: one line no rule of the words fits (a
    // name in camel case) beside two of Western words, in a file GB18030
    // does not read whole.
    const std::string odd = inPage("signÉcriture, signWriting", "CP1252") + "\n";
    const std::string two = inPage("République du Mozambique\nsyllabaire autochtone canadien unifié", "CP1252") + "\n";
    EXPECT_EQ(w::letterPages(two + odd), (Pages{"CP1252"}));
    EXPECT_EQ(w::letterPages(odd + two), (Pages{"CP1252"}));
    EXPECT_EQ(w::letterPages(inPage("syllabaire autochtone canadien unifié", "CP1252") + "\n" + odd), Pages{});
    EXPECT_EQ(w::letterPages(two + odd + odd), Pages{});
    EXPECT_EQ(w::letterPages(two + inPage("signÉcriture ‰", "CP1252") + "\n"), Pages{});
    ASSERT_TRUE(importing::decodeIn(inPage("Quénia\nColón\n", "CP1252") + odd, "GB18030").whole());
    EXPECT_EQ(w::letterPages(inPage("Quénia\nColón\n", "CP1252") + odd), Pages{});
    EXPECT_EQ(w::letterPages("Région\n"), Pages{});
    EXPECT_EQ(w::letterPages(gbk("中国 张伟") + "\n"), Pages{});
}

// Bytes Western words write where Vietnamese never does name Windows-1252
// alone: ã at a word's end (ă, which Vietnamese closes with a consonant),
// ì after a consonant at a word's end (an acute, which Vietnamese sits on
// none). Not where a hyphen joins the syllable to one of small letters, as
// Vietnamese writes a foreign name, nor beside a syllable of Vietnamese's
// own, nor ì within a word (ń).
TEST(EncodingRulesTest, MarksWesternWordsWriteTooAreNoEvidenceOfVietnamese) {
    using Pages = std::vector<std::string>;
    const struct {
        std::string bytes;
        Pages pages;
    } cases[] = {
        {inPage("Forlì-Cesena", "CP1252"), {"CP1252"}},
        {inPage("Potosì", "CP1252"), {"CP1252"}},
        {inPage("Sultanato de Omã", "CP1252"), {"CP1252"}},
        {inPage("Grã-Bretanha", "CP1252"), {"CP1252"}},
        {inPage("Ca-tă", "CP1258"), {"CP1258", "CP1252"}},
        {inPage("Thă-na", "CP1258"), {"CP1258", "CP1252"}},
        {inPage("Sơn La", "CP1258") + " Om\xE3", {"CP1258", "CP1252"}},
        {"Warmin\xECsko", {"CP1258", "CP1252"}},
    };
    for (const auto& c : cases) EXPECT_EQ(w::letterPages(c.bytes + "\n"), c.pages) << c.bytes;
}

// GBK text whose bytes read whole in another encoding too, where those
// bytes say too little to tell which was written: a hanzi of lead 80..9F
// before an ASCII trail, which Windows-1252 reads as a mark glued to a letter
// ("…n"); a UTF-8 reading of one character of three bytes glued to ASCII
// ("俊W"); one holding a private-use code. Both readings are shown. A
// Chinese hanzi in UTF-8 glued to a letter, whose GB18030 reading is rare
// hanzi, stays UTF-8's; Western words whose letters, or a mark after a
// letter, show them stay Windows-1252's; both unasked.
TEST(EncodingRulesTest, TextThatReadsWholeBothWaysOnTooFewBytesIsAskedAbout) {
    using Readings = std::vector<std::string>;
    const struct {
        std::string bytes;
        Readings asked;     // empty: read unasked
        std::string unasked;
    } cases[] = {
        {gbk("卬"), {"GB18030", "CP1252"}, ""},
        {gbk("擣"), {"GB18030", "CP1252"}, ""},
        {gbk("淇奧"), {"UTF-8", "GB18030"}, ""},
        {gbk("淇則"), {"UTF-8", "GB18030"}, ""},
        {gbk("顛島"), {"UTF-8", "GB18030"}, ""},
        {"语a12", {}, "UTF-8"},
        {"号A", {}, "UTF-8"},
        {inPage("Région", "CP1252"), {}, "CP1252"},
        {inPage("Zürich", "CP1252"), {}, "CP1252"},
        {inPage("O’Higgins", "CP1252"), {}, "CP1252"},
    };
    for (const auto& c : cases) {
        for (const std::string& bytes : {c.bytes, "NO,NAME\r\nK01,\"" + c.bytes + "\"\r\n"}) {
            const importing::ClaimedReading r = importing::readUnderClaim(bytes, {});
            if (c.asked.empty()) {
                EXPECT_FALSE(r.asked()) << bytes;
                EXPECT_EQ(r.encoding, c.unasked) << bytes;
                EXPECT_TRUE(importing::namedRefusal(r.doubt).empty()) << bytes;
            } else {
                EXPECT_TRUE(r.asked()) << bytes;
                if (!r.asked()) continue;
                // Both shown, whichever first.
                Readings shown = importing::askedReadings(bytes, r), want = c.asked;
                std::sort(shown.begin(), shown.end());
                std::sort(want.begin(), want.end());
                EXPECT_EQ(shown, want) << bytes;
            }
        }
    }
}
