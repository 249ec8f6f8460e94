// The judgement of a file's encoding: the quick weighing (the ASCII between
// blanks and signs weighed once for both readings) gives what weighing every
// character of both readings gives, and bytes that decide late in a big file
// decide it.
#include <gtest/gtest.h>

#include <algorithm>

#include <iconv.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "maintenance/encoding_judgement.h"
#include "maintenance/import_source.h"
#include "maintenance/text_encoding.h"
#include "tests/maintenance/maintenance_fixture.h"
#include "tests/support/temp_db.h"

using importing::Judgement;
using importing::TextEncoding;

namespace {

void expectSamePlausibility(const importing::Plausibility& quick, const importing::Plausibility& full,
                            const std::string& what) {
    EXPECT_EQ(quick.score, full.score) << what;
    EXPECT_EQ(quick.forIt, full.forIt) << what;
    EXPECT_EQ(quick.against, full.against) << what;
    EXPECT_EQ(quick.bad, full.bad) << what;
    EXPECT_EQ(quick.privateUse, full.privateUse) << what;
    EXPECT_EQ(quick.suspect, full.suspect) << what;
    EXPECT_EQ(quick.beyondAscii, full.beyondAscii) << what;
    EXPECT_EQ(quick.kana, full.kana) << what;
    EXPECT_EQ(quick.beyondAsciiCost, full.beyondAsciiCost) << what;
}

void expectSameJudgement(const std::string& bytes, const std::string& what) {
    const Judgement quick = importing::judgeEncoding(bytes);
    const Judgement full = importing::judgeEncodingInFull(bytes);
    EXPECT_EQ(quick.encoding, full.encoding) << what;
    EXPECT_EQ(quick.doubt, full.doubt) << what;
    expectSamePlausibility(quick.weight, full.weight, what);
    expectSamePlausibility(quick.other, full.other, what);
}

// Printed bytes of a text, for a failure's message.
std::string hexOf(const std::string& bytes) {
    std::string out;
    char b[4];
    for (const char c : bytes) {
        std::snprintf(b, sizeof b, "%02X ", static_cast<unsigned char>(c));
        out += b;
    }
    return out;
}

// Pieces of a shop's files in both encodings and of damaged ones: words and
// names, signs beside digits, hanzi as GBK and as UTF-8, GB18030's four-byte
// forms (whose second byte is a digit), kana, stray and cut-off lead bytes,
// controls, and the bytes from '0' up that a GBK trail byte may be.
const std::vector<std::string> kPieces = {
    "abc", "ABC", "Ab", "x", "Trading", "M\xC3\xBCller", "CAF\xC3\x89", "Dvo\xC5\x99\xC3\xA1k", "N\xC3\xBA\xC3\xB1" "ez",
    "12", "3", "0", "9", "12.50", "\xC2\xB0", "\xC2\xB1", "\xC3\x97", "\xC2\xA5",
    "\xBB\xAA\xB1\xB1", "\xD6\xBD", "\xB1\xB1\xBE\xA9\xD6\xBD\xD2\xB5", "\xA3\xAC", "\xA1\xA3",
    "\xE7\xBA\xB8", "\xE5\x8D\x8E\xE5\x8C\x97", "\xE3\x80\x81", "\xEF\xBC\x8C", "\xE3\x81\x82",
    "\x81\x30\x81\x30", "\x81\x30", "\x84\x31\xA4\x39", "\x80", "\xFF", "\xD6", "\xE7\xBA", "\xC3",
    ",", ",", " ", "\t", "-", "/", "(", ")", "\"", "'", "\x01", "\x1F", "\x7F",
    ":", "@", "[", "_", "~", "A", "z", "\r\n", "\n", "\n", "\r",
};

std::string mixture(std::mt19937& rng, std::size_t pieces, bool lineBreaks) {
    std::uniform_int_distribution<std::size_t> pick(0, kPieces.size() - 1);
    std::string s;
    for (std::size_t k = 0; k < pieces; ++k) {
        const std::string& p = kPieces[pick(rng)];
        if (!lineBreaks && (p.find('\n') != std::string::npos || p.find('\r') != std::string::npos)) continue;
        s += p;
    }
    return s;
}

}  // namespace

TEST(TextEncodingTest, TheQuickJudgementIsTheFullOne) {
    std::mt19937 rng(20040101);
    for (int t = 0; t < 3000; ++t) {
        const std::string s = mixture(rng, 1 + static_cast<std::size_t>(t % 60), true);
        expectSameJudgement(s, "mixture " + std::to_string(t));
        if (HasFailure()) return;
    }
    // Lines longer than a whole line is weighed at, among short ones and at the end.
    for (int t = 0; t < 6; ++t) {
        std::string s = mixture(rng, 40, true) + "\n" + mixture(rng, 90000, false);
        if (t % 2) s += "\n" + mixture(rng, 40, true);
        expectSameJudgement(s, "long line " + std::to_string(t));
    }
    // A long line is weighed in parts; where a part ends on a hanzi between
    // small letters (a European letter's bytes read as GBK), that hanzi is
    // weighed as its part's end.
    for (int every = 90; every < 110; ++every) {
        std::string s = "NO,NAME\n";
        for (int k = 0; k < 30000; ++k) s += k % every ? "ab\xE7\xBA\xB8" "cd" : ",";
        expectSameJudgement(s, "long line of words, a comma every " + std::to_string(every));
    }
}

// A file of a few MB, its lines by turns of ASCII alone and not in runs of
// every length, as the quick judgement weighs its two readings side by side.
TEST(TextEncodingTest, TheQuickJudgementOfALargeFileIsTheFullOne) {
    std::mt19937 rng(20051231);
    for (int t = 0; t < 3; ++t) {
        std::string s = "NO,NAME,ADDR\n";
        for (int run = 0; s.size() < (std::size_t(3) << 20); ++run) {
            const bool high = run % 2 == 1;
            for (int line = 0; line <= run % 7; ++line) {
                std::string text = mixture(rng, 12, false);
                if (!high)
                    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }),
                               text.end());
                else
                    text += "\xD6\xBD";
                s += text + "\n";
            }
        }
        expectSameJudgement(s, "large file " + std::to_string(t));
    }
}

// A line is weighed in parts of Tally::kPart characters: lines of one
// character fewer than a part up to one more, ending in a byte beyond ASCII
// or in ASCII, with and without their line's end, last in the file or
// before another line, the quick and the full judgement alike
// (b'A' * 65534 + b'\x80' was judged UTF-8 in doubt the quick way and
// GB18030 in full).
TEST(TextEncodingTest, TheQuickJudgementIsTheFullOneAtEveryLimitOfAPart) {
    const std::size_t part = importing::weighing::Tally::kPart;
    for (std::size_t length = part - 3; length <= part + 2; ++length)
        for (const std::string last : {"\x80", "\xD6\xBD", "A", "\xC3\xA9", "\x81\x30\x81\x30"})
            for (const std::string end : {"", "\n", "\r\n", "\nNO,NAME\n"}) {
                const std::string s = std::string(length - std::min(length, last.size()), 'A') + last + end;
                expectSameJudgement(s, std::to_string(length) + " bytes, " + hexOf(last) + ", " + hexOf(end));
                expectSameJudgement("NO,NAME\n" + s, "after a line, " + std::to_string(length) + " bytes");
                if (HasFailure()) return;
            }
}

namespace {

// Characters of every kind the weighing tells apart, as UTF-8, and bytes
// that are none: the signs shops write, letters, digits, hanzi common and
// rare, of planes 2 and 3, private use of the BMP and of plane 15, kana,
// Hangul, Greek, Cyrillic, full-width forms, Chinese punctuation, words and
// numbers; lead bytes cut off, stray trail bytes, the euro byte 80 and FF.
const std::vector<std::string> kKinds = {
    "\xC2\xA9", "\xC2\xAE", "\xE2\x84\xA2", "\xC2\xB0", "\xC2\xB1", "\xC3\x97", "\xC3\xB7", "\xC2\xB7",
    "\xC2\xB5", "\xC2\xB2", "\xE2\x82\xAC", "\xC2\xA5", "\xC2\xA3", "\xC2\xA0", "\xC2\xA7", "a", "Z", "m", "C",
    "\xC3\xA9", "\xC3\x89", "\xC5\x99", "7", "2004", "Kodak", "PVC", "\xE7\xBA\xB8", "\xE5\x96\x86",
    "\xF0\xA4\xBD\xBA", "\xEE\x80\x80", "\xF3\xB8\xB9\xAC", "\xE3\x81\x82", "\xED\x95\x9C", "\xCE\xA9",
    "\xCE\xBC", "\xD0\x96", "\xEF\xBC\x91", "\xEF\xBC\x8C", "\xE3\x80\x81",
    // GBK: 纸, 漏 (the bytes of ©), 庐 (of ®), 路 (of ·), 黏 and 胶, 蟾 and 宫
    "\xD6\xBD", "\xC2\xA9", "\xC2\xAE", "\xC2\xB7", "\xF0\xA4", "\xBD\xBA", "\xF3\xB8", "\xB9\xAC",
    "\xC3", "\xE7\xBA", "\xA9", "\x80", "\xFF", "\x81\x30\x81\x30",
};
const std::vector<std::string> kBetween = {"", " ", "\t", "\n", "\r\n", ",", "-", "(", ".", "/", "'", "\x01"};

}  // namespace

// Each kind of character before and after each other, with a blank, a sign
// or a line's end between them or none, and between two: the quick
// weighing gives what weighing every character gives, every count of both
// readings and the doubt alike.
TEST(TextEncodingTest, TheQuickJudgementIsTheFullOneOnEveryShortText) {
    for (const std::string& a : kKinds)
        for (const std::string& between : kBetween) {
            for (const std::string& b : kKinds) {
                const std::string text = a + between + b;
                expectSameJudgement(text, hexOf(text));
                expectSameJudgement(between + text + between, hexOf(between + text + between));
            }
            if (HasFailure()) return;
        }
}

// Random bytes, most of them beyond ASCII, between blanks, signs and line
// ends: the quick weighing gives what the full one gives.
TEST(TextEncodingTest, TheQuickJudgementIsTheFullOneOnRandomBytes) {
    std::mt19937 rng(52);
    const std::string alphabet = std::string(" \t\n\r,-.(/'\x01") + "0123456789aZmCx" + "\x80\xA0\xB0\xFF";
    std::uniform_int_distribution<int> length(1, 24), kind(0, 3), high(0x80, 0xFF), low(0, int(alphabet.size()) - 1);
    for (int t = 0; t < 200000; ++t) {
        std::string s;
        for (int k = length(rng); k > 0; --k)
            s += kind(rng) == 0 ? alphabet[std::size_t(low(rng))] : static_cast<char>(high(rng));
        expectSameJudgement(s, hexOf(s));
        if (HasFailure()) return;
    }
}

// Megabytes of ASCII lines, and the one line that decides at the end: 纸 as
// GBK (D6 BD, which is well-formed UTF-8 too) or as UTF-8.
TEST(TextEncodingTest, BytesThatDecideLateInABigFileDecideIt) {
    testsupport::TempDir dir;
    std::string ascii = "NO,NAME,AMOUNT\n";
    for (int i = 0; i < 60000; ++i) ascii += "K" + std::to_string(10000 + i) + ",Shop Trading " + std::to_string(i % 97) + ",12.50\n";
    struct Case {
        std::string last;
        TextEncoding encoding;
    } cases[] = {{"\xD6\xBD", TextEncoding::Gb18030}, {"\xE7\xBA\xB8", TextEncoding::Utf8}};
    for (const Case& c : cases) {
        const std::string bytes = ascii + "K99999," + c.last + ",1\n";
        const Judgement judged = importing::judgeEncoding(bytes);
        EXPECT_EQ(judged.encoding, c.encoding);
        expectSameJudgement(bytes, "late " + c.last);
        const std::string path = dir.file("late.txt");
        mainttest::writeFile(path, bytes);
        auto source = importing::openTextSource(path, "late.txt");
        std::string last;
        long rows = 0;
        source->readRows("late.txt", [&](const importing::SourceRow& r) {
            ++rows;
            last = vb::textOf(r[1]);
        });
        EXPECT_EQ(rows, 60001);
        EXPECT_EQ(last, "纸");
    }
}

namespace {

using mainttest::encoded;
using mainttest::gbk;

std::string describe(const std::function<std::string()>& read) {
    try {
        return read();
    } catch (const vb::VbError& e) {
        return "refused: " + e.description();
    }
}

// What the import makes of one customer's name, in a text file and in a
// dBase file (with the language byte given, 0 for none), written byte by
// byte: the name as stored, or "refused: " and the message.
struct Imported {
    std::string txt, dbf;
};
Imported importOne(const std::string& name, unsigned char language = 0, const std::string& written = "") {
    testsupport::TempDir dir;
    const std::string txt = dir.file("one.txt"), dbf = dir.file("ONE.DBF");
    mainttest::writeFile(txt, "NO,NAME\r\nK01," + name + "\r\n");
    mainttest::writeFile(dbf, mainttest::dbaseBytes({{"NO", 10}, {"NAME", 40}}, {{"K01", name}}, language));
    const auto first = [](importing::ImportSource& s, const std::string& table) {
        std::string v;
        s.readRows(table, [&](const importing::SourceRow& r) { v = vb::textOf(r[1]); });
        return v;
    };
    // Where the readings are asked about, the answer is the one that reads
    // as written (given), or 取消.
    const importing::AskEncoding ask = [&](const importing::EncodingQuestion& q) -> std::optional<std::string> {
        // A long text is shown cut, "…" after its first characters.
        for (std::size_t k = 0; k < 2 && !written.empty(); ++k) {
            std::string shown = q.readings[k].second;
            const bool cut = shown.ends_with("…");
            if (cut) shown.resize(shown.size() - std::string("…").size());
            if (shown.ends_with(written) || (cut && shown.find(written.substr(0, 12)) != std::string::npos))
                return q.readings[k].first;
        }
        return std::nullopt;
    };
    const auto cancelled = [](auto read) {
        return [read] {
            try {
                return read();
            } catch (const importing::ImportCancelled&) {
                return std::string("cancelled");
            }
        };
    };
    return {describe(cancelled([&] { return first(*importing::openTextSource(txt, "one.txt", ask), "one.txt"); })),
            describe(cancelled([&] { return first(*importing::openDbfSource(dbf, "ONE", ask), "ONE"); }))};
}

}  // namespace

// A Western supplier's signs beside its words and numbers, in UTF-8, and
// GBK hanzi whose bytes are also a four-byte UTF-8 sequence of plane 2 or
// of private use of plane 15, in a text file and in a dBase file without a
// code page: each is stored as written, as read or as the user answers
// where both readings are believable ("© 2004" and "漏 2004").
TEST(TextEncodingTest, WesternSignsAndHanziOfFourUtf8BytesAreStoredAsWritten) {
    struct Case {
        std::string bytes, written;
    };
    std::vector<Case> cases;
    for (const std::string utf8 : {"© 2004 Acme Ltd", "Kodak® Film 200 ISO", "Lego® bricks", "Canon®", "25 °C",
                                   "100 × 200", "Kodak™ Film"})
        cases.push_back({utf8, utf8});
    for (const std::string text : {"黏胶 tape 48mm", "Ningbo 甬江 Trading Co.", "蟾宫"}) cases.push_back({gbk(text), text});
    for (const Case& c : cases) {
        const Imported got = importOne(c.bytes, 0, c.written);
        EXPECT_EQ(got.txt, c.written);
        EXPECT_EQ(got.dbf, c.written);
    }
}

// Overlong forms, surrogates and code points beyond Unicode are no UTF-8.
TEST(TextEncodingTest, OnlyShortestFormsAreUtf8) {
    struct Case {
        std::string bytes;
        std::size_t length;
        char32_t cp;
    } cases[] = {
        {"A", 1, U'A'},
        {"\xC2\xA5", 2, U'¥'},
        {"\xE0\xA0\x80", 3, 0x800},
        {"\xE7\xBA\xB8", 3, U'纸'},
        {"\xF0\xA0\xAE\xB7", 4, 0x20BB7},
        {"\xC1\xBF", 0, 0},          // U+007F in two bytes
        {"\xE0\x81\x81", 0, 0},      // 'A' in three bytes
        {"\xE0\x9F\xBF", 0, 0},      // U+07FF in three bytes
        {"\xF0\x8F\xBF\xBF", 0, 0},  // U+FFFF in four bytes
        {"\xED\xA0\x80", 0, 0},      // a surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // beyond U+10FFFF
        {"\xE7\xBA", 0, 0},          // cut short
    };
    for (const Case& c : cases) {
        char32_t cp = 0;
        EXPECT_EQ(importing::utf8At(c.bytes, 0, cp), c.length) << testing::PrintToString(c.bytes);
        if (c.length) {
            EXPECT_EQ(cp, c.cp);
        }
        EXPECT_EQ(importing::isValidUtf8(c.bytes), c.length != 0) << testing::PrintToString(c.bytes);
    }
    // A name whose last letter is written overlong is damaged UTF-8 or GBK, never "KA".
    const Imported overlong = importOne("K\xE0\x81\x81");
    EXPECT_NE(overlong.txt, "KA");
    EXPECT_NE(overlong.dbf, "KA");
}

// Short customer names as shops keep them, written byte by byte into a text
// file and a dBase file without a code page: each is stored as written, or,
// where its bytes read alike well both ways, refused naming both readings.
TEST(TextEncodingTest, ShortNamesAreReadAsWrittenOrRefusedNamingBothReadings) {
    struct Case {
        std::string bytes, stored;
    };
    std::vector<Case> cases;
    // GBK extras whose two bytes are UTF-8 too (lead C2..DF, trail 80..A0).
    for (const std::string h : {"賴", "艙", "邨", "虧", "螢", "轄", "菈"}) {
        cases.push_back({"Shop " + gbk(h), "Shop " + h});
        cases.push_back({gbk(h + h), h + h});
    }
    // UTF-8 whose bytes are GB18030 too.
    for (const std::string t : {"赵赟 13800138000", "廣東", "Kettle ¥120 100°C", "±2°C", "x猫y", "Lai 賴 / Chan 陳",
                                "喆", "Mr 喆", "堃", "价 ¥1¥2", "Müller", "Café 上海", "São Paulo"})
        cases.push_back({t, t});
    // GBK of people's names, rare characters among them, and signs.
    for (const std::string t : {"喆赟", "Mr 喆", "堃犇昇", "珺琍旻", "腻櫃 13800138000", "x猫y", "3楼", "PVC膜",
                                // two hanzi whose four bytes are UTF-8 of a code point nothing is assigned to
                                "窦华", "窦仾", "瘾仾", "驌仾", "髝啊", "蟆啊"})
        cases.push_back({gbk(t), t});
    // The euro sign of Windows' code page 936 (byte 80).
    cases.push_back({gbk("欧元区代理商") + "\x80", "欧元区代理商€"});
    for (const Case& c : cases) {
        const Imported got = importOne(c.bytes);
        EXPECT_EQ(got.txt, c.stored) << "text file " << testing::PrintToString(c.bytes);
        EXPECT_EQ(got.dbf, c.stored) << "dBase file " << testing::PrintToString(c.bytes);
    }
    // A Western code page byte over GBK, as many writers set it whatever the text.
    for (const unsigned char language : {0x03, 0x57})
        for (const std::string h : {"賴", "艙", "邨", "虧", "螢", "轄", "菈"})
            EXPECT_EQ(importOne("Shop " + gbk(h), language).dbf, "Shop " + h) << h << " under " << int(language);
}

// A file of 51 喆 in GB18030, and one of UTF-8 lines with a ¥ on the second.
TEST(TextEncodingTest, AFileOfOneRareHanziOrOfSignsIsRead) {
    testsupport::TempDir dir;
    std::string many;
    for (int i = 0; i < 51; ++i) many += gbk("喆");
    const std::string rare = dir.file("rare.txt");
    mainttest::writeFile(rare, "NAME\r\n" + many + "\r\n");
    std::vector<std::string> read;
    importing::openTextSource(rare, "rare.txt")->readRows("rare.txt", [&](const importing::SourceRow& r) {
        read.push_back(vb::textOf(r[0]));
    });
    std::string expected;
    for (int i = 0; i < 51; ++i) expected += "喆";
    EXPECT_EQ(read, std::vector<std::string>{expected});
    const std::string signs = dir.file("signs.txt");
    mainttest::writeFile(signs, "价\n¥1¥2\n");
    EXPECT_EQ(importing::openTextSource(signs, "signs.txt")->fields("signs.txt").at(0).name, "价");
}

// Big5 text is refused naming Big5, in a text file and in a dBase file
// without a code page or under one that names GBK (0x7A): under that page
// its GB18030 reading holds private-use codes, no plausible text.
TEST(TextEncodingTest, Big5IsRefusedNamingIt) {
    testsupport::TempDir dir;
    const std::string big5 = encoded("臺灣貿易公司", "BIG5"), steel = encoded("鋼管", "BIG5"),
                      bolt = encoded("螺絲、螺帽（不鏽鋼）", "BIG5");
    const std::string txt = dir.file("big5.txt");
    mainttest::writeFile(txt, "NO,NAME\r\nK01," + steel + "\r\nK02," + big5 + "\r\nK03," + bolt + "\r\n");
    const std::string says = "看来是 Big5（繁体）编码的文字；只能读取 GB18030 和 Unicode 编码的文字。";
    EXPECT_EQ(describe([&] { return importing::openTextSource(txt, "big5.txt")->tables().at(0); }),
              "refused: 文本文件 " + txt + " " + says);
    for (const unsigned char language : {0x00, 0x7A}) {
        const std::string dbf = dir.file("BIG5.DBF");
        mainttest::writeFile(dbf, mainttest::dbaseBytes({{"NO", 10}, {"NAME", 40}},
                                                        {{"K01", steel}, {"K02", big5}, {"K03", bolt}}, language));
        EXPECT_EQ(describe([&] {
                      auto s = importing::openDbfSource(dbf, "BIG5");
                      s->readRows("BIG5", [](const importing::SourceRow&) {});
                      return std::string("read");
                  }),
                  "refused: dBase 文件 " + dbf + " 的第 1 条记录中字段 NAME " + says)
            << int(language);
    }
    // GBK under that page stays GBK, and private-use codes under it are refused.
    EXPECT_EQ(importOne(gbk("钢管 螺丝"), 0x7A).dbf, "钢管 螺丝");
    // Such codes read as Big5 too: asked about, and GBK's reading chosen, refused.
    const std::string privateUse = "\xAA\xA1\xAA\xA2";
    EXPECT_EQ(importOne(privateUse, 0x7A, importing::decodeIn(privateUse, "GB18030").text).dbf.rfind("refused: ", 0), 0u);
}

// Where the two readings are alike likely (within kEncodingMargin bits) the
// judgement is in doubt; a hanzi in UTF-8 beside it settles it.
TEST(TextEncodingTest, ReadingsWithinTheMarginAreInDoubt) {
    const importing::Judgement alone = importing::judgeEncoding("K01,CAF\xC3\x89\r\n");  // CAFÉ, or CAF脡
    EXPECT_EQ(alone.doubt, importing::Doubt::Close);
    EXPECT_LT(alone.weight.score - alone.other.score, importing::kEncodingMargin);
    const importing::Judgement settled = importing::judgeEncoding("K01,CAF\xC3\x89 \xE4\xB8\x8A\xE6\xB5\xB7\r\n");
    EXPECT_EQ(settled.doubt, importing::Doubt::None);
    EXPECT_EQ(settled.encoding, TextEncoding::Utf8);
    EXPECT_GE(settled.weight.score - settled.other.score, importing::kEncodingMargin);
}

namespace {

// The characters of UTF-8 text, one string each.
std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    char32_t cp;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = importing::utf8At(s, i, cp);
        out.push_back(s.substr(i, len));
        i += len;
    }
    return out;
}

// The hanzi of a range of GBK's two-byte codes, as UTF-8.
std::vector<std::string> hanziOf(int leadFrom, int leadTo, int trailFrom, int trailTo) {
    std::vector<std::string> out;
    for (int lead = leadFrom; lead <= leadTo; ++lead)
        for (int trail = trailFrom; trail <= trailTo; ++trail) {
            if (trail == 0x7F) continue;
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            const importing::Decoded d = importing::decodeAs(bytes, TextEncoding::Gb18030);
            char32_t cp = 0;
            if (!d.whole() || importing::utf8At(d.text, 0, cp) != d.text.size()) continue;
            if ((cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF))
                out.push_back(d.text);
        }
    return out;
}

struct Tally {
    long texts = 0, silent = 0, signs = 0, refused = 0;
    std::vector<std::string> silentOnes;
};

// Whether text holds a sign that a shop writes beside a number, there: a
// hanzi whose GBK bytes read so as UTF-8 ("拢12", "£12") is taken for it.
bool signBesideNumber(const std::string& text) {
    for (const std::string sign : {"¥", "£", "€", "±", "×", "÷", "°", "μ", "Ω", "φ", "Φ", "α", "β", "π", "Δ", "λ"})
        for (std::size_t at = text.find(sign); at != std::string::npos; at = text.find(sign, at + 1)) {
            const std::size_t after = at + sign.size();
            if ((after < text.size() && std::isdigit(static_cast<unsigned char>(text[after]))) ||
                (at > 0 && std::isdigit(static_cast<unsigned char>(text[at - 1]))))
                return true;
        }
    return false;
}

// What the import makes of the one customer of a text file: the right text,
// a wrong one in silence, or a refusal.
void judgeOne(const std::string& bytes, const std::string& written, Tally& t) {
    const std::string file = "NO,NAME\r\nK01," + bytes + "\r\n";
    ++t.texts;
    const importing::Judgement j = importing::judgeEncoding(file);
    const importing::Decoded d = importing::decodeAs(file, j.encoding);
    if (j.doubt != importing::Doubt::None || !d.whole() ||
        (j.encoding == TextEncoding::Gb18030 && !j.weight.plausible())) {
        ++t.refused;
        return;
    }
    if (d.text != "NO,NAME\r\nK01," + written + "\r\n") {
        if (j.encoding == TextEncoding::Utf8 && signBesideNumber(d.text)) {
            ++t.signs;
            return;
        }
        ++t.silent;
        if (t.silentOnes.size() < 12) t.silentOnes.push_back(written + " as " + d.text.substr(13, d.text.size() - 15));
    }
}

}  // namespace

// Every GB2312 hanzi, every GBK extra, traditional hanzi and characters of
// people's names, alone and between letters, digits and signs, written in
// GBK and in UTF-8: none is read as another text in silence, and the texts
// refused as alike likely both ways are counted.
TEST(TextEncodingTest, EveryHanziAloneAndAmongLettersDigitsAndSigns) {
    const std::vector<std::pair<std::string, std::string>> around = {
        {"", ""}, {"x", "y"}, {"AB", "CD"}, {"PVC", ""}, {"3", ""}, {"", "12"}, {"(", ")"}, {"-", "#"}, {"北京", "号"}};
    const std::string traditional =
        "廣東臺灣貿易公司電話號碼地址鋼鐵機械廠實業發展國際貨運飲料鞋帽紙業書畫醫藥學習網絡銷售買賣價錢總經理陳賴黃劉"
        "張楊趙吳鄭謝許鄧馮蔣葉蕭羅蘇盧譚";
    const std::string names = "喆赟堃犇昇珺琍旻淼焱鑫垚燚昊玥瑄琇婧媛娴钰琦璟瑾婕懿曦";
    const std::vector<std::pair<std::string, std::vector<std::string>>> groups = {
        {"GB2312 hanzi", hanziOf(0xB0, 0xF7, 0xA1, 0xFE)},
        {"GBK extras (lead 81-A0)", hanziOf(0x81, 0xA0, 0x40, 0xFE)},
        {"GBK extras (lead AA-FE)", hanziOf(0xAA, 0xFE, 0x40, 0xA0)},
        {"traditional hanzi", split(traditional)},
        {"name characters", split(names)},
    };
    ASSERT_EQ(groups[0].second.size(), 6763u);
    // A hanzi whose GBK bytes are, as UTF-8, a sign just where a shop writes
    // it beside a number ("拢12" is "£12") is read as that sign: a handful.
    constexpr long kAtMostSignReadings = 10;
    long silent = 0, signs = 0;
    for (const auto& [group, hanzi] : groups) {
        for (const bool utf8 : {false, true}) {
            Tally t;
            for (const std::string& h : hanzi)
                for (const auto& [before, after] : around) {
                    const std::string text = before + h + after;
                    judgeOne(utf8 ? text : gbk(text), text, t);
                }
            std::printf("[ encoding ] %-26s in %-5s: %6ld texts, %4ld read as another text, %4ld as a sign beside a "
                        "number, %5ld refused\n",
                        group.c_str(), utf8 ? "UTF-8" : "GBK", t.texts, t.silent, t.signs, t.refused);
            for (const std::string& s : t.silentOnes) std::printf("             %s\n", s.c_str());
            silent += t.silent;
            signs += t.signs;
        }
    }
    EXPECT_EQ(silent, 0);
    EXPECT_LE(signs, kAtMostSignReadings);
}

namespace {

const std::string kKoreanRefusal = "看来是 EUC-KR（韩文）编码的文字；只能读取 GB18030 和 Unicode 编码的文字。";

}  // namespace

// Korean text in EUC-KR takes the bytes of GB2312's commonest hanzi, and its
// GB18030 reading is whole text ("서울종이" as "辑匡辆捞"): the user is asked
// between its Korean reading and that one, in a text file and in a dBase
// file without a code page, short or long, and it is stored as written;
// where nobody can be asked it is refused naming Korean. (A person's name
// alone whose syllables form no Korean word, as 박민수, is as short as a
// Chinese name and told from none: it is read as GB18030.)
TEST(TextEncodingTest, KoreanIsAskedAboutOrRefusedNamingIt) {
    const std::vector<std::string> korean = {
        // shops and companies
        "서울종이", "한국상사", "부산무역", "대한제지", "삼성전자", "우리식품", "행복마트", "미래산업", "동아문구",
        "고려인삼", "신라문구", "한솔제지", "광명인쇄", "대성기계", "한일철강", "하나유통", "푸른나무", "새마을금고",
        "현대자동차", "동방종합상사", "주식회사 서울종이", "(주)한국상사", "대한제지 부산지점", "서울문구 도매센터",
        // places
        "서울특별시", "부산광역시", "인천광역시", "대구광역시", "경기도 수원시", "강남구", "종로구", "마포구 합정동",
        // addresses
        "서울특별시 강남구 테헤란로 152", "부산광역시 해운대구 센텀중앙로 79", "경기도 성남시 분당구 판교역로 235",
        "서울시 종로구 세종대로 175 (세종로)", "인천광역시 남동구 남동대로 123번길 45", "대전광역시 유성구 대학로 99",
        // goods and people
        "복사용지 A4 500매", "볼펜 검정 0.7mm", "공책 10권", "김철수", "이영희", "대표 김철수 010-1234-5678",
        // a long text
        "저희 회사는 서울에서 삼십 년 동안 종이와 문구를 판매해 온 도매상입니다. 주문은 전화로 받습니다.",
    };
    long right = 0, total = 0;
    for (const std::string& text : korean) {
        const Imported got = importOne(encoded(text, "CP949"), 0, text);
        for (const std::string* result : {&got.txt, &got.dbf}) {
            // The dBase field holds 40 bytes of the text.
            if (result == &got.dbf && encoded(text, "CP949").size() > 40) continue;
            ++total;
            right += *result == text;
            EXPECT_EQ(*result, text);
        }
    }
    std::printf("[ encoding ] Korean texts asked about and stored as written: %ld of %ld\n", right, total);

    // A Korean header line over rows, as a Korean program exports them.
    testsupport::TempDir dir;
    const std::string txt = dir.file("korean.txt");
    mainttest::writeFile(txt, encoded("번호,상호,주소,전화번호\r\n1,서울종이,서울특별시 중구 을지로 100,02-123-4567\r\n"
                                      "2,한국상사,부산광역시 중구 중앙대로 20,051-765-4321\r\n",
                                      "CP949"));
    EXPECT_EQ(describe([&] { return importing::openTextSource(txt, "korean.txt")->tables().at(0); }),
              "refused: 文本文件 " + txt + " " + kKoreanRefusal);
    const std::string dbf = dir.file("KOREAN.DBF");
    mainttest::writeFile(dbf, mainttest::dbaseBytes({{"NO", 10}, {"NAME", 40}, {"ADDR", 60}},
                                                    {{"1", encoded("서울종이", "CP949"), encoded("서울특별시 중구 을지로 100", "CP949")},
                                                     {"2", encoded("한국상사", "CP949"), encoded("부산광역시 중구 중앙대로 20", "CP949")}}));
    EXPECT_EQ(describe([&] {
                  auto s = importing::openDbfSource(dbf, "KOREAN");
                  s->readRows("KOREAN", [](const importing::SourceRow&) {});
                  return std::string("read");
              }),
              "refused: dBase 文件 " + dbf + " 的第 1 条记录中字段 NAME " + kKoreanRefusal);
    EXPECT_EQ(importing::judgeEncoding(encoded("서울종이", "CP949")).doubt, importing::Doubt::Korean);
}

// Japanese in EUC-JP has its kana on the byte pairs of GB2312's, so its
// GB18030 reading is its kana among other hanzi: it is refused naming
// EUC-JP where its own reading is likelier by the margin and the prior of
// a foreign file than the GB18030 one, kana weighed alike in both, and than
// the Big5 one, its kana weighed as Japanese's (サーラワン県, ポーランド). JIS's long-vowel mark after kana is GB2312's 〖, which tells
// kana words of EUC-JP (ギニア シリー). GBK's own kana words beside hanzi
// (カメラ店, ミドリ文具) are the same kana in both and stay GBK, and 〖 after
// a hanzi is a bracket.
TEST(TextEncodingTest, JapaneseInEucJpIsNamedWhereItsReadingIsFarTheLikelier) {
    const std::string named = "看来是 EUC-JP（日文）编码的文字；不能读取这种编码的文字。";
    for (const std::string text : {"サーラワン県", "ギニア シリー", "東京の会社"}) {
        const std::string bytes = encoded(text, "EUC-JP");
        EXPECT_EQ(importing::judgeEncoding(bytes).doubt, importing::Doubt::EucJp) << text;
        const Imported got = importOne(bytes);
        EXPECT_TRUE(got.txt.ends_with(named)) << text << " gave " << got.txt;
        EXPECT_TRUE(got.dbf.ends_with(named)) << text << " gave " << got.dbf;
    }
    EXPECT_EQ(importing::judgeEncoding(encoded("ポーランド", "EUC-JP")).doubt, importing::Doubt::EucJp);
    for (const std::string text : {"カメラ店", "ミドリ文具", "山田さん", "新品〖特价〗"}) {
        const Imported got = importOne(gbk(text));
        EXPECT_EQ(got.txt, text);
        EXPECT_EQ(got.dbf, text);
    }
}

// Big5 hanzi whose bytes are GB2312's kana rows read as kana of both
// kinds side by side ("楚瓦什文" is "贰ニぐゅ"), which no Japanese word is:
// such a reading is doubted, the Big5 one asked about and taken as
// answered; GBK's kana words of one kind stay GBK.
TEST(TextEncodingTest, HiraganaBesideKatakanaIsNoKanaWord) {
    const Imported big5 = importOne(encoded("楚瓦什文", "BIG5-HKSCS"), 0, "楚瓦什文");
    EXPECT_EQ(big5.txt, "楚瓦什文");
    EXPECT_EQ(big5.dbf, "楚瓦什文");
    for (const std::string text : {"ソニー", "ひらがな文具"}) {
        const Imported got = importOne(gbk(text));
        EXPECT_EQ(got.txt, text);
        EXPECT_EQ(got.dbf, text);
    }
}

// Chinese text whose GBK bytes are all on the grid of Hangul syllables reads
// as whole Korean too ("陈红" as "넜븐"): names, goods and addresses of such
// hanzi are still read as GB18030, alone and on the lines of one file.
TEST(TextEncodingTest, ChineseThatAlsoReadsAsHangulIsRead) {
    const std::vector<std::string> chinese = {
        // people
        "陈红", "李丽", "高峰", "胡军", "黄华", "郭明", "何平", "刘强", "林芳", "罗敏", "梁静", "马丽", "彭飞", "潘杰",
        "钱进", "邓丽君", "丁磊", "方芳", "冯刚", "范冰冰", "蔡明", "程浩", "陈建国", "李明", "郭靖", "刘德华",
        "高建军", "胡兵", "龚丽", "江华", "金花", "孔明", "雷锋", "黎明", "廖凡", "林峰", "罗兰", "马超", "孟浩",
        "潘丽", "彭丽", "钱江", "曹丽", "丁红", "董洁", "杜鹃", "范丽", "方明", "付平", "耿乐", "顾城", "郭芳",
        "韩红", "何洁", "贺军", "侯杰", "胡静", "华明", "黄蓉", "霍建华", "姜华", "蒋勤", "金辉", "康辉", "孔丽",
        "李冰", "林丽", "刘芳", "卢刚", "吕芳", "马兰", "毛阿敏", "孟丽", "倪萍", "潘红", "庞丽", "彭刚", "钱红",
        "乔峰", "邱丽",
        // goods
        "钢笔", "铅笔", "胶带", "剪刀", "电池", "灯泡", "黑板", "白板", "板擦", "粉笔", "卷尺", "刀片", "电脑",
        "键盘", "电缆", "开关", "灯管", "锅", "筷", "茶杯", "茶壶", "饭盒", "毛巾", "垃圾袋", "报表", "档案袋",
        "名片", "便签", "墨盒", "记号笔", "画笔", "毛笔", "浆糊", "胶棒", "标签", "卡片", "贺卡", "海报", "横幅",
        "钢管", "钢板", "角钢", "工具", "螺钉", "合金", "铝板", "胶管", "阀门", "法兰", "开关柜", "电表", "电机",
        "齿轮", "皮带", "玻璃", "地板", "木板", "家具", "床垫", "棉被", "饼干", "蛋糕", "面包", "绿茶", "红茶",
        "花茶", "咖啡", "奶粉", "鸡蛋", "鸡肉", "牛奶", "大米", "面粉", "黄豆", "绿豆", "海带",
        // places and addresses
        "北京", "广东", "河北", "河南", "湖北", "湖南", "海淀", "东城", "大连", "合肥", "福建", "江门", "黄埔",
        "北京东城", "河北保定", "湖北黄冈", "湖南常德", "福建福清", "海南海口", "吉林", "辽宁", "黑龙江", "安徽",
        "昆明", "南京", "济南", "南宁", "长春", "哈尔滨", "成都", "桂林", "九江", "开封", "丽江", "金华", "龙岗",
        "宝安", "花都", "荆门", "怀化", "娄底", "东湖", "白马湖", "北海", "黄浦", "静安", "长宁", "嘉定", "南汇",
        "红旗路", "建国路", "北京路", "长江路", "黄河路", "东风路", "和平路", "解放路", "滨河路", "光华路",
        "东大街", "北京海淀 黄河路 12 号", "广东江门 建国路 8 号",
    };
    long kept = 0, total = 0;
    for (const std::string& text : chinese) {
        const Imported got = importOne(gbk(text));
        for (const std::string* result : {&got.txt, &got.dbf}) {
            ++total;
            kept += *result == text;
            EXPECT_EQ(*result, text);
        }
    }
    std::printf("[ encoding ] Chinese texts that read as Hangul too, read as written: %ld of %ld\n", kept, total);

    // One file of them all, a customer a line.
    testsupport::TempDir dir;
    const std::string txt = dir.file("grid.txt");
    std::string file = "NO,NAME\r\n";
    for (std::size_t k = 0; k < chinese.size(); ++k) file += "K" + std::to_string(k) + "," + gbk(chinese[k]) + "\r\n";
    mainttest::writeFile(txt, file);
    std::vector<std::string> read;
    importing::openTextSource(txt, "grid.txt")->readRows("grid.txt", [&](const importing::SourceRow& r) {
        read.push_back(vb::textOf(r[1]));
    });
    EXPECT_EQ(read, chinese);

    // People's names of such hanzi: surnames and the hanzi given names take,
    // two and three of them, each alone in a file, are not taken for Korean.
    const std::vector<std::string> surnames = split(
        "陈李高胡黄郭何刘林罗梁马彭潘钱邓丁方冯范蔡程杜董龚江金孔雷黎廖吕孟秦曹付耿顾韩贺侯华霍姜蒋康柯卢陆毛倪庞"
        "齐乔邱包鲍毕边卜白柏常成崔戴窦樊费傅盖甘葛龙鲁骆苗牛欧");
    const std::vector<std::string> given = split(
        "红丽峰军华明平强芳敏静飞杰进君磊刚冰浩国建德兵辉凡兰超萍勤洁鹃乐城蓉琳玲娟娇佳慧凤光海涛波冬春梅菊桂芬"
        "芝花娥媛倩丹勇豪斌彬宝贵福贺锋帆航鸿宏虹洪惠吉嘉江健今金锦劲晶俊凯楷康柯可克坤琨岚蓝朗雷莉利林凌岭龙隆"
        "露璐伦罗曼鸣铭娜楠妮宁凝鹏琪琦棋绮桥琴清情晴琼秋");
    long names = 0, namesKorean = 0;
    for (const std::string& surname : surnames)
        for (std::size_t a = 0; a < given.size(); ++a)
            for (std::size_t b = 0; b <= given.size(); b += 7) {
                const std::string name = surname + given[a] + (b < given.size() ? given[b] : "");
                const Judgement j = importing::judgeEncoding("NO,NAME\r\nK01," + gbk(name) + "\r\n");
                ++names;
                const bool korean = j.doubt == importing::Doubt::Korean;
                namesKorean += korean;
                EXPECT_FALSE(korean) << name;
            }
    std::printf("[ encoding ] names that read as Hangul too, refused as Korean: %ld of %ld\n", namesKorean, names);
}

// Big5 text of a few hanzi is told from GBK by its words: its hanzi side by
// side form words read as Big5 and none read as GBK. Chinese in GBK that
// forms no word (a person's name, two hanzi of no word) must still be read:
// people's names of a surname and one or two given-name hanzi, and every two
// of the commonest hanzi of GB2312 side by side, are not refused as Big5
// (but where their GBK reading is suspect by its characters, as two rare
// hanzi side by side are, and Big5 explains them far better).
TEST(TextEncodingTest, ChineseOfNoWordsIsNotTakenForBig5) {
    const std::vector<std::string> surnames = split(
        "王李张刘陈杨黄赵吴周徐孙马朱胡郭何林高罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢");
    const std::vector<std::string> given = split(
        "红丽峰军华明平强芳敏静飞杰进君磊刚冰浩国建德兵辉凡兰超萍勤洁鹃乐城蓉琳玲娟娇佳慧凤光海涛波冬春梅菊桂芬"
        "伟秀英娜霞燕玉桂萍鹏翔宇轩涵睿博文志勇毅");
    std::vector<std::string> texts;
    for (const std::string& surname : surnames)
        for (std::size_t a = 0; a < given.size(); ++a)
            for (std::size_t b = 0; b <= given.size(); b += 3)
                texts.push_back(surname + given[a] + (b < given.size() ? given[b] : ""));
    // GB2312 sets its first level in the order of pinyin; every fourth of the
    // first 1,600 is a spread of common hanzi.
    const std::vector<std::string> level1 = hanziOf(0xB0, 0xC9, 0xA1, 0xFE);
    for (std::size_t a = 0; a < 1600; a += 4)
        for (std::size_t b = 0; b < 1600; b += 4) texts.push_back(level1[a] + level1[b]);
    long big5 = 0, inDoubt = 0;
    std::vector<std::string> refused;
    for (const std::string& text : texts) {
        const Judgement j = importing::judgeEncoding("NO,NAME\r\nK01," + gbk(text) + "\r\n");
        inDoubt += j.doubt == importing::Doubt::Big5OrGb;
        if (j.doubt != importing::Doubt::Big5 || j.weight.suspicious()) continue;
        ++big5;
        if (refused.size() < 12) refused.push_back(text);
    }
    std::printf("[ encoding ] GBK texts of no words, refused as Big5: %ld of %zu (in doubt between Big5 and GBK: %ld)\n",
                big5, texts.size(), inDoubt);
    for (const std::string& s : refused) std::printf("             %s\n", s.c_str());
    EXPECT_EQ(big5, 0);
}
