#include "data/single_user.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/vb/error.h"

namespace data {

namespace fs = std::filesystem;

const char* const kDatabaseInUseText = "该数据库已在另一个系统中打开，不能再次启动！";
const char* const kDatabaseBusyText = "数据库正被另一个程序使用，不能启动！";

namespace {

// The byte the lock covers: far past the data of any database the system will
// hold, and past SQLite's own lock bytes (from 1 GiB on, 512 bytes), which
// other programs on the file use as well.
constexpr off_t kLockByte = off_t(1) << 62;

int lockByte(int fd, short type) {
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = kLockByte;
    fl.l_len = 1;
    int rc;
    do {
        rc = ::fcntl(fd, F_OFD_SETLK, &fl);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

}  // namespace

DatabaseLock::Outcome DatabaseLock::take(const std::string& databasePath) {
    release();
    // A write lock needs a descriptor open for writing.
    const int fd = ::open(databasePath.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Outcome::NotWritable;
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || lockByte(fd, F_WRLCK) != 0) {
        const int why = errno;
        ::close(fd);
        errno = why;
        return why == EAGAIN || why == EACCES ? Outcome::HeldByAnother : Outcome::NoLocks;
    }
    fd_ = fd;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    return Outcome::Taken;
}

void DatabaseLock::release() {
    if (fd_ >= 0) ::close(fd_);  // closing the descriptor lets the lock go
    fd_ = -1;
    device_ = 0;
    inode_ = 0;
}

bool DatabaseLock::isOn(const std::string& databasePath) const {
    struct stat st = {};
    return held() && ::stat(databasePath.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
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
    // A second lock of this process on the same file would meet the first.
    if (current && current->isOn(databasePath)) return;
    auto next = std::make_unique<DatabaseLock>();
    switch (next->take(databasePath)) {
    case DatabaseLock::Outcome::Taken: current = std::move(next); return;
    case DatabaseLock::Outcome::HeldByAnother: throw vb::VbError(vb::err::DatabaseOpen, kDatabaseInUseText);
    case DatabaseLock::Outcome::NotWritable: return;  // the start says the file cannot be written
    case DatabaseLock::Outcome::NoLocks: {
        const int why = errno;  // before building the message can touch it
        throw vb::VbError(vb::err::DatabaseOpen,
                          "不能锁定数据库文件 '" + databasePath + "'：" + std::strerror(why) + "。");
    }
    }
}

void unlockForThisRun() { runLock().reset(); }

}  // namespace data
