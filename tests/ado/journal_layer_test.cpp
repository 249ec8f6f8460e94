// What the journal layer tells of a transaction's end: a commit ends its
// journal after the journal's last sync without reading it back; a rollback
// ends it too, before a page was written or after putting the written pages
// back, and is never taken for a commit.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "platform/ado/journal_layer.h"
#include "tests/ado/ado_fixture.h"

namespace {

namespace fs = std::filesystem;
using ado::detail::JournalEnd;

class JournalLayer : public adotest::AdoFileTest {};

TEST_F(JournalLayer, ACommitEndsItsJournalAtTheCommitAndARollbackNever) {
    struct Case {
        const char* name;
        const char* end;
        bool pagesWritten;  // the transaction outgrows the page cache: pages reach the file before its end
        bool atCommit;
        const char* journalMode = "DELETE";
    };
    const Case cases[] = {
        {"commit", "COMMIT", false, true},
        {"commit after pages were written", "COMMIT", true, true},
        {"rollback before a page was written", "ROLLBACK", false, false},
        {"rollback of pages written to the file", "ROLLBACK", true, false},
        // The journal kept and emptied instead of removed.
        {"commit, journal truncated", "COMMIT", false, true, "TRUNCATE"},
        {"commit after pages were written, journal truncated", "COMMIT", true, true, "TRUNCATE"},
        {"rollback of pages written to the file, journal truncated", "ROLLBACK", true, false, "TRUNCATE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = (dir / (std::string(c.name) + ".db")).string();
        adotest::rawExec(file, "Create Table T (a); Insert Into T Values (1)");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, ado::detail::journalLayerName()), SQLITE_OK);
        const std::string begin = std::string("PRAGMA journal_mode = ") + c.journalMode +
                                  "; PRAGMA synchronous = EXTRA; PRAGMA cache_size = 8; BEGIN; "
                                  "Create Table Pad (b); Insert Into T Values (2);";
        ASSERT_EQ(sqlite3_exec(db, begin.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        const auto sizeBefore = fs::file_size(file);
        if (c.pagesWritten) {
            ASSERT_EQ(sqlite3_exec(db,
                                   "With r(i) As (Select 1 Union All Select i + 1 From r Where i < 400) "
                                   "Insert Into Pad Select randomblob(600) From r",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        EXPECT_EQ(fs::file_size(file) > sizeBefore, c.pagesWritten);
        JournalEnd end;
        {
            const ado::detail::CommitWatch watch(db);
            ASSERT_EQ(sqlite3_exec(db, c.end, nullptr, nullptr, nullptr), SQLITE_OK);
            end = watch.end();
        }
        sqlite3_close(db);
        EXPECT_EQ(adotest::rawText(file, "Select group_concat(a) From T"), c.atCommit ? "1,2" : "1");
        EXPECT_EQ(end.name, JournalEnd::Name::Gone);
        EXPECT_EQ(end.atCommit, c.atCommit);
        EXPECT_TRUE(end.durable);
    }
}

// A layer over whatever layer is SQLite's default when a database is opened
// (a test's stand-in, say), and no second one over the same.
TEST_F(JournalLayer, TheLayerStandsOverTheDefaultOneOfTheMoment) {
    const std::string first = ado::detail::journalLayerName();
    EXPECT_EQ(ado::detail::journalLayerName(), first);
    sqlite3_vfs* layer = sqlite3_vfs_find(first.c_str());
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(layer, sqlite3_vfs_find(nullptr));
    sqlite3_vfs* const original = sqlite3_vfs_find(nullptr);
    static sqlite3_vfs other = *original;
    other.zName = "journal-layer-test-other";
    sqlite3_vfs_register(&other, 1);
    const std::string over = ado::detail::journalLayerName();
    sqlite3_vfs_unregister(&other);
    sqlite3_vfs_register(original, 1);
    EXPECT_NE(over, first);
    EXPECT_EQ(ado::detail::journalLayerName(), first);
}

// A file another tool put in write-ahead mode while the program runs is read
// and written through the layer as through SQLite's own (its log is a file
// the layer stands over).
TEST_F(JournalLayer, AFileInWriteAheadModeIsWrittenThroughTheLayer) {
    {
        ado::Connection conn;
        conn.Open(path);
        ASSERT_EQ(sqlite3_exec(conn.handle(), "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), SQLITE_OK);
        conn.BeginTrans();
        conn.Execute("Insert Into buyList (订单号, 客户编号, 数量) Values ('3001', 'C9', 4)");
        conn.CommitTrans();
        EXPECT_EQ(ado::Recordset::open(conn, "Select * From buyList Where 订单号 = '3001'")->RecordCount(), 1);
        conn.Close();
    }
    EXPECT_EQ(adotest::rawText(path, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(adotest::rawText(path, "Select Count(*) From buyList Where 订单号 = '3001'"), "1");
}

}  // namespace
