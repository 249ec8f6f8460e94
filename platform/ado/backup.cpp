// The backup: the open database copied beside its target with SQLite's
// online backup, checked whole, and only then given the target's name.
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/ado/ado.h"
#include "platform/ado/copy_check.h"
#include "platform/ado/detail.h"
#include "platform/ado/folder.h"
#include "platform/vb/error.h"

namespace ado {

using vb::VbError;
namespace err = vb::err;
namespace fs = std::filesystem;

namespace {

// A backup is written under a hidden name beside its target, ".NAME.tolvix-"
// with the process and a serial, ".part": a copy cut off there never carries
// the target's name. Earlier versions wrote it as that name and ".tmp", and
// SQLite adds "-journal" to either while it writes.
std::string backupPartName(const std::string& target, long pid, unsigned serial) {
    return "." + target + ".tolvix-" + std::to_string(pid) + "-" + std::to_string(serial) + ".part";
}

// The process whose backup part (or its journal) a name in the target's
// folder is, or 0 when it is none.
long backupWriterOf(std::string_view name, const std::string& target) {
    const std::string head = "." + target + ".tolvix-";
    if (!name.starts_with(head)) return 0;
    name.remove_prefix(head.size());
    for (const std::string_view tail : {"-journal", ".tmp"})
        if (name.ends_with(tail)) name.remove_suffix(tail.size());
    if (!name.ends_with(".part")) return 0;
    name.remove_suffix(std::string_view(".part").size());
    return processOfPart(name);
}

// The system's error behind a failure of SQLite at the target, where the
// result code says it better than a number SQLite may not have kept.
int systemErrorOf(int rc, int sysErr) {
    switch (rc & 0xff) {
    case SQLITE_FULL: return ENOSPC;
    case SQLITE_READONLY:
    case SQLITE_PERM: return sysErr == EROFS ? EROFS : EACCES;
    default: return sysErr != 0 ? sysErr : (rc & 0xff) == SQLITE_CANTOPEN ? EACCES : EIO;
    }
}

// What a failed backup says: what failed, that the file at the target is as
// it was (a backup that fails never touches it), and what to do.
class FailedBackup {
public:
    FailedBackup(std::string source, std::string target, std::string folder, bool targetExisted)
        : source_(std::move(source)), target_(std::move(target)), folder_(std::move(folder)), existed_(targetExisted) {}

    // The shop's own file, as the check of its copy found it.
    [[noreturn]] void damagedSource(const std::string& finding) const {
        fail("数据库文件 '" + source_ + "' 已经损坏（" + finding + "），不能用它做备份",
             "请不要再录入或修改数据，尽快请技术人员修复数据库；不能修复时，退出程序，用最近一次完好的备份代替数据库文件"
             "（那次备份之后录入的数据要重新录入）。");
    }
    // The shop's file could not be read off its disk.
    [[noreturn]] void unreadableSource() const {
        fail("读数据库文件 '" + source_ + "' 时磁盘出错",
             "数据库所在的磁盘或它的连接可能出了问题：请检查磁盘，然后再备份一次。");
    }
    // Writing the backup failed with the system's error sysErr.
    [[noreturn]] void atTarget(int sysErr) const {
        switch (sysErr) {
        case ENOSPC:
        case EDQUOT:
            fail("备份文件所在的磁盘已满", "请在这个磁盘上腾出空间，或选择另一个磁盘上的文件，再备份一次。");
        case EACCES:
        case EPERM:
        case EROFS:
            fail("备份文件所在的文件夹 '" + folder_ + "' 不能写入（没有写入的权限，或在只读的磁盘上）",
                 "请选择另一个文件夹。");
        default:
            fail("写入备份文件时磁盘出错",
                 "备份所在的磁盘或它的连接可能出了问题：请检查磁盘，或选择另一个磁盘上的文件，再备份一次。");
        }
    }
    // The copy took the target's name, and the folder's sync that makes the
    // name last failed with sysErr: the backup is there, and may not be after
    // a power cut.
    std::string unconfirmed(int sysErr) const {
        const bool full = sysErr == ENOSPC || sysErr == EDQUOT;
        return std::string("新的备份已经写好，但不能确定它已经保存到磁盘上（") + (full ? "磁盘已满" : "磁盘出错") +
               "）：如果这时断电，'" + target_ + "' " + (existed_ ? "可能仍是原来的备份" : "可能不在") +
               "。请检查磁盘，然后再备份一次。";
    }
    // Anything else SQLite refused, in its own words.
    [[noreturn]] void otherwise(int rc) const {
        fail(std::string("备份时出错（") + sqlite3_errstr(rc) + "）", "");
    }

private:
    [[noreturn]] void fail(const std::string& what, const std::string& todo) const {
        const std::string kept = existed_ ? "原来的备份 '" + target_ + "' 保留未动。" : "没有留下任何文件。";
        throw VbError(err::DatabaseOpen, what + "，备份没有做成；" + kept + todo);
    }

    std::string source_, target_, folder_;
    bool existed_;
};

}  // namespace

// The pages copied in one step of the backup (1 MB of the usual 4 kB pages):
// short enough for the windows to paint between two steps.
constexpr int kPagesAStep = 256;

std::string Connection::backupTo(const std::string& targetPath, const std::vector<std::string>& requiredTables,
                                 const BackupProgress& progress) {
    sqlite3* src = handle();
    if (!src) throw VbError(err::ObjectClosed, "对象关闭时，不允许操作（连接没有打开）。");
    std::error_code ec;
    fs::path target(targetPath);
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec))
        throw VbError(err::PathNotFound, "备份文件 '" + targetPath + "' 所在的文件夹不存在。");
    const bool existed = fs::exists(target, ec);
    if (existed && fs::equivalent(target, fs::path(path()), ec))
        throw VbError(err::InvalidProcedureCall,
                      "备份文件 '" + targetPath + "' 就是正在使用的数据库本身，请选择另一个文件。");
    if (existed && fs::is_directory(target, ec))
        throw VbError(err::InvalidProcedureCall, "'" + targetPath + "' 是一个文件夹，不能做备份文件；请选择一个文件。");
    // A read-only file is not replaced, though its folder would let a new
    // file take its name.
    if (existed && (fs::status(target, ec).permissions() & fs::perms::owner_write) == fs::perms::none)
        throw VbError(err::InvalidProcedureCall, "备份文件 '" + targetPath + "' 是只读的，不能替换；请选择另一个文件。");
    const FailedBackup failed(path(), targetPath, folder.string(), existed);
    // Each cut-off backup left a whole copy of the database beside its target.
    const std::string name = target.filename().string();
    clearLeftovers(folder, [&](std::string_view file) { return backupWriterOf(file, name); });
    static unsigned serial = 0;
    fs::path part;
    do part = folder / backupPartName(name, ::getpid(), serial++);
    while (fs::exists(fs::symlink_status(part, ec)));
    const std::string tmp = part.string();
    // Whatever ends the backup before the copy takes the target's name takes
    // the copy away.
    struct PartRemoved {
        const std::string& tmp;
        bool renamed = false;
        ~PartRemoved() {
            if (renamed) return;
            std::error_code ignore;
            fs::remove(tmp, ignore);
            fs::remove(tmp + "-journal", ignore);
        }
    } partRemoved{tmp};

    sqlite3* dst = nullptr;
    int rc = sqlite3_open_v2(tmp.c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const int sysErr = dst ? sqlite3_system_errno(dst) : 0;
        sqlite3_close(dst);
        failed.atTarget(systemErrorOf(rc, sysErr));
    }
    sqlite3_extended_result_codes(dst, 1);
    int sysErr = 0;
    if (sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main")) {
        // Another program's lock is waited for as long as every other read
        // and write waits, then the backup gives up: the pauses are counted
        // here, the source's own wait is off meanwhile.
        sqlite3_busy_timeout(src, 0);
        int paused = 0;
        do {
            rc = sqlite3_backup_step(b, kPagesAStep);
            // What the system said of the call that failed, before another
            // call can change it.
            sysErr = errno;
            if (progress && (rc == SQLITE_OK || isLockConflict(rc))) {
                const int pages = sqlite3_backup_pagecount(b);
                progress(BackupStage::Copying, pages > 0 ? 1 - double(sqlite3_backup_remaining(b)) / pages : 0);
            }
            if (isLockConflict(rc)) {
                if (paused >= detail::kLockWaitMs) break;
                sqlite3_sleep(20);
                paused += 20;
            }
        } while (rc == SQLITE_OK || isLockConflict(rc));
        sqlite3_busy_timeout(src, detail::kLockWaitMs);
        sqlite3_backup_finish(b);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    } else {
        rc = sqlite3_extended_errcode(dst);
        sysErr = sqlite3_system_errno(dst);
    }
    // The copy's last step synced it: it is on the disk whole before it
    // takes the target's name.
    if (const int crc = sqlite3_close(dst); rc == SQLITE_OK && crc != SQLITE_OK) {
        rc = crc;
        sysErr = errno;
    }
    if (rc != SQLITE_OK) {
        if (isLockConflict(rc)) throw VbError(err::DatabaseLocked, detail::lockConflictText(sqlite3_errstr(rc)));
        // The copy is the pages of the shop's file as they are: a page that
        // does not read as one is the shop's file damaged.
        if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) failed.damagedSource(sqlite3_errstr(rc));
        if (rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_SHORT_READ) failed.unreadableSource();
        const int base = rc & 0xff;
        if (base == SQLITE_IOERR || base == SQLITE_FULL || base == SQLITE_CANTOPEN || base == SQLITE_READONLY ||
            base == SQLITE_PERM)
            failed.atTarget(systemErrorOf(rc, sysErr));
        failed.otherwise(rc);
    }
    // A copy that is not a whole database (the file emptied or damaged under
    // the program) never takes the place of a backup.
    std::string fault;
    if (progress) {
        // The check reads the whole copy again: on a connection of its own
        // to the copy, beside this thread, which goes on saying how far it is.
        std::atomic<double> done{0};
        progress(BackupStage::Checking, 0);
        auto check = std::async(std::launch::async, [&] { return detail::copyFault(tmp, requiredTables, &done); });
        while (check.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
            progress(BackupStage::Checking, done.load());
        fault = check.get();
        progress(BackupStage::Checking, 1);
    } else {
        fault = detail::copyFault(tmp, requiredTables);
    }
    if (!fault.empty()) failed.damagedSource(fault);
    fs::rename(tmp, target, ec);
    if (ec) failed.atTarget(ec.value());
    partRemoved.renamed = true;
    // Until the folder is synced, a power cut can take the new name back:
    // no backup, or the one it replaced.
    if (const int e = syncFolder(folder)) return failed.unconfirmed(e);
    return "";
}

}  // namespace ado
