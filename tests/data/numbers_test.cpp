// The rows a number names, by the rule every number is compared by
// (vb::numberKey), found through the field's index: held against a walk of
// every row.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/numbers.h"
#include "platform/vb/keys.h"
#include "platform/vb/variant.h"
#include "tests/support/temp_db.h"

namespace {

class NumberRowsTest : public ::testing::Test {
protected:
    void SetUp() override { conn.Open(db.path()); }

    void customer(const std::string& number) const {
        db.exec("INSERT INTO clientTable (客户编号) VALUES (" + ado::quote(number) + ")");
    }
    // The rows the condition picks.
    std::set<std::int64_t> picked(const NumberCondition& c) {
        std::set<std::int64_t> rows;
        for (ado::RecordsetPtr rs = ado::Recordset::open(conn, "Select 流水号 From clientTable Where " + c.text, c.params);
             !rs->EOF_(); rs->MoveNext())
            rows.insert(static_cast<std::int64_t>(vb::Val(rs->Fields(0).Value())));
        return rows;
    }
    // The rows a set's filter by the number keeps.
    std::set<std::int64_t> filtered(const std::string& statement, const std::string& number) {
        std::set<std::int64_t> rows;
        const ado::RecordsetPtr rs = ado::Recordset::open(conn, statement);
        rs->setFilter(numberFilter(*rs, "客户编号", number));
        for (; !rs->EOF_(); rs->MoveNext()) rows.insert(static_cast<std::int64_t>(vb::Val(rs->Fields("流水号").Value())));
        return rows;
    }
    // The rows whose number has the key, by a walk of every row.
    std::set<std::int64_t> walked(const std::string& number) {
        std::set<std::int64_t> rows;
        const std::string key = vb::numberKey(number);
        if (key.empty()) return rows;
        for (ado::RecordsetPtr rs = ado::Recordset::open(conn, "Select 流水号, 客户编号 From clientTable"); !rs->EOF_();
             rs->MoveNext())
            if (vb::numberKey(vb::textOf(rs->Fields(1).Value())) == key)
                rows.insert(static_cast<std::int64_t>(vb::Val(rs->Fields(0).Value())));
        return rows;
    }

    testsupport::TempDb db;
    ado::Connection conn;
};

TEST_F(NumberRowsTest, PicksTheRowsOfEverySpellingOfTheNumberAndNoOther) {
    const char* const stored[] = {
        "1001", "1001 ", " 1001", "\t1001", "1001\r\n", "１００１", "1\u200B001", "1001\u00A0", "\u30001001",
        "1001\uFEFF", "1001\u2060", "1001\u0085", "\u16801001", "10\u200D01", "1001\u2009", "a1001", "A1001 ",
        "ａ1001", "Ａ１００１", "1 001", "1\u3000001", "1\u2002001", "10010", "1002", "100", "客1", "客１", " 客1",
        "客1\u3000", "客\u00A01", "客 1", "客2", "\u200B", "  ", "1001\x01",
    };
    for (const char* s : stored) customer(s);
    NumberRows rows(conn, "clientTable", "客户编号");
    std::set<std::string> probes(std::begin(stored), std::end(stored));
    probes.insert({"", "a1001", "客", "1"});
    for (const std::string& number : probes) {
        SCOPED_TRACE("[" + number + "]");
        const NumberCondition c = rows(number);
        EXPECT_EQ(picked(c), walked(number));
        // The one-off form answers the same.
        EXPECT_EQ(picked(numberCondition(conn, "clientTable", "客户编号", number)), walked(number));
        // And the filter of a set read from the table, or of a set whose
        // field comes from no table.
        if (!vb::numberKey(number).empty())
            for (const char* set : {"Select * From clientTable", "Select 流水号, 客户编号 || '' As 客户编号 From clientTable"}) {
                SCOPED_TRACE(set);
                EXPECT_EQ(filtered(set, number), walked(number));
            }
    }
    EXPECT_EQ(walked("1001").size(), 15u);  // the fixture holds what it means to
}

TEST_F(NumberRowsTest, NumbersStoredInTheirOwnFormAreOneComparison) {
    for (const char* s : {"1001", "a1001", "1002", "客1", "100", "10010"}) customer(s);
    NumberRows rows(conn, "clientTable", "客户编号");
    for (const char* number : {"1001", " 1001", "A1001", "１００１", "客1", "9"}) {
        SCOPED_TRACE(number);
        const NumberCondition c = rows(number);
        EXPECT_TRUE(c.plain);
        EXPECT_EQ(picked(c), walked(number));
    }
    EXPECT_FALSE(rows("").plain);
    EXPECT_TRUE(picked(rows(" \u3000")).empty());
}

// The look-ups kept prepared by the connection answer for the table as it
// stands, also after another program's write, and for the file open now.
TEST_F(NumberRowsTest, AKeptLookUpAnswersForTheTableAsItStands) {
    customer("1001");
    NumberRows rows(conn, "clientTable", "客户编号");
    EXPECT_TRUE(rows("1001").plain);
    customer("１００１ ");  // another program's row
    EXPECT_EQ(picked(rows("1001")), walked("1001"));
    EXPECT_EQ(walked("1001").size(), 2u);
    testsupport::TempDb other;
    other.exec("INSERT INTO clientTable (客户编号) VALUES ('\t1001')");
    conn.Close();
    conn.Open(other.path());
    EXPECT_EQ(picked(rows("1001")), walked("1001"));
    EXPECT_EQ(walked("1001").size(), 1u);
    EXPECT_FALSE(rows("1001").plain);
}

}  // namespace
