// The one connection to the database file.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "platform/ado/ado.h"
#include "platform/ado/scan_progress.h"
#include "platform/ado/detail.h"
#include "platform/ado/folder.h"
#include "platform/ado/jet_sql.h"
#include "platform/ado/journal_layer.h"
#include "platform/ado/kept_rows.h"
#include "platform/ado/lazy_rows.h"
#include "platform/ado/row_identity.h"
#include "platform/vb/error.h"

namespace ado {

using vb::VbError;
namespace err = vb::err;
namespace fs = std::filesystem;

struct Connection::Impl {
    sqlite3* db = nullptr;
    std::string path;
    int depth = 0;       // BeginTrans nesting
    bool doomed = false; // an inner RollbackTrans voided the outer transaction

    // What tells a table's rows apart from their state at an earlier read.
    detail::TableMarks marks;

    // The recordsets that wrote rows in the open transaction.
    std::vector<std::weak_ptr<Recordset>> transactionWriters;
    // Tells them that the transaction ended; rolled back, they read those rows again.
    void transactionEnded(bool rolledBack) {
        std::vector<std::weak_ptr<Recordset>> writers;
        writers.swap(transactionWriters);
        for (const auto& w : writers)
            if (const auto rs = w.lock()) rs->transactionEnded(rolledBack);
    }

    // keptCommand's look-ups by their text; finalized before the handle closes.
    std::unordered_map<std::string, std::unique_ptr<Command>> keptCommands;

    sqlite3* need() const {
        if (!db) throw VbError(err::ObjectClosed, "对象关闭时，不允许操作（连接没有打开）。");
        return db;
    }
};

Connection::Connection() : d(std::make_unique<Impl>()) {}
Connection::~Connection() { Close(); }

namespace {

// Whether the path names a file that could be a database, before opening it.
// Only the name is looked at: no descriptor of the file is opened here.
bool namesAFile(const std::string& path, std::string& why) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        why = "找不到文件 '" + path + "'。";
        return false;
    }
    if (fs::is_directory(path, ec)) {
        why = "'" + path + "' 是文件夹，不是数据库文件。";
        return false;
    }
    return true;
}

// A SQLite file begins with this 16-byte header. It is read through the file
// SQLite opened: a descriptor of our own, closed again, would let go every
// lock this process holds on the file (POSIX drops them all at any close),
// those of another connection in the middle of a transaction among them.
bool looksLikeDatabase(sqlite3* db, const std::string& path, std::string& why) {
    sqlite3_file* file = nullptr;
    char head[16] = {};
    int rc = sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file);
    if (rc == SQLITE_OK) rc = file && file->pMethods ? file->pMethods->xRead(file, head, sizeof head, 0) : SQLITE_MISUSE;
    if (rc != SQLITE_OK) {
        const std::string trouble = rc == SQLITE_IOERR_SHORT_READ ? "" : detail::fileTroubleText(db, rc, path);
        why = !trouble.empty() ? trouble : "不可识别的数据库格式 '" + path + "'（文件为空或太短）。";
        return false;
    }
    static const char magic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    if (!std::equal(head, head + 16, magic)) {
        why = "不可识别的数据库格式 '" + path + "'。";
        return false;
    }
    return true;
}

// Whether another program left the file in write-ahead mode (its header says
// so, or a log lies beside it, which SQLite reads as that mode whatever the
// header says). Read through the file SQLite opened, as the header is.
bool leftInWriteAhead(sqlite3* db, const std::string& path) {
    std::error_code ec;
    if (fs::exists(path + "-wal", ec)) return true;
    sqlite3_file* file = nullptr;
    unsigned char versions[2] = {};
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
           file->pMethods && file->pMethods->xRead(file, versions, 2, 18) == SQLITE_OK &&
           (versions[0] == 2 || versions[1] == 2);
}

// A failure that means the file or its folder refuses writes, not that the
// file is damaged.
bool refusesWrites(int rc) {
    const int base = rc & 0xff;
    return base == SQLITE_READONLY || base == SQLITE_CANTOPEN || base == SQLITE_PERM;
}

}  // namespace

bool isLockConflict(int sqliteResult) {
    const int base = sqliteResult & 0xff;
    return base == SQLITE_BUSY || base == SQLITE_LOCKED;
}

std::string unwritableFileText(const std::string& path) {
    return "数据库文件 '" + path + "' 不能写入（文件是只读的，或在只读的磁盘上），文件没有损坏。";
}

std::string unwritableFolderText(const std::string& path) {
    return "数据库文件 '" + path + "' 所在的文件夹不能写入，每次写入要在数据库旁边建立的日志文件建立不了（文件夹是只读的，或在只读的磁盘上），文件没有损坏。";
}

std::string journalNotMadeText(const std::string& path, std::string_view sqliteMessage) {
    return "数据库文件 '" + path + "' 旁边的日志文件建立不了：磁盘出了问题（" + std::string(sqliteMessage) +
           "），文件没有损坏；请检查磁盘后再试。";
}

namespace {

// Why a write refused at the opening or by the check of a write (the file,
// or the journal to be made beside it, cannot be written) failed, by the
// errno the disk gave: a full disk and a failing disk are no read-only folder.
std::string unwritableText(sqlite3* db, int rc, const std::string& path, const std::string& msg, bool readOnlyFile) {
    if (detail::fullDisk(db, rc)) return detail::diskFullText(msg);
    if (readOnlyFile) return unwritableFileText(path);
    if ((rc & 0xff) == SQLITE_CANTOPEN && sqlite3_system_errno(db) == EIO) return journalNotMadeText(path, msg);
    return unwritableFolderText(path);
}

// Whether the file system that holds a file is mounted read-only now.
bool onReadOnlyDisk(const std::string& path) {
    struct statvfs fsInfo {};
    return !path.empty() && ::statvfs(path.c_str(), &fsInfo) == 0 && (fsInfo.f_flag & ST_RDONLY) != 0;
}

}  // namespace

namespace detail {

std::string fileTroubleText(sqlite3* db, int rc, const std::string& file) {
    const int base = rc & 0xff;
    // Asked at every failure, so that a failed read is told with the failure it caused.
    const bool readFailed = readFailedSinceAsked(db);
    if (base != SQLITE_IOERR && base != SQLITE_READONLY && base != SQLITE_CANTOPEN && base != SQLITE_CORRUPT &&
        base != SQLITE_NOTADB && base != SQLITE_ERROR)
        return "";
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    const std::string path = name && *name ? std::string(name) : file;
    // SQLite's words for the failure: the connection's, where it holds them
    // (a read of the layer's own, as of the header, leaves it none).
    const std::string msg = db && sqlite3_errcode(db) != SQLITE_OK ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int extended = db && (sqlite3_extended_errcode(db) & 0xff) == base ? sqlite3_extended_errcode(db) : rc;
    const int sys = db && (base == SQLITE_IOERR || base == SQLITE_CANTOPEN) ? sqlite3_system_errno(db) : 0;
    std::error_code ec;
    // Less than a header left: emptied or cut short by another program.
    const bool noHeader = !path.empty() && fs::file_size(path, ec) < 100 && !ec;
    // A file emptied under the program reads as a database without tables.
    if (base == SQLITE_ERROR)
        return noHeader && msg.starts_with("no such table") ? damagedFileText(path, msg) : "";
    // A full disk, or the user's quota used up: SQLite's own layer calls that
    // a full disk only where a write says ENOSPC, and every other way an I/O
    // error or a file it cannot open.
    if (fullDisk(db, rc)) return diskFullText(msg);
    // A file system made read-only while the program runs refuses the writes
    // to the file (EROFS) and the journal that cannot be made beside it.
    if (base != SQLITE_CORRUPT && base != SQLITE_NOTADB && (sys == EROFS || onReadOnlyDisk(path)))
        return "数据库文件 '" + path + "' 所在的磁盘现在是只读的，写入被拒绝（" + msg + "），文件没有损坏。";
    // A read the disk failed, which SQLite's own layer gives as a damaged
    // file: the file is damaged only where its bytes, read whole, say so.
    if ((base == SQLITE_CORRUPT || base == SQLITE_NOTADB || base == SQLITE_IOERR) && readFailed)
        return unreadableFileText(path, msg);
    if (base == SQLITE_CORRUPT || base == SQLITE_NOTADB) return damagedFileText(path, msg);
    if (base == SQLITE_IOERR && (extended == SQLITE_IOERR_READ || extended == SQLITE_IOERR_SHORT_READ ||
                                 extended == SQLITE_IOERR_CORRUPTFS))
        return noHeader ? damagedFileText(path, msg) : unreadableFileText(path, msg);
    return "";
}

bool fullDisk(sqlite3* db, int rc) {
    const int base = rc & 0xff;
    if (base == SQLITE_FULL) return true;
    if (!db || (base != SQLITE_IOERR && base != SQLITE_CANTOPEN)) return false;
    const int sys = sqlite3_system_errno(db);
    return sys == ENOSPC || sys == EDQUOT;
}

void refuseEmptiedFile(sqlite3* db) {
    const char* name = sqlite3_db_filename(db, "main");
    if (!name || !*name) return;  // a scratch database, in memory
    sqlite3_file* file = nullptr;
    sqlite3_int64 size = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods ||
        file->pMethods->xFileSize(file, &size) != SQLITE_OK || size >= 100)
        return;
    throw VbError(err::DatabaseOpen, damagedFileText(name, "文件只有 " + std::to_string(size) + " 个字节"));
}

std::string unreadableFileText(const std::string& path, std::string_view sqliteMessage) {
    return "磁盘读不出数据库文件 '" + path + "'（" + std::string(sqliteMessage) +
           "）：磁盘或它的连接出了问题，文件本身不一定损坏；请检查磁盘后再试。";
}

std::string damagedFileText(const std::string& path, std::string_view sqliteMessage) {
    return "数据库文件 '" + path + "' 是空的或已经损坏（" + std::string(sqliteMessage) + "），请用备份恢复。";
}

}  // namespace detail

void Connection::Open(const std::string& path) {
    Close();
    std::string why;
    if (!namesAFile(path, why)) throw VbError(err::DatabaseOpen, why);
    sqlite3* db = nullptr;
    // One thread uses the connection (the UI thread): no per-call mutex.
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             detail::journalLayerName());
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        const std::string trouble = (rc & 0xff) == SQLITE_IOERR ? detail::fileTroubleText(db, rc, path) : "";
        if (db) sqlite3_close(db);
        if (!trouble.empty()) throw VbError(err::DatabaseOpen, trouble);
        throw VbError(err::DatabaseOpen, "不能打开数据库文件 '" + path + "'：" + msg + "。");
    }
    if (!looksLikeDatabase(db, path, why)) {
        sqlite3_close(db);
        throw VbError(err::DatabaseOpen, why);
    }
    sqlite3_busy_timeout(db, detail::kLockWaitMs);
    sqlite3_extended_result_codes(db, 0);
    // Reading the schema proves the file is a whole database.
    // The recordsets hold the rows they read; the page cache of 32 MB keeps
    // what statements go over again (a table's pages for a Group By, the
    // indexes) without re-reading the file. A larger one costs every commit:
    // SQLite goes over the cached pages as a write ends, and with a whole
    // shop cached that walk outweighed the commit's own writes. The file is
    // read, never mapped into memory: a mapped page that the disk cannot give
    // (a file cut short by another program, a stick pulled out, a failing
    // disk) ends the program with a signal where a read is an error that the
    // window shows.
    // A commit ends by removing the journal; until the folder is synced after
    // that, a power cut can bring the journal back, and the next open would
    // roll the finished write back. EXTRA syncs the folder there.
    // A file another program left in write-ahead mode is put back into the
    // program's own journal mode before anything reads it: the log's index
    // is then kept in the program's memory while the log is carried into the
    // file, never in the -shm file mapped beside it, which another program
    // can cut short under the mapping (a signal that ends the program).
    // Holding the file alone meanwhile, it waits for no other program; one
    // that has it open keeps it, and the file is in use.
    const char* ownJournal = leftInWriteAhead(db, path) ? "PRAGMA locking_mode = EXCLUSIVE; PRAGMA journal_mode = DELETE; "
                                                         "PRAGMA locking_mode = NORMAL; "
                                                       : "";
    rc = sqlite3_exec(db,
                      (std::string(ownJournal) +
                       "SELECT count(*) FROM sqlite_master; PRAGMA foreign_keys = OFF; PRAGMA cache_size = -32768; "
                       "PRAGMA mmap_size = 0; "
                       "PRAGMA synchronous = EXTRA;")
                          .c_str(),
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // A journal left by an interrupted write is rolled back as the file is
        // first read; when the file or its folder cannot be written that fails,
        // and the file is whole all the same.
        const bool readOnlyFile = sqlite3_db_readonly(db, "main") == 1;
        std::string msg = sqlite3_errmsg(db);
        const bool readFailed = detail::readFailedSinceAsked(db, false);
        const std::string trouble = detail::fileTroubleText(db, rc, path);
        const std::string unwritable = refusesWrites(rc) ? unwritableText(db, rc, path, msg, readOnlyFile) : "";
        sqlite3_close(db);
        // Another program's transaction keeps even readers out of the file
        // (an exclusive one, or a write about to be committed): the file is
        // in use, not damaged.
        if (isLockConflict(rc)) throw VbError(err::DatabaseLocked, detail::lockConflictText(msg));
        if (!unwritable.empty()) throw VbError(err::DatabaseOpen, unwritable);
        // A disk that cannot be read is no file of an unknown format.
        if (!trouble.empty() && ((rc & 0xff) == SQLITE_IOERR || readFailed)) throw VbError(err::DatabaseOpen, trouble);
        throw VbError(err::DatabaseOpen, "不可识别的数据库格式 '" + path + "'（" + msg + "）。");
    }
    adopt(db, path);
}

void Connection::OpenScratch() {
    Close();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2("", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        if (db) sqlite3_close(db);
        throw VbError(err::DatabaseOpen, "不能建立临时数据库：" + msg + "。");
    }
    sqlite3_extended_result_codes(db, 0);
    // Nothing here outlives the connection: no journal, no syncing.
    sqlite3_exec(db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -65536;", nullptr, nullptr,
                 nullptr);
    adopt(db, "");
}

void Connection::adopt(sqlite3* db, const std::string& path) {
    try {
        jet::registerFunctions(db);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    d->marks.attach(db);
    // A write that would commit while the transaction it belongs to is void
    // (its BEGIN after an inner RollbackTrans failed) is turned into a rollback.
    sqlite3_commit_hook(
        db,
        [](void* impl) -> int {
            const auto* c = static_cast<const Impl*>(impl);
            return c->doomed && c->depth > 0 ? 1 : 0;
        },
        d.get());
    d->db = db;
    d->path = path;
    d->depth = 0;
    d->doomed = false;
}

void Connection::Close() {
    if (!d->db) return;
    // A set waiting for rows reads them while the file is open.
    detail::readLateRowsNow(d->db);
    if (d->depth > 0) sqlite3_exec(d->db, "ROLLBACK", nullptr, nullptr, nullptr);
    d->keptCommands.clear();
    detail::dropKeptFor(d->db);
    d->marks.detach();
    sqlite3_close_v2(d->db);
    d->db = nullptr;
    d->depth = 0;
    d->doomed = false;
}

void Connection::checkWritable() {
    sqlite3* db = d->need();
    if (d->depth > 0) return;
    // SQLite opens a file it may not write read-only without saying so.
    if (sqlite3_db_readonly(db, "main") == 1) throw VbError(err::DatabaseOpen, unwritableFileText(d->path));
    // Setting the schema's user version to what it is journals page 1: the
    // journal is made beside the file (and removed by the rollback) exactly as
    // the first real write would make it.
    int version = 0;
    {
        detail::Stmt s(db, "PRAGMA user_version");
        if (s.step()) version = sqlite3_column_int(s, 0);
    }
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    std::string msg = rc == SQLITE_OK ? "" : sqlite3_errmsg(db);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, ("PRAGMA user_version = " + std::to_string(version)).c_str(), nullptr, nullptr,
                          nullptr);
        if (rc != SQLITE_OK) msg = sqlite3_errmsg(db);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) return;
    // Another program in the middle of a write of its own.
    if (isLockConflict(rc)) throw VbError(err::DatabaseLocked, detail::lockConflictText(msg));
    if (refusesWrites(rc))
        throw VbError(err::DatabaseOpen, unwritableText(db, rc, d->path, msg, sqlite3_db_readonly(db, "main") == 1));
    detail::raiseDbCode(db, rc, "BEGIN IMMEDIATE");
}

bool Connection::isOpen() const { return d->db != nullptr; }
const std::string& Connection::path() const { return d->path; }
sqlite3* Connection::handle() const { return d->db; }

namespace {
// Enough for the look-ups of the few tables and fields an operation asks
// about; past it the kept ones are let go at once.
constexpr std::size_t kKeptCommands = 64;
}  // namespace

Command& Connection::keptCommand(const std::string& jetSql) {
    d->need();
    auto& kept = d->keptCommands;
    if (detail::shortcutsOn())
        if (const auto it = kept.find(jetSql); it != kept.end()) return *it->second;
    if (kept.size() >= kKeptCommands) kept.clear();
    auto made = std::make_unique<Command>(*this, jetSql);
    Command& c = *made;
    kept[jetSql] = std::move(made);
    return c;
}

long Connection::Execute(const std::string& jetSql, const Params& params) {
    sqlite3* db = d->need();
    jet::Translation t = jet::translate(db, jetSql);
    detail::beforeStatements(db, t.statements);
    long affected = 0;
    for (std::size_t i = 0; i < t.statements.size(); ++i) {
        const bool last = i + 1 == t.statements.size();
        detail::Stmt s;
        if (t.everyRow && detail::shortcutsOn())
            prepareEmptying(t.table, [&] { s = detail::Stmt(db, t.statements[i], jetSql); });
        else
            s = detail::Stmt(db, t.statements[i], jetSql);
        const detail::EmptiedAfter counted(*this, t.everyRow ? t.table : std::string());
        if (last) detail::bindParams(s, params, jetSql, t.dateParams);
        const long changed = detail::runWrite(db, s, jetSql);
        if (last) affected = sqlite3_column_count(s) == 0 ? changed : 0;
    }
    if (t.kind == jet::Translation::Kind::DropTable) affected = 0;
    return affected;
}

namespace {

// A journal beside the file that the next read rolls back into it.
bool journalLeft(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path + "-journal", ec);
    return !ec && size > 0;
}

std::function<void(const std::string&)>& storedWriteNotice() {
    static std::function<void(const std::string&)> notice;
    return notice;
}

}  // namespace

std::function<void(const std::string&)> setStoredWriteNotice(std::function<void(const std::string&)> notice) {
    std::swap(storedWriteNotice(), notice);
    return notice;
}

std::string storedButUnconfirmedText(std::string_view sqliteMessage) {
    return "数据已经写入数据库，但磁盘没有确认写入已经完成（" + std::string(sqliteMessage) +
           "）。这次操作已经完成，不要再做一次；请检查磁盘，并尽快备份数据库。";
}

std::string unknownIfStoredText(std::string_view sqliteMessage) {
    return "不能确定数据是否已经写入数据库（" + std::string(sqliteMessage) +
           "）。请先查看这次的数据是否已经在库中，再决定是否重做；并请检查磁盘。";
}

std::string rolledBackText(std::string_view why) {
    std::string text = "事务不能提交，已经回滚：" + std::string(why);
    if (!text.ends_with("。")) text += "。";
    return text;
}

void Connection::BeginTrans() {
    sqlite3* db = d->need();
    if (d->depth == 0) {
        d->transactionEnded(false);  // none is open: whatever a set noted belongs to one that ended
        detail::exec(db, "BEGIN", "BeginTrans");
        d->doomed = false;
        // The transaction reads the file from here on: a file another
        // program holds is in use from this first step, not at a later write.
        try {
            detail::exec(db, "SELECT count(*) FROM sqlite_master", "BeginTrans");
        } catch (...) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
    ++d->depth;
}

void Connection::CommitTrans() {
    sqlite3* db = d->need();
    if (d->depth == 0) throw VbError(err::InvalidProcedureCall, "没有打开的事务，不能提交（CommitTrans）。");
    if (--d->depth > 0) return;
    if (d->doomed) {
        d->doomed = false;
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        d->transactionEnded(true);
        throw VbError(err::DatabaseOpen, "事务已被内层的回滚（RollbackTrans）撤销，什么也没有写入。");
    }
    if (sqlite3_get_autocommit(db)) {
        // SQLite ended it already (an error rolled it back)
        d->transactionEnded(true);
        return;
    }
    try {
        detail::endTransaction(db, "COMMIT");
    } catch (...) {
        // Rolled back, or not known to be stored: the sets show what the file holds.
        d->transactionEnded(true);
        throw;
    }
    d->transactionEnded(false);
}

namespace {

enum class CommitOutcome { Stored, NotStored, Unknown };

// A commit whose write-ahead log's sync failed left its frames in the log
// past the end the log's index names: SQLite reads on as though they were
// not there, but a start after a power cut could find them whole. A
// checkpoint that empties the log carries into the file only what was
// committed before; the emptied log, synced, leaves the frames nowhere.
bool logFramesDiscarded(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    bool emptied = sqlite3_prepare_v2(db, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &s, nullptr) == SQLITE_OK &&
                   sqlite3_step(s) == SQLITE_ROW && sqlite3_column_int(s, 0) == 0;
    sqlite3_finalize(s);
    const char* file = sqlite3_db_filename(db, "main");
    if (!emptied || !file || !*file) return false;
    // The log is no file SQLite locks: a descriptor of it closed again lets no lock go.
    const int fd = ::open((std::string(file) + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT && syncFolder(fs::path(file).parent_path()) == 0;
    struct stat st = {};
    emptied = ::fstat(fd, &st) == 0 && st.st_size == 0 && ::fsync(fd) == 0;
    ::close(fd);
    return emptied;
}

// After a statement that ended a transaction failed and SQLite ended the
// transaction itself, before or after the point where the write is in the
// file (the journal's end): what the file holds. What the journal layer saw
// of that end while this connection still held the file tells which; SQLite
// lets go of the file as the statement fails, and what the file shows later
// may be another program's commit. A journal still there is rolled back by
// the next read: here, at once (where that fails too, the next read of any
// program does it).
CommitOutcome commitOutcome(sqlite3* db, const detail::JournalEnd& end) {
    sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    using Name = detail::JournalEnd::Name;
    if (end.atCommit && end.log) return logFramesDiscarded(db) ? CommitOutcome::NotStored : CommitOutcome::Unknown;
    if (end.atCommit) {
        switch (end.name) {
        case Name::Gone: return end.durable ? CommitOutcome::Stored : CommitOutcome::Unknown;
        case Name::Left: return CommitOutcome::NotStored;
        case Name::Unsure: return CommitOutcome::Unknown;
        case Name::None: break;
        }
    } else if (end.name != Name::None) {
        // The rollback's end of the journal: the file is as before the write.
        return CommitOutcome::NotStored;
    }
    // Not ended during the statement: the rollback stopped short, and its
    // journal rolls the write back at the next read.
    const char* file = sqlite3_db_filename(db, "main");
    if (file && *file && journalLeft(file)) return CommitOutcome::NotStored;
    return CommitOutcome::Unknown;
}

}  // namespace

namespace detail {

void endTransaction(sqlite3* db, const std::string& statement) {
    JournalEnd journalEnd;
    int rc, seen;
    {
        const CommitWatch watch(db);
        rc = sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr);
        journalEnd = watch.end();
        seen = watch.errorSeen();
    }
    if (rc == SQLITE_OK) return;
    if ((rc & 0xff) == SQLITE_CONSTRAINT) {
        // Refused, not failed: a transaction an inner RollbackTrans made void
        // (the commit hook), told as every refusal is.
        try {
            raiseDbCode(db, rc, statement);
        } catch (...) {
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
    const std::string msg = sqlite3_errmsg(db);
    // The trouble in the words of the disk's or the file's (a read-only disk, say).
    std::string why = fileTroubleText(db, rc);
    if (why.empty()) why = msg;
    // A full disk is told in one text wherever a write meets it.
    const bool full = fullDisk(db, rc) || seen == ENOSPC || seen == EDQUOT;
    const std::string notStored = full ? diskFullText(msg) : rolledBackText(why);
    if (!sqlite3_get_autocommit(db)) {
        const bool open = sqlite3_txn_state(db, nullptr) == SQLITE_TXN_WRITE;
        // Still open (a reader of another program kept the commit waiting
        // past the wait): nothing is in the file. Or SQLite ended it and, at
        // a savepoint's release, left the connection marked as in a
        // transaction: the mark goes.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (open) throw VbError(isLockConflict(rc) ? err::DatabaseLocked : err::DatabaseOpen, notStored);
    }
    switch (commitOutcome(db, journalEnd)) {
    case CommitOutcome::Stored:
        // Done and sure to last, as after a success: the caller goes on, and
        // the user hears that the disk failed on the way.
        if (const auto& notice = storedWriteNotice()) notice(storedButUnconfirmedText(msg));
        else std::fprintf(stderr, "%s\n", storedButUnconfirmedText(msg).c_str());
        return;
    case CommitOutcome::NotStored:
        throw VbError(err::DatabaseOpen, notStored);
    case CommitOutcome::Unknown:
        break;
    }
    throw VbError(err::DatabaseOpen, unknownIfStoredText(msg));
}

long runWrite(sqlite3* db, sqlite3_stmt* s, std::string_view context) {
    const bool own = sqlite3_get_autocommit(db) && !sqlite3_stmt_readonly(s);
    if (!sqlite3_stmt_readonly(s)) refuseEmptiedFile(db);
    if (own) exec(db, "BEGIN", context);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        try {
            raiseDbCode(db, rc, context);
        } catch (...) {
            if (own && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
    const long changed = static_cast<long>(sqlite3_changes(db));
    if (own) endTransaction(db, "COMMIT");
    return changed;
}

void releaseSavepoint(sqlite3* db, const std::string& name, bool endsTransaction, std::string_view context) {
    if (endsTransaction) endTransaction(db, "RELEASE " + name);
    else exec(db, "RELEASE " + name, context);
}

}  // namespace detail

void Connection::RollbackTrans() {
    sqlite3* db = d->need();
    if (d->depth == 0) throw VbError(err::InvalidProcedureCall, "没有打开的事务，不能回滚（RollbackTrans）。");
    if (!sqlite3_get_autocommit(db)) {
        const int rc = sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) {
            // Still open, its writes in it. An inner block's: the outer
            // transaction is void and ends with the outer block, which rolls
            // it back. The outermost: it stays open, and says so; a Close
            // rolls it back if nothing else does.
            if (d->depth > 1) {
                --d->depth;
                d->doomed = true;
                return;
            }
            detail::raiseDbCode(db, rc, "RollbackTrans");
        }
    }
    if (--d->depth > 0) {
        // The whole outer transaction is void; what the outer block still writes
        // runs in a fresh transaction that its CommitTrans rolls back. Where
        // none can be begun, each of those writes is refused as it would
        // commit (the commit hook).
        d->doomed = true;
        try {
            detail::exec(db, "BEGIN", "RollbackTrans");
        } catch (...) {
            d->transactionEnded(true);
            throw;
        }
    } else {
        d->doomed = false;
    }
    // The sets show the rows they wrote in it as the database holds them again.
    d->transactionEnded(true);
}

bool Connection::inTransaction() const { return d->depth > 0; }

std::int64_t rowsBeingScanned(const Connection& connection) {
    std::int64_t rows = 0;
    sqlite3* db = connection.handle();
    if (!db) return rows;
    // A statement that ran to its end or was reset reads nothing now; its
    // counter stays until its next run.
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
        if (sqlite3_stmt_busy(s)) rows += sqlite3_stmt_status(s, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
    return rows;
}

void Connection::noteTransactionWrite(const std::shared_ptr<Recordset>& rs) {
    for (const auto& w : d->transactionWriters)
        if (w.lock() == rs) return;
    d->transactionWriters.push_back(rs);
}

void Connection::noteWholeTable(const std::string& table, const std::shared_ptr<Recordset>& rs) {
    d->marks.noteWholeTable(table, rs);
}

std::vector<std::shared_ptr<Recordset>> Connection::wholeTableReaders(const std::string& table) {
    return d->marks.wholeTableReaders(table);
}

void Connection::prepareEmptying(const std::string& table, const std::function<void()>& prepare) {
    d->marks.allowEmptying(table);
    try {
        prepare();
    } catch (...) {
        d->marks.stopEmptying();
        throw;
    }
    d->marks.stopEmptying();
}

void Connection::noteEmptied(const std::string& table) { d->marks.noteEmptied(table); }

Connection::TableVersion Connection::tableVersion(const std::string& table) const {
    return d->marks.version(d->db, table);
}

bool Connection::writtenIds(const std::string& table, std::uint64_t from, std::uint64_t to,
                            const std::string& idColumn, std::vector<std::int64_t>& ids) const {
    return d->marks.writtenIds(table, from, to, idColumn, ids);
}

bool Connection::schemaAnswer(const std::string& question, const std::function<bool()>& ask) const {
    return d->marks.schemaAnswer(d->need(), question, ask);
}

bool Connection::committedElsewhereSince(const TableVersion& v) const {
    return d->marks.dataVersion(d->need()) != v.data;
}

bool Connection::tableExists(const std::string& table) const {
    sqlite3* db = d->need();
    detail::Stmt s(db, "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE");
    sqlite3_bind_text(s, 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
    return s.step();
}

std::vector<FieldInfo> Connection::tableFields(const std::string& table) const {
    sqlite3* db = d->need();
    if (!tableExists(table)) {
        detail::refuseEmptiedFile(db);
        throw VbError(err::NoSuchTable, "表 '" + table + "' 不存在。");
    }
    std::vector<FieldInfo> out;
    detail::Stmt s(db, "SELECT name, type, pk FROM pragma_table_info(?1)");
    sqlite3_bind_text(s, 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
    while (s.step()) {
        FieldInfo f;
        f.name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const unsigned char* decl = sqlite3_column_text(s, 1);
        f.declaration = decl ? reinterpret_cast<const char*>(decl) : "";
        bool known;
        detail::formFromDeclaration(f.declaration, f.form, f.definedSize, known);
        f.baseTable = table;
        f.baseColumn = f.name;
        if (sqlite3_column_int(s, 2) != 0) {
            int notNull = 0, pk = 0, autoinc = 0;
            if (sqlite3_table_column_metadata(db, nullptr, table.c_str(), f.name.c_str(), nullptr, nullptr, &notNull,
                                              &pk, &autoinc) == SQLITE_OK)
                f.autoIncrement = autoinc != 0;
        }
        out.push_back(std::move(f));
    }
    return out;
}

}  // namespace ado
