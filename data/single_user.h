#pragma once
// The system is for one user: one program at a time on a database file. The
// program holds an exclusive lock on a file of its own beside the database,
// "<database>.lock", from its start to its end. The lock is the system's
// (flock), never a record lock on the database file itself, whose own locks
// belong to SQLite; it goes with the process, so a program that was killed
// leaves nothing that blocks the next start. The lock file stays beside the
// database; it holds nothing.
#include <string>

namespace data {

// The lock file of a database: beside the file the path names once links and
// relative parts are resolved, so every spelling of one file gives one lock.
std::string lockFilePath(const std::string& databasePath);

class DatabaseLock {
public:
    enum class Outcome {
        Taken,           // this holder has the database to itself
        HeldByAnother,   // another holder (another program) has it
        FolderReadOnly   // no lock file can be made: the folder cannot be written
    };
    DatabaseLock() = default;
    ~DatabaseLock() { release(); }
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    // Tries once, without waiting. A holder that holds a lock already lets it go first.
    Outcome take(const std::string& databasePath);
    void release();
    bool held() const { return fd_ >= 0; }
    // The lock file held, "" when none.
    const std::string& lockFile() const { return file_; }

private:
    int fd_ = -1;
    std::string file_;
};

// The text the program shows, under "信息提示", when another program has the database.
extern const char* const kDatabaseInUseText;

// The program's own lock on its database, held to the end of the run. Taking
// it again for the database it holds keeps it; for another database, the new
// one is taken before the old is let go. Raises a VbError with
// kDatabaseInUseText when another program holds it, with the unwritable-folder
// text when no lock file can be made there. A database file that does not
// exist is not locked (opening it says that it is missing).
void lockForThisRun(const std::string& databasePath);
// Lets the run's lock go (the end of a test's program).
void unlockForThisRun();

}  // namespace data
