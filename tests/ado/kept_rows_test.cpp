// Rows a recordset keeps or orders between reads where SQLite's own counting
// differs from a plain read: a delete run again by a prepared command beside
// a statement that fails part-way, a table without row ids; and equal sort
// keys after an earlier sort.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/ado/detail.h"
#include "platform/vb/error.h"
#include "tests/ado/ado_fixture.h"
#include "tests/support/file_layer.h"

using namespace adotest;
using ado::RecordsetPtr;
using Ids = std::vector<long long>;

namespace {

std::string rows(const RecordsetPtr& rs) {
    std::string out;
    for (long r = 0; r < rs->viewCount(); ++r) {
        for (int c = 0; c < rs->FieldCount(); ++c) out += (c ? "|" : "") + text(rs->cell(r, c));
        out += ";";
    }
    return out;
}

}  // namespace

// A delete without a condition, which SQLite would carry out by emptying the
// table at once, run by a command prepared before the read; beside it an
// update that fails on its third row after writing two: as many rows as the
// delete took.
TEST_F(AdoTest, ADeleteRunAgainBesideAStatementThatFailsPartWayIsSeenByTheRequery) {
    rawExec(path, "CREATE TABLE P (流水号 INTEGER PRIMARY KEY, v DOUBLE);"
                  "CREATE TABLE Q (流水号 INTEGER PRIMARY KEY, v DOUBLE CHECK (v < 3));"
                  "INSERT INTO Q (v) VALUES (0), (1), (2)");
    ado::Command emptyP(conn, "Delete From P");
    conn.Execute("Insert Into P (v) Values (1)");
    conn.Execute("Insert Into P (v) Values (2)");
    RecordsetPtr rs = open("Select * From P");
    ASSERT_EQ(rs->RecordCount(), 2);
    conn.BeginTrans();
    emptyP.Execute({});
    EXPECT_NE(errorOf([&] { conn.Execute("Update Q Set v = v + 1"); }), 0);  // the third row breaks the check
    rs->Requery();
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(open("Select v From P")->RecordCount(), 0);
    conn.CommitTrans();
    rs->Requery();
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(open("Select v From P")->RecordCount(), 0);
    EXPECT_EQ(db("Select count(*) From P"), "0");
}

// SQLite empties a table by a delete of every row at once, telling the update
// hook nothing; every set that holds the table's rows, and every copy taken
// from one, reads the table again, whichever way the delete ran.
TEST_F(AdoTest, ADeleteOfEveryRowIsSeenByTheSetsHoldingTheTable) {
    rawExec(path, "CREATE TABLE E (流水号 INTEGER PRIMARY KEY, v DOUBLE, w TEXT(5))");
    ado::Command prepared(conn, "Delete From E");
    struct Case {
        const char* name;
        std::function<void()> empty;
    };
    const std::vector<Case> cases = {
        {"Delete * From", [&] { EXPECT_EQ(conn.Execute("Delete * From E "), 3); }},
        {"Delete From", [&] { EXPECT_EQ(conn.Execute("Delete From [E]"), 3); }},
        {"a command prepared before the read", [&] { EXPECT_EQ(prepared.Execute({}), 3); }},
        {"inside a transaction",
         [&] {
             conn.BeginTrans();
             conn.Execute("Delete * From e");
             conn.CommitTrans();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        conn.Execute("Insert Into E (v, w) Values (1, 'a')");
        conn.Execute("Insert Into E (v, w) Values (2, 'b')");
        conn.Execute("Insert Into E (v, w) Values (3, 'c')");
        RecordsetPtr held = open("Select * From E");
        ASSERT_EQ(held->RecordCount(), 3);
        c.empty();
        ASSERT_EQ(db("Select count(*) From E"), "0");
        EXPECT_EQ(rows(open("Select v, w From E")), "");  // no copy of the rows held
        held->Requery();
        EXPECT_EQ(held->RecordCount(), 0);
        EXPECT_TRUE(held->EOF_());
        // The same ids again with other values: the set reads them, not the rows it held.
        RecordsetPtr before = open("Select * From E");
        conn.Execute("Insert Into E (流水号, v, w) Values (1, 10, 'x')");
        before->Requery();
        EXPECT_EQ(rows(before), "1|10|x;");
        conn.Execute("Delete * From E");
        before->Requery();
        EXPECT_EQ(before->RecordCount(), 0);
    }
}

// A change of the schema that names the table (rows made without the update
// hook hearing of them, a table hiding it, other columns) makes the sets
// holding it read it again; one that names another table leaves them right.
TEST_F(AdoTest, ASchemaChangeNamingTheTableIsSeenByTheSetsHoldingIt) {
    struct Case {
        const char* name;
        const char* sql;
        const char* rows;
    };
    const Case cases[] = {
        {"dropped and made again", "DROP TABLE K; CREATE TABLE K AS SELECT 流水号, v + 10 AS v FROM X", "1|15;2|16;"},
        {"hidden by a temporary table", "CREATE TEMP TABLE K AS SELECT 流水号, v + 20 AS v FROM X", "1|25;2|26;"},
        {"a column added", "ALTER TABLE K ADD COLUMN w TEXT(5) DEFAULT 'w'", "1|1|w;2|2|w;"},
        {"another table renamed into its place",
         "ALTER TABLE K RENAME TO K_old; ALTER TABLE X RENAME TO K; ALTER TABLE K_old RENAME TO X", "1|5;2|6;"},
        {"another table made and dropped", "CREATE TABLE other (a); DROP TABLE other", "1|1;2|2;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sqlite3_exec(conn.handle(), "DROP TABLE IF EXISTS temp.K", nullptr, nullptr, nullptr);
        rawExec(path, "DROP TABLE IF EXISTS K; DROP TABLE IF EXISTS X;"
                      "CREATE TABLE K (流水号 INTEGER PRIMARY KEY, v DOUBLE); INSERT INTO K (v) VALUES (1), (2);"
                      "CREATE TABLE X (流水号 INTEGER PRIMARY KEY, v DOUBLE); INSERT INTO X (v) VALUES (5), (6)");
        RecordsetPtr held = open("Select * From K");
        ASSERT_EQ(held->RecordCount(), 2);
        ASSERT_EQ(sqlite3_exec(conn.handle(), c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        held->Requery();
        EXPECT_EQ(rows(held), c.rows);
        EXPECT_EQ(rows(open("Select * From K")), c.rows);
    }
    sqlite3_exec(conn.handle(), "DROP TABLE IF EXISTS temp.K", nullptr, nullptr, nullptr);
}

// The data layer's reads made as one read of the file write nothing: a
// statement that would is refused as it is prepared, nothing of it is
// stored, and once the read ends the file is let go and writes go through.
TEST_F(AdoTest, AReadMadeAsOneRefusesAWriteAndEndsWithNothingStored) {
    const std::string before = db("SELECT 品名 FROM buyList WHERE 流水号 = 1");
    {
        ado::detail::ReadTogether reading(conn.handle());
        EXPECT_FALSE(sqlite3_get_autocommit(conn.handle()));
        EXPECT_THROW(conn.Execute("Update buyList Set 品名 = 'x' Where 流水号 = 1"), vb::VbError);
        EXPECT_THROW(conn.Execute("Create Table made (a Text(5))"), vb::VbError);
        EXPECT_EQ(open("Select * From buyList Where 流水号 = 1")->RecordCount(), 1);
    }
    EXPECT_TRUE(sqlite3_get_autocommit(conn.handle()));
    EXPECT_EQ(db("SELECT 品名 FROM buyList WHERE 流水号 = 1"), before);
    EXPECT_EQ(db("SELECT count(*) FROM sqlite_master WHERE name = 'made'"), "0");
    conn.Execute("Update buyList Set 品名 = 'x' Where 流水号 = 1");
    EXPECT_EQ(db("SELECT 品名 FROM buyList WHERE 流水号 = 1"), "x");
}

// What the schema says is asked once and asked again after every change of
// the schema, whoever makes it; a change rolled back gives its version back
// to the next change, which is asked about all the same.
TEST_F(AdoTest, WhatTheSchemaSaysIsAskedAgainAfterEveryChangeOfIt) {
    int asked = 0;
    auto answer = [&] { return conn.schemaAnswer("q", [&] { return ++asked % 2 == 1; }); };
    EXPECT_TRUE(answer());
    EXPECT_TRUE(answer());
    EXPECT_EQ(asked, 1);
    conn.Execute("Update buyList Set 品名 = 'w' Where 流水号 = 1");
    EXPECT_TRUE(answer());
    EXPECT_EQ(asked, 1) << "a write changes no schema";
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a table made here", [&] { conn.Execute("Create Table made1 (a Text(5))"); }},
        {"a temporary table", [&] { ASSERT_EQ(sqlite3_exec(conn.handle(), "CREATE TEMP TABLE t1 (a)", nullptr, nullptr, nullptr), SQLITE_OK); }},
        {"another program's table", [&] { rawExec(path, "CREATE TABLE made2 (a)"); }},
        {"a change rolled back, then another",
         [&] {
             conn.BeginTrans();
             conn.Execute("Create Table made3 (a Text(5))");
             answer();
             conn.RollbackTrans();
             conn.Execute("Create Table made4 (b Text(5))");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = asked;
        c.change();
        const int during = asked - before;
        answer();
        EXPECT_EQ(asked - before, during + 1);
        answer();
        EXPECT_EQ(asked - before, during + 1);
    }
}

TEST_F(AdoTest, SortingOnEqualKeysGivesTheStoredOrderWhateverTheSortBefore) {
    rawExec(path, "CREATE TABLE S (流水号 INTEGER PRIMARY KEY, v DOUBLE, w TEXT(5));"
                  "INSERT INTO S (v, w) VALUES (1, 'b'), (2, 'a'), (1, 'a'), (2, 'b'), (1, 'a')");
    RecordsetPtr alone = open("Select * From S");
    alone->setSort("v Desc");
    const Ids expected = ids(alone);
    ASSERT_EQ(expected, (Ids{2, 4, 1, 3, 5}));
    RecordsetPtr after = open("Select * From S");
    after->setSort("流水号 Desc");
    after->setSort("v Desc");
    EXPECT_EQ(ids(after), expected);
    after->setSort("w, 流水号 Desc");
    after->setSort("w");
    EXPECT_EQ(ids(after), (Ids{2, 3, 5, 1, 4}));
    // A filter in between changes nothing of that.
    after->setFilter("v = 1");
    after->setSort("流水号 Desc");
    after->setSort("v");
    EXPECT_EQ(ids(after), (Ids{1, 3, 5}));
}

TEST_F(AdoTest, ATableWithoutRowIdsReadsAsAnyTableAndItsWritesShow) {
    rawExec(path, "CREATE TABLE W (t TEXT(10) PRIMARY KEY, v DOUBLE) WITHOUT ROWID;"
                  "CREATE TABLE WI (k INTEGER PRIMARY KEY, v DOUBLE) WITHOUT ROWID;"
                  "CREATE TABLE once (x UNIQUE);"
                  "INSERT INTO W VALUES ('a', 1), ('b', 2); INSERT INTO WI VALUES (1, 1), (2, 2)");
    EXPECT_EQ(rows(open("Select t, v From W")), "a|1;b|2;");
    EXPECT_EQ(rows(open("Select v From WI")), "1;2;");
    for (const char* table : {"W", "WI"}) {
        SCOPED_TRACE(table);
        RecordsetPtr all = open(std::string("Select * From ") + table);
        ASSERT_EQ(all->RecordCount(), 2);
        // A write the update hook never hears of, and a failed statement whose
        // two rows it heard of and SQLite took back.
        conn.Execute(std::string("Delete From ") + table + " Where v = 1");
        const std::string twice = std::string("INSERT INTO once VALUES ('") + table + "'), ('" + table + "')";
        EXPECT_NE(sqlite3_exec(conn.handle(), twice.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        all->Requery();
        EXPECT_EQ(all->RecordCount(), 1);
        EXPECT_EQ(open(std::string("Select v From ") + table)->RecordCount(), 1);
    }
}

// Every delete statement deletes its rows one by one so that the mark counts
// them; the drops, which delete rows of the schema, still drop.
TEST_F(AdoTest, DropsStillDropBesideDeletesCountedRowByRow) {
    rawExec(path, "CREATE TABLE D (流水号 INTEGER PRIMARY KEY, v DOUBLE); CREATE INDEX byV ON D (v);"
                  "CREATE TEMP TABLE dummy (x)");
    sqlite3_exec(conn.handle(),
                 "CREATE VIEW DV AS SELECT v FROM D; CREATE TRIGGER DT AFTER INSERT ON D BEGIN SELECT 1; END;"
                 "CREATE TEMP TABLE TT (x); CREATE TEMP VIEW TV AS SELECT 1",
                 nullptr, nullptr, nullptr);
    conn.Execute("Insert Into D (v) Values (1)");
    conn.Execute("Insert Into D (v) Values (2)");
    EXPECT_EQ(conn.Execute("Delete * From D"), 2);
    for (const char* drop : {"DROP TRIGGER DT", "DROP INDEX byV", "DROP VIEW DV", "DROP TABLE D", "DROP TABLE TT",
                             "DROP VIEW TV"}) {
        SCOPED_TRACE(drop);
        EXPECT_EQ(sqlite3_exec(conn.handle(), drop, nullptr, nullptr, nullptr), SQLITE_OK);
    }
    EXPECT_EQ(db("Select count(*) From sqlite_master Where name In ('D', 'byV', 'DV', 'DT')"), "0");
    RecordsetPtr temp = open("Select count(*) From sqlite_temp_master Where name In ('TT', 'TV')");
    EXPECT_EQ(text(temp->cell(0, 0)), "0");
    conn.Execute("Drop Table saleTable");
    EXPECT_FALSE(conn.tableExists("saleTable"));
}

namespace {

// The rows of the table SQLite handed out: none where the rows were taken,
// some where every shortcut is off and they were read again.
void expectTaken(long rowsRead) {
    const char* v = std::getenv("TOLVIX_NO_SHORTCUTS");
    if (v && std::string(v) == "1") EXPECT_GT(rowsRead, 0);
    else EXPECT_EQ(rowsRead, 0);
}

}  // namespace

// A set opened again on its statement written with other blanks (between the
// words, at the ends) takes the rows it holds, unchanged, instead of reading
// them again, and shows what a whole read shows.
TEST_F(AdoTest, AReopenOnTheStatementWithOtherBlanksTakesTheRowsHeld) {
    const std::string whole = rows(open("Select * From buyList"));
    const char* const spellings[] = {"Select * From buyList ", "Select * From buyList", " Select  *\tFrom\nbuyList  ",
                                     "Select * From buyList\r\n"};
    RecordsetPtr rs = open("Select * From buyList");
    ASSERT_GT(rs->RecordCount(), 0);
    for (const char* statement : spellings) {
        SCOPED_TRACE(statement);
        long read = 0;
        std::string shown;
        {
            RowsRead counting(conn.handle(), "buyList");
            rs = ado::Recordset::reopen(std::move(rs), conn, statement);
            shown = rows(rs);
            read = counting.count();
        }
        expectTaken(read);
        EXPECT_EQ(rs->source(), statement);
        EXPECT_EQ(shown, whole);
    }
}

// A set a window still shows while the shared variable is opened again: the
// new set shares its rows instead of reading them, and each of the two goes
// on as a set of its own, what one writes never showing in the other's rows
// until it reads them again.
TEST_F(AdoTest, AReopenBesideAWindowStillShowingTheSetSharesItsRows) {
    RecordsetPtr variable = open("Select * From buyList");
    const long n = variable->RecordCount();
    ASSERT_GT(n, 2);
    RecordsetPtr window = variable;  // the grid bound to it
    window->setSort("流水号 Desc");
    window->MoveLast();
    const std::string before = rows(open("Select * From buyList"));
    long read = 0;
    std::string shown;
    {
        RowsRead counting(conn.handle(), "buyList");
        variable = ado::Recordset::reopen(std::move(variable), conn, "Select * From buyList ");
        shown = rows(variable);
        read = counting.count();
    }
    expectTaken(read);
    ASSERT_NE(variable.get(), window.get());
    EXPECT_TRUE(variable->Sort().empty());
    EXPECT_EQ(variable->AbsolutePosition(), 1);
    EXPECT_EQ(shown, before);
    // The window's set as it was: its sort and its current row.
    EXPECT_EQ(window->Sort(), "流水号 Desc");
    EXPECT_EQ(window->AbsolutePosition(), n);
    EXPECT_EQ(text(window->Fields("流水号").Value()), text(variable->cell(0, 0)));

    // Written through the new set: the window's rows stay as read until it reads again.
    const std::string firstName = text(window->Fields("品名").Value());
    variable->MoveFirst();
    variable->Fields("品名") = vb::Variant(std::string("新的"));
    variable->Update();
    EXPECT_EQ(text(window->Fields("品名").Value()), firstName);
    EXPECT_EQ(rows(variable), rows(open("Select * From buyList")));
    window->Requery();
    EXPECT_EQ(rows(window), rows(open("Select * From buyList Order By 流水号 Desc")));

    // And written through the window's set: the new set's rows stay as read.
    RecordsetPtr third = ado::Recordset::reopen(variable, conn, "Select * From buyList");
    const std::string shared = rows(third);
    window->setSort("");
    window->MoveFirst();
    window->Fields("品名") = vb::Variant(std::string("窗口写的"));
    window->Update();
    EXPECT_EQ(rows(third), shared);
    third->Requery();
    EXPECT_EQ(rows(third), rows(open("Select * From buyList")));
}

// A set with a change not yet written (an edit, a grid edit) is not shared:
// the new set holds what the table holds.
TEST_F(AdoTest, AReopenBesideASetWithAChangeNotWrittenShowsTheTable) {
    RecordsetPtr variable = open("Select * From buyList");
    ASSERT_GT(variable->RecordCount(), 1);
    RecordsetPtr window = variable;
    window->MoveFirst();
    window->Fields("品名") = vb::Variant(std::string("未写"));
    window->setGridCell(1, window->fieldIndex("品名"), vb::Variant(std::string("格子")));
    variable = ado::Recordset::reopen(std::move(variable), conn, "Select * From buyList ");
    EXPECT_EQ(rows(variable), rows(open("Select * From buyList")));
    EXPECT_TRUE(window->editing());
    EXPECT_TRUE(window->hasPendingBatch());
}

// A mark of a table that cannot be read (here: the connection interrupted
// while a statement of it runs) raises; it never reads as a count of 0, which
// a mark taken the same way would equal.
TEST_F(AdoTest, AMarkThatCannotBeReadRaisesInsteadOfReadingAsNothing) {
    sqlite3_stmt* running = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(conn.handle(), "SELECT 流水号 FROM buyList", -1, &running, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(running), SQLITE_ROW);
    sqlite3_interrupt(conn.handle());
    EXPECT_NE(errorOf([&] { conn.tableVersion("buyList"); }), 0);
    EXPECT_NE(errorOf([&] { conn.committedElsewhereSince({}); }), 0);
    sqlite3_finalize(running);
    // Once nothing runs, the mark is read again, the same as before.
    EXPECT_EQ(conn.tableVersion("buyList"), conn.tableVersion("buyList"));
}

// Rows written beside a set that holds the whole table, on the set's own
// connection, and read again by Resync: where those were every row written
// and nothing else moved the table, the set's rows are the table's and a
// reopen keeps them; any doubt (a row written and not read again, a
// rollback, another program's commit, an id moved, rows replaced, more
// writes than are kept) has the reopen read the table again. Either way the
// set shows what a fresh read shows.
TEST_F(AdoTest, RowsWrittenBesideTheSetAndReadAgainAreKeptByTheReopenUnlessInDoubt) {
    struct Case {
        const char* name;
        std::function<void()> before;                   // before the set reads
        std::function<std::vector<std::int64_t>()> write;  // beside it; the ids then read again
        std::function<void()> after;                    // after the Resync
        bool kept;
    };
    auto exec = [&](const std::string& sql) { conn.Execute(sql); };
    auto none = [] {};
    const std::vector<Case> cases = {
        {"an update", none,
         [&]() -> std::vector<std::int64_t> {
             exec("Update buyList Set 品名 = 'u', 日期 = #2001-01-01# Where 流水号 = 2");
             return {2};
         },
         none, true},
        {"an insert, a delete and updates", none,
         [&]() -> std::vector<std::int64_t> {
             exec("Insert Into buyList (订单号, 日期, 品名) Values ('2001', #2000-05-05#, 'n')");
             exec("Delete From buyList Where 流水号 = 3");
             exec("Update buyList Set 数量 = 数量 + 1 Where 流水号 In (1, 4)");
             const auto added = std::stoll(db("Select max(流水号) From buyList"));
             return {4, 3, added, 1, 4};
         },
         none, true},
        {"deletes far into a longer set",
         [&] {
             std::string rows;
             for (int i = 0; i < 40; ++i) rows += std::string(rows.empty() ? "" : ", ") + "('" + std::to_string(3000 + i) + "')";
             rawExec(path, "INSERT INTO buyList (订单号) VALUES " + rows);
         },
         [&]() -> std::vector<std::int64_t> {
             exec("Delete From buyList Where 流水号 In (12, 21, 37)");
             return {12, 21, 37};
         },
         none, true},
        {"a row written and not read again", none,
         [&]() -> std::vector<std::int64_t> {
             exec("Update buyList Set 品名 = 'a' Where 流水号 = 2");
             exec("Update buyList Set 品名 = 'b' Where 流水号 = 5");
             return {2};
         },
         none, false},
        {"a rollback after the Resync", none,
         [&]() -> std::vector<std::int64_t> {
             conn.BeginTrans();
             exec("Update buyList Set 品名 = 'r' Where 流水号 = 2");
             return {2};
         },
         [&] { conn.RollbackTrans(); }, false},
        {"a rollback before the Resync", none,
         [&]() -> std::vector<std::int64_t> {
             conn.BeginTrans();
             exec("Update buyList Set 品名 = 'r' Where 流水号 = 2");
             conn.RollbackTrans();
             return {2};
         },
         none, false},
        {"another program's commit after the Resync", none,
         [&]() -> std::vector<std::int64_t> {
             exec("Update buyList Set 品名 = 'm' Where 流水号 = 2");
             return {2};
         },
         [&] { rawExec(path, "UPDATE buyList SET 品名 = 'o' WHERE 流水号 = 4"); }, false},
        {"another program's commit before the Resync", none,
         [&]() -> std::vector<std::int64_t> {
             exec("Update buyList Set 品名 = 'm' Where 流水号 = 2");
             rawExec(path, "UPDATE buyList SET 品名 = 'o' WHERE 流水号 = 2");
             return {2};
         },
         none, false},
        {"an id moved", none,
         [&]() -> std::vector<std::int64_t> {
             // The update hook names only the new id.
             exec("Update buyList Set 流水号 = 100 Where 流水号 = 2");
             return {100};
         },
         none, false},
        {"a row replaced", [&] { rawExec(path, "CREATE UNIQUE INDEX 订单 ON buyList (订单号)"); },
         [&]() -> std::vector<std::int64_t> {
             // The row of order 1003 goes past the update hook.
             EXPECT_EQ(sqlite3_exec(conn.handle(),
                                    "INSERT OR REPLACE INTO buyList (订单号, 品名) VALUES ('1003', 'x')", nullptr,
                                    nullptr, nullptr),
                       SQLITE_OK);
             return {std::stoll(db("Select max(流水号) From buyList"))};
         },
         none, false},
        {"more rows written than are kept", none,
         [&]() -> std::vector<std::int64_t> {
             conn.BeginTrans();
             for (int i = 0; i < 5000; ++i) exec("Insert Into buyList (订单号) Values ('9')");
             conn.CommitTrans();
             std::vector<std::int64_t> ids;
             const auto last = std::stoll(db("Select max(流水号) From buyList"));
             for (std::int64_t id = 1; id <= last; ++id) ids.push_back(id);
             return ids;
         },
         none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        conn.Close();
        std::error_code ec;
        fs::remove(path, ec);
        rawExec(path, kSchema);
        c.before();
        conn.Open(path);
        RecordsetPtr rs = open("Select * From buyList ");
        ASSERT_GT(rs->RecordCount(), 4);
        rs->Resync(c.write());
        c.after();
        ado::Connection fresh;
        fresh.Open(path);
        const std::string whole = rows(ado::Recordset::open(fresh, "Select * From buyList Order By 日期, 流水号"));
        fresh.Close();
        long read = 0;
        std::string shown;
        {
            RowsRead counting(conn.handle(), "buyList");
            rs = ado::Recordset::reopen(std::move(rs), conn, "Select * From buyList ");
            rs->setSort("日期");
            shown = rows(rs);
            read = counting.count();
        }
        if (c.kept) expectTaken(read);
        else EXPECT_GT(read, 0);
        EXPECT_EQ(shown, whole);
    }
}

// The ids of the rows written on the connection are kept for the last 4,096
// writes: at that limit and past it, a row written beside the set and not
// read again by the Resync is still seen by the Requery after it, wherever
// the set's read fell among the writes counted before.
TEST_F(AdoTest, ARowWrittenBesideAndNotReadAgainIsSeenAtTheLimitOfTheIdsKept) {
    const int kept = 4096;
    struct Case {
        int before;  // rows written on the connection before the set reads
        int others;  // rows written beside, after the one left out, and read again
    };
    const Case cases[] = {{kept - 1, 1}, {kept, 1}, {kept + 1, 1}, {0, kept - 1}, {0, kept}, {0, kept + 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("written before " + std::to_string(c.before) + ", beside " + std::to_string(c.others));
        conn.Close();
        std::error_code ec;
        fs::remove(path, ec);
        rawExec(path, kSchema);
        rawExec(path, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 8200) "
                      "INSERT INTO buyList (订单号, 次数) SELECT 5000 + i, 0 FROM n");
        conn.Open(path);
        if (c.before > 0) conn.Execute("Update buyList Set 次数 = 1 Where 流水号 <= " + std::to_string(c.before));
        RecordsetPtr rs = open("Select * From buyList");
        const std::int64_t left = 8000;
        conn.Execute("Update buyList Set 品名 = 'beside' Where 流水号 = " + std::to_string(left));
        conn.Execute("Update buyList Set 次数 = 2 Where 流水号 Between 10 And " + std::to_string(9 + c.others));
        std::vector<std::int64_t> again;
        for (std::int64_t id = 10; id < 10 + c.others; ++id) again.push_back(id);
        rs->Resync(again);
        rs->Requery();
        rs->Find("流水号 = " + std::to_string(left));
        ASSERT_FALSE(rs->EOF_());
        EXPECT_EQ(text(rs->Fields("品名").Value()), "beside");
        rs->MoveFirst();
        rs->Find("流水号 = 10");
        EXPECT_EQ(text(rs->Fields("次数").Value()), "2");
    }
}

namespace {

// The system's file layer with the shared locks taken on database files counted.
class SharedLocks {
public:
    SharedLocks() {
        layer_ = testsupport::standInFileLayer("tolvix-test-shared-locks");
        layer_.xOpen = open;
        sqlite3_vfs_register(&layer_, 1);
    }
    ~SharedLocks() { sqlite3_vfs_register(testsupport::systemFileLayer(), 1); }
    SharedLocks(const SharedLocks&) = delete;
    SharedLocks& operator=(const SharedLocks&) = delete;
    static long taken() { return taken_; }

private:
    static inline long taken_ = 0;
    static inline sqlite3_vfs layer_{};
    static inline sqlite3_io_methods methods_{};
    static inline const sqlite3_io_methods* real_ = nullptr;
    static int lock(sqlite3_file* f, int level) {
        if (level == SQLITE_LOCK_SHARED) ++taken_;
        return real_->xLock(f, level);
    }
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out) {
        return testsupport::openMainDatabaseWith(name, f, flags, out, methods_, real_,
                                                 [](sqlite3_io_methods& m) { m.xLock = lock; });
    }
};

}  // namespace

// Resync reads the mark, the rows and what the schema says of them as one
// read of the file: one shared lock, so that no other program's commit falls
// between them; whether it reads the rows named or, for an id it cannot
// place, the statement again.
TEST_F(AdoFileTest, AResyncIsOneReadOfTheFile) {
    SharedLocks locks;
    ado::Connection conn;
    conn.Open(path);
    struct Case {
        const char* source;
        std::vector<std::int64_t> ids;
    };
    const Case cases[] = {
        {"Select * From buyList", {2, 4}},
        {"Select 品名, 数量 From buyList", {2}},
        {"Select 品名, 数量 From buyList Where 次数 > 0", {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        RecordsetPtr rs = ado::Recordset::open(conn, c.source);
        rs->RecordCount();
        conn.Execute("Update buyList Set 数量 = 数量 + 1 Where 流水号 In (2, 4)");
        const long before = SharedLocks::taken();
        rs->Resync(c.ids);
        EXPECT_EQ(SharedLocks::taken() - before, 1);
    }
    conn.Close();
}

// A table without an id column (the import's work table): a read of some of
// its columns takes the rows of a set holding the whole table, instead of
// reading them, while nothing changed the table since that set's read; after
// a write on the connection, another program's commit, or a VACUUM (which
// numbers such a table's rows again) it reads them, and a row it writes is
// the row it shows.
TEST_F(AdoTest, AReadOfSomeColumnsOfATableWithoutAnIdColumnTakesAWholeReadsRowsOnlyWhileTheTableStands) {
    std::string fill = "CREATE TABLE N (a TEXT(10), v DOUBLE, d DATE);";
    for (int i = 0; i < 60; ++i)
        fill += "INSERT INTO N VALUES ('t" + std::to_string(i) + "', " + std::to_string(i) + ".5, '2005-01-" +
                std::to_string(10 + i % 20) + "');";
    // Gaps in the ids, which a VACUUM closes.
    fill += "DELETE FROM N WHERE v < 3 OR v BETWEEN 20 AND 29;";
    rawExec(path, fill);
    const char* const part = "Select v, a From N";
    auto plainly = [&] {
        const ShortcutsSet off(false);
        return rows(open(part));
    };
    auto readOf = [&](std::string& shown) {
        RowsRead counting(conn.handle(), "N");
        RecordsetPtr rs = open(part);
        shown = rows(rs);
        return counting.count();
    };
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"nothing", [] {}},
        {"a write on the connection", [&] { conn.Execute("Update N Set a = 'w' Where v = 40.5"); }},
        {"another program's commit", [&] { rawExec(path, "UPDATE N SET a = 'o' WHERE v = 41.5"); }},
        {"a vacuum on the connection's handle", [&] { ASSERT_EQ(sqlite3_exec(conn.handle(), "VACUUM", nullptr, nullptr, nullptr), SQLITE_OK); }},
        {"another program's vacuum", [&] { rawExec(path, "VACUUM"); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        RecordsetPtr whole = open("Select * From N");
        ASSERT_EQ(whole->RecordCount(), 48);
        c.make();
        std::string shown;
        const long read = readOf(shown);
        EXPECT_EQ(shown, plainly());
        const bool unchanged = std::string(c.name) == "nothing";
        if (unchanged && ado::detail::shortcutsOn()) {
            EXPECT_LT(read, 10);
        } else {
            EXPECT_GE(read, 48);
        }
    }
    // After the VACUUM the rows' ids are new: a row written through a set of
    // some columns is the row it shows.
    rawExec(path, "DELETE FROM N WHERE v BETWEEN 30 AND 35");
    RecordsetPtr whole = open("Select * From N");
    ASSERT_EQ(sqlite3_exec(conn.handle(), "VACUUM", nullptr, nullptr, nullptr), SQLITE_OK);
    RecordsetPtr some = open(part);
    some->MoveFirst();
    some->Move(28);
    ASSERT_EQ(text(some->Fields("a").Value()), "t45");
    some->Fields("a") = vb::Variant(std::string("changed"));
    some->Update();
    EXPECT_EQ(db("Select v From N Where a = 'changed'"), "45.5");
    EXPECT_EQ(db("Select count(*) From N Where a = 't45'"), "0");
}
