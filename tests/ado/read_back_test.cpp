// A row read back after a write holds what a new read of the statement holds,
// in the place a new read gives it; a read back that fails leaves the set as
// it was.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "tests/ado/ado_fixture.h"

using namespace adotest;
using ado::RecordsetPtr;

namespace {

std::vector<std::string> column(const RecordsetPtr& rs, int c) {
    std::vector<std::string> out;
    for (long r = 0; r < rs->viewCount(); ++r) out.push_back(text(rs->cell(r, c)));
    return out;
}

}  // namespace

// A column without a declared form reads its integers as integers, also
// where its first value made it a number field: a row read again keeps them so.
TEST_F(AdoTest, ARowReadAgainStoresAColumnWithoutADeclarationAsTheReadDid) {
    rawExec(path, "CREATE TABLE X (id INTEGER PRIMARY KEY, n, t TEXT(5));"
                  "INSERT INTO X (n, t) VALUES (1.5, 'a'), (12345678901234567, 'b')");
    RecordsetPtr rs = open("Select * From X");
    rs->MoveLast();
    rs->Resync();
    rs->setFilter("n Like '*567'");
    RecordsetPtr fresh = open("Select * From X");
    fresh->setFilter("n Like '*567'");
    EXPECT_EQ(rs->RecordCount(), fresh->RecordCount());
    EXPECT_EQ(rs->RecordCount(), 1);
}

// The read back of a new row fails (the connection refuses every read, as
// a disk that fails would): the insert is taken back and the set stays as it
// was, the new row still being edited.
TEST_F(AdoTest, AnAddedRowThatCannotBeReadBackLeavesTheSetAndTheTableAsTheyWere) {
    rawExec(path, "CREATE TABLE E (id INTEGER PRIMARY KEY, v DOUBLE); INSERT INTO E (v) VALUES (1), (2)");
    RecordsetPtr rs = open("Select * From E");
    rs->setSort("v Desc");
    rs->AddNew();
    rs->Fields("v") = vb::Variant(500.0);
    sqlite3_set_authorizer(
        conn.handle(),
        [](void*, int action, const char*, const char*, const char*, const char*) {
            return action == SQLITE_SELECT ? SQLITE_DENY : SQLITE_OK;
        },
        nullptr);
    EXPECT_NE(errorOf([&] { rs->Update(); }), 0);
    sqlite3_set_authorizer(conn.handle(), nullptr, nullptr);
    EXPECT_EQ(db("Select count(*) From E"), "2");
    EXPECT_TRUE(rs->editing());
    rs->CancelUpdate();
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(column(rs, 1), (std::vector<std::string>{"2", "1"}));
    rs->setSort("");
    EXPECT_EQ(column(rs, 1), (std::vector<std::string>{"1", "2"}));
    // A new row that can be read back is added as ever.
    rs->AddNew();
    rs->Fields("v") = vb::Variant(3.0);
    rs->Update();
    EXPECT_EQ(column(rs, 1), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(db("Select count(*) From E"), "3");
}

// A set without the id column finds an edited row's id when it writes it;
// the rows the read stored keep the read's order among themselves all the same.
TEST_F(AdoTest, AnEditedRowOfASetWithoutTheIdColumnKeepsItsPlaceAfterASortIsTakenAway) {
    RecordsetPtr rs = open("Select 订单号, 品名 From buyList");
    const std::vector<std::string> read = column(rs, 0);
    rs->MoveFirst();
    rs->Fields("品名") = vb::Variant(std::string("edited"));
    rs->Update();
    rs->setSort("订单号 Desc");
    rs->setSort("");
    EXPECT_EQ(column(rs, 0), read);
    EXPECT_EQ(column(rs, 0), column(open("Select 订单号, 品名 From buyList"), 0));
}

// A row the table changes beyond what was assigned (a generated column, a
// trigger's write of the row) holds after Update what the table holds, so
// that the next edit of it finds it as read: through a set that carries the
// row id beside its fields, one that finds its rows by their values, one
// with the serial, by the program's Update and by the grid's batch alike.
TEST_F(AdoTest, ARowTheTableChangesBeyondTheAssignmentIsReadBackAfterTheWrite) {
    rawExec(path, "CREATE TABLE G (流水号 INTEGER PRIMARY KEY, a TEXT(10), v DOUBLE, w DOUBLE AS (v * 2));"
                  "CREATE TABLE R (a TEXT(10), v DOUBLE, n INTEGER DEFAULT 0);"
                  "CREATE TRIGGER counted AFTER UPDATE OF v ON R BEGIN "
                  "  UPDATE R SET n = n + 1 WHERE rowid = new.rowid; END;"
                  "INSERT INTO G (a, v) VALUES ('p', 1), ('q', 2);"
                  "INSERT INTO R (a, v) VALUES ('p', 1), ('q', 2)");
    struct Case {
        const char* source;
        const char* check;  // what the table holds of the first row
    };
    const Case cases[] = {
        {"Select a, v, w From G", "SELECT CAST(w AS INTEGER) FROM G WHERE a = 'p'"},
        {"Select * From G", "SELECT CAST(w AS INTEGER) FROM G WHERE a = 'p'"},
        {"Select a, v, n From R", "SELECT n FROM R WHERE a = 'p'"},
        {"Select Distinct a, v, n From R", "SELECT n FROM R WHERE a = 'p'"},
    };
    for (const Case& c : cases)
        for (const bool batch : {false, true}) {
            SCOPED_TRACE(std::string(c.source) + (batch ? " (grid)" : ""));
            RecordsetPtr rs = open(c.source);
            const int last = rs->FieldCount() - 1;
            for (int edit = 0; edit < 2; ++edit) {
                rs->MoveFirst();
                const vb::Variant v(10.0 + edit);
                if (batch) {
                    rs->setGridCell(0, rs->fieldIndex("v"), v);
                    rs->UpdateBatch();
                } else {
                    rs->Fields("v") = v;
                    EXPECT_NO_THROW(rs->Update());
                }
                EXPECT_EQ(text(rs->Fields(last).Value()), db(c.check)) << "edit " << edit;
            }
        }
}
