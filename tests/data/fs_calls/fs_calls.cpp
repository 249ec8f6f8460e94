// Loaded into a tool run by a test (LD_PRELOAD): writes one line for each call
// that names, renames, removes or syncs a file to the file named by
// TOLVIX_FS_CALLS, in the order the calls were made, and then makes the call:
//   link OLD NEW / rename OLD NEW / unlink PATH / remove PATH / fsync PATH
// (a sync names the file or folder its descriptor was opened on; fdatasync is
// written as fsync).
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

void note(const std::string& line) {
    const char* log = std::getenv("TOLVIX_FS_CALLS");
    if (!log || !*log) return;
    const int fd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t n = ::write(fd, text.data(), text.size());
    ::close(fd);
}

std::string pathOf(int fd) {
    char buf[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
    return n < 0 ? "?" : std::string(buf, std::size_t(n));
}

}  // namespace

extern "C" {

int link(const char* from, const char* to) {
    static const auto real = next<int (*)(const char*, const char*)>("link");
    note(std::string("link ") + from + " " + to);
    return real(from, to);
}

int rename(const char* from, const char* to) {
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    note(std::string("rename ") + from + " " + to);
    return real(from, to);
}

int unlink(const char* path) {
    static const auto real = next<int (*)(const char*)>("unlink");
    note(std::string("unlink ") + path);
    return real(path);
}

int remove(const char* path) {
    static const auto real = next<int (*)(const char*)>("remove");
    note(std::string("remove ") + path);
    return real(path);
}

int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    const int rc = real(fd);
    if (rc == 0) note("fsync " + pathOf(fd));
    return rc;
}

int fdatasync(int fd) {
    static const auto real = next<int (*)(int)>("fdatasync");
    const int rc = real(fd);
    if (rc == 0) note("fsync " + pathOf(fd));
    return rc;
}
}
