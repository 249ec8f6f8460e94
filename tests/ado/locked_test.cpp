// A database that another program holds in a transaction of its own is
// reported as in use, never as a damaged file, at whichever step meets it.
#include <gtest/gtest.h>

#include "tests/ado/ado_fixture.h"
#include "tests/support/foreign_program.h"

using namespace adotest;
using testsupport::ForeignProgram;

TEST_F(AdoTest, AFileAnotherProgramHoldsIsInUseAtTheStepItsLockMeets) {
    conn.Close();
    const std::string sumBefore = db("SELECT sum(次数) FROM buyList");
    const struct {
        const char* held;  // what the other program holds
        int failingStep;   // 0 open, 1 write probe, 2 commit
        const char* description;
    } cases[] = {
        {"BEGIN EXCLUSIVE", 0, "数据库正被另一个程序使用，请稍后再试：database is locked。"},
        {"BEGIN IMMEDIATE", 1, "数据库正被另一个程序使用，请稍后再试：database is locked。"},
        {"BEGIN; SELECT count(*) FROM buyList", 2, "事务不能提交，已经回滚：database is locked。"},
    };
    testsupport::ShortLockWaits shortWaits;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        ForeignProgram other(path, c.held);
        ASSERT_TRUE(other.holds()) << other.why();
        ado::Connection mine;
        int step = 0;
        int number = 0;
        std::string description;
        try {
            mine.Open(path);
            step = 1;
            mine.checkWritable();
            step = 2;
            mine.BeginTrans();
            mine.Execute("Update buyList Set 次数 = 9");
            mine.CommitTrans();
            step = 3;
        } catch (const vb::VbError& e) {
            number = e.number();
            description = e.description();
        }
        EXPECT_EQ(step, c.failingStep);
        EXPECT_EQ(number, vb::err::DatabaseLocked);
        EXPECT_EQ(description, c.description);
        EXPECT_FALSE(mine.inTransaction());
        other.kill();
        // Nothing was written, nothing is left half-done.
        EXPECT_EQ(db("SELECT sum(次数) FROM buyList"), sumBefore);
        EXPECT_FALSE(fs::exists(path + "-journal"));
    }
    // With the other program gone the file is whole and can be written.
    ado::Connection after;
    after.Open(path);
    after.checkWritable();
    EXPECT_EQ(after.Execute("Update buyList Set 次数 = 9"), 6);
}
