// The backup: the open database copied beside its target with SQLite's
// online backup, checked whole, and only then given the target's name.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/ado/ado.h"
#include "platform/ado/copy_check.h"
#include "platform/ado/detail.h"
#include "platform/ado/folder.h"
#include "platform/ado/journal_layer.h"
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

// The process whose backup part (or its journal) a name is, of a backup to
// any name, or 0 when it is none.
long backupWriterOf(std::string_view name) {
    if (!name.starts_with(".")) return 0;
    for (const std::string_view tail : {"-journal", ".tmp"})
        if (name.ends_with(tail)) name.remove_suffix(tail.size());
    if (!name.ends_with(".part")) return 0;
    name.remove_suffix(std::string_view(".part").size());
    const auto at = name.rfind(".tolvix-");
    if (at == std::string_view::npos || at < 2) return 0;
    return processOfPart(name.substr(at + std::string_view(".tolvix-").size()));
}

// A backup on its way is noted beside the database, under a hidden name of
// its process and serial, with the path of its part: a start after a backup
// cut off finds the part wherever it was written.
std::string backupNoteName(const std::string& database, long pid, unsigned serial) {
    return "." + database + ".tolvix-" + std::to_string(pid) + "-" + std::to_string(serial) + ".backup";
}

long noteWriterOf(std::string_view name, const std::string& database) {
    const std::string head = "." + database + ".tolvix-";
    if (!name.starts_with(head) || !name.ends_with(".backup")) return 0;
    name.remove_prefix(head.size());
    name.remove_suffix(std::string_view(".backup").size());
    return processOfPart(name);
}

// The byte of a part this process locks while it writes and checks it (as
// the system's own lock does the database's): another program clearing what
// cut-off backups left sees it held, whatever its process number says.
constexpr off_t kPartLockByte = off_t(1) << 62;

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
    // The copy could not be read back off the backup's disk to check it.
    [[noreturn]] void uncheckable() const {
        fail("检查备份文件时磁盘出错",
             "备份所在的磁盘或它的连接可能出了问题：请检查磁盘，或选择另一个磁盘上的文件，再备份一次。");
    }
    // Another program has the file at the target open: what lies beside it is its own.
    [[noreturn]] void targetInUse() const {
        fail("备份文件 '" + target_ + "' 正被另一个程序使用",
             "请关闭使用它的程序，或选择另一个文件，再备份一次。");
    }
    // What a program cut off while it wrote the file at the target left
    // beside it (leftover) could not be removed, with the system's error.
    [[noreturn]] void leftoverStays(const std::string& leftover, int sysErr) const {
        fail("备份文件旁边上次写入它时中断留下的文件 '" + leftover + "' 删除不了（" + std::strerror(sysErr) + "）",
             "留着它，新的备份一打开就会被它改坏：请删除这个文件，或选择另一个文件，再备份一次。");
    }
    // Those files are gone: the old backup is no longer as it was.
    void leftoversRemoved() const { leftoversRemoved_ = true; }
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
        const std::string kept = !existed_          ? "没有留下任何文件。"
                                 : leftoversRemoved_ ? "原来的备份 '" + target_ + "' 还在，但它旁边中断时留下的文件已经删除，它可能不完整。"
                                                     : "原来的备份 '" + target_ + "' 保留未动。";
        throw VbError(err::DatabaseOpen, what + "，备份没有做成；" + kept + todo);
    }

    std::string source_, target_, folder_;
    bool existed_;
    mutable bool leftoversRemoved_ = false;
};

// What a program cut off while it wrote a file of the target's name left
// beside it (a journal, a write-ahead log and its index): SQLite would read
// it into the new file at its first opening. It goes before the copy takes
// the name, and its removal is made to last first; where another program has
// the file open, it is that program's, and the backup is refused.
void clearBesideTarget(const fs::path& target, const fs::path& folder, const FailedBackup& failed) {
    std::error_code ec;
    std::vector<fs::path> left;
    for (const char* tail : {"-journal", "-wal", "-shm"})
        if (fs::path p = target.string() + tail; fs::exists(fs::symlink_status(p, ec))) left.push_back(p);
    if (left.empty()) return;
    if (heldByAProgram(target) || heldByAProgram(target.string() + "-shm")) failed.targetInUse();
    for (const fs::path& p : left) {
        if (!fs::remove(p, ec) && ec) failed.leftoverStays(p.string(), ec.value());
        failed.leftoversRemoved();
    }
    if (const int e = syncFolder(folder)) failed.atTarget(e);
}

// Notes the part of a backup beside the database, and takes the note away
// as the backup ends. A note that cannot be written leaves the part to the
// next backup into its folder.
class BackupNote {
public:
    BackupNote(const std::string& database, const std::string& part, unsigned serial) {
        const fs::path db(database);
        const fs::path folder = db.parent_path().empty() ? fs::path(".") : db.parent_path();
        note_ = folder / backupNoteName(db.filename().string(), ::getpid(), serial);
        const int fd = ::open(note_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) return;
        const std::string text = fs::absolute(part).string();
        const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fsync(fd) == 0;
        ::close(fd);
        if (!written || syncFolder(folder) != 0) {
            std::error_code ignore;
            fs::remove(note_, ignore);
        }
    }
    ~BackupNote() {
        std::error_code ignore;
        fs::remove(note_, ignore);
    }
    BackupNote(const BackupNote&) = delete;
    BackupNote& operator=(const BackupNote&) = delete;

private:
    fs::path note_;
};

}  // namespace

void clearCutOffBackups(const std::string& databasePath) {
    const fs::path db(databasePath);
    const fs::path folder = db.parent_path().empty() ? fs::path(".") : db.parent_path();
    const std::string name = db.filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string noteName = it->path().filename().string();
        const long pid = noteWriterOf(noteName, name);
        if (pid <= 0 || pid == ::getpid()) continue;
        std::string part;
        std::getline(std::ifstream(it->path()), part);
        // Only a part of that backup's process, of the names a backup gives.
        const fs::path p(part);
        const std::string partName = p.filename().string();
        if (!p.is_absolute() || backupWriterOf(partName) != pid) continue;
        clearLeftovers(p.parent_path(), [&](std::string_view file) {
            return file == partName || file == partName + "-journal" ? pid : 0;
        });
        clearLeftovers(folder, [&](std::string_view file) { return file == noteName ? pid : 0; });
    }
}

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
    // Each cut-off backup left a whole copy of the database beside its
    // target, whatever name it was to take.
    const std::string name = target.filename().string();
    clearLeftovers(folder, [&](std::string_view file) { return backupWriterOf(file); });
    static unsigned serial = 0;
    fs::path part;
    do part = folder / backupPartName(name, ::getpid(), serial++);
    while (fs::exists(fs::symlink_status(part, ec)));
    const std::string tmp = part.string();
    const BackupNote note(path(), tmp, serial - 1);
    // Whatever ends the backup before the copy takes the target's name takes
    // the copy away. The part is made here, and locked for as long as the
    // backup runs.
    struct PartRemoved {
        const std::string& tmp;
        int fd = -1;
        bool renamed = false;
        ~PartRemoved() {
            std::error_code ignore;
            if (!renamed && fd >= 0) {  // made here
                fs::remove(tmp, ignore);
                fs::remove(tmp + "-journal", ignore);
            }
            if (fd >= 0) ::close(fd);
        }
    } partRemoved{tmp};
    partRemoved.fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
    if (partRemoved.fd < 0) failed.atTarget(errno);
    {
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = kPartLockByte;
        fl.l_len = 1;
        ::fcntl(partRemoved.fd, F_OFD_SETLK, &fl);
    }

    // A read of the shop's file that its disk failed is told as that.
    detail::readFailedSinceAsked(src);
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
        // SQLite's own layer gives a read's EIO as a damaged file, of either file.
        if (detail::readFailedSinceAsked(src)) failed.unreadableSource();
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
    detail::CopyCheck checked;
    if (progress) {
        // The check reads the whole copy again: on a connection of its own
        // to the copy, beside this thread, which goes on saying how far it is.
        std::atomic<double> done{0};
        progress(BackupStage::Checking, 0);
        auto check = std::async(std::launch::async, [&] { return detail::checkCopy(tmp, requiredTables, &done); });
        while (check.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
            progress(BackupStage::Checking, done.load());
        checked = check.get();
        progress(BackupStage::Checking, 1);
    } else {
        checked = detail::checkCopy(tmp, requiredTables);
    }
    // A check that could not read the copy says nothing of the shop's file.
    if (checked.unreadable) failed.uncheckable();
    if (!checked.fault.empty()) failed.damagedSource(checked.fault);
    clearBesideTarget(target, folder, failed);
    fs::rename(tmp, target, ec);
    if (ec) failed.atTarget(ec.value());
    partRemoved.renamed = true;
    // Until the folder is synced, a power cut can take the new name back:
    // no backup, or the one it replaced.
    if (const int e = syncFolder(folder)) return failed.unconfirmed(e);
    return "";
}

}  // namespace ado
