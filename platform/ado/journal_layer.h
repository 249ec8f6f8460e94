#pragma once
// The file layer a shop's database is opened through: the layer that is
// SQLite's default at the opening, with two things of the rollback journal
// made sure of and told.
// - The folder sync that makes a new journal's name last (SQLite's own layer
//   makes it at the journal's first sync and ignores its failure) is made
//   again here and its failure fails that sync: the transaction stops before
//   a page of the database is written.
// - The journal's end at a commit (its removal, or its truncation) is
//   watched while the connection still holds the file: whether the name is
//   really gone and whether the disk has it so (the folder synced again, as
//   often as the one wait allows), and whether it was a commit's end at all
//   or the end of a rollback. That is what a failed COMMIT is judged by:
//   nothing another program does to the file can leave it.
//
// The layer steps in only for the main journal and the write-ahead log, and
// counts the database file's failed reads; every other file is the
// underlying layer's own.
//
// What SQLite calls, in each journal mode, on the journal of one transaction
// (the header's first 28 bytes hold its fields; a sync is the file's sync):
//   DELETE    open (made) - writes - [commit: sync - write of the header - sync]
//             - close - removal (with the folder synced after it where
//             synchronous is EXTRA)
//   TRUNCATE  as DELETE up to the close, which is instead: truncation to
//             nothing - sync - close
//   PERSIST   as DELETE up to the close, which is instead: the header written
//             over with zeros - sync - close (no end this layer sees; with a
//             journal_size_limit of 0, the truncation of TRUNCATE instead). At
//             the next transaction the journal is opened, not made, and its
//             first byte read to see whether it is hot, then closed and made
//             again.
//   a rollback, in each: reads of the header take the place of the
//             commit's syncs (from byte 8, its record count, where the
//             transaction rolled back is this connection's; from byte 0, its
//             magic, where the journal was found hot); the end follows as
//             above (in TRUNCATE and PERSIST with the sync after it).
// A read that begins inside the header's 28 bytes is what the layer takes
// for a rollback's (the look at a kept journal's first byte included: that
// journal is closed and made again before anything is written).
//   WAL       the log made at its first write (header - sync - frames - sync),
//             each commit's frames written and synced (synchronous FULL or
//             EXTRA); at the last close: sync - close - removal. The log's
//             header is read where a start recovers it.
//
// A journal file's state (the log goes through the same states; only its
// folder sync matters):
//   New          made by this opening, no sync of it has succeeded: its name
//                is not yet sure to last, and the first sync syncs the folder.
//   Unsynced     no sync of it yet, or the last one failed (a file opened, not
//                made, starts here).
//   Synced       its last sync succeeded (writes since do not undo it): a
//                commit ends it from here.
//   NewReadBack  its header was read (a rollback), and it is still New.
//   ReadBack     its header was read: a rollback's journal, whatever follows.
// Transitions:
//   a sync whose file sync succeeds:  New -> Synced (folder synced) or
//                                     Unsynced (the folder's sync failed,
//                                     and with it the sync);
//                                     NewReadBack -> ReadBack (folder synced
//                                     or not); Unsynced, Synced -> Synced
//   a sync whose file sync fails:     Synced -> Unsynced; the others stay
//   a read of the header's bytes:     New -> NewReadBack; Unsynced, Synced
//                                     -> ReadBack
//
// A commit watch's state (one COMMIT):
//   Watching          no end of the journal seen yet.
//   ClosedAtCommit    the journal was closed Synced: its removal next is the
//                     commit's end. Closed in any other state: Watching.
//   EndedUnconfirmed  the first end seen: the journal is gone, the disk has
//                     not confirmed it.
//   Ended             the first end seen, told as seen.
// Transitions:
//   Watching, ClosedAtCommit -> EndedUnconfirmed or Ended: the journal
//     truncated to nothing, the journal removed, or the log's sync failed
//     (the commit's end for that log: whether a later start finds its frames
//     the disk did not say). The first end is the one told: a watch that has
//     seen one takes no other, and waits on the disk for none; a removal
//     nobody watches is passed on as it comes.
//   EndedUnconfirmed -> Ended: a sync of the journal succeeds (a truncated
//     journal's sync after its truncation).
#include <sqlite3.h>

#include <string>

namespace ado::detail {

// The name to open a database by (sqlite3_open_v2's last argument).
const char* journalLayerName();
// ... the same layer over the system's own (for a file read beside the
// program's work on threads of its own, whatever a test made the default).
const char* systemJournalLayerName();

// Whether the disk failed a read of db's database file (opened through the
// layer) since this was last asked of it (and, with answered false, asked
// still): SQLite's own layer gives a read's EIO as a damaged file, and
// SQLite says "malformed".
bool readFailedSinceAsked(sqlite3* db, bool answered = true);

// What became of the journal during one COMMIT.
struct JournalEnd {
    enum class Name {
        None,      // the journal was not ended (another journal mode, or the rollback failed)
        Gone,      // removed (or truncated, in that journal mode)
        Left,      // its removal failed and the journal is there: the next read rolls it back
        Unsure,    // whether it is there could not be read
    };
    Name name = Name::None;
    // The journal ended as a commit ends it: after its last sync, which
    // succeeded, and without having been read back (a rollback reads it).
    bool atCommit = false;
    // The disk confirmed the end (the folder, or the truncated journal, synced).
    bool durable = false;
    // The end was the write-ahead log's: its sync at the commit failed, its
    // frames written.
    bool log = false;
};

// Watches the journal of db's main database for as long as it lives (one
// COMMIT on this thread).
class CommitWatch {
public:
    explicit CommitWatch(sqlite3* db);
    ~CommitWatch();
    CommitWatch(const CommitWatch&) = delete;
    CommitWatch& operator=(const CommitWatch&) = delete;
    const JournalEnd& end() const { return end_; }
    // The errno of the first failed call of the journal's (or the log's).
    int errorSeen() const { return errorSeen_; }

private:
    // The layer's calls of the journal and the log: the only ones that move
    // the state (journal_layer.cpp).
    friend struct JournalCalls;
    enum class Stage { Watching, ClosedAtCommit, EndedUnconfirmed, Ended };

    bool watches(const char* name, bool log) const;  // the journal, or (log) the write-ahead log
    bool awaitsEnd() const { return stage_ == Stage::Watching || stage_ == Stage::ClosedAtCommit; }
    bool closedAtCommit() const { return stage_ == Stage::ClosedAtCommit; }
    bool unconfirmed() const { return stage_ == Stage::EndedUnconfirmed; }
    bool sound() const;
    // The transitions.
    void closed(bool atCommit);          // the journal closed, Synced or not
    void ended(const JournalEnd& end);   // the first end seen
    void confirmed();                    // a sync of the journal after its end succeeded
    void failed(int error);              // a call of the journal's (or the log's) failed; the first is kept

    std::string journal_;
    std::string log_;  // the write-ahead log, where another tool put the file in that mode
    Stage stage_ = Stage::Watching;
    JournalEnd end_;
    int errorSeen_ = 0;
    CommitWatch* previous_ = nullptr;
};

}  // namespace ado::detail
