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

}  // namespace testsupport
