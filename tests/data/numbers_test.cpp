// The rows a number names, by the rule every number is compared by
// (vb::numberKey), found through the field's index: held against a walk of
// every row.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/number_groups.h"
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
    std::set<std::int64_t> walked(const std::string& number, const std::string& table = "clientTable") {
        std::set<std::int64_t> rows;
        const std::string key = vb::numberKey(number);
        if (key.empty()) return rows;
        for (ado::RecordsetPtr rs = ado::Recordset::open(conn, "Select 流水号, 客户编号 From " + table); !rs->EOF_();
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

// Every character the key drops or reads otherwise, swept over every code
// point: a row spelling a number with it at the start, inside or at the end
// is found by the index's look-up and by the pass over a period copy.
TEST_F(NumberRowsTest, EveryCharacterTheKeyReadsOtherwiseIsLookedFor) {
    auto utf8 = [](char32_t cp) {
        std::string s;
        if (cp < 0x80) {
            s += char(cp);
        } else if (cp < 0x800) {
            s += char(0xC0 | (cp >> 6));
            s += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += char(0xE0 | (cp >> 12));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        } else {
            s += char(0xF0 | (cp >> 18));
            s += char(0x80 | ((cp >> 12) & 0x3F));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        }
        return s;
    };
    std::set<std::string> keys{"Q1"};
    int odd = 0;
    for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        if (cp >= 'a' && cp <= 'z') continue;  // the index folds Latin case itself
        const std::string c = utf8(cp);
        if (vb::numberKey("Q" + c + "1") == "Q" + c + "1" && vb::numberKey(c + "Q1") == c + "Q1" &&
            vb::numberKey("Q1" + c) == "Q1" + c)
            continue;
        ++odd;
        for (const std::string& text : {c + "Q1", "Q" + c + "1", "Q1" + c}) {
            customer(text);
            db.exec("INSERT INTO buyList2 (客户编号) VALUES (" + ado::quote(text) + ")");
            keys.insert(vb::numberKey(text));
        }
    }
    EXPECT_GT(odd, 100);  // the blanks, the zero-width characters and the full-width forms
    NumberRows rows(conn, "clientTable", "客户编号");
    for (const std::string& key : keys) {
        if (key.empty()) continue;
        SCOPED_TRACE(::testing::PrintToString(key));
        const std::set<std::int64_t> expected = walked(key);
        EXPECT_EQ(picked(rows(key)), expected);
        // A period copy has no index: its rows are read through the pattern.
        std::set<std::int64_t> copied;
        const NumberCondition c = numberRowsCondition(conn, "buyList2", "客户编号", key, false);
        for (ado::RecordsetPtr rs = ado::Recordset::open(conn, "Select 流水号 From buyList2 Where " + c.text, c.params);
             !rs->EOF_(); rs->MoveNext())
            copied.insert(static_cast<std::int64_t>(vb::Val(rs->Fields(0).Value())));
        EXPECT_EQ(copied, expected);
        if (expected.size() > 1) EXPECT_FALSE(rows.heldByKeysAlone({key}));
    }
}

// What a column can hold, whoever wrote it: a whole number, a double, a blob,
// an overlong form, bytes whose key would be read again. The statement's
// NumberKey, the look-up, the filter and the walk of the rows name the same
// rows.
TEST_F(NumberRowsTest, TheStatementTheFilterAndTheWalkAgreeOnEveryValue) {
    db.exec("CREATE TABLE loose (流水号 INTEGER PRIMARY KEY, 客户编号)");
    const char* const values[] = {
        "'1001'", "1001", "1001.0", "' 1001'", "'１００１'", "2.5", "'2.5'", "'A001'", "'a001 '",
        "CAST(x'C0A041303031' AS TEXT)",          // an overlong space before A001
        "CAST(x'58C2E2808BA059' AS TEXT)",        // X, a stray byte, a zero-width space, a stray byte, Y
        "CAST(x'58C2A059' AS TEXT)",              // X, a no-break space, Y
        "''", "'   '", "Null",
    };
    for (const char* v : values) db.exec(std::string("INSERT INTO loose (客户编号) VALUES (") + v + ")");
    auto walk = [&](const std::string& key) { return walked(key, "loose"); };
    auto ids = [](const ado::RecordsetPtr& rs) {
        std::set<std::int64_t> rows;
        for (; !rs->EOF_(); rs->MoveNext()) rows.insert(static_cast<std::int64_t>(vb::Val(rs->Fields("流水号").Value())));
        return rows;
    };
    for (const std::string number : {"1001", "１００１ ", "2.5", "A001", "\xC0\xA0" "A001", "X\xC2\xE2\x80\x8B\xA0Y",
                                     "X\xC2\xA0Y", "X Y", "", "9"}) {
        SCOPED_TRACE(::testing::PrintToString(number));
        const std::string key = vb::numberKey(number);
        const std::set<std::int64_t> expected = walk(key);
        if (!key.empty())
            EXPECT_EQ(ids(ado::Recordset::open(conn, "Select 流水号 From loose Where NumberKey(客户编号) = ?",
                                               {vb::Variant(key)})),
                      expected);
        const NumberCondition c = numberCondition(conn, "loose", "客户编号", number);
        EXPECT_EQ(ids(ado::Recordset::open(conn, "Select 流水号 From loose Where " + c.text, c.params)), expected);
        const ado::RecordsetPtr rs = ado::Recordset::open(conn, "Select * From loose");
        rs->setFilter(numberFilter(*rs, "客户编号", number));
        EXPECT_EQ(ids(rs), expected);
    }
    EXPECT_EQ(walk("1001").size(), 5u);

    // A column that holds whole numbers alone: a number that is none names no
    // row of it, and raises nothing.
    db.exec("CREATE TABLE whole (流水号 INTEGER PRIMARY KEY, 客户编号)");
    db.exec("INSERT INTO whole (客户编号) VALUES (1001), (1002), (1001.0)");
    for (const auto& [number, count] : {std::pair<std::string, std::size_t>{"A001", 0}, {"１００１", 2}, {"  ", 0}}) {
        SCOPED_TRACE(number);
        const ado::RecordsetPtr rs = ado::Recordset::open(conn, "Select * From whole");
        rs->setFilter(numberFilter(*rs, "客户编号", number));
        EXPECT_EQ(ids(rs).size(), count);
    }
}

// A cell of every storage class another program can leave, in a table of the
// schema (a text column with its index) and in a column of no type whose
// first value is a whole number: a blob, a text holding NUL (which the
// tables' case-blind comparison stops at), whole and real numbers. Every path
// that picks rows by a number names the rows the walk names.
TEST_F(NumberRowsTest, EveryPathNamesTheRowsTheWalkNamesWhateverTheCellHolds) {
    db.exec("CREATE TABLE loose (流水号 INTEGER PRIMARY KEY, 客户编号)");
    const char* const values[] = {
        "1001",                           // first: the set reads the column as numbers
        "x'0931303031'",                  // a tab and 1001, as a blob
        "x'41303031'",                    // A001, as a blob
        "1001.0", "'1001'", "'A001'", "' a001'", "'B1'",
        "CAST(x'00413031' AS TEXT)",      // NUL A01
        "CAST(x'00423032' AS TEXT)",      // NUL B02
        "CAST(x'005A5A5A' AS TEXT)",      // NUL ZZZ
        "CAST(x'0061303120' AS TEXT)",    // NUL a01 and a space
        "x'00413031'",                    // NUL A01, as a blob
        "CAST(x'41003031' AS TEXT)",      // A NUL 01
        "Null",
    };
    for (const char* table : {"loose", "clientTable"})
        for (const char* v : values) db.exec(std::string("INSERT INTO ") + table + " (客户编号) VALUES (" + v + ")");
    auto ids = [](const ado::RecordsetPtr& rs) {
        std::set<std::int64_t> rows;
        for (; !rs->EOF_(); rs->MoveNext()) rows.insert(static_cast<std::int64_t>(vb::Val(rs->Fields("流水号").Value())));
        return rows;
    };
    const std::string nul(1, '\0');
    const std::string numbers[] = {"1001", "\t1001", "１００１", "A001", "a001 ", "B1", nul + "A01", nul + "a01 ",
                                   nul + "ZZZ", nul + "B02", "A" + nul + "01", "9", "1001.0"};
    for (const std::string table : {"loose", "clientTable"}) {
        for (const std::string& number : numbers) {
            SCOPED_TRACE(table + " " + ::testing::PrintToString(number));
            const std::string key = vb::numberKey(number);
            const std::set<std::int64_t> expected = walked(key, table);
            auto where = [&](const NumberCondition& c) {
                return ids(ado::Recordset::open(conn, "Select 流水号 From " + table + " Where " + c.text, c.params));
            };
            EXPECT_EQ(ids(ado::Recordset::open(conn, "Select 流水号 From " + table + " Where NumberKey(客户编号) = ?",
                                               {vb::Variant(key)})),
                      expected)
                << "NumberKey";
            NumberRows rows(conn, table, "客户编号");
            EXPECT_EQ(where(rows(number)), expected) << "look-up";
            EXPECT_EQ(where(numberRowsCondition(conn, table, "客户编号", number, false)), expected) << "pass";
            EXPECT_EQ(where(amongNumbers(table, "客户编号", {number, "9"})), expected) << "among";
            db.exec("DELETE FROM buyList");
            ado::Command(conn, "Insert Into buyList (客户编号) Values (?)").Execute({vb::Variant(number)});
            EXPECT_EQ(where(namedByLines(table, "客户编号", "buyList", "客户编号")), expected) << "lines";
            EXPECT_EQ(countNamedByLines(conn, table, "客户编号", "buyList", "客户编号"), long(expected.size()));
            const ado::RecordsetPtr rs = ado::Recordset::open(conn, "Select * From " + table);
            rs->setFilter(numberFilter(*rs, "客户编号", number));
            EXPECT_EQ(ids(rs), expected) << "filter";
            // The row a search of the set stands on.
            const ado::RecordsetPtr all = ado::Recordset::open(conn, "Select * From " + table);
            if (findNumber(*all, "客户编号", number))
                EXPECT_EQ(expected.count(static_cast<std::int64_t>(vb::Val(all->Fields("流水号").Value()))), 1u) << "find";
            else
                EXPECT_TRUE(expected.empty()) << "find";
        }
        // The fixture holds what it means to.
        EXPECT_EQ(walked("1001", table).size(), table == "loose" ? 4u : 3u);
        EXPECT_EQ(walked(nul + "A01", table).size(), 3u);
    }
    // Lines that hold numbers as numbers, and blobs, name their cards; two
    // that hold NUL are two numbers in a case-blind column too.
    db.exec("CREATE TABLE looseLines (流水号 INTEGER PRIMARY KEY, 客户编号 COLLATE NOCASE)");
    db.exec("INSERT INTO looseLines (客户编号) VALUES (1001.0), (x'41303031'), (CAST(x'00613031' AS TEXT)), "
            "(CAST(x'005A5A5A' AS TEXT))");
    for (const std::string table : {"loose", "clientTable"}) {
        SCOPED_TRACE(table);
        std::set<std::int64_t> expected;
        for (const std::string& n : {std::string("1001"), std::string("A001"), nul + "A01", nul + "ZZZ"})
            for (const std::int64_t row : walked(n, table)) expected.insert(row);
        const NumberCondition c = namedByLines(table, "客户编号", "looseLines", "客户编号");
        EXPECT_EQ(ids(ado::Recordset::open(conn, "Select 流水号 From " + table + " Where " + c.text, c.params)), expected);
        EXPECT_EQ(countNamedByLines(conn, table, "客户编号", "looseLines", "客户编号"), long(expected.size()));
    }
}

}  // namespace
