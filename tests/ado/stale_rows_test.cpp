// Rows a recordset keeps after its own writes are the table's rows as SQLite
// stores them: a table that computes a column, replaces rows on a conflict or
// deletes rows by a trigger, and a rollback to a savepoint run again, leave no
// stale row behind, in the set, at its requery or in a read copied from it.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "tests/ado/ado_fixture.h"

using namespace adotest;
using ado::RecordsetPtr;

namespace {

std::string shownRows(const RecordsetPtr& rs) {
    std::string out;
    for (long r = 0; r < rs->viewCount(); ++r) {
        for (int c = 0; c < rs->FieldCount(); ++c) out += (c ? "|" : "") + text(rs->cell(r, c));
        out += ";";
    }
    return out;
}

// The statement's rows as SQLite reads them on the same connection, numbers as the set shows them.
std::string plainRows(ado::Connection& conn, const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(conn.handle(), sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return "<error>";
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            if (c) out += "|";
            if (sqlite3_column_type(s, c) == SQLITE_NULL) continue;
            if (sqlite3_column_type(s, c) == SQLITE_TEXT) out += reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            else out += vb::numText(sqlite3_column_double(s, c));
        }
        out += ";";
    }
    sqlite3_finalize(s);
    return out;
}

struct Definition {
    const char* name;
    const char* column;  // the computed column's definition
};
void PrintTo(const Definition& d, std::ostream* os) { *os << d.name; }

const Definition kComputed[] = {
    {"Plain", "w DOUBLE AS (v * 2)"},
    {"CommentBeforeParenthesis", "w DOUBLE AS /* twice */ (v * 2)"},
    {"FormFeedBeforeParenthesis", "w DOUBLE AS\f(v * 2)"},
    {"LineCommentBeforeParenthesis", "w DOUBLE GENERATED ALWAYS AS -- twice\n (v * 2) STORED"},
};

class ComputedColumn : public AdoTest, public ::testing::WithParamInterface<Definition> {
protected:
    void SetUp() override {
        AdoTest::SetUp();
        rawExec(path, std::string("CREATE TABLE G (流水号 INTEGER PRIMARY KEY, v DOUBLE, ") + GetParam().column +
                          "); INSERT INTO G (v) VALUES (1), (2), (3)");
    }
};

TEST_P(ComputedColumn, ARowsOwnUpdateShowsTheComputedValueAtTheRequery) {
    RecordsetPtr rs = open("Select * From G");
    rs->MoveLast();
    rs->Fields("v") = vb::Variant(5.0);
    rs->Update();
    rs->Requery();
    EXPECT_EQ(shownRows(rs), plainRows(conn, "Select * From G"));
    EXPECT_EQ(shownRows(open("Select v, w From G")), plainRows(conn, "Select v, w From G"));
    EXPECT_EQ(text(rs->cell(2, 2)), "10");
}

TEST_P(ComputedColumn, UpdateAllRowsLeavesNoStaleComputedValue) {
    RecordsetPtr rs = open("Select * From G");
    rs->UpdateAllRows("v", "Nz(v, 0) + 1");
    EXPECT_EQ(shownRows(rs), plainRows(conn, "Select * From G"));
    rs->Requery();
    EXPECT_EQ(shownRows(rs), plainRows(conn, "Select * From G"));
    EXPECT_EQ(shownRows(open("Select v, w From G")), plainRows(conn, "Select v, w From G"));
}

INSTANTIATE_TEST_SUITE_P(Definitions, ComputedColumn, ::testing::ValuesIn(kComputed),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdoTest, UpdateAllRowsOverATableThatReplacesOnAConflictShowsNoRowThatIsGone) {
    rawExec(path, "CREATE TABLE RP (流水号 INTEGER PRIMARY KEY, v DOUBLE UNIQUE ON CONFLICT REPLACE);"
                  "INSERT INTO RP (v) VALUES (1), (2), (3)");
    RecordsetPtr rs = open("Select * From RP");
    rs->UpdateAllRows("v", "1");
    EXPECT_EQ(shownRows(rs), plainRows(conn, "Select * From RP"));
    EXPECT_EQ(rs->RecordCount(), std::stol(db("Select count(*) From RP")));
    rs->Requery();
    EXPECT_EQ(shownRows(rs), plainRows(conn, "Select * From RP"));
    EXPECT_EQ(shownRows(open("Select v From RP")), plainRows(conn, "Select v From RP"));
}

TEST_F(AdoTest, UpdateAllRowsShowsNoRowATriggerDeleted) {
    rawExec(path, "CREATE TABLE TD (流水号 INTEGER PRIMARY KEY, v DOUBLE, n TEXT(5));"
                  "CREATE TRIGGER big AFTER UPDATE OF v ON TD WHEN new.v > 20 BEGIN "
                  "  DELETE FROM TD WHERE 流水号 = new.流水号; UPDATE TD SET n = 'seen' WHERE 流水号 = 1; END;"
                  "INSERT INTO TD (v) VALUES (1), (5), (3), (7)");
    RecordsetPtr rs = open("Select * From TD");
    rs->setAbsolutePosition(4);
    SKIP_WITHOUT_SHORTCUTS("the one-statement update");
    ASSERT_TRUE(rs->UpdateAllRows("v", "Nz(v, 0) * 5"));
    EXPECT_EQ(shownRows(rs), plainRows(conn, "Select * From TD"));
    EXPECT_EQ(rs->RecordCount(), 2);
    // The current row is gone: it stands as a deleted one does.
    EXPECT_TRUE(rs->currentDeleted());
    rs->MoveNext();
    EXPECT_TRUE(rs->EOF_());
    EXPECT_EQ(shownRows(open("Select v, n From TD")), plainRows(conn, "Select v, n From TD"));
    rs->Requery();
    EXPECT_EQ(shownRows(rs), plainRows(conn, "Select * From TD"));
}

// A rollback to a savepoint prepared once and run twice: the second run
// takes back a row written before the read.
TEST_F(AdoTest, ARollbackToASavepointRunAgainIsSeenByTheRequery) {
    rawExec(path, "CREATE TABLE P (流水号 INTEGER PRIMARY KEY, v DOUBLE)");
    sqlite3* h = conn.handle();
    ASSERT_EQ(sqlite3_exec(h, "SAVEPOINT s", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt* back = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(h, "ROLLBACK TO s", -1, &back, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(back), SQLITE_DONE);
    sqlite3_reset(back);
    conn.Execute("Insert Into P (v) Values (1)");
    RecordsetPtr rs = open("Select * From P");
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(sqlite3_step(back), SQLITE_DONE);
    sqlite3_finalize(back);
    rs->Requery();
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(open("Select v From P")->RecordCount(), 0);
    ASSERT_EQ(sqlite3_exec(h, "RELEASE s", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(db("Select count(*) From P"), "0");
}

}  // namespace
