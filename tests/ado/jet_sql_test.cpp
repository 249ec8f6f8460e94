// The Jet dialect adapter, table-tested on a real SQLite database: each row a
// Jet statement (as the windows write it, typed values as "?" parameters) and the
// rows it must return.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "platform/ado/functions.h"
#include "platform/ado/jet_sql.h"
#include "platform/vb/error.h"
#include "platform/vb/variant.h"

namespace {

using ado::jet::Translation;
using ado::jet::translate;
using Rows = std::vector<std::string>;

// Tables as the schema writes them (conventions of data/schema.h).
const char* const kSchema = R"sql(
CREATE TABLE clientTable ("流水号" INTEGER PRIMARY KEY AUTOINCREMENT, "客户编号" TEXT(10) COLLATE NOCASE,
  "单位名称" TEXT(50) COLLATE NOCASE, "业务员编号" TEXT(10) COLLATE NOCASE, "地区" TEXT(20) COLLATE NOCASE,
  "行业" TEXT(20) COLLATE NOCASE, "消费合计" DOUBLE, "差额利润" DOUBLE, "购买数" DOUBLE, "差额利润率" TEXT(20) COLLATE NOCASE);
CREATE TABLE buyList ("流水号" INTEGER PRIMARY KEY AUTOINCREMENT, "订单号" TEXT(10) COLLATE NOCASE,
  "客户编号" TEXT(10) COLLATE NOCASE, "产品编号" TEXT(10) COLLATE NOCASE, "日期" DATE, "品名" TEXT(50) COLLATE NOCASE,
  "单价" DOUBLE, "数量" DOUBLE, "合计" DOUBLE, "折扣" TEXT(10) COLLATE NOCASE, "实付" DOUBLE, "成本" DOUBLE, "差额利润" DOUBLE);
CREATE TABLE productTable ("流水号" INTEGER PRIMARY KEY AUTOINCREMENT, "日期" DATE, "产品编号" TEXT(10) COLLATE NOCASE,
  "品名" TEXT(50) COLLATE NOCASE, "规格" TEXT(20) COLLATE NOCASE, "产地" TEXT(20) COLLATE NOCASE, "厂家" TEXT(50) COLLATE NOCASE,
  "计量单位" TEXT(8) COLLATE NOCASE, "数量" DOUBLE, "成本" DOUBLE, "折扣" TEXT(10) COLLATE NOCASE, "单价" DOUBLE);
CREATE TABLE saleTable ("流水号" INTEGER PRIMARY KEY AUTOINCREMENT, "日期" TEXT(20) COLLATE NOCASE, "实收" DOUBLE);
CREATE TABLE buy_Frequence_Table ("流水号" INTEGER PRIMARY KEY AUTOINCREMENT, "日期" TEXT(10) COLLATE NOCASE,
  "客户编号" TEXT(10) COLLATE NOCASE, "订单号" TEXT(10) COLLATE NOCASE);
CREATE TABLE counterCode ("流水号" INTEGER PRIMARY KEY AUTOINCREMENT, counterNum INTEGER, counterNum2 INTEGER, counterNum3 INTEGER);

INSERT INTO clientTable VALUES (1, '1001', 'Alpha Co', 'S01', '北京', 'Retail', 500, 50, 5, '10%');
INSERT INTO clientTable VALUES (2, '1002', 'beta co', 'S02', '上海', '工业', 300, 30, 3, '10%');
INSERT INTO clientTable VALUES (3, '1003', '丙公司', 'S01', '北京', '工业', 300, 20, 2, '6.6%');
INSERT INTO clientTable VALUES (4, '1004', 'Delta', 's01', '广州', 'retail', 100, 10, 1, '10%');
INSERT INTO clientTable VALUES (5, '1005', 'Echo', 'S03', '上海', '工业', 0, 0, 0, '0');
INSERT INTO clientTable VALUES (6, '1006', 'Foxtrot', 'S02', '北京', NULL, 0, 0, 0, '0');

INSERT INTO buyList VALUES (1, '100001', '1001', 'P01', '2004-05-03', '苹果', 10, 20, 200, '100', 200, 8, 40);
INSERT INTO buyList VALUES (2, '100001', '1001', 'P02', '2004-05-03', 'Banana', 5, 60, 300, '100', 300, 4, 60);
INSERT INTO buyList VALUES (3, '100002', '1002', 'P01', '2004-11-21', '苹果', 10, 30, 300, '100', 300, 8, 60);
INSERT INTO buyList VALUES (4, '100003', '1003', 'P03', '2005-01-01', '橙子', 30, 10, 300, '100', 300, 28, 20);
INSERT INTO buyList VALUES (5, '100004', '1004', 'P01', '2004-02-01', '苹果', 10, 10, 100, ' 100', 100, 8, 20);

INSERT INTO productTable VALUES (1, '2004-01-01', 'P01', '苹果', '大', '山东', '果园', '斤', 100, 8, '100', 10);
INSERT INTO productTable VALUES (2, '2004-01-05', 'P02', 'Banana', '中', '海南', 'Farm', '斤', 60, 4, '90', 5);
INSERT INTO productTable VALUES (3, '2004-03-01', 'P03', '橙子', '小', '江西', '果园', '斤', 10, 28, '100', 30);

INSERT INTO saleTable VALUES (1, '2004-5', 500);
INSERT INTO saleTable VALUES (2, '2004-11', 300);
INSERT INTO saleTable VALUES (3, '2004-5', 100);
INSERT INTO saleTable VALUES (4, '2005-1', 300);

INSERT INTO buy_Frequence_Table VALUES (1, '2004-5', '1001', '100001');
INSERT INTO buy_Frequence_Table VALUES (2, '2004-5', '1001', '100005');
INSERT INTO buy_Frequence_Table VALUES (3, '2004-11', '1002', '100002');
INSERT INTO buy_Frequence_Table VALUES (4, '2004-5', '1002', '100006');
INSERT INTO buy_Frequence_Table VALUES (5, '2005-1', '1003', '100003');

INSERT INTO counterCode VALUES (1, 1007, 100005, 1004);
)sql";

// Gives a test its own in-memory database, filled from kSchema, so a test may drop tables or
// delete rows without touching another test. Statements take one of two ways in: run() translates
// Jet text and hands the results to runSqlite(), while runSqlite() alone takes SQLite's own SQL,
// which the tests use to inspect declarations or set up data past the translator.
class JetSql : public ::testing::Test {
protected:
    // A fatal assertion here makes gtest skip the test's body, so a test never runs on a
    // half-built schema; TearDown still runs afterwards.
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        // SQLite holds added functions per connection, so they have to be registered on this
        // handle before a translated statement calls one, such as the jet_concat that stands for
        // &.
        ado::jet::registerFunctions(db);
        char* err = nullptr;
        ASSERT_EQ(sqlite3_exec(db, kSchema, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    }
    // sqlite3_close refuses to close a connection that still has open statements, so a test that
    // prepares its own statement finalizes it before it ends.
    void TearDown() override { sqlite3_close(db); }

    // Writes a value by the storage class it has in this row, not by the column's declared type.
    // The text hides that class: 500 from a DOUBLE column and a whole 500 both come out as "500",
    // so a test that cares about the type asks typeof() instead. The type is read before the text,
    // because sqlite3_column_text may convert the value in place.
    static std::string cell(sqlite3_stmt* s, int i) {
        switch (sqlite3_column_type(s, i)) {
        case SQLITE_NULL: return "Null";
        case SQLITE_INTEGER: return std::to_string(sqlite3_column_int64(s, i));
        // Doubles go through the VB number text, so expected rows say "500" and "0.5" where
        // SQLite's own text for the first would be "500.0".
        case SQLITE_FLOAT: return vb::numText(sqlite3_column_double(s, i));
        default: return reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        }
    }

    // Runs one SQLite statement; params bind to the statement's parameters.
    Rows runSqlite(const std::string& sql, const std::vector<std::string>& params = {}) {
        // Stays null when the prepare fails, so the throw below leaves nothing to finalize.
        sqlite3_stmt* s = nullptr;
        // Only the first statement of the text is compiled and the tail is ignored, which is why a
        // translation keeps its statements apart in a vector and run() passes them one by one.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in: " + sql);
        // SQLite reads an unbound parameter as Null, and a comparison with Null matches no row;
        // without this check a missing value would look like an empty result. The mismatch is
        // recorded and the statement still runs.
        EXPECT_EQ(sqlite3_bind_parameter_count(s), int(params.size())) << sql;
        // Values are bound as text, whatever the column. Against a DOUBLE column SQLite's affinity
        // turns the text into a number: "42" inserted into 实收 reads back as the number 42. SQLite
        // counts parameters from 1, hence i + 1.
        for (std::size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(s, int(i + 1), params[i].c_str(), -1, SQLITE_TRANSIENT);
        Rows rows;
        int rc;
        // The loop ends on the end of the rows or on an error; rc keeps which of the two it was
        // for the check after the finalize.
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            std::string r;
            // One row becomes one string with "|" between its columns, so a single expected string
            // such as "2004-5|600" covers the whole row, including how many columns it has.
            for (int i = 0; i < sqlite3_column_count(s); ++i) r += (i ? "|" : "") + cell(s, i);
            rows.push_back(r);
        }
        // Copied before the finalize, since the connection's message is only good until the next
        // call on it.
        std::string msg = sqlite3_errmsg(db);
        sqlite3_finalize(s);
        // Errors met while the rows are computed, such as a failing conversion or an integer
        // overflow in a sum, surface here and not at the prepare. Tests of such errors expect
        // std::runtime_error, while the translator raises vb::VbError.
        if (rc != SQLITE_DONE) throw std::runtime_error(msg + " in: " + sql);
        return rows;
    }

    // Translates and runs a Jet statement the way Connection does: every
    // statement in order, the parameters belonging to the last one.
    Rows run(const std::string& jet, const std::vector<std::string>& params = {}) {
        // The whole statement is translated before any part of it runs, so a missing source or an
        // existing target raises while the database is still unchanged.
        Translation t = ado::jet::translate(db, jet);
        Rows rows;
        for (std::size_t i = 0; i < t.statements.size(); ++i) {
            // A make-table translates into a CREATE TABLE and then the INSERT that fills it. The
            // "?" marks stand in the fill alone, and giving values to the first statement would
            // fail the parameter count in runSqlite().
            bool last = i + 1 == t.statements.size();
            rows = runSqlite(t.statements[i], last ? params : std::vector<std::string>{});
        }
        // These are the last statement's rows, so a make-table returns none and its result has to
        // be read with a second query.
        return rows;
    }

    // Returns the translated text without running it, for tests that pin the exact SQL. Several
    // statements are joined by " ; ", a single one stands as it is.
    std::string sqliteOf(const std::string& jet) {
        Translation t = ado::jet::translate(db, jet);
        std::string s;
        for (const auto& st : t.statements) s += (s.empty() ? "" : " ; ") + st;
        return s;
    }

    // The declared columns of a table: "name type pk" each.
    Rows columns(const std::string& table) { return runSqlite("SELECT name, type, pk FROM pragma_table_info('" + table + "')"); }
    std::string tableSql(const std::string& table) {
        Rows r = runSqlite("SELECT sql FROM sqlite_master WHERE name = '" + table + "'");
        return r.empty() ? "" : r[0];
    }

    sqlite3* db = nullptr;
};

// One table entry: a statement, its parameters and what must come back. With a null check the
// statement's own rows are compared; with a query in check, the statement's rows are dropped and
// those of the query are compared. The two flags default to false, so an entry names them only
// when its order or its letter case is left open.
struct Case {
    const char* jet;
    std::vector<std::string> params;
    Rows expected;       // rows, or one entry "#n" for a count of rows
    const char* check;   // for an action: the Jet query whose rows are expected
    bool anyOrder = false;   // rows compared as a set (ties of a Top)
    bool foldCase = false;   // Latin letters compared without case (values chosen by a group)
};

// Only the ASCII letters change; the bytes of a Chinese character in UTF-8 lie outside a to z and
// pass through. The "Null" that cell() writes is folded as well, so a hand-written expectation for
// folded rows has to say "NULL".
std::string fold(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// Compares by count, as a folded text, without order, or exactly. got is taken by value because
// folding and sorting change it.
void expectRows(const Case& c, Rows got) {
    // A single expected entry starting with "#" is a count: "#5" compares "5" with the number of
    // rows. An empty expected list is no count, it goes on to the comparison and demands that no
    // row came back.
    if (c.expected.size() == 1 && c.expected[0][0] == '#') {
        EXPECT_EQ(std::to_string(got.size()), c.expected[0].substr(1)) << c.jet;
        return;
    }
    Rows want = c.expected;
    // A NOCASE group over 'S01' and 's01' may show either spelling, so both sides are folded. This
    // comes before the sort, otherwise the two spellings of one value could be sorted into
    // different places.
    if (c.foldCase) {
        for (auto& r : want) r = fold(r);
        for (auto& r : got) r = fold(r);
    }
    // Sorting keeps duplicates, so a row returned twice still fails against one expected once.
    if (c.anyOrder) {
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
    }
    EXPECT_EQ(got, want) << c.jet;
}

// ---- Every statement form the system writes ----

const std::vector<Case>& collected() {
    // Many expectations lean on the key order of a Group By without an Order By: '2004-11' comes
    // before '2004-5' because the dates of saleTable are text and '1' sorts before '5'. The total
    // of 消费合计 is 500 + 300 + 300 + 100 + 0 + 0 = 1200. Count(行业) passes over the Null of client
    // 1006, so that group shows 0 and the ungrouped count is 5 of 6. The parameter 'p01' finds the
    // three 'P01' rows through NOCASE.
    static const std::vector<Case> cases = {
        // Plain opens.
        {"Select * From buyList ", {}, {"#5"}, nullptr},
        {"Select * From productTable", {}, {"#3"}, nullptr},
        {"Select * From clientTable", {}, {"#6"}, nullptr},
        {"Select * From counterCode", {}, {"1|1007|100005|1004"}, nullptr},
        {"Select *  From  saleTable ", {}, {"#4"}, nullptr},
        // Totals.
        {"Select 日期, Sum(实收) As 营业额 From saleTable Group By 日期", {}, {"2004-11|300", "2004-5|600", "2005-1|300"}, nullptr},
        {"Select Sum(消费合计) As totalA, Sum(差额利润) As totalB, Sum(购买数) As totalC From clientTable", {}, {"1200|110|11"}, nullptr},
        {"Select Sum(实付) As totalA, Sum(差额利润) As totalB, Sum(数量) As totalC From buyList", {}, {"1200|200|130"}, nullptr},
        {"Select Sum(实付) As totalA, Sum(差额利润) As totalB,Sum(数量) As totalC From buyList", {}, {"1200|200|130"}, nullptr},
        {"Select Sum(消费合计) As 营业额总合 From clientTable", {}, {"1200"}, nullptr},
        {"Select Sum(实付) As 营业额, Sum(数量) As 合计数 From buyList", {}, {"1200|130"}, nullptr},
        {"Select 日期, 订单号, 客户编号, Sum(数量) As 购物数, Sum(实付) As 购物金额 From buyList Group By 日期, 订单号, 客户编号 ",
         {},
         {"2004-02-01|100004|1004|10|100", "2004-05-03|100001|1001|80|500", "2004-11-21|100002|1002|30|300",
          "2005-01-01|100003|1003|10|300"},
         nullptr},
        {"Select 业务员编号, Sum(消费合计) As 营业额, Count(业务员编号) As 客户数 From clientTable Group By 业务员编号 Order By Sum(消费合计) desc",
         {}, {"S01|900|3", "S02|300|2", "S03|0|1"}, nullptr, false, true},
        {"Select 行业, Count(行业) As 数量 From clientTable Group By 行业 Order By Count(行业) desc",
         {}, {"工业|3", "retail|2", "Null|0"}, nullptr, false, true},
        {"Select 地区, Count(地区) As 数量 From clientTable Group By 地区 Order By Count(地区) desc",
         {}, {"北京|3", "上海|2", "广州|1"}, nullptr},
        {"Select Count(行业) As 数量 From clientTable ", {}, {"5"}, nullptr},
        {"Select Count(地区) As 数量 From clientTable", {}, {"6"}, nullptr},
        // Lists.
        {"Select distinct 订单号 From buyList ", {}, {"100001", "100002", "100003", "100004"}, nullptr},
        {"Select 产品编号, 品名, 规格, 厂家, 产地, 数量,计量单位 From productTable", {},
         {"P01|苹果|大|果园|山东|100|斤", "P02|Banana|中|Farm|海南|60|斤", "P03|橙子|小|果园|江西|10|斤"}, nullptr},
        {"Select 日期 From buyList Order By 日期", {}, {"2004-02-01", "2004-05-03", "2004-05-03", "2004-11-21", "2005-01-01"}, nullptr},
        {"Select 客户编号 From clientTable Where 客户编号 In (Select 客户编号 From buyList)", {}, {"1001", "1002", "1003", "1004"}, nullptr},
        {"Select * From buyList Where 产品编号 = ?", {"p01"}, {"#3"}, nullptr},
        {"Select * From clientTable Where 业务员编号 = ?", {"s01"}, {"#3"}, nullptr},
        {"Select * From buyList Where 客户编号 = ? And (品名 Like ?)", {"1001", "%苹%"}, {"#1"}, nullptr},
        {"Select * From buyList Where 日期 >= #2004-5-1# And 日期 <= #2004-12-31#", {}, {"#3"}, nullptr},
        {"Select 单位名称, 地区 From clientTable Where 客户编号 = '1002'", {}, {"beta co|上海"}, nullptr},
        // Work tables and copies (each checked by opening the copy).
        {"Delete * From saleTable ", {}, {}, "Select * From saleTable "},
        {"Select Top 1 * Into clientTable2 From clientTable", {}, {"#1"}, "Select * From clientTable2"},
        {"Select * Into tempTable2 From buyList Where 客户编号 = ?", {"1001"}, {"#2"}, "Select * From  tempTable2"},
        {"Select * Into buyList2 From buyList Where 日期 >= #2004-5-1# And 日期 <= #2004-12-31#", {},
         {"1", "2", "3"}, "Select 流水号 From buyList2"},
        {"Select * Into productTable2 From productTable Where (日期 >= #2004-1-1#) And (日期 < #2004-3-1#)", {},
         {"P01", "P02"}, "Select 产品编号 From productTable2"},
        {"Select * Into clientTable2 From clientTable Where 客户编号 In (Select 客户编号 From buyList Where (日期 >= #2004-4-1#) And (日期 < #2005-1-1#))",
         {}, {"1001", "1002"}, "Select 客户编号 From clientTable2"},
        {"Select * Into clientTable2 From clientTable Where 客户编号 In (Select 客户编号 From buyList)", {},
         {"#4"}, "Select * From clientTable2"},
        {"Select * InTo clientTable3 From clientTable Where 客户编号 In (?, ?)", {"1003", "1005"},
         {"1003", "1005"}, "Select 客户编号 From clientTable3 "},
        {"Select * Into clientTable3 From clientTable Where 客户编号 In (Select 客户编号 From buyList Where 产品编号 = ?)", {"P01"},
         {"1001", "1002", "1004"}, "Select 客户编号 From clientTable3"},
        {"Select Top 1 * Into clientTable3 From clientTable Where 客户编号 In (Select 客户编号 From buyList)", {},
         {"#1"}, "Select * From clientTable3"},
        {"Select Top 1 * Into buyList3 From buyList", {}, {"#1"}, "Select * From buyList3 "},
        {"Select 日期, 客户编号, Count(订单号) As 购买次数 Into buy_Frequence_Table2 From buy_Frequence_Table Group By 日期, 客户编号 ",
         {}, {"2004-11|1002|1", "2004-5|1001|2", "2004-5|1002|1", "2005-1|1003|1"},
         "Select 日期, 客户编号, 购买次数 From buy_Frequence_Table2"},
        {"Select 流水号, 日期, 产品编号, 品名, 数量, 单价 As 实物数, 折扣 As 亏_盈, 成本 Into stock_Count_Bank From productTable", {},
         {"1|2004-01-01|P01|苹果|100|10|100|8", "2|2004-01-05|P02|Banana|60|5|90|4", "3|2004-03-01|P03|橙子|10|30|100|28"},
         "Select * From stock_Count_Bank"},
    };
    return cases;
}

// The entries share one database and run in the order of the table. What an entry changes stays
// changed: the Delete empties saleTable for good, so an entry that reads its rows has to stand
// before it.
TEST_F(JetSql, EveryCollectedStatementRuns) {
    for (const Case& c : collected()) {
        SCOPED_TRACE(c.jet);
        // Caught per entry, so one failing statement is reported and the others still run.
        try {
            // A copy is made as the windows make it: its old table dropped first, the failure ignored.
            std::smatch m;
            // The match results point into the searched string, so the text is held in a named
            // variable that lives until m[1] has been read.
            std::string jet = c.jet;
            // Takes the name between Into and From in either spelling used, "Into" or "InTo";
            // clientTable2 and clientTable3 are made several times over. A second make-table of an
            // existing name raises, hence the drop. At the first use of a name the drop itself
            // raises, and resumeNext swallows that.
            if (std::regex_search(jet, m, std::regex(" [Ii]n[Tt]o (\\S+) From")))
                vb::resumeNext([&] { run("Drop Table " + m[1].str()); });
            // The parameters belong to the tested statement; the check query is run without any.
            Rows got = run(c.jet, c.params);
            if (c.check) got = run(c.check);
            expectRows(c, got);
        } catch (const vb::VbError& e) {
            ADD_FAILURE() << c.jet << ": " << e.description();
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.jet << ": " << e.what();
        }
    }
}

// The statements that read the copies, after the copies are made.
TEST_F(JetSql, StatementsOnTheCopies) {
    // The copy holds four rows, one per date and client, with client 1001 counted twice in 2004-5.
    // The two queries below rest on it: Not 日期 = '2004-5' negates the whole comparison and leaves
    // 2004-11 and 2005-1.
    run("Select 日期, 客户编号, Count(订单号) As 购买次数 Into buy_Frequence_Table2 From buy_Frequence_Table Group By 日期, 客户编号 ");
    EXPECT_EQ(run("Select * From buy_Frequence_Table2 Where Not 日期 = ?", {"2004-5"}), (Rows{"2004-11|1002|1", "2005-1|1003|1"}));
    EXPECT_EQ(run("Select distinct 客户编号 From buy_Frequence_Table2 Where 日期 = ?", {"2004-5"}), (Rows{"1001", "1002"}));
    // Copying one row and deleting it leaves an empty table with the source's columns. The open
    // that follows must find no rows but no error either, since a missing table would throw.
    run("Select Top 1 * Into clientTable3 From clientTable");
    run("Delete * From clientTable3");
    EXPECT_TRUE(run("Select * From clientTable3 ").empty());
    run("Drop Table clientTable3");
    EXPECT_TRUE(runSqlite("SELECT name FROM sqlite_master WHERE name = 'clientTable3'").empty());
    run("Select * Into clientTable2 From clientTable Where 客户编号 In (Select 客户编号 From buyList)");
    // The copy holds clients 1001 to 1004 only, those with orders. Their salesmen are S01, S02,
    // S01 and s01, which NOCASE groups into two.
    EXPECT_EQ(run("Select 业务员编号, Sum(消费合计) As 营业额, Count(业务员编号) As 客户数 From clientTable2 Group By 业务员编号 Order By Sum(消费合计) desc").size(), 2u);
}

// ---- Make-table copies keep the source's declarations ----

TEST_F(JetSql, SelectStarIntoKeepsDeclarationsOrderAndSerial) {
    // One row is enough to tell the copy's serial from the source's: client 1001 carries serial 1
    // while the source goes up to 6.
    run("Select * Into clientTable2 From clientTable Where 客户编号 = ?", {"1001"});
    // Compares names, declared types and key flags in their order; the collations are looked for
    // in the CREATE text below.
    EXPECT_EQ(columns("clientTable2"), columns("clientTable"));
    std::string sql = tableSql("clientTable2");
    EXPECT_NE(sql.find("\"流水号\" INTEGER PRIMARY KEY AUTOINCREMENT"), std::string::npos) << sql;
    EXPECT_NE(sql.find("\"单位名称\" TEXT(50) COLLATE NOCASE"), std::string::npos) << sql;
    EXPECT_NE(sql.find("\"消费合计\" DOUBLE"), std::string::npos) << sql;
    EXPECT_EQ(columns("clientTable2")[0], "流水号|INTEGER|1");
    // The copy keeps the serial numbers and assigns new ones after them.
    EXPECT_EQ(run("Select 流水号, 客户编号 From clientTable2"), (Rows{"1|1001"}));
    // The new row gets 2, one past the largest serial in the copy, and not 7, which would follow
    // the source.
    runSqlite("INSERT INTO clientTable2 (客户编号) VALUES ('x')");
    // The row was stored as 'x' and is found as 'X', so the collation really works in the copy and
    // is not just written in its declaration.
    EXPECT_EQ(run("Select 流水号 From clientTable2 Where 客户编号 = 'X'"), (Rows{"2"}));
    // Text compares without regard to case in the copy too.
    EXPECT_EQ(run("Select 客户编号 From clientTable2 Where 单位名称 = 'ALPHA CO'"), (Rows{"1001"}));
    // Dates stay in their form.
    run("Select Top 1 * Into buyList3 From buyList");
    EXPECT_EQ(columns("buyList3"), columns("buyList"));
}

// A listed column takes the declaration of the column it reads, even under a new name: 折扣 As 亏_盈
// stays TEXT(10) with its collation, and the serial stays the primary key. An aggregate or an
// expression has no such column, and its type is derived instead.
TEST_F(JetSql, ColumnListMakeTableTakesEachSourceColumnsDeclaration) {
    run("Select 流水号, 日期, 产品编号, 品名, 数量, 单价 As 实物数, 折扣 As 亏_盈, 成本 Into stock_Count_Bank From productTable");
    EXPECT_EQ(columns("stock_Count_Bank"),
              (Rows{"流水号|INTEGER|1", "日期|DATE|0", "产品编号|TEXT(10)|0", "品名|TEXT(50)|0", "数量|DOUBLE|0",
                    "实物数|DOUBLE|0", "亏_盈|TEXT(10)|0", "成本|DOUBLE|0"}));
    std::string sql = tableSql("stock_Count_Bank");
    EXPECT_NE(sql.find("\"亏_盈\" TEXT(10) COLLATE NOCASE"), std::string::npos) << sql;

    run("Select 日期, 客户编号, Count(订单号) As 购买次数 Into buy_Frequence_Table2 From buy_Frequence_Table Group By 日期, 客户编号 ");
    // The group keys keep TEXT(10), while a count is INTEGER whatever the type of the column
    // counted.
    EXPECT_EQ(columns("buy_Frequence_Table2"), (Rows{"日期|TEXT(10)|0", "客户编号|TEXT(10)|0", "购买次数|INTEGER|0"}));
    EXPECT_NE(tableSql("buy_Frequence_Table2").find("\"客户编号\" TEXT(10) COLLATE NOCASE"), std::string::npos);

    // Sum and Avg give DOUBLE, whereas Max and Min take over the type of their argument: DATE for
    // 日期, TEXT(50) for 品名. The unnamed Count(*) is the sixth column and still Expr1000, because
    // the numbering counts unnamed expressions and not positions.
    run("Select 客户编号, Sum(实付) As 金额, Avg(数量) As 平均, Max(日期) As 最后, Min(品名) As 品, Count(*) Into t3 From buyList Group By 客户编号");
    EXPECT_EQ(columns("t3"), (Rows{"客户编号|TEXT(10)|0", "金额|DOUBLE|0", "平均|DOUBLE|0", "最后|DATE|0", "品|TEXT(50)|0",
                                   "Expr1000|INTEGER|0"}));
    EXPECT_EQ(run("Select 客户编号, 金额, 最后 From t3"),
              (Rows{"1001|500|2004-05-03", "1002|300|2004-11-21", "1003|300|2005-01-01", "1004|100|2004-02-01"}));

    // With no source column at all the type comes from the expression: a join of texts is
    // TEXT(255), a date literal DATE, and a number DOUBLE even when it is whole.
    run("Select 客户编号 & '/' & 单位名称 As 名, #2004-1-1# As 起, 1 As 一 Into t4 From clientTable");
    EXPECT_EQ(columns("t4"), (Rows{"名|TEXT(255)|0", "起|DATE|0", "一|DOUBLE|0"}));
}

TEST_F(JetSql, MakeTableFailsWhenTheTableExistsAndParametersBelongToTheFill) {
    // The translation alone raises here, before anything has run, so the existing clientTable
    // keeps its rows.
    try {
        translate(db, "Select * Into clientTable From buyList");
        ADD_FAILURE() << "no error";
    } catch (const vb::VbError& e) {
        EXPECT_NE(e.description().find("clientTable"), std::string::npos);
        EXPECT_NE(e.description().find("已存在"), std::string::npos);
    }
    Translation t = ado::jet::translate(db, "Select * Into tempTable2 From buyList Where 客户编号 = ?");
    EXPECT_EQ(t.kind, Translation::Kind::MakeTable);
    EXPECT_EQ(t.table, "tempTable2");
    ASSERT_EQ(t.statements.size(), 2u);
    // run() depends on this split: the CREATE TABLE takes no parameter, so the values can go to
    // the last statement untouched.
    EXPECT_EQ(t.statements[0].find('?'), std::string::npos);
    EXPECT_NE(t.statements[1].find('?'), std::string::npos);
    // A missing source raises with the table's name.
    try {
        translate(db, "Select * Into x From noSuchTable");
        ADD_FAILURE() << "no error";
    } catch (const vb::VbError& e) {
        EXPECT_EQ(e.number(), vb::err::NoSuchTable);
        EXPECT_NE(e.description().find("noSuchTable"), std::string::npos);
    }
}

// ---- Drop Table, Delete, Insert, Update ----

TEST_F(JetSql, DropTableOfAMissingTableRaisesAnIgnorableError) {
    // Translating a drop does not carry it out, so the table is still there for the first run
    // below.
    Translation t = ado::jet::translate(db, "Drop Table saleTable");
    EXPECT_EQ(t.kind, Translation::Kind::DropTable);
    EXPECT_EQ(t.table, "saleTable");
    run("Drop Table saleTable");
    // The second drop raises from the translator, which looks for the table; the error has its own
    // number so that a caller can tell it from a syntax error.
    try {
        run("Drop Table saleTable");
        ADD_FAILURE() << "no error";
    } catch (const vb::VbError& e) {
        EXPECT_EQ(e.number(), vb::err::NoSuchTable);
        EXPECT_EQ(e.description(), "表 'saleTable' 不存在。");
    }
    // resumeNext returns false when the call raised. The table was never made in this test, and
    // the blank after its name must not become part of the name.
    EXPECT_FALSE(vb::resumeNext([&] { run("Drop Table buyList3 "); }));
}

// Checks the rewriting of a Delete as text and the effect of the other actions by reading the rows
// back.
TEST_F(JetSql, ActionStatements) {
    Translation t = ado::jet::translate(db, "Delete * From clientTable Where 客户编号 = ?");
    EXPECT_EQ(t.kind, Translation::Kind::Action);
    EXPECT_EQ(t.table, "clientTable");
    EXPECT_EQ(t.statements, (std::vector<std::string>{"DELETE FROM clientTable Where 客户编号 = ?"}));
    // Three spellings of a Delete take away one client each, 1006, 1005 and 1004, which leaves 3
    // of the 6.
    run("Delete * From clientTable Where 客户编号 = ?", {"1006"});
    run("Delete clientTable.* From clientTable Where 客户编号 = '1005'");
    run("Delete From clientTable Where 客户编号 = '1004'");
    EXPECT_EQ(run("Select Count(*) As n From clientTable"), (Rows{"3"}));
    run("Insert Into saleTable (日期, 实收) Values (?, ?)", {"2006-1", "42"});
    EXPECT_EQ(run("Select 实收 From saleTable Where 日期 = '2006-1'"), (Rows{"42"}));
    // The right side reads the value before the update: 500 + 1 = 501. The & yields the text "1%".
    run("Update clientTable Set 消费合计 = 消费合计 + 1, 差额利润率 = '1' & '%' Where 客户编号 = ?", {"1001"});
    EXPECT_EQ(run("Select 消费合计, 差额利润率 From clientTable Where 客户编号 = '1001'"), (Rows{"501|1%"}));
    // The smallest 实付 is the 100 of the order dated 2004-02-01, with no tie, so one row is
    // inserted. Its date lands in a text column as '2004-02-01', the same text the literal
    // #2004-2-1# becomes in the query below, so the two match.
    run("Insert Into saleTable (日期, 实收) Select Top 1 日期, 实付 From buyList Order By 实付");
    EXPECT_EQ(run("Select 实收 From saleTable Where 日期 = #2004-2-1#"), (Rows{"100"}));
}

// ---- Top ----

TEST_F(JetSql, TopKeepsTiesOnTheOrder) {
    // In descending order 消费合计 runs 500, 300, 300, 100, 0, 0. Top 2 ends on a 300 and takes the
    // other 300 along, giving 3 rows; Top 4 ends on 100 and gives 4; Top 5 ends on 0 and gives all
    // 6. A second order column that tells the 300s apart removes the tie, so Top 2 is again 2
    // rows, 1001 and 1003. Without an Order By nothing ties and the count is exact.
    const std::vector<Case> cases = {
        {"Select Top 2 客户编号, 消费合计 From clientTable Order By 消费合计 Desc", {}, {"1001|500", "1002|300", "1003|300"}, nullptr, true},
        {"Select Top 3 * From clientTable Order By 消费合计 Desc", {}, {"#3"}, nullptr},
        {"Select Top 4 客户编号 From clientTable Order By 消费合计 Desc", {}, {"#4"}, nullptr},
        {"Select Top 5 客户编号 From clientTable Order By 消费合计 Desc", {}, {"#6"}, nullptr},
        {"Select Top 1 客户编号 From clientTable Order By 消费合计", {}, {"1005", "1006"}, nullptr, true},
        {"Select Top 2 客户编号 From clientTable Order By 消费合计 Desc, 客户编号 Desc", {}, {"1001", "1003"}, nullptr},
        {"Select Top 2 * From clientTable", {}, {"#2"}, nullptr},
        {"Select Top 2 客户编号 From clientTable Where 业务员编号 = ? Order By 消费合计 Desc", {"S01"}, {"1001", "1003"}, nullptr},
        {"Select Top 1 业务员编号, Sum(消费合计) As 营业额 From clientTable Group By 业务员编号 Order By Sum(消费合计) Desc", {},
         {"S01|900"}, nullptr, false, true},
        {"Select Top 2 业务员编号 From clientTable Group By 业务员编号", {}, {"S01", "S02"}, nullptr, false, true},
        {"Select Top 50 Percent 客户编号 From clientTable Order By 消费合计 Desc", {}, {"1001", "1002", "1003"}, nullptr, true},
        {"Select Top 10 Percent 客户编号 From clientTable Order By 消费合计 Desc", {}, {"1001"}, nullptr},
        {"Select Top 50 Percent 客户编号 From clientTable", {}, {"1001", "1002", "1003"}, nullptr},
        {"Select Top 2 Distinct 地区 From clientTable", {}, {"上海", "北京"}, nullptr},
        {"Select Distinct Top 1 地区 From clientTable Order By 地区 Desc", {}, {"广州"}, nullptr},
        {"Select 客户编号 From clientTable Where 客户编号 In (Select Top 1 客户编号 From buyList Order By 实付 Desc)", {},
         {"1001", "1002", "1003"}, nullptr},
        {"Select 客户编号 From clientTable Where 客户编号 In (Select Top 1 客户编号 From buyList)", {}, {"1001"}, nullptr},
    };
    // A percentage is taken of the six rows and rounded up: 50 percent gives 3, and 10 percent is
    // 0.6 and gives 1. In a subquery the ties count too: the highest 实付, 300, belongs to three
    // clients, so In (Select Top 1 ...) finds all three.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jet);
        try {
            expectRows(c, run(c.jet, c.params));
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.jet << ": " << e.what();
        }
    }
    // The names of the fields are those of the statement.
    sqlite3_stmt* s = nullptr;
    // The query itself is taken from the end of the list, the same statement whose rows run()
    // returns.
    std::string sql = ado::jet::translate(db, "Select Top 3 * From clientTable Order By 消费合计 Desc").statements.back();
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK);
    // clientTable has ten columns, so a helper column used to find the ties would show up here as
    // an eleventh.
    EXPECT_EQ(sqlite3_column_count(s), 10);
    EXPECT_STREQ(sqlite3_column_name(s, 0), "流水号");
    EXPECT_STREQ(sqlite3_column_name(s, 9), "差额利润率");
    // SQLite reports a source table and a declared type only for a result that is a plain column
    // reference. Both being present shows that the Top rewrite still passes the columns through
    // and does not turn them into expressions.
    EXPECT_STREQ(sqlite3_column_table_name(s, 1), "clientTable");
    EXPECT_STREQ(sqlite3_column_decltype(s, 2), "TEXT(50)");
    sqlite3_finalize(s);
}

// ---- Tokens and expressions ----

TEST_F(JetSql, DateLiterals) {
    // Year first with dashes or slashes, or month first with slashes: #5/3/2004# is the third of
    // May. The padded year-first form matters because dates are stored as text, where '2004-5-3'
    // would sort after '2004-11-21'.
    EXPECT_EQ(sqliteOf("Select * From buyList Where 日期 = #2004-5-3#"), "SELECT * FROM buyList WHERE 日期 = '2004-05-03'");
    EXPECT_EQ(sqliteOf("Select * From buyList Where 日期 = #2004/5/3#"), "SELECT * FROM buyList WHERE 日期 = '2004-05-03'");
    EXPECT_EQ(sqliteOf("Select * From buyList Where 日期 = #5/3/2004#"), "SELECT * FROM buyList WHERE 日期 = '2004-05-03'");
    EXPECT_EQ(sqliteOf("Select * From buyList Where 日期 < #2004-12-31 8:05:00#"),
              "SELECT * FROM buyList WHERE 日期 < '2004-12-31 08:05:00'");
    // A midnight time is left out to match stored dates that have none. As text '2004-12-31' is
    // smaller than '2004-12-31 00:00:00', so with the time kept, this < would let the day itself
    // in.
    EXPECT_EQ(sqliteOf("Select * From buyList Where 日期 < #2004-12-31 0:00:00#"), "SELECT * FROM buyList WHERE 日期 < '2004-12-31'");
    EXPECT_EQ(run("Select 流水号 From buyList Where 日期 = #2004-5-3#"), (Rows{"1", "2"}));
    // Row 4 is dated 2005-01-01, exactly the excluded upper bound, and row 5 of February lies
    // below the lower one.
    EXPECT_EQ(run("Select 流水号 From buyList Where (日期 >= #2004-4-1#) And (日期 < #2005-1-1#)"), (Rows{"1", "2", "3"}));
    EXPECT_EQ(run("Select 流水号 From buyList Where 日期 >= #2005-1-1#"), (Rows{"4"}));
    EXPECT_EQ(run("Select 流水号 From buyList Where 日期 <= #2004-12-31#"), (Rows{"1", "2", "3", "5"}));
    // A day that does not exist, a month that does not exist, a text that is no date and a literal
    // without its closing #. They must be refused at the translation, with a message that speaks
    // of the date.
    for (const char* bad : {"Select * From buyList Where 日期 = #2004-2-30#", "Select * From buyList Where 日期 = #2004-13-1#",
                            "Select * From buyList Where 日期 = #abc#", "Select * From buyList Where 日期 = #2004-1-1"}) {
        try {
            translate(db, bad);
            ADD_FAILURE() << bad;
        } catch (const vb::VbError& e) {
            EXPECT_EQ(e.number(), vb::err::SyntaxError) << bad;
            EXPECT_NE(e.description().find("日期"), std::string::npos) << e.description();
        }
    }
    // A # inside a quoted text is text.
    EXPECT_EQ(sqliteOf("Select * From clientTable Where 单位名称 = 'a#1#'"), "SELECT * FROM clientTable WHERE 单位名称 = 'a#1#'");
}

TEST_F(JetSql, WordsOperatorsAndNames) {
    // True is -1 in Jet, where SQLite's own would be 1.
    EXPECT_EQ(run("Select True As a, False As b"), (Rows{"-1|0"}));
    EXPECT_EQ(run("Select 7 Mod 3 As r"), (Rows{"1"}));
    EXPECT_EQ(run("Select [客户编号], [单位名称] From [clientTable] Where [客户编号] = '1001'"), (Rows{"1001|Alpha Co"}));
    EXPECT_EQ(run("Select clientTable.客户编号 From clientTable Where clientTable.客户编号 = '1001'"), (Rows{"1001"}));
    EXPECT_EQ(run("select 客户编号 from clientTable where 客户编号 = '1001' order by 客户编号 desc"), (Rows{"1001"}));
    // Not takes in the comparison only and And comes after it: of the clients in 北京, 1001, 1003
    // and 1006, the first is left out.
    EXPECT_EQ(run("Select 客户编号 From clientTable Where Not 客户编号 = '1001' And 地区 = '北京'"), (Rows{"1003", "1006"}));
    EXPECT_EQ(run("Select 客户编号 From clientTable Where 客户编号 In ('1001', '1003')"), (Rows{"1001", "1003"}));
    // This works because 客户编号 in buyList has no Null; a single Null in the list would make Not In
    // true for no row.
    EXPECT_EQ(run("Select 客户编号 From clientTable Where 客户编号 Not In (Select 客户编号 From buyList)"), (Rows{"1005", "1006"}));
    EXPECT_EQ(run("Select 客户编号 From clientTable Where 单位名称 Like '%co%'"), (Rows{"1001", "1002"}));
    EXPECT_EQ(run("Select 客户编号 From clientTable Where 单位名称 = 'ALPHA co'"), (Rows{"1001"}));
    EXPECT_EQ(run("Select 客户编号 From clientTable Where 行业 Is Null"), (Rows{"1006"}));
    // Both ends count: the prices are 10, 5 and 30, and the first two lie on the bounds.
    EXPECT_EQ(run("Select 品名 From productTable Where 单价 Between 5 And 10"), (Rows{"苹果", "Banana"}));
    // No client has this name; the point is that the doubled quote stays inside the text and the
    // statement still parses.
    EXPECT_EQ(run("Select 客户编号 As 编号 From clientTable Where 客户编号 = 'it''s'"), (Rows{}));
    // A parameter stays a parameter; a ? inside a text is text.
    EXPECT_EQ(sqliteOf("Select * From clientTable Where 单位名称 = '?' And 客户编号 = ?"),
              "SELECT * FROM clientTable WHERE 单位名称 = '?' And 客户编号 = ?");
    // Unnamed expressions get Jet's names.
    sqlite3_stmt* s = nullptr;
    // The numbers start at 1000 and rise by one for each unnamed expression, while the plain
    // column keeps its own name.
    std::string sql = ado::jet::translate(db, "Select Count(*), Sum(实付), 客户编号 From buyList Group By 客户编号").statements[0];
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK);
    EXPECT_STREQ(sqlite3_column_name(s, 0), "Expr1000");
    EXPECT_STREQ(sqlite3_column_name(s, 1), "Expr1001");
    EXPECT_STREQ(sqlite3_column_name(s, 2), "客户编号");
    sqlite3_finalize(s);
}

TEST_F(JetSql, AmpersandJoinsTexts) {
    EXPECT_EQ(run("Select 客户编号 & '-' & 单位名称 As x From clientTable Where 客户编号 = '1001'"), (Rows{"1001-Alpha Co"}));
    EXPECT_EQ(run("Select 行业 & 'x' As y From clientTable Where 客户编号 = '1006'"), (Rows{"x"}));  // Null joins as ""
    EXPECT_EQ(run("Select 1 + 2 & 3 As z"), (Rows{"33"}));  // & binds looser than +
    // A number is joined in its VB form: 100 * 0.1 becomes "10" and then "10%", where SQLite's ||
    // would write "10.0%".
    EXPECT_EQ(run("Select 0.5 & '' As z, 100 * 0.1 & '%' As p"), (Rows{"0.5|10%"}));
    // The join binds tighter than the comparison, so both sides are put together first and '1001'
    // is compared with '1001'.
    EXPECT_EQ(run("Select 客户编号 From clientTable Where 客户编号 & '' = '100' & '1'"), (Rows{"1001"}));
    // Joins inside a function's argument and inside parentheses are translated too: Left('beta
    // cozz', 2) is 'be', and '1002!' is added to it.
    EXPECT_EQ(run("Select Left(单位名称 & 'zz', 2) & (客户编号 & '!') As w From clientTable Where 客户编号 = '1002'"), (Rows{"be1002!"}));
}

// None of these statements but the last has an Order By, and the rows must still come sorted by
// their keys. The Chinese keys sort by their bytes: 上海, 北京, 广州.
TEST_F(JetSql, GroupByAndDistinctReturnKeyOrder) {
    EXPECT_EQ(run("Select distinct 地区 From clientTable"), (Rows{"上海", "北京", "广州"}));
    EXPECT_EQ(run("Select Distinct 地区, 业务员编号 From clientTable"),
              (Rows{"上海|S02", "上海|S03", "北京|S01", "北京|S02", "广州|s01"}));
    EXPECT_EQ(run("Select 地区, Count(*) As n From clientTable Group By 地区"), (Rows{"上海|2", "北京|3", "广州|1"}));
    EXPECT_EQ(run("Select 地区 From clientTable Group By 地区 Having Count(*) > 1"), (Rows{"上海", "北京"}));
    // NOCASE decides the comparison: by plain bytes the capitals of Delta, Echo and Foxtrot would
    // sort before 'c' and be returned too.
    EXPECT_EQ(run("Select Distinct 单位名称 From clientTable Where 单位名称 < 'c'"), (Rows{"Alpha Co", "beta co"}));
    // 'Retail' and 'retail' form one group whose spelling is open, hence the fold. The Null group
    // comes first.
    Rows industries = run("Select 行业, Count(*) As n From clientTable Group By 行业");
    for (auto& r : industries) r = fold(r);
    EXPECT_EQ(industries, (Rows{"NULL|1", "RETAIL|2", "工业|3"}));
    // The rows of 500, 300 and 300 stay three, because their serials differ and so no two rows are
    // alike.
    EXPECT_EQ(run("Select Distinct * From saleTable Where 实收 > 200").size(), 3u);
    EXPECT_EQ(run("Select 地区 From clientTable Group By 地区 Order By 地区 Desc"), (Rows{"广州", "北京", "上海"}));
}

// Lengths and positions count characters, not bytes: Len('苹果汁') is 3. DateAdd keeps within the
// month, so January 31 plus a month is February 29 in 2004. DateDiff counts boundaries crossed, so
// January 31 to February 1 is one month. DateSerial carries month 13 into the next January.
TEST_F(JetSql, JetFunctions) {
    // The roundings differ on purpose-built halves: CInt(2.5) is 2 and CLng(3.5) is 4, going to
    // the even neighbour, while Format(2.5, '0') gives 3. Int(-1.5) goes down to -2 and Fix(-1.5)
    // toward zero to -1. IsNull and IsNumeric answer -1 for true, but a bare comparison keeps
    // SQLite's 1, as in the Date() entry.
    const std::vector<Case> cases = {
        {"Select Left(品名, 1) As a, Len(品名) As b, Mid(品名, 2, 2) As c, Right('abc', 2) As d, Mid('abcdef', 3) As e From productTable Where 产品编号 = 'P02'",
         {}, {"B|6|an|bc|cdef"}, nullptr},
        {"Select Left('苹果汁', 2) As a, Len('苹果汁') As b, Mid('苹果汁', 3, 1) As c", {}, {"苹果|3|汁"}, nullptr},
        {"Select Year(日期) As y, Month(日期) As m, Day(日期) As d From buyList Where 流水号 = 4", {}, {"2005|1|1"}, nullptr},
        {"Select Year(#2004-5-3#) As y, Month('2004-5-3') As m", {}, {"2004|5"}, nullptr},
        {"Select Format(日期, 'yyyy-mm') As a, Format(日期, 'yyyy-m-d') As b From buyList Where 流水号 = 5", {}, {"2004-02|2004-2-1"}, nullptr},
        {"Select Format(1234.5, '#,##0.00') As a, Format(0.256, '0.0%') As b, Format(2.5, '0') As c, Format(7, '000') As d", {},
         {"1,234.50|25.6%|3|007"}, nullptr},
        {"Select Format(-3.14159, '0.00') As a, Format(0.5, '#.##') As b, Format(12, 'Fixed') As c", {}, {"-3.14|.5|12.00"}, nullptr},
        {"Select IIf(消费合计 > 200, 'big', 'small') As s From clientTable Where 客户编号 In ('1001', '1004')", {}, {"big", "small"}, nullptr},
        {"Select Val(折扣) As v, Val('12abc') As w, Val('abc') As x From buyList Where 流水号 = 5", {}, {"100|12|0"}, nullptr},
        {"Select CStr(1.5) As a, CDbl('2.5') As b, CInt(2.5) As c, CLng(3.5) As d, Int(-1.5) As e, Fix(-1.5) As f", {},
         {"1.5|2.5|2|4|-2|-1"}, nullptr},
        {"Select DateAdd('m', 1, #2004-1-31#) As a, DateAdd('d', -1, '2004-03-01') As b, DateAdd('yyyy', 1, 日期) As c From buyList Where 流水号 = 5",
         {}, {"2004-02-29|2004-02-29|2005-02-01"}, nullptr},
        {"Select DateDiff('d', #2004-1-1#, #2004-3-1#) As a, DateDiff('m', #2004-1-31#, #2004-2-1#) As b, DateDiff('yyyy', 日期, #2006-1-1#) As c From buyList Where 流水号 = 4",
         {}, {"60|1|1"}, nullptr},
        {"Select DateSerial(2004, 13, 1) As a, DateValue('2004-5-3 10:00:00') As b, Weekday(#2004-5-3#) As c", {},
         {"2005-01-01|2004-05-03|2"}, nullptr},
        {"Select Trim('  x  ') As a, LTrim('  x') As b, RTrim('x  ') As c, UCase('ab苹') As d, LCase('AB') As e", {},
         {"x|x|x|AB苹|ab"}, nullptr},
        {"Select Nz(行业, 'none') As a, IsNull(行业) As b From clientTable Where 客户编号 = '1006'", {}, {"none|-1"}, nullptr},
        {"Select InStr('Hello', 'L') As a, InStr(4, 'Hello', 'l') As b, InStr('Hello', 'z') As c, Replace('a-b-c', '-', '+') As d", {},
         {"3|4|0|a+b+c"}, nullptr},
        {"Select Len(Date()) As a, Len(Now()) As b, Date() = Format(Now(), 'yyyy-mm-dd') As c", {}, {"10|19|1"}, nullptr},
        {"Select first(客户编号) As a, LAST(客户编号) As b From buyList", {}, {"1001|1004"}, nullptr},
        {"Select Max(日期) As a, Min(品名) As b, Avg(数量) As c, Count(*) As d From buyList", {}, {"2005-01-01|Banana|26|5"}, nullptr},
        {"Select IsNumeric('12') As a, IsNumeric('x') As b, IsDate('2004-2-30') As c, IsDate('2004-2-29') As d, Abs(-2) As e, Sgn(-3) As f", {},
         {"-1|0|0|-1|2|-1"}, nullptr},
        {"Select Round(2.5) As a, Round(3.5) As b, Round(1.2351, 2) As c, Str(5) As d, Space(2) & '|' As e", {}, {"2|4|1.24| 5|  |"}, nullptr},
        {"Select 客户编号 From clientTable Where Left(客户编号, 3) = '100' And Len(单位名称) > 7", {}, {"1001"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jet);
        try {
            expectRows(c, run(c.jet, c.params));
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.jet << ": " << e.what();
        }
    }
    // A conversion that fails raises with the kernel's description.
    EXPECT_THROW(run("Select CDbl('abc') As x"), std::runtime_error);
}

// A function the program adds is called by its name, in any case, and gets
// each value as a recordset's cell holds it: a double as the number's text.
TEST_F(JetSql, AnAddedFunctionIsCalledByItsName) {
    // Null is handed on as Null by the function itself, which is what the Is Null column below
    // tests.
    ado::addFunction("TwiceOf", [](const vb::Variant& v) {
        return v.isNull() ? vb::Variant::null() : vb::Variant(vb::textOf(v) + vb::textOf(v));
    });
    // SetUp registered the functions before this one was added, so the connection has to be given
    // them again.
    ado::jet::registerFunctions(db);
    // 1001.0 arrives as the text "1001", so doubled it is "10011001" and not "1001.01001.0". The
    // Is Null answers 1, SQLite's own true.
    EXPECT_EQ(run("Select twiceOf('ab') As a, TwiceOf(Null) Is Null As b, TWICEOF(1001.0) As c, TwiceOf(7) As d"),
              Rows{"abab|1|10011001|77"});
    // Not a Jet function: unknown before it is added.
    EXPECT_THROW(run("Select ThriceOf('a') As a"), std::runtime_error);
}

// Sum keeps what each addition rounds away: the total of many amounts is
// their sum rounded once, never a drift into the digits a text shows. What
// else it gives is SQLite's own: Null for no value, a whole number while
// every value is one, an error past 64 bits, a text read by its number.
TEST_F(JetSql, SumIsTheAmountsSumRoundedOnce) {
    // x has no declared type and so no affinity: whole numbers, doubles and texts stay as
    // inserted. A DOUBLE column would turn the whole numbers into doubles and spoil the checks of
    // the type.
    runSqlite("CREATE TABLE amounts (k TEXT, x)");
    runSqlite("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
              "INSERT INTO amounts SELECT 'tenths', 0.1 FROM n");
    runSqlite("INSERT INTO amounts VALUES ('back', 0.1), ('back', 0.2), ('back', -0.3), ('none', NULL), "
              "('whole', 1), ('whole', 2), ('texts', '12'), ('texts', 'abc'), ('texts', 0.5), "
              "('past', 9223372036854775807), ('past', 1), ('huge', 1e308), ('huge', 1e308), ('huge', -1)");
    // 'none' has one row holding Null and 'nothing' has no row at all; both must sum to Null. In
    // 'texts' the 'abc' counts as 0, so 12 + 0 + 0.5 is 12.5. In 'huge' the sum is infinite after
    // two values, and the -1 must leave it infinite.
    const struct {
        const char* group;
        const char* sum;
        const char* type;
    } cases[] = {
        {"tenths", "10", "real"},  // a plain total: 9.99999999999998
        {"back", "0", "real"},     // a plain total: 5.55111512312578E-17
        {"none", "Null", "null"},
        {"nothing", "Null", "null"},
        {"whole", "3", "integer"},
        {"texts", "12.5", "real"},
        {"huge", "1.#INF", "real"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(run("Select Sum(x) As s From amounts Where k = ?", {c.group}), Rows{c.sum});
        // The text "10" does not tell a whole number from a double, so the type is asked
        // separately, with a statement sent to SQLite untranslated.
        EXPECT_EQ(runSqlite("SELECT typeof(sum(x)) FROM amounts WHERE k = ?", {c.group}), Rows{c.type});
    }
    // Three groups in one statement: what one sum has gathered must not carry over into the next.
    EXPECT_EQ(run("Select k, Sum(x) As s From amounts Where k In ('tenths', 'back', 'whole') Group By k"),
              (Rows{"back|0", "tenths|10", "whole|3"}));
    // The overflow comes while the rows are computed, so it reaches the test as the exception
    // runSqlite() throws after its loop.
    EXPECT_THROW(run("Select Sum(x) As s From amounts Where k = 'past'"), std::runtime_error);
    // A window over the amounts, a running one and a sliding one (rows leave the frame).
    EXPECT_EQ(runSqlite("SELECT group_concat(s, ' ') FROM (SELECT sum(x) OVER (ORDER BY rowid) AS s FROM amounts "
                        "WHERE k = 'back')"),
              Rows{"0.1 0.3 0.0"});
    // The frame is the current row and the one before it: 1 alone, then 1 + 2 = 3. Printed without
    // a decimal, both are still whole numbers, unlike the 0.0 of the doubles above.
    EXPECT_EQ(runSqlite("SELECT group_concat(s, ' ') FROM (SELECT sum(x) OVER (ORDER BY x ROWS 1 PRECEDING) AS s "
                        "FROM amounts WHERE k = 'whole')"),
              Rows{"1 3"});
}

// The same Jet text is translated twice around a change of the source table; an answer remembered
// from the first time would lack the new column.
TEST_F(JetSql, TranslationsThatLookAtTheDatabaseFollowItsChanges) {
    const char* copy = "Select * Into clientCopy From clientTable";
    // The first statement is the CREATE TABLE, where the source's columns are spelled out. It is
    // never run, so clientCopy does not exist and the second translation is not refused.
    const std::string before = translate(db, copy).statements.front();
    ASSERT_EQ(sqlite3_exec(db, "ALTER TABLE clientTable ADD COLUMN 备注 TEXT(10)", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string after = translate(db, copy).statements.front();
    EXPECT_EQ(before.find("备注"), std::string::npos);
    EXPECT_NE(after.find("备注"), std::string::npos) << after;
    // A drop is translated against the tables there are now, every time.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE gone (a)", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(translate(db, "Drop Table gone").kind, ado::jet::Translation::Kind::DropTable);
    // Dropped through SQLite directly, so the translator can learn of it only by looking at the
    // database again.
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE gone", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_THROW(translate(db, "Drop Table gone"), vb::VbError);
}

TEST_F(JetSql, UnsupportedOrMalformedStatementsRaiseClearly) {
    // Misspelt or unsupported verbs, empty and blank texts, unclosed quotes, brackets and
    // parentheses, a Top without a number, a missing target name, two statements in one text, a
    // target in another database, and an & without its right side. They all have to fail in
    // translate(), under one error number, before anything runs.
    for (const char* bad : {"Selec * From clientTable", "Transform Count(*) Select 1", "", "   ", "Select * From clientTable Where 单位名称 = 'abc",
                            "Select * From [clientTable", "Select (1 From clientTable", "Select Top x * From clientTable",
                            "Select * Into From clientTable", "Select * From clientTable; Delete * From clientTable",
                            "Select * Into t In 'other.mdb' From clientTable", "Select 1 & From clientTable"}) {
        try {
            translate(db, bad);
            ADD_FAILURE() << "no error: " << bad;
        } catch (const vb::VbError& e) {
            EXPECT_EQ(e.number(), vb::err::SyntaxError) << bad;
            EXPECT_FALSE(e.description().empty()) << bad;
        }
    }
}

// Parentheses as deep as are taken translate, the & inside them joined; one
// level deeper is refused with a message, as is a far deeper statement.
TEST_F(JetSql, AStatementNestedPastTheLimitIsRefused) {
    // Writes open depth times, the inner expression, and as many closing parentheses: depth 2 with
    // "Len(" and x gives Len(Len(x)). So open has to contain exactly one opening parenthesis.
    auto nested = [](int depth, const std::string& open, const std::string& inner) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += open;
        return "Select " + s + inner + std::string(static_cast<std::size_t>(depth), ')') + " From clientTable";
    };
    // Plain parentheses and function calls share the same limit.
    for (const char* open : {"(", "Len("}) {
        SCOPED_TRACE(open);
        // 1000 levels is the deepest that is taken. The innermost & must still have become a
        // jet_concat call, which shows that the translation reached the bottom.
        const std::string sql = translate(db, nested(1000, open, "'a' & 单位名称")).statements.front();
        EXPECT_NE(sql.find("jet_concat('a',单位名称)"), std::string::npos) << sql.substr(sql.size() - 200);
        // 1001 is the first depth past the limit. 20000 shows that the refusal comes as an
        // ordinary error even at a depth where unlimited recursion could exhaust the stack.
        for (int depth : {1001, 20000}) {
            try {
                translate(db, nested(depth, open, "'a' & 单位名称"));
                ADD_FAILURE() << "no error at " << depth;
            } catch (const vb::VbError& e) {
                EXPECT_EQ(e.number(), vb::err::SyntaxError);
                EXPECT_NE(e.description().find("嵌套"), std::string::npos) << e.description();
            }
        }
    }
}

}  // namespace
