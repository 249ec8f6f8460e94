#include "data/single_user.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/ado/ado.h"
#include "platform/vb/error.h"

namespace data {

namespace fs = std::filesystem;

const char* const kDatabaseInUseText = "该数据库已在另一个系统中打开，不能再次启动！";

std::string lockFilePath(const std::string& databasePath) {
    std::error_code ec;
    fs::path p = fs::canonical(databasePath, ec);
    if (ec) p = fs::weakly_canonical(fs::absolute(databasePath, ec), ec);
    return p.string() + ".lock";
}

DatabaseLock::Outcome DatabaseLock::take(const std::string& databasePath) {
    release();
    const std::string file = lockFilePath(databasePath);
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A folder that cannot be written may still hold the lock file of an
    // earlier run: a lock on a file opened for reading is a lock all the same.
    if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Outcome::FolderReadOnly;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return Outcome::HeldByAnother;
    }
    fd_ = fd;
    file_ = file;
    return Outcome::Taken;
}

void DatabaseLock::release() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor lets the lock go
    fd_ = -1;
    file_.clear();
}

namespace {
std::unique_ptr<DatabaseLock>& runLock() {
    static std::unique_ptr<DatabaseLock> lock;
    return lock;
}
}  // namespace

void lockForThisRun(const std::string& databasePath) {
    std::error_code ec;
    if (!fs::exists(databasePath, ec)) return;
    std::unique_ptr<DatabaseLock>& current = runLock();
    if (current && current->held() && current->lockFile() == lockFilePath(databasePath)) return;
    auto next = std::make_unique<DatabaseLock>();
    switch (next->take(databasePath)) {
    case DatabaseLock::Outcome::Taken: current = std::move(next); return;
    case DatabaseLock::Outcome::HeldByAnother: throw vb::VbError(vb::err::DatabaseOpen, kDatabaseInUseText);
    case DatabaseLock::Outcome::FolderReadOnly:
        throw vb::VbError(vb::err::DatabaseOpen, ado::unwritableFolderText(databasePath));
    }
}

void unlockForThisRun() { runLock().reset(); }

}  // namespace data
