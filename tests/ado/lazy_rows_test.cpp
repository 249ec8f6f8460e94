// A set on a whole table whose first filter names one text reads that text's
// rows only, and reads the rest, as the table stood at its opening, when it
// is asked for.
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/ado/ado_fixture.h"

using namespace adotest;

namespace {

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

// What the hook keeps of a row before it changes, and what the rest read late
// takes from it, is every value as the table held it: 64-bit integers, doubles
// to the bit, long texts, bytes with zeros in them, Null apart from an empty
// text, dates; also where many rows share a text.
TEST_F(LazyRows, RowsKeptFromBeforeAChangeKeepEveryValueExactly) {
    sqlite3* db = conn.handle();
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE vals (流水号 INTEGER PRIMARY KEY, 名 TEXT(40) COLLATE NOCASE, 备注 MEMO, "
                           "整 INTEGER, 实 DOUBLE, 日 DATE, 块 BLOB);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
                           "INSERT INTO vals (名, 备注, 整, 实, 日, 块) SELECT "
                           "CASE i % 5 WHEN 0 THEN NULL WHEN 1 THEN '' ELSE '厂家' || (i % 37) || '有限公司' END, "
                           "CASE WHEN i % 1000 = 0 THEN '长' || i || hex(zeroblob(40000)) || i ELSE '备注' || (i % 3) END, "
                           "CASE i WHEN 7 THEN -9223372036854775807 - 1 WHEN 8 THEN 9223372036854775807 "
                           "ELSE 9007199254740993 + i END, "
                           "CASE i WHEN 9 THEN 1e308 WHEN 10 THEN 4.9e-324 ELSE i / 7.0 END, "
                           "date('2004-02-29', '+' || (i % 400) || ' days'), "
                           "CASE i % 3 WHEN 0 THEN NULL ELSE x'00ff00' END FROM n",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);

    // Each value as SQLite holds it: its type and its bytes.
    struct Raw {
        int type;
        std::string bytes;
    };
    std::vector<std::vector<Raw>> table;
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT * FROM vals ORDER BY 流水号", -1, &s, nullptr), SQLITE_OK);
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::vector<Raw> row;
        for (int c = 0; c < 7; ++c) {
            Raw v{sqlite3_column_type(s, c), {}};
            if (v.type == SQLITE_INTEGER) {
                const sqlite3_int64 i = sqlite3_column_int64(s, c);
                v.bytes.assign(reinterpret_cast<const char*>(&i), sizeof i);
            } else if (v.type == SQLITE_FLOAT) {
                const double d = sqlite3_column_double(s, c);
                v.bytes.assign(reinterpret_cast<const char*>(&d), sizeof d);
            } else if (v.type != SQLITE_NULL) {
                const char* p = static_cast<const char*>(sqlite3_column_blob(s, c));
                v.bytes.assign(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(s, c)));
            }
            row.push_back(std::move(v));
        }
        table.push_back(std::move(row));
    }
    sqlite3_finalize(s);
    ASSERT_EQ(table.size(), 6000u);

    auto rs = open("Select * From vals");
    rs->setFilter("名 = '厂家3有限公司'");
    // Every row changed or removed before the rest is read.
    conn.Execute("Update vals Set 名 = 'x', 备注 = Null, 整 = 0, 实 = 0, 日 = Null, 块 = 'y'");
    conn.Execute("Delete From vals Where 流水号 > 5000");
    rs->setFilter("");
    ASSERT_EQ(rs->RecordCount(), 6000);

    // ISO 2004-03-01 as the set gives a date: 2004-3-1.
    auto dateText = [](const std::string& iso) {
        auto part = [&](std::size_t at, std::size_t n) { return std::to_string(std::stoi(iso.substr(at, n))); };
        return part(0, 4) + "-" + part(5, 2) + "-" + part(8, 2);
    };
    for (long r = 0; r < rs->viewCount(); ++r) {
        const std::vector<Raw>& want = table[static_cast<std::size_t>(r)];
        for (int c = 0; c < 7; ++c) {
            const vb::Variant v = rs->cell(r, c);
            const Raw& w = want[static_cast<std::size_t>(c)];
            SCOPED_TRACE("row " + std::to_string(r) + " field " + std::to_string(c));
            if (w.type == SQLITE_NULL) {
                ASSERT_TRUE(v.isNull());
            } else if (c == 5) {
                ASSERT_EQ(v.type(), vb::VarType::Date);
                ASSERT_EQ(vb::textOf(v), dateText(w.bytes));
            } else if (w.type == SQLITE_INTEGER) {
                ASSERT_EQ(v.type(), vb::VarType::Long);
                std::int64_t i = 0;
                std::memcpy(&i, w.bytes.data(), sizeof i);
                ASSERT_EQ(v.integer(), i);
            } else if (w.type == SQLITE_FLOAT) {
                ASSERT_EQ(v.type(), vb::VarType::Double);
                const double d = v.number();
                ASSERT_EQ(std::memcmp(&d, w.bytes.data(), sizeof d), 0) << d;
            } else {
                ASSERT_EQ(v.type(), vb::VarType::String);
                ASSERT_EQ(v.text(), w.bytes);  // an empty text stays a text, not a Null
            }
        }
    }
}

}  // namespace
