#pragma once
// What a file written beside its target and renamed into place needs of its
// folder: the folder synced, so that the new name outlasts a power cut, and
// what an earlier writer cut off (killed, or the power gone) left behind,
// cleared.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace ado {

// Makes the folder's names (a file given its name, a file removed) last
// through a power cut: until the folder itself is synced, the disk may still
// hold it as it was. Returns 0, or the system's error number.
int syncFolder(const std::filesystem::path& dir);

// The process of a part's name "PID-SERIAL" (both decimal), or 0 when the
// text is not of that form.
long processOfPart(std::string_view pidAndSerial);

// Whether a program holds a lock on some byte of the file (SQLite's locks of
// a connection that has it open, the system's own lock): a file in use.
// Never asked of a file this process holds locks on: the descriptor opened
// to ask, closed again, would let them go.
bool heldByAProgram(const std::filesystem::path& file);

// Removes the regular files of dir for which ownerOf names a process (a
// number above 0) that no longer runs and that no program holds. A running
// process's files (this one's too), links, folders and names that ownerOf
// does not know are left alone.
void clearLeftovers(const std::filesystem::path& dir, const std::function<long(std::string_view name)>& ownerOf);

// Clears what backups of the database at databasePath that were cut off
// (their process killed, the power gone) left, wherever they wrote: each
// notes its copy beside the database while it runs (backup.cpp). Only the
// copies of processes that no longer run and that no program holds.
void clearCutOffBackups(const std::string& databasePath);

}  // namespace ado
