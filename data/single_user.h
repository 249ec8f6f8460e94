#pragma once
// The system is for one user: one program at a time on a database file. The
// program holds an exclusive lock on the database file itself from its start to
// its end, so every name of the file meets it: a hard link, a symbolic link, a
// relative path. The lock is a record lock of the open file (an "open file
// description" lock, fcntl F_OFD_SETLK) on one byte far past anything the file
// holds and past the bytes SQLite locks for its own transactions, so it never
// meets SQLite's locks, here or in another program, also on a network folder
// (where the system's whole-file flock is a byte-range lock over SQLite's
// bytes). It belongs to the descriptor the lock opened, not to the process:
// closing another descriptor of the file (a connection closing) leaves it. It
// goes with the process, so a program that was killed leaves nothing that
// blocks the next start, and no file is made for it.
//
// Closing any descriptor of a file lets go the process's classic record locks
// on it, SQLite's among them: the lock is let go only while no connection of
// this program is inside a transaction on that file (at the start, at the end).
#include <sys/types.h>

#include <string>

namespace data {

class DatabaseLock {
public:
    enum class Outcome {
        Taken,          // this holder has the database to itself
        HeldByAnother,  // another holder (another program) has it
        NotWritable,    // the file cannot be opened for writing: no program can write it
        NoLocks         // the file system refuses record locks (errno says why)
    };
    DatabaseLock() = default;
    ~DatabaseLock() { release(); }
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    // Tries once, without waiting. A holder that holds a lock already lets it go first.
    Outcome take(const std::string& databasePath);
    void release();
    bool held() const { return fd_ >= 0; }
    // Whether the lock held is on the file that the path names, by any of its names.
    bool isOn(const std::string& databasePath) const;

private:
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// The text the program shows, under "信息提示", when another program of this
// system has the database.
extern const char* const kDatabaseInUseText;
// The text the start-up shows, under "信息提示", when another program holds
// the database file in a transaction of its own (its lock meets the start's
// reads or writes).
extern const char* const kDatabaseBusyText;

// The program's own lock on its database, held to the end of the run. Taking
// it again for the database it holds keeps it; for another database, the new
// one is taken before the old is let go. Raises a VbError with
// kDatabaseInUseText when another program holds it, with the system's reason
// when the file system takes no record locks. A database file that does
// not exist, or that cannot be opened for writing, is not locked: opening it
// says what is wrong, and a file nobody can write needs no lock.
void lockForThisRun(const std::string& databasePath);
// Lets the run's lock go (the end of a test's program).
void unlockForThisRun();

}  // namespace data
