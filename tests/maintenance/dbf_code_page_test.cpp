// dBase tables whose header's code page byte names one page and whose texts
// are written in another: programs keep the byte of the table they copied.
// Each table is laid out byte by byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maintenance/import_source.h"
#include "tests/maintenance/maintenance_fixture.h"
#include "tests/support/temp_db.h"

namespace {

// The value of the one field DWMC of the table's one record as stored, or
// "refused: " and the message, or "cancelled" where the question about its
// readings is cancelled.
std::string storedUnder(unsigned char language, const std::string& bytes, const std::string& path,
                        mainttest::ReadingAnswer* answer = nullptr) {
    mainttest::writeFile(path, mainttest::dbaseBytes({{"BH", 8}, {"DWMC", 40}}, {{"K01", bytes}}, language));
    try {
        std::string v;
        auto source = importing::openDbfSource(path, "T", answer ? answer->ask() : importing::AskEncoding());
        source->readRows("T", [&](const importing::SourceRow& r) { v = vb::textOf(r[1]); });
        return v;
    } catch (const vb::VbError& e) {
        return "refused: " + e.description();
    } catch (const importing::ImportCancelled&) {
        return "cancelled";
    }
}

}  // namespace

// UTF-8 texts under a header naming CP1252 (0x57, 0x03) or GBK (0x4D, 0x7A)
// are read as UTF-8 where that reading is whole and clearly the likelier,
// also where it holds two-byte sequences only;
// GBK under those pages stays GBK; where UTF-8 and GB18030 read alike well
// and better than the Western page, the user is asked, shown both.
TEST(DbfCodePageTest, Utf8UnderAStalePageIsReadAsUtf8) {
    testsupport::TempDir dir;
    const std::string path = dir.file("T.DBF");
    struct Case {
        unsigned char language;
        std::string bytes, stored;
    } cases[] = {
        {0x57, "Tom特价", "Tom特价"},
        {0x57, "Guangzhou型", "Guangzhou型"},
        {0x57, "广州市天河区", "广州市天河区"},
        {0x03, "Müller GmbH", "Müller GmbH"},
        {0x4D, "Tom特价", "Tom特价"},
        {0x4D, "Guangzhou型", "Guangzhou型"},
        {0x7A, "广州市天河区", "广州市天河区"},
        // GBK under the same pages, some of it whole UTF-8 as well.
        {0x57, "\xB1\xB1\xBE\xA9\xD6\xBD\xD2\xB5", "北京纸业"},
        {0x4D, "\xB1\xB1\xBE\xA9\xD6\xBD\xD2\xB5", "北京纸业"},
        {0x4D, "\xD6\xBD", "纸"},
        {0x7A, "Shop \xD9\x87", "Shop 賴"},
        // Western text in its page.
        {0x57, "M\xFCller", "Müller"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(storedUnder(c.language, c.bytes, path), c.stored)
            << testing::PrintToString(c.bytes) << " under " << int(c.language);

    // ÉCOLE in UTF-8 is 脡COLE in GB18030, and Ã‰COLE under the page. 拢 is
    // C2 A3, the pound sign's UTF-8: under a page that names GBK, UTF-8 of
    // two-byte signs that reads as well as the page's reading is asked about.
    struct Asked {
        unsigned char language;
        std::string bytes, utf8, gb;
    } asked[] = {{0x57, "ÉCOLE", "ÉCOLE", "脡COLE"}, {0x4D, "\xC2\xA3" "12", "£12", "拢12"}};
    for (const Asked& a : asked) {
        const std::string question = "dBase 文件 " + path + " 的第 1 条记录中字段 DWMC 读作 UTF-8 是“" + a.utf8 +
                                     "”，读作 GB18030 是“" + a.gb + "”。按“是”读作 UTF-8，按“否”读作 GB18030，按“取消”不导入。";
        for (const auto& [choice, stored] : {std::pair{mainttest::ReadingAnswer::Yes, a.utf8},
                                             {mainttest::ReadingAnswer::No, a.gb},
                                             {mainttest::ReadingAnswer::Cancel, std::string("cancelled")}}) {
            mainttest::ReadingAnswer answer{choice, {}};
            EXPECT_EQ(storedUnder(a.language, a.bytes, path, &answer), stored) << a.utf8;
            EXPECT_EQ(answer.asked, std::vector<std::string>{question});
        }
    }
}
