#include "tests/support/lock_holder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

ForeignLockHolder::ForeignLockHolder(const std::string& lockFile) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    const std::string path = lockFile;  // made before the fork: the child only makes system calls
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // A forked child shares the parent's open files, its locks among them:
        // it keeps only its answer pipe, as a separate program would.
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != pipeFds[1]) ::close(fd);
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        const char answer = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
        (void)!::write(pipeFds[1], &answer, 1);
        for (;;) ::pause();
    }
    ::close(pipeFds[1]);
    char answer = 'n';
    if (::read(pipeFds[0], &answer, 1) != 1) answer = 'n';
    ::close(pipeFds[0]);
    holds_ = answer == 'y';
}

ForeignLockHolder::~ForeignLockHolder() { kill(); }

void ForeignLockHolder::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    holds_ = false;
}

}  // namespace testsupport
