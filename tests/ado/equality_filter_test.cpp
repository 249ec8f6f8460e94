// A filter "field = 'text'" over many rows selects exactly the rows that
// comparing every row selects, in the same order, and stays so as rows are
// added, edited, deleted and read again. The rows compared against are those
// of the same filter on a set sorted by 流水号, which goes over every row.
#include <string>
#include <vector>

#include "tests/ado/ado_fixture.h"

using namespace adotest;
using ado::RecordsetPtr;
using Ids = std::vector<long long>;

namespace {

// Customer numbers that differ only in case, blanks, or not at all, beside
// numbers stored as numbers and Nulls; 6,000 lines.
const char* const kNumbers[] = {"C1", "c1", "C1 ", " C1", "C2", "c2", "客户A", "客户a", "12", "", "C10", "Ｃ1"};

class EqualityFilterTest : public AdoTest {
protected:
    void SetUp() override {
        AdoTest::SetUp();
        std::string sql = "BEGIN;";
        for (int i = 0; i < 6000; ++i) {
            const int k = (i * 7919) % 14;
            std::string number;
            if (k == 12) number = "NULL";
            else if (k == 13) number = "12";  // a number, not a text
            else number = "'" + std::string(kNumbers[k]) + "'";
            sql += "INSERT INTO buyList (订单号, 客户编号, 数量) VALUES ('" + std::to_string(2000 + i / 3) + "', " +
                   number + ", " + std::to_string(i % 5) + ");";
        }
        rawExec(path, sql + "COMMIT;");
        lines = open("Select * From buyList ");
        scanned = open("Select * From buyList ");
        scanned->setSort("流水号");
    }
    // Both sets under the same filter; the ids each shows.
    void expectSameRows(const std::string& filter) {
        lines->setFilter(filter);
        scanned->setFilter(filter);
        EXPECT_EQ(ids(lines), ids(scanned)) << filter;
    }
    RecordsetPtr lines, scanned;
};

const char* const kFilters[] = {
    "客户编号 = 'C1'",  "客户编号 = 'c1'",      "客户编号 = 'C1 '",          "客户编号 = ' C1'",
    "客户编号 = 'c2'",  "客户编号 = '客户A'",   "客户编号 = '12'",           "客户编号 = 12",
    "客户编号 = ''",    "客户编号 = 'Ｃ1'",     "客户编号 = 'C3'",           "[客户编号] = 'C10'",
    "客户编号 = 'C1' And 数量 > 2",             "数量 = 1 And 客户编号 = 'c2'",
    "客户编号 = 'C1' Or 客户编号 = 'C2'",       "(客户编号 = 'c1') And (数量 < 2)",
};

TEST_F(EqualityFilterTest, SelectsWhatComparingEveryRowSelects) {
    ASSERT_GT(lines->RecordCount(), 6000);
    for (const char* f : kFilters) expectSameRows(f);
    lines->setFilter("");
    EXPECT_EQ(lines->RecordCount(), 6006);
}

TEST_F(EqualityFilterTest, StaysExactAsRowsAreAddedEditedDeletedAndReadAgain) {
    lines->setFilter("客户编号 = 'C1'");
    // Added through the set and beside it, read back.
    lines->AddNew();
    lines->Fields("订单号") = vb::Variant("9000");
    lines->Fields("客户编号") = vb::Variant("c1");
    lines->Update();
    conn.Execute("Insert Into buyList (订单号, 客户编号) Values ('9001', 'C1')");
    conn.Execute("Insert Into buyList (订单号, 客户编号) Values ('9002', 'C2')");
    const long long added = std::stoll(db("Select max(流水号) From buyList"));
    lines->Resync({added - 1, added});
    scanned->Requery();
    for (const char* f : {"客户编号 = 'c2'", "客户编号 = 'C1'"}) expectSameRows(f);

    // Edited through the set: the first C1 line becomes C2.
    lines->MoveFirst();
    lines->Fields("客户编号") = vb::Variant("C2");
    lines->Update();
    // Changed beside the set and read again.
    conn.Execute("Update buyList Set 客户编号 = 'C1' Where 流水号 = 5");
    lines->Resync({5});
    // Deleted through the set: the first line of c2.
    lines->setFilter("客户编号 = 'c2'");
    lines->MoveFirst();
    lines->Delete();
    scanned->Requery();
    for (const char* f : kFilters) expectSameRows(f);

    // A pending grid edit is what the filter sees.
    lines->setFilter("客户编号 = 'C1'");
    const long before = lines->RecordCount();
    lines->setGridCell(0, lines->fieldIndex("客户编号"), vb::Variant("X9"));
    lines->setFilter("客户编号 = 'X9'");
    EXPECT_EQ(lines->RecordCount(), 1);
    lines->setFilter("客户编号 = 'C1'");
    EXPECT_EQ(lines->RecordCount(), before - 1);
    lines->CancelBatch();
    lines->setFilter("客户编号 = 'C1'");
    EXPECT_EQ(lines->RecordCount(), before);
}

TEST_F(EqualityFilterTest, AFieldIndexedAheadFiltersAsComparingEveryRow) {
    lines->optimize("客户编号");
    // Rows added and changed after the index was made, before any filter.
    conn.Execute("Insert Into buyList (订单号, 客户编号) Values ('9001', 'c1')");
    conn.Execute("Update buyList Set 客户编号 = 'C2' Where 流水号 = 1");
    const long long added = std::stoll(db("Select max(流水号) From buyList"));
    lines->Resync({1, added});
    scanned->Requery();
    for (const char* f : kFilters) expectSameRows(f);
    EXPECT_THROW(lines->optimize("没有的字段"), vb::VbError);
}

// Thousands of order numbers (the index grows past its first table), then
// lines added beyond the room it kept, filed at the next look-up.
TEST_F(EqualityFilterTest, ManyNumbersFilterAsComparingEveryRow) {
    const char* const orders[] = {"订单号 = '2000'", "订单号 = '2777'", "订单号 = '3999'", "订单号 = '4001'",
                                  "订单号 = '9000'", "订单号 = 'x'"};
    ASSERT_EQ(lines->RecordCount(), 6006);
    for (const char* f : orders) expectSameRows(f);
    std::string sql = "BEGIN;";
    for (int i = 0; i < 3000; ++i)
        sql += "INSERT INTO buyList (订单号, 客户编号) VALUES ('" + std::to_string(4000 + i / 2) + "', 'C9');";
    rawExec(path, sql + "COMMIT;");
    std::vector<std::int64_t> added;
    for (std::int64_t id = 6007; id <= 9006; ++id) added.push_back(id);
    ASSERT_EQ(std::stoll(db("Select max(流水号) From buyList")), 9006);
    lines->Resync(added);
    scanned->Requery();
    for (const char* f : orders) expectSameRows(f);
    EXPECT_EQ(lines->RecordCount(), 0);  // 'x' names no order
    lines->setFilter("订单号 = '4001'");
    EXPECT_EQ(lines->RecordCount(), 2);
}

// Lines in runs, as the lines of one order stand together: a run of one
// number, the same number in another case or spelling right after it, a
// number stored as a number beside its text, a Null inside a run.
TEST_F(AdoTest, RunsOfOneNumberFilterAsComparingEveryRow) {
    const char* const run[] = {"'C1'", "'C1'", "'c1'", "'c1'", "12", "'12'", "'12'", "12",
                               "'C2'", "NULL", "'C2'", "'C1 '", "'C1'", "''", "''", "'客户A'"};
    std::string sql = "BEGIN;";
    for (int i = 0; i < 6000; ++i)
        sql += "INSERT INTO buyList (订单号, 客户编号) VALUES ('" + std::to_string(i / 3) + "', " +
               run[(i / 3) % 16] + ");";
    rawExec(path, sql + "COMMIT;");
    RecordsetPtr lines = open("Select * From buyList ");
    RecordsetPtr scanned = open("Select * From buyList ");
    scanned->setSort("流水号");
    for (const char* f : {"客户编号 = 'C1'", "客户编号 = 'c1'", "客户编号 = '12'", "客户编号 = 12", "客户编号 = 'C2'",
                          "客户编号 = 'C1 '", "客户编号 = ''", "客户编号 = '客户A'"}) {
        lines->setFilter(f);
        scanned->setFilter(f);
        EXPECT_EQ(ids(lines), ids(scanned)) << f;
        EXPECT_GT(lines->RecordCount(), 0) << f;
    }
}

}  // namespace
