#include "platform/ado/journal_layer.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/ado/detail.h"
#include "platform/ado/folder.h"
#include "platform/ado/layered_file.h"

namespace ado::detail {

namespace {

// One layer over one underlying layer (the system's, or a stand-in a test
// made the default); made once, never removed: connections opened over it
// keep a pointer to it.
struct Layer {
    sqlite3_vfs vfs{};
    sqlite3_vfs* base = nullptr;
    std::string name;
};

sqlite3_vfs* baseOf(sqlite3_vfs* v) { return static_cast<Layer*>(v->pAppData)->base; }

// The COMMIT watched on this thread: SQLite runs a statement's file calls on
// the thread that steps it, so what reaches the layer meanwhile is that
// COMMIT's.
thread_local CommitWatch* watching = nullptr;

// A journal's header fields lie in its first 28 bytes. A commit never reads
// them; rolling a journal back reads them first (from byte 8, or from the
// magic at byte 0 where the journal is hot), and a read that begins inside
// them is taken for that (journal_layer.h).
constexpr sqlite3_int64 kHeaderFields = 28;

// A rollback journal (or a write-ahead log): the underlying layer's file
// after this head. Its states are told at the top of journal_layer.h.
struct JournalFile {
    enum class State : unsigned char { New, Unsynced, Synced, NewReadBack, ReadBack };
    sqlite3_file head;  // its methods are ours
    Layer* layer;
    const char* name;  // valid until the file is closed
    State state;
    bool log;  // a write-ahead log, not a rollback journal
    sqlite3_file* real() { return underlying<JournalFile>(&head); }
    bool owesFolderSync() const { return state == State::New || state == State::NewReadBack; }
    void to(State next);
};

using FileState = JournalFile::State;

// The transitions journal_layer.h names; the asserts on them (and on the
// watch's) hold in a build without NDEBUG.
constexpr bool fileMayGo(FileState from, FileState to) {
    if (from == to) return true;
    switch (from) {
    case FileState::New: return to == FileState::Synced || to == FileState::Unsynced || to == FileState::NewReadBack;
    case FileState::Unsynced: return to == FileState::Synced || to == FileState::ReadBack;
    case FileState::Synced: return to == FileState::Unsynced || to == FileState::ReadBack;
    case FileState::NewReadBack: return to == FileState::ReadBack;
    case FileState::ReadBack: return false;
    }
    return false;
}

void JournalFile::to(State next) {
    assert(fileMayGo(state, next));
    state = next;
}

// After a sync: whether the file's own sync succeeded, and whether the sync
// did as a whole (the folder's too, where it was owed).
constexpr FileState afterSync(FileState s, bool fileSynced, bool synced) {
    switch (s) {
    case FileState::New: return !fileSynced ? FileState::New : synced ? FileState::Synced : FileState::Unsynced;
    case FileState::NewReadBack: return fileSynced ? FileState::ReadBack : FileState::NewReadBack;
    case FileState::Unsynced:
    case FileState::Synced: return synced ? FileState::Synced : FileState::Unsynced;
    case FileState::ReadBack: return FileState::ReadBack;
    }
    return s;
}

constexpr FileState afterHeaderRead(FileState s) {
    switch (s) {
    case FileState::New:
    case FileState::NewReadBack: return FileState::NewReadBack;
    case FileState::Unsynced:
    case FileState::Synced:
    case FileState::ReadBack: return FileState::ReadBack;
    }
    return s;
}

JournalFile* jf(sqlite3_file* f) { return reinterpret_cast<JournalFile*>(f); }

// A database file: the underlying layer's file after this head, each of its
// reads passed on as it is, a failed one counted. SQLite's own layer gives an
// EIO of a read as a damaged file (SQLITE_IOERR_CORRUPTFS, which SQLite tells
// as "malformed"): the count tells a disk that failed to read from a file
// whose bytes, read whole, do not make a database.
struct MainFile {
    sqlite3_file head;  // its methods are ours
    unsigned readFailures;
    unsigned readFailuresTold;
    sqlite3_file* real() { return underlying<MainFile>(&head); }
};

static_assert(sizeof(MainFile) <= sizeof(JournalFile), "a layer's file has room for either head");

int mainRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    auto* m = reinterpret_cast<MainFile*>(f);
    const int rc = m->real()->pMethods->xRead(m->real(), buf, n, off);
    // A short read is the file's end (zeros, as SQLite reads it), not the disk's failure.
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) ++m->readFailures;
    return rc;
}

template <int Version>
constexpr sqlite3_io_methods mainMethods() {
    sqlite3_io_methods m = passThroughMethods<MainFile>(Version);
    m.xRead = mainRead;
    return m;
}
constexpr sqlite3_io_methods kMainMethods[] = {mainMethods<1>(), mainMethods<2>(), mainMethods<3>()};

MainFile* mainFileOf(sqlite3_file* f) {
    if (!f) return nullptr;
    for (const sqlite3_io_methods& m : kMainMethods)
        if (f->pMethods == &m) return reinterpret_cast<MainFile*>(f);
    return nullptr;
}

std::filesystem::path folderOf(const char* name) { return std::filesystem::path(name).parent_path(); }

// A sync made again after a failed one, for as long as the one wait for the
// disk allows; true once one succeeds.
template <class Sync>
bool syncAgain(sqlite3_vfs* base, Sync sync) {
    int waitedMs = 0, pauseMs = 1;
    for (;;) {
        if (sync()) return true;
        if (waitedMs >= kLockWaitMs) return false;
        base->xSleep(base, pauseMs * 1000);
        waitedMs += pauseMs;
        pauseMs = std::min(pauseMs * 2, 250);
    }
}

bool syncFolderAgain(sqlite3_vfs* base, const char* name) {
    const auto dir = folderOf(name);
    return syncAgain(base, [&] { return syncFolder(dir) == 0; });
}

}  // namespace

// The calls of a journal (or a log) that tell the watch of this thread what
// became of it.
struct JournalCalls {
    // The watch of this thread, where it watches this journal (or log).
    static CommitWatch* watcher(const char* name, bool log) {
        CommitWatch* w = watching;
        return w && w->watches(name, log) ? w : nullptr;
    }

    // The first end seen is the one told: the watch an end of this journal
    // (or log) goes to, where it has seen none yet. Where there is none, no
    // end is made of the call, and nothing waits on the disk for one.
    static CommitWatch* awaitingEnd(const char* name, bool log) {
        CommitWatch* w = watcher(name, log);
        return w && w->awaitsEnd() ? w : nullptr;
    }

    // The errno of the first failure of the watched journal's (or log's)
    // calls, kept as the call returns: SQLite reads errno only later, after
    // the rollback's own calls.
    static int noted(const JournalFile* j, int rc) {
        if (rc != SQLITE_OK)
            if (CommitWatch* w = watcher(j->name, j->log)) w->failed(errno);
        return rc;
    }

    static int close(sqlite3_file* f) {
        JournalFile* j = jf(f);
        if (CommitWatch* w = watcher(j->name, false)) w->closed(j->state == FileState::Synced);
        return j->real()->pMethods->xClose(j->real());
    }

    static int read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
        JournalFile* j = jf(f);
        if (off < kHeaderFields) j->to(afterHeaderRead(j->state));
        return j->real()->pMethods->xRead(j->real(), buf, n, off);
    }

    static int write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
        return noted(jf(f), jf(f)->real()->pMethods->xWrite(jf(f)->real(), buf, n, off));
    }

    // A journal truncated to nothing ends as in the journal mode that keeps
    // the file: its sync after that is what makes the end last.
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        JournalFile* j = jf(f);
        sqlite3_file* real = j->real();
        const int rc = noted(j, real->pMethods->xTruncate(real, size));
        CommitWatch* w = size == 0 ? awaitingEnd(j->name, false) : nullptr;
        if (!w) return rc;
        JournalEnd end;
        end.atCommit = j->state == FileState::Synced;
        if (rc == SQLITE_OK) {
            end.name = JournalEnd::Name::Gone;
        } else {
            // Failed, or done and reported failed: the journal's size tells,
            // and an end that is made is synced here, as SQLite no longer will.
            const int e = errno;
            sqlite3_int64 left = 0;
            if (real->pMethods->xFileSize(real, &left) != SQLITE_OK) end.name = JournalEnd::Name::Unsure;
            else if (left > 0) end.name = JournalEnd::Name::Left;
            else {
                end.name = JournalEnd::Name::Gone;
                end.durable = syncAgain(j->layer->base, [&] { return real->pMethods->xSync(real, SQLITE_SYNC_FULL) == SQLITE_OK; });
            }
            errno = e;
        }
        w->ended(end);
        return rc;
    }

    static int sync(sqlite3_file* f, int flags) {
        JournalFile* j = jf(f);
        const int fileRc = noted(j, j->real()->pMethods->xSync(j->real(), flags));
        int rc = fileRc;
        // SQLite's own layer syncs the folder of a new journal here and lets
        // its failure pass; the pages of the database come next, and a power
        // cut while they are written would find no journal to roll them back.
        if (rc == SQLITE_OK && j->owesFolderSync()) {
            if (const int e = syncFolder(folderOf(j->name))) {
                errno = e;
                rc = SQLITE_IOERR_FSYNC;
            }
        }
        j->to(afterSync(j->state, fileRc == SQLITE_OK, rc == SQLITE_OK));
        if (rc == SQLITE_OK)
            if (CommitWatch* w = watcher(j->name, false); w && w->unconfirmed())
                w->confirmed();
        // A log's sync in a transaction's end is the commit's: its frames are
        // written, and whether a later start finds them the disk did not say.
        if (rc != SQLITE_OK && j->log)
            if (CommitWatch* w = awaitingEnd(j->name, true)) {
                JournalEnd end;
                end.name = JournalEnd::Name::Unsure;
                end.atCommit = true;
                end.log = true;
                w->ended(end);
            }
        return rc;
    }

    static int remove(sqlite3_vfs* v, const char* name, int syncFolderAfter) {
        sqlite3_vfs* base = baseOf(v);
        const int rc = base->xDelete(base, name, syncFolderAfter);
        CommitWatch* w = awaitingEnd(name, false);
        if (!w) return rc;
        if (rc != SQLITE_OK) w->failed(errno);
        JournalEnd end;
        if (rc == SQLITE_OK) {
            end.name = JournalEnd::Name::Gone;
            end.durable = syncFolderAfter != 0;
        } else if (rc == SQLITE_IOERR_DIR_FSYNC) {
            // Removed; the folder's sync failed and is made again.
            end.name = JournalEnd::Name::Gone;
            end.durable = syncFolderAfter != 0 && syncFolderAgain(base, name);
        } else {
            // The removal failed, or was done and reported failed: the folder
            // tells.
            const int e = errno;
            int there = 0;
            if (base->xAccess(base, name, SQLITE_ACCESS_EXISTS, &there) != SQLITE_OK) end.name = JournalEnd::Name::Unsure;
            else if (there) end.name = JournalEnd::Name::Left;
            else {
                end.name = JournalEnd::Name::Gone;
                end.durable = syncFolderAfter != 0 && syncFolderAgain(base, name);
            }
            errno = e;
        }
        end.atCommit = w->closedAtCommit();
        w->ended(end);
        return rc;
    }
};

namespace {

constexpr sqlite3_io_methods kJournalMethods = [] {
    sqlite3_io_methods m = passThroughMethods<JournalFile>();
    m.xClose = JournalCalls::close;
    m.xRead = JournalCalls::read;
    m.xWrite = JournalCalls::write;
    m.xTruncate = JournalCalls::truncate;
    m.xSync = JournalCalls::sync;
    return m;
}();

// Opens the underlying file of a head the layer put first (a File made in
// SQLite's space); where that fails, no file is left open.
template <class File>
int openUnderneath(sqlite3_vfs* base, const char* name, sqlite3_file* file, File* head, int flags, int* outFlags) {
    sqlite3_file* real = head->real();
    real->pMethods = nullptr;
    const int rc = base->xOpen(base, name, real, flags, outFlags);
    if (rc == SQLITE_OK && real->pMethods) return rc;
    if (real->pMethods) real->pMethods->xClose(real);
    file->pMethods = nullptr;
    return rc == SQLITE_OK ? SQLITE_CANTOPEN : rc;
}

int layerOpen(sqlite3_vfs* v, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    sqlite3_vfs* base = baseOf(v);
    if (name && (flags & SQLITE_OPEN_MAIN_DB)) {
        auto* m = new (file) MainFile{};
        const int rc = openUnderneath(base, name, file, m, flags, outFlags);
        if (rc == SQLITE_OK) m->head.pMethods = &kMainMethods[std::clamp(m->real()->pMethods->iVersion, 1, 3) - 1];
        return rc;
    }
    // Every other file is the underlying layer's own, at the start of the
    // space SQLite gives.
    if (!name || !(flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL))) return base->xOpen(base, name, file, flags, outFlags);
    auto* j = new (file) JournalFile{};
    j->layer = static_cast<Layer*>(v->pAppData);
    j->name = name;
    j->state = (flags & SQLITE_OPEN_CREATE) ? FileState::New : FileState::Unsynced;
    j->log = (flags & SQLITE_OPEN_WAL) != 0;
    const int rc = openUnderneath(base, name, file, j, flags, outFlags);
    if (rc == SQLITE_OK) j->head.pMethods = &kJournalMethods;
    return rc;
}

int layerAccess(sqlite3_vfs* v, const char* name, int flags, int* out) {
    return baseOf(v)->xAccess(baseOf(v), name, flags, out);
}
int layerFullPathname(sqlite3_vfs* v, const char* name, int n, char* out) {
    return baseOf(v)->xFullPathname(baseOf(v), name, n, out);
}
void* layerDlOpen(sqlite3_vfs* v, const char* name) { return baseOf(v)->xDlOpen(baseOf(v), name); }
void layerDlError(sqlite3_vfs* v, int n, char* out) { baseOf(v)->xDlError(baseOf(v), n, out); }
void (*layerDlSym(sqlite3_vfs* v, void* h, const char* sym))(void) { return baseOf(v)->xDlSym(baseOf(v), h, sym); }
void layerDlClose(sqlite3_vfs* v, void* h) { baseOf(v)->xDlClose(baseOf(v), h); }
int layerRandomness(sqlite3_vfs* v, int n, char* out) { return baseOf(v)->xRandomness(baseOf(v), n, out); }
int layerSleep(sqlite3_vfs* v, int us) { return baseOf(v)->xSleep(baseOf(v), us); }
int layerCurrentTime(sqlite3_vfs* v, double* t) { return baseOf(v)->xCurrentTime(baseOf(v), t); }
int layerGetLastError(sqlite3_vfs* v, int n, char* out) {
    return baseOf(v)->xGetLastError ? baseOf(v)->xGetLastError(baseOf(v), n, out) : 0;
}
int layerCurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* t) {
    return baseOf(v)->xCurrentTimeInt64(baseOf(v), t);
}
int layerSetSystemCall(sqlite3_vfs* v, const char* name, sqlite3_syscall_ptr p) {
    return baseOf(v)->xSetSystemCall(baseOf(v), name, p);
}
sqlite3_syscall_ptr layerGetSystemCall(sqlite3_vfs* v, const char* name) {
    return baseOf(v)->xGetSystemCall(baseOf(v), name);
}
const char* layerNextSystemCall(sqlite3_vfs* v, const char* name) {
    return baseOf(v)->xNextSystemCall(baseOf(v), name);
}

Layer* makeLayer(sqlite3_vfs* base, std::size_t serial) {
    auto* l = new Layer;
    l->base = base;
    l->name = "tolvix-journal-" + std::to_string(serial);
    sqlite3_vfs& v = l->vfs;
    v.iVersion = std::min(base->iVersion, 3);
    v.szOsFile = int(sizeof(JournalFile)) + base->szOsFile;
    v.mxPathname = base->mxPathname;
    v.zName = l->name.c_str();
    v.pAppData = l;
    v.xOpen = layerOpen;
    v.xDelete = JournalCalls::remove;
    v.xAccess = layerAccess;
    v.xFullPathname = layerFullPathname;
    v.xDlOpen = layerDlOpen;
    v.xDlError = layerDlError;
    v.xDlSym = layerDlSym;
    v.xDlClose = layerDlClose;
    v.xRandomness = layerRandomness;
    v.xSleep = layerSleep;
    v.xCurrentTime = layerCurrentTime;
    v.xGetLastError = layerGetLastError;
    if (v.iVersion >= 2) v.xCurrentTimeInt64 = layerCurrentTimeInt64;
    if (v.iVersion >= 3) {
        v.xSetSystemCall = layerSetSystemCall;
        v.xGetSystemCall = layerGetSystemCall;
        v.xNextSystemCall = layerNextSystemCall;
    }
    sqlite3_vfs_register(&v, 0);
    return l;
}

}  // namespace

namespace {

const char* layerOver(sqlite3_vfs* base) {
    static std::mutex guard;
    static auto* layers = new std::vector<Layer*>();
    const std::lock_guard<std::mutex> hold(guard);
    if (!base) return nullptr;
    if (base->xOpen == layerOpen) return base->zName;  // one of these is the default already
    for (Layer* l : *layers) {
        if (l->base != base || l->vfs.szOsFile != int(sizeof(JournalFile)) + base->szOsFile) continue;
        // A stand-in registered again over its old self can take the layers
        // after it out of SQLite's list: the layer is put back.
        if (sqlite3_vfs_find(l->vfs.zName) != &l->vfs) sqlite3_vfs_register(&l->vfs, 0);
        return l->vfs.zName;
    }
    layers->push_back(makeLayer(base, layers->size()));
    return layers->back()->vfs.zName;
}

}  // namespace

const char* journalLayerName() { return layerOver(sqlite3_vfs_find(nullptr)); }

const char* systemJournalLayerName() { return layerOver(sqlite3_vfs_find("unix")); }

bool readFailedSinceAsked(sqlite3* db, bool answered) {
    sqlite3_file* f = nullptr;
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK) return false;
    MainFile* m = mainFileOf(f);
    if (!m || m->readFailures == m->readFailuresTold) return false;
    if (answered) m->readFailuresTold = m->readFailures;
    return true;
}

CommitWatch::CommitWatch(sqlite3* db) {
    const char* file = sqlite3_db_filename(db, "main");
    if (file && *file) {
        journal_ = std::string(file) + "-journal";
        log_ = std::string(file) + "-wal";
    }
    previous_ = watching;
    watching = this;
}

CommitWatch::~CommitWatch() { watching = previous_; }

bool CommitWatch::watches(const char* name, bool log) const {
    return name && (log ? log_ : journal_) == name;
}

// The stage and the end told agree (the states at the top of journal_layer.h).
bool CommitWatch::sound() const {
    using Name = JournalEnd::Name;
    switch (stage_) {
    case Stage::Watching:
    case Stage::ClosedAtCommit: return end_.name == Name::None;
    case Stage::EndedUnconfirmed: return end_.name == Name::Gone && !end_.durable;
    case Stage::Ended: return end_.name != Name::None && !(end_.name == Name::Gone && !end_.durable);
    }
    return false;
}

void CommitWatch::closed(bool atCommit) {
    // Once ended, a close of the journal tells nothing more.
    if (!awaitsEnd()) return;
    stage_ = atCommit ? Stage::ClosedAtCommit : Stage::Watching;
    assert(sound());
}

void CommitWatch::ended(const JournalEnd& end) {
    assert(awaitsEnd());
    assert(end.name != JournalEnd::Name::None);
    end_ = end;
    stage_ = end.name == JournalEnd::Name::Gone && !end.durable ? Stage::EndedUnconfirmed : Stage::Ended;
    assert(sound());
}

void CommitWatch::confirmed() {
    assert(unconfirmed());
    end_.durable = true;
    stage_ = Stage::Ended;
    assert(sound());
}

void CommitWatch::failed(int error) {
    if (errorSeen_ == 0) errorSeen_ = error;
}

}  // namespace ado::detail
