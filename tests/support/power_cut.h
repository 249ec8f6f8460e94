#pragma once
// The power going while the system writes, without pulling a plug: while a
// PowerCut lives, SQLite's default file layer is a stand-in over the system's
// that passes the writes on to the files and records, for every file of one
// folder, what a disk would keep if the power went now (the record stands
// for the disk, so the syncs of those files are only recorded): each file's contents
// as of its last sync, the writes since then (which a disk may have kept in
// part, torn into 512-byte pieces, or not at all), and the files made,
// renamed and removed since the folder was last synced (which a disk may have
// kept only up to some point, in the order they were made; a rename whole or
// not at all). Renames and syncs of the folder itself that the program makes
// through the system's calls, outside SQLite, are recorded too.
//
// cut() is the moment the power goes: what happens after it reaches the files
// but is no longer recorded. restart() writes the files as the disk would
// hold them after that cut (chosen by the seed, so a run is repeatable) and
// makes the system's file layer the default again: a connection opened then
// sees what the next start would see.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/temp_db.h"

namespace ado {
class Connection;
}

namespace testsupport {

class PowerCut {
public:
    static constexpr long kNever = std::numeric_limits<long>::max();
    static constexpr int kAlways = std::numeric_limits<int>::max();
    // When the disk starts failing the syncs of the folder: at the first sync
    // of a new journal (where SQLite's own layer makes one and lets its
    // failure pass), or at the removal of a journal that was synced (a
    // commit's end, where SQLite's layer reports it).
    enum class FolderSyncs { Succeed, FailAsJournalIsMade, FailAfterJournalRemoved };
    // The power goes by itself after the first cutAfter recorded events (a
    // write, a resize, a sync, a file made or removed), or at cut().
    PowerCut(const std::filesystem::path& folder, std::uint32_t seed, long cutAfter = kNever);
    ~PowerCut();
    PowerCut(const PowerCut&) = delete;
    PowerCut& operator=(const PowerCut&) = delete;

    // From the moment named on, `times` syncs of the folder fail (SQLite's,
    // and the program's through the system's call, with EIO) and keep
    // nothing of it on the disk.
    void failFolderSyncs(FolderSyncs from, int times = kAlways);
    int folderSyncFailures() const;

    void cut();
    // Call once the connections of the run are closed.
    void restart();
    // Events recorded before the cut.
    long events() const;
};

// One operation run again and again, each time on a fresh database with the
// power cut at another moment, and what the database holds after the next
// start, compared with what it held before the operation and after it.
struct PowerCutTrial {
    // Fills the fresh database (before the power is watched); files it puts
    // beside the database are there in every run.
    std::function<void(const TempDb&)> prepare;
    // The operation on a connection opened as the system opens a shop's database.
    std::function<void(ado::Connection&)> operation;
    // What the operation changes in the database file at a path, as one text.
    std::function<std::string(const std::string&)> state;
    // Run on the connection before the operation (e.g. another synchronous setting).
    std::string setting;
    // The connection opened for the operation: the program's own where the
    // operation writes through it; one of the run's own when null.
    ado::Connection* connection = nullptr;
    // The disk failing the folder's syncs in every run, from that moment on.
    PowerCut::FolderSyncs folderSyncs = PowerCut::FolderSyncs::Succeed;
    int failedFolderSyncs = PowerCut::kAlways;
};

// What the program said of the operation as it returned.
enum class Said {
    Done,             // returned as after a success
    DoneUnconfirmed,  // returned, with the notice that the disk has not confirmed it
    NotDone,          // raised: rolled back, nothing written
    CannotTell,       // raised: it cannot be told whether it is stored
};

struct PowerCutTally {
    long events = 0;     // events of one whole run
    int kept = 0;        // cuts after the operation had returned that kept all of it
    int lost = 0;        // ... that lost it (the database as before it)
    int before = 0;      // cuts while it ran that left the database as before it
    int after = 0;       // ... as after it
    int eitherWay = 0;   // ... where the program said it cannot tell (as before or after it)
    Said said = Said::Done;           // what the operation said in a run without a cut
    int folderSyncFailures = 0;       // the folder syncs that failed in that run
    std::vector<std::string> faults;  // anything else: a damaged file, a half-written operation, a
                                      // cut that left other than what the program said
    std::string faultText() const;    // one a line
};

// Cuts the power at every event of one run (0 .. events) and `afterwards`
// more times once the operation has returned, each with its own seed.
PowerCutTally cutDuring(const PowerCutTrial& trial, int afterwards);

// The checks of a trial's cuts (as test expectations): none left a damaged
// file or a half-written operation, every cut while the operation ran left it
// undone or done, and every cut after it returned kept it...
void expectEveryCutKeepsWhatReturned(const PowerCutTrial& trial);
// ... or, at a setting that does not make the commit last, some cut after it
// returned lost it whole (and some kept it).
void expectSomeCutLosesWhatReturned(const PowerCutTrial& trial);
// A trial whose disk fails the folder's syncs: every cut left a whole file,
// as before or after the operation, and every cut after it returned left
// what the program said (all of it where it said done, none where it said
// not done). Returns what it said.
Said expectEveryCutHoldsWhatWasSaid(const PowerCutTrial& trial);
// The trial run with the folder's syncs failing in each way a commit can
// meet: the sync that makes a new journal's name last failing once (the
// write goes on: it is made again) or every time (the write stops before the
// file is touched, and says so), the sync after the journal's removal failing
// once (stored, and so said) or every time (it cannot be told).
void expectEveryFolderSyncFailureHoldsWhatWasSaid(PowerCutTrial trial);

}  // namespace testsupport
