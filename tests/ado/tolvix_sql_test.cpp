// The tolvix-sql maintenance tool, run as a program.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/ado/ado_fixture.h"

extern char** environ;

using namespace adotest;

namespace {

struct ToolRun {
    int status = -1;
    std::string out, err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

ToolRun runTool(const fs::path& dir, std::vector<std::string> args) {
    const fs::path tool = fs::path(TOLVIX_SQL);
    args.insert(args.begin(), tool.string());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const fs::path out = dir / "out.txt", err = dir / "err.txt";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    ToolRun r;
    if (posix_spawn(&pid, tool.c_str(), &fa, nullptr, argv.data(), environ) == 0) {
        int st = 0;
        waitpid(pid, &st, 0);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    posix_spawn_file_actions_destroy(&fa);
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

}  // namespace

TEST_F(AdoTest, ToolPrintsRowsAsTabSeparatedText) {
    conn.Close();
    ToolRun r = runTool(dir, {path, "Select 订单号, 日期, 单价, 次数, 品名 From buyList"});
    EXPECT_EQ(r.status, 0) << r.err;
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
    ToolRun r = runTool(dir, {path, "Select 流水号, 客户编号 From buyList", "--filter", "客户编号 = 'C2' Or 客户编号 = 'C1'",
                          "--sort", "客户编号 desc, 流水号 desc"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "流水号\t客户编号\n6\tC2\n2\tC2\n3\tc1\n1\tC1\n");
}

TEST_F(AdoTest, ToolPrintsTheRowsAnActionAffected) {
    conn.Close();
    ToolRun r = runTool(dir, {path, "Delete From buyList Where 客户编号 = 'C2'"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2\n");
    EXPECT_EQ(rawText(path, "Select count(*) From buyList"), "4");
}

TEST_F(AdoTest, ToolReportsErrorsWithExitOne) {
    conn.Close();
    ToolRun r = runTool(dir, {path, "Select * From noSuchTable"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("noSuchTable"), std::string::npos) << r.err;
    r = runTool(dir, {path, "Select * From buyList", "--filter", "客户编号 = 'x"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("客户编号 = 'x"), std::string::npos) << r.err;
    const std::string missing = (dir / "missing.mdb").string();
    r = runTool(dir, {missing, "Select 1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(missing), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(missing));
    r = runTool(dir, {path});
    EXPECT_EQ(r.status, 2);
}
