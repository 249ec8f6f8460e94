/*
 * Makes a copy of the system's SQLite layer the default, with its open and remove replaced.
 * Opening the watched database, its journal or its log swaps in a method table whose replaced
 * methods ask failsNow() whether to fail and otherwise call the system's. All of it lives in one
 * static State that each FailingDisk sets anew, so only one may live at a time.
 */
#include "tests/support/failing_disk.h"

#include <sqlite3.h>

#include <cerrno>
#include <filesystem>
#include <utility>

#include "tests/support/file_layer.h"

namespace testsupport {

namespace {

namespace fs = std::filesystem;

// Static, so the method tables stay valid for connections that outlive the FailingDisk. Each real
// pointer is set when its file is opened, before the replaced methods can be called.
struct State {
    sqlite3_vfs wrapper{};
    sqlite3_io_methods mainMethods{}, journalMethods{}, logMethods{};
    const sqlite3_io_methods* realMain = nullptr;
    const sqlite3_io_methods* realJournal = nullptr;
    const sqlite3_io_methods* realLog = nullptr;
    FailingDisk::Way way = FailingDisk::Way::Reads;
    std::string file, journal, log;
    bool armed = false;
    int failures = 0;
    int error = 0;  // the errno of a failure, where the test gave one
    std::function<void()> afterFailure;
};

State& state() {
    static State s;
    return s;
}

int errorOr(int otherwise) { return state().error ? state().error : otherwise; }

// Asking has effects: a yes is counted and may disarm the disk. Callers therefore ask last, after
// their own conditions on name, flags or size, or failures would be counted that never happen.
bool failsNow(FailingDisk::Way way) {
    State& s = state();
    if (!s.armed || s.way != way) return false;
    ++s.failures;
    // A sync or a removal fails once: the commit that meets it, not the ones after.
    if (way != FailingDisk::Way::Reads && way != FailingDisk::Way::ReadOnly && way != FailingDisk::Way::Full &&
        way != FailingDisk::Way::Writes && way != FailingDisk::Way::JournalNotMade)
        s.armed = false;
    return true;
}

int mainRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    if (failsNow(FailingDisk::Way::Reads)) {
        errno = EIO;
        return SQLITE_IOERR_READ;
    }
    return state().realMain->xRead(f, buf, n, off);
}

// At most one of the questions can match the chosen way, so their order does not matter and a
// write counts one failure.
int mainWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    if (failsNow(FailingDisk::Way::ReadOnly)) {
        errno = EROFS;
        return SQLITE_IOERR_WRITE;
    }
    if (failsNow(FailingDisk::Way::Full)) {
        errno = ENOSPC;
        return SQLITE_FULL;
    }
    if (failsNow(FailingDisk::Way::Writes)) {
        errno = errorOr(EIO);
        return SQLITE_IOERR_WRITE;
    }
    return state().realMain->xWrite(f, buf, n, off);
}

// The real unlock comes first, so the action finds the file free of this connection's locks.
// exchange() empties the slot before the call, so an unlock the action causes does not run it
// again.
int mainUnlock(sqlite3_file* f, int level) {
    State& s = state();
    const int rc = s.realMain->xUnlock(f, level);
    if (level == SQLITE_LOCK_NONE && s.failures > 0 && s.afterFailure) std::exchange(s.afterFailure, nullptr)();
    return rc;
}

int journalWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    if (failsNow(FailingDisk::Way::Full)) {
        errno = ENOSPC;
        return SQLITE_FULL;
    }
    if (failsNow(FailingDisk::Way::Writes)) {
        errno = errorOr(EIO);
        return SQLITE_IOERR_WRITE;
    }
    return state().realJournal->xWrite(f, buf, n, off);
}

// The journal is really emptied before the failure is reported; a truncation to another size, or
// one that failed by itself, keeps its own result.
int journalTruncate(sqlite3_file* f, sqlite3_int64 size) {
    const int rc = state().realJournal->xTruncate(f, size);
    if (rc == SQLITE_OK && size == 0 && failsNow(FailingDisk::Way::JournalTruncatedButReportedFailed)) {
        errno = EIO;
        return SQLITE_IOERR_TRUNCATE;
    }
    return rc;
}

int journalSync(sqlite3_file* f, int flags) {
    if (failsNow(FailingDisk::Way::JournalSync)) {
        errno = errorOr(EIO);
        return SQLITE_IOERR_FSYNC;
    }
    return state().realJournal->xSync(f, flags);
}

// The log's frames go through the system's xWrite, which stays in the table; only the sync is
// refused, without being tried.
int logSync(sqlite3_file* f, int flags) {
    if (failsNow(FailingDisk::Way::LogSync)) {
        errno = errorOr(EIO);
        return SQLITE_IOERR_FSYNC;
    }
    return state().realLog->xSync(f, flags);
}

int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out) {
    State& s = state();
    sqlite3_vfs* base = systemFileLayer();
    const std::string n = name ? name : "";
    const bool journal = n == s.journal;
    if (journal && (flags & SQLITE_OPEN_CREATE) && failsNow(FailingDisk::Way::ReadOnly)) {
        // With no methods set, SQLite does not call xClose on a file that was never opened.
        f->pMethods = nullptr;
        errno = EROFS;
        return SQLITE_CANTOPEN;
    }
    if (journal && (flags & SQLITE_OPEN_CREATE) && failsNow(FailingDisk::Way::JournalNotMade)) {
        f->pMethods = nullptr;
        errno = errorOr(EIO);
        return SQLITE_CANTOPEN;
    }
    const int rc = base->xOpen(base, name, f, flags, out);
    if (rc != SQLITE_OK || !f->pMethods) return rc;
    // The system's open has just set its own table, so the real pointer never leads back to the
    // replaced methods, even when the file is opened again.
    if ((flags & SQLITE_OPEN_MAIN_DB) && n == s.file) {
        s.realMain = f->pMethods;
        s.mainMethods = *s.realMain;
        s.mainMethods.xRead = mainRead;
        s.mainMethods.xWrite = mainWrite;
        s.mainMethods.xUnlock = mainUnlock;
        f->pMethods = &s.mainMethods;
    } else if (journal) {
        s.realJournal = f->pMethods;
        s.journalMethods = *s.realJournal;
        s.journalMethods.xSync = journalSync;
        s.journalMethods.xWrite = journalWrite;
        s.journalMethods.xTruncate = journalTruncate;
        f->pMethods = &s.journalMethods;
    } else if (n == s.log) {
        s.realLog = f->pMethods;
        s.logMethods = *s.realLog;
        s.logMethods.xSync = logSync;
        f->pMethods = &s.logMethods;
    }
    return rc;
}

int remove(sqlite3_vfs*, const char* name, int syncFolder) {
    State& s = state();
    sqlite3_vfs* base = systemFileLayer();
    if (name && name == s.journal && syncFolder && failsNow(FailingDisk::Way::FolderSyncAfterJournalRemoved)) {
        // The removal runs without its folder sync, which is the step reported as failed; a
        // removal that really fails returns its own error.
        const int rc = base->xDelete(base, name, 0);
        if (rc != SQLITE_OK) return rc;
        errno = EIO;
        return SQLITE_IOERR_DIR_FSYNC;
    }
    if (name && name == s.journal && failsNow(FailingDisk::Way::JournalRemovalFails)) {
        errno = EIO;
        return SQLITE_IOERR_DELETE;
    }
    if (name && name == s.journal && failsNow(FailingDisk::Way::JournalRemovedButReportedFailed)) {
        const int rc = base->xDelete(base, name, syncFolder);
        if (rc != SQLITE_OK) return rc;
        errno = EIO;
        return SQLITE_IOERR_DELETE;
    }
    return base->xDelete(base, name, syncFolder);
}

}  // namespace

FailingDisk::FailingDisk(const std::string& databasePath, Way way, int error) {
    State& s = state();
    s.wrapper = standInFileLayer("tolvix-test-failing-disk");
    s.wrapper.xOpen = open;
    s.wrapper.xDelete = remove;
    s.way = way;
    s.error = error;
    // SQLite hands xOpen full paths, and the names are compared as text: for /data/x/../a.db the
    // three are /data/a.db, /data/a.db-journal and /data/a.db-wal.
    s.file = fs::weakly_canonical(databasePath).string();
    s.journal = s.file + "-journal";
    s.log = s.file + "-wal";
    s.armed = false;
    s.failures = 0;
    s.afterFailure = nullptr;
    sqlite3_vfs_register(&s.wrapper, 1);
}

FailingDisk::~FailingDisk() {
    State& s = state();
    // Connections still open keep the replaced methods, which once disarmed pass reads, writes and
    // syncs to the system's.
    s.armed = false;
    sqlite3_vfs_unregister(&s.wrapper);
    sqlite3_vfs_register(systemFileLayer(), 1);
}

void FailingDisk::arm(bool on) { state().armed = on; }
int FailingDisk::failures() const { return state().failures; }
void FailingDisk::onceUnlockedAfterFailure(std::function<void()> action) { state().afterFailure = std::move(action); }

}  // namespace testsupport
