#pragma once
// The check of a finished copy of a database before it may take the place
// of a backup.
#include <atomic>
#include <string>
#include <vector>

namespace ado::detail {

// What makes the database file at `copy` unfit to be a backup, "" when it is
// whole: it holds no table, or not every table asked for, or its pages or
// its indexes are damaged. The first fault found, in a few words. `done`,
// when given, goes from 0 to 1 as the check goes on (read by another thread).
std::string copyFault(const std::string& copy, const std::vector<std::string>& requiredTables,
                      std::atomic<double>* done = nullptr);

}  // namespace ado::detail
