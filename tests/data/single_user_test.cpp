// One program on a database: the lock beside the database file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "data/schema.h"
#include "data/single_user.h"
#include "platform/vb/error.h"
#include "tests/support/lock_holder.h"
#include "tests/support/temp_db.h"

namespace {

namespace fs = std::filesystem;
using data::DatabaseLock;
using Outcome = data::DatabaseLock::Outcome;

TEST(SingleUser, EverySpellingOfOneFileMeetsOneLock) {
    testsupport::TempDb db;
    const fs::path real = db.path();
    fs::create_directory(db.dir() / "elsewhere");
    const fs::path link = db.dir() / "elsewhere" / "shop.mdb";
    fs::create_symlink(real, link);
    const fs::path folderLink = db.dir() / "folderlink";
    fs::create_directory_symlink(db.dir(), folderLink);
    const std::string spellings[] = {
        link.string(),                                                        // a link to the file
        (folderLink / "TrovinClientBank.mdb").string(),                       // through a linked folder
        (db.dir() / "elsewhere" / ".." / "." / "TrovinClientBank.mdb").string(),  // dot parts
        fs::relative(real, fs::current_path()).string(),                      // a relative path
    };
    DatabaseLock first;
    ASSERT_EQ(first.take(real.string()), Outcome::Taken);
    EXPECT_EQ(first.lockFile(), real.string() + ".lock");
    EXPECT_TRUE(fs::exists(first.lockFile()));
    for (const std::string& s : spellings) {
        EXPECT_EQ(data::lockFilePath(s), first.lockFile()) << s;
        DatabaseLock second;
        EXPECT_EQ(second.take(s), Outcome::HeldByAnother) << s;
        EXPECT_FALSE(second.held());
    }
    // Another database in the same folder has a lock of its own.
    const std::string other = db.dir() / "other.mdb";
    data::createDatabase(other);
    DatabaseLock third;
    EXPECT_EQ(third.take(other), Outcome::Taken);
    // Letting the first go frees the database for the next.
    first.release();
    DatabaseLock fourth;
    EXPECT_EQ(fourth.take(link.string()), Outcome::Taken);
}

TEST(SingleUser, ALockHeldByAnotherProcessRefusesAndItsKillLeavesNoStaleLock) {
    testsupport::TempDb db;
    testsupport::ForeignLockHolder other(data::lockFilePath(db.path()));
    ASSERT_TRUE(other.holds());
    DatabaseLock mine;
    EXPECT_EQ(mine.take(db.path()), Outcome::HeldByAnother);
    // The other program is killed (kill -9): its lock file stays, its lock does not.
    other.kill();
    EXPECT_TRUE(fs::exists(data::lockFilePath(db.path())));
    EXPECT_EQ(mine.take(db.path()), Outcome::Taken);
    // And now the other process is the one refused.
    testsupport::ForeignLockHolder late(data::lockFilePath(db.path()));
    EXPECT_FALSE(late.holds());
}

TEST(SingleUser, TheRunsLockIsKeptForItsDatabaseAndRefusedWhenAnotherHoldsIt) {
    testsupport::TempDb db;
    data::lockForThisRun(db.path());
    data::lockForThisRun(db.path());  // the run holds it already
    {
        testsupport::ForeignLockHolder other(data::lockFilePath(db.path()));
        EXPECT_FALSE(other.holds());
    }
    testsupport::TempDb second;
    testsupport::ForeignLockHolder holder(data::lockFilePath(second.path()));
    ASSERT_TRUE(holder.holds());
    try {
        data::lockForThisRun(second.path());
        ADD_FAILURE() << "a database another program holds was locked";
    } catch (const vb::VbError& e) {
        EXPECT_EQ(e.description(), data::kDatabaseInUseText);
    }
    // A refused lock leaves the run's own lock in place.
    {
        testsupport::ForeignLockHolder other(data::lockFilePath(db.path()));
        EXPECT_FALSE(other.holds());
    }
    // A missing database is not locked: opening it says it is missing.
    const std::string missing = db.dir() / "missing.mdb";
    data::lockForThisRun(missing);
    EXPECT_FALSE(fs::exists(data::lockFilePath(missing)));
    data::unlockForThisRun();
    testsupport::ForeignLockHolder after(data::lockFilePath(db.path()));
    EXPECT_TRUE(after.holds());
}

}  // namespace
