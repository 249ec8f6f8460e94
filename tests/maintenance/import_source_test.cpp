// The readers of the import sources on real files: what each lists, the
// forms its fields arrive in, its values, and what a damaged file gives.
#include <gtest/gtest.h>
#include <shapefil.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>

#include "maintenance/import_source.h"
#include "maintenance/reader_program.h"
#include "maintenance/access_wire.h"
#include "maintenance/workbook_wire.h"
#include "tests/maintenance/maintenance_fixture.h"
#include "tests/support/temp_db.h"

using namespace mainttest;
using importing::SourceField;
using importing::SourceRow;

namespace {

std::vector<SourceRow> allRows(importing::ImportSource& s, const std::string& table) {
    std::vector<SourceRow> out;
    s.readRows(table, [&](const SourceRow& r) { out.push_back(r); });
    return out;
}
std::vector<std::string> names(const std::vector<SourceField>& fs) {
    std::vector<std::string> v;
    for (const auto& f : fs) v.push_back(f.name);
    return v;
}
std::string text(const vb::Variant& v) { return v.isNull() ? "<null>" : vb::textOf(v); }
// The description of the error opening or reading a source raises, "" when none.
template <class F>
std::string failure(F&& f) {
    try {
        f();
    } catch (const vb::VbError& e) {
        return e.description();
    }
    return "";
}

class SourceTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
};

}  // namespace

TEST_F(SourceTest, TextFollowsTheTextDriversRules) {
    const std::string path = dir.file("data.txt");
    writeFile(path, "\xEF\xBB\xBF编号,名称,日期\r\n1,\"东方, 贸易\",2004-1-1\r\n2,\"他说\"\"好\"\"\",\r\n\r\n3,\"两\n行\",2004-10-10 8:30:00\n");
    auto s = importing::openTextSource(path, "data.txt");
    EXPECT_EQ(s->tables(), std::vector<std::string>{"data.txt"});
    const auto fields = s->fields("data.txt");
    EXPECT_EQ(names(fields), (std::vector<std::string>{"编号", "名称", "日期"}));
    for (const auto& f : fields) EXPECT_EQ(f.form, ado::FieldForm::Text) << f.name;
    const auto rows = allRows(*s, "data.txt");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(text(rows[0][1]), "东方, 贸易");
    EXPECT_EQ(text(rows[0][2]), "2004-1-1");
    EXPECT_EQ(text(rows[1][1]), "他说\"好\"");
    EXPECT_EQ(text(rows[1][2]), "<null>");
    EXPECT_EQ(text(rows[2][1]), "两\n行");
    EXPECT_EQ(text(rows[2][2]), "2004-10-10 8:30:00");
}

TEST_F(SourceTest, TextThatIsNotUtf8IsReadAsGb18030) {
    const std::string path = dir.file("gb.txt");
    // "客户,金额\n华北,12" in GB18030.
    writeFile(path, "\xBF\xCD\xBB\xA7,\xBD\xF0\xB6\xEE\n\xBB\xAA\xB1\xB1,12\n");
    auto s = importing::openTextSource(path, "gb.txt");
    EXPECT_EQ(names(s->fields("gb.txt")), (std::vector<std::string>{"客户", "金额"}));
    const auto rows = allRows(*s, "gb.txt");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(text(rows[0][0]), "华北");
}

// One encoding for the whole file, and UTF-8 that is damaged is named by its
// line, never read as GB18030 (files of python3's encoders).
TEST_F(SourceTest, ATextFileIsReadInOneEncodingAndDamagedUtf8IsNamed) {
    auto gb = importing::openTextSource(fixture("gb18030_customers.txt"), "gb18030_customers.txt");
    EXPECT_EQ(names(gb->fields("gb18030_customers.txt")), (std::vector<std::string>{"客户编号", "单位名称"}));
    std::vector<std::string> companies;
    for (const auto& r : allRows(*gb, "gb18030_customers.txt")) companies.push_back(text(r[1]));
    EXPECT_EQ(companies, (std::vector<std::string>{"纸", "支持", "笔"}));

    const std::string utf8 = dir.file("utf8.txt");
    writeFile(utf8, "客户编号,单位名称\r\nK01,纸\r\nK02,上海贸易公司\r\n");
    auto u = importing::openTextSource(utf8, "utf8.txt");
    EXPECT_EQ(text(allRows(*u, "utf8.txt")[1][1]), "上海贸易公司");

    struct Case {
        std::string file;
        int line;
    } damaged[] = {{"utf8_bad_byte.txt", 3}, {"utf8_bom_bad_byte.txt", 2}};
    for (const Case& c : damaged)
        EXPECT_EQ(failure([&] { importing::openTextSource(fixture(c.file), c.file); }),
                  "文本文件 " + fixture(c.file) + " 第 " + std::to_string(c.line) + " 行的 UTF-8 文字已损坏。")
            << c.file;
    // With a BOM a single stray byte among few characters is damage too.
    const std::string bom = dir.file("bom.txt");
    writeFile(bom, "\xEF\xBB\xBFNO,NAME\n1,a\n2,\xD6\n");
    EXPECT_EQ(failure([&] { importing::openTextSource(bom, "bom.txt"); }), "文本文件 " + bom + " 第 3 行的 UTF-8 文字已损坏。");
}

TEST_F(SourceTest, DamagedTextIsRefusedWithItsReason) {
    struct Case {
        std::string bytes, says;
    } cases[] = {
        {"a,b\n1,\"open quote\n2,3\n", "在第 2 行的引号内结束"},
        {"a,b\n\"1\"x,2\n", "第 2 行的引号后有多余的字符"},
        {"a,b\n1,2\n3\n", "第 3 行有 1 个值"},
        {std::string("a,b\n1,\0\x01\x02", 10), "不是文本文件"},
        {"", "是空的"},
        {"\x80\xFE\xFD,\x80\n", "第 1 行既不是 UTF-8 也不是 GB18030"},
        {std::string("\xFF\xFE" "a\0\n\0b", 7), "第 2 行在一个字的中间结束，文件不完整"},
        {std::string("\xFE\xFF" "\0a\xDC\x00", 6), "第 1 行的 UTF-16 文字已损坏"},
        {std::string("\xFF\xFE" "a\0\0\0", 6), "不是文本文件"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("bad.txt");
        writeFile(path, c.bytes);
        const std::string why = failure([&] {
            auto s = importing::openTextSource(path, "bad.txt");
            allRows(*s, "bad.txt");
        });
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        // Every refusal names the file, so a user importing several knows which.
        EXPECT_NE(why.find(path), std::string::npos) << why;
    }
}

TEST_F(SourceTest, DbaseGivesTheChosenFileWithItsFormsAndCodePage) {
    const std::string path = dir.file("CUST.DBF");
    writeDbf(path, {{"NO", 'C', 10}, {"NAME", 'C', 30}, {"AMOUNT", 'N', 12, 2}, {"JOINED", 'D', 8}},
             {{"1001", "东方贸易", "12.50", "20040101"}, {"1002", "", "", ""}, {"1003", "南方", "7", "20041010"}});
    auto s = importing::openDbfSource(path, "CUST");
    EXPECT_EQ(s->tables(), std::vector<std::string>{"CUST"});
    const auto fields = s->fields("CUST");
    EXPECT_EQ(names(fields), (std::vector<std::string>{"NO", "NAME", "AMOUNT", "JOINED"}));
    EXPECT_EQ(fields[1].form, ado::FieldForm::Text);
    EXPECT_EQ(fields[1].size, 30);
    EXPECT_EQ(fields[2].form, ado::FieldForm::Number);
    EXPECT_EQ(fields[3].form, ado::FieldForm::Date);
    const auto rows = allRows(*s, "CUST");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(text(rows[0][1]), "东方贸易");
    EXPECT_EQ(rows[0][2].number(), 12.5);
    EXPECT_TRUE(rows[0][3].isDate());
    EXPECT_EQ(text(rows[0][3]), "2004-1-1");
    EXPECT_EQ(text(rows[1][1]), "<null>");
    EXPECT_EQ(text(rows[1][2]), "<null>");
    EXPECT_EQ(text(rows[1][3]), "<null>");
    EXPECT_EQ(text(rows[2][3]), "2004-10-10");
}

TEST_F(SourceTest, DbaseTextsFollowTheLanguageByteOrAreGuessed) {
    // Written as GBK bytes under the language byte of code page 936.
    const std::string gbk = dir.file("gbk.dbf");
    writeDbf(gbk, {{"NAME", 'C', 10}}, {{"\xBB\xAA\xB1\xB1"}}, "LDID/77");
    EXPECT_EQ(text(allRows(*importing::openDbfSource(gbk, "gbk"), "gbk")[0][0]), "华北");
    // No code page at all: one encoding for the whole file, UTF-8 when every
    // text is UTF-8, else GB18030; 纸 (D6 BD in GB18030) is UTF-8 bytes too.
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> values;
    } cases[] = {
        {"gb", {{"\xD6\xBD"}, {"\xD6\xA7\xB3\xD6"}, {"\xB1\xCA"}}},
        {"gbfirst", {{"\xB1\xCA"}, {"\xD6\xBD"}}},
        {"utf8", {{"纸"}, {"支持"}, {"笔"}}},
    };
    for (const Case& c : cases) {
        const std::string none = dir.file(std::string(c.name) + ".dbf");
        writeDbf(none, {{"NAME", 'C', 10}}, c.values, "");
        std::vector<std::string> read;
        for (const auto& r : allRows(*importing::openDbfSource(none, c.name), c.name)) read.push_back(text(r[0]));
        const std::vector<std::string> expected = std::string(c.name) == "gbfirst" ? std::vector<std::string>{"笔", "纸"}
                                                                                  : std::vector<std::string>{"纸", "支持", "笔"};
        EXPECT_EQ(read, expected) << c.name;
    }
}

// The 124 common hanzi whose GBK bytes (lead byte C2 to C5, second byte A1 to
// BF) are well-formed UTF-8 as well, in the order of their bytes: read as
// UTF-8 they are Latin-1 signs (楼 C2 A5 is ¥), Latin-1 letters (猫 C3 A8 is
// è) and Latin Extended-A letters (膜 C4 A4 is Ĥ).
const std::string kAmbiguousHanzi =
    "隆垄拢陇楼娄搂篓漏陋芦卢颅庐炉掳卤虏鲁麓碌露路赂鹿潞禄录陆戮驴谩芒茫盲氓忙莽猫茅锚毛矛铆卯茂冒帽貌贸么玫枚梅酶霉煤没眉"
    "媒镁每摹蘑模膜磨摩魔抹末莫墨默沫漠寞陌谋牟某拇牡亩姆母墓暮幕募慕木目拧泞牛扭钮纽脓浓农弄奴努怒女暖虐疟挪懦糯诺哦"
    "欧鸥殴藕呕偶沤啪趴";

// Each of them alone, two of them together, after a product code or a number
// and between letters, as the one customer of a text file and of a dBase file without a code page
// (written byte by byte): read as GBK. Those whose UTF-8 reading is a sign
// (lead byte C2: 楼 is ¥, 掳 is °) may instead be refused naming both
// readings, or, where the sign stands where a shop writes it beside a number
// (12°), read as that sign; never as another text. A few of them, alone or
// two together, are Hangul syllables throughout, as likely as a short Korean
// name of syllables run together (摹 is 치, 玫枚 천철): those are asked about,
// their EUC-KR reading beside GBK's. European names in UTF-8
// stay UTF-8; "CAFÉ" alone reads as well as "CAF脡" and is asked about,
// "CAFÉ 上海" is read.
TEST_F(SourceTest, AShortGbkTextOfACommonHanziIsGbkAndAEuropeanNameIsUtf8) {
    ASSERT_EQ(kAmbiguousHanzi.size(), 124u * 3);
    const std::pair<std::string, std::string> around[] = {{"", ""},   {"PVC", ""}, {"PE", ""},  {"A", ""},
                                                          {"3", ""},  {"12", ""},  {"PE", "AB"}, {"A", "B"}};
    auto read = [&](importing::ImportSource& s, const std::string& table) {
        std::string v;
        s.readRows(table, [&](const SourceRow& r) { v = text(r[1]); });
        return v;
    };
    auto readBoth = [&](const std::string& bytes) {
        const std::string txt = dir.file("one.txt"), dbf = dir.file("ONE.DBF");
        writeFile(txt, "NO,NAME\r\nK01," + bytes + "\r\n");
        writeFile(dbf, dbaseBytes({{"NO", 10}, {"NAME", 20}}, {{"K01", bytes}}));
        // The name as stored, the message of the refusal, or the question
        // asked (and cancelled).
        std::string t, d;
        mainttest::ReadingAnswer askedT, askedD;
        const std::string whyT = failure([&] {
            try {
                t = read(*importing::openTextSource(txt, "one.txt", askedT.ask()), "one.txt");
            } catch (const importing::ImportCancelled&) {
                t = "asked: " + askedT.asked.at(0);
            }
        });
        const std::string whyD = failure([&] {
            try {
                d = read(*importing::openDbfSource(dbf, "ONE", askedD.ask()), "ONE");
            } catch (const importing::ImportCancelled&) {
                d = "asked: " + askedD.asked.at(0);
            }
        });
        return std::pair{whyT.empty() ? t : whyT, whyD.empty() ? d : whyD};
    };
    const auto besideNumber = [](const std::string& before, const std::string& sign) {
        return !before.empty() && std::isdigit(static_cast<unsigned char>(before.back())) && sign == "°";
    };
    const std::vector<std::string> askedAsKorean = {"摹",   "懦",   "沤",   "掳卤", "芒茫", "茫盲", "盲氓",
                                                    "玫枚", "摹蘑", "蘑模", "漠寞", "虐疟", "疟挪", "挪懦",
                                                    "懦糯", "鸥殴", "殴藕", "藕呕", "沤啪"};
    const auto korean = [&](const std::string& hanzi) {
        return std::find(askedAsKorean.begin(), askedAsKorean.end(), hanzi) != askedAsKorean.end();
    };
    const auto askedNamingKorean = [](const std::string& got) {
        return got.starts_with("asked: ") && got.find("读作 EUC-KR 是“") != std::string::npos &&
               got.find("读作 GB18030 是“") != std::string::npos;
    };
    int index = 0;
    for (int lead = 0xC2; lead <= 0xC5; ++lead)
        for (int trail = 0xA1; trail <= 0xBF; ++trail, ++index) {
            const std::string gbk{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string hanzi = kAmbiguousHanzi.substr(std::size_t(index) * 3, 3);
            for (const auto& [before, after] : around) {
                const std::string expected = before + hanzi + after;
                const std::string bytes = before + gbk + after;
                const auto [txt, dbf] = readBoth(bytes);
                for (const std::string& got : {txt, dbf}) {
                    if (korean(hanzi)) {
                        EXPECT_TRUE(askedNamingKorean(got)) << got;
                        continue;
                    }
                    if (got == expected) continue;
                    ASSERT_EQ(lead, 0xC2) << got;
                    const bool askedNamingBoth = got.starts_with("asked: ") &&
                                                 got.find("读作 UTF-8 是“") != std::string::npos &&
                                                 got.find("读作 GB18030 是“") != std::string::npos;
                    EXPECT_TRUE(askedNamingBoth || (got == bytes && besideNumber(before, gbk))) << got;
                }
            }
            // Two of them, this one and the next in the table (the last with the first).
            const int next = (index + 1) % 124;
            const std::string nextGbk{static_cast<char>(0xC2 + next / 31), static_cast<char>(0xA1 + next % 31)};
            const auto [txt, dbf] = readBoth(gbk + nextGbk);
            const std::string two = hanzi + kAmbiguousHanzi.substr(std::size_t(next) * 3, 3);
            if (korean(two)) {
                EXPECT_TRUE(askedNamingKorean(txt)) << txt;
                EXPECT_TRUE(askedNamingKorean(dbf)) << dbf;
                continue;
            }
            EXPECT_EQ(txt, two) << "text file";
            EXPECT_EQ(dbf, two) << "dBase file";
        }
    for (const std::string name : {"Müller", "Café", "Señor Núñez", "Dvořák 贸易", "Zürich", "São Paulo", "François",
                                   "Kraków", "Łódź", "Crème brûlée", "CAFÉ 上海", "José García 商行"}) {
        const auto [txt, dbf] = readBoth(name);
        EXPECT_EQ(txt, name) << "text file";
        EXPECT_EQ(dbf, name) << "dBase file";
    }
    const auto [txt, dbf] = readBoth("CAFÉ");
    EXPECT_EQ(txt, "asked: 文本文件 " + dir.file("one.txt") +
                       " 第 2 行读作 UTF-8 是“K01,CAFÉ”，读作 GB18030 是“K01,CAF脡”。按“是”读作 UTF-8，按“否”读作 "
                       "GB18030，按“取消”不导入。");
    EXPECT_EQ(dbf, "asked: dBase 文件 " + dir.file("ONE.DBF") +
                       " 的第 1 条记录中字段 NAME 读作 UTF-8 是“CAFÉ”，读作 GB18030 是“CAF脡”。按“是”读作 UTF-8，按“否”"
                       "读作 GB18030，按“取消”不导入。");
    // Where nobody can be asked, the file is refused showing both readings.
    EXPECT_EQ(failure([&] { importing::openTextSource(dir.file("one.txt"), "one.txt"); }),
              "文本文件 " + dir.file("one.txt") +
                  " 第 2 行读作 UTF-8 是“K01,CAFÉ”，读作 GB18030 是“K01,CAF脡”，不能断定文件的编码。");
}

// A file of many megabytes whose records of an odd length fall across every
// boundary of the pieces it is read in: each record arrives whole and in order.
TEST_F(SourceTest, ABigDbaseGivesEveryRecordWhole) {
    const std::string path = dir.file("big.dbf");
    constexpr int kRecords = 30000;  // records of 1 + 97 + 12 bytes: 3.3 MB
    std::vector<std::vector<std::string>> many;
    for (int i = 0; i < kRecords; ++i)
        many.push_back({"名" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 50), 'x'), std::to_string(i)});
    writeDbf(path, {{"NAME", 'C', 97}, {"Q", 'N', 12}}, many, "UTF-8");
    const auto rows = allRows(*importing::openDbfSource(path, "big"), "big");
    ASSERT_EQ(rows.size(), std::size_t(kRecords));
    for (int i = 0; i < kRecords; ++i) {
        ASSERT_EQ(text(rows[static_cast<std::size_t>(i)][0]), many[static_cast<std::size_t>(i)][0]) << "record " << i + 1;
        ASSERT_EQ(rows[static_cast<std::size_t>(i)][1].number(), double(i)) << "record " << i + 1;
    }
}

TEST_F(SourceTest, DamagedDbaseIsRefusedNeverShort) {
    const std::string path = dir.file("whole.dbf");
    std::vector<std::vector<std::string>> many;
    for (int i = 0; i < 50; ++i) many.push_back({"N" + std::to_string(i), std::to_string(i)});
    writeDbf(path, {{"NO", 'C', 10}, {"Q", 'N', 8}}, many);
    const std::string cut = dir.file("cut.dbf");
    truncatedCopy(path, cut, 0.6);
    const std::string junk = dir.file("junk.dbf");
    garbage(junk);
    EXPECT_NE(failure([&] { allRows(*importing::openDbfSource(cut, "cut"), "cut"); }).find("不完整"), std::string::npos);
    EXPECT_NE(failure([&] { importing::openDbfSource(junk, "junk"); }).find("不能打开 dBase 文件"), std::string::npos);
}

TEST_F(SourceTest, ExcelListsTheSheetsInOrderAndEachCellKeepsItsValue) {
    auto s = importing::openXlsSource(fixture("shop.xls"));
    EXPECT_EQ(s->tables(), (std::vector<std::string>{"客户", "购物", "混合"}));
    const auto fields = s->fields("客户");
    EXPECT_EQ(names(fields), (std::vector<std::string>{"编号", "公司", "电话", "加入日期"}));
    EXPECT_EQ(fields[0].form, ado::FieldForm::Text);
    EXPECT_EQ(fields[2].form, ado::FieldForm::Number);
    EXPECT_EQ(fields[3].form, ado::FieldForm::Date);
    const auto rows = allRows(*s, "客户");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(text(rows[1][1]), "O'Neil 商行");
    EXPECT_EQ(rows[0][2].number(), 12345678);
    EXPECT_EQ(text(rows[1][3]), "2004-10-10");
    EXPECT_EQ(text(rows[2][2]), "<null>");
    // A column of numbers, a text and a date reads each cell as its own value's text.
    const auto mixed = allRows(*s, "混合");
    ASSERT_EQ(mixed.size(), 3u);
    EXPECT_EQ(s->fields("混合")[0].form, ado::FieldForm::Text);
    EXPECT_EQ(text(mixed[0][0]), "12.5");
    EXPECT_EQ(text(mixed[1][0]), "文字");
    EXPECT_EQ(text(mixed[2][0]), "2004-3-5");
}

TEST_F(SourceTest, DamagedExcelIsRefused) {
    const std::string cut = dir.file("cut.xls");
    truncatedCopy(fixture("shop.xls"), cut, 0.5);
    const std::string junk = dir.file("junk.xls");
    garbage(junk);
    for (const std::string& path : {cut, junk}) {
        const std::string why = failure([&] {
            auto s = importing::openXlsSource(path);
            for (const auto& t : s->tables()) allRows(*s, t);
        });
        EXPECT_NE(why, "") << path;
    }
    // A record whose length lies, so that the worksheet's cells or the
    // workbook's worksheets are passed over (python3-xlwt's files, one
    // record spoilt): the records do not lie whole in the workbook's stream.
    for (const std::string name : {"damaged_cells.xls", "damaged_nosheet.xls"})
        EXPECT_EQ(failure([&] { importing::openXlsSource(fixture(name)); }), "Excel 文件 " + fixture(name) + " 已损坏");
}

TEST_F(SourceTest, ExcelNumbersAndTextsArriveExactly) {
    auto s = importing::openXlsSource(fixture("exact.xls"));
    const auto fields = s->fields("值");
    EXPECT_EQ(names(fields), (std::vector<std::string>{"数", "文"}));
    EXPECT_EQ(fields[0].form, ado::FieldForm::Number);
    const auto rows = allRows(*s, "值");
    const std::vector<double> numbers = {0.1 + 0.2, 1.0 / 3, -2.5e-300, 1.7976931348623157e308, 123456789012345678.0,
                                         9007199254740994.0};
    const std::vector<std::string> texts = {"\x01\x1f\t制表\r\n换行", "\xF0\xA0\x80\x80 扩展B", "  前后空格  ",
                                            "é ü \xF0\x9D\x84\x9E", "\"引号'", "\\反斜杠"};
    ASSERT_EQ(rows.size(), numbers.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r][0].number(), numbers[r]) << r;
        EXPECT_EQ(text(rows[r][1]), texts[r]) << r;
    }
}

// A compound file of 4 MB whose header claims an allocation table of as
// many sectors as its chain of sector lists can name while it goes round
// one sector (8,192 times): built, that table would be of a million
// sectors, 133 million entries. A table larger than the file, and a chain
// that comes back to where it was, are damage: the workbook is refused at
// once, as one that is no workbook, not at the time limit.
TEST_F(SourceTest, AWorkbookWhoseAllocationTableCannotBeIsRefusedAtOnce) {
    constexpr std::uint32_t kSize = 4 * 1024 * 1024, kSector = 512;
    constexpr std::uint32_t sectors = (kSize - 512) / kSector + 1;
    std::string header(512, '\0');
    auto put = [&](std::size_t at, std::uint64_t v, int bytes) { header.replace(at, std::size_t(bytes), little(v, bytes)); };
    header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    put(0x18, 0x3E, 2);         // minor version
    put(0x1A, 3, 2);            // major version: sectors of 512 bytes
    put(0x1C, 0xFFFE, 2);       // little-endian
    put(0x1E, 9, 2);            // 2^9 bytes a sector
    put(0x20, 6, 2);            // 2^6 bytes a mini sector
    put(0x2C, 109 + 127 * std::uint64_t(sectors - 1), 4);  // the sectors of the table
    put(0x30, 0, 4);            // the directory's first sector
    put(0x38, 4096, 4);         // the mini stream's cut-off
    put(0x3C, 0xFFFFFFFE, 4);   // no mini table
    put(0x44, 0, 4);            // the first further list of the table's sectors: sector 0,
    put(0x48, 1, 4);            // whose last entry, 0, names itself as the next
    const std::string path = dir.file("round.xls");
    writeFile(path, header + std::string(kSize - 512, '\0'));
    EXPECT_EQ(failure([&] { importing::openXlsSource(path); }),
              "不能打开 Excel 文件 " + path + "：它不是 Excel 工作簿（.xls）或已损坏。");
}

// A workbook on which the reading library crashes (fixtures/README) is a
// damaged file: its records do not lie whole in its stream, which the
// reader sees before the library runs (a reader that crashes is told the
// same, below), and this process reads the next workbook.
TEST_F(SourceTest, AWorkbookThatCrashesTheReaderIsDamaged) {
    const std::string crashing = fixture("crashing.xls");
    EXPECT_EQ(failure([&] { importing::openXlsSource(crashing); }), "Excel 文件 " + crashing + " 已损坏");
    EXPECT_EQ(importing::openXlsSource(fixture("shop.xls"))->tables(), (std::vector<std::string>{"客户", "购物", "混合"}));
}

namespace {

// The pieces of a reader's stream.
std::string textField(const std::string& s) { return little(s.size(), 4) + s; }
std::string sheetNamed(const std::string& name) { return "S" + textField(name); }
std::string dimensions(std::uint32_t rows, std::uint16_t cols) { return "D" + little(rows, 4) + little(cols, 2); }
std::string cellAt(std::uint32_t row, std::uint16_t col, importing::wire::CellKind kind) {
    return "C" + little(row, 4) + little(col, 2) + static_cast<char>(kind);
}
std::string textCell(std::uint32_t row, std::uint16_t col, const std::string& s) {
    return cellAt(row, col, importing::wire::CellKind::Text) + textField(s);
}
std::string numberCell(std::uint32_t row, std::uint16_t col, std::uint64_t bits) {
    return cellAt(row, col, importing::wire::CellKind::Number) + little(bits, 8);
}
const std::string kMagic(importing::wire::kMagic);

}  // namespace

// What the program makes of a reader that does not do its work: a stand-in
// program in the reader folder writes a stream, or ends, as each case says.
TEST_F(SourceTest, AReaderThatFailsOrWritesNoWholeStreamIsADamagedWorkbook) {
    using importing::wire::CellKind;
    const std::string book = fixture("shop.xls");
    const std::string damaged = "Excel 文件 " + book + " 已损坏";
    const std::string late = "Excel 文件 " + book + " 读取的时间超过 5 秒，没有读完，不能导入。";
    const std::string oneSheet = kMagic + sheetNamed("a") + dimensions(1, 2);
    struct Case {
        const char* what;
        std::string script;  // after "#!/bin/sh"; stream.bin beside it holds the stream
        std::string stream;
        std::string says;
    } cases[] = {
        {"cut short", "cat \"$(dirname \"$0\")/stream.bin\"", oneSheet + textCell(0, 0, "x"), damaged},
        {"crashed after its stream", "cat \"$(dirname \"$0\")/stream.bin\"; kill -SEGV $$", oneSheet + "E", damaged},
        {"failed after its stream", "cat \"$(dirname \"$0\")/stream.bin\"; exit 1", oneSheet + "E", damaged},
        {"never ends", "exec sleep 600", "", late},
        {"runs on after a stream cut short", "cat \"$(dirname \"$0\")/stream.bin\"; exec sleep 600",
         oneSheet + textCell(0, 0, "x"), late},
        {"not its stream", "cat \"$(dirname \"$0\")/stream.bin\"", "TOLVIX-XLS 2\nE", damaged},
        {"a cell beyond the worksheet", "cat \"$(dirname \"$0\")/stream.bin\"", oneSheet + textCell(0, 2, "x") + "E",
         damaged},
        {"cells out of order", "cat \"$(dirname \"$0\")/stream.bin\"",
         oneSheet + textCell(0, 1, "x") + textCell(0, 0, "y") + "E", damaged},
        {"a text longer than the stream", "cat \"$(dirname \"$0\")/stream.bin\"",
         oneSheet + cellAt(0, 0, CellKind::Text) + little(1000, 4) + "abc" + "E", damaged},
        {"a cell of no kind", "cat \"$(dirname \"$0\")/stream.bin\"",
         oneSheet + "C" + little(0, 4) + little(0, 2) + "\x09" + "E", damaged},
        {"a worksheet not measured", "cat \"$(dirname \"$0\")/stream.bin\"", kMagic + sheetNamed("a") + sheetNamed("b") +
         dimensions(1, 1) + "E", damaged},
        {"bytes after its end", "cat \"$(dirname \"$0\")/stream.bin\"", oneSheet + "EE", damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir folder;
        const ReaderFolder readers(folder.path().string());
        const std::string program = folder.file("tolvix-xlsread");
        writeFile(program, "#!/bin/sh\n" + c.script + "\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        writeFile(folder.file("stream.bin"), c.stream);
        EXPECT_EQ(failure([&] { importing::openXlsSource(book); }), c.says);
    }
}

// A reader that wrote its whole stream and then does not end (hung in its
// library's clean-up, say) has said everything: the workbook is read as it
// said, without waiting for the time limit.
// What a reader's whole stream says that no workbook is: no worksheet, or a
// worksheet that keeps its dimensions and holds no cell.
TEST_F(SourceTest, AWorkbookWithoutAWorksheetOrWithAnEmptyMeasuredOneIsDamaged) {
    testsupport::TempDir folder;
    const ReaderFolder readers(folder.path().string());
    standInReader(folder.path().string(), "tolvix-xlsread", kCatStream);
    const std::string book = fixture("shop.xls");
    writeFile(folder.file("stream.bin"), kMagic + "E");
    EXPECT_EQ(failure([&] { importing::openXlsSource(book); }), "Excel 文件 " + book + " 中没有工作表，文件可能已损坏");
    writeFile(folder.file("stream.bin"), kMagic + sheetNamed("客户") + dimensions(4, 3) + "E");
    auto lost = importing::openXlsSource(book);
    EXPECT_EQ(lost->tables(), std::vector<std::string>{"客户"});
    EXPECT_EQ(failure([&] { lost->fields("客户"); }), "工作表 客户 读不出任何数据，文件可能已损坏");
    EXPECT_EQ(failure([&] { allRows(*lost, "客户"); }), "工作表 客户 读不出任何数据，文件可能已损坏");
}

TEST_F(SourceTest, AReaderThatRunsOnAfterItsWholeStreamIsTakenAtItsWord) {
    testsupport::TempDir folder;
    const ReaderFolder readers(folder.path().string());
    standInReader(folder.path().string(), "tolvix-xlsread", "cat \"$(dirname \"$0\")/stream.bin\"; exec sleep 600");
    writeFile(folder.file("stream.bin"), kMagic + sheetNamed("货品") + dimensions(2, 1) + textCell(0, 0, "编号") +
                                             textCell(1, 0, "P1") + "E");
    auto s = importing::openXlsSource(fixture("shop.xls"));
    ASSERT_EQ(s->tables(), std::vector<std::string>{"货品"});
    const auto rows = allRows(*s, "货品");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(text(rows[0][0]), "P1");
}

// The workbook reader reads a copy of a workbook whose strings go on in
// further records; a reader stopped while it writes (here at too much
// output, or at the time limit on a busy machine) leaves no such copy in the
// temporary folder.
TEST_F(SourceTest, AReaderStoppedWhileItWritesLeavesNoCopyOfTheWorkbook) {
    testsupport::TempDir temporary;
    const char* was = std::getenv("TMPDIR");
    const std::string previous = was ? was : "";
    setenv("TMPDIR", temporary.path().c_str(), 1);
    const std::string book = fixture("one_string.xls");
    const std::string why = failure([&] { importing::openXlsSource(book); });
    if (was) setenv("TMPDIR", previous.c_str(), 1);
    else unsetenv("TMPDIR");
    EXPECT_NE(why, "");
    EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
}

TEST_F(SourceTest, AMissingReaderIsNamed) {
    const std::string book = fixture("shop.xls");
    testsupport::TempDir folder;
    const ReaderFolder readers(folder.path().string());
    const std::string program = folder.file("tolvix-xlsread");
    EXPECT_EQ(failure([&] { importing::openXlsSource(book); }),
              "找不到读取 Excel 文件的程序 " + program + "，不能打开 Excel 文件 " + book + "。");
    writeFile(program, "#!/bin/sh\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(failure([&] { importing::openXlsSource(book); }),
              "读取 Excel 文件的程序 " + program + " 不能启动，不能打开 Excel 文件 " + book + "。");
}

// Any bytes of a text, and the exact bits of a number, come through the stream.
TEST_F(SourceTest, TheReadersStreamKeepsEveryByteAndBit) {
    const std::string name("表\0\xFF", 5);
    const std::string odd("\0\x01\xFE\xFF\r\n\"", 7);
    const std::uint64_t third = 0x3FD5555555555555;  // 1/3, which no 15-digit text gives back
    testsupport::TempDir folder;
    const ReaderFolder readers(folder.path().string());
    const std::string program = folder.file("tolvix-xlsread");
    writeFile(program, "#!/bin/sh\ncat \"$(dirname \"$0\")/stream.bin\"\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    writeFile(folder.file("stream.bin"), kMagic + sheetNamed(name) + dimensions(2, 2) + textCell(0, 0, "数") +
                                             textCell(0, 1, "文") + numberCell(1, 0, third) + textCell(1, 1, odd) + "E");
    auto s = importing::openXlsSource(fixture("shop.xls"));
    ASSERT_EQ(s->tables(), std::vector<std::string>{name});
    const auto rows = allRows(*s, name);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].number(), 1.0 / 3);
    EXPECT_EQ(text(rows[0][1]), odd);
}

// An Access file on which the reading library crashes (fixtures/README): the
// library itself ends with a signal on it, which inside the program would end
// the user's session; read by the reader program it is a damaged file, and
// this process lives on and reads the next database.
TEST_F(SourceTest, AnAccessFileThatCrashesTheReaderIsDamaged) {
    const std::string crashing = fixture("crashing.mdb");
    const importing::ReaderRun run = importing::runReader("tolvix-mdbread", {"--", crashing}, std::chrono::seconds(20),
                                                          importing::readerOutputLimit(crashing));
    EXPECT_EQ(run.outcome, importing::ReaderRun::Outcome::Crashed);
    EXPECT_EQ(failure([&] { importing::openMdbSource(crashing); }), "Access 文件 " + crashing + " 已损坏");
    EXPECT_EQ(importing::openMdbSource(fixture("shop.mdb"))->tables(),
              (std::vector<std::string>{"客户", "购物明细", "msys_lower"}));
}

// A stream of the Access reader that is not whole, or a reader that never
// ends, is a damaged file; a missing reader is named.
TEST_F(SourceTest, AnAccessReadersStreamIsTakenOnlyWhole) {
    const std::string base = fixture("shop.mdb");
    const std::string magic(importing::access_wire::kMagic);
    const std::string oneTable = magic + "T" + textField("t") + "F" + little(1, 4) + textField("a") + "\x03" + little(10, 4);
    const std::string damaged = "Access 文件 " + base + " 已损坏";
    struct Case {
        std::string what, script, stream, says;
    } cases[] = {
        {"whole", "cat \"$(dirname \"$0\")/stream.bin\"", oneTable + "W\x01" + textField("x") + "N" + little(1, 4) + "E", ""},
        {"cut short", "cat \"$(dirname \"$0\")/stream.bin\"", oneTable + "W\x01", damaged},
        {"no end", "cat \"$(dirname \"$0\")/stream.bin\"", oneTable + "N" + little(0, 4), damaged},
        {"a table not described", "cat \"$(dirname \"$0\")/stream.bin\"", magic + "T" + textField("t") + "E", damaged},
        {"a value of no flag", "cat \"$(dirname \"$0\")/stream.bin\"", oneTable + "W\x07" + "N" + little(1, 4) + "E", damaged},
        {"a column of no kind", "cat \"$(dirname \"$0\")/stream.bin\"",
         magic + "T" + textField("t") + "F" + little(1, 4) + textField("a") + "\x09" + little(10, 4) + "N" + little(0, 4) + "E",
         damaged},
        {"a failing reader", "cat \"$(dirname \"$0\")/stream.bin\"; exit 3", oneTable + "N" + little(0, 4) + "E", damaged},
        {"a reader that never ends", "exec sleep 600", "", "Access 文件 " + base + " 读取的时间超过 5 秒，没有读完，不能导入。"},
        {"whole, then it runs on", "cat \"$(dirname \"$0\")/stream.bin\"; exec sleep 600",
         oneTable + "W\x01" + textField("x") + "N" + little(1, 4) + "E", ""},
        {"cut short, then it runs on", "cat \"$(dirname \"$0\")/stream.bin\"; exec sleep 600", oneTable + "W\x01",
         "Access 文件 " + base + " 读取的时间超过 5 秒，没有读完，不能导入。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir folder;
        const ReaderFolder readers(folder.path().string());
        const std::string program = folder.file("tolvix-mdbread");
        writeFile(program, "#!/bin/sh\n" + c.script + "\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        writeFile(folder.file("stream.bin"), c.stream);
        // A reader that never ends is stopped at the limit of a small file.
        EXPECT_EQ(failure([&] { importing::openMdbSource(base); }), c.says);
    }
    testsupport::TempDir empty;
    const ReaderFolder none(empty.path().string());
    EXPECT_EQ(failure([&] { importing::openMdbSource(base); }),
              "找不到读取 Access 文件的程序 " + empty.file("tolvix-mdbread") + "，不能打开 Access 文件 " + base + "。");
}

TEST_F(SourceTest, AccessListsItsTablesButNotMSysOnesAndReadsEveryForm) {
    auto s = importing::openMdbSource(fixture("shop.mdb"));
    EXPECT_EQ(s->tables(), (std::vector<std::string>{"客户", "购物明细", "msys_lower"}));
    const auto fields = s->fields("客户");
    EXPECT_EQ(names(fields), (std::vector<std::string>{"客户编号", "单位名称", "消费", "日期", "序号"}));
    EXPECT_EQ(fields[0].form, ado::FieldForm::Text);
    EXPECT_EQ(fields[0].size, 20);
    EXPECT_EQ(fields[2].form, ado::FieldForm::Number);
    EXPECT_EQ(fields[3].form, ado::FieldForm::Date);
    EXPECT_EQ(fields[4].form, ado::FieldForm::Number);
    const auto rows = allRows(*s, "客户");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(text(rows[0][1]), "华北公司");
    EXPECT_EQ(rows[0][2].number(), 5.5);
    EXPECT_EQ(text(rows[0][3]), "2004-1-1");
    EXPECT_EQ(rows[0][4].number(), 7);
    EXPECT_EQ(text(rows[1][0]), "O'Brien");
    EXPECT_EQ(text(rows[1][1]), "<null>");
    EXPECT_EQ(text(rows[1][2]), "<null>");
    EXPECT_EQ(text(rows[1][3]), "2004-10-10 8:30:00");
    EXPECT_EQ(rows[2][2].number(), 1234.25);
}

TEST_F(SourceTest, DamagedAccessIsRefusedNeverShort) {
    // Page 5 holds the rows of 客户. Cut inside it, libmdb alone reads blank
    // rows; cut before it, no rows at all.
    const std::string bytes = readFile(fixture("shop.mdb"));
    struct Case {
        std::size_t length;
        std::string says;
    } cases[] = {{5 * 4096 + 100, "在一页的中间结束"}, {5 * 4096, "记载 3 条记录，只读到 0 条"}};
    for (const Case& c : cases) {
        const std::string cut = dir.file("cut.mdb");
        writeFile(cut, bytes.substr(0, c.length));
        const std::string why = failure([&] {
            auto s = importing::openMdbSource(cut);
            allRows(*s, "客户");
        });
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
    const std::string junk = dir.file("junk.mdb");
    garbage(junk);
    EXPECT_NE(failure([&] { importing::openMdbSource(junk); }).find("不能打开 Access 数据库"), std::string::npos);
}

// A whole number of 16 digits or more is written in its digits, the
// shortest that give the number back; other numbers as the program writes
// them.
TEST_F(SourceTest, AWholeNumberIsWrittenInItsDigits) {
    const struct {
        double x;
        std::string text;
    } cases[] = {
        {110101199001011000.0, "110101199001011000"}, {6901234567890123.0, "6901234567890123"},
        {-9007199254740994.0, "-9007199254740994"},   {1e15, "1000000000000000"},
        {123456789012345678.0, "123456789012345680"}, {1e20, "100000000000000000000"},
        {1e21, vb::numText(1e21)},                     {123.5, "123.5"},
        {1.5e16, "15000000000000000"},                 {-1e15 - 1, "-1000000000000001"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(importing::numberText(c.x), c.text) << c.text;
        EXPECT_EQ(std::stod(importing::numberText(c.x)), c.x) << c.text;
    }
}

// The time a reader may take, and what the program takes from it, grow with
// the file: 5 s and 64 MB for any small file, a second and 16 MB more for
// each whole megabyte, up to 10 minutes and a gigabyte.
TEST_F(SourceTest, AReadersLimitsGrowWithTheFile) {
    constexpr std::uint64_t mb = 1024 * 1024;
    const struct {
        std::uint64_t size;
        long long milliseconds;
        std::uint64_t bytes;
    } cases[] = {
        {0, 5000, 64 * mb},
        {mb - 1, 5000, 64 * mb + 16 * (mb - 1)},
        {mb, 6000, 80 * mb},
        {10 * mb + mb / 2, 15000, 64 * mb + 168 * mb},
        {600 * mb, 605000, 1024 * mb},
        {2048 * mb, 605000, 1024 * mb},
    };
    const std::string path = dir.file("sized.xls");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        writeFile(path, "");
        std::filesystem::resize_file(path, c.size);  // sparse: no disk is written
        EXPECT_EQ(importing::readerTimeLimit(path).count(), c.milliseconds);
        EXPECT_EQ(importing::readerOutputLimit(path), c.bytes);
    }
}

// The time limit is the time the user waits: a reader that keeps writing a
// little is stopped at the limit from its start, however often it writes.
TEST_F(SourceTest, AReaderThatTricklesIsStoppedAtItsTimeLimit) {
    testsupport::TempDir folder;
    const ReaderFolder readers(folder.path().string());
    standInReader(folder.path().string(), "tolvix-xlsread", "while :; do printf x; sleep 0.05; done");
    const importing::ReaderRun run =
        importing::runReader("tolvix-xlsread", {}, std::chrono::milliseconds(400), std::uint64_t(1) << 20);
    EXPECT_EQ(run.outcome, importing::ReaderRun::Outcome::TimedOut);
    EXPECT_FALSE(run.out.empty());
}

// The workbook reader gives an error value (#N/A, #DIV/0!, ...) as an empty
// cell, and a text of any length whole, however the file spreads it.
TEST_F(SourceTest, AWorkbooksErrorsAreEmptyAndItsLongTextsWhole) {
    auto errors = importing::openXlsSource(fixture("errors.xls"));
    const auto fields = errors->fields("货品");
    EXPECT_EQ(fields[3].form, ado::FieldForm::Number);
    const auto rows = allRows(*errors, "货品");
    ASSERT_EQ(rows.size(), 9u);
    for (std::size_t r = 0; r < 8; ++r) {
        EXPECT_TRUE(rows[r][2].isNull()) << r;
        EXPECT_TRUE(rows[r][3].isNull()) << r;
    }
    EXPECT_EQ(text(rows[8][2]), "φ12");
    EXPECT_EQ(rows[8][3].number(), 3.5);
    EXPECT_EQ(rows[8][4].number(), 1);  // TRUE

    // A shared string that goes on in a CONTINUE record, after a byte of
    // flags that says whether its characters there take one byte or two.
    std::string narrow, wide;
    for (int i = 0; i < 9000; ++i) narrow += char('a' + i % 26);
    const std::string tenHanzi = "一二三四五六七八九十";
    for (int i = 0; i < 900; ++i) wide += tenHanzi;
    for (const auto& [file, note] : {std::pair{"continued_narrow.xls", narrow}, std::pair{"continued_wide.xls", wide}}) {
        SCOPED_TRACE(file);
        const auto notes = allRows(*importing::openXlsSource(fixture(file)), "客户");
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(text(notes[0][1]), note);
    }

    auto longText = importing::openXlsSource(fixture("long_text.xls"));
    const auto texts = allRows(*longText, "客户");
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(vb::Len(text(texts[0][2])), 9000);
    EXPECT_EQ(vb::Len(text(texts[2][2])), 20000);
    EXPECT_EQ(vb::Left(text(texts[2][2]), 7), "上海市ABC路");
    EXPECT_EQ(text(texts[1][2]), "北京市海淀区中关村大街2号");
}
