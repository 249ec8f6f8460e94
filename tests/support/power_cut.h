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
    // The power goes by itself after the first cutAfter recorded events (a
    // write, a resize, a sync, a file made or removed), or at cut().
    PowerCut(const std::filesystem::path& folder, std::uint32_t seed, long cutAfter = kNever);
    ~PowerCut();
    PowerCut(const PowerCut&) = delete;
    PowerCut& operator=(const PowerCut&) = delete;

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
};

struct PowerCutTally {
    long events = 0;     // events of one whole run
    int kept = 0;        // cuts after the operation had returned that kept all of it
    int lost = 0;        // ... that lost it (the database as before it)
    int before = 0;      // cuts while it ran that left the database as before it
    int after = 0;       // ... as after it
    std::vector<std::string> faults;  // anything else: a damaged file, a half-written operation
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

}  // namespace testsupport
