// Failures of the disk or the file are said as what they are: the disk could
// not be read (the file may well be whole), the disk is read-only, the file is
// empty or damaged; a file another program holds is in use, never a table
// that is not there.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/ado/ado.h"
#include "platform/ado/detail.h"
#include "tests/ado/ado_fixture.h"
#include "tests/support/failing_disk.h"
#include "tests/support/foreign_program.h"

namespace {

namespace fs = std::filesystem;

using testsupport::FailingDisk;

class FileTrouble : public adotest::AdoFileTest {};

const std::string kUnreadable = "磁盘读不出数据库文件 '";
const std::string kReadOnly = "' 所在的磁盘现在是只读的，写入被拒绝（";

TEST_F(FileTrouble, ADiskThatCannotBeReadIsSaidSoAtTheOpeningAndAtARead) {
    FailingDisk disk(path, FailingDisk::Way::Reads);
    {
        disk.arm();
        ado::Connection conn;
        const std::string why = adotest::descriptionOf([&] { conn.Open(path); });
        EXPECT_EQ(why.rfind(kUnreadable + path + "'（disk I/O error）", 0), 0u) << why;
        EXPECT_FALSE(conn.isOpen());
        disk.arm(false);
    }
    ado::Connection conn;
    conn.Open(path);
    disk.arm();
    const std::string why =
        adotest::descriptionOf([&] { ado::Recordset::open(conn, "Select * From buyList")->RecordCount(); });
    disk.arm(false);
    EXPECT_EQ(why.find(kUnreadable), 0u) << why;
    EXPECT_EQ(why.find("malformed"), std::string::npos) << why;
    EXPECT_EQ(why.find("格式"), std::string::npos) << why;
    // The file was whole all along.
    EXPECT_EQ(ado::Recordset::open(conn, "Select * From buyList")->RecordCount(), 6);
}

TEST_F(FileTrouble, AWriteOnADiskMadeReadOnlyIsSaidSoAndNothingIsWritten) {
    FailingDisk disk(path, FailingDisk::Way::ReadOnly);
    ado::Connection conn;
    conn.Open(path);
    disk.arm();
    const std::string why = adotest::descriptionOf([&] { conn.Execute("Update buyList Set 次数 = 7"); });
    disk.arm(false);
    EXPECT_NE(why.find(kReadOnly), std::string::npos) << why;
    EXPECT_EQ(adotest::rawText(path, "SELECT count(*) FROM buyList WHERE 次数 = 7"), "0");
}

TEST_F(FileTrouble, AFileEmptiedUnderTheProgramIsSaidToBeEmptyOrDamaged) {
    ado::Connection conn;
    conn.Open(path);
    EXPECT_EQ(ado::Recordset::open(conn, "Select * From buyList")->RecordCount(), 6);
    fs::resize_file(path, 0);
    const std::string why =
        adotest::descriptionOf([&] { ado::Recordset::open(conn, "Select * From saleTable")->RecordCount(); });
    EXPECT_EQ(why, ado::detail::damagedFileText(path, "no such table: saleTable")) << why;
}

// The schema cannot be read while another program holds the file: the table
// is not taken for missing.
TEST_F(FileTrouble, ADropOfATableAnotherProgramKeepsLockedSaysTheDatabaseIsInUse) {
    testsupport::ShortLockWaits shortWaits;
    ado::Connection conn;
    conn.Open(path);
    testsupport::ForeignProgram other(path, "BEGIN EXCLUSIVE");
    ASSERT_TRUE(other.holds()) << other.why();
    const double before = shortWaits.waitedMs();
    int number = 0;
    std::string why;
    try {
        conn.Execute("Drop Table saleTable");
    } catch (const vb::VbError& e) {
        number = e.number();
        why = e.description();
    }
    EXPECT_EQ(number, vb::err::DatabaseLocked);
    EXPECT_EQ(why, ado::detail::lockConflictText("database is locked"));
    EXPECT_DOUBLE_EQ(shortWaits.waitedMs() - before, ado::detail::kLockWaitMs);
    other.kill();
    EXPECT_EQ(adotest::rawText(path, "SELECT count(*) FROM sqlite_master WHERE name = 'saleTable'"), "1");
}

// A full disk (or a quota used up) and a failing disk are named as what they
// are, whatever SQLite calls them: at the start-up's check of a write (the
// folder is writable), at a statement and at the commit.
TEST_F(FileTrouble, AFullOrFailingDiskIsNamedAsSuch) {
    enum class At { StartUp, Statement, Commit };
    struct Case {
        const char* name;
        FailingDisk::Way way;
        int error;
        At at;
        std::string said;
    };
    const std::string full = ado::detail::diskFullText("unable to open database file");
    const Case cases[] = {
        {"no journal at the start, EIO", FailingDisk::Way::JournalNotMade, EIO, At::StartUp,
         ado::journalNotMadeText(path, "unable to open database file")},
        {"no journal at the start, ENOSPC", FailingDisk::Way::JournalNotMade, ENOSPC, At::StartUp, full},
        {"no journal at the start, EDQUOT", FailingDisk::Way::JournalNotMade, EDQUOT, At::StartUp, full},
        {"no journal at a write, ENOSPC", FailingDisk::Way::JournalNotMade, ENOSPC, At::Statement, full},
        {"no journal at a write, EDQUOT", FailingDisk::Way::JournalNotMade, EDQUOT, At::Statement, full},
        {"a write over quota", FailingDisk::Way::Writes, EDQUOT, At::Statement,
         ado::detail::diskFullText("disk I/O error")},
        {"a sync without space", FailingDisk::Way::JournalSync, ENOSPC, At::Commit,
         ado::detail::diskFullText("disk I/O error")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FailingDisk disk(path, c.way, c.error);
        ado::Connection conn;
        conn.Open(path);
        std::string why;
        switch (c.at) {
        case At::StartUp:
            disk.arm();
            why = adotest::descriptionOf([&] { conn.checkWritable(); });
            break;
        case At::Statement:
            disk.arm();
            why = adotest::descriptionOf([&] { conn.Execute("Update buyList Set 次数 = 7"); });
            break;
        case At::Commit:
            why = adotest::descriptionOf([&] {
                conn.BeginTrans();
                conn.Execute("Update buyList Set 次数 = 7");
                disk.arm();
                conn.CommitTrans();
            });
            break;
        }
        disk.arm(false);
        EXPECT_GE(disk.failures(), 1);
        EXPECT_EQ(why, c.said);
        EXPECT_EQ(why.find("只读"), std::string::npos);
        conn.Close();
        EXPECT_EQ(adotest::rawText(path, "SELECT count(*) FROM buyList WHERE 次数 = 7"), "0");
    }
}

}  // namespace
