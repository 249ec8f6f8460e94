// Requery of a recordset that reads a whole table: whatever wrote the table
// since it was read (this connection, a trigger, another connection, a
// delete of every row, a rollback, also to a savepoint, a schema change, a
// reopened connection), the rows shown afterwards, and those a read of some
// of its columns takes from it, are the table's as stored; pending changes go
// as with every requery. And the one-statement update of a field of every
// row against assignment and update row by row.
#include <gtest/gtest.h>

#include <cstdio>

#include <sqlite3.h>

#include "tests/ado/ado_fixture.h"

using namespace adotest;
using ado::RecordsetPtr;
using Ids = std::vector<long long>;

namespace {

// The rows as a recordset shows them: 流水号 and 品名 of each.
std::string shown(const RecordsetPtr& rs) {
    std::string out;
    for (long r = 0; r < rs->viewCount(); ++r) {
        if (r) out += ",";
        out += text(rs->cell(r, 0)) + "=" + text(rs->cell(r, rs->fieldIndex("品名")));
    }
    return out;
}

// The same rows read afresh.
std::string stored(ado::Connection& conn) { return shown(ado::Recordset::open(conn, "Select * From buyList")); }

// 品名 of each row, from a read of the whole table and from a read of that column alone.
std::string names(const RecordsetPtr& rs, int column) {
    std::string out;
    for (long r = 0; r < rs->viewCount(); ++r) out += text(rs->cell(r, column)) + ",";
    return out;
}
std::string storedNames(ado::Connection& conn) {
    const RecordsetPtr all = ado::Recordset::open(conn, "Select * From buyList");
    return names(all, all->fieldIndex("品名"));
}
std::string namesAlone(ado::Connection& conn) { return names(ado::Recordset::open(conn, "Select 品名 From buyList"), 0); }

}  // namespace

TEST_F(AdoTest, RequeryShowsTheTableAsStoredWhateverWroteItSinceTheRead) {
    struct Case {
        const char* what;
        std::function<void()> write;
        std::function<void()> before = [] {};  // ahead of the read
    };
    const std::vector<Case> cases = {
        {"a statement on this connection", [this] { conn.Execute("Update buyList Set 品名 = 'c1' Where 流水号 = 2"); }},
        {"raw SQL on the connection's handle",
         [this] { sqlite3_exec(conn.handle(), "UPDATE buyList SET 品名 = 'c2' WHERE 流水号 = 3", nullptr, nullptr, nullptr); }},
        {"another connection", [this] { rawExec(path, "UPDATE buyList SET 品名 = 'c3' WHERE 流水号 = 1"); }},
        {"a delete of every row", [this] { conn.Execute("Delete * From buyList"); }},
        {"an insert", [this] { conn.Execute("Insert Into buyList (订单号, 品名) Values ('2000', 'new')"); }},
        {"a trigger of another table",
         [this] {
             sqlite3_exec(conn.handle(),
                          "CREATE TRIGGER touch AFTER INSERT ON saleTable BEGIN "
                          "UPDATE buyList SET 品名 = 'trig' WHERE 流水号 = 4; END",
                          nullptr, nullptr, nullptr);
             conn.Execute("Insert Into saleTable Values ('2004-3', 1)");
         }},
        {"a rollback of rows written before the read",
         [this] {
             conn.RollbackTrans();  // the recordset read inside the transaction
         }},
        {"a rollback to a savepoint of rows written before the read",
         [this] { sqlite3_exec(conn.handle(), "ROLLBACK TO beforeRead; RELEASE beforeRead", nullptr, nullptr, nullptr); },
         [this] {
             sqlite3_exec(conn.handle(), "SAVEPOINT beforeRead; UPDATE buyList SET 品名 = 'taken back' WHERE 流水号 = 1",
                          nullptr, nullptr, nullptr);
         }},
        {"a delete of every row beside a failed statement of as many rows",
         [this] {
             conn.Execute("Delete * From buyList");
             // Six rows written, then the statement fails and takes them back.
             EXPECT_NE(sqlite3_exec(conn.handle(), "INSERT INTO once VALUES (1), (2), (3), (4), (5), (6), (1)",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
         },
         [this] {
             sqlite3_exec(conn.handle(), "CREATE TABLE once (x UNIQUE)", nullptr, nullptr, nullptr);
             conn.BeginTrans();
         }},
        {"a column added", [this] { conn.Execute("Alter Table buyList Add Column 备注 TEXT(10)"); }},
        {"the connection opened again",
         [this] {
             conn.Close();
             rawExec(path, "UPDATE buyList SET 品名 = 'reopened' WHERE 流水号 = 6");
             conn.Open(path);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const bool inTransaction = std::string(c.what).find("rollback of") != std::string::npos;
        if (inTransaction) {
            conn.BeginTrans();
            conn.Execute("Update buyList Set 品名 = 'uncommitted' Where 流水号 = 5");
        }
        c.before();
        RecordsetPtr rs = open("Select * From buyList");
        RecordsetPtr reopened = open("Select * From buyList");
        rs->Requery();  // nothing written since: the same rows
        EXPECT_EQ(shown(rs), stored(conn));
        c.write();
        // Opened again in its place: the table's rows, whatever the set held.
        if (conn.isOpen()) {
            reopened = ado::Recordset::reopen(std::move(reopened), conn, "Select * From buyList");
            if (reopened->State() == ado::adStateOpen) {
                EXPECT_EQ(shown(reopened), stored(conn));
            }
        }
        // A column read beside the set that held the table: the table's rows.
        if (conn.isOpen()) {
            EXPECT_EQ(namesAlone(conn), storedNames(conn));
        }
        rs->Requery();
        if (rs->State() == ado::adStateOpen) {
            EXPECT_EQ(shown(rs), stored(conn));
            EXPECT_EQ(rs->FieldCount(), ado::Recordset::open(conn, "Select * From buyList")->FieldCount());
        }
    }
}

TEST_F(AdoTest, RequeryOfRowsTheTableStillHoldsDropsPendingChangesAndResetsTheView) {
    RecordsetPtr rs = open("Select * From buyList");
    rs->setSort("流水号 Desc");
    rs->setFilter("客户编号 = 'C2'");
    ASSERT_EQ(ids(rs), (Ids{6, 2}));
    rs->setGridCell(0, rs->fieldIndex("品名"), vb::Variant("grid edit"));
    rs->MoveLast();
    rs->Fields("品名") = vb::Variant("program edit");
    rs->Requery();
    EXPECT_FALSE(rs->editing());
    EXPECT_FALSE(rs->hasPendingBatch());
    EXPECT_EQ(ids(rs), (Ids{6, 2}));  // filter and sort hold
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(text(rs->Fields("品名").Value()), "a_b*c[d]");
    rs->setFilter("");
    EXPECT_EQ(shown(rs).find("edit"), std::string::npos);
    // Rows forgotten by the set are the table's again after a requery.
    rs->Forget("客户编号 = 'C2'");
    EXPECT_EQ(rs->RecordCount(), 4);
    rs->Requery();
    EXPECT_EQ(rs->RecordCount(), 6);
}

TEST_F(AdoTest, UpdateAllRowsWritesWhatUpdatingEachRowWrites) {
    rawExec(path, "INSERT INTO buyList (订单号, 单价, 数量) VALUES ('3000', 0.1, 3), ('3001', -2.5, NULL), ('3002', 1e300, 1e10)");
    const char* expression = "Nz(单价, 0) * Nz(数量, 0) - Nz(单价, 0)";
    // Row by row, on a copy of the file.
    const std::string copyPath = (dir / "copy.mdb").string();
    conn.backupTo(copyPath);
    ado::Connection other;
    other.Open(copyPath);
    RecordsetPtr each = ado::Recordset::open(other, "Select * From buyList");
    for (each->MoveFirst(); !each->EOF_(); each->MoveNext()) {
        auto amount = [&](const char* f) { const vb::Variant v = each->Fields(f).Value(); return v.isNull() ? 0.0 : v.toDouble(); };
        each->Fields("数量") = vb::Variant(amount("单价") * amount("数量") - amount("单价"));
        each->Update();
    }
    RecordsetPtr all = open("Select * From buyList");
    SKIP_WITHOUT_SHORTCUTS("the one-statement update");
    ASSERT_TRUE(all->UpdateAllRows("数量", expression));
    const RecordsetPtr fresh = open("Select * From buyList");
    const RecordsetPtr fromEach = ado::Recordset::open(other, "Select * From buyList");
    ASSERT_EQ(all->RecordCount(), fromEach->RecordCount());
    const int k = all->fieldIndex("数量");
    for (long r = 0; r < all->viewCount(); ++r) {
        EXPECT_EQ(text(fresh->cell(r, k)), text(fromEach->cell(r, k))) << r;
        EXPECT_EQ(text(all->cell(r, k)), text(fresh->cell(r, k))) << r;  // the set holds what was written
    }
    // Still the table's rows: a requery keeps them, and sees a later write.
    conn.Execute("Update buyList Set 数量 = 4321 Where 流水号 = 1");
    all->Requery();
    EXPECT_EQ(text(all->cell(0, k)), "4321");
}

TEST_F(AdoTest, UpdateAllRowsDoesNothingWhereOneStatementWouldNotWriteTheSame) {
    RecordsetPtr filtered = open("Select * From buyList");
    filtered->setFilter("客户编号 = 'C2'");
    EXPECT_FALSE(filtered->UpdateAllRows("单价", "12345"));
    RecordsetPtr pending = open("Select * From buyList");
    pending->setGridCell(1, pending->fieldIndex("品名"), vb::Variant("edited"));
    EXPECT_FALSE(pending->UpdateAllRows("单价", "12345"));
    RecordsetPtr stale = open("Select * From buyList");
    conn.Execute("Update buyList Set 品名 = 'beside' Where 流水号 = 1");
    EXPECT_FALSE(stale->UpdateAllRows("单价", "12345"));
    RecordsetPtr some = open("Select 流水号, 单价 From buyList");
    EXPECT_FALSE(some->UpdateAllRows("单价", "12345"));
    RecordsetPtr texts = open("Select * From buyList");
    EXPECT_FALSE(texts->UpdateAllRows("折扣", "12345"));  // a text field takes the number's own text
    EXPECT_EQ(db("Select count(*) From buyList Where 单价 = 12345 Or 折扣 = '12345'"), "0");
    // Numbers kept as integers (Currency): a statement multiplies them
    // exactly (9223372030926249000), where the program's doubles round.
    rawExec(path, "CREATE TABLE money (流水号 INTEGER PRIMARY KEY, a CURRENCY, b CURRENCY);"
                  "INSERT INTO money (a, b) VALUES (3037000499, 3037000499)");
    RecordsetPtr exact = open("Select * From money");
    EXPECT_FALSE(exact->UpdateAllRows("a", "Nz(a, 0) * Nz(b, 0) - 1"));
    EXPECT_EQ(db("Select a From money"), "3037000499");
    // A trigger writing the table as well: the rows are read again at the next requery.
    sqlite3_exec(conn.handle(),
                 "CREATE TRIGGER also AFTER UPDATE OF 单价 ON buyList WHEN new.流水号 = 3 BEGIN "
                 "UPDATE buyList SET 品名 = 'by trigger' WHERE 流水号 = 4; END",
                 nullptr, nullptr, nullptr);
    RecordsetPtr rs = open("Select * From buyList");
    SKIP_WITHOUT_SHORTCUTS("the one-statement update");
    ASSERT_TRUE(rs->UpdateAllRows("单价", "Nz(单价, 0) + 1"));
    rs->Requery();
    EXPECT_EQ(shown(rs), stored(conn));
    EXPECT_NE(shown(rs).find("4=by trigger"), std::string::npos);
}

// Columns of a table read while a recordset holds that whole table: the same
// rows in the same order as a read of their own, the table's rows as stored.
TEST_F(AdoTest, AColumnListReadBesideAWholeTableGivesWhatItsOwnReadGives) {
    rawExec(path, "CREATE INDEX byCustomer ON buyList (客户编号)");
    conn.Close();
    conn.Open(path);
    ado::Connection alone;
    alone.Open(path);
    auto same = [&](const std::string& sql) {
        SCOPED_TRACE(sql);
        const RecordsetPtr mine = open(sql), theirs = ado::Recordset::open(alone, sql);
        ASSERT_EQ(mine->RecordCount(), theirs->RecordCount());
        ASSERT_EQ(mine->FieldCount(), theirs->FieldCount());
        for (long r = 0; r < mine->viewCount(); ++r)
            for (int c = 0; c < mine->FieldCount(); ++c) {
                EXPECT_EQ(text(mine->cell(r, c)), text(theirs->cell(r, c))) << r << "/" << c;
                EXPECT_EQ(mine->cell(r, c).type(), theirs->cell(r, c).type()) << r << "/" << c;
            }
        for (int c = 0; c < mine->FieldCount(); ++c) {
            EXPECT_EQ(mine->fieldInfo(c).form, theirs->fieldInfo(c).form);
            EXPECT_EQ(mine->fieldInfo(c).definedSize, theirs->fieldInfo(c).definedSize);
        }
    };
    const RecordsetPtr whole = open("Select * From buyList");
    same("Select 日期, 品名, 数量, 折扣 From buyList");
    same("Select 客户编号 From buyList");  // read through the index, in its order
    // Written since: the table's rows, not the held ones.
    conn.Execute("Update buyList Set 品名 = 'changed' Where 流水号 = 2");
    same("Select 品名, 单价 From buyList");
    whole->Requery();
    same("Select 品名, 单价 From buyList");
    // The rows taken carry their ids: a write through the new set finds its row.
    RecordsetPtr names = open("Select 品名 From buyList");
    names->setAbsolutePosition(3);
    names->Fields("品名") = vb::Variant("third");
    names->Update();
    EXPECT_EQ(db("Select 品名 From buyList Where 流水号 = 3"), "third");
}


// A table of an attached database, written by another connection: its
// commits do not show in the mark of the main database.
TEST_F(AdoTest, RequeryOfAnAttachedTableSeesAnotherConnectionsWrite) {
    const std::string other = (dir / "other.mdb").string();
    rawExec(other, "CREATE TABLE far (流水号 INTEGER PRIMARY KEY, 名 TEXT(10)); INSERT INTO far (名) VALUES ('x'), ('y')");
    ASSERT_EQ(sqlite3_exec(conn.handle(), ("ATTACH '" + other + "' AS aux").c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    RecordsetPtr rs = open("Select * From far");
    ASSERT_EQ(text(rs->cell(0, 1)), "x");
    rawExec(other, "UPDATE far SET 名 = 'changed' WHERE 流水号 = 1");
    EXPECT_EQ(text(open("Select 名 From far")->cell(0, 0)), "changed");
    rs->Requery();
    EXPECT_EQ(text(rs->cell(0, 1)), "changed");
}

// Every value of every row, numbers to the last digit and sign, texts marked.
std::string everyValue(const RecordsetPtr& rs) {
    std::string out;
    for (long r = 0; r < rs->viewCount(); ++r) {
        out += "\n";
        for (int c = 0; c < rs->FieldCount(); ++c) {
            const vb::Variant v = rs->cell(r, c);
            char number[40];
            std::snprintf(number, sizeof number, "%.17g", v.isNumber() ? v.toDouble() : 0.0);
            out += v.isNull() ? "<null>" : v.isNumber() ? number : "'" + text(v);
            out += " | ";
        }
    }
    return out;
}

// After the set's own writes (texts, numbers, a -0 the table keeps as 0, a
// Null, a text that reads as a number, an integer), a reopen and a requery
// show what the table stores, also after a write of another statement.
TEST_F(AdoTest, AReopenAfterTheSetsOwnWritesShowsWhatTheTableStores) {
    RecordsetPtr rs = open("Select * From buyList ");
    const struct {
        int row;
        const char* field;
        vb::Variant value;
    } writes[] = {{1, "品名", vb::Variant("written")}, {2, "数量", vb::Variant(-0.0)},
                  {3, "单价", vb::Variant::null()},      {4, "折扣", vb::Variant("12")},
                  {5, "数量", vb::Variant(2.5)},         {6, "次数", vb::Variant(7.0)}};
    for (const auto& w : writes) {
        SCOPED_TRACE(std::string(w.field) + " of row " + std::to_string(w.row));
        rs->setAbsolutePosition(w.row);
        rs->Fields(w.field) = w.value;
        rs->Update();
        rs = ado::Recordset::reopen(std::move(rs), conn, "Select * From buyList ");
        EXPECT_EQ(everyValue(rs), everyValue(open("Select * From buyList")));
        rs->Requery();
        EXPECT_EQ(everyValue(rs), everyValue(open("Select * From buyList")));
    }
    rs->setAbsolutePosition(1);
    rs->Fields("品名") = vb::Variant("again");
    rs->Update();
    conn.Execute("Update buyList Set 品名 = 'beside' Where 流水号 = 2");
    rs = ado::Recordset::reopen(std::move(rs), conn, "Select * From buyList ");
    EXPECT_EQ(everyValue(rs), everyValue(open("Select * From buyList")));
}

TEST_F(AdoTest, AReopenOfAnUnchangedTableIsANewOpeningOfTheSameRows) {
    RecordsetPtr rs = open("Select * From buyList ");
    rs->setSort("流水号 Desc");
    rs->setFilter("客户编号 = 'C2'");
    rs->setGridCell(0, rs->fieldIndex("品名"), vb::Variant("grid edit"));
    rs->MoveLast();
    rs->Fields("品名") = vb::Variant("program edit");
    const ado::Recordset* before = rs.get();
    RecordsetPtr again = ado::Recordset::reopen(std::move(rs), conn, "Select * From buyList ");
    EXPECT_NE(again.get(), before);
    EXPECT_TRUE(again->Filter().empty());
    EXPECT_TRUE(again->Sort().empty());
    EXPECT_FALSE(again->editing());
    EXPECT_FALSE(again->hasPendingBatch());
    EXPECT_EQ(again->AbsolutePosition(), 1);
    EXPECT_EQ(shown(again), stored(conn));
    // Written through the new set, which goes on like any other.
    again->MoveLast();
    again->Fields("品名") = vb::Variant("written");
    again->Update();
    EXPECT_EQ(db("Select 品名 From buyList Where 流水号 = 6"), "written");
    EXPECT_EQ(shown(again), stored(conn));

    // A set something else still holds (a grid bound to it) keeps its rows
    // and its view; the new one reads the table.
    RecordsetPtr bound = again;
    bound->setFilter("客户编号 = 'C1'");
    conn.Execute("Update buyList Set 品名 = 'beside' Where 流水号 = 1");
    RecordsetPtr third = ado::Recordset::reopen(std::move(again), conn, "Select * From buyList ");
    EXPECT_NE(third.get(), bound.get());
    EXPECT_EQ(bound->Filter(), "客户编号 = 'C1'");
    EXPECT_EQ(text(bound->Fields("品名").Value()), "Apple");
    EXPECT_EQ(shown(third), stored(conn));
    bound->setFilter("");
    const RecordsetPtr fourth = ado::Recordset::reopen(std::move(bound), conn, "Select * From buyList ");
    EXPECT_EQ(shown(fourth), stored(conn));
    // Another statement over the same table reads its own rows.
    const RecordsetPtr some = ado::Recordset::reopen(fourth, conn, "Select * From buyList Where 客户编号 = 'C2'");
    EXPECT_EQ(ids(some), (Ids{2, 6}));
    EXPECT_EQ(fourth->RecordCount(), 6);
}
