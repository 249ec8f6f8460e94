// A set on a whole table whose first filter names one text reads that text's
// rows only, and reads the rest, as the table stood at its opening, when it
// is asked for.
#include <sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/ado/ado_fixture.h"
#include "tests/support/foreign_program.h"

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
    }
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
    SKIP_WITHOUT_SHORTCUTS("reading late");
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
    ShortcutsSet off(false);
    RowsRead read(conn.handle());
    auto rs = open("Select * From buyList ");
    rs->setFilter("订单号 = '17'");
    EXPECT_GE(read.count(), 3000);
    EXPECT_EQ(ids(rs), plainIds("WHERE 订单号 = '17'"));
}

TEST_F(LazyRows, RowsReadLateAreTheTableAtTheOpening) {
    auto rs = open("Select * From buyList ");
    auto twin = [&] {
        ShortcutsSet off(false);
        return open("Select * From buyList ");
    }();
    // Written beside both sets after they opened: neither shows the writes.
    conn.Execute("Update buyList Set 数量 = -1 Where 订单号 = '17' Or 订单号 = '18'");
    conn.Execute("Delete From buyList Where 订单号 = '19'");
    conn.Execute("Insert Into buyList (订单号, 数量) Values ('17', 5)");
    conn.Execute("Update buyList Set 订单号 = '17' Where 订单号 = '20'");
    for (const char* f : {"订单号 = '17'", "订单号 = '18'", "订单号 = '19'", "订单号 = '20'", "数量 < 0"}) {
        rs->setFilter(f);
        {
            ShortcutsSet off(false);
            twin->setFilter(f);
        }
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

namespace {

// A small table of its own: a text column that folds case as a filter does
// (a), a number (v), and a plain text column (b) that does not fold.
class LateSet : public AdoTest {
protected:
    void SetUp() override {
        AdoTest::SetUp();
        conn.Execute("Create Table T (流水号 INTEGER PRIMARY KEY, a TEXT(10) COLLATE NOCASE, v DOUBLE, b TEXT(10))");
    }
    void TearDown() override {
        if (other_) sqlite3_close(other_);
        AdoTest::TearDown();
    }
    void fill(const std::string& values) { conn.Execute("Insert Into T (流水号, a, v, b) Values " + values); }
    // Another program's connection to the same file.
    sqlite3* other() {
        if (!other_) sqlite3_open_v2(path.c_str(), &other_, SQLITE_OPEN_READWRITE, nullptr);
        return other_;
    }
    // A program started anew: nothing of the file is known to it yet.
    void otherStartsAgain() {
        if (other_) sqlite3_close(other_);
        other_ = nullptr;
    }
    void otherRuns(const std::string& sql) {
        char* msg = nullptr;
        const int rc = sqlite3_exec(other(), sql.c_str(), nullptr, nullptr, &msg);
        const std::string why = msg ? msg : "";
        sqlite3_free(msg);
        ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << why;
    }
    // The set's view: each row's id and a, and the names of its fields.
    static std::string shown(const ado::RecordsetPtr& rs) {
        std::string out;
        for (int c = 0; c < rs->FieldCount(); ++c) out += (c ? "," : "") + rs->Fields(c).Name();
        for (long r = 0; r < rs->viewCount(); ++r)
            out += " " + text(rs->cell(r, 0)) + text(rs->cell(r, rs->fieldIndex("a")));
        return out;
    }
    // The same of a plain read of the file as it stands.
    std::string plain(const std::string& where = "") const {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db, ("SELECT * FROM T " + where + " ORDER BY 流水号").c_str(), -1, &s, nullptr) ==
            SQLITE_OK) {
            int a = -1;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                out += std::string(c ? "," : "") + sqlite3_column_name(s, c);
                if (std::string(sqlite3_column_name(s, c)) == "a") a = c;
            }
            while (sqlite3_step(s) == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(s, a);
                out += " " + std::to_string(sqlite3_column_int64(s, 0)) + (t ? reinterpret_cast<const char*>(t) : "");
            }
        } else {
            out = std::string("<") + sqlite3_errmsg(db) + ">";
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
        return out;
    }

private:
    sqlite3* other_ = nullptr;
};

// A bookmark taken before a Requery names the same row after it, however
// the rows were read again, or is refused; the row deleted through it is
// that row.
TEST_F(LateSet, ABookmarkTakenBeforeRequeryNamesItsOwnRowAfterIt) {
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "read whole" : "read late");
        conn.Execute("Delete From T");
        fill("(1, 'x', 1, ''), (2, 'y', 2, ''), (3, 'x', 3, ''), (4, 'X', 4, ''), (5, 'c', 5, ''), (6, 'x', 6, ''), "
             "(7, 'c', 7, '')");
        const ShortcutsSet plainReads(false, whole);
        auto rs = open("Select * From T");
        rs->setFilter("a = 'c'");
        rs->MoveLast();
        ASSERT_EQ(rs->Fields("流水号").Value().integer(), 7);
        const auto mark = rs->getBookmark();
        rs->setFilter("a = 'x'");
        rs->Requery();
        rs->setFilter("");
        rs->setBookmark(mark);
        EXPECT_EQ(rs->Fields("流水号").Value().integer(), 7);
        rs->Delete();
        EXPECT_EQ(db("SELECT group_concat(流水号) FROM T"), "1,2,3,4,5,6");
    }
}

// A bookmark of a row that the rows read again after a Requery hold only in
// the part not read yet: the set reads it to find the row, which is there
// (outside the filter), and then goes to it once the filter is gone.
TEST_F(LateSet, ABookmarkOfARowNotReadYetAfterRequeryFindsItsRow) {
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "read whole" : "read late");
        conn.Execute("Delete From T");
        sqlite3_exec(conn.handle(),
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                     "INSERT INTO T (流水号, a, v, b) SELECT i, 'k' || (i % 10), i, '' FROM n",
                     nullptr, nullptr, nullptr);
        const ShortcutsSet plainReads(false, whole);
        auto rs = open("Select * From T");
        rs->setAbsolutePosition(9000);
        const auto mark = rs->getBookmark();
        rs->setFilter("a = 'k1'");
        conn.Execute("Update T Set v = 0 Where 流水号 = 1");
        rs->Requery();
        EXPECT_EQ(rs->RecordCount(), 1000);
        EXPECT_EQ(descriptionOf([&] { rs->setBookmark(mark); }), "书签所指的记录不在当前的筛选结果中。");
        rs->setFilter("");
        rs->setBookmark(mark);
        EXPECT_EQ(rs->Fields("流水号").Value().integer(), 9000);
        EXPECT_EQ(rs->AbsolutePosition(), 9000);
    }
}

// The connection closes while three sets still wait for rows and another
// program holds the file: the close waits once for them all, and each set
// says at its next use that the database is in use.
TEST_F(LateSet, AClosingConnectionWaitsOnceForAllTheSetsThatStillRead) {
    const ShortcutsSet late(true);
    fill("(1, 'x', 1, ''), (2, 'y', 2, ''), (3, 'z', 3, ''), (4, 'x', 4, '')");
    conn.Close();
    testsupport::ShortLockWaits shortWaits;
    conn.Open(path);
    std::vector<ado::RecordsetPtr> sets;
    for (const char* filter : {"a = 'x'", "a = 'y'", "a = 'z'"}) {
        sets.push_back(open("Select * From T"));
        sets.back()->setFilter(filter);
    }
    otherRuns("BEGIN EXCLUSIVE");
    const double before = shortWaits.waitedMs();
    conn.Close();
    const double waited = shortWaits.waitedMs() - before;
    otherRuns("ROLLBACK");
    EXPECT_GE(waited, ado::detail::kLockWaitMs * 0.9);
    EXPECT_LE(waited, ado::detail::kLockWaitMs * 1.1);
    for (const auto& rs : sets) {
        const std::string why = descriptionOf([&] { rs->setFilter(""); });
        EXPECT_NE(why.find("数据库正被另一个程序使用"), std::string::npos) << why;
    }
}

// A text stored as a blob (another program or tool wrote it) is the text its
// bytes are to a whole read, and so to a first filter that reads late; with
// or without an index of the column, in a column that folds case or not.
TEST_F(LateSet, AFirstFilterFindsATextHeldAsABlobAsAWholeReadDoes) {
    for (const bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "with an index" : "without an index");
        conn.Execute("Delete From T");
        if (indexed) conn.Execute("Create Index ix_t_a On T (a)");
        rawExec(path, "INSERT INTO T (流水号, a, v, b) VALUES (1, 'x', 1, X'78'), (2, X'78', 2, 'x'), (3, 'y', 3, X'79'), "
                      "(4, X'58', 4, X'58'), (5, X'7878', 5, 'xx'), (6, X'', 6, ''), (7, 'X', 7, 'X')");
        for (const char* filter : {"a = 'x'", "b = 'x'", "a = 'y'", "b = 'xx'", "a = ''"}) {
            SCOPED_TRACE(filter);
            std::string whole;
            {
                const ShortcutsSet plainReads(false);
                auto rs = open("Select * From T");
                rs->setFilter(filter);
                whole = shown(rs);
            }
            auto rs = open("Select * From T");
            rs->setFilter(filter);
            EXPECT_EQ(shown(rs), whole);
            rs->setFilter("");
            EXPECT_EQ(rs->RecordCount(), 7);
        }
        if (indexed) conn.Execute("Drop Index ix_t_a");
    }
}

TEST_F(LateSet, ABookmarkOfARowGoneSinceTheRequeryIsRefused) {
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "read whole" : "read late");
        conn.Execute("Delete From T");
        fill("(1, 'x', 1, ''), (2, 'y', 2, ''), (3, 'x', 3, ''), (4, 'X', 4, ''), (5, 'c', 5, '')");
        const ShortcutsSet plainReads(false, whole);
        auto rs = open("Select * From T");
        rs->setAbsolutePosition(4);
        const auto four = rs->getBookmark();
        rs->MoveLast();
        const auto five = rs->getBookmark();
        // Rows before the one marked go too: a stored place names another row now.
        conn.Execute("Delete From T Where 流水号 In (1, 5)");
        rs->Requery();
        rs->setBookmark(four);
        EXPECT_EQ(rs->Fields("流水号").Value().integer(), 4);
        EXPECT_EQ(errorOf([&] { rs->setBookmark(five); }), vb::err::BadFilter);
        EXPECT_EQ(rs->Fields("流水号").Value().integer(), 4);
        // A bookmark taken now belongs to the rows read now.
        const auto again = rs->getBookmark();
        rs->MoveFirst();
        rs->setBookmark(again);
        EXPECT_EQ(rs->Fields("流水号").Value().integer(), 4);
    }
}

// A bookmark taken before a Requery that found the table as read, of a row
// the set then holds deleted: deleted through the set after the Requery, or
// found gone by a Resync before it. The Requery read the rows again, whether
// it kept those it held or not: the bookmark names a row no longer in the
// set, and one of a row still there goes to it.
TEST_F(LateSet, ABookmarkFromBeforeARequeryOfARowDeletedSinceNamesARowGone) {
    for (const bool resynced : {false, true}) {
        for (const bool whole : {false, true}) {
            SCOPED_TRACE(std::string(resynced ? "found gone by a Resync" : "deleted through the set") +
                         (whole ? ", read whole" : ", read late"));
            conn.Execute("Delete From T");
            fill("(1, 'p', 10, ''), (2, 'q', 20, ''), (3, 'r', 30, '')");
            const ShortcutsSet plainReads(false, whole);
            auto rs = open("Select * From T");
            const auto first = rs->getBookmark();
            rs->MoveLast();
            const auto last = rs->getBookmark();
            if (resynced) {
                conn.Execute("Delete From T Where 流水号 = 1");
                rs->Resync(std::vector<std::int64_t>{1});
            }
            rs->Requery();
            if (!resynced) rs->Delete();
            EXPECT_EQ(descriptionOf([&] { rs->setBookmark(first); }), "书签所指的记录已不在记录集中。");
            rs->setBookmark(last);
            EXPECT_EQ(rs->Fields("流水号").Value().integer(), 3);
        }
    }
}

// Another program changes the table between the opening and the late read:
// every view of the set shows the table as it stood at the opening or as it
// stands then, whole (a set read late cannot give the first: it reads the
// table as it stands, at once).
TEST_F(LateSet, AnotherProgramsChangeShowsTheTableAsItStoodOrAsItStands) {
    const char* changes[] = {
        "ALTER TABLE T ADD COLUMN w TEXT(5)",
        "ALTER TABLE T DROP COLUMN v",
        "DROP TABLE T; CREATE TABLE T (流水号 INTEGER PRIMARY KEY, a TEXT(10) COLLATE NOCASE, v DOUBLE, b TEXT(10));"
        "INSERT INTO T VALUES (5, 'x', 1, ''), (6, 'X', 2, ''), (7, 'y', 3, '')",
        "BEGIN; UPDATE T SET a = 'x' WHERE 流水号 = 2; UPDATE T SET a = 'q' WHERE 流水号 = 1; COMMIT",
    };
    const char* filters[] = {"a = 'y'", "a = 'x'", ""};
    auto views = [&](auto&& one) {
        std::vector<std::string> out;
        for (const char* f : filters) out.push_back(one(std::string(f)));
        return out;
    };
    auto plainViews = [&] { return views([&](const std::string& f) { return plain(f.empty() ? "" : "WHERE " + f); }); };
    for (const char* change : changes)
        for (const bool afterFirstRead : {false, true}) {
            SCOPED_TRACE(std::string(change) + (afterFirstRead ? ", after the first filter" : ", before it"));
            conn.Execute("Drop Table T");
            conn.Execute("Create Table T (流水号 INTEGER PRIMARY KEY, a TEXT(10) COLLATE NOCASE, v DOUBLE, b TEXT(10))");
            fill("(1, 'x', 1, ''), (2, 'y', 2, ''), (3, 'x', 3, ''), (4, 'z', 4, '')");
            const std::vector<std::string> stood = plainViews();
            auto rs = open("Select * From T");
            if (afterFirstRead) {
                rs->setFilter("a = 'x'");
                ASSERT_EQ(rs->RecordCount(), 2);
            }
            otherStartsAgain();
            otherRuns(change);
            const std::vector<std::string> stands = plainViews();
            const std::vector<std::string> got = views([&](const std::string& f) {
                rs->setFilter(f);
                return shown(rs);
            });
            EXPECT_TRUE(got == stood || got == stands)
                << "shown: " << got[0] << " / " << got[1] << " / " << got[2] << "\nas it stood: " << stood[2]
                << "\nas it stands: " << stands[2];
            if (ado::detail::shortcutsOn()) {
                EXPECT_EQ(got, stands);
            }
        }
}

// The rows held stay where the rest is read as the table stands: the
// current row and a bookmark taken before.
TEST_F(LateSet, ReadAgainAsItStandsTheSetKeepsItsCurrentRowAndBookmarks) {
    fill("(1, 'x', 1, ''), (2, 'y', 2, ''), (3, 'x', 3, ''), (4, 'z', 4, '')");
    auto rs = open("Select * From T");
    rs->setFilter("a = 'x'");
    rs->MoveLast();
    const auto mark = rs->getBookmark();
    otherRuns("UPDATE T SET v = 30 WHERE 流水号 = 3; INSERT INTO T VALUES (5, 'x', 5, '')");
    // The rest is read before the table changes, as it stood or as it stands.
    conn.Execute("Alter Table T Add Column w Text(5)");
    const long count = rs->RecordCount();
    EXPECT_EQ(rs->Fields("流水号").Value().integer(), 3);
    const double v = rs->Fields("v").Value().toDouble();
    EXPECT_TRUE((count == 2 && v == 3) || (count == 3 && v == 30)) << count << " rows, v = " << v;
    if (ado::detail::shortcutsOn()) {
        EXPECT_EQ(ids(rs), (std::vector<long long>{1, 3, 5}));
    }
    rs->MoveFirst();
    rs->setBookmark(mark);
    EXPECT_EQ(rs->Fields("流水号").Value().integer(), 3);
}

// A read of the rest that fails (another program holds the file) reaches
// the caller; the set never passes for whole with the rows it had.
TEST_F(LateSet, ARestThatCannotBeReadIsAFailureNotASetWithRowsMissing) {
    fill("(1, 'x', 1, ''), (2, 'y', 2, ''), (3, 'x', 3, ''), (4, 'z', 4, '')");
    sqlite3_busy_timeout(conn.handle(), 20);
    auto rs = open("Select * From T");
    rs->setFilter("a = 'x'");
    ASSERT_EQ(rs->RecordCount(), 2);
    otherRuns("BEGIN EXCLUSIVE");
    // The change of the schema waits for the rest, which cannot be read.
    const std::string why = descriptionOf([&] { conn.Execute("Alter Table T Add Column w Text(5)"); });
    EXPECT_NE(why.find("数据库正被另一个程序使用"), std::string::npos) << why;
    otherRuns("ROLLBACK");
    EXPECT_EQ(db("SELECT count(*) FROM pragma_table_info('T')"), "4");  // not altered
    rs->setFilter("");
    EXPECT_EQ(ids(rs), (std::vector<long long>{1, 2, 3, 4}));

    // Closed while the file is held: a set that holds every row shows them;
    // one that still waited says why at every later use of its rows.
    auto waiting = open("Select * From T");
    waiting->setFilter("a = 'x'");
    otherRuns("BEGIN EXCLUSIVE");
    conn.Close();
    otherRuns("ROLLBACK");
    long count = -1;
    const std::string later = descriptionOf([&] {
        waiting->setFilter("");
        count = waiting->RecordCount();
    });
    if (ado::detail::shortcutsOn() || !later.empty()) {
        EXPECT_NE(later.find("数据库正被另一个程序使用"), std::string::npos) << later;
        EXPECT_NE(descriptionOf([&] { waiting->RecordCount(); }), "");
    } else {
        EXPECT_EQ(count, 4);
    }
}

// A file emptied under the program: the late read says so; it does not take
// the table for one this connection dropped.
TEST_F(LateSet, AFileCutToNothingIsAFailureNotATableGone) {
    fill("(1, 'x', 1, ''), (2, 'y', 2, ''), (3, 'x', 3, ''), (4, 'z', 4, '')");
    for (const bool afterFirstRead : {false, true}) {
        SCOPED_TRACE(afterFirstRead ? "after the first filter" : "before it");
        conn.Close();
        conn.Open(path);
        auto rs = open("Select * From T");
        if (afterFirstRead) rs->setFilter("a = 'x'");
        const std::string kept = path + ".kept";
        fs::copy_file(path, kept, fs::copy_options::overwrite_existing);
        fs::resize_file(path, 0);
        // A failure, or (where every row was read at the opening) the table as it stood.
        long count = -1;
        const std::string why = descriptionOf([&] {
            rs->setFilter("a = 'x'");
            rs->setFilter("");
            count = rs->RecordCount();
        });
        if (ado::detail::shortcutsOn() || !why.empty()) EXPECT_NE(why, "");
        else EXPECT_EQ(count, 4);
        conn.Close();
        fs::copy_file(kept, path, fs::copy_options::overwrite_existing);
        conn.Open(path);
    }
}

// A change of the table's columns made through this connection waits for
// the sets that still read late: they show the table as it stood, with the
// columns it had.
TEST_F(LateSet, AnAlterThroughTheConnectionLetsTheWaitingSetsReadFirst) {
    fill("(1, 'x', 1, ''), (2, 'y', 2, ''), (3, 'x', 3, ''), (4, 'z', 4, '')");
    for (const char* alter : {"Alter Table T Add Column w Text(5)", "Alter Table T Drop Column b"}) {
        SCOPED_TRACE(alter);
        auto rs = open("Select * From T");
        rs->setFilter("a = 'x'");
        const int fields = rs->FieldCount();
        conn.Execute("Update T Set a = 'q' Where 流水号 = 2");
        conn.Execute(alter);
        conn.Execute("Update T Set a = 'q' Where 流水号 = 4");
        rs->setFilter("");
        EXPECT_EQ(rs->FieldCount(), fields);
        EXPECT_EQ(shown(rs).substr(shown(rs).find(' ')), " 1x 2y 3x 4z");
        conn.Execute("Update T Set a = 'y' Where 流水号 = 2");
        conn.Execute("Update T Set a = 'z' Where 流水号 = 4");
    }
}

// A text column that does not fold case: a first filter on it gives every
// row a whole read gives (the filter folds case).
TEST_F(LateSet, AFirstFilterOnAColumnThatKeepsCaseFindsBothCases) {
    fill("(1, 'p', 1, 'x'), (2, 'p', 2, 'X'), (3, 'p', 3, 'y'), (4, 'p', 4, 'x ')");
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "read whole" : "read late");
        const ShortcutsSet plainReads(false, whole);
        auto rs = open("Select * From T");
        rs->setFilter("b = 'x'");
        EXPECT_EQ(ids(rs), (std::vector<long long>{1, 2}));
        rs->setFilter("");
        EXPECT_EQ(rs->RecordCount(), 4);
    }
}

// A row read for a first filter and deleted, the view made again without it
// and the rest read after: the rows read last are stored after the deleted
// one, under lower ids. Resync of one of them reads that row again in its
// place, as over a whole read, and adds no second row of its id.
TEST_F(LateSet, AResyncAfterTheRestIsReadFindsTheRowItHolds) {
    fill("(1, 'x', 1, ''), (2, 'y', 2, ''), (3, 'c', 3, ''), (4, 'x', 4, ''), (5, 'y', 5, '')");
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "read whole" : "read late");
        const ShortcutsSet plainReads(false, whole);
        auto rs = open("Select * From T");
        rs->setFilter("a = 'c'");
        rs->Delete();
        rs->setFilter("a = 'c'");
        EXPECT_EQ(rs->RecordCount(), 0);
        rs->setFilter("a Like 'x%'");
        EXPECT_EQ(ids(rs), (std::vector<long long>{1, 4}));
        conn.Execute("Update T Set v = 10 Where 流水号 = 1");
        rs->Resync(std::vector<std::int64_t>{1});
        EXPECT_EQ(ids(rs), (std::vector<long long>{1, 4}));
        EXPECT_EQ(rs->cell(0, rs->fieldIndex("v")).toDouble(), 10);
        rs->setFilter("");
        EXPECT_EQ(ids(rs), (std::vector<long long>{1, 2, 4, 5}));
        conn.Execute("Update T Set v = 3 Where 流水号 = 1");
        fill("(3, 'c', 3, '')");
    }
}

// A kept statement of the late read meets the table's columns changed past
// the data layer (a statement straight on the handle): the set reads the
// table as it stands, never the values of one column under another's name.
TEST_F(LateSet, AKeptStatementThatMeetsOtherColumnsReadsTheTableAsItStands) {
    fill("(1, 'x', 1, 'p'), (2, 'y', 2, 'q'), (3, 'x', 3, 'r')");
    auto first = open("Select * From T");
    first->setFilter("a = 'x'");  // the late read's statement, kept
    auto rs = open("Select * From T");
    const std::string stood = plain();
    ASSERT_EQ(sqlite3_exec(conn.handle(), "ALTER TABLE T DROP COLUMN v", nullptr, nullptr, nullptr), SQLITE_OK);
    rs->setFilter("a = 'x'");
    EXPECT_EQ(text(rs->Fields("b").Value()), "p");
    rs->setFilter("");
    if (ado::detail::shortcutsOn()) {
        EXPECT_EQ(rs->FieldCount(), 3);
        EXPECT_EQ(shown(rs), plain());
    } else {
        EXPECT_EQ(shown(rs), stood);  // read whole at the opening
    }
}

}  // namespace
