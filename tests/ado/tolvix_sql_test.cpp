// The tolvix-sql maintenance tool, run as a program.
#include <gtest/gtest.h>

#include "tests/ado/ado_fixture.h"
#include "tests/support/run_program.h"

using namespace adotest;

namespace {

// TOLVIX_SQL is the path of the built tool, set outside this source. The result holds the exit
// status and the texts of both output streams, which the tests check separately.
testsupport::ProgramRun runTool(const fs::path& dir, const std::vector<std::string>& args) {
    return testsupport::runProgram(fs::path(TOLVIX_SQL), args, dir);
}

}  // namespace

TEST_F(AdoTest, ToolPrintsRowsAsTabSeparatedText) {
    // The fixture's own connection is closed first, so the tool opens the database file by itself.
    conn.Close();
    testsupport::ProgramRun r = runTool(dir, {path, "Select 订单号, 日期, 单价, 次数, 品名 From buyList"});
    EXPECT_EQ(r.status, 0) << r.err;
    // A header line comes first, then one line for each row. Row 1005 has no values after its
    // number but still prints its four tabs, so the columns stay aligned.
    EXPECT_EQ(r.out,
              "订单号\t日期\t单价\t次数\t品名\n"
              "1001\t2004-2-1\t2.5\t1\tApple\n"
              "1002\t2004-11-21\t3\t2\tO'Brien tea\n"
              "1003\t2005-1-1\t10\t3\tapple pie\n"
              "1004\t2004-2-1\t1\t4\t50%折扣\n"
              "1005\t\t\t\t\n"
              "1012\t2004-12-31\t7\t6\ta_b*c[d]\n");
}

TEST_F(AdoTest, ToolAppliesFilterAndSort) {
    conn.Close();
    // Letter case must not count in either option: 'C1' also finds the stored c1, and the two tie
    // in the sort, so 流水号 descending puts 3 before 1. A bytewise descending sort would put c1
    // ahead of C2.
    testsupport::ProgramRun r = runTool(dir, {path, "Select 流水号, 客户编号 From buyList", "--filter", "客户编号 = 'C2' Or 客户编号 = 'C1'",
                          "--sort", "客户编号 desc, 流水号 desc"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "流水号\t客户编号\n6\tC2\n2\tC2\n3\tc1\n1\tC1\n");
}

TEST_F(AdoTest, ToolPrintsTheRowsAnActionAffected) {
    conn.Close();
    testsupport::ProgramRun r = runTool(dir, {path, "Delete From buyList Where 客户编号 = 'C2'"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2\n");
    // Six rows less the two deleted leave four, read through the path because conn is closed.
    EXPECT_EQ(rawText(path, "Select count(*) From buyList"), "4");
}

TEST_F(AdoTest, ToolReportsErrorsWithExitOne) {
    conn.Close();
    testsupport::ProgramRun r = runTool(dir, {path, "Select * From noSuchTable"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("noSuchTable"), std::string::npos) << r.err;
    r = runTool(dir, {path, "Select * From buyList", "--filter", "客户编号 = 'x"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("客户编号 = 'x"), std::string::npos) << r.err;
    // A mistyped path must fail and leave no new empty database behind, though SQLite creates a
    // missing file by default.
    const std::string missing = (dir / "missing.mdb").string();
    r = runTool(dir, {missing, "Select 1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(missing), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(missing));
    // Without a statement the call itself is wrong, which exits with 2 rather than the 1 of a
    // failed run.
    r = runTool(dir, {path});
    EXPECT_EQ(r.status, 2);
}

// A statement or a filter nested past any a person writes is refused with a
// message, never the end of the program; a filter as deep as is taken reads.
TEST_F(AdoTest, ToolRefusesWhatIsNestedTooDeep) {
    conn.Close();
    // The text open must leave exactly one parenthesis unclosed, as one is closed for each level:
    // nested(2, "Len(", "'x'") gives Len(Len('x')).
    auto nested = [](int depth, const std::string& open, const std::string& inner) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += open;
        return s + inner + std::string(static_cast<std::size_t>(depth), ')');
    };
    struct Case {
        std::vector<std::string> args;
        int status;
        // Looked for in the error text when status is not 0, otherwise in the printed rows.
        const char* said;
    };
    const Case cases[] = {
        {{"Select " + nested(20000, "(", "'a' & 'b'") + " From buyList"}, 1, "嵌套"},
        {{"Select " + nested(20000, "(", "1") + " From buyList"}, 1, "嵌套"},
        {{"Select " + nested(4000, "Len(", "'x'") + " From buyList"}, 1, "嵌套"},
        {{"Select 订单号 From buyList", "--filter", nested(20000, "(", "订单号 = '1001'")}, 1, "嵌套"},
        {{"Select 订单号 From buyList", "--filter", nested(1000, "(", "订单号 = '1001'")}, 0, "订单号\n1001\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{path};
        args.insert(args.end(), c.args.begin(), c.args.end());
        testsupport::ProgramRun r = runTool(dir, args);
        // The argument can run to tens of thousands of characters, so only its start goes into a
        // failure message.
        SCOPED_TRACE(c.args.back().substr(0, 40));
        EXPECT_EQ(r.status, c.status) << r.err.substr(0, 300);
        EXPECT_NE((c.status ? r.err : r.out).find(c.said), std::string::npos) << r.err.substr(0, 300);
    }
}
