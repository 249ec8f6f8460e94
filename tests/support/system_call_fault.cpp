/*
 * Swaps one entry in the system call table of SQLite's "unix" layer for a function that can fail
 * once. The constructor saves the real call and installs the replacement, arm() readies the fault,
 * and the first call on a matching file uses it up; other calls go through to the real one. All of
 * it rests on one process-wide State, so only one SystemCallFault may live at a time.
 */
#include "tests/support/system_call_fault.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string_view>

namespace testsupport {

namespace {

using Open = int (*)(const char*, int, int);
using Read = ssize_t (*)(int, void*, size_t, off_t);

struct State {
    SystemCallFault::Call call = SystemCallFault::Call::Read;
    std::string nameEnd;
    // Atomic because connections on other threads may reach the replaced call while the test arms
    // it or reads the count.
    std::atomic<bool> armed{false};
    std::atomic<int> failures{0};
    Open realOpen = nullptr;
    Read realRead = nullptr;
};

State& state() {
    static State s;
    return s;
}

sqlite3_vfs* unixLayer() {
    sqlite3_vfs* v = sqlite3_vfs_find("unix");
    // xSetSystemCall came with version 3 of the structure; on an older one the field would lie
    // past its end, so the version is tested first.
    if (!v || v->iVersion < 3 || !v->xSetSystemCall) throw std::runtime_error("no system file layer to stand under");
    return v;
}

bool named(std::string_view name) {
    const std::string& end = state().nameEnd;
    // The length test keeps the subtraction from wrapping. "a.mdb" matches "/tmp/x/a.mdb" but not
    // "/tmp/x/a.mdb-journal"; an empty ending matches every name.
    return name.size() >= end.size() && name.substr(name.size() - end.size()) == end;
}

// The armed fault taken by this call, once.
bool failsNow(std::string_view name) {
    State& s = state();
    // The name is tested before the exchange, so a call on another file leaves the fault armed. Of
    // several threads getting this far, the exchange lets just one through.
    if (!s.armed.load() || !named(name) || !s.armed.exchange(false)) return false;
    ++s.failures;
    errno = EIO;
    return true;
}

int faultyOpen(const char* path, int flags, int mode) {
    if (path && failsNow(path)) return -1;
    return state().realOpen(path, flags, mode);
}

ssize_t faultyRead(int fd, void* buf, size_t n, off_t off) {
    // A read has only a descriptor, so its file name is looked up through /proc, and only while
    // armed, to spare other reads the cost. readlink adds no terminating zero, hence the explicit
    // length.
    if (state().armed.load()) {
        char link[64], name[4096];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t len = ::readlink(link, name, sizeof name);
        if (len > 0 && failsNow(std::string_view(name, std::size_t(len)))) return -1;
    }
    return state().realRead(fd, buf, n, off);
}

}  // namespace

SystemCallFault::SystemCallFault(Call call, std::string nameEnd) {
    State& s = state();
    s.call = call;
    s.nameEnd = std::move(nameEnd);
    s.armed = false;
    s.failures = 0;
    sqlite3_vfs* v = unixLayer();
    if (call == Call::Open) {
        // Saved before the replacement goes in, since faultyOpen calls through realOpen from its
        // first use.
        s.realOpen = reinterpret_cast<Open>(v->xGetSystemCall(v, "open"));
        v->xSetSystemCall(v, "open", reinterpret_cast<sqlite3_syscall_ptr>(faultyOpen));
    } else {
        s.realRead = reinterpret_cast<Read>(v->xGetSystemCall(v, "pread64"));
        v->xSetSystemCall(v, "pread64", reinterpret_cast<sqlite3_syscall_ptr>(faultyRead));
    }
}

SystemCallFault::~SystemCallFault() {
    State& s = state();
    s.armed = false;
    sqlite3_vfs* v = unixLayer();
    // A null pointer makes SQLite put its built-in default for that call back.
    v->xSetSystemCall(v, s.call == Call::Open ? "open" : "pread64", nullptr);
}

void SystemCallFault::arm() { state().armed = true; }
int SystemCallFault::failures() const { return state().failures; }

}  // namespace testsupport
