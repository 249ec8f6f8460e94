// A backup and the power going: once backupTo has returned, every cut keeps
// the new backup under its name; a cut while it runs leaves the backup that
// was there (or none), never a part of one. What a backup cut off earlier left
// beside its target (a whole copy each) is cleared at the next backup, unless
// its process still runs.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/ado/ado.h"
#include "platform/vb/error.h"
#include "tests/support/foreign_program.h"
#include "tests/support/power_cut.h"
#include "tests/support/processes.h"
#include "tests/support/temp_db.h"

namespace {

namespace fs = std::filesystem;

const char* const kBackup = "备份.mdb";

fs::path backupBeside(const std::string& dbPath) { return fs::path(dbPath).parent_path() / kBackup; }

// The customers the backup beside the database holds, or that there is none.
std::string backupState(const std::string& dbPath) {
    const fs::path backup = backupBeside(dbPath);
    if (!fs::exists(backup)) return "no backup";
    const std::string check = testsupport::querySql(backup.string(), "PRAGMA integrity_check").text;
    if (check != "ok") return "a damaged backup: " + check;
    return testsupport::querySql(backup.string(),
                                 "Select group_concat(客户编号 || '/' || 单位名称, ',') From clientTable").text;
}

testsupport::PowerCutTrial backup(bool olderBackup) {
    testsupport::PowerCutTrial t;
    t.prepare = [olderBackup](const testsupport::TempDb& db) {
        db.exec("INSERT INTO clientTable (客户编号, 单位名称) VALUES ('C1', '甲公司')");
        if (olderBackup) {
            ado::Connection conn;
            conn.Open(db.path());
            conn.backupTo(backupBeside(db.path()).string());
        }
        db.exec("INSERT INTO clientTable (客户编号, 单位名称) VALUES ('C2', '乙公司')");
    };
    t.operation = [](ado::Connection& conn) { conn.backupTo(backupBeside(conn.path()).string()); };
    t.state = backupState;
    return t;
}

}  // namespace

TEST(BackupPowerCut, AFinishedBackupSurvivesEveryCut) { testsupport::expectEveryCutKeepsWhatReturned(backup(false)); }

TEST(BackupPowerCut, AFinishedBackupNeverBringsTheOlderOneBack) {
    testsupport::expectEveryCutKeepsWhatReturned(backup(true));
}

// The folder's syncs failing before the copy takes the target's name (once,
// as the copy's journal is made) and from then on, after it too: the backup
// says it is made only where its name lasts, and that the disk did not
// confirm it where the old backup may come back; a cut then leaves the old
// backup or the new one, whole.
TEST(BackupPowerCut, AFailedFolderSyncBeforeOrAfterTheRenameIsSaidAsItEnds) {
    using F = testsupport::PowerCut::FolderSyncs;
    using testsupport::Said;
    const struct {
        const char* name;
        F from;
        int times;
        Said said;
    } failures[] = {
        {"the copy's journal's folder sync fails once", F::FailAsJournalIsMade, 1, Said::Done},
        {"the folder syncs fail from the copy's journal on", F::FailAsJournalIsMade, testsupport::PowerCut::kAlways,
         Said::CannotTell},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        testsupport::PowerCutTrial t = backup(true);
        // A backup whose name the disk did not confirm may be the old one
        // after a cut: in the trial's words, it cannot be told.
        t.operation = [](ado::Connection& conn) {
            const std::string notice = conn.backupTo(backupBeside(conn.path()).string());
            if (!notice.empty()) throw vb::VbError(vb::err::DatabaseOpen, ado::unknownIfStoredText(notice));
        };
        t.folderSyncs = f.from;
        t.failedFolderSyncs = f.times;
        EXPECT_EQ(testsupport::expectEveryCutHoldsWhatWasSaid(t), f.said);
    }
}

namespace {

void touch(const fs::path& p) { std::ofstream(p) << "x"; }

std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

}  // namespace

TEST(BackupLeftovers, WhatACutOffBackupLeftIsClearedAndNothingElse) {
    testsupport::TempDb db;
    testsupport::TempDir target, elsewhere;
    const fs::path folder = target.path();
    testsupport::RunningProcess running;
    const std::string ended = std::to_string(testsupport::endedProcess());
    const std::string live = std::to_string(running.pid());
    const std::string own = std::to_string(::getpid());
    const std::string b = std::string(".") + kBackup + ".tolvix-";
    const std::vector<std::string> cleared = {
        b + ended + "-0.part",     b + ended + "-0.part-journal", b + ended + "-0.part.tmp",
        b + ended + "-0.part.tmp-journal", b + ended + "-12.part",
        ".other.mdb.tolvix-" + ended + "-0.part",  // a backup to another name
    };
    const std::vector<std::string> kept = {
        b + live + "-0.part", b + live + "-0.part.tmp", b + live + "-0.part.tmp-journal",  // a backup that runs
        b + own + "-7.part",                                                               // this program's own
        b + ended + "-0.part.bak", b + ended + ".part", b + ended + "-.part", b + "x-0.part",  // not a backup's names
        b.substr(1) + ended + "-0.part", "notes.txt",
        b + ended + "-3.part",  // another program has it open
    };
    for (const auto& n : cleared) touch(folder / n);
    for (const auto& n : kept) touch(folder / n);
    fs::remove(folder / (b + ended + "-3.part"));
    fs::copy_file(db.path(), folder / (b + ended + "-3.part"));
    testsupport::ForeignProgram holder((folder / (b + ended + "-3.part")).string(), "BEGIN; SELECT count(*) FROM clientTable");
    ASSERT_TRUE(holder.holds()) << holder.why();
    fs::create_directory(folder / (b + ended + "-1.part"));  // a folder is never a backup's
    touch(elsewhere.path() / "mine.txt");
    fs::create_symlink(elsewhere.path() / "mine.txt", folder / (b + ended + "-2.part"));

    ado::Connection conn;
    conn.Open(db.path());
    conn.backupTo((folder / kBackup).string());

    std::set<std::string> expected(kept.begin(), kept.end());
    expected.insert({kBackup, b + ended + "-1.part", b + ended + "-2.part"});
    EXPECT_EQ(namesIn(folder), expected);
    EXPECT_TRUE(fs::exists(elsewhere.path() / "mine.txt"));
    // A backup over the one made leaves nothing of its own beside it either.
    conn.Execute("Delete From clientTable");
    conn.backupTo((folder / kBackup).string());
    EXPECT_EQ(namesIn(folder), expected);
    EXPECT_EQ(testsupport::querySql((folder / kBackup).string(), "Select count(*) From clientTable").integer, 0);
}

namespace {

// What a program that lost power while it wrote the file at `file` left
// beside it: the journal of a write it had begun, its pages already in the
// file ("-journal"), or its log of writes not yet carried into the file
// ("-wal"). Either is of the file as it was then.
void leaveCutOffWrite(const std::string& file, const std::string& leftover) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const auto exec = [&](const std::string& sql) {
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    };
    const bool log = leftover == "-wal";
    // A small cache writes the pages before the end of the transaction.
    exec(log ? "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0" : "PRAGMA cache_size = 10; BEGIN");
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
         "INSERT INTO clientTable (客户编号, 单位名称, 地址) SELECT 'X' || i, '旧' || i, printf('%.*c', 500, 'a') FROM n; "
         "DELETE FROM clientTable WHERE 客户编号 LIKE 'C%'");
    const std::string kept = file + ".kept";
    fs::copy_file(file + leftover, kept);
    if (!log) exec("ROLLBACK");
    sqlite3_close(db);
    fs::rename(kept, file + leftover);
}

}  // namespace

// A journal or a log left beside the backup's name by a program that lost
// power writing the old backup is gone before the new copy takes the name:
// SQLite would read it into the new backup at its first opening.
TEST(BackupBeside, WhatACutOffWriteLeftBesideTheTargetNeverReachesTheNewBackup) {
    for (const char* leftover : {"-journal", "-wal"}) {
        SCOPED_TRACE(leftover);
        testsupport::TempDb db;
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                "INSERT INTO clientTable (客户编号, 单位名称) SELECT 'C' || i, '公司' || i FROM n");
        const std::string file = backupBeside(db.path()).string();
        ado::Connection conn;
        conn.Open(db.path());
        conn.backupTo(file);
        leaveCutOffWrite(file, leftover);
        ASSERT_TRUE(fs::exists(file + leftover));
        db.exec("INSERT INTO clientTable (客户编号, 单位名称) VALUES ('C999', '新公司')");
        EXPECT_EQ(conn.backupTo(file), "");
        EXPECT_EQ(testsupport::querySql(file, "PRAGMA integrity_check").text, "ok");
        EXPECT_EQ(testsupport::querySql(file, "Select count(*) From clientTable Where 客户编号 Like 'C%'").integer, 201);
        EXPECT_EQ(testsupport::querySql(file, "Select count(*) From clientTable").integer, 201);
    }
}

// A program that has the old backup open in write-ahead mode: its log is
// its own, and the backup is refused, the old one kept.
TEST(BackupBeside, AnOldBackupAnotherProgramHasOpenIsNotReplaced) {
    testsupport::TempDb db;
    db.exec("INSERT INTO clientTable (客户编号, 单位名称) VALUES ('C1', '甲公司')");
    const std::string file = backupBeside(db.path()).string();
    ado::Connection conn;
    conn.Open(db.path());
    conn.backupTo(file);
    testsupport::execSql(file, "PRAGMA journal_mode = WAL");
    testsupport::ForeignProgram other(file, "BEGIN; SELECT count(*) FROM clientTable");
    ASSERT_TRUE(other.holds()) << other.why();
    ASSERT_TRUE(fs::exists(file + "-wal"));
    db.exec("INSERT INTO clientTable (客户编号, 单位名称) VALUES ('C2', '乙公司')");
    std::string said;
    try {
        conn.backupTo(file);
    } catch (const vb::VbError& e) {
        said = e.description();
    }
    EXPECT_EQ(said, "备份文件 '" + file + "' 正被另一个程序使用，备份没有做成；原来的备份 '" + file +
                        "' 保留未动。请关闭使用它的程序，或选择另一个文件，再备份一次。");
    EXPECT_TRUE(fs::exists(file + "-wal"));
    other.kill();
    EXPECT_EQ(testsupport::querySql(file, "Select group_concat(客户编号) From clientTable").text, "C1");
}
