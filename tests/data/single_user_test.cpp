// One program on a database: the lock on the database file itself.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "data/schema.h"
#include "data/single_user.h"
#include "platform/ado/ado.h"
#include "platform/vb/error.h"
#include "tests/support/foreign_program.h"
#include "tests/support/temp_db.h"

namespace {

namespace fs = std::filesystem;
using data::DatabaseLock;
using Outcome = data::DatabaseLock::Outcome;
using testsupport::ForeignProgram;

std::set<std::string> entries(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) out.insert(e.path().string());
    return out;
}

// A database with every kind of name a user may give it.
struct NamedDatabase {
    testsupport::TempDb db;
    fs::path real = db.path();
    fs::path hardLink = db.dir() / "copy" / "shop.mdb";  // another folder, another name
    fs::path link = db.dir() / "elsewhere" / "shop.mdb";
    fs::path folderLink = db.dir() / "folderlink";
    NamedDatabase() {
        fs::create_directory(hardLink.parent_path());
        fs::create_hard_link(real, hardLink);
        fs::create_directory(link.parent_path());
        fs::create_symlink(real, link);
        fs::create_directory_symlink(db.dir(), folderLink);
    }
    std::vector<std::string> names() const {
        return {
            hardLink.string(),                                                        // a hard link
            link.string(),                                                            // a link to the file
            (folderLink / "TrovinClientBank.mdb").string(),                           // through a linked folder
            (db.dir() / "elsewhere" / ".." / "." / "TrovinClientBank.mdb").string(),  // dot parts
            fs::relative(real, fs::current_path()).string(),                          // a relative path
        };
    }
};

TEST(SingleUser, EveryNameOfOneFileMeetsOneLockAndNoFileIsMade) {
    NamedDatabase d;
    const std::set<std::string> before = entries(d.db.dir());
    DatabaseLock first;
    ASSERT_EQ(first.take(d.real.string()), Outcome::Taken);
    EXPECT_EQ(entries(d.db.dir()), before);  // nothing beside the database
    for (const std::string& name : d.names()) {
        EXPECT_TRUE(first.isOn(name)) << name;
        DatabaseLock second;
        EXPECT_EQ(second.take(name), Outcome::HeldByAnother) << name;
        EXPECT_FALSE(second.held());
        ForeignProgram other(name);
        EXPECT_FALSE(other.holds()) << name;
    }
    // Another database in the same folder has a lock of its own.
    const std::string other = d.db.dir() / "other.mdb";
    data::createDatabase(other);
    EXPECT_FALSE(first.isOn(other));
    DatabaseLock third;
    EXPECT_EQ(third.take(other), Outcome::Taken);
    // Letting the first go frees the database for the next, by any name.
    first.release();
    EXPECT_FALSE(first.isOn(d.real.string()));
    DatabaseLock fourth;
    EXPECT_EQ(fourth.take(d.hardLink.string()), Outcome::Taken);
}

TEST(SingleUser, ALockHeldByAnotherProgramRefusesAndItsKillLeavesNoStaleLock) {
    NamedDatabase d;
    ForeignProgram other(d.hardLink.string());
    ASSERT_TRUE(other.holds()) << other.why();
    DatabaseLock mine;
    EXPECT_EQ(mine.take(d.real.string()), Outcome::HeldByAnother);
    // The other program is killed (kill -9): nothing of its lock stays.
    other.kill();
    EXPECT_EQ(mine.take(d.link.string()), Outcome::Taken);
    // And now the other program is the one refused, by any name.
    for (const std::string& name : d.names()) {
        ForeignProgram late(name);
        EXPECT_FALSE(late.holds()) << name;
    }
}

TEST(SingleUser, TheLockLeavesSqliteAloneAndOutlivesOtherDescriptorsOfTheFile) {
    testsupport::TempDb db;
    {
        // SQLite's strongest lock, held by another program, does not meet it.
        ForeignProgram exclusive(db.path(), "BEGIN EXCLUSIVE");
        ASSERT_TRUE(exclusive.holds()) << exclusive.why();
        DatabaseLock probe;
        EXPECT_EQ(probe.take(db.path()), Outcome::Taken);
    }
    DatabaseLock mine;
    ASSERT_EQ(mine.take(db.path()), Outcome::Taken);
    // This program reads and writes the file through SQLite, and closes its
    // connection: a descriptor of the same file is closed.
    {
        ado::Connection c;
        c.Open(db.path());
        c.checkWritable();
        ado::inTransaction(c, [&] { c.Execute("Insert Into clientTable (客户编号) Values ('C1')"); });
        c.Close();
    }
    // A plain descriptor of the file, opened and closed.
    const int fd = ::open(db.path().c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // Another program writes it through SQLite (exclusively, as every commit does).
    {
        ForeignProgram writer(db.path(), "BEGIN EXCLUSIVE; INSERT INTO clientTable (客户编号) VALUES ('C2'); COMMIT");
        EXPECT_TRUE(writer.holds()) << writer.why();
    }
    EXPECT_EQ(db.count("clientTable"), 2);
    EXPECT_EQ(db.text("SELECT group_concat(客户编号) FROM (SELECT 客户编号 FROM clientTable ORDER BY 1)"), "C1,C2");
    // Through all of it the lock held.
    EXPECT_TRUE(mine.held());
    ForeignProgram second(db.path());
    EXPECT_FALSE(second.holds());
}

TEST(SingleUser, TheRunsLockIsKeptForItsDatabaseAndRefusedWhenAnotherHoldsIt) {
    NamedDatabase d;
    const std::string path = d.real.string();
    data::lockForThisRun(path);
    data::lockForThisRun(path);                  // the run holds it already
    data::lockForThisRun(d.hardLink.string());   // by another name, too
    {
        ForeignProgram other(d.link.string());
        EXPECT_FALSE(other.holds());
    }
    testsupport::TempDb second;
    ForeignProgram holder(second.path());
    ASSERT_TRUE(holder.holds()) << holder.why();
    try {
        data::lockForThisRun(second.path());
        ADD_FAILURE() << "a database another program holds was locked";
    } catch (const vb::VbError& e) {
        EXPECT_EQ(e.description(), data::kDatabaseInUseText);
    }
    // A refused lock leaves the run's own lock in place.
    {
        ForeignProgram other(path);
        EXPECT_FALSE(other.holds());
    }
    // A missing database is not locked: opening it says it is missing.
    const std::string missing = d.db.dir() / "missing.mdb";
    data::lockForThisRun(missing);
    EXPECT_FALSE(fs::exists(missing));
    data::unlockForThisRun();
    ForeignProgram after(d.hardLink.string());
    EXPECT_TRUE(after.holds()) << after.why();
}

}  // namespace
