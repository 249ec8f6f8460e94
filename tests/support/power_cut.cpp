#include "tests/support/power_cut.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <system_error>
#include <variant>
#include <vector>

#include "platform/ado/ado.h"
#include "platform/ado/layered_file.h"
#include "platform/vb/error.h"
#include "tests/support/file_layer.h"

namespace testsupport {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPiece = 512;

struct Write {
    sqlite3_int64 offset;
    std::string bytes;
};
struct Resize {
    sqlite3_int64 size;
};
using Change = std::variant<Write, Resize>;

// One file as the disk holds it: what its last sync made sure of, and what
// was written since.
struct Inode {
    std::string synced;
    std::vector<Change> unsynced;
    bool everSynced = false;
};
using InodePtr = std::shared_ptr<Inode>;

// A name made (inode set) or removed (inode null) in the folder; or, with
// from set, a file renamed from there to name (one change: a rename reaches
// the disk whole or not at all).
struct Entry {
    std::string name;
    InodePtr inode;
    std::string from;
};

struct State {
    sqlite3_vfs* base = nullptr;
    sqlite3_vfs wrapper{};
    sqlite3_io_methods methods{};
    bool active = false;
    bool off = false;  // the power has gone
    long limit = PowerCut::kNever;
    long events = 0;
    std::string folder;  // with a trailing '/'
    std::mt19937 random;
    std::map<std::string, InodePtr> syncedNames;   // the folder as its last sync left it
    std::map<std::string, InodePtr> currentNames;  // the folder as the system sees it
    std::vector<Entry> unsyncedEntries;
    std::set<std::string> seen;  // every name the run used
    // The folder's syncs failing: from when, how many, how many are left once started.
    PowerCut::FolderSyncs failFrom = PowerCut::FolderSyncs::Succeed;
    int failTimes = 0;
    bool failing = false;
    int failuresLeft = 0;
    int failures = 0;
};

State& state() {
    static State s;
    return s;
}

// Counts an event; false once the power has gone (the event is not kept).
bool record() {
    State& s = state();
    if (!s.active || s.off) return false;
    if (s.events >= s.limit) {
        s.off = true;
        return false;
    }
    ++s.events;
    return true;
}

void applyEntry(std::map<std::string, InodePtr>& names, const Entry& e) {
    if (!e.from.empty()) names.erase(e.from);
    if (e.inode) names[e.name] = e.inode;
    else names.erase(e.name);
}

void startFailing(PowerCut::FolderSyncs at) {
    State& s = state();
    if (s.failFrom != at || s.failing) return;
    s.failing = true;
    s.failuresLeft = s.failTimes;
}

// Whether this sync of the folder fails (and keeps nothing of it).
bool folderSyncFails() {
    State& s = state();
    if (!s.failing || s.failuresLeft == 0) return false;
    if (s.failuresLeft != PowerCut::kAlways) --s.failuresLeft;
    ++s.failures;
    return true;
}

void syncFolder() {
    State& s = state();
    for (const Entry& e : s.unsyncedEntries) applyEntry(s.syncedNames, e);
    s.unsyncedEntries.clear();
}

void applyChange(std::string& contents, const Change& c) {
    if (const auto* w = std::get_if<Write>(&c)) {
        const auto end = std::size_t(w->offset) + w->bytes.size();
        if (contents.size() < end) contents.resize(end, '\0');
        contents.replace(std::size_t(w->offset), w->bytes.size(), w->bytes);
    } else {
        contents.resize(std::size_t(std::get<Resize>(c).size), '\0');
    }
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool inFolder(const char* name) {
    const State& s = state();
    return s.active && name && std::string_view(name).starts_with(s.folder);
}

struct CutFile {
    sqlite3_file file;  // its methods are ours
    InodePtr inode;     // null: not watched
    bool syncsFolder;   // the system's layer syncs the folder at the first sync of a new journal
    sqlite3_file* real() { return ado::detail::underlying<CutFile>(&file); }
};

CutFile* cf(sqlite3_file* f) { return reinterpret_cast<CutFile*>(f); }

int cutClose(sqlite3_file* f) {
    CutFile* c = cf(f);
    const int rc = c->real()->pMethods->xClose(c->real());
    c->~CutFile();
    return rc;
}
int cutWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    CutFile* c = cf(f);
    if (c->inode && record()) c->inode->unsynced.push_back(Write{off, std::string(static_cast<const char*>(buf), n)});
    return c->real()->pMethods->xWrite(c->real(), buf, n, off);
}
int cutTruncate(sqlite3_file* f, sqlite3_int64 size) {
    CutFile* c = cf(f);
    if (c->inode && record()) c->inode->unsynced.push_back(Resize{size});
    return c->real()->pMethods->xTruncate(c->real(), size);
}
int cutSync(sqlite3_file* f, int flags) {
    CutFile* c = cf(f);
    // A watched file's disk is the record: no real sync needed (and none
    // made, which keeps a run of many cuts quick).
    if (!c->inode) return c->real()->pMethods->xSync(c->real(), flags);
    if (record()) {
        for (const Change& ch : c->inode->unsynced) applyChange(c->inode->synced, ch);
        c->inode->unsynced.clear();
        c->inode->everSynced = true;
        if (c->syncsFolder) {
            c->syncsFolder = false;
            // As the system's layer does: a failure of this sync is not told.
            startFailing(PowerCut::FolderSyncs::FailAsJournalIsMade);
            if (!folderSyncFails()) syncFolder();
        }
    }
    return SQLITE_OK;
}

int cutOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    State& s = state();
    CutFile* c = cf(file);
    new (c) CutFile{};
    const bool watched = inFolder(name);
    bool existed = false;
    if (watched) {
        struct stat st {};
        existed = ::stat(name, &st) == 0;
    }
    const int rc = s.base->xOpen(s.base, name, c->real(), flags, outFlags);
    if (rc != SQLITE_OK || !c->real()->pMethods) {
        c->~CutFile();
        file->pMethods = nullptr;
        return rc;
    }
    c->file.pMethods = &s.methods;
    if (!watched) return rc;
    s.seen.insert(name);
    const auto current = s.currentNames.find(name);
    if (current != s.currentNames.end()) {
        c->inode = current->second;
    } else if (existed) {
        // A file from before the watch: all of it on the disk.
        auto inode = std::make_shared<Inode>();
        inode->synced = readWhole(name);
        s.syncedNames[name] = inode;
        s.currentNames[name] = inode;
        c->inode = inode;
    } else if (record()) {
        auto inode = std::make_shared<Inode>();
        s.currentNames[name] = inode;
        s.unsyncedEntries.push_back({name, inode, {}});
        c->inode = inode;
    }
    const int type = flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL);
    c->syncsFolder = type != 0 && (flags & SQLITE_OPEN_CREATE);
    return rc;
}

int cutDelete(sqlite3_vfs*, const char* name, int syncDir) {
    State& s = state();
    const bool watched = inFolder(name);
    int rc = s.base->xDelete(s.base, name, watched ? 0 : syncDir);
    if (watched) {
        s.seen.insert(name);
        const auto inode = s.currentNames.find(name);
        if (rc == SQLITE_OK && inode != s.currentNames.end() && record()) {
            const bool synced = inode->second->everSynced;
            s.currentNames.erase(inode);
            s.unsyncedEntries.push_back({name, nullptr, {}});
            // The system's layer syncs the folder after the removal when
            // asked, and tells its failure.
            if (syncDir) {
                if (synced) startFailing(PowerCut::FolderSyncs::FailAfterJournalRemoved);
                if (folderSyncFails()) {
                    errno = EIO;
                    rc = SQLITE_IOERR_DIR_FSYNC;
                } else if (record()) {
                    syncFolder();
                }
            }
        }
    }
    return rc;
}

// A file of the folder the record does not know yet, as the system's layer
// holds it: on the disk whole (it was there before the watch, or made by
// other means than SQLite's).
void adoptExisting(const std::string& name) {
    State& s = state();
    if (s.currentNames.count(name)) return;
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    auto inode = std::make_shared<Inode>();
    inode->synced = readWhole(name);
    s.syncedNames[name] = inode;
    s.currentNames[name] = inode;
}

std::string canonical(const char* path) {
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(path, ec);
    return ec ? std::string(path) : p.string();
}

// The folder's files as the disk holds them after the cut.
std::map<std::string, std::string> diskAfterCut() {
    State& s = state();
    auto names = s.syncedNames;
    // The folder's changes reach the disk in the order they were made: some
    // first part of them.
    const std::size_t entries = s.random() % (s.unsyncedEntries.size() + 1);
    for (std::size_t i = 0; i < entries; ++i) applyEntry(names, s.unsyncedEntries[i]);
    std::map<std::string, std::string> files;
    for (const auto& [name, inode] : names) {
        std::string contents = inode->synced;
        for (const Change& ch : inode->unsynced) {
            if (const auto* w = std::get_if<Write>(&ch)) {
                // Each 512-byte piece of the write reached the disk or not.
                for (std::size_t at = 0; at < w->bytes.size();) {
                    const auto offset = std::size_t(w->offset) + at;
                    const std::size_t n = std::min(w->bytes.size() - at, kPiece - offset % kPiece);
                    if (s.random() & 1) applyChange(contents, Write{sqlite3_int64(offset), w->bytes.substr(at, n)});
                    at += n;
                }
            } else if (s.random() & 1) {
                applyChange(contents, ch);
            }
        }
        files[name] = std::move(contents);
    }
    return files;
}

// A rename within the watched folder (a file written beside its target and
// given the target's name), recorded as a change of the folder.
int recordedRename(int (*real)(const char*, const char*), const char* from, const char* to) {
    State& s = state();
    if (!s.active || !from || !to) return real(from, to);
    const std::string a = canonical(from), b = canonical(to);
    if (!inFolder(a.c_str()) || !inFolder(b.c_str())) return real(from, to);
    adoptExisting(a);
    adoptExisting(b);
    const int rc = real(from, to);
    if (rc != 0) return rc;
    s.seen.insert(a);
    s.seen.insert(b);
    const auto moved = s.currentNames.find(a);
    if (moved == s.currentNames.end()) return rc;
    const InodePtr inode = moved->second;
    s.currentNames.erase(moved);
    s.currentNames[b] = inode;
    if (record()) s.unsyncedEntries.push_back({b, inode, a});
    return rc;
}

// A sync of the watched folder itself makes its changes so far last.
int recordedFsync(int (*real)(int), int fd) {
    State& s = state();
    if (!s.active) return real(fd);
    struct stat of {}, folder {};
    if (::fstat(fd, &of) != 0 || !S_ISDIR(of.st_mode) || ::stat(s.folder.c_str(), &folder) != 0 ||
        of.st_dev != folder.st_dev || of.st_ino != folder.st_ino)
        return real(fd);
    if (folderSyncFails()) {
        errno = EIO;
        return -1;
    }
    // The record stands for the disk: no real sync needed.
    if (record()) syncFolder();
    return 0;
}

}  // namespace

PowerCut::PowerCut(const fs::path& folder, std::uint32_t seed, long cutAfter) {
    State& s = state();
    if (s.active) throw std::logic_error("one power cut at a time");
    if (!s.base) {
        s.base = systemFileLayer();
        s.wrapper = standInFileLayer("tolvix-test-power-cut");
        s.wrapper.szOsFile = int(sizeof(CutFile)) + s.base->szOsFile;
        s.wrapper.xOpen = cutOpen;
        s.wrapper.xDelete = cutDelete;
        // Waits pass at once: a run waits for no other program, and a retry
        // of a failing disk need not take its time here.
        s.wrapper.xSleep = [](sqlite3_vfs*, int microseconds) { return microseconds; };
        sqlite3_io_methods& m = s.methods;
        m = ado::detail::passThroughMethods<CutFile>();
        m.xClose = cutClose;
        m.xWrite = cutWrite;
        m.xTruncate = cutTruncate;
        m.xSync = cutSync;
    }
    s.syncedNames.clear();
    s.currentNames.clear();
    s.unsyncedEntries.clear();
    s.seen.clear();
    s.folder = fs::weakly_canonical(folder).string() + "/";
    s.random.seed(seed);
    s.limit = cutAfter;
    s.events = 0;
    s.failFrom = FolderSyncs::Succeed;
    s.failing = false;
    s.failures = 0;
    s.off = false;
    s.active = true;
    sqlite3_vfs_register(&s.wrapper, 1);
}

PowerCut::~PowerCut() {
    State& s = state();
    if (s.active) {
        s.active = false;
        sqlite3_vfs_register(s.base, 1);
    }
}

void PowerCut::failFolderSyncs(FolderSyncs from, int times) {
    State& s = state();
    s.failFrom = from;
    s.failTimes = times;
    s.failing = false;
}

int PowerCut::folderSyncFailures() const { return state().failures; }

void PowerCut::cut() { state().off = true; }

long PowerCut::events() const { return state().events; }

void PowerCut::restart() {
    State& s = state();
    s.off = true;
    const auto files = diskAfterCut();
    s.active = false;
    sqlite3_vfs_register(s.base, 1);
    for (const std::string& name : s.seen) {
        const auto it = files.find(name);
        std::error_code ec;
        if (it == files.end()) {
            fs::remove(name, ec);
            continue;
        }
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(it->second.data(), std::streamsize(it->second.size()));
        if (!out) throw std::runtime_error("cannot write " + name);
    }
}

namespace {
void configure(ado::Connection& conn, const std::string& setting) {
    if (sqlite3_exec(conn.handle(), setting.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(setting + ": " + sqlite3_errmsg(conn.handle()));
}
}  // namespace

std::string PowerCutTally::faultText() const {
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    return all;
}

namespace {

// What the program says of an operation: its notices of stored writes are
// caught for as long as this lives.
class Listener {
public:
    Listener() : previous_(ado::setStoredWriteNotice([this](const std::string&) { unconfirmed_ = true; })) {}
    ~Listener() { ado::setStoredWriteNotice(previous_); }
    Said saidOf(const std::function<void()>& operation) {
        unconfirmed_ = false;
        try {
            operation();
        } catch (const vb::VbError& e) {
            const std::string cannotTell = ado::unknownIfStoredText("");
            return e.description().starts_with(cannotTell.substr(0, cannotTell.find("（"))) ? Said::CannotTell
                                                                                              : Said::NotDone;
        }
        return unconfirmed_ ? Said::DoneUnconfirmed : Said::Done;
    }

private:
    std::function<void(const std::string&)> previous_;
    bool unconfirmed_ = false;
};

const char* nameOf(Said said) {
    switch (said) {
    case Said::Done: return "done";
    case Said::DoneUnconfirmed: return "done, not confirmed";
    case Said::NotDone: return "not done";
    case Said::CannotTell: return "cannot tell";
    }
    return "?";
}

}  // namespace

PowerCutTally cutDuring(const PowerCutTrial& trial, int afterwards) {
    PowerCutTally tally;
    TempDb prepared;
    trial.prepare(prepared);
    const std::string before = trial.state(prepared.path());
    const std::string file = fs::path(prepared.path()).filename().string();
    const bool failing = trial.folderSyncs != PowerCut::FolderSyncs::Succeed;
    Listener listener;
    // The operation on a copy of the prepared folder (the database and what
    // the preparation put beside it) in a folder of its own, the power
    // watched from before the connection is opened.
    const auto runOn = [&](const TempDir& dir, std::uint32_t seed, long cutAfter, bool failFolderSyncs, Said& said) {
        const std::string path = dir.file(file);
        for (const auto& e : fs::directory_iterator(prepared.dir()))
            if (e.is_regular_file()) fs::copy_file(e.path(), dir.path() / e.path().filename());
        auto power = std::make_unique<PowerCut>(dir.path(), seed, cutAfter);
        if (failFolderSyncs) power->failFolderSyncs(trial.folderSyncs, trial.failedFolderSyncs);
        ado::Connection own;
        ado::Connection& conn = trial.connection ? *trial.connection : own;
        try {
            conn.Open(path);
            if (!trial.setting.empty()) configure(conn, trial.setting);
            said = listener.saidOf([&] { trial.operation(conn); });
        } catch (...) {
            conn.Close();
            throw;
        }
        power->cut();
        conn.Close();
        return power;
    };
    // Once as the power stays on and the disk does not fail: what the
    // operation leaves; and once with the disk failing as the trial says:
    // what the program says, and how many events it takes.
    std::string after;
    {
        TempDir dir;
        Said said = Said::Done;
        tally.events = runOn(dir, 0, PowerCut::kNever, false, said)->events();
        after = trial.state(dir.file(file));
        if (said != Said::Done) tally.faults.push_back(std::string("on a sound disk the operation said ") + nameOf(said));
    }
    if (failing) {
        TempDir dir;
        const auto power = runOn(dir, 0, PowerCut::kNever, true, tally.said);
        tally.events = power->events();
        tally.folderSyncFailures = power->folderSyncFailures();
    }
    if (before == after) tally.faults.push_back("the operation changed nothing: " + before);
    const long runs = tally.events + 1 + afterwards;
    for (long run = 0; run < runs; ++run) {
        // A cut at the last event or later comes after the operation returned.
        const bool midway = run < tally.events;
        const std::string cut = "cut " + std::to_string(run) + ": ";
        TempDir dir;
        const std::string path = dir.file(file);
        std::string now;
        Said said = Said::Done;
        try {
            runOn(dir, std::uint32_t(run + 1), midway ? run : PowerCut::kNever, failing, said)->restart();
        } catch (const std::exception& e) {
            tally.faults.push_back(cut + "the operation failed: " + e.what());
            continue;
        }
        if (!failing && said != Said::Done) {
            tally.faults.push_back(cut + "the operation said " + nameOf(said));
            continue;
        }
        try {
            // The next start: a journal left hot is rolled back as the file is opened.
            ado::Connection next;
            next.Open(path);
            next.Close();
            const std::string check = querySql(path, "PRAGMA integrity_check").text;
            if (check != "ok") throw std::runtime_error("damaged: " + check);
            now = trial.state(path);
        } catch (const std::exception& e) {
            tally.faults.push_back(cut + e.what());
            continue;
        }
        if (now != after && now != before) {
            tally.faults.push_back(cut + "half written: " + now);
        } else if (midway) {
            ++(now == after ? tally.after : tally.before);
        } else if (said == Said::CannotTell) {
            ++tally.eitherWay;
        } else if (said == Said::NotDone) {
            if (now == before) ++tally.before;
            else tally.faults.push_back(cut + "said not done, and the next start holds it: " + now);
        } else {
            ++(now == after ? tally.kept : tally.lost);
        }
    }
    return tally;
}

namespace {
constexpr int kCutsAfterwards = 24;
}

void expectEveryCutKeepsWhatReturned(const PowerCutTrial& trial) {
    const PowerCutTally t = cutDuring(trial, kCutsAfterwards);
    EXPECT_TRUE(t.faults.empty()) << t.faultText();
    EXPECT_GT(t.events, 4);
    EXPECT_EQ(t.lost, 0);
    EXPECT_EQ(t.kept, kCutsAfterwards + 1);
    EXPECT_GT(t.before, 0);
    EXPECT_EQ(t.before + t.after, t.events);
}

Said expectEveryCutHoldsWhatWasSaid(const PowerCutTrial& trial) {
    const PowerCutTally t = cutDuring(trial, kCutsAfterwards);
    EXPECT_TRUE(t.faults.empty()) << t.faultText();
    EXPECT_GT(t.folderSyncFailures, 0);
    EXPECT_EQ(t.lost, 0);
    switch (t.said) {
    case Said::Done:
    case Said::DoneUnconfirmed: EXPECT_EQ(t.kept, kCutsAfterwards + 1); break;
    case Said::NotDone: EXPECT_EQ(t.kept, 0); break;
    case Said::CannotTell: EXPECT_EQ(t.eitherWay, kCutsAfterwards + 1); break;
    }
    return t.said;
}

void expectEveryFolderSyncFailureHoldsWhatWasSaid(PowerCutTrial trial) {
    using F = PowerCut::FolderSyncs;
    struct Failure {
        const char* name;
        F from;
        int times;
        Said said;
    };
    const Failure failures[] = {
        {"a new journal's folder sync fails once", F::FailAsJournalIsMade, 1, Said::Done},
        {"a new journal's folder syncs fail", F::FailAsJournalIsMade, PowerCut::kAlways, Said::NotDone},
        {"the removal's folder sync fails once", F::FailAfterJournalRemoved, 1, Said::DoneUnconfirmed},
        {"the removal's folder syncs fail", F::FailAfterJournalRemoved, PowerCut::kAlways, Said::CannotTell},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        trial.folderSyncs = f.from;
        trial.failedFolderSyncs = f.times;
        EXPECT_EQ(nameOf(expectEveryCutHoldsWhatWasSaid(trial)), std::string(nameOf(f.said)));
    }
}

void expectSomeCutLosesWhatReturned(const PowerCutTrial& trial) {
    const PowerCutTally t = cutDuring(trial, kCutsAfterwards);
    EXPECT_TRUE(t.faults.empty()) << t.faultText();
    EXPECT_GT(t.lost, 0);
    EXPECT_GT(t.kept, 0);
}

}  // namespace testsupport

// The system's calls that name a file or sync a folder outside SQLite's file
// layer, seen by the record while a power cut is watched (and passed on
// unchanged otherwise): the test program's own definitions come before the C
// library's for every part of it.
extern "C" {

int rename(const char* from, const char* to) {
    static const auto real = reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "rename"));
    return testsupport::recordedRename(real, from, to);
}

int fsync(int fd) {
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    return testsupport::recordedFsync(real, fd);
}
}
