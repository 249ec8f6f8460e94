/*
 * Runs a second process of the test binary that holds a database lock or an SQLite connection, and
 * swaps in a file layer whose sleeps return at once. The constructors go through start(), which
 * forks, executes the binary again with a flag and blocks until the child reports over a pipe. In
 * the child, runIfForeignProgram() recognises the flag, does the work, answers and then pauses
 * until killed. ShortLockWaits is separate: it makes its layer SQLite's default and adds up the
 * sleep requested in a counter shared by the process.
 */
#include "tests/support/foreign_program.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "data/single_user.h"
#include "tests/support/file_layer.h"

namespace testsupport {

namespace {

const char* const kForeignFlag = "--tolvix-foreign-program";

// The child's answer on its pipe: "y" when it holds, else "n" and why.
void answer(int fd, bool holds, const std::string& why) {
    const std::string a = (holds ? "y" : "n") + why;
    (void)!::write(fd, a.data(), a.size());
    ::close(fd);
}

}  // namespace

ForeignProgram::ForeignProgram(const std::string& databasePath) { start(databasePath, "", Then::Keep); }

ForeignProgram::ForeignProgram(const std::string& databasePath, const std::string& sql, Then then) {
    // Empty SQL is how the child is told to take the lock instead, so it is refused here.
    if (sql.empty()) throw std::invalid_argument("no statements for the other program");
    start(databasePath, sql, then);
}

void ForeignProgram::start(const std::string& databasePath, const std::string& sql, Then then) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    // Everything the child needs is made before the fork: it only closes and execs.
    const std::string self = "/proc/self/exe";
    // The pipe's write end stays open across exec, so its number as text is enough for the child
    // to find it.
    const std::string fd = std::to_string(pipeFds[1]);
    std::vector<std::string> args = {self, kForeignFlag, fd, databasePath, sql, then == Then::Close ? "close" : "keep"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        for (int i = 3; i < 1024; ++i)
            if (i != pipeFds[1]) ::close(i);
        ::execv(self.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string reply;
    char buf[512];
    // Reads to end of file, which comes once both copies of the write end are closed: the parent's
    // just above, the child's in answer(). If exec fails, the child's exit closes it and the reply
    // stays empty.
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) reply.append(buf, size_t(n));
    ::close(pipeFds[0]);
    // For example, "nheld by another" gives holds_ false and why_ "held by another".
    holds_ = !reply.empty() && reply[0] == 'y';
    why_ = reply.empty() ? "the other program gave no answer" : reply.substr(1);
}

ForeignProgram::~ForeignProgram() { kill(); }

void ForeignProgram::kill() {
    // Makes a second call harmless, and keeps -1 from reaching ::kill, where it would signal every
    // process it may.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    holds_ = false;
}

void runIfForeignProgram(int argc, char** argv) {
    if (argc != 6 || std::strcmp(argv[1], kForeignFlag) != 0) return;
    const int out = std::atoi(argv[2]);
    const std::string path = argv[3];
    const std::string sql = argv[4];
    if (sql.empty()) {
        auto* lock = new data::DatabaseLock;  // held until the process is killed
        switch (lock->take(path)) {
        case data::DatabaseLock::Outcome::Taken: answer(out, true, ""); break;
        case data::DatabaseLock::Outcome::HeldByAnother: answer(out, false, "held by another"); break;
        case data::DatabaseLock::Outcome::NotWritable: answer(out, false, "not writable"); break;
        case data::DatabaseLock::Outcome::NoLocks: answer(out, false, std::strerror(errno)); break;
        }
    } else {
        sqlite3* db = nullptr;  // kept open until the process is killed
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, 2000);
            rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        }
        // Copied into a string now, because closing the connection below frees SQLite's message.
        const std::string why = rc == SQLITE_OK ? "" : (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        if (std::strcmp(argv[5], "close") == 0 && sqlite3_close(db) != SQLITE_OK) {
            answer(out, false, "the connection did not close");
        } else {
            answer(out, rc == SQLITE_OK, why);
        }
    }
    // Exiting would release the locks; the loop is there because pause() returns after a handled
    // signal.
    for (;;) ::pause();
}

// ---- waits that pass at once ----

namespace {

// SQLite's wait counts the time it asked to sleep, not the time that passed.
long long askedToSleep = 0;
int noSleep(sqlite3_vfs*, int microseconds) {
    askedToSleep += microseconds;
    return microseconds;
}

sqlite3_vfs& shortWaits() {
    // Static because SQLite keeps the registered pointer, and connections may outlive the
    // ShortLockWaits object.
    static sqlite3_vfs layer = [] {
        sqlite3_vfs v = standInFileLayer("tolvix-test-short-waits");
        v.xSleep = noSleep;
        return v;
    }();
    return layer;
}

}  // namespace

ShortLockWaits::ShortLockWaits() {
    askedToSleep = 0;
    sqlite3_vfs_register(&shortWaits(), 1);
}

double ShortLockWaits::waitedMs() const { return double(askedToSleep) / 1000.0; }

ShortLockWaits::~ShortLockWaits() { sqlite3_vfs_register(systemFileLayer(), 1); }

}  // namespace testsupport
