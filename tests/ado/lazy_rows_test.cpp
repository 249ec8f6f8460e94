// A set on a whole table whose first filter names one text reads that text's
// rows only, and reads the rest, as the table stood at its opening, when it
// is asked for.
#include <sqlite3.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/ado/ado_fixture.h"

using namespace adotest;

namespace {

// Counts the rows SQLite hands out on a connection.
class RowsRead {
public:
    explicit RowsRead(sqlite3* db) : db_(db) { sqlite3_trace_v2(db, SQLITE_TRACE_ROW, &RowsRead::onRow, this); }
    ~RowsRead() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    long count() const { return rows_; }

private:
    static int onRow(unsigned, void* self, void*, void*) {
        ++static_cast<RowsRead*>(self)->rows_;
        return 0;
    }
    sqlite3* db_;
    long rows_ = 0;
};

class LazyRows : public AdoTest {
protected:
    void SetUp() override {
        AdoTest::SetUp();
        // Many lines of a few orders: a whole read costs what the table holds.
        conn.Execute("Delete From buyList");
        std::string sql = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                          "INSERT INTO buyList (订单号, 客户编号, 品名, 数量) SELECT CAST(i % 300 AS TEXT), 'C' || (i % 7), "
                          "CASE i % 2 WHEN 0 THEN 'Apple' ELSE 'apple' END, i FROM n";
        sqlite3_exec(conn.handle(), sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(conn.handle(), "CREATE INDEX ix_order ON buyList (订单号)", nullptr, nullptr, nullptr);
        const char* v = std::getenv("TOLVIX_NO_SHORTCUTS");
        switchWas_ = v ? std::optional<std::string>(v) : std::nullopt;
    }
    void TearDown() override {
        restoreSwitch();
        AdoTest::TearDown();
    }
    void restoreSwitch() {
        if (switchWas_) setenv("TOLVIX_NO_SHORTCUTS", switchWas_->c_str(), 1);
        else unsetenv("TOLVIX_NO_SHORTCUTS");
    }
    bool switchedOff() const { return switchWas_ && *switchWas_ == "1"; }
    std::optional<std::string> switchWas_;
    // On a connection of its own, so that its rows are not counted.
    std::vector<long long> plainIds(const std::string& where) {
        std::vector<long long> out;
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, ("SELECT 流水号 FROM buyList " + where + " ORDER BY 流水号").c_str(), -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) out.push_back(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
        sqlite3_close(db);
        return out;
    }
};

TEST_F(LazyRows, AFirstFilterOnOneTextReadsItsRowsOnly) {
    if (switchedOff()) GTEST_SKIP() << "every read is whole";
    RowsRead read(conn.handle());
    auto rs = open("Select * From buyList ");
    rs->setFilter("订单号 = '17'");
    EXPECT_LT(read.count(), 200);  // the ten lines of the order and the look-ups of the opening
    EXPECT_EQ(ids(rs), plainIds("WHERE 订单号 = '17'"));
    EXPECT_EQ(rs->RecordCount(), 10);
    EXPECT_EQ(rs->Filter(), "订单号 = '17'");
    // The same text in another case, or as a part of an And, needs no more rows.
    const long before = read.count();
    rs->setFilter("数量 > 1000 And 订单号 = '17'");
    EXPECT_EQ(ids(rs), plainIds("WHERE 订单号 = '17' AND 数量 > 1000"));
    EXPECT_EQ(read.count(), before);
    // Another order reads its rows; a filter that names no text reads the
    // rest, and every answer is a whole read's.
    rs->setFilter("订单号 = '18'");
    EXPECT_LE(read.count(), before + 200);
    EXPECT_EQ(ids(rs), plainIds("WHERE 订单号 = '18'"));
    rs->setFilter("数量 > 2990");
    EXPECT_GE(read.count(), 3000);
    EXPECT_EQ(ids(rs), plainIds("WHERE 数量 > 2990"));
    rs->setFilter("");
    EXPECT_EQ(ids(rs), plainIds(""));
}

TEST_F(LazyRows, TheSwitchReadsEveryRowAtOnce) {
    setenv("TOLVIX_NO_SHORTCUTS", "1", 1);
    RowsRead read(conn.handle());
    auto rs = open("Select * From buyList ");
    rs->setFilter("订单号 = '17'");
    EXPECT_GE(read.count(), 3000);
    EXPECT_EQ(ids(rs), plainIds("WHERE 订单号 = '17'"));
}

TEST_F(LazyRows, RowsReadLateAreTheTableAtTheOpening) {
    auto rs = open("Select * From buyList ");
    auto twin = [&] {
        setenv("TOLVIX_NO_SHORTCUTS", "1", 1);
        auto w = open("Select * From buyList ");
        restoreSwitch();
        return w;
    }();
    // Written beside both sets after they opened: neither shows the writes.
    conn.Execute("Update buyList Set 数量 = -1 Where 订单号 = '17' Or 订单号 = '18'");
    conn.Execute("Delete From buyList Where 订单号 = '19'");
    conn.Execute("Insert Into buyList (订单号, 数量) Values ('17', 5)");
    conn.Execute("Update buyList Set 订单号 = '17' Where 订单号 = '20'");
    for (const char* f : {"订单号 = '17'", "订单号 = '18'", "订单号 = '19'", "订单号 = '20'", "数量 < 0"}) {
        rs->setFilter(f);
        twin->setFilter(f);
        ASSERT_EQ(rs->RecordCount(), twin->RecordCount()) << f;
        for (long r = 0; r < rs->viewCount(); ++r)
            for (int c = 0; c < rs->FieldCount(); ++c)
                ASSERT_EQ(text(rs->cell(r, c)), text(twin->cell(r, c))) << f << " row " << r << " field " << c;
    }
}

TEST_F(LazyRows, ADropOfTheTableOrTheConnectionClosingReadsTheRestFirst) {
    auto rs = open("Select * From buyList ");
    rs->setFilter("订单号 = '17'");
    conn.Execute("Drop Table buyList");
    rs->setFilter("");
    EXPECT_EQ(rs->RecordCount(), 3000);

    conn.Execute("Create Table lines (流水号 INTEGER PRIMARY KEY, 订单号 TEXT(10) COLLATE NOCASE)");
    conn.Execute("Insert Into lines (订单号) Values ('1'), ('2'), ('1')");
    auto other = open("Select * From lines");
    other->setFilter("订单号 = '1'");
    conn.Close();
    conn.Open(path);
    conn.Execute("Delete From lines");
    other->setFilter("");
    EXPECT_EQ(other->RecordCount(), 3);
}

// The late read's statement is kept prepared from one set to the next; it
// must follow a change of the table made past the data layer (as another
// program's is) as a statement prepared anew would.
TEST_F(LazyRows, AReadAfterTheTableChangedPastTheDataLayerFollowsTheChange) {
    auto first = open("Select * From buyList ");
    first->setFilter("订单号 = '17'");
    ASSERT_EQ(first->RecordCount(), 10);

    ASSERT_EQ(sqlite3_exec(conn.handle(), "ALTER TABLE buyList ADD COLUMN 备注 TEXT(5) DEFAULT 'x'", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    auto widened = open("Select * From buyList ");
    widened->setFilter("订单号 = '17'");
    EXPECT_EQ(ids(widened), plainIds("WHERE 订单号 = '17'"));
    ASSERT_EQ(widened->RecordCount(), 10);
    EXPECT_EQ(text(widened->Fields("备注").Value()), "x");

    auto before = open("Select * From buyList ");
    ASSERT_EQ(sqlite3_exec(conn.handle(), "DROP TABLE buyList", nullptr, nullptr, nullptr), SQLITE_OK);
    // As a statement prepared anew finds the table gone: no failure, the rows held.
    EXPECT_NO_THROW(before->setFilter("订单号 = '17'"));
}

TEST_F(LazyRows, EditsAndBookmarksOfTheRowsHeldStayAcrossTheRest) {
    auto rs = open("Select * From buyList ");
    rs->setFilter("订单号 = '17'");
    rs->MoveFirst();
    rs->MoveNext();
    const auto mark = rs->getBookmark();
    rs->Fields("数量") = vb::Variant(99.0);
    rs->Update();
    rs->AddNew();
    rs->Fields("订单号") = vb::Variant(std::string("17"));
    rs->Update();
    const long long added = rs->Fields("流水号").Value().integer();
    rs->setFilter("");
    EXPECT_EQ(rs->RecordCount(), 3001);
    rs->MoveLast();
    EXPECT_EQ(rs->Fields("流水号").Value().integer(), added);  // the added row stands last, as in a whole read
    rs->setBookmark(mark);
    EXPECT_EQ(rs->Fields("数量").Value().toDouble(), 99.0);
    std::vector<long long> expected = plainIds("");
    EXPECT_EQ(ids(rs), expected);
}

}  // namespace
