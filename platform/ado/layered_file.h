#pragma once
// A file of a file layer stacked over another: the layer's own head (its
// methods, then whatever it keeps of the file) first, the underlying layer's
// file right after it in the space SQLite gives (the layer's szOsFile is the
// head's size plus the underlying one's). Every method a layer does not make
// its own is passed on to the file underneath unchanged.
#include <sqlite3.h>

namespace ado::detail {

// The underlying layer's file of a File (a struct that starts with the
// sqlite3_file whose methods are the layer's).
template <class File>
sqlite3_file* underlying(sqlite3_file* f) {
    static_assert(sizeof(File) % 8 == 0, "the underlying file starts right after the head, aligned");
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<File*>(f) + 1);
}

// Methods (version 1: no shared memory, no mapping) that pass every call on;
// a layer replaces the ones it watches.
template <class File>
constexpr sqlite3_io_methods passThroughMethods() {
    sqlite3_io_methods m{};
    m.iVersion = 1;
    m.xClose = [](sqlite3_file* f) {
        sqlite3_file* u = underlying<File>(f);
        return u->pMethods->xClose(u);
    };
    m.xRead = [](sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
        sqlite3_file* u = underlying<File>(f);
        return u->pMethods->xRead(u, buf, n, off);
    };
    m.xWrite = [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
        sqlite3_file* u = underlying<File>(f);
        return u->pMethods->xWrite(u, buf, n, off);
    };
    m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
        sqlite3_file* u = underlying<File>(f);
        return u->pMethods->xTruncate(u, size);
    };
    m.xSync = [](sqlite3_file* f, int flags) {
        sqlite3_file* u = underlying<File>(f);
        return u->pMethods->xSync(u, flags);
    };
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
        sqlite3_file* u = underlying<File>(f);
        return u->pMethods->xFileSize(u, size);
    };
    m.xLock = [](sqlite3_file* f, int level) {
        sqlite3_file* u = underlying<File>(f);
        return u->pMethods->xLock(u, level);
    };
    m.xUnlock = [](sqlite3_file* f, int level) {
        sqlite3_file* u = underlying<File>(f);
        return u->pMethods->xUnlock(u, level);
    };
    m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
        sqlite3_file* u = underlying<File>(f);
        return u->pMethods->xCheckReservedLock(u, out);
    };
    m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        sqlite3_file* u = underlying<File>(f);
        return u->pMethods->xFileControl(u, op, arg);
    };
    m.xSectorSize = [](sqlite3_file* f) {
        sqlite3_file* u = underlying<File>(f);
        return u->pMethods->xSectorSize(u);
    };
    m.xDeviceCharacteristics = [](sqlite3_file* f) {
        sqlite3_file* u = underlying<File>(f);
        return u->pMethods->xDeviceCharacteristics(u);
    };
    return m;
}

// ... of a version up to 3 (shared memory, mapping), for a file whose
// underlying methods are of that version at least.
template <class File>
constexpr sqlite3_io_methods passThroughMethods(int version) {
    sqlite3_io_methods m = passThroughMethods<File>();
    m.iVersion = version;
    if (version >= 2) {
        m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            sqlite3_file* u = underlying<File>(f);
            return u->pMethods->xShmMap(u, page, size, extend, out);
        };
        m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            sqlite3_file* u = underlying<File>(f);
            return u->pMethods->xShmLock(u, offset, n, flags);
        };
        m.xShmBarrier = [](sqlite3_file* f) {
            sqlite3_file* u = underlying<File>(f);
            u->pMethods->xShmBarrier(u);
        };
        m.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
            sqlite3_file* u = underlying<File>(f);
            return u->pMethods->xShmUnmap(u, deleteFlag);
        };
    }
    if (version >= 3) {
        m.xFetch = [](sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
            sqlite3_file* u = underlying<File>(f);
            return u->pMethods->xFetch(u, off, n, out);
        };
        m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 off, void* p) {
            sqlite3_file* u = underlying<File>(f);
            return u->pMethods->xUnfetch(u, off, p);
        };
    }
    return m;
}

}  // namespace ado::detail
