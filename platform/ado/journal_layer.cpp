#include "platform/ado/journal_layer.h"

#include <algorithm>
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
// them; rolling a journal back reads them first.
constexpr sqlite3_int64 kHeaderFields = 28;

// A rollback journal (or a write-ahead log): the underlying layer's file
// after this head.
struct JournalFile {
    sqlite3_file head;  // its methods are ours
    Layer* layer;
    const char* name;     // valid until the file is closed
    bool folderPending;   // made new: its name is not yet sure to last
    bool lastSyncOk;      // the last sync succeeded
    bool readBack;        // its header was read: a rollback
    bool log;             // a write-ahead log, not a rollback journal
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
static_assert(sizeof(JournalFile) % 8 == 0);

JournalFile* jf(sqlite3_file* f) { return reinterpret_cast<JournalFile*>(f); }

bool watched(const char* name) { return watching && name && watching->journal == name; }
bool watchedLog(const char* name) { return watching && name && watching->log == name; }

// The errno of the first failure of the watched journal's (or log's) calls,
// kept as the call returns: SQLite reads errno only later, after the
// rollback's own calls.
int noted(const JournalFile* j, int rc) {
    if (rc != SQLITE_OK && watching && watching->errorSeen == 0 && (watched(j->name) || watchedLog(j->name)))
        watching->errorSeen = errno;
    return rc;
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

int journalClose(sqlite3_file* f) {
    JournalFile* j = jf(f);
    if (watched(j->name)) watching->closedAtCommit = j->lastSyncOk && !j->readBack;
    return j->real()->pMethods->xClose(j->real());
}

int journalRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    JournalFile* j = jf(f);
    if (off < kHeaderFields) j->readBack = true;
    return j->real()->pMethods->xRead(j->real(), buf, n, off);
}

int journalWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    return noted(jf(f), jf(f)->real()->pMethods->xWrite(jf(f)->real(), buf, n, off));
}

// A journal truncated to nothing ends as in the journal mode that keeps the
// file: its sync after that is what makes the end last.
int journalTruncate(sqlite3_file* f, sqlite3_int64 size) {
    JournalFile* j = jf(f);
    sqlite3_file* real = j->real();
    const int rc = noted(j, real->pMethods->xTruncate(real, size));
    if (size != 0 || !watched(j->name) || watching->end_.name != JournalEnd::Name::None) return rc;
    JournalEnd end;
    end.atCommit = j->lastSyncOk && !j->readBack;
    if (rc == SQLITE_OK) {
        end.name = JournalEnd::Name::Gone;
    } else {
        // Failed, or done and reported failed: the journal's size tells, and
        // an end that is made is synced here, as SQLite no longer will.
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
    watching->end_ = end;
    return rc;
}

int journalSync(sqlite3_file* f, int flags) {
    JournalFile* j = jf(f);
    int rc = noted(j, j->real()->pMethods->xSync(j->real(), flags));
    // SQLite's own layer syncs the folder of a new journal here and lets its
    // failure pass; the pages of the database come next, and a power cut
    // while they are written would find no journal to roll them back.
    if (rc == SQLITE_OK && j->folderPending) {
        j->folderPending = false;
        if (const int e = syncFolder(folderOf(j->name))) {
            errno = e;
            rc = SQLITE_IOERR_FSYNC;
        }
    }
    j->lastSyncOk = rc == SQLITE_OK;
    if (watched(j->name) && watching->end_.name == JournalEnd::Name::Gone && !watching->end_.durable)
        watching->end_.durable = rc == SQLITE_OK;
    // A log's sync in a transaction's end is the commit's: its frames are
    // written, and whether a later start finds them the disk did not say.
    if (rc != SQLITE_OK && j->log && watchedLog(j->name) && watching->end_.name == JournalEnd::Name::None) {
        watching->end_.name = JournalEnd::Name::Unsure;
        watching->end_.atCommit = true;
    }
    return rc;
}

int journalFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return jf(f)->real()->pMethods->xFileSize(jf(f)->real(), size);
}
int journalLock(sqlite3_file* f, int l) { return jf(f)->real()->pMethods->xLock(jf(f)->real(), l); }
int journalUnlock(sqlite3_file* f, int l) { return jf(f)->real()->pMethods->xUnlock(jf(f)->real(), l); }
int journalCheckReserved(sqlite3_file* f, int* out) {
    return jf(f)->real()->pMethods->xCheckReservedLock(jf(f)->real(), out);
}
int journalFileControl(sqlite3_file* f, int op, void* arg) {
    return jf(f)->real()->pMethods->xFileControl(jf(f)->real(), op, arg);
}
int journalSectorSize(sqlite3_file* f) { return jf(f)->real()->pMethods->xSectorSize(jf(f)->real()); }
int journalCharacteristics(sqlite3_file* f) {
    return jf(f)->real()->pMethods->xDeviceCharacteristics(jf(f)->real());
}

const sqlite3_io_methods kJournalMethods = {
    1,
    journalClose,
    journalRead,
    journalWrite,
    journalTruncate,
    journalSync,
    journalFileSize,
    journalLock,
    journalUnlock,
    journalCheckReserved,
    journalFileControl,
    journalSectorSize,
    journalCharacteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

int layerOpen(sqlite3_vfs* v, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    sqlite3_vfs* base = baseOf(v);
    // Every other file is the underlying layer's own, at the start of the
    // space SQLite gives: nothing stands between SQLite and its reads.
    if (!name || !(flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL))) return base->xOpen(base, name, file, flags, outFlags);
    auto* j = new (file) JournalFile{};
    j->layer = static_cast<Layer*>(v->pAppData);
    j->name = name;
    j->folderPending = (flags & SQLITE_OPEN_CREATE) != 0;
    j->log = (flags & SQLITE_OPEN_WAL) != 0;
    j->real()->pMethods = nullptr;
    const int rc = base->xOpen(base, name, j->real(), flags, outFlags);
    if (rc != SQLITE_OK || !j->real()->pMethods) {
        if (j->real()->pMethods) j->real()->pMethods->xClose(j->real());
        file->pMethods = nullptr;
        return rc == SQLITE_OK ? SQLITE_CANTOPEN : rc;
    }
    j->head.pMethods = &kJournalMethods;
    return rc;
}

int layerDelete(sqlite3_vfs* v, const char* name, int syncFolderAfter) {
    sqlite3_vfs* base = baseOf(v);
    const int rc = base->xDelete(base, name, syncFolderAfter);
    // Outside a watched end, or after the end already seen (the first end is
    // the one told), a removal is told as it comes: nobody waits on the folder.
    if (!watched(name) || watching->end_.name != JournalEnd::Name::None) return rc;
    if (rc != SQLITE_OK && watching->errorSeen == 0) watching->errorSeen = errno;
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
    end.atCommit = watching->closedAtCommit;
    watching->end_ = end;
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
    v.xDelete = layerDelete;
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

const char* journalLayerName() {
    static std::mutex guard;
    static auto* layers = new std::vector<Layer*>();
    const std::lock_guard<std::mutex> hold(guard);
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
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

CommitWatch::CommitWatch(sqlite3* db) {
    const char* file = sqlite3_db_filename(db, "main");
    if (file && *file) {
        journal = std::string(file) + "-journal";
        log = std::string(file) + "-wal";
    }
    previous_ = watching;
    watching = this;
}

CommitWatch::~CommitWatch() { watching = previous_; }

}  // namespace ado::detail
