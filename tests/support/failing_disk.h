#pragma once
// A disk that fails under SQLite in one chosen way, without a failing disk:
// while a FailingDisk lives, SQLite's default file layer is the system's with
// the files of one database (the file and its journal) failing once armed.
// Connections opened while it lives go through it; the test opens them inside
// its lifetime and arms it at the moment the disk is to fail.
#include <functional>
#include <string>

namespace testsupport {

class FailingDisk {
public:
    enum class Way {
        // The last step of a commit: the journal is removed, then the sync of
        // its folder fails (the write is in the file, its end not yet sure).
        FolderSyncAfterJournalRemoved,
        // The journal's sync fails: the commit stops before the file is written.
        JournalSync,
        // Reads of the database file fail as on a disk that cannot be read (EIO).
        Reads,
        // Writes are refused as by a file system made read-only (EROFS): the
        // file's writes, and the journal that cannot be made.
        ReadOnly,
        // Writes of the file and its journal fail as on a full disk (ENOSPC).
        Full,
        // The last step of a commit: the journal's removal fails (EIO), the
        // journal stays.
        JournalRemovalFails,
        // ... the journal is removed, and the removal is reported failed (EIO).
        JournalRemovedButReportedFailed,
        // The journal kept and emptied at a commit (journal_mode TRUNCATE):
        // emptied, and the truncation reported failed (EIO).
        JournalTruncatedButReportedFailed,
        // The journal cannot be made (EIO, or the error given).
        JournalNotMade,
        // Writes of the file and its journal fail (EIO, or the error given,
        // as an I/O error).
        Writes,
        // A file another tool put in write-ahead mode: the log's sync at the
        // commit fails (EIO), its frames written.
        LogSync,
    };

    // The failure new in each way can be given another errno (error): the
    // journal that cannot be made (JournalNotMade, EIO unless told), a sync
    // (JournalSync, LogSync), the writes (Writes, EIO unless told; SQLite's
    // own layer calls every failed write but ENOSPC an I/O error).
    FailingDisk(const std::string& databasePath, Way way, int error = 0);
    ~FailingDisk();
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

    // From now on the disk fails in its way (or no longer, with false): a
    // sync that fails does so once, at the next commit that makes it; reads
    // and writes fail until the disk is disarmed.
    void arm(bool on = true);
    // How often it failed since it was made.
    int failures() const;
    // Runs once, the next time the file's locks are all let go after the
    // disk failed (as a failed COMMIT ends): what another program does then.
    void onceUnlockedAfterFailure(std::function<void()> action);
};

}  // namespace testsupport
