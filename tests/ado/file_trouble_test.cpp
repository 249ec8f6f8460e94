// Failures of the disk or the file are said as what they are: the disk could
// not be read (the file may well be whole), the disk is read-only, the file is
// empty or damaged; a file another program holds is in use, never a table
// that is not there.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ado/ado.h"
#include "platform/ado/detail.h"
#include "tests/ado/ado_fixture.h"
#include "tests/support/failing_disk.h"
#include "tests/support/foreign_program.h"
#include "tests/support/system_call_fault.h"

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
    const ado::RecordsetPtr lines = ado::Recordset::open(conn, "Select * From buyList");
    fs::resize_file(path, 0);
    const std::string why =
        adotest::descriptionOf([&] { ado::Recordset::open(conn, "Select * From saleTable")->RecordCount(); });
    EXPECT_EQ(why, ado::detail::damagedFileText(path, "no such table: saleTable")) << why;
    // Every write says so too, and none makes the empty file a database of
    // its own tables.
    const struct {
        const char* name;
        std::function<void()> write;
    } writes[] = {
        {"an insert", [&] { conn.Execute("Insert Into saleTable Values ('2004-3', 1)"); }},
        {"a table made", [&] { conn.Execute("Create Table 临时表 (a Text(10))"); }},
        {"a look at a table's fields before a write", [&] { conn.tableFields("buyList"); }},
        {"a set's edit", [&] {
             lines->Fields("次数") = 9;
             lines->Update();
         }},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.name);
        const std::string said = adotest::descriptionOf(w.write);
        EXPECT_EQ(said.rfind("数据库文件 '" + path + "' 是空的或已经损坏（", 0), 0u) << said;
        EXPECT_EQ(fs::file_size(path), 0u);
    }
}

// One read the disk fails (an EIO, which SQLite's own layer gives as a
// damaged file, "malformed") at a read and at a write: said as the disk that
// could not read, not as a damaged file; the file was whole all along.
TEST_F(FileTrouble, AReadTheDiskFailsOnceIsSaidAsTheDiskNotAsADamagedFile) {
    ado::Connection conn;
    conn.Open(path);
    const struct {
        const char* name;
        std::function<void()> run;
    } steps[] = {
        {"a read", [&] { ado::Recordset::open(conn, "Select * From buyList")->RecordCount(); }},
        {"a write", [&] { conn.Execute("Update buyList Set 次数 = 7"); }},
        {"an opening", [&] {
             ado::Connection another;
             another.Open(path);
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Another program's write: the next read goes to the disk.
        adotest::rawExec(path, "UPDATE buyList SET 次数 = 1");
        std::string why;
        {
            testsupport::SystemCallFault fault(testsupport::SystemCallFault::Call::Read,
                                               fs::path(path).filename().string());
            fault.arm();
            why = adotest::descriptionOf(step.run);
            EXPECT_EQ(fault.failures(), 1);
        }
        // In SQLite's words where its statement failed; at the opening, where
        // the header read is the layer's own, in none.
        EXPECT_EQ(why.rfind(kUnreadable + path + "'（", 0), 0u) << why;
        if (std::string_view(step.name) != "an opening")
            EXPECT_EQ(why, kUnreadable + path + "'（database disk image is malformed）：磁盘或它的连接出了问题，"
                                              "文件本身不一定损坏；请检查磁盘后再试。");
        EXPECT_EQ(adotest::rawText(path, "SELECT count(*) FROM buyList WHERE 次数 = 7"), "0");
        EXPECT_EQ(ado::Recordset::open(conn, "Select * From buyList")->RecordCount(), 6);
    }
    EXPECT_EQ(adotest::rawText(path, "PRAGMA integrity_check"), "ok");
}

// A file another program left in write-ahead mode (it was killed, its log
// and the log's index beside the file): the program carries the log into the
// file and takes its own journal mode as it opens it, so that the index cut
// short under it by another program is not the program's end.
TEST_F(FileTrouble, AFileLeftInWriteAheadModeIsTakenIntoTheProgramsOwnJournalMode) {
    {
        testsupport::ForeignProgram other(path, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
                                                "INSERT INTO saleTable VALUES ('2004-9', 5)");
        ASSERT_TRUE(other.holds()) << other.why();
        other.kill();
    }
    ASSERT_TRUE(fs::exists(path + "-wal"));
    ASSERT_TRUE(fs::exists(path + "-shm"));
    ado::Connection conn;
    conn.Open(path);
    fs::resize_file(path + "-shm", 0);
    EXPECT_EQ(ado::Recordset::open(conn, "Select * From saleTable Where 日期 = '2004-9'")->RecordCount(), 1);
    conn.Execute("Insert Into saleTable Values ('2004-10', 6)");
    EXPECT_FALSE(fs::exists(path + "-wal"));
    conn.Close();
    EXPECT_EQ(adotest::rawText(path, "PRAGMA journal_mode"), "delete");
    EXPECT_EQ(adotest::rawText(path, "SELECT count(*) FROM saleTable WHERE 日期 IN ('2004-9', '2004-10')"), "2");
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
