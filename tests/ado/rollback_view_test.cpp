// A set that wrote rows inside a transaction shows, after RollbackTrans, what
// the database holds again: the edited row its old values, an added row gone;
// as does every set after a commit refused and rolled back.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/ado/ado_fixture.h"
#include "tests/support/foreign_program.h"

using namespace adotest;
using vb::Variant;

namespace {

struct SetCase {
    const char* source;
    const char* name;    // the text field edited
    const char* amount;  // the number field edited
};

// With the serial among the fields, with the row id carried hidden, and over
// a table without a serial.
const SetCase kSets[] = {
    {"Select * From buyList Order By 流水号", "品名", "数量"},
    {"Select 品名, 数量 From buyList", "品名", "数量"},
    {"Select * From saleTable", "日期", "实收"},
};

std::string column(const std::string& sql, const std::string& name) {
    return sql.find("saleTable") != std::string::npos ? "SELECT " + name + " FROM saleTable ORDER BY rowid"
                                                      : "SELECT " + name + " FROM buyList ORDER BY 流水号";
}

TEST_F(AdoTest, AfterRollbackTransASetShowsTheRowsItWroteAsStored) {
    for (const SetCase& c : kSets) {
        SCOPED_TRACE(c.source);
        const std::string table = std::string(c.source).find("saleTable") != std::string::npos ? "saleTable" : "buyList";
        const std::string firstName = db(column(c.source, c.name));
        const long stored = std::stol(db("SELECT count(*) FROM " + table));
        auto rs = open(c.source);
        const long held = rs->RecordCount();
        const Variant before = rs->Fields(c.amount).Value();

        conn.BeginTrans();
        rs->MoveFirst();
        rs->Fields(c.name) = std::string("改过");
        rs->Fields(c.amount) = 77;
        rs->Update();
        rs->AddNew();
        rs->Fields(c.name) = std::string("新行");
        rs->Update();
        EXPECT_EQ(rs->RecordCount(), held + 1);
        conn.RollbackTrans();

        EXPECT_EQ(db(column(c.source, c.name)), firstName);
        EXPECT_EQ(std::stol(db("SELECT count(*) FROM " + table)), stored);
        // the set agrees with the table
        EXPECT_EQ(rs->RecordCount(), held);
        rs->MoveFirst();
        EXPECT_EQ(text(rs->Fields(c.name).Value()), firstName);
        EXPECT_EQ(text(rs->Fields(c.amount).Value()), text(before));
        rs->Find(std::string(c.name) + " = '新行'");
        EXPECT_TRUE(rs->EOF_());
        // and an edit after it finds the row and lands on it
        rs->MoveFirst();
        rs->Fields(c.amount) = 5;
        rs->Update();
        EXPECT_EQ(db(column(c.source, c.amount)), "5.0");
        EXPECT_EQ(db(column(c.source, c.name)), firstName);
    }
}

TEST_F(AdoTest, AnInnerRollbackTransVoidsTheSetsWritesOfTheWholeTransaction) {
    auto rs = open("Select 品名, 数量 From buyList");
    conn.BeginTrans();
    rs->Fields("数量") = 1;
    rs->Update();
    conn.BeginTrans();
    rs->MoveNext();
    rs->Fields("数量") = 2;
    rs->Update();
    conn.RollbackTrans();
    rs->MoveFirst();
    EXPECT_EQ(text(rs->Fields("数量").Value()), "10");
    rs->MoveNext();
    EXPECT_EQ(text(rs->Fields("数量").Value()), "5");
    EXPECT_EQ(errorOf([&] { conn.CommitTrans(); }), vb::err::DatabaseOpen);
    EXPECT_EQ(db("SELECT group_concat(数量, ',') FROM (SELECT 数量 FROM buyList ORDER BY 流水号 LIMIT 2)"), "10.0,5.0");
}

}  // namespace

namespace {

// A set that wrote a row and then read its statement again inside the
// transaction holds its rows in new places: at the rollback each row it shows
// holds what the table holds under that serial, none in another's place.
TEST_F(AdoTest, ASetReadAgainInsideTheTransactionShowsEachRowAsStoredAfterTheRollback) {
    auto rs = open("Select * From buyList Order By 流水号");
    conn.BeginTrans();
    rs->MoveFirst();
    rs->Fields("数量") = 77;
    rs->Update();
    // Another write of the transaction moves a row to a new serial, so the
    // read below holds the rows in other places.
    conn.Execute("Update buyList Set 流水号 = 流水号 + 1000, 数量 = 数量 + 100 Where 流水号 = 2");
    rs->Requery();
    conn.RollbackTrans();
    std::set<std::string> serials;
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext()) {
        const std::string serial = text(rs->Fields("流水号").Value());
        SCOPED_TRACE(serial);
        EXPECT_TRUE(serials.insert(serial).second);
        EXPECT_EQ(text(rs->Fields("数量").Value()),
                  db("SELECT ifnull(CAST(数量 AS INTEGER), '') FROM buyList WHERE 流水号 = " + serial));
    }
    EXPECT_TRUE(serials.count("1"));
    EXPECT_FALSE(serials.count("1002"));
}

}  // namespace

namespace {

// Every row a set shows, field by field, and those a plain read of its
// statement gives, on a connection of their own.
std::string shownRows(const ado::RecordsetPtr& rs) {
    std::string out;
    for (long r = 0; r < rs->viewCount(); ++r) {
        for (int c = 0; c < rs->FieldCount(); ++c) out += (c ? "|" : "") + text(rs->cell(r, c));
        out += "\n";
    }
    return out;
}
std::string storedRows(const std::string& path, const std::string& sql) {
    ado::Connection fresh;
    fresh.Open(path);
    const std::string rows = shownRows(ado::Recordset::open(fresh, sql));
    fresh.Close();
    return rows;
}

// However the transaction ends without its writes (RollbackTrans, or a
// CommitTrans that another program's read in progress keeps from
// committing, so that it is rolled back), every set shows what the file
// holds: a row a set deleted in it is back, a set read again in it (rows
// read anew, or kept) and a set opened in it show the rows as stored.
TEST_F(AdoFileTest, AfterATransactionRolledBackEverySetShowsWhatTheFileHolds) {
    for (const bool commitRefused : {false, true}) {
        SCOPED_TRACE(commitRefused ? "a commit refused, rolled back" : "RollbackTrans");
        testsupport::ShortLockWaits shortWaits;
        ado::Connection conn;
        conn.Open(path);
        const char* const whole = "Select * From buyList";
        const char* const some = "Select 订单号, 数量 From buyList Where 次数 > 1";
        auto keeping = ado::Recordset::open(conn, whole);
        auto deleting = ado::Recordset::open(conn, whole);
        auto requeried = ado::Recordset::open(conn, some);
        const std::string before = storedRows(path, whole);
        ASSERT_EQ(shownRows(deleting), before);

        conn.BeginTrans();
        // Its own write only: the Requery keeps the rows it holds.
        keeping->MoveFirst();
        keeping->Fields("品名") = std::string("改过");
        keeping->Update();
        keeping->Requery();
        deleting->MoveFirst();
        deleting->Delete();
        conn.Execute("Update buyList Set 数量 = 99 Where 订单号 = '1002'");
        requeried->Requery();
        auto opened = ado::Recordset::open(conn, some);
        EXPECT_EQ(deleting->RecordCount(), 5);
        EXPECT_NE(shownRows(opened).find("1002|99"), std::string::npos);

        if (commitRefused) {
            testsupport::ForeignProgram other(path, "BEGIN; SELECT count(*) FROM buyList");
            ASSERT_TRUE(other.holds()) << other.why();
            EXPECT_EQ(errorOf([&] { conn.CommitTrans(); }), vb::err::DatabaseLocked);
        } else {
            conn.RollbackTrans();
        }
        EXPECT_FALSE(conn.inTransaction());
        ASSERT_EQ(storedRows(path, whole), before);
        EXPECT_EQ(shownRows(keeping), before);
        EXPECT_EQ(shownRows(deleting), before);
        EXPECT_EQ(deleting->RecordCount(), 6);
        EXPECT_EQ(shownRows(requeried), storedRows(path, some));
        EXPECT_EQ(shownRows(opened), storedRows(path, some));
        // An edit after it lands on the row it names.
        deleting->MoveFirst();
        deleting->Fields("数量") = 3;
        deleting->Update();
        EXPECT_EQ(rawText(path, "SELECT 数量 FROM buyList WHERE 订单号 = '1001'"), "3.0");
        conn.Execute("Update buyList Set 数量 = 10 Where 订单号 = '1001'");
        conn.Close();
    }
}

// A set that gave a row a new id in the transaction holds it, after the
// rollback, under the id it has again, with its values as stored.
TEST_F(AdoTest, ARowWhoseIdTheSetChangedIsItselfAgainAfterTheRollback) {
    rawExec(path, "CREATE TABLE T (id INTEGER PRIMARY KEY, v DOUBLE); INSERT INTO T (v) VALUES (10), (20), (30)");
    auto rs = open("Select * From T");
    conn.BeginTrans();
    rs->MoveFirst();
    rs->Fields("id") = 100;
    rs->Fields("v") = 7;
    rs->Update();
    conn.RollbackTrans();
    EXPECT_EQ(ids(rs), (std::vector<long long>{1, 2, 3}));
    rs->MoveFirst();
    EXPECT_EQ(text(rs->Fields("v").Value()), "10");
    rs->Fields("v") = 3;
    rs->Update();
    EXPECT_EQ(db("SELECT group_concat(id || ':' || v) FROM T"), "1:3.0,2:20.0,3:30.0");
    rs->Requery();
    EXPECT_EQ(ids(rs), (std::vector<long long>{1, 2, 3}));
}

}  // namespace
