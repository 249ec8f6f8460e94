#pragma once
// Another program on a database file: a process of its own (this test program
// run again with other arguments, so it inherits nothing of this one's SQLite
// or locks) that takes what it is told and keeps it until it is killed:
// - the system's own lock, as a second program of this system takes it;
// - a connection of its own that runs statements and keeps what they leave
//   open ("BEGIN EXCLUSIVE": an exclusive transaction; "BEGIN; SELECT ...":
//   a read in progress), or writes and keeps nothing; or closes the
//   connection after them, as a program that ends does.
// Killing it with SIGKILL leaves what a killed program leaves.
#include <string>
#include <sys/types.h>

namespace testsupport {

class ForeignProgram {
public:
    // Takes the system's single-user lock on the database, by this name of it.
    explicit ForeignProgram(const std::string& databasePath);
    // What it does with its connection once the statements ran.
    enum class Then { Keep, Close };
    // Opens the database by this name and runs the statements.
    ForeignProgram(const std::string& databasePath, const std::string& sql, Then then = Then::Keep);
    ~ForeignProgram();
    ForeignProgram(const ForeignProgram&) = delete;
    ForeignProgram& operator=(const ForeignProgram&) = delete;

    // Whether it got the lock, or its statements ran.
    bool holds() const { return holds_; }
    // Why not: the lock's outcome or SQLite's message.
    const std::string& why() const { return why_; }
    // Kills it with SIGKILL and reaps it.
    void kill();

private:
    void start(const std::string& databasePath, const std::string& sql, Then then);
    pid_t pid_ = -1;
    bool holds_ = false;
    std::string why_;
};

// When the test program was started as another program (the arguments
// ForeignProgram gives), runs as that program until it is killed; otherwise
// returns at once, and the tests run.
void runIfForeignProgram(int argc, char** argv);

// SQLite's wait for another connection's lock passes at once while the object
// lives (its file layer's sleep returns without sleeping), so a test of a lock
// that the wait would not outlast ends without waiting the wait out.
// Connections opened meanwhile keep this for their life.
class ShortLockWaits {
public:
    ShortLockWaits();
    ~ShortLockWaits();
    // The time the waits since then would have taken (what SQLite asked to sleep).
    double waitedMs() const;
    ShortLockWaits(const ShortLockWaits&) = delete;
    ShortLockWaits& operator=(const ShortLockWaits&) = delete;
};

}  // namespace testsupport
