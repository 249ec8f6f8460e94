// Dates written and reckoned by statements: a text written to a date column
// is stored as the date it spells, and + and - over dates count days.
#include <gtest/gtest.h>

#include "tests/ado/ado_fixture.h"

using namespace adotest;
using vb::Variant;

namespace {

class DateValues : public AdoTest {
protected:
    void SetUp() override {
        AdoTest::SetUp();
        rawExec(path, "CREATE TABLE A (id INTEGER PRIMARY KEY, d DATE, w DATETIME, t TEXT(30), n DOUBLE);"
                      "CREATE TABLE S (x TEXT(30), k INTEGER);"
                      "INSERT INTO S VALUES ('2024/1/5', 1)");
    }
    std::string stored(const std::string& column) const { return db("SELECT " + column + " FROM A ORDER BY id DESC LIMIT 1"); }
};

// ---- texts written to a date column ----

TEST_F(DateValues, AnInsertOrUpdateStoresADateColumnsTextAsTheDateItSpells) {
    const struct {
        const char* statement;
        const char* d;  // as SQLite holds it
    } cases[] = {
        {"Insert Into A (d, n) Values ('2024/1/5', 0)", "2024-01-05"},
        {"Insert Into A (d, n) Values ('2024-1-5', 0)", "2024-01-05"},
        {"Insert Into A (d, n) Values ('2024-01-05 00:00:00', 0)", "2024-01-05"},
        {"Insert Into A (d, n) Values ('2024/01/05 10:00:00', 0)", "2024-01-05 10:00:00"},
        {"Insert Into A (d, n) Values (#2024-01-05#, 0)", "2024-01-05"},
        {"Insert Into A (n, d) Values (0, ' 2024/1/5 ')", "2024-01-05"},
        {"Insert Into A Values (Null, '2024/1/5', Null, Null, 0)", "2024-01-05"},
        {"Insert Into A (d, n) Select x, k From S", "2024-01-05"},
        {"Insert Into A (d, n) Select x As y, k From S", "2024-01-05"},
        // not a date: kept as written, as before
        {"Insert Into A (d, n) Values ('soon', 0)", "soon"},
        {"Insert Into A (d, n) Values ('2024/2/30', 0)", "2024/2/30"},
        {"Insert Into A (d, n) Values (Null, 0)", "<null>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(conn.Execute(c.statement), 1);
        EXPECT_EQ(stored("d"), c.d);
    }
}

TEST_F(DateValues, EveryDateColumnAndOnlyDateColumnsTakeTheStoredForm) {
    conn.Execute("Insert Into A (d, w, t, n) Values ('2024/1/5', '2024/1/6 8:30:00', '2024/1/7', 1)");
    EXPECT_EQ(stored("d"), "2024-01-05");
    EXPECT_EQ(stored("w"), "2024-01-06 08:30:00");
    EXPECT_EQ(stored("t"), "2024/1/7");  // a text column keeps the text

    EXPECT_EQ(conn.Execute("Update A Set d = '2024/2/1', t = '2024/2/2', w = '2024-2-3' Where n = 1"), 1);
    EXPECT_EQ(stored("d"), "2024-02-01");
    EXPECT_EQ(stored("w"), "2024-02-03");
    EXPECT_EQ(stored("t"), "2024/2/2");

    // the same through bound values
    // a text column's value copied to a date column
    conn.Execute("Update A Set w = t Where n = 1");
    EXPECT_EQ(stored("w"), "2024-02-02");
    conn.Execute("Update A Set d = ? Where n = ?", {Variant(std::string("2024/3/1")), Variant(1)});
    EXPECT_EQ(stored("d"), "2024-03-01");
    conn.Execute("Insert Into A (d, t, n) Values (?, ?, 2)", {Variant(std::string("2024/3/2 7:00:00")), Variant(std::string("2024/3/2"))});
    EXPECT_EQ(stored("d"), "2024-03-02 07:00:00");
    EXPECT_EQ(stored("t"), "2024/3/2");
    conn.keptCommand("Insert Into A (d, n) Values (?, 3)").Execute({Variant(std::string("2024/3/3"))});
    EXPECT_EQ(stored("d"), "2024-03-03");
}

// What a statement stores is what a recordset's Update stores: a set then
// finds the row by the value and edits it.
TEST_F(DateValues, ADateAStatementWroteIsTheDateARecordsetWrites) {
    conn.Execute("Insert Into A (d, n) Values ('2024/1/5', 1)");
    auto rs = open("Select * From A");
    rs->AddNew();
    rs->Fields("d") = std::string("2024/1/5");
    rs->Fields("n") = 2;
    rs->Update();
    EXPECT_EQ(db("SELECT count(DISTINCT d) FROM A"), "1");
    EXPECT_EQ(db("SELECT count(*) FROM A WHERE d = '2024-01-05'"), "2");
    auto found = open("Select * From A Where d = #2024-01-05#");
    EXPECT_EQ(found->RecordCount(), 2);
    found->Fields("n") = 5;
    found->Update();
    EXPECT_EQ(db("SELECT n FROM A WHERE id = 1"), "5.0");
}

// ---- + and - over dates ----

struct Reckoning {
    const char* expression;
    const char* value;  // as the recordset shows it
    bool date;          // the field reads as a date
};

TEST_F(DateValues, PlusAndMinusOverDatesCountDaysAsJetDoes) {
    rawExec(path, "INSERT INTO A (id, d, w, t, n) VALUES (1, '2024-01-05', '2024-01-05 06:00:00', '2024-01-05', 3)");
    const Reckoning cases[] = {
        {"d + 1", "2024-1-6", true},
        {"1 + d", "2024-1-6", true},
        {"d - 1", "2024-1-4", true},
        {"d - #2024-01-01#", "4", false},
        {"#2024-01-05# - d", "0", false},
        {"d + 0.5", "2024-1-5 12:00:00", true},
        {"w - d", "0.25", false},
        {"d + n", "2024-1-8", true},
        {"d + n * 2", "2024-1-11", true},
        {"d - #2024-01-01# + 1", "5", false},
        {"(d + 1) - d", "1", false},
        {"A.d + 1", "2024-1-6", true},
        {"#2024-01-05# + 1", "2024-1-6", true},
        {"#2024-02-28# + 2", "2024-3-1", true},
        {"DateValue('2024-01-05') + 7", "2024-1-12", true},
        {"DateSerial(2024, 1, 31) + 1", "2024-2-1", true},
        {"Month(d + 30)", "2", false},
        {"d + Null", "", false},
        {"Null - d", "", false},
        {"n + 1", "4", false},  // no date, as before
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        auto rs = open(std::string("Select ") + c.expression + " As e From A");
        ASSERT_EQ(rs->RecordCount(), 1);
        EXPECT_EQ(text(rs->Fields("e").Value()), c.value);
        EXPECT_EQ(rs->Fields("e").Value().isDate(), c.date);
    }
    auto aliased = open("Select x.d + 1 As e From A As x");
    EXPECT_EQ(text(aliased->Fields("e").Value()), "2024-1-6");
    auto where = open("Select id From A Where d + 1 = #2024-01-06# And d - #2024-01-01# = 4");
    EXPECT_EQ(where->RecordCount(), 1);
}

TEST_F(DateValues, AnUpdateByDateArithmeticStoresADate) {
    rawExec(path, "INSERT INTO A (id, d, n) VALUES (1, '2024-01-05', 0), (2, NULL, 0), (3, '2024-12-31', 0)");
    EXPECT_EQ(conn.Execute("Update A Set d = d + 1"), 3);
    EXPECT_EQ(db("SELECT group_concat(coalesce(d, '-'), ',') FROM (SELECT d FROM A ORDER BY id)"),
              "2024-01-06,-,2025-01-01");
    conn.Execute("Update A Set d = d - 0.25, n = d - #2024-01-01# Where id = 1");
    EXPECT_EQ(db("SELECT d || '/' || n FROM A WHERE id = 1"), "2024-01-05 18:00:00/5.0");
    conn.Execute("Insert Into A (id, d) Values (4, #2024-01-05# + 10)");
    EXPECT_EQ(db("SELECT d FROM A WHERE id = 4"), "2024-01-15");
    auto rs = open("Select d From A Where id = 4");
    EXPECT_TRUE(rs->Fields("d").Value().isDate());
}

// A statement translated by what the table declares is translated again
// after every change of the schema, whoever makes it, a change rolled back
// and made again included: the same update adds a day to a date, and one to
// a number.
TEST_F(DateValues, AnUpdateFollowsTheTableAsItIsDeclaredNow) {
    const std::string update = "Update G Set v = v + 1";
    auto declare = [](const char* type, const char* value) {
        return std::string("DROP TABLE IF EXISTS G; CREATE TABLE G (id INTEGER PRIMARY KEY, v ") + type +
               "); INSERT INTO G (v) VALUES (" + value + ");";
    };
    auto here = [&](const std::string& sql) {
        ASSERT_EQ(sqlite3_exec(conn.handle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    };
    here(declare("DATE", "'2024-01-05'"));
    conn.Execute(update);
    EXPECT_EQ(db("SELECT v FROM G"), "2024-01-06");
    here(declare("DOUBLE", "5"));
    conn.Execute(update);
    EXPECT_EQ(db("SELECT v FROM G"), "6.0") << "a table made again here";
    rawExec(path, declare("DATE", "'2024-01-05'"));
    conn.Execute(update);
    EXPECT_EQ(db("SELECT v FROM G"), "2024-01-06") << "another program's table";
    // Rolled back: the schema's version goes back, and the next change takes it again.
    here(declare("DOUBLE", "5"));
    conn.Execute(update);
    conn.BeginTrans();
    here(declare("DATE", "'2024-01-05'"));
    conn.Execute(update);
    conn.RollbackTrans();
    here(declare("DOUBLE", "7"));
    conn.Execute(update);
    EXPECT_EQ(db("SELECT v FROM G"), "8.0") << "a change rolled back and another made";
}

// A copy made of such sums holds the dates as dates and the days as numbers.
TEST_F(DateValues, AMakeTableOfDateSumsDeclaresDatesAndDays) {
    rawExec(path, "INSERT INTO A (id, d) VALUES (1, '2024-01-05')");
    conn.Execute("Select d + 1 As e, d - #2024-01-01# As f Into B From A");
    EXPECT_EQ(db("SELECT e || '/' || f FROM B"), "2024-01-06/4.0");
    const auto fields = conn.tableFields("B");
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].form, ado::FieldForm::Date);
    EXPECT_EQ(fields[1].form, ado::FieldForm::Number);
    auto rs = open("Select * From B");
    EXPECT_EQ(text(rs->Fields("e").Value()), "2024-1-6");
    EXPECT_EQ(text(rs->Fields("f").Value()), "4");
}

}  // namespace
