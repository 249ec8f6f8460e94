/*
 * Offers two ways to make a database refuse writes. UnwritableDatabase puts a wrapper over the
 * system's file layer as SQLite's default and changes how chosen files open, while ImmutableFile
 * sets the kernel's immutable attribute on a real file. Both undo their effect on destruction. The
 * wrapper and its settings are process-wide, so only one UnwritableDatabase may live at a time.
 */
#include "tests/support/unwritable_vfs.h"

#include "tests/support/file_layer.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace testsupport {

namespace {

namespace fs = std::filesystem;

struct State {
    sqlite3_vfs* base = nullptr;
    sqlite3_vfs wrapper{};
    bool active = false;
    UnwritableDatabase::Part part = UnwritableDatabase::Part::File;
    std::string file;    // canonical database path (File)
    std::string folder;  // canonical folder with a trailing '/' (Folder)
};

// Static because SQLite keeps the pointer to the registered wrapper, and connections opened
// through it go on using it after an UnwritableDatabase has gone.
State& state() {
    static State s;
    return s;
}

int wrappedOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    State& s = state();
    if (s.active && name) {
        const std::string n = name;
        // Only the main database asked for read-write is changed. SQLite passes a full path, which
        // must equal the canonical s.file exactly.
        if (s.part == UnwritableDatabase::Part::File && (flags & SQLITE_OPEN_MAIN_DB) && n == s.file &&
            (flags & SQLITE_OPEN_READWRITE)) {
            // What the file layer does when a file refuses to be opened for writing.
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
            const int rc = s.base->xOpen(s.base, name, file, flags, outFlags);
            // SQLite learns from outFlags how the file was really opened, and so treats the
            // database as read-only.
            if (outFlags) *outFlags = (*outFlags & ~SQLITE_OPEN_READWRITE) | SQLITE_OPEN_READONLY;
            return rc;
        }
        // A prefix test: "/tmp/a/" covers "/tmp/a/x.mdb-journal" but not "/tmp/ab/x.mdb-journal",
        // thanks to the trailing slash. The main database is let through, so it opens normally and
        // trouble starts only when a side file has to be created.
        if (s.part == UnwritableDatabase::Part::Folder && n.rfind(s.folder, 0) == 0 && (flags & SQLITE_OPEN_CREATE) &&
            !(flags & SQLITE_OPEN_MAIN_DB)) {
            // Null methods tell SQLite that nothing was opened, so it does not call xClose on this
            // file.
            file->pMethods = nullptr;
            return SQLITE_CANTOPEN;  // a journal cannot be made there
        }
    }
    return s.base->xOpen(s.base, name, file, flags, outFlags);
}

}  // namespace

UnwritableDatabase::UnwritableDatabase(const std::string& path, Part part) {
    State& s = state();
    // The wrapper is built once, on first use; later objects change only the settings.
    if (!s.base) {
        s.base = systemFileLayer();
        s.wrapper = standInFileLayer("tolvix-test-unwritable");
        s.wrapper.xOpen = wrappedOpen;
    }
    // Resolves links and relative parts, and works even when the file does not exist yet.
    const fs::path p = fs::weakly_canonical(path);
    s.part = part;
    s.file = p.string();
    s.folder = p.parent_path().string() + "/";
    s.active = true;
    // Only connections opened from now on without naming a layer get the wrapper; those already
    // open keep theirs.
    sqlite3_vfs_register(&s.wrapper, 1);
}

UnwritableDatabase::~UnwritableDatabase() {
    State& s = state();
    // The wrapper stays registered, so with active off a connection still using it passes straight
    // through to the base.
    s.active = false;
    sqlite3_vfs_register(s.base, 1);  // the file layer of the system is the default again
}

// Failure does not throw: set_ stays false and why_ tells the reason. Setting the attribute needs
// a file system that supports it and the right privilege.
ImmutableFile::ImmutableFile(const std::string& path) : path_(path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why_ = std::string("cannot open the file: ") + std::strerror(errno);
        return;
    }
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        why_ = std::string("the file system keeps no file attributes: ") + std::strerror(errno);
    } else {
        // Added to the flags just read, so the file's other attributes survive the write back.
        flags |= FS_IMMUTABLE_FL;
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
            why_ = std::string("the immutable attribute cannot be set here: ") + std::strerror(errno);
        else
            set_ = true;
    }
    ::close(fd);
}

// An immutable file cannot be deleted, so this object must go before the folder holding the file
// is removed.
ImmutableFile::~ImmutableFile() {
    if (!set_) return;
    // Read-only access is enough for the ioctl, and an immutable file could not be opened for
    // writing anyway.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
}

}  // namespace testsupport
