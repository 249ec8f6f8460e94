// A code page a file names is a claim its text must bear out: dBase tables
// under no page, their true page and each page programs leave over other
// text, a .cpg file beside them, Excel 5/95 workbooks under a CODEPAGE that
// lies, and Hong Kong names in Big5. Each class is generated, many tables
// of it, and read through the import's readers; what came of them is
// printed, class by class, and no table may be stored as other text than
// it holds, nor a plain GBK, GB18030 or UTF-8 one refused.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "maintenance/cli/biff_workbook.h"
#include "maintenance/encoding_judgement.h"
#include "maintenance/import_source.h"
#include "maintenance/encoding_decision.h"
#include "maintenance/text_encoding.h"
#include "tests/maintenance/maintenance_fixture.h"
#include "tests/maintenance/old_workbook.h"
#include "tests/support/temp_db.h"

namespace {

using namespace mainttest;

// The kinds of text a shop's tables arrive with, each as the parts its
// names are made of (one of each list, in turn), the encoding its writer
// wrote and the name a refusal gives that encoding.
struct Kind {
    const char* what;
    std::vector<std::vector<std::string>> parts;
    const char* encoding;  // iconv; "" for UTF-8 as it stands
    const char* named;     // what a refusal naming it says; "" for the encodings the import reads
    std::string field;     // a field's name in it (UTF-8)
    const char* between = "";  // what stands between its parts
};

const Kind kGbk{"GBK",
                {wordsOf("广州市 深圳市 北京 上海 杭州 南京 武汉 成都 厦门 佛山"), wordsOf("白云区 天河区 宏达 华南 金星 东方 永安 鑫源"),
                 wordsOf("纸业 印刷 包装 文具 贸易 电子 五金 塑料"), wordsOf("有限公司 商行 经营部 厂 门市部")},
                "GB18030", "", "名称"};
const Kind kRareGbk{"GBK, a rare hanzi", {wordsOf("碶 堌 塅 墎 昇旸 彧晞 堨")}, "GB18030", "", "名称"};
const Kind kFourByte{"GB18030, four bytes", {wordsOf("𬌗 𬍛 𫗧 𬇙 𬣙"), wordsOf("科 号 坊 记")}, "GB18030", "", "名称"};
const Kind kUtf8{"UTF-8", {wordsOf("广州市 深圳市 北京 上海 杭州"), wordsOf("宏达 华南 金星 东方 永安"), wordsOf("纸业 印刷 包装 文具"),
                           wordsOf("有限公司 商行 厂")},
                 "", "", "名称"};
const Kind kTwoByte{"UTF-8 of two-byte signs and letters",
                    {wordsOf("Bolt Film Müller Café Größe Jürgen São"), wordsOf("M6×20 25°C GmbH ±0.02mm Noir Weiß Paulo")},
                    "", "", "Name", " "};
const Kind kBig5{"Big5",
                 {wordsOf("臺北市 高雄市 臺中 新竹 桃園 臺南"), wordsOf("華南 永豐 宏達 東方 金星 聯發"), wordsOf("實業 紙業 電子 貿易 印刷"),
                  wordsOf("商行 有限公司 企業社")},
                 "CP950", "看来是 Big5", "名稱"};
const Kind kHkscs{"Big5-HKSCS",
                  {wordsOf("鴨脷洲 秀茂坪邨 石硤尾邨 葵涌邨 大坑東邨"), wordsOf("大街 利興街 商場 中心"), wordsOf("五金 茶餐廳 士多 冰室")},
                  "BIG5-HKSCS", "看来是 Big5", "名稱"};
const Kind kShiftJis{"Shift-JIS",
                     {wordsOf("ソニー キヤノン 東京 大阪 ミドリ"), wordsOf("電子 商事 文具 産業"), wordsOf("株式会社 販売 (株)")},
                     "CP932", "看来是 Shift-JIS", "名前", " "};
const Kind kKorean{"EUC-KR",
                   {wordsOf("삼성 현대 서울 부산 대한"), wordsOf("전자 상사 종이 문구 무역"), wordsOf("주식회사 상회")},
                   "CP949", "看来是 EUC-KR", "상호", " "};
const Kind kWestern{"Western", {wordsOf("Müller Café Jürgen Größe Señor Crème"), wordsOf("GmbH Noir Weiß Ltda Brûlée")},
                    "CP1252", "", "Straße", " "};
const Kind kCyrillic{"Cyrillic", {wordsOf("Москва Киев Минск"), wordsOf("Бумага Торговля Электро")}, "CP1251", "", "Имя", " "};

// The n-th text of a kind: its parts walked like the digits of a number.
std::string textOf(const Kind& k, int n) {
    std::string t;
    for (const auto& part : k.parts) {
        if (!t.empty()) t += k.between;
        t += part[std::size_t(n) % part.size()];
        n /= int(part.size());
    }
    return t;
}

std::string bytesOf(const Kind& k, const std::string& utf8) { return *k.encoding ? encoded(utf8, k.encoding) : utf8; }

// What came of one table.
enum Outcome { kRight, kAsked, kNamed, kRefused, kChanged, kOutcomes };

struct Counts {
    long n[kOutcomes] = {};
    std::vector<std::string> examples;  // of the tables stored changed or refused
};

// The reading a question names for a kind's own encoding.
std::string readingOf(const Kind& k) {
    const std::string e = k.encoding;
    if (e.empty()) return "UTF-8";
    if (e == "CP950" || e == "BIG5-HKSCS") return "Big5";
    return e;
}

// What came of reading a file of kind k (read, through an ask) that holds
// expected; said is what was refused or stored. Asked about, the user
// chooses the kind's own reading, or cancels where it is not offered.
Outcome judge(const std::function<std::vector<std::string>(const importing::AskEncoding&)>& read,
              const std::vector<std::string>& expected, const Kind& k, std::string& said) {
    bool asked = false;
    const importing::AskEncoding ask = [&](const importing::EncodingQuestion& q) -> std::optional<std::string> {
        asked = true;
        said = q.prompt();
        for (std::size_t i = 0; i < 2; ++i)
            if (q.readings[i].first == readingOf(k)) return q.readings[i].first;
        return std::nullopt;
    };
    try {
        const std::vector<std::string> got = read(ask);
        if (got == expected) return asked ? kAsked : kRight;
        said.clear();
        for (const std::string& g : got) said += g + "|";
        return kChanged;
    } catch (const importing::ImportCancelled&) {
        return kRefused;
    } catch (const vb::VbError& e) {
        said = e.description();
        if (*k.named && said.find(k.named) != std::string::npos) return kNamed;
        return kRefused;
    }
}

void print(const std::string& what, const Counts& c) {
    std::printf("[ claims ] %-52s read right %3ld, asked %3ld, refused naming it %3ld, refused otherwise %3ld, "
                "stored changed %3ld\n",
                what.c_str(), c.n[kRight], c.n[kAsked], c.n[kNamed], c.n[kRefused], c.n[kChanged]);
    for (std::size_t i = 0; i < c.examples.size() && i < 3; ++i) std::printf("[ claims ]     %s\n", c.examples[i].c_str());
}

bool plain(const Kind& k) { return &k == &kGbk || &k == &kRareGbk || &k == &kFourByte || &k == &kUtf8 || &k == &kTwoByte; }

void expectSound(const std::string& what, const Kind& k, const Counts& c) {
    EXPECT_EQ(c.n[kChanged], 0) << what;
    if (plain(k)) {
        EXPECT_EQ(c.n[kNamed] + c.n[kRefused], 0) << what;
    }
}

// The texts of a source's table: its field names, then its values row by row.
std::vector<std::string> textsOf(importing::ImportSource& source, const std::string& table) {
    std::vector<std::string> out;
    for (const auto& f : source.fields(table)) out.push_back(f.name);
    source.readRows(table, [&](const importing::SourceRow& r) {
        for (const auto& v : r) out.push_back(vb::textOf(v));
    });
    return out;
}
std::vector<std::string> dbaseTexts(const std::string& path, const importing::AskEncoding& ask) {
    return textsOf(*importing::openDbfSource(path, "T", ask), "T");
}

constexpr int kTables = 24, kRows = 3;

// kTables dBase tables of a kind, each of a field named in it and kRows
// values, under the language byte (0 for none) and the .cpg text ("" for none).
Counts dbaseClass(const Kind& k, unsigned char language, const std::string& cpg, int from = 0) {
    testsupport::TempDir dir;
    const std::string path = dir.file("T.DBF");
    if (!cpg.empty()) writeFile(dir.file("T.cpg"), cpg);
    Counts c;
    for (int t = 0; t < kTables; ++t) {
        std::vector<std::string> expected = {"BH", k.field};
        std::vector<std::vector<std::string>> records;
        for (int r = 0; r < kRows; ++r) {
            const std::string text = textOf(k, from + t * kRows + r);
            records.push_back({"K" + std::to_string(r), bytesOf(k, text)});
            expected.push_back("K" + std::to_string(r));
            expected.push_back(text);
        }
        std::vector<std::pair<std::string, int>> fields = {{"BH", 8}, {bytesOf(k, k.field), 60}};
        writeFile(path, dbaseBytes(fields, records, language));
        std::string said;
        const Outcome o = judge([&](const importing::AskEncoding& ask) { return dbaseTexts(path, ask); }, expected, k, said);
        ++c.n[o];
        if (o != kRight && o != kAsked) c.examples.push_back(expected[3] + " → " + said);
    }
    return c;
}

std::string hex(unsigned v) {
    char b[8];
    std::snprintf(b, sizeof b, "0x%02X", v);
    return b;
}

// A text in a page, as one line of a table's texts.
std::string lineIn(const std::string& utf8, const char* page) { return encoded(utf8, page) + "\n"; }

importing::ClaimedReading readUnder(const std::string& texts, const char* cpg) {
    return importing::readUnderClaim(texts, *cpg ? importing::dbaseClaim(cpg) : importing::PageClaim{});
}

// What texts come to under a .cpg's claim ("" for none): the one reading
// read unasked, or the two asked about, in the order offered.
std::vector<std::string> readingsUnderClaim(const std::string& texts, const char* cpg) {
    const importing::ClaimedReading r = readUnder(texts, cpg);
    if (!r.asked()) return {r.encoding};
    std::vector<std::string> asked = importing::askedReadings(texts, r);
    if (asked.size() > 2) asked.resize(2);
    return asked;
}

}  // namespace

// dBase tables under no page, under the page of their text, and under each
// page programs leave over another text; and .cpg files that lie.
TEST(PageClaimTest, GeneratedDbaseTablesAreNeverStoredChanged) {
    struct Class {
        const Kind& kind;
        unsigned char language;
        std::string cpg;
    };
    const std::vector<Class> classes = {
        // No page.
        {kGbk, 0, ""}, {kRareGbk, 0, ""}, {kFourByte, 0, ""}, {kUtf8, 0, ""}, {kTwoByte, 0, ""}, {kBig5, 0, ""},
        {kHkscs, 0, ""},
        // The true page.
        {kGbk, 0x4D, ""}, {kGbk, 0x7A, ""}, {kBig5, 0x78, ""}, {kBig5, 0x4F, ""}, {kHkscs, 0x78, ""},
        {kShiftJis, 0x7B, ""}, {kKorean, 0x79, ""}, {kWestern, 0x57, ""}, {kWestern, 0x03, ""}, {kCyrillic, 0xC9, ""},
        // Western and DOS pages over the writer's ANSI page.
        {kGbk, 0x01, ""}, {kGbk, 0x02, ""}, {kGbk, 0x03, ""}, {kGbk, 0x57, ""}, {kRareGbk, 0x57, ""},
        {kFourByte, 0x57, ""}, {kUtf8, 0x57, ""}, {kBig5, 0x57, ""}, {kBig5, 0x03, ""}, {kHkscs, 0x57, ""},
        {kShiftJis, 0x57, ""}, {kKorean, 0x57, ""}, {kKorean, 0x03, ""},
        // Pages neither Western nor GB over other text.
        {kGbk, 0x78, ""}, {kGbk, 0x4F, ""}, {kGbk, 0x7B, ""}, {kGbk, 0x13, ""}, {kGbk, 0x79, ""}, {kGbk, 0x4E, ""},
        {kGbk, 0x64, ""}, {kGbk, 0x65, ""}, {kGbk, 0xC8, ""}, {kGbk, 0xC9, ""}, {kUtf8, 0x78, ""}, {kUtf8, 0x79, ""},
        // Japanese, Korean and Western text under the GB and Big5 pages.
        {kShiftJis, 0x7A, ""}, {kKorean, 0x7A, ""}, {kWestern, 0x7A, ""}, {kShiftJis, 0x78, ""}, {kKorean, 0x78, ""},
        // UTF-8 under the GB page.
        {kUtf8, 0x4D, ""}, {kTwoByte, 0x4D, ""}, {kTwoByte, 0x7A, ""},
        // .cpg files.
        {kGbk, 0, "UTF-8"}, {kGbk, 0, "1252"}, {kUtf8, 0, "936"}, {kTwoByte, 0, "936"}, {kBig5, 0, "950"},
    };
    for (const Class& c : classes) {
        const std::string what = std::string("dBase ") + c.kind.what + " under " +
                                 (c.cpg.empty() ? (c.language ? hex(c.language) : std::string("no page"))
                                                : ".cpg " + c.cpg);
        const Counts counts = dbaseClass(c.kind, c.language, c.cpg);
        print(what, counts);
        expectSound(what, c.kind, counts);
    }
}

// A page of two-byte characters over text that reads far likelier in
// another page the program reads is asked about, both shown; a Western page,
// which stands for whatever ANSI page the writer had, gives way to it unasked.
TEST(PageClaimTest, ATwoBytePageOverAnotherPagesTextIsAskedAboutAWesternOneGivesWay) {
    for (const Kind* k : {&kShiftJis, &kKorean}) {
        const Counts underGbk = dbaseClass(*k, 0x7A, ""), underWestern = dbaseClass(*k, 0x57, "");
        EXPECT_EQ(underGbk.n[kAsked], kTables) << k->what;
        EXPECT_EQ(underWestern.n[kRight], kTables) << k->what;
    }
}

// Excel 5/95 workbooks: the CODEPAGE record names 1252 over GBK, Big5 and
// Latin text, or the page of their text.
TEST(PageClaimTest, GeneratedExcel95WorkbooksAreNeverStoredChanged) {
    struct Class {
        const Kind& kind;
        std::uint16_t page;
    };
    const std::vector<Class> classes = {{kGbk, 1252}, {kGbk, 936}, {kRareGbk, 1252}, {kBig5, 1252}, {kBig5, 950},
                                        {kHkscs, 950}, {kWestern, 1252}, {kKorean, 1252}, {kShiftJis, 932}};
    testsupport::TempDir dir;
    const std::string path = dir.file("old.xls");
    for (const Class& cl : classes) {
        Counts c;
        for (int t = 0; t < kTables; ++t) {
            OldSheet sheet{bytesOf(cl.kind, cl.kind.field), {{"BH", bytesOf(cl.kind, cl.kind.field)}}};
            std::vector<std::string> expected = {cl.kind.field, "BH", cl.kind.field};
            for (int r = 0; r < kRows; ++r) {
                const std::string text = textOf(cl.kind, t * kRows + r);
                sheet.rows.push_back({"K" + std::to_string(r), bytesOf(cl.kind, text)});
                expected.push_back("K" + std::to_string(r));
                expected.push_back(text);
            }
            writeFile(path, oldWorkbook({sheet}, cl.page));
            std::string said;
            const Outcome o = judge(
                [&](const importing::AskEncoding& ask) {
                    auto s = importing::openXlsSource(path, ask);
                    std::vector<std::string> out = s->tables();
                    const std::vector<std::string> texts = textsOf(*s, out[0]);
                    out.insert(out.end(), texts.begin(), texts.end());
                    return out;
                },
                expected, cl.kind, said);
            ++c.n[o];
            if (o != kRight && o != kAsked) c.examples.push_back(expected[4] + " → " + said);
        }
        const std::string what = std::string("Excel 95 ") + cl.kind.what + " under CODEPAGE " + std::to_string(cl.page);
        print(what, c);
        expectSound(what, cl.kind, c);
    }
}

// Hong Kong names in Big5 text files, which name no encoding: read as Big5,
// named or asked, never stored as GB18030.
TEST(PageClaimTest, HongKongNamesInBig5AreNeverStoredAsGb) {
    testsupport::TempDir dir;
    const std::string path = dir.file("hk.txt");
    Counts c;
    for (int t = 0; t < 3 * kTables; ++t) {
        std::string file = encoded("編號,名稱\r\n", "BIG5-HKSCS");
        std::vector<std::string> expected = {"編號", "名稱"};
        for (int r = 0; r < kRows; ++r) {
            const std::string text = textOf(kHkscs, t * kRows + r);
            file += "K" + std::to_string(r) + "," + encoded(text, "BIG5-HKSCS") + "\r\n";
            expected.push_back("K" + std::to_string(r));
            expected.push_back(text);
        }
        writeFile(path, file);
        std::string said;
        const Outcome o = judge(
            [&](const importing::AskEncoding& ask) { return textsOf(*importing::openTextSource(path, "hk.txt", ask), "hk.txt"); },
            expected, kHkscs, said);
        ++c.n[o];
        if (o == kChanged) c.examples.push_back(expected[3] + " → " + said);
    }
    print("text Big5-HKSCS, no page", c);
    EXPECT_EQ(c.n[kChanged], 0);
}

namespace {

// Western words and signs, each weighing a little differently in their page
// and read as GB18030, where an accented letter and the letter after it
// make a hanzi; and hanzi of GB2312, whose pairs read as Big5 too.
const std::vector<std::string> kLatinBits = wordsOf("é Aé São ÉCOLE Müller x° 12°C ±5 ×2 £3 Café naïve Zoë Tel© ü Ä ß ½ "
                                                  "² Größe señor µm Crème déjà Jürgen Weiß Señor Brûlée Noël Ærø");
const std::vector<std::string> kHanzi = wordsOf("广 州 市 宏 达 纸 业 有 限 公 司 华 南 金 星 东 方 永 安 鑫 源 印 刷 包 装 "
                                              "文 具 贸 易 电 子 五 金 塑 料 商 行 厂 碶 堌 昇 旸");

}  // namespace

// A reading that beats a page's by less than the margin leaves the two alike
// likely: the user is asked. By the margin it takes the file; by nothing, the
// page holds. Where a person would take both readings for text (a short Big5
// name under its page, whose GB18030 reading is text too), the margin is the
// wide one. Texts of UTF-8 under the Western page and of GBK under the
// Big5 page, at every weight about the margin that they reach.
TEST(PageClaimTest, AReadingTakesAPageOverOnlyByTheMargin) {
    using importing::weighing::Reading;
    struct Claim {
        const char* page;
        std::function<std::optional<importing::Plausibility>(const std::string&)> weight;
        std::function<std::string(int)> text;
    } claims[] = {
        {"LDID/87",
         [](const std::string& t) { return importing::weighText(importing::convertToUtf8(t, "CP1252")); },
         [](int n) {
             const std::size_t k = kLatinBits.size();
             return encoded(kLatinBits[std::size_t(n) % k] + "\n" + kLatinBits[std::size_t(n) / k % k] + "\n", "CP1252");
         }},
        {"LDID/120",
         [](const std::string& t) -> std::optional<importing::Plausibility> {
             const importing::Plausibility p = importing::weighing::weigh(t, Reading::Big5);
             if (p.bad > 0) return std::nullopt;
             return p;
         },
         [](int n) {
             const std::size_t k = kHanzi.size();
             return gbk(kHanzi[std::size_t(n) % k] + kHanzi[std::size_t(n) / k % k]) + "\n";
         }},
    };
    // How often each margin was reached from below and from above: the
    // narrow one (kEncodingMargin), and the wide one of two readings a
    // person would both take for text (kBelievableMargin).
    int close[2] = {}, beyond[2] = {};
    for (const Claim& c : claims) {
        SCOPED_TRACE(c.page);
        for (int n = 0; n < 1700; ++n) {
            const std::string t = c.text(n);
            const importing::Judgement j = importing::judgeEncoding(t);
            const auto page = c.weight(t);
            if (j.doubt != importing::Doubt::None || !page || j.weight.bad > 0) continue;
            const std::string rival = j.encoding == importing::TextEncoding::Utf8 ? "UTF-8" : "GB18030";
            const long ahead = j.weight.score - page->score;
            const bool believable = page->believable() && j.weight.believable();
            const long margin = believable ? importing::kBelievableMargin : importing::kEncodingMargin;
            const importing::ClaimedReading r = importing::readUnderClaim(t, importing::dbaseClaim(c.page));
            SCOPED_TRACE(testing::PrintToString(t) + " ahead by " + std::to_string(ahead));
            // Hanzi whose bytes are Hangul syllables likelier as Korean than
            // as hanzi and than the page's reading leave three readings in
            // doubt under a Big5 page: the Korean one is among those asked.
            const auto korean =
                importing::weighing::koreanEvidence(t, importing::weighing::KoreanWeighing::Throughout);
            if (importing::dbaseClaim(c.page).kind == importing::PageKind::Big5 && korean &&
                *korean >= importing::kEncodingMargin && j.weight.score + *korean >= page->score) {
                EXPECT_TRUE(r.asked());
                EXPECT_EQ(r.rival, "CP949");
                continue;
            }
            if (ahead <= 0) {
                EXPECT_FALSE(r.asked());
                EXPECT_NE(r.encoding, rival);
            } else if (ahead < margin) {
                close[believable] += ahead >= margin - importing::kEncodingMargin;
                EXPECT_TRUE(r.asked());
                EXPECT_EQ(r.rival, rival);
            } else {
                beyond[believable] += ahead < margin + 3 * importing::kEncodingMargin;
                // A page that names its encoding is asked about beside the
                // text's own reading; a Western one gives way to it, and so
                // does a Big5 page to a text ahead by more than the wide
                // margin (one text here: each of a file's texts must be).
                const bool givesWay = importing::dbaseClaim(c.page).kind == importing::PageKind::Ansi ||
                                      (importing::dbaseClaim(c.page).kind == importing::PageKind::Big5 &&
                                       ahead > importing::kBelievableMargin);
                if (givesWay) {
                    EXPECT_FALSE(r.asked());
                    EXPECT_EQ(r.encoding, rival);
                } else {
                    EXPECT_TRUE(r.asked());
                    EXPECT_EQ(r.rival, rival);
                }
            }
        }
    }
    // Each margin is reached from both sides.
    for (int believable = 0; believable < 2; ++believable) {
        EXPECT_GT(close[believable], 0) << believable;
        EXPECT_GT(beyond[believable], 0) << believable;
    }
}

// A Big5 page gives way to text far likelier as GB18030 only text by
// text: a file of one such text and one only a little likelier is asked
// about, however far ahead the two are together.
TEST(PageClaimTest, ABig5PageGivesWayOnlyWhereEveryTextIsFarLikelierOtherwise) {
    using importing::weighing::Reading;
    const importing::PageClaim big5 = importing::dbaseClaim("LDID/120");
    const auto ahead = [](const std::string& t) {
        const importing::Plausibility b = importing::weighing::weigh(t, Reading::Big5),
                                      g = importing::weighing::weigh(t, Reading::Gb18030);
        return b.bad || g.bad || g.privateUse || b.privateUse ? std::optional<long>() : std::optional(g.score - b.score);
    };
    std::string far, near;
    for (std::size_t a = 0; a < kHanzi.size() && (far.empty() || near.empty()); ++a)
        for (std::size_t b = 0; b < kHanzi.size(); ++b) {
            const std::string t = gbk(kHanzi[a] + kHanzi[b]) + "\n";
            const auto by = ahead(t);
            if (!by || importing::judgeEncoding(t).doubt != importing::Doubt::None) continue;
            if (far.empty() && *by > importing::kBelievableMargin + 8) far = t;
            if (near.empty() && *by > importing::kEncodingMargin && *by <= importing::kBelievableMargin - 4) near = t;
        }
    ASSERT_FALSE(far.empty());
    ASSERT_FALSE(near.empty());
    const importing::ClaimedReading alone = importing::readUnderClaim(far, big5);
    EXPECT_FALSE(alone.asked());
    EXPECT_EQ(alone.encoding, "GB18030");
    EXPECT_TRUE(importing::readUnderClaim(near, big5).asked());
    const std::string both = far + near;
    ASSERT_GT(*ahead(both), importing::kBelievableMargin);
    const importing::ClaimedReading r = importing::readUnderClaim(both, big5);
    EXPECT_TRUE(r.asked());
    EXPECT_EQ(r.rival, "GB18030");
}

// A page's reading and another alike likely beside it are the user's to
// choose between, as a file that names no page is asked about: the first
// text they differ in, read both ways; the answer holds for the whole file,
// and where nobody can be asked the file is refused showing both. Western
// text under the Western page, whose GB18030 reading is as likely, and GBK
// under the Big5 page, in a dBase table and in an Excel 95 workbook.
TEST(PageClaimTest, AReadingAlikeLikelyBesideThePagesIsAskedAbout) {
    testsupport::TempDir dir;
    const std::string dbf = dir.file("T.DBF"), xls = dir.file("old.xls");
    struct Case {
        bool workbook;
        unsigned page;  // the language byte, or the CODEPAGE
        std::string first, second;  // the texts, in their bytes
        const char* pageEncoding;  // iconv
        const char* pageName;
    } cases[] = {
        {false, 0x57, encoded("São", "CP1252"), encoded("ÉCOLE", "CP1252"), "CP1252", "CP1252"},
        {false, 0x78, gbk("公安"), "X", "CP950", "Big5"},
        {true, 1252, encoded("São", "CP1252"), encoded("ÉCOLE", "CP1252"), "CP1252", "CP1252"},
        {true, 950, gbk("公安"), "X", "CP950", "Big5"},
    };
    for (const Case& c : cases) {
        const std::string asPage[] = {importing::convertToUtf8(c.first, c.pageEncoding),
                                      importing::convertToUtf8(c.second, c.pageEncoding)};
        const std::string asGb[] = {importing::convertToUtf8(c.first, "GB18030"),
                                    importing::convertToUtf8(c.second, "GB18030")};
        SCOPED_TRACE(asPage[0] + (c.workbook ? " in a workbook" : " in a table"));
        ASSERT_NE(asPage[0], asGb[0]);
        const auto read = [&](const importing::AskEncoding& ask) {
            std::vector<std::string> got;
            if (c.workbook) {
                writeFile(xls, oldWorkbook({OldSheet{"S1", {{"BH", "NAME"}, {"K0", c.first}, {"K1", c.second}}}},
                                           std::uint16_t(c.page)));
                auto s = importing::openXlsSource(xls, ask);
                s->readRows("S1", [&](const importing::SourceRow& r) { got.push_back(vb::textOf(r[1])); });
            } else {
                writeFile(dbf, dbaseBytes({{"BH", 8}, {"NAME", 40}}, {{"K0", c.first}, {"K1", c.second}},
                                          static_cast<unsigned char>(c.page)));
                auto s = importing::openDbfSource(dbf, "T", ask);
                s->readRows("T", [&](const importing::SourceRow& r) { got.push_back(vb::textOf(r[1])); });
            }
            return got;
        };
        const std::string where = c.workbook ? "Excel 文件 " + xls + " 的工作表 S1 的单元格（第 2 行，第 2 列）"
                                             : "dBase 文件 " + dbf + " 的第 1 条记录中字段 NAME ";
        const std::string readings = where + "读作 " + c.pageName + " 是“" + asPage[0] + "”，读作 GB18030 是“" + asGb[0] + "”";
        const std::string question = readings + "。按“是”读作 " + c.pageName + "，按“否”读作 GB18030，按“取消”不导入。";
        for (const auto& [choice, stored] :
             {std::pair{ReadingAnswer::Yes, std::vector<std::string>{asPage[0], asPage[1]}},
              {ReadingAnswer::No, std::vector<std::string>{asGb[0], asGb[1]}}}) {
            ReadingAnswer answer{choice, {}};
            EXPECT_EQ(read(answer.ask()), stored);
            EXPECT_EQ(answer.asked, std::vector<std::string>{question});
        }
        ReadingAnswer cancel{ReadingAnswer::Cancel, {}};
        EXPECT_THROW(read(cancel.ask()), importing::ImportCancelled);
        EXPECT_EQ(cancel.asked, std::vector<std::string>{question});
        try {
            read({});
            ADD_FAILURE() << "read without asking";
        } catch (const vb::VbError& e) {
            EXPECT_EQ(e.description(), readings + "，不能断定文件的编码。");
        }
    }
}

// The allocation table of a compound file names, for a small stream, the
// blocks of the mini stream in turn; a chain of them that comes back to a
// block it has passed is damage, seen at once. Without that check the
// chain is followed to the length the root's size allows, 67 million
// blocks for a size of 4 GB: the workbook is refused either way, but only
// after a long while.
TEST(PageClaimTest, AWorkbookWhoseMiniChainLoopsIsRefusedAtOnce) {
    using namespace old_workbook;
    std::string fat(512, '\xFF');
    put(fat, 0, 0xFFFFFFFD, 4);
    for (int s = 1; s <= 3; ++s) put(fat, std::size_t(4 * s), kEnd, 4);
    std::string dir = directoryEntry("Root Entry", 5, 1, 3, 0xFFFFFFC0) +  // a mini stream of 4 GB, said to lie in sector 3
                      directoryEntry("Workbook", 2, kNone, 0, 100);       // a small stream: blocks 0, 1, 0, ...
    dir.resize(512, '\0');
    std::string miniFat(512, '\xFF');
    put(miniFat, 0, 1, 4);
    put(miniFat, 4, 0, 4);
    testsupport::TempDir folder;
    const std::string path = folder.file("loop.xls");
    writeFile(path, compoundHeader(2) + fat + dir + miniFat + std::string(512, '\0'));
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(readers::readBiff(path).read);
    // Refused at once, a reading takes well under a millisecond; followed to
    // its end, each chain takes a second or more.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

// Whole UTF-8 that reads as no GB18030 text at all (a sign of three bytes
// puts its pairs out of step) is UTF-8 under a page naming GBK.
TEST(PageClaimTest, WholeUtf8ThatIsNoGbkIsUtf8UnderAPageNamingGbk) {
    const importing::PageClaim gbk = importing::dbaseClaim("LDID/122");
    const std::string notGbk = "NAME\nавстралійських доларів\n‰\n";
    ASSERT_FALSE(importing::decodeIn(notGbk, "GB18030").whole());
    ASSERT_EQ(importing::judgeEncoding(notGbk).encoding, importing::TextEncoding::Gb18030);
    const importing::ClaimedReading r = importing::readUnderClaim(notGbk, gbk);
    EXPECT_EQ(r.encoding, "UTF-8");
    EXPECT_FALSE(r.asked());
}

// UTF-8 that its words of an alphabet make the text's own reading, where
// the page naming GBK reads it whole as hanzi too: it is the writer's,
// unasked, where every letter beyond ASCII stands in a sure word and
// uchardet names UTF-8 (no run of GBK's Chinese is so); where a letter
// stands only beside sure words ("Валечка Т."), or the weighing leaves the
// two in doubt ("G么h-Djiboua"), both are asked about.
TEST(PageClaimTest, Utf8OfAnAlphabetsWordsIsUtf8UnderAPageNamingGbkOrAskedAbout) {
    const importing::PageClaim gbk = importing::dbaseClaim("LDID/122");
    ASSERT_EQ(importing::judgeEncoding("NAME\nGôh-Djiboua\n").doubt, importing::Doubt::Close);
    for (const char* sure : {"Валечка", "Gôh-Djiboua", "Ωμέγα"}) {
        const std::string texts = std::string("NAME\n") + sure + "\n";
        SCOPED_TRACE(texts);
        ASSERT_TRUE(importing::decodeIn(texts, "GB18030").whole());
        ASSERT_EQ(importing::readUnderClaim(texts, {}).encoding, "UTF-8");
        const importing::ClaimedReading r = importing::readUnderClaim(texts, gbk);
        EXPECT_EQ(r.encoding, "UTF-8");
        EXPECT_FALSE(r.asked());
    }
    for (const char* beside : {"Валечка Т.", "Gôh-Djiboua ê", "Ωμέγα κ."}) {
        const std::string texts = std::string("NAME\n") + beside + "\n";
        SCOPED_TRACE(texts);
        ASSERT_EQ(importing::readUnderClaim(texts, {}).encoding, "UTF-8");
        const importing::ClaimedReading r = importing::readUnderClaim(texts, gbk);
        EXPECT_TRUE(r.asked());
        const std::vector<std::string> readings = importing::askedReadings(texts, r);
        EXPECT_EQ(std::set<std::string>(readings.begin(), readings.begin() + 2),
                  (std::set<std::string>{"UTF-8", "GB18030"}));
    }
}

// Short texts of an alphabet in UTF-8 that uchardet names UTF-8, whose
// words are sure by what their scripts write (an abbreviation of two letters
// set apart, the micro prefix before a unit, a short Arabic or Hebrew word
// beside another, a syllable of a hyphened Vietnamese name): UTF-8 unasked
// with nothing claimed and under a .cpg naming UTF-8; asked about under a
// page naming GBK, which reads them whole as hanzi. A .cpg naming UTF-8 and
// uchardet agreeing settle nothing of themselves: GBK's common hanzi are
// whole UTF-8 that uchardet names UTF-8 too (台山石墨).
TEST(PageClaimTest, ShortWordsOfAnAlphabetAreUtf8UnderNoClaimAndUnderTheirOwn) {
    const importing::PageClaim gbkPage = importing::dbaseClaim("LDID/122"), utf8 = importing::dbaseClaim("UTF-8");
    for (const char* text : {"кр.", "μm", "ك سع", "סן לה", "Ê-cu-a-đoa"}) {
        const std::string texts = std::string("NAME\n") + text + "\n";
        SCOPED_TRACE(texts);
        ASSERT_TRUE(importing::decodeIn(texts, "GB18030").whole());
        for (const importing::PageClaim& claim : {importing::PageClaim{}, utf8}) {
            const importing::ClaimedReading r = importing::readUnderClaim(texts, claim);
            EXPECT_EQ(r.encoding, "UTF-8");
            EXPECT_FALSE(r.asked());
        }
        const importing::ClaimedReading r = importing::readUnderClaim(texts, gbkPage);
        ASSERT_TRUE(r.asked());
        const std::vector<std::string> readings = importing::askedReadings(texts, r);
        EXPECT_EQ(std::set<std::string>(readings.begin(), readings.begin() + 2),
                  (std::set<std::string>{"UTF-8", "GB18030"}));
    }
    const std::string chinese = gbk("台山石墨") + "\n";
    ASSERT_TRUE(importing::isValidUtf8(chinese));
    ASSERT_EQ(importing::weighing::detectedReading(chinese), "UTF-8");
    const importing::ClaimedReading r = importing::readUnderClaim(chinese, utf8);
    ASSERT_TRUE(r.asked());
    EXPECT_EQ(r.rival, "GB18030");
}

// Words of the letters of a single-byte page, under no claim and under each
// claim programs write: Western words whose GB18030 reading is no text are
// read as Windows-1252; Cyrillic and Vietnamese words are asked about, their
// page shown beside GB18030 or beside the claim's own reading where that is
// whole text; a claim naming the page the words are of is taken. Where the
// GB18030 reading is believable text of the commonest hanzi and nothing
// claims another page, it stands.
TEST(PageClaimTest, WordsOfASingleBytePageAreItsOrAskedAboutUnderAnyClaim) {
    const struct {
        std::string texts;
        const char* claim;  // a .cpg's text; "" for none
        std::vector<std::string> readings;  // the two asked about, or the one read
    } cases[] = {
        {lineIn("Région du Haut Ghana oriental", "CP1252"), "", {"CP1252"}},
        {lineIn("Speziell für Testzwecke", "CP1252"), "1252", {"CP1252"}},
        {lineIn("Région du Haut Ghana oriental", "CP1252"), "936", {"CP1252", "GB18030"}},
        {lineIn("Région du Haut Ghana oriental", "CP1252"), "950", {"CP1252", "Big5"}},
        {lineIn("Віррал", "CP1251"), "", {"CP1251", "GB18030"}},
        {lineIn("Віррал", "CP1251"), "1251", {"CP1251"}},
        {lineIn("Лімбазький край", "CP1251"), "1252", {"CP1251", "CP1252"}},
        {lineIn("Провінція Енна", "CP1251"), "936", {"CP1251", "GB18030"}},
        {lineIn("Chữ Malayalam", "CP1258"), "", {"CP1258", "GB18030"}},
        {lineIn("Hạt Kildare", "CP1258"), "1252", {"CP1258", "CP1252"}},
        {lineIn("Hạt Kildare", "CP1258"), "1258", {"CP1258"}},
        {lineIn("Sơn La", "CP1258"), "", {"CP1258", "CP1252"}},
        // A word of one letter, a mark before a sign that closes a word: no
        // double-byte character's bytes.
        {lineIn("c. à c.", "CP1252"), "", {"CP1252"}},
        {lineIn("Sar-é Pol", "CP1252"), "", {"CP1252"}},
        {lineIn("K0,\"provincia di Kotayk’\"", "CP1252"), "", {"CP1252"}},
        // A Western ò after a consonant is no tone of Windows-1258.
        {lineIn("Sant Julià de Lòria", "CP1252"), "1252", {"CP1252"}},
        // A list of Vietnamese names with foreign ones among them.
        {lineIn("Quận Soroca\nNaâma\nWashington²", "CP1258"), "1252", {"CP1258", "CP1252"}},
        {lineIn("Quận Soroca\nNaâma\nWashington²", "CP1258"), "", {"CP1258", "CP1252"}},
        {lineIn("Ô-man", "CP1258"), "", {"CP1258", "GB18030"}},
        // Western ý read in Windows-1258 is ư, here in a word of two runs of
        // vowels, which no Vietnamese syllable is: the Western reading shown.
        {lineIn("Praha-východ", "CP1252"), "", {"CP1252"}},
        {lineIn("Praha-východ", "CP1252"), "936", {"CP1252", "GB18030"}},
        {lineIn("Praha-východ", "CP1252"), "950", {"CP1252", "Big5"}},
        // Portuguese ã and Italian ì at a word's end read in Windows-1258
        // as ă and an acute on a consonant, which no Vietnamese syllable
        // ends with: Western words alone, under their page or none.
        {lineIn("Forlì-Cesena", "CP1252"), "1252", {"CP1252"}},
        {lineIn("Omã", "CP1252"), "", {"CP1252"}},
        {lineIn("Irã", "CP1252"), "1252", {"CP1252"}},
        // A Western letter and the ASCII letter after it read in GB18030 as
        // a rare hanzi glued to the Latin letter before it: no Chinese text.
        {lineIn("provincia di Río Negro", "CP1252"), "", {"CP1252"}},
        {lineIn("São Paulo", "CP1252"), "", {"CP1252"}},
        {lineIn("São Paulo", "CP1252"), "936", {"CP1252", "GB18030"}},
        // Such hanzi side by side, none after a Latin letter: both shown.
        {gbk("錫韓") + "\n", "", {"CP1252", "GB18030"}},
        // A list of Western names with one in camel case among them.
        {lineIn("République du Kazakhstan\nsignÉcriture, signWriting\nsyllabaire autochtone canadien unifié",
                "CP1252"),
         "", {"CP1252"}},
        {lineIn("République du Kazakhstan\nsignÉcriture, signWriting\nsyllabaire autochtone canadien unifié",
                "CP1252"),
         "936", {"CP1252", "GB18030"}},
        {lineIn("K0,\"Nam Á\"", "CP1258"), "", {"CP1258", "GB18030"}},
        {gbk("茶壶") + "\n", "", {"GB18030"}},
        {gbk("茶壶") + "\n", "936", {"GB18030"}},
        {lineIn("mi³", "CP1252"), "", {"CP1252"}},
        {lineIn("Distrikt²", "CP1252"), "936", {"CP1252", "GB18030"}},
        // A page naming GBK over a table that is no GB18030 and whose
        // letters leave its words unsure ("пкс/см"), which uchardet names:
        // asked about as where nothing is claimed.
        {lineIn("Бушеньи\nРайон Нено\nЛа-Пас\nпкс/см\nстандартный формат", "CP1251"), "936",
         {"CP1251", "GB18030"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.texts) + " under " + c.claim);
        EXPECT_EQ(readingsUnderClaim(c.texts, c.claim), c.readings);
        if (c.readings.size() == 1) {
            EXPECT_TRUE(importing::readText(c.texts, readUnder(c.texts, c.claim)).whole());
        }
    }
}

// Korean of a few syllables run together (a transliterated name) reads as
// GBK's common hanzi as often as not; only a claim its text belies leaves
// the two in doubt, and then the Korean reading is one of the two asked
// about, wherever it is the likelier than GB18030's by the margin and, under
// a Big5 page, than the page's too. Without such a claim, or under a page
// naming GBK, only where it is the likelier by what a Korean name needs:
// GBK's own hanzi read as such syllables as often.
TEST(PageClaimTest, KoreanSyllablesUnderAPageTheyBelieAreAskedAboutWithTheKoreanReading) {
    const struct {
        std::string texts;
        const char* claim;  // a .cpg's text; "" for none
        std::vector<std::string> readings;  // the two asked about, or the one read
    } cases[] = {
        {lineIn("버몬트", "EUC-KR"), "1252", {"CP949", "GB18030"}},
        {lineIn("버몬트", "EUC-KR"), "UTF-8", {"CP949", "GB18030"}},
        {lineIn("버몬트", "EUC-KR"), "950", {"CP949", "GB18030"}},
        // Likelier as Big5 than as GB18030, as Korean by less than the margin than as Big5.
        {lineIn("앵귈라", "EUC-KR"), "950", {"CP949", "Big5"}},
        // Its GB18030 reading ("付快坊") may be a Chinese name: the Korean is no less likely.
        {lineIn("마우렌", "EUC-KR"), "1252", {"CP949", "GB18030"}},
        // Its Windows-1251 reading ("ёс»юѕо") is no words of that page.
        {lineIn("목샤어", "EUC-KR"), "1252", {"CP949", "GB18030"}},
        {lineIn("버몬트", "EUC-KR"), "", {"CP949", "GB18030"}},
        {lineIn("버몬트", "EUC-KR"), "936", {"CP949", "GB18030"}},
        // Likelier as Korean by less than the margin.
        {lineIn("베냉", "EUC-KR"), "1252", {"GB18030"}},
        {lineIn("베냉", "EUC-KR"), "UTF-8", {"GB18030"}},
        // Syllables throughout, but likelier as hanzi.
        {gbk("北京") + "\n", "1252", {"GB18030"}},
        {gbk("北京") + "\n", "UTF-8", {"GB18030"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.texts) + " under " + c.claim);
        EXPECT_EQ(readingsUnderClaim(c.texts, c.claim), c.readings);
    }
}

// A Western page over Korean the weighing names far likelier: the page's
// reading is no Western words, and Korean's signs beyond Hangul (², the
// bytes of a GB18030 private-use code) do not make the Korean reading
// less whole than the page's.
TEST(PageClaimTest, AWesternPageOverKoreanWithSignsGivesWayToTheKoreanReading) {
    const std::string out = encoded("아자드 카슈미르 주\n마나프와 구²\n메지트 섬\n", "EUC-KR");
    ASSERT_EQ(importing::judgeEncoding(out).doubt, importing::Doubt::Korean);
    for (const char* claim : {"1252", "LDID/87", "LDID/3"}) {
        SCOPED_TRACE(claim);
        const importing::ClaimedReading r = importing::readUnderClaim(out, importing::dbaseClaim(claim));
        const std::vector<std::string> readings =
            r.asked() ? importing::askedReadings(out, r) : std::vector<std::string>{r.encoding};
        EXPECT_EQ(readings[0], "CP949");
    }
}

// Short UTF-8 texts of an alphabet whose letters have the bytes of GBK's
// extension hanzi (ч is 褔, ə 蓹, ك 賰, ā 膩): read as UTF-8 where nothing or
// UTF-8 is claimed, asked about under a page naming GBK. A letter alone is
// either, and is asked about where nothing settles it; letters on GB2312's
// own hanzi (кг is 泻谐) stay as they were.
TEST(PageClaimTest, AlphabetLettersOnTheBytesOfGbkExtensionHanziAreUtf8UnlessAlone) {
    using Readings = std::vector<std::string>;
    const Readings utf8{"UTF-8"}, gb{"GB18030"}, both{"UTF-8", "GB18030"};
    struct Case {
        std::string text;
        const char* claim;
        Readings readings;
    };
    const std::vector<Case> cases = {
        {"Мл", "", utf8},    {"Мл", "UTF-8", utf8},    {"Мл", "936", both},
        {"كم/س", "", utf8},  {"كم/س", "UTF-8", utf8},  {"كم/س", "1252", utf8},
        {"Gəncə", "", utf8}, {"Gəncə", "UTF-8", utf8}, {"Gəncə", "936", both},
        {"ānà", "", utf8},   {"ч. л.", "", utf8},      {"ч. л.", "936", both},
        {"a.\u00A0m./p.\u00A0m.", "", utf8},  // no-break spaces, GBK's 聽
        // One letter alone; beside a word it stays GBK's ("Shop 賴").
        {"ч", "", both},     {"ч", "UTF-8", both},     {"ч", "936", gb},
        {"K0 ч", "", both},  {"Shop ه", "", gb},
        // One letter twice, as GBK doubles a hanzi (螢螢 is ΞΞ).
        {"ΞΞ", "", gb},
        // On GB2312's hanzi only.
        {"кг", "", gb},
    };
    for (const Case& c : cases) {
        const std::string texts = "NAME\n" + c.text + "\n";
        SCOPED_TRACE(c.text + " under " + c.claim);
        ASSERT_TRUE(importing::decodeIn(texts, "GB18030").whole());
        EXPECT_EQ(readingsUnderClaim(texts, c.claim), c.readings);
    }
    // The letter alone and the hanzi alone are the same bytes.
    EXPECT_EQ(gbk("褔"), "ч");
}

// Short texts of an alphabet whose GB18030 reading is believable hanzi that
// no Chinese writes so: Cyrillic names spelt as Russian and Ukrainian spell
// over rare hanzi side by side of no word (Рига is 需汔), a Vietnamese
// syllable whose hanzi a hyphen glues to Latin letters (Đô-la is 恤-la), a
// small Greek letter abbreviated before a full stop (δ. is 未.): the two
// readings are asked about, under no claim and under a page naming GBK.
// Common hanzi (万红 is "Нтєм"), rare ones of a word (娩出 is "Гдіц"),
// hanzi of a name no language spells (其玷 is "Ждзи"), a hanzi glued to a
// Latin letter (T恤-XL) or hyphened to capitals (恤-XL), or a letter glued
// to one (Aδ.) stay GB18030's.
TEST(PageClaimTest, ShortAlphabetTextsOverHanziNoChineseWritesSoAreAskedAbout) {
    using Readings = std::vector<std::string>;
    const Readings gb{"GB18030"};
    const struct {
        std::string texts;
        const char* claim;
        Readings readings;
    } cases[] = {
        {lineIn("Рига", "CP1251"), "", {"CP1251", "GB18030"}},
        {lineIn("Рига", "CP1251"), "936", {"CP1251", "GB18030"}},
        {lineIn("Регіон Тієс", "CP1251"), "", {"CP1251", "GB18030"}},
        {gbk("万红") + "\n", "", gb},
        {gbk("三黜") + "\n", "", gb},
        {gbk("其玷") + "\n", "", gb},
        {gbk("如蝤") + "\n", "", gb},
        {gbk("作轭") + "\n", "", gb},
        {gbk("娩出") + "\n", "", gb},
        {lineIn("Đô-la Li-be-ri-a", "CP1258"), "", {"CP1258", "GB18030"}},
        {lineIn("Đô-la Li-be-ri-a", "CP1258"), "936", {"CP1258", "GB18030"}},
        {gbk("T恤-XL") + "\n", "", gb},
        {gbk("恤-XL") + "\n", "", gb},
        {"NAME\nδ.\n", "", {"UTF-8", "GB18030"}},
        {"NAME\nκ.γ.\n", "1252", {"UTF-8", "GB18030"}},
        {"NAME\nμ./δ.\n", "936", {"UTF-8", "GB18030"}},
        {"NAME\nAδ.\n", "", gb},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.texts) + " under " + c.claim);
        ASSERT_TRUE(importing::decodeIn(c.texts, "GB18030").whole());
        EXPECT_EQ(readingsUnderClaim(c.texts, c.claim), c.readings);
    }
    // The boundaries are the rules' own: each text is words of its page or
    // whole UTF-8, as the texts asked about are.
    EXPECT_EQ(importing::weighing::letterPages(gbk("万红") + "\n"), Readings{"CP1251"});
    EXPECT_EQ(importing::weighing::letterPages(gbk("其玷") + "\n"), Readings{"CP1251"});
    EXPECT_EQ(importing::weighing::letterPages(gbk("娩出") + "\n"), Readings{"CP1251"});
    EXPECT_EQ(importing::weighing::letterPages(gbk("T恤-XL") + "\n"), Readings{"CP1258"});
    EXPECT_EQ(importing::weighing::letterPages(gbk("恤-XL") + "\n"), Readings{"CP1258"});
    EXPECT_TRUE(importing::isValidUtf8("NAME\nAδ.\n"));
}

// A Latin word of two small letters whose GB18030 reading is a hanzi glued
// to a small Latin letter ("nó" is "n贸"): both shown, under any claim but
// UTF-8's own, which settles nothing of GBK's common hanzi.
TEST(PageClaimTest, AShortLatinWordWhoseGbReadingIsNoTextIsAskedAboutWithItsUtf8Reading) {
    const std::string texts = "NAME\nnó\n";
    for (const char* claim : {"", "1252", "LDID/87", "LDID/3", "936", "LDID/120", "UTF-8"}) {
        SCOPED_TRACE(claim);
        const importing::ClaimedReading r = readUnder(texts, claim);
        ASSERT_TRUE(r.asked());
        const std::vector<std::string> readings = importing::askedReadings(texts, r);
        EXPECT_NE(std::find(readings.begin(), readings.begin() + 2, "UTF-8"), readings.begin() + 2);
    }
}

// Hangul syllables in UTF-8 whose GB18030 reading is as likely (미국 is
// 氙戈淡, no word): UTF-8 with nothing claimed; under a page naming Big5,
// the page's reading is shown beside the UTF-8 one, the text's likelier. A
// syllable glued to Latin letters is no Korean and keeps GB18030's beside
// the page's.
TEST(PageClaimTest, HangulInUtf8InDoubtIsUtf8AndShownBesideABig5Page) {
    const std::string korean = "NAME\n미국\n";
    ASSERT_EQ(importing::judgeEncoding(korean).doubt, importing::Doubt::Close);
    EXPECT_EQ(readingsUnderClaim(korean, ""), (std::vector<std::string>{"UTF-8"}));
    EXPECT_EQ(readingsUnderClaim(korean, "LDID/120"), (std::vector<std::string>{"UTF-8", "Big5"}));
    const std::string glued = "NAME\n" + gbk("爰發") + "\n";
    ASSERT_TRUE(importing::isValidUtf8(glued));
    ASSERT_EQ(importing::judgeEncoding(glued).doubt, importing::Doubt::Close);
    EXPECT_EQ(readingsUnderClaim(glued, "LDID/120"), (std::vector<std::string>{"Big5", "GB18030"}));
}

// Two Big5 hanzi whose second one ends on an ASCII letter (語 is BB 79) can
// be whole UTF-8, a lone hanzi glued to a lone letter ("撣語" is "帻y"): both
// are shown under any claim, a page naming Big5 the page's. A hanzi before a word of
// Latin letters, or one letter among other hanzi, stays UTF-8's.
TEST(PageClaimTest, TwoBig5HanziThatReadAsAUtf8HanziAndALetterAreAskedAbout) {
    const std::string pair = "NAME\n" + encoded("撣語", "Big5") + "\n";
    ASSERT_TRUE(importing::isValidUtf8(pair));
    for (const char* claim : {"", "1252", "LDID/87", "LDID/3", "LDID/122", "936", "UTF-8"}) {
        SCOPED_TRACE(claim);
        EXPECT_EQ(readingsUnderClaim(pair, claim), (std::vector<std::string>{"Big5", "UTF-8"}));
    }
    const std::vector<std::string> underBig5 = readingsUnderClaim(pair, "LDID/120");
    EXPECT_NE(std::find(underBig5.begin(), underBig5.end(), "Big5"), underBig5.end());
    for (const char* text : {"帻yz", "帻y 帻", "语a12", "对I/O"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(readingsUnderClaim("NAME\n" + std::string(text) + "\n", ""), (std::vector<std::string>{"UTF-8"}));
    }
}
