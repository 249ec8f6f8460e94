// Another program changes a table's definition while this connection holds
// what it knows of it: every read after the change gives what a whole read
// of the table as it stands gives, also where this connection changed the
// schema itself in between.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ado/ado_fixture.h"

using namespace adotest;

namespace {

// The set's fields by name and value, row after row: "id=1 name=Alice; ...".
std::string shown(const ado::RecordsetPtr& rs) {
    std::string out;
    for (long r = 0; r < rs->viewCount(); ++r) {
        for (int c = 0; c < rs->FieldCount(); ++c)
            out += (c ? " " : "") + rs->Fields(c).Name() + "=" + text(rs->cell(r, c));
        out += ";";
    }
    return out;
}

class OtherProgram : public AdoTest {
protected:
    void SetUp() override {
        AdoTest::SetUp();
        conn.Execute("Create Table T (id INTEGER PRIMARY KEY, name TEXT(10) COLLATE NOCASE, city TEXT(10) COLLATE NOCASE)");
        conn.Execute("Insert Into T (name, city) Values ('Alice', 'Paris'), ('Bob', 'Rome')");
        // This connection has read T's definition before the other program changes it.
        ASSERT_EQ(shown(open("Select * From T")), "id=1 name=Alice city=Paris;id=2 name=Bob city=Rome;");
    }
};

TEST_F(OtherProgram, ATableMadeAgainWithItsColumnsInAnotherOrderShowsThemAsTheyStand) {
    rawExec(path, "CREATE TABLE T2 (id INTEGER PRIMARY KEY, city TEXT(10) COLLATE NOCASE, name TEXT(10) COLLATE NOCASE);"
                  "INSERT INTO T2 (id, city, name) SELECT id, city, name FROM T; DROP TABLE T; ALTER TABLE T2 RENAME TO T");
    auto rs = open("Select * From T");
    EXPECT_EQ(text(rs->Fields("name").Value()), "Alice");
    EXPECT_EQ(text(rs->Fields("city").Value()), "Paris");
    EXPECT_EQ(shown(rs), "id=1 city=Paris name=Alice;id=2 city=Rome name=Bob;");
}

TEST_F(OtherProgram, AColumnDroppedShowsTheOthersWithTheirOwnValues) {
    rawExec(path, "ALTER TABLE T DROP COLUMN name");
    auto rs = open("Select * From T");
    EXPECT_EQ(shown(rs), "id=1 city=Paris;id=2 city=Rome;");
    rs->setFilter("city = 'rome'");
    EXPECT_EQ(shown(rs), "id=2 city=Rome;");
}

TEST_F(OtherProgram, ATableMadeFromATableMadeAgainTakesEachValueIntoItsOwnColumn) {
    rawExec(path, "CREATE TABLE T2 (id INTEGER PRIMARY KEY, city TEXT(10) COLLATE NOCASE, name TEXT(10) COLLATE NOCASE);"
                  "INSERT INTO T2 (id, city, name) SELECT id, city, name FROM T; DROP TABLE T; ALTER TABLE T2 RENAME TO T");
    conn.Execute("Select * Into X From T");
    EXPECT_EQ(db("Select name From X Where id = 1"), "Alice");
    EXPECT_EQ(db("Select city From X Where id = 1"), "Paris");
}

TEST_F(OtherProgram, AColumnAddedShowsAtTheRequery) {
    auto rs = open("Select * From T");
    ASSERT_EQ(rs->FieldCount(), 3);
    rawExec(path, "ALTER TABLE T ADD COLUMN w TEXT(5) DEFAULT 'z'");
    rs->Requery();
    EXPECT_EQ(shown(rs), "id=1 name=Alice city=Paris w=z;id=2 name=Bob city=Rome w=z;");
}

TEST_F(AdoTest, ATableAnotherProgramMadeAgainWithoutFoldingIsReadAsItStandsAfterAChangeOfOurOwn) {
    conn.Execute("Create Table T (id INTEGER PRIMARY KEY, a TEXT(10) COLLATE NOCASE)");
    conn.Execute("Insert Into T (a) Values ('x'), ('X'), ('y')");
    {
        auto rs = open("Select * From T");
        rs->setFilter("a = 'x'");
        ASSERT_EQ(ids(rs), (std::vector<long long>{1, 2}));
    }
    // Another program makes T again, its column compared as written.
    rawExec(path, "CREATE TABLE T2 (id INTEGER PRIMARY KEY, a TEXT(10)); INSERT INTO T2 SELECT * FROM T; "
                  "DROP TABLE T; ALTER TABLE T2 RENAME TO T");
    // This connection changes the schema too before it looks again.
    conn.Execute("Create Table Z (q Integer)");
    auto rs = open("Select * From T");
    rs->setFilter("a = 'x'");
    EXPECT_EQ(ids(rs), (std::vector<long long>{1, 2}));
    rs->setFilter("");
    EXPECT_EQ(rs->RecordCount(), 3);
}

}  // namespace
