#pragma once
// The check of a finished copy of a database before it may take the place
// of a backup.
#include <atomic>
#include <string>
#include <vector>

namespace ado::detail {

struct CopyCheck {
    // What makes the copy unfit to be a backup, "" when it is whole: it
    // holds no table, or not every table asked for, or its pages or its
    // indexes are damaged. The first fault found, in a few words.
    std::string fault;
    // The copy's disk failed under the check (an opening or a read of the
    // copy): the fault is the disk's, not the copy's pages.
    bool unreadable = false;
};

// The check of the database file at `copy`. `done`, when given, goes from 0
// to 1 as the check goes on (read by another thread).
CopyCheck checkCopy(const std::string& copy, const std::vector<std::string>& requiredTables,
                    std::atomic<double>* done = nullptr);

}  // namespace ado::detail
