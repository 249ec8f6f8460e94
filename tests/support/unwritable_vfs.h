#pragma once
// A database that cannot be written, as the operating system presents one,
// without needing a read-only medium: while an object lives, SQLite's default
// file layer opens one database file read-only (as it opens an immutable file
// or one on a read-only medium), or refuses to make any file in one folder (as
// a read-only folder refuses the journal beside the database). Connections
// opened meanwhile see it; a test makes them inside the object's lifetime.
#include <string>

namespace testsupport {

class UnwritableDatabase {
public:
    enum class Part { File, Folder };
    // path: the database file (File), or a file in the folder (Folder).
    UnwritableDatabase(const std::string& path, Part part);
    ~UnwritableDatabase();
    UnwritableDatabase(const UnwritableDatabase&) = delete;
    UnwritableDatabase& operator=(const UnwritableDatabase&) = delete;
};

// Makes a file immutable (as chattr +i does) for as long as the object lives;
// immutable() tells whether the file system allowed it (tests then skip).
class ImmutableFile {
public:
    explicit ImmutableFile(const std::string& path);
    ~ImmutableFile();
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;
    bool immutable() const { return set_; }
    const std::string& why() const { return why_; }

private:
    std::string path_;
    bool set_ = false;
    std::string why_;
};

}  // namespace testsupport
