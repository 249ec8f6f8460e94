// The conditions and criteria by which the analyses pick rows by a number
// however the rows spell it, held against a walk of every row by the rule
// (vb::numberKey): one number in a table with and without an index, the
// customers the lines name, the customers among a list, a Filter.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/number_groups.h"
#include "platform/vb/keys.h"
#include "platform/vb/variant.h"
#include "tests/support/temp_db.h"

namespace {

const char* const kSpellings[] = {
    "1001", "1001 ", " 1001", "\t1001", "1001\r\n", "１００１", "1\u200B001", "1001\u00A0", "\u30001001",
    "1001\uFEFF", "a1001", "A1001 ", "ａ1001", "Ａ１００１", "1 001", "1\u3000001", "10010", "1002", "１００２ ",
    "100", "客1", "客１", " 客1", "客 1", "客2", "\u200B", "  ", "1001\x01", "P'1", "ｐ＇１",
};

class NumberGroupsTest : public ::testing::Test {
protected:
    void SetUp() override { conn.Open(db.path()); }

    void insert(const std::string& table, const std::string& customer, const std::string& product = "P") const {
        if (table == "clientTable")
            db.exec("INSERT INTO clientTable (客户编号) VALUES (" + ado::quote(customer) + ")");
        else
            db.exec("INSERT INTO " + table + " (客户编号, 产品编号) VALUES (" + ado::quote(customer) + ", " +
                    ado::quote(product) + ")");
    }
    // The 流水号 of the rows of table the condition picks.
    std::set<std::int64_t> picked(const std::string& table, const NumberCondition& c) {
        std::set<std::int64_t> rows;
        for (ado::RecordsetPtr rs =
                 ado::Recordset::open(conn, "Select 流水号 From " + table + " Where " + c.text, c.params);
             !rs->EOF_(); rs->MoveNext())
            rows.insert(static_cast<std::int64_t>(vb::Val(rs->Fields(0).Value())));
        return rows;
    }
    // The 流水号 of the rows of table whose field's key (not empty) is one of keys.
    std::set<std::int64_t> walked(const std::string& table, const std::string& field, const std::set<std::string>& keys) {
        std::set<std::int64_t> rows;
        for (ado::RecordsetPtr rs = ado::Recordset::open(conn, "Select 流水号, " + field + " From " + table);
             !rs->EOF_(); rs->MoveNext()) {
            const std::string key = vb::numberKey(vb::textOf(rs->Fields(1).Value()));
            if (!key.empty() && keys.count(key)) rows.insert(static_cast<std::int64_t>(vb::Val(rs->Fields(0).Value())));
        }
        return rows;
    }
    // The keys of the field of the rows of table, by a walk of every row.
    std::set<std::string> keysOf(const std::string& table, const std::string& field, const std::string& product = "") {
        std::set<std::string> keys;
        for (ado::RecordsetPtr rs = ado::Recordset::open(conn, "Select " + field + ", 产品编号 From " + table);
             !rs->EOF_(); rs->MoveNext()) {
            if (!product.empty() && vb::numberKey(vb::textOf(rs->Fields(1).Value())) != vb::numberKey(product))
                continue;
            keys.insert(vb::numberKey(vb::textOf(rs->Fields(0).Value())));
        }
        return keys;
    }

    testsupport::TempDb db;
    ado::Connection conn;
};

TEST_F(NumberGroupsTest, OneNumberPicksEveryRowThatSpellsItWithAndWithoutAnIndex) {
    for (const char* s : kSpellings) {
        insert("buyList", s);
        insert("buyList2", s);
    }
    std::set<std::string> probes(std::begin(kSpellings), std::end(kSpellings));
    probes.insert({"", "a1001", "客", "1", "p'1"});
    for (const std::string& number : probes) {
        SCOPED_TRACE("[" + number + "]");
        const std::set<std::string> key{vb::numberKey(number)};
        for (const bool indexed : {true, false}) {
            const std::string table = indexed ? "buyList" : "buyList2";
            EXPECT_EQ(picked(table, numberRowsCondition(conn, table, "客户编号", number, indexed)),
                      walked(table, "客户编号", key))
                << table;
        }
    }
}

TEST_F(NumberGroupsTest, TheCustomersTheLinesNameAreThoseOfEveryLineWhateverEitherSpells) {
    // Every spelling is a card; the lines hold every other spelling, each
    // under a product of its own spelling too.
    for (const char* s : kSpellings) insert("clientTable", s);
    const std::size_t n = std::size(kSpellings);
    for (std::size_t i = 0; i < n; i += 2) insert("buyList", kSpellings[i], i % 4 == 0 ? "P1" : "Ｐ１ ");
    for (std::size_t i = 1; i < n; i += 6) insert("buyList", kSpellings[i], "P2");
    for (const bool withIndex : {true, false}) {
        SCOPED_TRACE(withIndex ? "buyList" : "buyList2");
        const std::string lines = withIndex ? "buyList" : "buyList2";
        if (!withIndex) db.exec("INSERT INTO buyList2 SELECT * FROM buyList");
        const std::set<std::int64_t> named = walked("clientTable", "客户编号", keysOf(lines, "客户编号"));
        EXPECT_EQ(picked("clientTable", namedByLines("clientTable", "客户编号", lines, "客户编号")), named);
        EXPECT_EQ(countNamedByLines(conn, "clientTable", "客户编号", lines, "客户编号"), long(named.size()));
        for (const char* product : {"P1", "p2", "Ｐ３"}) {
            SCOPED_TRACE(product);
            const NumberCondition p = numberRowsCondition(conn, lines, "产品编号", product, withIndex);
            EXPECT_EQ(picked("clientTable", namedByLines("clientTable", "客户编号", lines, "客户编号", p)),
                      walked("clientTable", "客户编号", keysOf(lines, "客户编号", product)));
        }
    }
}

TEST_F(NumberGroupsTest, AListOfNumbersPicksEveryCardThatSpellsOneOfThem) {
    for (const char* s : kSpellings) insert("clientTable", s);
    const std::vector<std::vector<std::string>> lists = {
        {}, {"1001"}, {"１００１", "1002"}, {"客1", "  ", "P'1"}, {"a1001 ", "A1001", "100"}, {"9999"},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.size());
        std::set<std::string> keys;
        for (const std::string& n : list) keys.insert(vb::numberKey(n));
        EXPECT_EQ(picked("clientTable", amongNumbers("clientTable", "客户编号", list)), walked("clientTable", "客户编号", keys));
    }
}

TEST_F(NumberGroupsTest, AFilterPicksEveryRowOfTheViewThatSpellsTheNumber) {
    for (const char* s : kSpellings) insert("clientTable", s);
    ado::RecordsetPtr rs = ado::Recordset::open(conn, "Select 流水号, 客户编号 From clientTable");
    // Blanks alone, or nothing, name no row, not even the rows that hold them.
    for (const std::string number : {"1001", "a1001", "客1", "1002", "P'1", "9999", "  ", "", "\u3000"}) {
        SCOPED_TRACE(number);
        rs->setFilter("");
        rs->setFilter(numberFilter(*rs, "客户编号", number));
        std::set<std::int64_t> rows;
        for (long r = 0; r < rs->RecordCount(); ++r) rows.insert(static_cast<std::int64_t>(vb::Val(rs->cell(r, 0))));
        EXPECT_EQ(rows, walked("clientTable", "客户编号", {vb::numberKey(number)}));
    }
    // A number spelled one way in the view is the plain comparison.
    rs->setFilter("");
    EXPECT_EQ(numberFilter(*rs, "客户编号", "客2"), "客户编号 = '客2'");
}

}  // namespace
