// What a failed backup says: one text a cause, in the program's words, each
// saying that the file at the target is as it was; and the backup made while
// the disk does not confirm its name.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/ado/ado.h"
#include "platform/vb/error.h"
#include "tests/support/failing_disk.h"
#include "tests/support/file_layer.h"
#include "tests/support/system_call_fault.h"
#include "tests/support/temp_db.h"

namespace {

namespace fs = std::filesystem;

// The backup's own files (the copy beside the target and its journal) fail
// in one way while a BackupDiskTrouble lives; every other file is the disk's.
class BackupDiskTrouble {
public:
    enum class At { Create, Write, Sync };
    BackupDiskTrouble(At at, int rc, int sysErr) {
        at_ = at;
        rc_ = rc;
        errno_ = sysErr;
        layer_ = testsupport::standInFileLayer("backup-trouble");
        layer_.xOpen = open;
        sqlite3_vfs_register(&layer_, 1);
    }
    ~BackupDiskTrouble() {
        sqlite3_vfs_unregister(&layer_);
        sqlite3_vfs_register(testsupport::systemFileLayer(), 1);
    }

private:
    static bool backupsOwn(const char* name) { return name && std::string_view(name).ends_with(".part"); }
    static int fail() {
        errno = errno_;
        return rc_;
    }
    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        sqlite3_vfs* sys = testsupport::systemFileLayer();
        if (!backupsOwn(name)) return sys->xOpen(sys, name, file, flags, outFlags);
        if (at_ == At::Create) {
            file->pMethods = nullptr;
            return fail();
        }
        const int rc = sys->xOpen(sys, name, file, flags, outFlags);
        if (rc != SQLITE_OK || !file->pMethods) return rc;
        original_ = file->pMethods;
        methods_ = *original_;
        if (at_ == At::Write) methods_.xWrite = [](sqlite3_file*, const void*, int, sqlite3_int64) { return fail(); };
        else methods_.xSync = [](sqlite3_file*, int) { return fail(); };
        file->pMethods = &methods_;
        return rc;
    }

    static inline At at_;
    static inline int rc_, errno_;
    static inline const sqlite3_io_methods* original_;
    static inline sqlite3_io_methods methods_;
    sqlite3_vfs layer_{};
};

std::string failureOf(ado::Connection& conn, const std::string& target) {
    try {
        conn.backupTo(target);
    } catch (const vb::VbError& e) {
        return e.description();
    }
    return "(no failure)";
}

bool nothingButTheBackupIn(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != "备份.mdb") return false;
    return true;
}

}  // namespace

// The disk failing under the backup's own files in each way a disk fails:
// one cause, one text, the old backup as it was and nothing left beside it.
TEST(BackupFailure, EachWayTheTargetDiskFailsIsSaidInOneTextAndKeepsTheOldBackup) {
    using At = BackupDiskTrouble::At;
    testsupport::TempDb db;
    db.exec("INSERT INTO clientTable (客户编号, 单位名称) VALUES ('C1', '甲公司')");
    testsupport::TempDir target;
    const std::string file = target.file("备份.mdb");
    const std::string folder = target.path().string();
    ado::Connection conn;
    conn.Open(db.path());
    conn.backupTo(file);
    db.exec("INSERT INTO clientTable (客户编号, 单位名称) VALUES ('C2', '乙公司')");
    const std::string kept = "原来的备份 '" + file + "' 保留未动。";
    const std::string full = "备份文件所在的磁盘已满，备份没有做成；" + kept +
                             "请在这个磁盘上腾出空间，或选择另一个磁盘上的文件，再备份一次。";
    const std::string unwritable = "备份文件所在的文件夹 '" + folder +
                                   "' 不能写入（没有写入的权限，或在只读的磁盘上），备份没有做成；" + kept +
                                   "请选择另一个文件夹。";
    const std::string failing = "写入备份文件时磁盘出错，备份没有做成；" + kept +
                                "备份所在的磁盘或它的连接可能出了问题：请检查磁盘，或选择另一个磁盘上的文件，再备份一次。";
    const struct {
        const char* name;
        At at;
        int rc, sysErr;
        std::string said;
    } cases[] = {
        {"no right to make a file", At::Create, SQLITE_CANTOPEN, EACCES, unwritable},
        {"a read-only disk", At::Create, SQLITE_CANTOPEN, EROFS, unwritable},
        {"no room for a new file", At::Create, SQLITE_CANTOPEN, ENOSPC, full},
        {"over quota for a new file", At::Create, SQLITE_CANTOPEN, EDQUOT, full},
        {"a disk that fails to make the file", At::Create, SQLITE_CANTOPEN, EIO, failing},
        {"a full disk", At::Write, SQLITE_FULL, ENOSPC, full},
        {"over quota", At::Write, SQLITE_IOERR_WRITE, EDQUOT, full},
        {"a failing write", At::Write, SQLITE_IOERR_WRITE, EIO, failing},
        {"a failing sync", At::Sync, SQLITE_IOERR_FSYNC, EIO, failing},
        {"no room at the sync", At::Sync, SQLITE_IOERR_FSYNC, ENOSPC, full},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            BackupDiskTrouble trouble(c.at, c.rc, c.sysErr);
            EXPECT_EQ(failureOf(conn, file), c.said);
        }
        EXPECT_EQ(testsupport::querySql(file, "SELECT group_concat(客户编号) FROM clientTable").text, "C1");
        EXPECT_TRUE(nothingButTheBackupIn(target.path()));
    }
    // Where no file was there, none is left.
    {
        BackupDiskTrouble trouble(At::Write, SQLITE_FULL, ENOSPC);
        const std::string fresh = target.file("新.mdb");
        EXPECT_EQ(failureOf(conn, fresh), "备份文件所在的磁盘已满，备份没有做成；没有留下任何文件。"
                                          "请在这个磁盘上腾出空间，或选择另一个磁盘上的文件，再备份一次。");
        EXPECT_FALSE(fs::exists(fresh));
    }
    EXPECT_TRUE(nothingButTheBackupIn(target.path()));
}

// The shop's own file that its disk cannot read: said as that disk's trouble.
TEST(BackupFailure, ASourceThatCannotBeReadIsSaidAsItsDisksTrouble) {
    testsupport::TempDb db;
    db.exec("INSERT INTO clientTable (客户编号, 单位名称) VALUES ('C1', '甲公司')");
    testsupport::TempDir target;
    testsupport::FailingDisk disk(db.path(), testsupport::FailingDisk::Way::Reads);
    ado::Connection conn;
    conn.Open(db.path());
    disk.arm();
    EXPECT_EQ(failureOf(conn, target.file("备份.mdb")),
              "读数据库文件 '" + db.path() + "' 时磁盘出错，备份没有做成；没有留下任何文件。"
              "数据库所在的磁盘或它的连接可能出了问题：请检查磁盘，然后再备份一次。");
    disk.arm(false);
    EXPECT_TRUE(fs::is_empty(target.path()));
}

// A read-only file at the target is not replaced.
TEST(BackupFailure, AReadOnlyTargetIsNotReplaced) {
    testsupport::TempDb db;
    testsupport::TempDir target;
    const std::string file = target.file("备份.mdb");
    ado::Connection conn;
    conn.Open(db.path());
    conn.backupTo(file);
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(failureOf(conn, file), "备份文件 '" + file + "' 是只读的，不能替换；请选择另一个文件。");
    EXPECT_TRUE(nothingButTheBackupIn(target.path()));
}

// The backup's own disk failing once as the copy is checked (the copy's
// opening, a read of it): said as that disk's trouble, never as the shop's
// file damaged; and the shop's own disk failing a read as the copy is made,
// as reading the database. The old backup stays either way.
TEST(BackupFailure, ADiskFailingOnceUnderTheCheckOrTheCopyIsSaidAsThatDisksTrouble) {
    using Call = testsupport::SystemCallFault::Call;
    using Stage = ado::Connection::BackupStage;
    testsupport::TempDb db;
    // More than one step of the copy.
    db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
            "INSERT INTO clientTable (客户编号, 单位名称, 地址) SELECT 'C' || i, '公司' || i, printf('%.*c', 4000, 'Q') FROM n");
    testsupport::TempDir target;
    const std::string file = target.file("备份.mdb");
    ado::Connection conn;
    conn.Open(db.path());
    conn.backupTo(file);
    const std::string kept = "原来的备份 '" + file + "' 保留未动。";
    const std::string checking = "检查备份文件时磁盘出错，备份没有做成；" + kept +
                                 "备份所在的磁盘或它的连接可能出了问题：请检查磁盘，或选择另一个磁盘上的文件，再备份一次。";
    const std::string reading = "读数据库文件 '" + db.path() + "' 时磁盘出错，备份没有做成；" + kept +
                                "数据库所在的磁盘或它的连接可能出了问题：请检查磁盘，然后再备份一次。";
    const struct {
        const char* name;
        Call call;
        std::string fileEnd;
        Stage armedAt;
        std::string said;
    } cases[] = {
        {"the copy opened for its check", Call::Open, ".part", Stage::Checking, checking},
        {"a read of the copy in its check", Call::Read, ".part", Stage::Checking, checking},
        {"a read of the shop's file as it is copied", Call::Read, fs::path(db.path()).filename().string(),
         Stage::Copying, reading},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Another program's write: the pages the backup copies are read off the disk again.
        db.exec("UPDATE clientTable SET 单位名称 = 单位名称 || '+'");
        std::string said = "(no failure)";
        {
            testsupport::SystemCallFault fault(c.call, c.fileEnd);
            try {
                conn.backupTo(file, {}, [&](Stage stage, double) {
                    if (stage == c.armedAt) fault.arm();
                });
            } catch (const vb::VbError& e) {
                said = e.description();
            }
            EXPECT_EQ(fault.failures(), 1);
        }
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(testsupport::querySql(file, "PRAGMA integrity_check").text, "ok");
        EXPECT_EQ(testsupport::querySql(file, "Select count(*) From clientTable Where 单位名称 Like '%+'").integer, 0);
        EXPECT_TRUE(nothingButTheBackupIn(target.path()));
    }
}
