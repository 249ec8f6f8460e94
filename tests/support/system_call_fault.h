#pragma once
// A disk that fails one call as the system gives it, beneath SQLite's own
// file layer: while a SystemCallFault lives and once it is armed, the next
// opening (open) or read (pread) of a file whose name ends in the text given
// fails once with EIO. SQLite's own layer tells such a read as a damaged
// file ("malformed"), as it does on a failing disk. Every connection through
// the system's layer meets it, on any thread.
#include <string>

namespace testsupport {

class SystemCallFault {
public:
    enum class Call { Open, Read };
    SystemCallFault(Call call, std::string nameEnd);
    ~SystemCallFault();
    SystemCallFault(const SystemCallFault&) = delete;
    SystemCallFault& operator=(const SystemCallFault&) = delete;

    void arm();
    // How often it failed since it was made.
    int failures() const;
};

}  // namespace testsupport
