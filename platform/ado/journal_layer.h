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
#include <sqlite3.h>

#include <string>

namespace ado::detail {

// The name to open a database by (sqlite3_open_v2's last argument).
const char* journalLayerName();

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

    // For the layer: the journal watched, and what it saw.
    std::string journal;
    std::string log;  // the write-ahead log, where another tool put the file in that mode
    JournalEnd end_;
    bool closedAtCommit = false;  // the journal was closed after a clean sync, never read back
    int errorSeen = 0;            // the errno of the first failed call of the journal's

private:
    CommitWatch* previous_ = nullptr;
};

}  // namespace ado::detail
