// The tools and the power going: tolvix-newdb's new database has its name on
// the disk (the folder synced after the name was given and the building file
// removed) before the tool says it wrote it, and what a build cut off earlier
// left beside the target is cleared, never another running build's files or
// the user's; a write of tolvix-sql has its journal's removal on the disk
// before the tool ends, so the next open cannot roll it back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/processes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_db.h"

#if defined(TOLVIX_NEWDB) && defined(TOLVIX_SQL) && defined(TOLVIX_FS_CALLS)

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the programs a test starts, as long as it lives.
class Env {
public:
    Env(const char* name, const std::string& value) : name_(name) { ::setenv(name, value.c_str(), 1); }
    ~Env() { ::unsetenv(name_); }
    Env(const Env&) = delete;
    Env& operator=(const Env&) = delete;

private:
    const char* name_;
};

// Runs a tool with the file-system calls it makes written down; the calls, in order.
std::vector<std::string> callsOf(const char* tool, const std::vector<std::string>& args,
                                 const fs::path& outputs, testsupport::ProgramRun& run) {
    const fs::path log = outputs / "calls.txt";
    fs::remove(log);
    {
        Env calls("TOLVIX_FS_CALLS", log.string());
        Env preload("LD_PRELOAD", TOLVIX_FS_CALLS);
        run = testsupport::runProgram(tool, args, outputs);
    }
    std::ifstream in(log);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

std::string joined(const std::vector<std::string>& calls) {
    std::ostringstream all;
    for (const std::string& c : calls) all << c << "\n";
    return all.str();
}

long lastIndex(const std::vector<std::string>& calls, const std::function<bool(const std::string&)>& is) {
    long found = -1;
    for (long i = 0; i < long(calls.size()); ++i)
        if (is(calls[std::size_t(i)])) found = i;
    return found;
}

void touch(const fs::path& p) { std::ofstream(p) << "x"; }

TEST(NewdbPowerCut, TheFolderIsSyncedAfterTheNewNameIsGivenAndBeforeItSaysWrote) {
    testsupport::TempDir dir, outputs;
    const fs::path folder = fs::canonical(dir.path());
    const std::string target = (folder / "TrovinClientBank.mdb").string();
    testsupport::ProgramRun r;
    const std::vector<std::string> calls = callsOf(TOLVIX_NEWDB, {target}, outputs.path(), r);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "tolvix-newdb: wrote " + target + "\n");
    // The name given (a link, or a rename where the file system has no links),
    // the building names removed, and then the folder synced.
    const long named = lastIndex(calls, [&](const std::string& c) {
        return (c.starts_with("link ") || c.starts_with("rename ")) && c.ends_with(" " + target);
    });
    const long lastRemoval = lastIndex(calls, [&](const std::string& c) {
        return (c.starts_with("unlink ") || c.starts_with("remove ")) && c.find(target + ".tmp-") != std::string::npos;
    });
    const long folderSynced = lastIndex(calls, [&](const std::string& c) { return c == "fsync " + folder.string(); });
    ASSERT_GE(named, 0) << joined(calls);
    EXPECT_GT(folderSynced, named) << joined(calls);
    EXPECT_GT(folderSynced, lastRemoval) << joined(calls);
    // And nothing is left but the database.
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(folder)) left.insert(e.path().filename().string());
    EXPECT_EQ(left, std::set<std::string>{"TrovinClientBank.mdb"});
}

TEST(NewdbPowerCut, WhatACutOffBuildLeftIsClearedAndNothingElse) {
    testsupport::TempDir dir, outputs;
    const fs::path folder = dir.path();
    const std::string ended = std::to_string(testsupport::endedProcess());
    const std::string running = std::to_string(::getpid());
    const std::string t = "TrovinClientBank.mdb.tmp-";
    const std::vector<std::string> cleared = {t + ended + "-0", t + ended + "-0-journal", t + ended + "-7"};
    const std::vector<std::string> kept = {
        t + running + "-0", t + running + "-0-journal",                     // a build that still runs
        t + ended + "-0.bak", t + ended, t + ended + "-", t + "x-0",         // not the tool's names
        t + ended + "-0-journal-old", "-" + ended + "-0",
        "other.mdb.tmp-" + ended + "-0", "notes.txt",                       // another file's
    };
    for (const auto& n : cleared) touch(folder / n);
    for (const auto& n : kept) touch(folder / n);
    fs::create_directory(folder / (t + ended + "-1"));  // a folder is never the tool's
    const fs::path elsewhere = outputs.path() / "mine.txt";
    touch(elsewhere);
    fs::create_symlink(elsewhere, folder / (t + ended + "-2"));

    const testsupport::ProgramRun r =
        testsupport::runProgram(TOLVIX_NEWDB, {(folder / "TrovinClientBank.mdb").string()}, outputs.path());
    ASSERT_EQ(r.status, 0) << r.err;

    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(folder)) left.insert(e.path().filename().string());
    std::set<std::string> expected(kept.begin(), kept.end());
    expected.insert({"TrovinClientBank.mdb", t + ended + "-1", t + ended + "-2"});
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(fs::exists(elsewhere));
}

TEST(SqlToolPowerCut, AWriteHasItsJournalsRemovalOnTheDiskBeforeTheToolEnds) {
    testsupport::TempDb db;
    testsupport::TempDir outputs;
    const fs::path folder = fs::canonical(db.dir());
    const std::string path = (folder / "TrovinClientBank.mdb").string();
    testsupport::ProgramRun r;
    const std::vector<std::string> calls =
        callsOf(TOLVIX_SQL, {path, "Insert Into clientTable (客户编号, 单位名称) Values ('1001', '甲公司')"},
                outputs.path(), r);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1\n");
    const long removed = lastIndex(calls, [&](const std::string& c) { return c == "unlink " + path + "-journal"; });
    const long folderSynced = lastIndex(calls, [&](const std::string& c) { return c == "fsync " + folder.string(); });
    ASSERT_GE(removed, 0) << joined(calls);
    EXPECT_GT(folderSynced, removed) << joined(calls);
    EXPECT_EQ(db.text("Select 单位名称 From clientTable Where 客户编号 = '1001'"), "甲公司");
}

}  // namespace

#endif
