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
    };
    const Case cases[] = {
        {"commit", "COMMIT", false, true},
        {"commit after pages were written", "COMMIT", true, true},
        {"rollback before a page was written", "ROLLBACK", false, false},
        {"rollback of pages written to the file", "ROLLBACK", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = (dir / (std::string(c.name) + ".db")).string();
        adotest::rawExec(file, "Create Table T (a); Insert Into T Values (1)");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, ado::detail::journalLayerName()), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA synchronous = EXTRA; PRAGMA cache_size = 8; BEGIN; "
                                   "Create Table Pad (b); Insert Into T Values (2);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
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

}  // namespace
