// Seeded random sequences of writes (by recordsets and by statements, through
// triggers, savepoints and rollbacks, statements failing part-way, prepared
// commands run again, a second connection, an attached database, VACUUM,
// make-table statements, a table without row ids), and after every step each
// held recordset, requeried, and a new read of some columns against a plain
// SQLite read of the same statement on the same connection.
//
// Beside them, sets that read their rows late are driven through the same
// seeded steps as sets that read every row at once, on two copies of one
// database: their rows, order, filter, sort, position, counts, bookmarks and
// the outcome of every step must be the same.
//
// TOLVIX_DIFF_SEQUENCES sets how many sequences run (TOLVIX_DIFF_SEED the
// first seed); a failing sequence prints its seed and its steps.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/ado/ado_fixture.h"

using namespace adotest;
using ado::RecordsetPtr;

namespace {

// The schema gathers cases that differ in how a row is identified. K's key is two columns, so its
// rowids 1, 10, 5 run in another order than its k values 10, 1, 3. In SQLite, INTEGER PRIMARY KEY
// DESC does not make D's k the rowid. R declares an ordinary column named rowid, so that name no
// longer reads the row's real id. The two triggers change a row other than the one written (bigT2)
// or delete the row just updated (goneTD).
const char* kTables = R"SQL(
BEGIN;
CREATE TABLE T1 (流水号 INTEGER PRIMARY KEY AUTOINCREMENT, a TEXT(10) COLLATE NOCASE, v DOUBLE CHECK (v < 1000));
CREATE TABLE T2 (流水号 INTEGER PRIMARY KEY AUTOINCREMENT, a TEXT(10) COLLATE NOCASE, v DOUBLE);
CREATE TABLE W (t TEXT(10) PRIMARY KEY, v DOUBLE) WITHOUT ROWID;
CREATE TABLE U (x INTEGER UNIQUE);
CREATE TABLE T4 (流水号 INTEGER PRIMARY KEY AUTOINCREMENT, a TEXT(5) UNIQUE ON CONFLICT REPLACE, v DOUBLE);
CREATE TABLE T6 (流水号 INTEGER PRIMARY KEY AUTOINCREMENT, a TEXT(10), v DOUBLE, w DOUBLE AS (v * 2));
CREATE TRIGGER bigT2 AFTER INSERT ON T2 WHEN new.v > 50 BEGIN
  UPDATE T1 SET a = 'trig' WHERE 流水号 = (SELECT min(流水号) FROM T1);
END;
INSERT INTO T1 (a, v) VALUES ('x', 1), ('y', 2), ('z', 3), ('x', 4), (NULL, 5);
INSERT INTO T2 (a, v) VALUES ('p', 10), ('q', 20), ('r', 30);
INSERT INTO W VALUES ('k1', 1), ('k2', 2), ('k3', 3);
INSERT INTO T4 (a, v) VALUES ('a0', 1), ('a1', 2), ('a2', 3);
INSERT INTO T6 (a, v) VALUES ('p', 1), ('q', 2);
CREATE TABLE K (k INTEGER, a TEXT(10), v DOUBLE, PRIMARY KEY (k, a));
CREATE TABLE D (k INTEGER PRIMARY KEY DESC, a TEXT(10), v DOUBLE);
CREATE TABLE R (rowid INTEGER, a TEXT(10), v DOUBLE);
CREATE TABLE G (流水号 INTEGER PRIMARY KEY, a TEXT(10), v DOUBLE, w DOUBLE AS /* twice */ (v * 2));
CREATE TABLE TD (流水号 INTEGER PRIMARY KEY, a TEXT(10), v DOUBLE);
CREATE TRIGGER goneTD AFTER UPDATE OF v ON TD WHEN new.v > 400 BEGIN
  DELETE FROM TD WHERE 流水号 = new.流水号;
END;
INSERT INTO K (rowid, k, a, v) VALUES (1, 10, 'x', 1), (10, 1, 'z', 2), (5, 3, 'y', 3);
INSERT INTO D (rowid, k, a, v) VALUES (1, 10, 'x', 1), (10, 1, 'z', 2);
INSERT INTO R (rowid, a, v) VALUES (3, 'x', 1), (1, 'z', 2);
INSERT INTO G (a, v) VALUES ('p', 1), ('q', 2);
INSERT INTO TD (a, v) VALUES ('p', 100), ('q', 200), ('r', 300);
COMMIT;
)SQL";

// The statements held open through a sequence, and those read anew after each step.
const char* kHeld[] = {"Select * From T1", "Select * From T2", "Select * From W",  "Select a, v From T1",
                       "Select v From T2", "Select * From T3", "Select * From X",  "Select * From T4",
                       "Select * From T6", "Select * From K",  "Select * From D",  "Select * From R",
                       "Select * From G",  "Select * From TD", "Select a, v From K"};
// T3 exists only after a make-table step and X only while the second file is attached. compare()
// passes over a statement here that SQLite itself cannot run, so the list may name both.
const char* kFresh[] = {"Select a, v From T1", "Select v, a From T2", "Select a From T3", "Select t, v From W",
                        "Select v From X",      "Select v, w From G",  "Select a, v From TD"};

// Filters and sorts held over whole tables, each with the plain statement
// that reads the same rows in the same order (ties in the order of the rows' ids).
struct Shaped {
    // shape() builds the opened statement from this name as "Select * From " plus the table, so it
    // must be a plain table name.
    const char* table;
    // Given to setFilter; an empty text stands for no filter.
    const char* filter;
    // Given to setSort, with columns separated by commas and Desc after a falling one.
    const char* sort;
    // Must say in SQL exactly what filter and sort say, or compare() reports a difference that is
    // not there: "a, v Desc" becomes ORDER BY a, v DESC, rowid.
    const char* plain;
};
// The filter a = 'S' is meant to find rows: steps insert 's' into T2, whose column a is declared
// COLLATE NOCASE, so 'S' and 's' are equal there. shape() picks an entry by the size of this
// array, so a new entry takes part without further change.
const Shaped kShaped[] = {
    {"T1", "v > 10", "", "SELECT * FROM T1 WHERE v > 10 ORDER BY rowid"},
    {"T1", "", "v Desc", "SELECT * FROM T1 ORDER BY v DESC, rowid"},
    {"T2", "a = 'S'", "v", "SELECT * FROM T2 WHERE a = 'S' ORDER BY v, rowid"},
    {"T2", "v < 50 Or a = 'c'", "a, v Desc", "SELECT * FROM T2 WHERE v < 50 OR a = 'c' ORDER BY a, v DESC, rowid"},
    {"G", "w > 4", "w", "SELECT * FROM G WHERE w > 4 ORDER BY w, rowid"},
    {"TD", "", "v Desc", "SELECT * FROM TD ORDER BY v DESC, rowid"},
    {"K", "v >= 2", "", "SELECT * FROM K WHERE v >= 2 ORDER BY rowid"},
};

// Seventeen significant digits are enough to tell any two different doubles apart, so equal texts
// mean equal values. An integer 5 and a double 5.0 both give "5", and a negative zero gives "-0".
std::string number(double d) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
}

// The leading quote keeps a text apart from a number or a null that looks the same: the text 5
// gives '5 and the number gives 5. plainRows writes its values in this same form, so the two must
// be changed together.
std::string shownValue(const vb::Variant& v) {
    if (v.isNull() || v.isEmpty()) return "<null>";
    if (v.isNumber()) return number(v.toDouble());
    return "'" + vb::textOf(v);
}

using Rows = std::vector<std::string>;

// Reads the set as it stands, through its filter and sort, by row index and without calling any
// Move method. Since it does not requery, callers can use it to see what the set shows right after
// a write.
Rows rowsOf(const RecordsetPtr& rs) {
    Rows out;
    for (long r = 0; r < rs->viewCount(); ++r) {
        std::string row;
        for (int c = 0; c < rs->FieldCount(); ++c) row += (c ? " | " : "") + shownValue(rs->cell(r, c));
        out.push_back(row);
    }
    return out;
}

// The statement's rows as SQLite gives them; false when it cannot run.
bool plainRows(sqlite3* db, const std::string& sql, Rows& out) {
    // Callers pass the same vector for one statement after another, so rows of the previous read
    // must go even when this statement cannot be prepared.
    out.clear();
    sqlite3_stmt* s = nullptr;
    // A failed prepare leaves the statement null, so there is nothing to finalize on this way out.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
            if (c) row += " | ";
            // The type is asked before the value is fetched, because a fetch that converts the
            // value can make the reported type meaningless.
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_NULL: row += "<null>"; break;
            case SQLITE_INTEGER:
            // Integers are read as doubles too, so a 5 stored either way gives the text that
            // shownValue gives for a number.
            case SQLITE_FLOAT: row += number(sqlite3_column_double(s, c)); break;
            default: row += "'" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
            }
        }
        out.push_back(row);
    }
    sqlite3_finalize(s);
    // The loop also ends on an error part-way, and then the result is false although out holds the
    // rows read up to there.
    return rc == SQLITE_DONE;
}

// An empty result gets a line of its own, so a failure message shows that a side had no rows and
// not just a gap.
std::string joined(const Rows& rows) {
    std::string out;
    for (const auto& r : rows) out += "    " + r + "\n";
    return out.empty() ? "    (no rows)\n" : out;
}

// Drives one connection through random steps and checks its recordsets after each. held_ and
// shaped_ keep the sets that live across steps, and two plain SQLite handles play other programs
// writing to the same files. The order of use is constructor, holdAll(), run(). Steps that could
// not work inside a transaction ask quiet() first, and every step writes what it did to log_,
// which is printed only with a failure.
class Sequence {
public:
    // The seed fixes both the file names and every later choice, so a run with the same seed and
    // the same standard library repeats the same steps.
    Sequence(const fs::path& dir, unsigned seed) : rng_(seed), seed_(seed) {
        path_ = (dir / ("d" + std::to_string(seed) + ".mdb")).string();
        auxPath_ = (dir / ("x" + std::to_string(seed) + ".mdb")).string();
        // The tables are made before any other handle opens the file: the two handles below are
        // opened without SQLITE_OPEN_CREATE, so they need a file that is already there.
        rawExec(path_, kTables);
        rawExec(auxPath_, "BEGIN; CREATE TABLE X (流水号 INTEGER PRIMARY KEY, v DOUBLE); INSERT INTO X (v) VALUES (1), (2); COMMIT");
        sqlite3_open_v2(path_.c_str(), &other_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_open_v2(auxPath_.c_str(), &otherAux_, SQLITE_OPEN_READWRITE, nullptr);
        open();
    }
    // Recordsets and commands were made on conn_, so they are let go before it closes. The files
    // are removed last, when no handle of this object holds them open, and the error_code form
    // keeps a failed removal from throwing out of the destructor.
    ~Sequence() {
        held_.clear();
        shaped_.clear();
        commands_.clear();
        conn_.Close();
        sqlite3_close(other_);
        sqlite3_close(otherAux_);
        std::error_code ec;
        fs::remove(path_, ec);
        fs::remove(auxPath_, ec);
    }

    // Runs the steps; false (with a failure reported) at the first difference.
    bool run(int steps) {
        // The sets are also checked before the first step, so a set that was wrong when opened is
        // not blamed on a step.
        if (!compare()) return false;
        for (int i = 0; i < steps; ++i) {
            step();
            // failed_ comes from steps that compare a set themselves before any requery; compare()
            // alone would requery first and could hide that difference.
            if (failed_ || !compare()) return false;
        }
        return true;
    }

private:
    // Gives 0 to n - 1, so n must be at least 1. Each call moves the generator on, so adding,
    // removing or reordering a call changes every later step of a known seed.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    // savepoints_ is counted here because raw() opens savepoints straight on the handle. Steps
    // that use another connection, attach a file, run VACUUM or close the connection wait for
    // this.
    bool quiet() const { return !conn_.inTransaction() && savepoints_ == 0; }

    // The number counts notes, not calls of step(): a step that finds nothing to do writes none,
    // and one that drops and remakes T3 writes two.
    void note(const std::string& what) { log_ += "  " + std::to_string(++steps_) + ". " + what + "\n"; }

    // A statement straight on the connection's handle; a failure is one of the steps.
    void raw(const std::string& sql) {
        // SQLite allocates this message on failure and the caller frees it. It is copied into the
        // note before sqlite3_free, which does nothing with a null pointer.
        char* msg = nullptr;
        const int rc = sqlite3_exec(conn_.handle(), sql.c_str(), nullptr, nullptr, &msg);
        note(sql + (rc == SQLITE_OK ? "" : std::string("  -> failed: ") + (msg ? msg : "")));
        sqlite3_free(msg);
    }
    // A failure here is an expected outcome: it is noted, and the compare() that follows checks
    // that the sets still show what SQLite holds after it.
    void execute(const std::string& sql, const ado::Params& p = {}) {
        std::string outcome;
        try {
            conn_.Execute(sql, p);
        } catch (const vb::VbError& e) {
            outcome = "  -> failed: " + e.description();
        }
        note("Execute " + sql + outcome);
    }

    // Nothing here needs to outlast the run: no waiting for the disk.
    void open() {
        conn_.Open(path_);
        for (sqlite3* db : {conn_.handle(), other_, otherAux_})
            sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        // The commands are tied to the open connection, so they are made only now.
        prepare();
    }

    // The positions matter: the step that runs command c picks its parameters by index. Command 0
    // takes none, 1 takes a whole-number id, and 2 and 3 take a number for v.
    void prepare() {
        commands_.clear();
        commands_.push_back(std::make_unique<ado::Command>(conn_, "Delete From T2"));
        commands_.push_back(std::make_unique<ado::Command>(conn_, "Update T1 Set v = v * 2 Where 流水号 = ?"));
        commands_.push_back(std::make_unique<ado::Command>(conn_, "Insert Into T2 (a, v) Values ('c', ?)"));
        commands_.push_back(std::make_unique<ado::Command>(conn_, "Delete From W Where v > ?"));
    }

    // Matches the statement's text exactly and gives the first open set. When reopenHeld() has put
    // a second set beside the first, the earlier one is used here. A null result means that no
    // open set holds the statement, and callers then skip their step.
    RecordsetPtr heldOf(const std::string& sql) {
        for (auto& h : held_)
            if (h.first == sql && h.second && h.second->State() == ado::adStateOpen) return h.second;
        return nullptr;
    }

    // A write through a held recordset of the whole table: T4 replaces the
    // row of a text it takes, T6 computes a column from the one written.
    void writeByRecordset() {
        static const char* const tables[] = {"Select * From T1", "Select * From T2", "Select * From T4",
                                             "Select * From T6", "Select * From K",  "Select * From D",
                                             "Select * From R",  "Select * From G",  "Select * From TD",
                                             "Select a, v From K"};
        // Two writes in three go to T1 or T2 (index 0 or 1); the others are spread over the
        // remaining eight entries, 2 to 9. The 8 must follow the length of the list above.
        const std::string sql = tables[pick(3) ? pick(2) : 2 + pick(8)];
        RecordsetPtr rs = heldOf(sql);
        if (!rs) return;
        const int kind = pick(4);
        // One in eight values is 1500, about one in nine is a negative zero, and the rest are 0 to
        // 699. A value over 400 written to an existing TD row fires the trigger that deletes that
        // very row.
        const double v = pick(8) == 0 ? 1500 : pick(10) == 0 ? -0.0 : pick(700);  // 1500 breaks T1's check
        std::string what = sql + ": ";
        try {
            // An empty set has no row to edit, and pick(0) would have no valid range, so a row is
            // added whatever kind says.
            if (kind == 0 || rs->RecordCount() == 0) {
                what += "AddNew v = " + number(v);
                rs->AddNew();
                rs->Fields("a") = vb::Variant(std::string("n"));
                rs->Fields("v") = vb::Variant(v);
                rs->Update();
            } else {
                // Positions count from 1, while pick counts from 0.
                const long at = 1 + pick(static_cast<int>(rs->RecordCount()));
                rs->setAbsolutePosition(at);
                if (kind == 1) {
                    what += "row " + std::to_string(at) + " v = " + number(v);
                    rs->Fields("v") = vb::Variant(v);
                    rs->Update();
                } else if (kind == 2) {
                    // Half the texts are a0 to a3, which can take the text of another T4 row and
                    // so make that row vanish. The other half, 0 to 19, are texts that look like
                    // numbers, which must still come back as texts.
                    const std::string a = pick(2) ? "a" + std::to_string(pick(4)) : std::to_string(pick(20));
                    what += "row " + std::to_string(at) + " a = '" + a + "'";
                    rs->Fields("a") = vb::Variant(a);
                    // When v changes along with a, two times in three it becomes null.
                    if (pick(2)) rs->Fields("v") = vb::Variant(pick(3) ? vb::Variant::null() : vb::Variant(v));
                    rs->Update();
                } else {
                    what += "Delete row " + std::to_string(at);
                    rs->Delete();
                }
            }
        } catch (const vb::VbError& e) {
            what += "  -> failed: " + e.description();
            // A failed Update can leave the edit open. It is dropped here so that the refused
            // values do not go into a later step.
            if (rs->editing()) rs->CancelUpdate();
        }
        note(what);
    }

    // The one-statement update of a field of every held row: where it
    // reports that it wrote, the set shows what a plain read shows, at once.
    void updateAllRows() {
        // K, D, R and W are left out of this list; pick(6) below must match its length.
        static const char* const tables[] = {"Select * From T1", "Select * From T2", "Select * From T4",
                                             "Select * From T6", "Select * From G",  "Select * From TD"};
        const std::string sql = tables[pick(6)];
        RecordsetPtr rs = heldOf(sql);
        if (!rs) return;
        static const char* const expressions[] = {"Nz(v, 0) + 1", "Nz(v, 0) * 2", "1", "Nz(v, 0) - 150"};
        const std::string ex = expressions[pick(4)];
        std::string what = sql + ": UpdateAllRows v = " + ex;
        // The current row is moved first, so the update of all rows is tried from different
        // positions in the set.
        if (rs->RecordCount() > 0) rs->setAbsolutePosition(1 + pick(static_cast<int>(rs->RecordCount())));
        try {
            // A false result means the set did not take the expression as one statement, and then
            // there is nothing to check here. A true one is checked at once, against the rows the
            // set holds without a requery.
            const bool wrote = rs->UpdateAllRows("v", ex);
            what += wrote ? "  -> one statement" : "  -> not taken";
            note(what);
            Rows plain;
            if (wrote && plainRows(conn_.handle(), sql, plain) && differs("the set after UpdateAllRows", sql, rowsOf(rs), plain))
                failed_ = true;
        } catch (const vb::VbError& e) {
            note(what + "  -> failed: " + e.description());
        }
    }

    // Resync of every id the table may hold: the set then shows the table's rows.
    void resync() {
        static const char* const tables[] = {"Select * From T1", "Select * From T2", "Select * From T4",
                                             "Select * From T6", "Select * From G",  "Select * From TD",
                                             "Select a, v From T1", "Select * From K"};
        const std::string sql = tables[pick(8)];
        RecordsetPtr rs = heldOf(sql);
        // Resync is tried only on a set with no edit open and no batch waiting, so the comparison
        // below is not disturbed by values that are not written yet.
        if (!rs || rs->editing() || rs->hasPendingBatch()) return;
        // The table's name is what follows the last blank, so every statement in the list above
        // must end with it.
        const std::string table = sql.substr(sql.rfind(' ') + 1);
        Rows top;
        // The range goes three past the highest id and also covers the gaps of deleted rows, so
        // Resync is asked for ids that do not exist as well. For K, with rowids 1, 5 and 10, the
        // ids run from 1 to 13; an empty table gives 1 to 3.
        plainRows(conn_.handle(), "SELECT coalesce(max(rowid), 0) + 3 FROM " + table, top);
        const long high = top.empty() ? 3 : std::strtol(top.front().c_str(), nullptr, 10);
        std::vector<std::int64_t> ids;
        for (long id = 1; id <= high; ++id) ids.push_back(id);
        try {
            rs->Resync(ids);
            note(sql + ": Resync 1.." + std::to_string(high));
            Rows plain;
            // Compared without a requery, so the rows shown are those that Resync itself left in
            // the set.
            if (plainRows(conn_.handle(), sql, plain) && differs("the set after Resync", sql, rowsOf(rs), plain))
                failed_ = true;
        } catch (const vb::VbError& e) {
            note(sql + ": Resync  -> failed: " + e.description());
        }
    }

    // A held set opened again on its statement written with other blanks, as
    // a window opens a shared set again that another window still shows (the
    // old set held on beside the new) or that nothing else holds.
    void reopenHeld() {
        if (held_.empty()) return;
        const std::size_t i = static_cast<std::size_t>(pick(static_cast<int>(held_.size())));
        const std::string sql = held_[i].first;
        // A slot can be null after a reopen that failed, or hold a set whose connection was
        // closed; neither can be reopened.
        if (!held_[i].second || held_[i].second->State() != ado::adStateOpen) return;
        std::string spaced = " " + sql + (pick(2) ? " " : "\t");
        // The search starts at 1 to pass the blank just put in front, so the extra blanks land
        // after the word Select: "Select * From T1" can become " Select", a line break, then " *
        // From T1" and a tab.
        if (const std::size_t blank = spaced.find(' ', 1); blank != std::string::npos) spaced.insert(blank, pick(2) ? "  " : "\n");
        const bool keep = pick(2);
        // With keep, the pointer is copied and the slot still owns the old set. Without it, the
        // pointer is moved out and the slot stays null until the reopened set is put in; if reopen
        // throws it remains null, which heldOf() and compare() pass over.
        RecordsetPtr previous = keep ? held_[i].second : std::move(held_[i].second);
        try {
            RecordsetPtr again = ado::Recordset::reopen(std::move(previous), conn_, spaced);
            note(std::string(keep ? "beside the set held, " : "") + "reopen \"" + spaced + "\"");
            Rows plain;
            // The rows are compared with the statement as first written, since the added blanks
            // must not change what it reads.
            if (plainRows(conn_.handle(), sql, plain) && differs("the reopened", sql, rowsOf(again), plain)) failed_ = true;
            // Both sets are then listed under the same unspaced statement, so each is requeried
            // and compared after every later step.
            if (keep) held_.emplace_back(sql, std::move(again));
            else held_[i].second = std::move(again);
        } catch (const vb::VbError& e) {
            note("reopen \"" + spaced + "\"  -> failed: " + e.description());
        }
    }

    // A held set of a whole table with a filter and a sort, from now on.
    void shape() {
        const Shaped& s = kShaped[pick(sizeof kShaped / sizeof *kShaped)];
        const std::string sql = std::string("Select * From ") + s.table;
        try {
            RecordsetPtr rs = ado::Recordset::open(conn_, sql);
            rs->setSort(s.sort);
            rs->setFilter(s.filter);
            // Keeps a pointer to the entry of kShaped, which lives as long as the program, so
            // compare() can find the plain statement that belongs to this set.
            shaped_.push_back({rs, &s});
            note("open " + sql + " filtered \"" + s.filter + "\" sorted \"" + s.sort + "\"");
        } catch (const vb::VbError&) {
            note("open " + sql + " filtered and sorted  -> failed");
        }
    }

    // One number from 0 to 99 chooses the action, and the width of each range is its share: 0 to
    // 13 gives recordset writes 14 steps in 100. An action that does not fit the present state
    // does nothing, and run() still compares afterwards.
    void step() {
        const int n = pick(100);
        const std::string k = std::to_string(pick(7));
        if (n < 14) {
            writeByRecordset();
        } else if (n < 20) {
            execute("Update T" + std::to_string(1 + pick(2)) + " Set v = v + 1 Where 流水号 % 3 = " + std::to_string(pick(3)));
        } else if (n < 26) {
            execute("Insert Into T2 (a, v) Values ('s', " + std::to_string(pick(100)) + ")");
        } else if (n < 29) {
            execute(std::string("Delete * From T") + (pick(2) ? "1" : "2"));
        } else if (n < 32) {
            execute("Delete From T" + std::to_string(1 + pick(2)) + " Where v < " + std::to_string(pick(40)));
        } else if (n < 38) {
            // Part-way: the first rows are written (and seen) before the statement fails.
            if (pick(2)) {
                // The first time this inserts 10, 11 and 10 again, the next time 20, 21 and 20.
                // Fresh tens keep the first two values free, so it is the third that breaks the
                // UNIQUE rule, after two rows are in.
                const std::string x = std::to_string(++unique_ * 10);
                raw("INSERT INTO U VALUES (" + x + "), (" + x + " + 1), (" + x + ")");
            } else {
                // Fails at the first row that holds 400 or more, because of T1's check. Starting
                // from 1 to 5 the first run gives 601 to 605, and a second run right after it
                // would fail.
                execute("Update T1 Set v = v + 600");
            }
        } else if (n < 44) {
            raw("SAVEPOINT s" + std::to_string(++savepoints_));
        } else if (n < 50) {
            if (savepoints_ > 0) {
                // Savepoints are named by depth and end from the innermost outwards, so s2 goes
                // before s1.
                const std::string name = "s" + std::to_string(savepoints_--);
                // ROLLBACK TO undoes the writes but leaves the savepoint open, so a RELEASE has to
                // follow for the count to stay true.
                raw(pick(2) ? "ROLLBACK TO " + name + "; RELEASE " + name : "RELEASE " + name);
            }
        } else if (n < 54) {
            if (savepoints_ == 0 && !conn_.inTransaction()) {
                conn_.BeginTrans();
                note("BeginTrans");
            } else if (conn_.inTransaction()) {
                const bool commit = pick(2);
                try {
                    commit ? conn_.CommitTrans() : conn_.RollbackTrans();
                    note(commit ? "CommitTrans" : "RollbackTrans");
                } catch (const vb::VbError& e) {
                    note(std::string(commit ? "CommitTrans" : "RollbackTrans") + "  -> failed: " + e.description());
                }
                // Savepoints opened inside a transaction end with it, so none is left to count.
                savepoints_ = 0;
            }
        } else if (n < 58) {
            if (quiet()) {
                const std::string sql = pick(2) ? "UPDATE T1 SET v = v + 3 WHERE 流水号 % 2 = " + std::to_string(pick(2))
                                                : "INSERT INTO T1 (a, v) VALUES ('o', 7)";
                // Goes through a handle that conn_ knows nothing of, so the held sets can learn of
                // the change only from the database itself. While conn_ had a transaction open,
                // its lock could refuse this write.
                const int rc = sqlite3_exec(other_, sql.c_str(), nullptr, nullptr, nullptr);
                note("other connection: " + sql + (rc == SQLITE_OK ? "" : "  -> failed"));
            }
        } else if (n < 61) {
            if (quiet() && !attached_) {
                raw("ATTACH '" + auxPath_ + "' AS aux");
                attached_ = true;
            } else if (attached_ && quiet() && pick(2)) {
                // Writes the second file from outside while conn_ has it attached, so a change
                // must also be noticed in a file other than the main one.
                const int rc = sqlite3_exec(otherAux_, "UPDATE X SET v = v + 1 WHERE 流水号 = 1", nullptr, nullptr, nullptr);
                note(std::string("other connection: UPDATE X SET v = v + 1 WHERE 流水号 = 1") + (rc == SQLITE_OK ? "" : "  -> failed"));
            } else if (attached_) {
                execute("Update X Set v = v * 3");
            }
        } else if (n < 63) {
            // SQLite refuses VACUUM inside a transaction. VACUUM may also give new rowids to
            // tables whose rowid is not a declared key, such as K, D and R, so the ids that held
            // sets remember can change.
            if (quiet()) raw("VACUUM");
        } else if (n < 67) {
            if (pick(3) == 0) {
                execute("Drop Table T3");
            } else {
                // The make-table statement below needs the name to be free. Where T3 was not there
                // yet, this drop fails and is noted like any other failure.
                execute("Drop Table T3");
                execute(std::string("Select * Into T3 From T") + (pick(2) ? "1" : "2"));
            }
        } else if (n < 78) {
            const int c = pick(static_cast<int>(commands_.size()));
            std::string outcome;
            ado::Params p;
            // An id from 1 to 8 may or may not be in T1, so the command also runs without finding
            // a row.
            if (c == 1) p.push_back(vb::Variant(static_cast<long long>(1 + pick(8))));
            if (c == 2) p.push_back(vb::Variant(static_cast<double>(pick(100))));
            if (c == 3) p.push_back(vb::Variant(static_cast<double>(pick(5))));
            try {
                commands_[static_cast<std::size_t>(c)]->Execute(p);
            } catch (const vb::VbError& e) {
                outcome = "  -> failed: " + e.description();
            }
            note("prepared command " + std::to_string(c) + outcome);
        } else if (n < 86) {
            switch (pick(3)) {
            // W starts with k1 to k3 and k runs from 0 to 6, so some of these inserts meet a key
            // that is already taken and fail.
            case 0: execute("Insert Into W Values ('k" + k + "', " + k + ")"); break;
            case 1: execute("Update W Set v = v + 1 Where t <> 'k" + k + "'"); break;
            default: execute("Delete From W Where v > " + k); break;
            }
        } else if (n < 88) {
            if (quiet()) {
                // Commands are released before their connection closes. The held sets stay in
                // their lists, where compare() and heldOf() pass over those that are no longer
                // open.
                commands_.clear();
                conn_.Close();
                open();
                // An attached database belongs to the connection that attached it, so the new one
                // starts without X.
                attached_ = false;
                note("connection opened again");
            }
        } else if (n < 93) {
            updateAllRows();
        } else if (n < 96) {
            resync();
        } else if (n < 98) {
            shape();
        } else if (pick(2)) {
            reopenHeld();
        } else {
            // A new recordset held from now on.
            const std::string sql = kHeld[pick(sizeof kHeld / sizeof *kHeld)];
            try {
                held_.emplace_back(sql, ado::Recordset::open(conn_, sql));
                note("open " + sql);
            } catch (const vb::VbError&) {
                note("open " + sql + "  -> failed");
            }
        }
    }

    // ADD_FAILURE reports but does not stop the test, so the result carries the stop: callers
    // return false or set failed_. The message names the environment values that run this one seed
    // again.
    bool differs(const std::string& what, const std::string& sql, const Rows& mine, const Rows& plain) {
        if (mine == plain) return false;
        ADD_FAILURE() << "seed " << seed_ << " (TOLVIX_DIFF_SEED=" << seed_ << " TOLVIX_DIFF_SEQUENCES=1): " << what
                      << " \"" << sql << "\" differs from a plain read after these steps:\n"
                      << log_ << "  the recordset shows:\n"
                      << joined(mine) << "  SQLite reads:\n"
                      << joined(plain);
        return true;
    }

    // Has two ways to find a fault: rows that differ, and one side reading a statement that the
    // other cannot. The plain read goes first, so that a failed requery can be judged by whether
    // SQLite could read the same thing.
    bool compare() {
        sqlite3* db = conn_.handle();
        Rows plain;
        for (auto& h : held_) {
            if (!h.second || h.second->State() != ado::adStateOpen) continue;
            const bool readable = plainRows(db, h.first, plain);
            try {
                h.second->Requery();
            } catch (const vb::VbError& e) {
                if (readable) {
                    ADD_FAILURE() << "seed " << seed_ << ": requery of \"" << h.first << "\" failed (" << e.description()
                                  << ") where SQLite reads it, after:\n"
                                  << log_;
                    return false;
                }
                // Neither side can read the statement, as when T3 has been dropped, so they agree.
                // The set stays in the list for later steps.
                continue;
            }
            if (h.second->State() != ado::adStateOpen) continue;
            if (!readable) {
                ADD_FAILURE() << "seed " << seed_ << ": \"" << h.first << "\" requeried where SQLite cannot read it, after:\n"
                              << log_;
                return false;
            }
            if (differs("the requeried", h.first, rowsOf(h.second), plain)) return false;
        }
        // The plain statement of the entry does the filtering and sorting in SQL, so the set's own
        // filter and sort are checked against SQLite's, the order of ties included.
        for (auto& [rs, s] : shaped_) {
            if (!rs || rs->State() != ado::adStateOpen) continue;
            const std::string sql = std::string("Select * From ") + s->table + " (filter \"" + s->filter +
                                    "\", sort \"" + s->sort + "\")";
            const bool readable = plainRows(db, s->plain, plain);
            try {
                rs->Requery();
            } catch (const vb::VbError&) {
                if (readable) {
                    ADD_FAILURE() << "seed " << seed_ << ": requery of " << sql << " failed, after:\n" << log_;
                    return false;
                }
                continue;
            }
            if (readable && rs->State() == ado::adStateOpen && differs("the requeried", sql, rowsOf(rs), plain))
                return false;
        }
        // These sets are opened anew each time and then let go, so a read by columns is also
        // checked with no earlier state of the set behind it.
        for (const char* sql : kFresh) {
            if (!plainRows(db, sql, plain)) continue;
            RecordsetPtr rs;
            try {
                rs = ado::Recordset::open(conn_, sql);
            } catch (const vb::VbError& e) {
                ADD_FAILURE() << "seed " << seed_ << ": \"" << sql << "\" failed (" << e.description()
                              << ") where SQLite reads it, after:\n"
                              << log_;
                return false;
            }
            if (differs("the new read", sql, rowsOf(rs), plain)) return false;
        }
        return true;
    }

    std::mt19937 rng_;
    unsigned seed_;
    std::string path_, auxPath_;
    ado::Connection conn_;
    sqlite3* other_ = nullptr;
    sqlite3* otherAux_ = nullptr;
    // Each set goes with the statement it was first opened on, which is also the plain read it is
    // compared with. A statement may stand here more than once, and a pointer may be null.
    std::vector<std::pair<std::string, RecordsetPtr>> held_;
    std::vector<std::pair<RecordsetPtr, const Shaped*>> shaped_;
    // Set by steps that found a difference themselves and have already reported it; run() stops on
    // it.
    bool failed_ = false;
    std::vector<std::unique_ptr<ado::Command>> commands_;
    // savepoints_ is both the number of open savepoints and the number in the innermost one's
    // name; unique_ only grows, so values for U are not used twice.
    int savepoints_ = 0, steps_ = 0, unique_ = 0;
    bool attached_ = false;
    std::string log_;

public:
    // Called once after construction, outside the constructor, so that run() starts with one set
    // for each statement that can be opened.
    void holdAll() {
        for (const char* sql : kHeld) {
            try {
                held_.emplace_back(sql, ado::Recordset::open(conn_, sql));
            } catch (const vb::VbError&) {
                // A table not made yet (T3) or not attached (X): opened by a later step.
            }
        }
    }
};

// An unset or empty variable gives the default. A text that does not begin with a number is read
// as 0.
long fromEnvironment(const char* name, long otherwise) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : otherwise;
}

}  // namespace

TEST(DifferentialRecordsets, EveryRequeryAndColumnReadIsAPlainRead) {
    const long sequences = fromEnvironment("TOLVIX_DIFF_SEQUENCES", 200);
    const long first = fromEnvironment("TOLVIX_DIFF_SEED", 1);
    const fs::path dir = makeTempDir();
    for (long i = 0; i < sequences; ++i) {
        // Seeds run on from the first: a first seed of 5 with 3 sequences runs 5, 6 and 7.
        const auto seed = static_cast<unsigned>(first + i);
        Sequence s(dir, seed);
        s.holdAll();
        // The sequence is destroyed at the end of each round, which closes its handles before the
        // directory is removed below.
        if (!s.run(30)) break;  // one failing sequence is reported, with its seed
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

namespace {

// The sets of one copy of the database and what a step left on them.
struct Side {
    std::string path;
    ado::Connection conn;
    std::vector<RecordsetPtr> sets;
    // One bookmark per slot, with 0 meaning that none has been taken since the slot's set was
    // opened.
    std::vector<ado::Recordset::Bookmark> marks;
    std::vector<std::unique_ptr<ado::Command>> commands;
    // Every read reads every row: each step of this side runs with every
    // shortcut of the data layer off (ShortcutsSet(false, whole)).
    bool whole = false;

    RecordsetPtr open(const std::string& sql) { return ado::Recordset::open(conn, sql); }
    // Also serves the step that opens the connection again. The order of the commands is used by
    // index: 0 and 2 take a number, 1 takes a whole-number id, and 3 takes no parameter.
    void openConnection() {
        conn.Open(path);
        sqlite3_exec(conn.handle(), "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        commands.clear();
        commands.push_back(std::make_unique<ado::Command>(conn, "Delete From T2 Where v > ?"));
        commands.push_back(std::make_unique<ado::Command>(conn, "Update T1 Set v = v * 2 Where 流水号 = ?"));
        commands.push_back(std::make_unique<ado::Command>(conn, "Insert Into T1 (a, v) Values ('x', ?)"));
        commands.push_back(std::make_unique<ado::Command>(conn, "Delete From T1"));
    }
};

// Slots 0 and 2 read the same statement, so two sets on one table can stand with different
// filters, sorts and positions and see each other's writes. T3 cannot be opened until a step has
// made it.
const char* kLateSets[] = {"Select * From T1", "Select * From T2", "Select * From T1", "Select * From T3"};
// 'x' and 'X' are the same text to the NOCASE column of T1. No step here writes 'n', so that
// filter leaves T1 and T2 without rows, and 'trig' appears only once an insert into T2 has fired
// its trigger.
const char* kLateFilters[] = {"a = 'x'",   "a = 'X'",          "a = 'y' And v > 2", "v > 2 And a = 'x'",
                              "a = 'x' Or v < 3", "",          "v > 2",             "a = 'n'",
                              "a = 'trig'", "a Like 'x%'",     "a = 's'",           "a = 'c'"};
// Many rows share the same v or a, and both sides must then put the tied rows in the same order.
const char* kLateSorts[] = {"", "v", "v Desc", "a, v Desc"};

// Holds two copies of one database and runs every action on both through both(), which compares
// what each returned or how it failed. There is no plain SQLite read here: the side that reads
// every row is the measure for the one that reads late. Random choices are drawn in step() and
// compare() before both() is called.
class LatePair {
public:
    LatePair(const fs::path& dir, unsigned seed) : rng_(seed), seed_(seed) {
        late_.path = (dir / ("l" + std::to_string(seed) + ".mdb")).string();
        whole_.path = (dir / ("w" + std::to_string(seed) + ".mdb")).string();
        whole_.whole = true;
        for (Side* s : {&late_, &whole_}) {
            const ShortcutsSet plain(false, s->whole);
            rawExec(s->path, kTables);
            // T1 then has ten rows with ids 1 to 10, and five of them match a = 'x' without regard
            // to case, so filters find several rows that are not neighbours.
            rawExec(s->path, "INSERT INTO T1 (a, v) VALUES ('x', 6), ('X', 7), ('y', 8), ('c', 9), ('x', 10)");
            s->openConnection();
            // Fills the slots with null pointers, so every slot starts closed and is opened by a
            // step.
            s->sets.resize(std::size(kLateSets));
            s->marks.assign(std::size(kLateSets), 0);
        }
    }
    ~LatePair() {
        for (Side* s : {&late_, &whole_}) {
            const ShortcutsSet plain(false, s->whole);
            // The same order as in Sequence: the sets and commands go before the connection they
            // were made on, and the file goes last.
            s->sets.clear();
            s->commands.clear();
            s->conn.Close();
            std::error_code ec;
            fs::remove(s->path, ec);
        }
    }

    bool run(int steps) {
        for (int i = 0; i < steps; ++i) {
            if (!step()) return false;
            if (!compare()) return false;
        }
        return true;
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // Runs one action on both sides; their outcomes must be the same.
    template <class F>
    bool both(const std::string& what, F&& action) {
        // The action runs on the late side first and then on the whole one, and must draw no
        // random number of its own, or the two sides would do different things.
        std::string outcome[2];
        Side* sides[2] = {&late_, &whole_};
        for (int i = 0; i < 2; ++i) {
            // Made anew in each round of the loop, so that the action and its error handling run
            // under the setting of the side they belong to.
            const ShortcutsSet plain(false, sides[i]->whole);
            try {
                outcome[i] = action(*sides[i]);
            } catch (const vb::VbError& e) {
                // A failure is an outcome like any other: the step passes when both sides fail
                // with the same number and the same words.
                outcome[i] = "failed: " + std::to_string(e.number()) + " " + e.description();
                try {
                    // An edit left open by the failure is dropped in all sets of this side. The
                    // cancel may fail in turn, which is ignored, because a difference it leaves
                    // behind will show in a later look.
                    for (auto& rs : sides[i]->sets)
                        if (rs && rs->State() == ado::adStateOpen && rs->editing()) rs->CancelUpdate();
                } catch (const vb::VbError&) {
                }
            }
        }
        // Noted before the comparison, so the log printed with a failure ends with the step that
        // differed.
        log_ += "  " + std::to_string(++steps_) + ". " + what + (outcome[0].empty() ? "" : "  -> " + outcome[0]) + "\n";
        if (outcome[0] == outcome[1]) return true;
        ADD_FAILURE() << "seed " << seed_ << " (TOLVIX_DIFF_SEED=" << seed_ << " TOLVIX_DIFF_SEQUENCES=1): the late set gives \""
                      << outcome[0] << "\", the whole read \"" << outcome[1] << "\" after:\n"
                      << log_;
        return false;
    }

    bool step() {
        const int n = pick(100);
        const int slot = pick(static_cast<int>(std::size(kLateSets)));
        const std::string k = std::to_string(pick(12));
        // Throws for a slot without an open set, which both() turns into an outcome, so acting on
        // a closed set is compared as well.
        auto onSet = [slot](Side& s) -> ado::Recordset& {
            if (!s.sets[slot] || s.sets[slot]->State() != ado::adStateOpen)
                throw vb::VbError(vb::err::ObjectClosed, "not open");
            return *s.sets[slot];
        };
        const std::string at = "set " + std::to_string(slot) + ": ";
        const bool closed = !late_.sets[slot] || late_.sets[slot]->State() != ado::adStateOpen;
        // On a closed slot three rolls in four become an open, so that most steps have a set to
        // work on. A roll of 30 opens the set, while 32 is divisible by 4 and goes on to the sort,
        // which reports that the set is not open.
        if (n < 12 || (closed && n % 4 != 0)) {
            return both(at + "open " + kLateSets[slot], [&](Side& s) {
                // The slot changes only once the open has succeeded; when it throws, as for T3
                // before it is made, the slot and its bookmark stay as they were.
                s.sets[slot] = s.open(kLateSets[slot]);
                s.marks[slot] = 0;  // a bookmark belongs to the set it was taken from
                return std::string();
            });
        }
        if (n < 30) {
            const std::string f = kLateFilters[pick(static_cast<int>(std::size(kLateFilters)))];
            return both(at + "Filter " + f, [&](Side& s) {
                onSet(s).setFilter(f);
                return std::string();
            });
        }
        if (n < 34) {
            const std::string o = kLateSorts[pick(static_cast<int>(std::size(kLateSorts)))];
            return both(at + "Sort " + o, [&](Side& s) {
                onSet(s).setSort(o);
                return std::string();
            });
        }
        if (n < 37) return both(at + "Requery", [&](Side& s) {
                onSet(s).Requery();
                return std::string();
            });
        if (n < 42) {
            const int how = pick(5);
            const long to = 1 + pick(6);
            // Passed as the second argument of Find, so a search is tried with 0 and with 1.
            const long skip = pick(2);
            return both(at + "move " + std::to_string(how) + " " + std::to_string(to), [&](Side& s) {
                ado::Recordset& rs = onSet(s);
                switch (how) {
                case 0: rs.MoveFirst(); break;
                case 1: rs.MoveLast(); break;
                case 2: rs.MoveNext(); break;
                case 3: rs.setAbsolutePosition(to); break;
                default: rs.Find("v > " + std::to_string(to), skip); break;
                }
                // The position is the outcome, so a move that ends on another row is seen at this
                // step and need not wait for a look at the set.
                return std::to_string(rs.AbsolutePosition());
            });
        }
        if (n < 46) {
            const bool take = pick(2);
            return both(at + (take ? "take bookmark" : "go to bookmark"), [&](Side& s) {
                ado::Recordset& rs = onSet(s);
                // Each side keeps its own bookmark and its value is not compared; only the
                // position reached with it is.
                if (take) s.marks[slot] = rs.getBookmark();
                else rs.setBookmark(s.marks[slot]);
                return std::to_string(rs.AbsolutePosition());
            });
        }
        if (n < 56) {
            const int kind = pick(4);
            // One value in six is 1500, which T1's check refuses, so failed writes on a late set
            // are met too. The others, 0 to 29, lie close to the limits in the filters, so a write
            // can move a row into or out of a filtered set.
            const double v = pick(6) == 0 ? 1500 : pick(30);
            const std::string a = pick(2) ? "x" : "z" + k;
            return both(at + "write " + std::to_string(kind) + " a = " + a + " v = " + number(v), [&](Side& s) {
                ado::Recordset& rs = onSet(s);
                if (kind == 0) {
                    rs.AddNew();
                    rs.Fields("a") = vb::Variant(a);
                    rs.Fields("v") = vb::Variant(v);
                    rs.Update();
                } else if (kind == 1) {
                    // The write goes to whatever row is current. If there is none, the two sides
                    // must fail in the same way.
                    rs.Fields("v") = vb::Variant(v);
                    rs.Update();
                } else if (kind == 2) {
                    rs.Fields("a") = vb::Variant(a);
                    rs.Update();
                } else {
                    rs.Delete();
                }
                return std::to_string(rs.AbsolutePosition());
            });
        }
        if (n < 62) {
            const long row = pick(4);
            const int batch = pick(3);
            const std::string a = pick(2) ? "x" : "g" + k;
            return both(at + "grid a = " + a + " row " + std::to_string(row) + " then " + std::to_string(batch), [&](Side& s) {
                ado::Recordset& rs = onSet(s);
                // The field is found by name on each side. With batch 0 the change is left
                // waiting, so later steps meet a set with a pending batch; 1 writes it and 2 drops
                // it.
                rs.setGridCell(row, rs.fieldIndex("a"), vb::Variant(a));
                if (batch == 1) rs.UpdateBatch();
                if (batch == 2) rs.CancelBatch();
                return std::string();
            });
        }
        if (n < 66) {
            // T1 starts with ids 1 to 10, so some of the ids asked for belong to no row.
            const std::int64_t id = 1 + pick(14);
            return both(at + "Resync " + std::to_string(id), [&](Side& s) {
                onSet(s).Resync(std::vector<std::int64_t>{id});
                return std::to_string(onSet(s).AbsolutePosition());
            });
        }
        // The 70 is over the limit of 50 in T2's trigger, so that insert also changes a row of T1.
        // Moving id 2 to 102 changes the very id by which a row is known.
        static const char* const writes[] = {
            "Update T1 Set v = v + 1 Where 流水号 % 3 = 1", "Update T1 Set a = 'x' Where v < 5",
            "Insert Into T2 (a, v) Values ('s', 70)",      "Insert Into T1 (a, v) Values ('x', 3)",
            "Delete * From T1",                            "Delete From T1 Where a = 'x' And v < 9",
            "Update T1 Set v = v + 600",                   "Update T1 Set 流水号 = 流水号 + 100 Where 流水号 = 2",
            "Drop Table T3",                               "Select * Into T3 From T1"};
        if (n < 80) {
            const std::string sql = writes[pick(static_cast<int>(std::size(writes)))];
            return both("Execute " + sql, [&](Side& s) {
                // The number of rows that Execute reports is compared too, not only the rows left
                // afterwards.
                return std::to_string(s.conn.Execute(sql));
            });
        }
        if (n < 84) {
            // Command 3 empties T1, so it is drawn only one time in eight; otherwise few rows
            // would be left for the other steps.
            const int c = pick(8) == 0 ? 3 : pick(3);
            const double v = pick(12);
            return both("command " + std::to_string(c) + " " + number(v), [&](Side& s) {
                ado::Params p;
                if (c < 3) p.push_back(c == 1 ? vb::Variant(static_cast<long long>(v)) : vb::Variant(v));
                return std::to_string(s.commands[static_cast<std::size_t>(c)]->Execute(p));
            });
        }
        if (n < 92) {
            const int t = pick(4);
            return both("transaction " + std::to_string(t), [&](Side& s) {
                // A transaction call that does not fit the present state does nothing on either
                // side, so begin, commit and rollback stay in a valid order.
                if (t == 0 && !s.conn.inTransaction()) s.conn.BeginTrans();
                else if (t == 1 && s.conn.inTransaction()) s.conn.CommitTrans();
                else if (t == 2 && s.conn.inTransaction()) s.conn.RollbackTrans();
                else if (t == 3) {
                    // Run through to its end, this leaves the table as it was: the update and the
                    // delete happen inside the savepoint and are both undone. A set must not go on
                    // showing rows from that moment. It runs straight on the handle, past the
                    // connection's own methods.
                    sqlite3_exec(s.conn.handle(), "SAVEPOINT q; UPDATE T1 SET v = v + 5; DELETE FROM T1 WHERE v > 20; ROLLBACK TO q; RELEASE q",
                                 nullptr, nullptr, nullptr);
                }
                return std::string();
            });
        }
        if (n < 95) {
            return both("VACUUM", [&](Side& s) {
                if (!s.conn.inTransaction()) sqlite3_exec(s.conn.handle(), "VACUUM", nullptr, nullptr, nullptr);
                return std::string();
            });
        }
        return both("connection opened again", [&](Side& s) {
            // Both sides begin and end transactions in the same steps, so both give this text or
            // neither does.
            if (s.conn.inTransaction()) return std::string("in a transaction");
            s.commands.clear();
            s.conn.Close();
            s.openConnection();
            return std::string();
        });
    }

    // Puts all that can be seen of a set into one text, so a single comparison covers filter,
    // sort, count, position, the end marks, a waiting batch and the rows. Count and position are
    // asked before the cells, so they are also tested before this look reads the rows.
    static std::string shown(ado::Recordset& rs) {
        std::string out = "filter [" + rs.Filter() + "] sort [" + rs.Sort() + "]";
        out += " count " + std::to_string(rs.RecordCount()) + " at " + std::to_string(rs.AbsolutePosition());
        out += rs.BOF() ? " BOF" : "";
        out += rs.EOF_() ? " EOF" : "";
        out += rs.hasPendingBatch() ? " pending" : "";
        for (long r = 0; r < rs.viewCount(); ++r) {
            out += "\n    ";
            for (int c = 0; c < rs.FieldCount(); ++c) out += (c ? " | " : "") + shownValue(rs.cell(r, c));
        }
        return out;
    }

    // Looking reads rows: a set is looked at now and then, so that steps
    // also meet sets that have read nothing yet.
    bool compare() {
        for (std::size_t i = 0; i < std::size(kLateSets); ++i) {
            // Each set is looked at about one time in four after every step.
            if (pick(4) != 0) continue;
            const bool ok = both("look at set " + std::to_string(i), [&](Side& s) -> std::string {
                const RecordsetPtr& rs = s.sets[i];
                // A closed set has an outcome of its own, so a set closed on one side only is
                // reported.
                if (!rs || rs->State() != ado::adStateOpen) return "closed";
                return shown(*rs);
            });
            if (!ok) return false;
        }
        return true;
    }

    std::mt19937 rng_;
    unsigned seed_;
    Side late_, whole_;
    int steps_ = 0;
    std::string log_;
};

}  // namespace

// Uses the same two environment variables as the test above, so one setting steers both. Each
// sequence has 60 steps, twice as many as there, since part of them go into opening the four slots
// that start closed.
TEST(DifferentialRecordsets, SetsReadLateGiveWhatAWholeReadGives) {
    const long sequences = fromEnvironment("TOLVIX_DIFF_SEQUENCES", 200);
    const long first = fromEnvironment("TOLVIX_DIFF_SEED", 1);
    const fs::path dir = makeTempDir();
    for (long i = 0; i < sequences; ++i) {
        LatePair p(dir, static_cast<unsigned>(first + i));
        if (!p.run(60)) break;
    }
    std::error_code ec;
    // Each pair has closed its connections at the end of its round, so the directory can go; a
    // failure to remove it does not fail the test.
    fs::remove_all(dir, ec);
}
