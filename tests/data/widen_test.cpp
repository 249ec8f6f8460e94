// A database made when the number texts (折扣, 亏_盈) were 10 characters wide
// is brought to the present width, keeping its rows, serials, indexes and
// triggers; one that is wide already is only read.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "data/schema.h"
#include "platform/vb/variant.h"
#include "tests/support/temp_db.h"

namespace {

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
    return s;
}

class WidenTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string path = dir.file("old.mdb");
    sqlite3* db = nullptr;

    void SetUp() override {
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        const std::string wide = "TEXT(" + std::to_string(data::numberTextSize) + ")";
        for (std::string s : data::schemaStatements()) {
            s = replaceAll(s, "\"折扣\" " + wide, "\"折扣\" TEXT(10)");
            s = replaceAll(s, "\"亏_盈\" " + wide, "\"亏_盈\" TEXT(10)");
            exec(s);
        }
        // A period copy as the program makes it, with its own narrow 折扣.
        exec("CREATE TABLE productTable2 (\"流水号\" INTEGER, \"产品编号\" TEXT(20) COLLATE NOCASE, 折扣 text(10) COLLATE NOCASE)");
        exec("INSERT INTO productTable2 VALUES (7, 'P1', '90')");
        for (int i = 1; i <= 3; ++i)
            exec("INSERT INTO buyList (订单号, 客户编号, 折扣, 数量) VALUES ('10000" + std::to_string(i) + "', 'c', ' 95', " +
                 std::to_string(i) + ")");
        exec("DELETE FROM buyList WHERE 流水号 = 3");  // the counter stands at 3
        exec("CREATE TRIGGER keep BEFORE DELETE ON buyList WHEN old.订单号 = 'keep' BEGIN SELECT RAISE(ABORT, 'kept'); END");
    }
    void TearDown() override { sqlite3_close(db); }
    void exec(const std::string& sql) const {
        char* msg = nullptr;
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "") << "\n" << sql;
    }
    std::string text(const std::string& sql) const { return testsupport::querySql(path, sql).text; }
    std::string typeOf(const std::string& table, const std::string& column) const {
        return text("SELECT upper(type) FROM pragma_table_info('" + table + "') WHERE name = '" + column + "'");
    }
};

TEST_F(WidenTest, EveryNumberTextGetsTheWidthAndEveryRowStays) {
    data::widenNumberTexts(db);
    const std::string wide = "TEXT(" + std::to_string(data::numberTextSize) + ")";
    for (const char* t : {"buyList", "buyList2", "buyCart", "productTable", "product_Bank", "productTable2"})
        EXPECT_EQ(typeOf(t, "折扣"), wide) << t;
    EXPECT_EQ(typeOf("stock_Count_Bank", "亏_盈"), wide);
    EXPECT_EQ(typeOf("buyList", "品名"), "TEXT(50)");
    // Rows, serials and the counter.
    EXPECT_EQ(text("SELECT group_concat(流水号 || ':' || 折扣, ',') FROM buyList"), "1: 95,2: 95");
    EXPECT_EQ(text("SELECT 折扣 FROM productTable2"), "90");
    EXPECT_EQ(text("SELECT seq FROM sqlite_sequence WHERE name = 'buyList'"), "3");
    exec("INSERT INTO buyList (订单号) VALUES ('next')");
    EXPECT_EQ(text("SELECT 流水号 FROM buyList WHERE 订单号 = 'next'"), "4");
    // Case-insensitive texts, indexes and triggers as before.
    EXPECT_EQ(text("SELECT Count(*) FROM buyList WHERE 客户编号 = 'C'"), "2");
    EXPECT_EQ(text("SELECT Count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'buyList'"), "3");
    exec("INSERT INTO buyList (订单号) VALUES ('keep')");
    EXPECT_NE(sqlite3_exec(db, "DELETE FROM buyList WHERE 订单号 = 'keep'", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(text("SELECT Count(*) FROM sqlite_master WHERE name LIKE '%__wide'"), "0");
}

TEST_F(WidenTest, AWideDatabaseIsOnlyReadAndAFailureChangesNothing) {
    data::widenNumberTexts(db);
    const int changes = sqlite3_total_changes(db);
    exec("PRAGMA query_only = 1");
    EXPECT_NO_THROW(data::widenNumberTexts(db));  // nothing to write: a read-only file still opens
    EXPECT_EQ(sqlite3_total_changes(db), changes);

    // A narrow table on a file that cannot be written: refused, nothing half-done.
    exec("PRAGMA query_only = 0");
    exec("CREATE TABLE buyList3 (\"流水号\" INTEGER, 折扣 TEXT(10))");
    exec("PRAGMA query_only = 1");
    EXPECT_THROW(data::widenNumberTexts(db), vb::VbError);
    EXPECT_EQ(typeOf("buyList3", "折扣"), "TEXT(10)");
    EXPECT_EQ(sqlite3_get_autocommit(db), 1);
}

// Every number text the system writes fits the width.
TEST(NumberTextSize, HoldsAnyNumberText) {
    for (double v : {-1.23456789012345e-300, -1.23456789012345e300, -123456789012345.0, -0.000123456789012345,
                     1.0 / 3, -2.0 / 3})
        EXPECT_LE(vb::Len(" " + vb::numText(v)), data::numberTextSize) << vb::numText(v);
}

}  // namespace
