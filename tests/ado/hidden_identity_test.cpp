// A set over one table without its id column among the fields still writes
// the row it read: it reads each row's id beside the fields, as no field.
#include <gtest/gtest.h>

#include <string>

#include "tests/ado/ado_fixture.h"

using namespace adotest;
using ado::RecordsetPtr;
namespace err = vb::err;

namespace {

const char* const kUnlocated = "无法为更新定位行：表 A 中的这一行在读取后已被更改或删除。";

// Rows of A as "id:n" in the order of their ids.
const char* const kRows = "Select group_concat(id || ':' || n) From (Select id, n From A Order By id)";

}  // namespace

// Two rows whose values the set reads alike (one value in two spellings):
// an edit or a delete of either lands on it, never on its neighbour.
TEST_F(AdoTest, AnEditThroughASetWithoutTheIdLandsOnTheRowReadWhateverItsSpelling) {
    const struct {
        const char* type;  // of column d
        const char* first;
        const char* second;
    } spellings[] = {
        {"DATE", "'2024-01-05'", "'2024-01-05 00:00:00'"},
        {"DATE", "45000", "'2023-03-15'"},
        {"DATE", "'2024-01-05'", "'2024/01/05'"},
        {"DATE", "'2024-01-05 10:00:00'", "'2024-01-05T10:00:00'"},
        {"TEXT(10)", "X'414243'", "'ABC'"},
        {"NUMERIC", "9007199254740993", "9007199254740992"},
    };
    for (const bool shortcuts : {true, false}) {
        const ShortcutsSet set(shortcuts);
        for (const auto& c : spellings) {
            for (const int target : {1, 2}) {
                for (const bool deleting : {false, true}) {
                    SCOPED_TRACE(std::string(shortcuts ? "shortcuts, " : "no shortcuts, ") + c.type + " " + c.first +
                                 " / " + c.second + ", row " + std::to_string(target) +
                                 (deleting ? ", Delete" : ", Update"));
                    rawExec(path, std::string("DROP TABLE IF EXISTS A; CREATE TABLE A (id INTEGER PRIMARY KEY, d ") +
                                      c.type + ", n INTEGER); INSERT INTO A VALUES (1, " + c.first + ", 0), (2, " +
                                      c.second + ", 0);");
                    RecordsetPtr rs = open("Select d, n From A Where id = " + std::to_string(target));
                    ASSERT_FALSE(rs->EOF_());
                    if (deleting) {
                        rs->Delete();
                        EXPECT_EQ(db(kRows), target == 1 ? "2:0" : "1:0");
                    } else {
                        rs->Fields("n") = vb::Variant(9);
                        rs->Update();
                        EXPECT_EQ(db(kRows), target == 1 ? "1:9,2:0" : "1:0,2:9");
                        // And again, from the values the write left.
                        rs->Fields("n") = vb::Variant(8);
                        rs->Update();
                        EXPECT_EQ(db(kRows), target == 1 ? "1:8,2:0" : "1:0,2:8");
                    }
                }
            }
        }
    }
}

// Rows that values alone cannot tell apart, or a row whose stored spelling
// is not the set's: each is written, and only it.
TEST_F(AdoTest, RowsThatValuesCannotTellApartAreWrittenByTheirIds) {
    const struct {
        const char* what;
        const char* table;    // A(id, ..., n)
        const char* rows;
        const char* select;
        int skip;             // rows to move past to the one edited
        const char* after;    // kRows after n = 9 on it
    } cases[] = {
        {"the only row of a date in another spelling", "d DATE", "(1, '2024-01-05 00:00:00', 0)", "Select d, n From A",
         0, "1:9"},
        {"two identical rows", "a TEXT(10)", "(1, 'p', 0), (2, 'p', 0)", "Select a, n From A", 1, "1:0,2:9"},
        {"a NOCASE column with one binary match", "a TEXT(10) COLLATE NOCASE", "(1, 'abc', 0), (2, 'ABC', 0)",
         "Select a, n From A Where a = 'ABC' Collate Binary", 0, "1:0,2:9"},
        {"an RTRIM column", "a TEXT(10) COLLATE RTRIM", "(1, 'abc', 0), (2, 'abc  ', 0)", "Select a, n From A", 1,
         "1:0,2:9"},
    };
    for (const bool shortcuts : {true, false}) {
        const ShortcutsSet set(shortcuts);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(shortcuts ? "shortcuts, " : "no shortcuts, ") + c.what);
            rawExec(path, std::string("DROP TABLE IF EXISTS A; CREATE TABLE A (id INTEGER PRIMARY KEY, ") + c.table +
                              ", n INTEGER); INSERT INTO A VALUES " + c.rows + ";");
            RecordsetPtr rs = open(c.select);
            for (int i = 0; i < c.skip; ++i) rs->MoveNext();
            rs->Fields("n") = vb::Variant(9);
            rs->Update();
            EXPECT_EQ(db(kRows), c.after);
        }
    }
}

// A row the set added, or edited into the values of another, is written
// again by its id.
TEST_F(AdoTest, ARowAddedOrEditedIntoAnothersValuesIsWrittenAgain) {
    for (const bool shortcuts : {true, false}) {
        SCOPED_TRACE(shortcuts ? "shortcuts" : "no shortcuts");
        const ShortcutsSet set(shortcuts);
        rawExec(path, "DROP TABLE IF EXISTS A; CREATE TABLE A (id INTEGER PRIMARY KEY, a TEXT(10), n INTEGER);"
                      "INSERT INTO A VALUES (1, 'p', 0), (2, 'q', 1);");
        RecordsetPtr rs = open("Select a, n From A");
        rs->AddNew();
        rs->Fields("a") = vb::Variant(std::string("p"));
        rs->Fields("n") = vb::Variant(0);
        rs->Update();
        rs->Fields("n") = vb::Variant(7);
        rs->Update();
        EXPECT_EQ(db(kRows), "1:0,2:1,3:7");
        rs->MoveFirst();
        rs->MoveNext();  // q, 1 into p, 0
        rs->Fields("a") = vb::Variant(std::string("p"));
        rs->Fields("n") = vb::Variant(0);
        rs->Update();
        rs->Fields("n") = vb::Variant(5);
        rs->Update();
        EXPECT_EQ(db(kRows), "1:0,2:5,3:7");
        rs->Delete();
        EXPECT_EQ(db(kRows), "1:0,3:7");
    }
}

// The ids are read beside the fields, not as fields: a set shows the
// statement's columns only, and a row gone since the read is not written.
TEST_F(AdoTest, TheRowIdReadBesideTheFieldsIsNoField) {
    rawExec(path, "CREATE TABLE A (id INTEGER PRIMARY KEY, d DATE, n INTEGER); INSERT INTO A VALUES (1, '2024-01-05', 0);"
                  "CREATE TABLE B (k TEXT(10), n INTEGER); INSERT INTO B VALUES ('x', 1), ('x', 1);");
    for (const bool shortcuts : {true, false}) {
        SCOPED_TRACE(shortcuts ? "shortcuts" : "no shortcuts");
        const ShortcutsSet set(shortcuts);
        RecordsetPtr rs = open("Select d, n From A Order By d");
        ASSERT_EQ(rs->FieldCount(), 2);
        EXPECT_EQ(rs->Fields(0).Name(), "d");
        EXPECT_EQ(rs->Fields(1).Name(), "n");
        RecordsetPtr all = open("Select * From B");
        ASSERT_EQ(all->FieldCount(), 2);
        EXPECT_EQ(all->Fields(1).Name(), "n");
        all->MoveNext();
        all->Fields("n") = vb::Variant(3);
        all->Update();
        EXPECT_EQ(db("Select group_concat(n) From (Select n From B Order By rowid)"), "1,3");
        all->Fields("n") = vb::Variant(1);
        all->Update();
        conn.Execute("Delete From A Where id = 1");
        rs->Fields("n") = vb::Variant(9);
        EXPECT_EQ(descriptionOf([&] { rs->Update(); }), kUnlocated);
        rs->CancelUpdate();
        EXPECT_EQ(descriptionOf([&] { rs->Delete(); }), kUnlocated);
        conn.Execute("Insert Into A Values (1, '2024-01-05', 0)");
    }
}

// Where the rows are no rows of the table each (a Distinct), the row is
// found by the values read: one that two rows of the table hold is refused,
// never written to either.
TEST_F(AdoTest, ARowOfASetWithoutIdsThatTwoRowsOfTheTableHoldIsRefused) {
    rawExec(path, "CREATE TABLE T (a INTEGER, b INTEGER); INSERT INTO T VALUES (1, 1), (1, 2);");
    for (const bool shortcuts : {true, false}) {
        SCOPED_TRACE(shortcuts ? "shortcuts" : "no shortcuts");
        const ShortcutsSet set(shortcuts);
        RecordsetPtr rs = open("Select Distinct a From T Where b = 2");
        rs->Fields("a") = vb::Variant(5);
        EXPECT_EQ(descriptionOf([&] { rs->Update(); }), "无法为更新定位行：表 T 中的这一行在读取后已被更改或删除。");
        rs->CancelUpdate();
        EXPECT_EQ(db("Select group_concat(a || b) From (Select a, b From T Order By rowid)"), "11,12");
        // Read as rows of the table, it is the row of b = 2.
        RecordsetPtr each = open("Select a From T Where b = 2");
        each->Fields("a") = vb::Variant(5);
        each->Update();
        EXPECT_EQ(db("Select group_concat(a || b) From (Select a, b From T Order By rowid)"), "11,52");
        conn.Execute("Update T Set a = 1");
    }
}
