// The shop's tools on their command line: the help, a refused option, and no
// option ever taken for the path of a file to write.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_db.h"

namespace {

namespace fs = std::filesystem;

// Starts the built command-line tools as separate programs and checks their exit status, their two
// output streams and the files they leave. One table of tools, filled from path macros set at
// build time, is crossed with one table of argument lists. The later tests go deeper into single
// tools and are compiled only where that tool's macro is defined. Status 0 stands for help or a
// finished run, 2 for a refusal.
struct Tool {
    const char* name;
    const char* program;
};

// A tool whose macro is undefined drops out of the list, so its length depends on the build. The
// name must be spelled as the tool prints it, since the usage check searches for it.
std::vector<Tool> tools() {
    std::vector<Tool> t;
#ifdef TOLVIX_NEWDB
    t.push_back({"tolvix-newdb", TOLVIX_NEWDB});
#endif
#ifdef TOLVIX_SQL
    t.push_back({"tolvix-sql", TOLVIX_SQL});
#endif
#ifdef TOLVIX_GENDB
    t.push_back({"tolvix-gendb", TOLVIX_GENDB});
#endif
#ifdef TOLVIX_XLSREAD
    t.push_back({"tolvix-xlsread", TOLVIX_XLSREAD});
#endif
#ifdef TOLVIX_MDBREAD
    t.push_back({"tolvix-mdbread", TOLVIX_MDBREAD});
#endif
    return t;
}

// Directory order is unspecified, so comparing the result with a list is dependable only for zero
// or one expected name.
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

struct Case {
    std::vector<std::string> args;
    int status;
    bool usageOnOut;  // the usage on standard output (the help) or on standard error (a refusal)
    const char* errorText;  // what the refusal says before the usage, or ""
};

TEST(ToolOptions, HelpAnswersAndUnknownOptionsAreRefusedWithoutWritingAFile) {
    // Help wins wherever it stands, even beside a path. A lone dash counts as an option, and no
    // arguments at all is a refusal too.
    const std::vector<Case> cases = {
        {{"-h"}, 0, true, ""},
        {{"--help"}, 0, true, ""},
        {{"--help", "x.mdb"}, 0, true, ""},
        {{"x.mdb", "-h"}, 0, true, ""},
        {{"--bogus"}, 2, false, "unknown option --bogus"},
        {{"-x", "x.mdb"}, 2, false, "unknown option -x"},
        {{"x.mdb", "--force"}, 2, false, "unknown option --force"},
        {{"-"}, 2, false, "unknown option -"},
        {{}, 2, false, ""},
    };
    const std::vector<Tool> all = tools();
    // With an empty list the loops below would check nothing and the test would still pass.
    ASSERT_GE(all.size(), 2u) << "the tools were not built beside the tests";
    for (const Tool& tool : all) {
        for (const Case& c : cases) {
            // New folders for each case keep one run's files from being counted against the next.
            // Outputs go to a second folder so that they don't show up in the listing of cwd.
            testsupport::TempDir cwd, outputs;
            const testsupport::ProgramRun r = testsupport::runProgram(tool.program, c.args, cwd.path(), outputs.path());
            std::string shown = tool.name;
            for (const auto& a : c.args) shown += " " + a;
            EXPECT_EQ(r.status, c.status) << shown << "\n" << r.err;
            const std::string& usageStream = c.usageOnOut ? r.out : r.err;
            EXPECT_NE(usageStream.find(std::string("usage: ") + tool.name), std::string::npos) << shown;
            if (c.usageOnOut) {
                EXPECT_EQ(r.err, "") << shown;
            }
            // An empty errorText is found at position 0, so this holds trivially for the help
            // cases and the call without arguments.
            EXPECT_NE(r.err.find(c.errorText), std::string::npos) << shown << "\n" << r.err;
            // Nothing was written: no database named after an option, nor x.mdb.
            EXPECT_EQ(filesIn(cwd.path()), std::vector<std::string>{}) << shown;
        }
    }
}

#ifdef TOLVIX_NEWDB
TEST(ToolOptions, APathThatBeginsWithADashIsGivenAfterTheEndOfOptions) {
    testsupport::TempDir cwd, outputs;
    const testsupport::ProgramRun r = testsupport::runProgram(TOLVIX_NEWDB, {"--", "-shop.mdb"}, cwd.path(), outputs.path());
    EXPECT_EQ(r.status, 0) << r.err;
    // Comparing the whole listing also rules out a leftover temporary or journal file beside the
    // database.
    EXPECT_EQ(filesIn(cwd.path()), std::vector<std::string>{"-shop.mdb"});
    EXPECT_EQ(testsupport::querySql((cwd.path() / "-shop.mdb").string(), "SELECT count(*) FROM counterCode").integer, 1);
}
#endif

#ifdef TOLVIX_GENDB
TEST(ToolOptions, TheGeneratorSaysWhatIsWrongWithItsArgumentsBeforeTheUsage) {
    // After PATH come the customer, line and product counts in that order, so "10", "many", "5"
    // fails on the line count.
    const struct {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{}, "PATH is missing"},
        {{""}, "PATH is empty"},
        {{"x.mdb", "10000", "200000"}, "the product count is missing"},
        {{"x.mdb", "10000"}, "the line count and the product count are missing"},
        {{"x.mdb", "10", "many", "5"}, "the line count is not a whole number from 0 to 100000000: many"},
        {{"x.mdb", "-1", "2", "3"}, "the customer count is not a whole number from 0 to 100000000: -1"},
        {{"x.mdb", "1", "2", "3", "4"}, "too many arguments"},
    };
    for (const auto& c : cases) {
        testsupport::TempDir cwd, outputs;
        // Without the leading "--", "-1" would look like an option and not reach the check of the
        // customer count.
        std::vector<std::string> args = {"--"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const testsupport::ProgramRun r = testsupport::runProgram(TOLVIX_GENDB, args, cwd.path(), outputs.path());
        EXPECT_EQ(r.status, 2) << c.said;
        // rfind with position 0 matches only at the very start, so nothing may be printed ahead of
        // the message, and the usage must follow on the next line.
        EXPECT_EQ(r.err.rfind(std::string("tolvix-gendb: ") + c.said + "\nusage: tolvix-gendb", 0), 0u) << r.err;
        EXPECT_EQ(filesIn(cwd.path()), std::vector<std::string>{}) << c.said;
    }
}
#endif

#ifdef TOLVIX_SQL
TEST(ToolOptions, AnOptionWithoutItsValueIsRefused) {
    testsupport::TempDb db;
    testsupport::TempDir outputs;
    // The option stands last, so no argument is left to serve as its value.
    for (const char* option : {"--filter", "--sort"}) {
        const testsupport::ProgramRun r =
            testsupport::runProgram(TOLVIX_SQL, {db.path(), "Select * From clientTable", option}, db.dir(), outputs.path());
        EXPECT_EQ(r.status, 2) << option;
        EXPECT_NE(r.err.find(std::string(option) + " needs a value"), std::string::npos) << r.err;
    }
    // Options may stand before the positional arguments.
    const testsupport::ProgramRun r = testsupport::runProgram(
        TOLVIX_SQL, {"--sort", "counterNum", db.path(), "Select counterNum From counterCode"}, db.dir(), outputs.path());
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the header line is compared, so the result doesn't depend on the rows stored.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "counterNum");
}
#endif

}  // namespace
