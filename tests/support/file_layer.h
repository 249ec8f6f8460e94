#pragma once
// Stand-ins for SQLite's file layer in tests: the system's own layer with a
// few of its methods replaced, made the default while a test needs it, and
// the system's layer made the default again afterwards.
#include <sqlite3.h>

#include <stdexcept>

namespace testsupport {

// The file layer of the system (found by its name, so a stand-in that is the
// default at that moment is never taken for it).
inline sqlite3_vfs* systemFileLayer() {
    static sqlite3_vfs* const layer = [] {
        sqlite3_vfs* v = sqlite3_vfs_find("unix");
        if (!v) v = sqlite3_vfs_find(nullptr);
        if (!v) throw std::runtime_error("no SQLite file layer");
        return v;
    }();
    return layer;
}

// A copy of the system's layer under another name, its methods to be replaced.
// A stand-in that puts a head of its own before each file passes on what it
// does not watch with the journal layer's own methods for that
// (platform/ado/layered_file.h).
inline sqlite3_vfs standInFileLayer(const char* name) {
    sqlite3_vfs v = *systemFileLayer();
    v.zName = name;
    v.pNext = nullptr;
    return v;
}

// An xOpen for a stand-in: the file is opened by the system's layer, and a
// main database file then takes `methods`, a copy of the system's own (left
// in `real` for the replaced ones to call) as `edit` changed it.
inline int openMainDatabaseWith(const char* name, sqlite3_file* f, int flags, int* out, sqlite3_io_methods& methods,
                                const sqlite3_io_methods*& real, void (*edit)(sqlite3_io_methods&)) {
    sqlite3_vfs* base = systemFileLayer();
    const int rc = base->xOpen(base, name, f, flags, out);
    if (rc == SQLITE_OK && f->pMethods && (flags & SQLITE_OPEN_MAIN_DB)) {
        real = f->pMethods;
        methods = *real;
        edit(methods);
        f->pMethods = &methods;
    }
    return rc;
}

}  // namespace testsupport
