// A COMMIT that fails tells what the file holds: a write whose journal was
// already removed when the disk failed (its folder's sync) is stored, and the
// caller goes on as after a success with the user told it is not confirmed on
// the disk; a write that failed before that point is rolled back.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/ado/ado.h"
#include "tests/ado/ado_fixture.h"
#include "tests/support/failing_disk.h"
#include "tests/support/foreign_program.h"
#include "tests/support/power_cut.h"

namespace {

namespace fs = std::filesystem;

using testsupport::FailingDisk;
using testsupport::PowerCut;

// The notices a test's writes give, instead of the windows' message box.
class Notices {
public:
    Notices() : previous_(ado::setStoredWriteNotice([this](const std::string& t) { texts.push_back(t); })) {}
    ~Notices() { ado::setStoredWriteNotice(previous_); }
    std::vector<std::string> texts;

private:
    std::function<void(const std::string&)> previous_;
};

class CommitResult : public adotest::AdoFileTest {
protected:
    // One order line written in one transaction, the disk failing at its
    // commit (or not, with failing false).
    void writeOrder(ado::Connection& conn, FailingDisk& disk, bool failing = true) {
        conn.BeginTrans();
        conn.Execute("Insert Into buyList (订单号, 客户编号, 数量) Values ('2001', 'C9', 4)");
        conn.Execute("Update buyList Set 次数 = 次数 + 1 Where 订单号 = '1001'");
        disk.arm(failing);
        try {
            conn.CommitTrans();
        } catch (...) {
            disk.arm(false);
            throw;
        }
        disk.arm(false);
    }
    std::string stored(const std::string& sql) const { return adotest::rawText(path, sql); }
};

TEST_F(CommitResult, AWriteWhoseFolderSyncFailsAfterTheJournalWentIsStoredAndSaidSo) {
    Notices notices;
    FailingDisk disk(path, FailingDisk::Way::FolderSyncAfterJournalRemoved);
    ado::Connection conn;
    conn.Open(path);
    EXPECT_NO_THROW(writeOrder(conn, disk));
    EXPECT_EQ(disk.failures(), 1);
    ASSERT_EQ(notices.texts.size(), 1u);
    EXPECT_EQ(notices.texts[0], ado::storedButUnconfirmedText("disk I/O error"));
    EXPECT_EQ(notices.texts[0].find("回滚"), std::string::npos);
    // In the file, whole, for this connection and any other.
    EXPECT_EQ(stored("Select Count(*) From buyList Where 订单号 = '2001'"), "1");
    EXPECT_EQ(stored("Select 次数 From buyList Where 订单号 = '1001'"), "2");
    EXPECT_EQ(ado::Recordset::open(conn, "Select * From buyList Where 订单号 = '2001'")->RecordCount(), 1);
    EXPECT_FALSE(conn.inTransaction());
    // The connection writes on.
    conn.Execute("Update buyList Set 次数 = 9 Where 订单号 = '2001'");
    EXPECT_EQ(stored("Select 次数 From buyList Where 订单号 = '2001'"), "9");
    conn.Close();
}

TEST_F(CommitResult, AWriteWhoseJournalSyncFailsIsRolledBackAndSaidSo) {
    Notices notices;
    FailingDisk disk(path, FailingDisk::Way::JournalSync);
    ado::Connection conn;
    conn.Open(path);
    const std::string why = adotest::descriptionOf([&] { writeOrder(conn, disk); });
    EXPECT_GE(disk.failures(), 1);
    EXPECT_EQ(why, ado::rolledBackText("disk I/O error"));
    EXPECT_TRUE(notices.texts.empty());
    EXPECT_EQ(stored("Select Count(*) From buyList Where 订单号 = '2001'"), "0");
    EXPECT_EQ(stored("Select 次数 From buyList Where 订单号 = '1001'"), "1");
    EXPECT_EQ(ado::Recordset::open(conn, "Select * From buyList Where 订单号 = '2001'")->RecordCount(), 0);
    // Nothing was written, so the write may be made again, once.
    writeOrder(conn, disk, false);
    EXPECT_EQ(stored("Select Count(*) From buyList Where 订单号 = '2001'"), "1");
    conn.Close();
}

// A transaction begins by reading the file (so that its commit can be told
// apart later): a file another program holds is in use from that first step,
// and no transaction is left open.
TEST_F(CommitResult, ATransactionOnAFileAnotherProgramHoldsIsRefusedAsInUse) {
    testsupport::ShortLockWaits shortWaits;
    ado::Connection conn;
    conn.Open(path);
    testsupport::ForeignProgram other(path, "BEGIN EXCLUSIVE");
    ASSERT_TRUE(other.holds()) << other.why();
    int number = 0;
    std::string why;
    try {
        conn.BeginTrans();
    } catch (const vb::VbError& e) {
        number = e.number();
        why = e.description();
    }
    EXPECT_EQ(number, vb::err::DatabaseLocked);
    EXPECT_EQ(why, ado::detail::lockConflictText("database is locked"));
    EXPECT_FALSE(conn.inTransaction());
    other.kill();
    conn.BeginTrans();
    conn.Execute("Update buyList Set 次数 = 5 Where 订单号 = '1001'");
    conn.CommitTrans();
    EXPECT_EQ(stored("Select 次数 From buyList Where 订单号 = '1001'"), "5");
}

// Without a notice of the windows' the text still reaches someone.
TEST_F(CommitResult, WithoutANoticeTheStoredWriteIsToldOnTheStandardError) {
    const auto previous = ado::setStoredWriteNotice(nullptr);
    FailingDisk disk(path, FailingDisk::Way::FolderSyncAfterJournalRemoved);
    ado::Connection conn;
    conn.Open(path);
    ::testing::internal::CaptureStderr();
    EXPECT_NO_THROW(writeOrder(conn, disk));
    const std::string err = ::testing::internal::GetCapturedStderr();
    ado::setStoredWriteNotice(previous);
    EXPECT_NE(err.find(ado::storedButUnconfirmedText("disk I/O error")), std::string::npos) << err;
    EXPECT_EQ(stored("Select Count(*) From buyList Where 订单号 = '2001'"), "1");
    conn.Close();
}

// Where the disk failed decides, never what the file shows once SQLite has
// let go of it: another program that commits as the failed COMMIT ends (a
// writer waiting for the lock gets it then) moves the file's change counter
// as this write would have, once or more.
TEST_F(CommitResult, AnotherProgramsCommitsAsTheFailedCommitEndsAreNotTakenForThisWrite) {
    struct Case {
        FailingDisk::Way way;
        int otherCommits;
        bool stored;
    };
    const Case cases[] = {
        {FailingDisk::Way::JournalSync, 0, false},
        {FailingDisk::Way::JournalSync, 1, false},
        {FailingDisk::Way::JournalSync, 2, false},
        {FailingDisk::Way::FolderSyncAfterJournalRemoved, 0, true},
        {FailingDisk::Way::FolderSyncAfterJournalRemoved, 1, true},
        {FailingDisk::Way::FolderSyncAfterJournalRemoved, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored ? "removal's folder sync" : "journal's sync") + ", other commits " +
                     std::to_string(c.otherCommits));
        adotest::rawExec(path, "Delete From buyList Where 订单号 = '2001'; Update buyList Set 次数 = 1 Where 订单号 = '1001'");
        Notices notices;
        FailingDisk disk(path, c.way);
        int ran = 0;
        disk.onceUnlockedAfterFailure([&] {
            for (int i = 0; i < c.otherCommits; ++i) {
                testsupport::ForeignProgram other(path, "Update buyList Set 次数 = 次数 + 1 Where 订单号 = '1001'");
                if (other.holds()) ++ran;
            }
        });
        ado::Connection conn;
        conn.Open(path);
        const std::string why = adotest::descriptionOf([&] { writeOrder(conn, disk); });
        conn.Close();
        EXPECT_EQ(disk.failures(), 1);
        EXPECT_EQ(ran, c.otherCommits);
        EXPECT_EQ(stored("Select Count(*) From buyList Where 订单号 = '2001'"), c.stored ? "1" : "0");
        EXPECT_EQ(stored("Select 次数 From buyList Where 订单号 = '1001'"), std::to_string(1 + c.otherCommits + (c.stored ? 1 : 0)));
        if (c.stored) {
            EXPECT_EQ(why, "");
            EXPECT_EQ(notices.texts.size(), 1u);
        } else {
            EXPECT_EQ(why, ado::rolledBackText("disk I/O error"));
            EXPECT_TRUE(notices.texts.empty());
        }
    }
}

// The journal's removal, the step that makes a commit: failed with the
// journal still there, the next read rolls the write back; done but reported
// failed, the write is stored once the folder is synced.
TEST_F(CommitResult, AJournalsRemovalThatFailsTellsByWhetherTheJournalIsStillThere) {
    struct Case {
        FailingDisk::Way way;
        bool stored;
    };
    for (const Case& c : {Case{FailingDisk::Way::JournalRemovalFails, false},
                          Case{FailingDisk::Way::JournalRemovedButReportedFailed, true}}) {
        SCOPED_TRACE(c.stored ? "removed" : "kept");
        adotest::rawExec(path, "Delete From buyList Where 订单号 = '2001'; Update buyList Set 次数 = 1 Where 订单号 = '1001'");
        Notices notices;
        FailingDisk disk(path, c.way);
        ado::Connection conn;
        conn.Open(path);
        const std::string why = adotest::descriptionOf([&] { writeOrder(conn, disk); });
        EXPECT_EQ(disk.failures(), 1);
        EXPECT_EQ(why, c.stored ? "" : ado::rolledBackText("disk I/O error"));
        EXPECT_EQ(notices.texts.size(), c.stored ? 1u : 0u);
        EXPECT_EQ(ado::Recordset::open(conn, "Select * From buyList Where 订单号 = '2001'")->RecordCount(), c.stored ? 1 : 0);
        conn.Close();
        EXPECT_FALSE(fs::exists(path + "-journal"));
        EXPECT_EQ(stored("Select Count(*) From buyList Where 订单号 = '2001'"), c.stored ? "1" : "0");
        EXPECT_EQ(stored("Select 次数 From buyList Where 订单号 = '1001'"), c.stored ? "2" : "1");
    }
}

// A removal whose folder never syncs, however often it is tried, is in the
// running file and may not outlast a power cut: neither stored nor rolled
// back can be said. A new journal whose folder does not sync stops the
// write before the file is touched.
TEST_F(CommitResult, AFolderThatDoesNotSyncMakesTheWriteUnknownAfterTheRemovalAndRefusedBeforeIt) {
    struct Case {
        PowerCut::FolderSyncs from;
        std::string why;
        const char* inFile;
    };
    const Case cases[] = {
        {PowerCut::FolderSyncs::FailAfterJournalRemoved, ado::unknownIfStoredText("disk I/O error"), "1"},
        {PowerCut::FolderSyncs::FailAsJournalIsMade, ado::rolledBackText("disk I/O error"), "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inFile);
        adotest::rawExec(path, "Delete From buyList Where 订单号 = '2001'; Update buyList Set 次数 = 1 Where 订单号 = '1001'");
        Notices notices;
        std::string why;
        int failures = 0;
        {
            PowerCut power(fs::path(path).parent_path(), 1);
            power.failFolderSyncs(c.from);
            ado::Connection conn;
            conn.Open(path);
            conn.BeginTrans();
            conn.Execute("Insert Into buyList (订单号, 客户编号, 数量) Values ('2001', 'C9', 4)");
            why = adotest::descriptionOf([&] { conn.CommitTrans(); });
            failures = power.folderSyncFailures();
            conn.Close();
        }
        EXPECT_GT(failures, 1);  // tried again
        EXPECT_EQ(why, c.why);
        EXPECT_TRUE(notices.texts.empty());
        EXPECT_EQ(stored("Select Count(*) From buyList Where 订单号 = '2001'"), c.inFile);
    }
}

// A full disk is told in one text, met at a statement or at the commit.
TEST_F(CommitResult, AFullDiskIsToldInOneTextAtAStatementAndAtTheCommit) {
    FailingDisk disk(path, FailingDisk::Way::Full);
    ado::Connection conn;
    conn.Open(path);
    const std::string atCommit = adotest::descriptionOf([&] { writeOrder(conn, disk); });
    conn.BeginTrans();
    disk.arm();
    const std::string atStatement = adotest::descriptionOf([&] {
        conn.Execute("Update buyList Set 次数 = 7 Where 订单号 = '1001'");
        conn.Execute("Insert Into buyList (订单号, 客户编号, 数量) Values ('2002', 'C9', 4)");
    });
    disk.arm(false);
    conn.RollbackTrans();
    EXPECT_GE(disk.failures(), 2);
    EXPECT_EQ(atCommit, ado::detail::diskFullText("database or disk is full"));
    EXPECT_EQ(atStatement, atCommit);
    conn.Close();
    EXPECT_EQ(stored("Select Count(*) From buyList Where 订单号 In ('2001', '2002')"), "0");
    EXPECT_EQ(stored("Select 次数 From buyList Where 订单号 = '1001'"), "1");
}

// Every statement that ends a transaction is judged by the journal's end as
// CommitTrans is: a write in autocommit, and the release of the savepoint a
// set's write begins its transaction with (an added row, a grid's batch).
// Each is read back from the file and compared with what it said.
TEST_F(CommitResult, EveryEndOfATransactionIsJudgedAsACommitIs) {
    struct Write {
        const char* name;
        std::function<void(ado::Connection&, FailingDisk&)> run;
        const char* after;  // the file's rows when the write is stored
    };
    const auto arming = [](FailingDisk& disk, const std::function<void()>& end) {
        disk.arm();
        try {
            end();
        } catch (...) {
            disk.arm(false);
            throw;
        }
        disk.arm(false);
    };
    const std::vector<Write> writes = {
        {"CommitTrans",
         [&](ado::Connection& c, FailingDisk& disk) {
             c.BeginTrans();
             c.Execute("Insert Into buyList (订单号, 客户编号, 数量) Values ('2001', 'C9', 4)");
             arming(disk, [&] { c.CommitTrans(); });
         },
         "1001/3,1002/5,2001/4"},
        {"Execute in autocommit",
         [&](ado::Connection& c, FailingDisk& disk) {
             arming(disk, [&] {
                 EXPECT_EQ(c.Execute("Insert Into buyList (订单号, 客户编号, 数量) Values ('2001', 'C9', 4)"), 1);
             });
         },
         "1001/3,1002/5,2001/4"},
        {"AddNew and Update outside a transaction",
         [&](ado::Connection& c, FailingDisk& disk) {
             const ado::RecordsetPtr rs = ado::Recordset::open(c, "Select * From buyList");
             rs->AddNew();
             rs->Fields("订单号") = "2001";
             rs->Fields("数量") = 4;
             arming(disk, [&] { rs->Update(); });
             EXPECT_EQ(rs->RecordCount(), 3);
         },
         "1001/3,1002/5,2001/4"},
        {"Update of a row outside a transaction",
         [&](ado::Connection& c, FailingDisk& disk) {
             const ado::RecordsetPtr rs = ado::Recordset::open(c, "Select * From buyList Where 订单号 = '1002'");
             rs->Fields("数量") = 8;
             arming(disk, [&] { rs->Update(); });
         },
         "1001/3,1002/8"},
        {"UpdateBatch outside a transaction",
         [&](ado::Connection& c, FailingDisk& disk) {
             const ado::RecordsetPtr rs = ado::Recordset::open(c, "Select * From buyList Order By 流水号");
             rs->setGridCell(0, rs->fieldIndex("数量"), vb::Variant(7.0));
             rs->setGridCell(1, rs->fieldIndex("数量"), vb::Variant(9.0));
             arming(disk, [&] { rs->UpdateBatch(); });
             EXPECT_EQ(adotest::text(rs->storedCell(1, rs->fieldIndex("数量"))), "9");
         },
         "1001/7,1002/9"},
        {"Delete outside a transaction",
         [&](ado::Connection& c, FailingDisk& disk) {
             const ado::RecordsetPtr rs = ado::Recordset::open(c, "Select * From buyList Where 订单号 = '1002'");
             arming(disk, [&] { rs->Delete(); });
         },
         "1001/3"},
    };
    enum class Said { Stored, NotStored, CannotTell };
    struct Failure {
        const char* name;
        FailingDisk::Way way;
        const char* journalMode;  // set by the program's caller, as another tool may set it
        Said said;
    };
    const Failure failures[] = {
        {"the folder sync after the journal's removal", FailingDisk::Way::FolderSyncAfterJournalRemoved, "DELETE", Said::Stored},
        {"the removal made but reported failed", FailingDisk::Way::JournalRemovedButReportedFailed, "DELETE", Said::Stored},
        {"the removal failed", FailingDisk::Way::JournalRemovalFails, "DELETE", Said::NotStored},
        {"the journal's sync", FailingDisk::Way::JournalSync, "DELETE", Said::NotStored},
        {"the journal emptied and reported failed", FailingDisk::Way::JournalTruncatedButReportedFailed, "TRUNCATE", Said::Stored},
        {"the journal's sync, kept journal", FailingDisk::Way::JournalSync, "TRUNCATE", Said::NotStored},
        {"the log's sync at the commit", FailingDisk::Way::LogSync, "WAL", Said::NotStored},
    };
    const char* before = "1001/3,1002/5";
    const std::string rows =
        "Select group_concat(订单号 || '/' || printf('%g', 数量), ',') From (Select * From buyList Order By 流水号)";
    for (const Failure& f : failures) {
        for (const Write& w : writes) {
            SCOPED_TRACE(std::string(w.name) + ", failing: " + f.name);
            adotest::rawExec(path, std::string("Delete From buyList; Insert Into buyList (流水号, 订单号, 数量) Values "
                                               "(1, '1001', 3), (2, '1002', 5); PRAGMA journal_mode = DELETE"));
            Notices notices;
            std::string why;
            int failed = 0;
            {
                FailingDisk disk(path, f.way);
                ado::Connection conn;
                conn.Open(path);
                ASSERT_EQ(sqlite3_exec(conn.handle(), (std::string("PRAGMA journal_mode = ") + f.journalMode).c_str(),
                                       nullptr, nullptr, nullptr),
                          SQLITE_OK);
                why = adotest::descriptionOf([&] { w.run(conn, disk); });
                failed = disk.failures();
                conn.Close();
            }
            EXPECT_EQ(failed, 1);
            const std::string now = stored(rows);
            switch (f.said) {
            case Said::Stored:
                EXPECT_EQ(why, "");
                ASSERT_EQ(notices.texts.size(), 1u);
                EXPECT_EQ(notices.texts[0], ado::storedButUnconfirmedText("disk I/O error"));
                EXPECT_EQ(now, w.after);
                break;
            case Said::NotStored:
                EXPECT_EQ(why, ado::rolledBackText("disk I/O error"));
                EXPECT_TRUE(notices.texts.empty());
                EXPECT_EQ(now, before);
                break;
            case Said::CannotTell:
                EXPECT_EQ(why, ado::unknownIfStoredText("disk I/O error"));
                EXPECT_TRUE(notices.texts.empty());
                EXPECT_TRUE(now == before || now == w.after) << now;
                break;
            }
        }
    }
}

}  // namespace
