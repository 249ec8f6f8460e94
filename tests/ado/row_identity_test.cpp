// A write through a recordset lands on the row it was made on: rows are found
// by their row ids, never by a column that only looks like one.
#include <gtest/gtest.h>

#include "tests/ado/ado_fixture.h"

using namespace adotest;

namespace {

// Tables whose INTEGER key column is not the row id: the row (1, 'z') is
// stored under row id 10 and the row (10, 'x') under row id 1, so a write
// that takes the column for the row id lands on the other row.
struct KeyCase {
    const char* name;
    const char* create;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

const KeyCase kNotTheRowid[] = {
    {"KeyOfTwoColumns", "CREATE TABLE K (k INTEGER, b TEXT(5), v TEXT(10), PRIMARY KEY (k, b))"},
    {"DescendingKey", "CREATE TABLE K (k INTEGER PRIMARY KEY DESC, b TEXT(5), v TEXT(10))"},
};

class NotTheRowid : public AdoTest, public ::testing::WithParamInterface<KeyCase> {
protected:
    void SetUp() override {
        AdoTest::SetUp();
        rawExec(path, std::string(GetParam().create) +
                          "; INSERT INTO K (rowid, k, b, v) VALUES (1, 10, 'a', 'x'), (10, 1, 'z', 'z')");
    }
    // Moves rs to the row whose k is key.
    static void moveTo(const ado::RecordsetPtr& rs, long long key) {
        rs->MoveFirst();
        while (!rs->EOF_() && rs->Fields("k").Value().integer() != key) rs->MoveNext();
        ASSERT_FALSE(rs->EOF_());
    }
};

TEST_P(NotTheRowid, AnUpdateWritesTheRowItWasMadeOn) {
    auto rs = open("Select * From K");
    moveTo(rs, 1);
    rs->Fields("v") = vb::Variant(std::string("new"));
    rs->Update();
    EXPECT_EQ(db("Select v From K Where k = 1"), "new");
    EXPECT_EQ(db("Select v From K Where k = 10"), "x");
    EXPECT_EQ(text(rs->Fields("v").Value()), "new");

    // A set without the key column finds its rows all the same.
    auto some = open("Select b, v From K Where b = 'a'");
    some->Fields("v") = vb::Variant(std::string("other"));
    some->Update();
    EXPECT_EQ(db("Select v From K Where k = 10"), "other");
    EXPECT_EQ(db("Select v From K Where k = 1"), "new");
}

TEST_P(NotTheRowid, ADeleteTakesTheRowItWasMadeOn) {
    auto rs = open("Select * From K");
    moveTo(rs, 10);
    rs->Delete();
    EXPECT_EQ(db("Select count(*) From K"), "1");
    EXPECT_EQ(db("Select v From K Where k = 1"), "z");
}

TEST_P(NotTheRowid, AnAddedRowIsReadBackAndWrittenAgainOnItself) {
    auto rs = open("Select * From K");
    rs->AddNew();
    rs->Fields("k") = vb::Variant(2LL);
    rs->Fields("b") = vb::Variant(std::string("n"));
    rs->Update();
    rs->Fields("v") = vb::Variant(std::string("added"));
    rs->Update();
    EXPECT_EQ(db("Select v From K Where k = 2"), "added");
    EXPECT_EQ(db("Select count(*) From K Where v = 'added'"), "1");
    rs->Requery();
    EXPECT_EQ(rs->RecordCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Tables, NotTheRowid, ::testing::ValuesIn(kNotTheRowid),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdoTest, AColumnNamedRowidIsTheTablesOwnColumn) {
    // The user's column "rowid" holds 3 and 1; the rows' ids are 1 and 2.
    rawExec(path, "CREATE TABLE R (rowid INTEGER, v TEXT(10)); INSERT INTO R (rowid, v) VALUES (3, 'x'), (1, 'z')");
    auto rs = open("Select * From R");
    rs->AddNew();
    rs->Fields("rowid") = vb::Variant(7LL);
    rs->Fields("v") = vb::Variant(std::string("n"));
    rs->Update();  // the new row's id is 3
    rs->Fields("v") = vb::Variant(std::string("m"));
    rs->Update();
    EXPECT_EQ(db("Select v From R Where rowid = 7"), "m");
    EXPECT_EQ(db("Select v From R Where rowid = 3"), "x");
    rs->MoveFirst();
    rs->Delete();
    EXPECT_EQ(db("Select count(*) From R Where v = 'x'"), "0");
    EXPECT_EQ(db("Select count(*) From R"), "2");
}

TEST_F(AdoTest, ATableWhoseColumnsTakeEveryNameOfTheRowidCannotBeWrittenByARecordset) {
    rawExec(path, "CREATE TABLE N (rowid TEXT(5), oid TEXT(5), _rowid_ TEXT(5), v TEXT(10));"
                  "INSERT INTO N VALUES ('a', 'b', 'c', 'x')");
    auto rs = open("Select * From N");
    rs->Fields("v") = vb::Variant(std::string("y"));
    EXPECT_EQ(errorOf([&] { rs->Update(); }), vb::err::NotUpdatable);
    rs->CancelUpdate();
    EXPECT_EQ(errorOf([&] { rs->Delete(); }), vb::err::NotUpdatable);
    EXPECT_EQ(errorOf([&] { rs->AddNew(); }), vb::err::NotUpdatable);
    EXPECT_EQ(db("Select v From N"), "x");
    EXPECT_EQ(db("Select count(*) From N"), "1");

    // With an id column of its own the rows are found by it.
    rawExec(path, "CREATE TABLE NI (id INTEGER PRIMARY KEY, rowid TEXT(5), oid TEXT(5), _rowid_ TEXT(5), v TEXT(10));"
                  "INSERT INTO NI VALUES (5, 'a', 'b', 'c', 'x'), (6, 'a', 'b', 'c', 'w')");
    auto ni = open("Select v From NI");
    ni->MoveLast();
    ni->Fields("v") = vb::Variant(std::string("y"));
    ni->Update();
    EXPECT_EQ(db("Select group_concat(v) From (Select v From NI Order By id)"), "x,y");
}

// The table dropped and made again with a key that is no longer the row id,
// by this connection or by another program: what was known of the old
// table's rows does not find the new table's.
TEST_F(AdoTest, ATableMadeAgainWithoutItsIdColumnIsWrittenByItsRowIds) {
    for (const bool another : {false, true}) {
        SCOPED_TRACE(another ? "another program" : "this connection");
        const std::string name = another ? "Y" : "Z";
        conn.Execute("Create Table " + name + " (k INTEGER PRIMARY KEY, a TEXT(10) COLLATE NOCASE)");
        conn.Execute("Insert Into " + name + " (k, a) Values (1, 'p'), (2, 'q')");
        {
            auto rs = open("Select * From " + name);
            rs->Fields("a") = vb::Variant(std::string("r"));
            rs->Update();
            ASSERT_EQ(db("Select a From " + name + " Where k = 1"), "r");
        }
        const std::string again = "Drop Table " + name + "; Create Table " + name +
                                  " (k INTEGER, a TEXT(10) COLLATE NOCASE); Insert Into " + name +
                                  " (k, a) Values (1, 'p'), (1, 'q')";
        if (another) {
            rawExec(path, again);
        } else {
            conn.Execute("Drop Table " + name);
            conn.Execute("Create Table " + name + " (k INTEGER, a TEXT(10) COLLATE NOCASE)");
            conn.Execute("Insert Into " + name + " (k, a) Values (1, 'p'), (1, 'q')");
        }
        auto rs = open("Select * From " + name);
        rs->MoveLast();
        rs->Fields("a") = vb::Variant(std::string("new"));
        rs->Update();
        EXPECT_EQ(db("Select group_concat(a) From (Select a From " + name + " Order By rowid)"), "p,new");
    }
}

TEST_F(AdoTest, FieldsOfATableJoinedWithItselfCannotBeWritten) {
    rawExec(path, "CREATE TABLE S (id INTEGER PRIMARY KEY, v TEXT(10)); INSERT INTO S VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    auto rs = open("Select b.id, a.v From S As a Inner Join S As b On a.id = b.id + 1");
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(text(rs->Fields("v").Value()), "b");
    EXPECT_NE(errorOf([&] { rs->Fields("v") = vb::Variant(std::string("new")); }), 0);
    EXPECT_NE(errorOf([&] { rs->Delete(); }), 0);
    EXPECT_EQ(db("Select group_concat(v) From (Select v From S Order By id)"), "a,b,c");

    // Named once in the statement, the table's rows are written, a subquery of it or not.
    auto once = open("Select * From S Where id In (Select id + 1 From S Where v = 'a')");
    ASSERT_EQ(once->RecordCount(), 1);
    once->Fields("v") = vb::Variant(std::string("B"));
    once->Update();
    EXPECT_EQ(db("Select v From S Where id = 2"), "B");
}

}  // namespace
