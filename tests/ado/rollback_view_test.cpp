// A set that wrote rows inside a transaction shows, after RollbackTrans, what
// the database holds again: the edited row its old values, an added row gone.
#include <gtest/gtest.h>

#include <set>

#include "tests/ado/ado_fixture.h"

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
