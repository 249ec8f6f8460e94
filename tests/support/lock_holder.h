#pragma once
// Another program's hold on a database's lock file: a child process that takes
// the same kind of lock the program takes (flock, exclusive) and keeps it until
// it is killed. Killing it with SIGKILL leaves what a killed program leaves.
#include <string>
#include <sys/types.h>

namespace testsupport {

class ForeignLockHolder {
public:
    // Starts the child on the lock file and waits for its answer.
    explicit ForeignLockHolder(const std::string& lockFile);
    ~ForeignLockHolder();
    ForeignLockHolder(const ForeignLockHolder&) = delete;
    ForeignLockHolder& operator=(const ForeignLockHolder&) = delete;

    // Whether the child got the lock (false: someone else holds it).
    bool holds() const { return holds_; }
    // Kills the child with SIGKILL and reaps it.
    void kill();

private:
    pid_t pid_ = -1;
    bool holds_ = false;
};

}  // namespace testsupport
