/*
 * Syncs a folder to disk and removes files left in it by processes that have ended. For each name
 * clearLeftovers asks its caller's function for an owner, a number that processOfPart can read
 * from the "PID-SERIAL" form. It then asks the system whether that process exists and
 * heldByAProgram whether the file is locked.
 */
#include "platform/ado/folder.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

namespace ado {

int syncFolder(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int rc = ::fsync(fd);
    // Kept before close, which may overwrite errno.
    const int e = errno;
    ::close(fd);
    return rc == 0 ? 0 : e;
}

long processOfPart(std::string_view v) {
    const auto digits = [](std::string_view t) {
        return !t.empty() && t.size() <= 18 &&
               std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const auto dash = v.find('-');
    // "12-3" gives 12; in "12-3-4" the second part holds a dash, fails the digit test and gives 0.
    if (dash == std::string_view::npos || !digits(v.substr(0, dash)) || !digits(v.substr(dash + 1))) return 0;
    return std::stol(std::string(v.substr(0, dash)));
}

bool heldByAProgram(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) return false;
    struct flock fl = {};
    fl.l_type = F_WRLCK;  // met by any lock of another
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;  // to the end, and past it
    // A failed query counts as held, so in doubt the file stays.
    const bool held = ::fcntl(fd, F_OFD_GETLK, &fl) != 0 || fl.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

void clearLeftovers(const std::filesystem::path& dir, const std::function<long(std::string_view name)>& ownerOf) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const long pid = ownerOf(it->path().filename().string());
        if (pid <= 0 || pid == ::getpid()) continue;
        // Signal 0 delivers nothing and only tests for the process. EPERM means that it exists
        // under another user, so ESRCH alone counts as gone.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // it runs (or may)
        std::error_code kind;
        if (!it->is_regular_file(kind) || it->is_symlink(kind) || heldByAProgram(it->path())) continue;
        std::error_code ignore;
        fs::remove(it->path(), ignore);
    }
}

}  // namespace ado
