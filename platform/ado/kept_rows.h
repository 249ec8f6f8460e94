#pragma once
// What lets a recordset keep the rows it holds instead of reading them again
// (private to platform/ado; the rule itself is stated in kept_rows.cpp).
//
// The connection counts, for each table, what could change its rows: the
// table marks. A recordset that read a whole table notes the mark; while the
// mark stays the same, a requery keeps the rows, a read of some of the
// table's columns copies them, and a one-statement update of a field knows
// the rows it holds are the table's.
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ado/ado.h"
#include "platform/ado/detail.h"

namespace ado::detail {

// Whether two statements read the same: equal but for the blanks (spaces,
// tabs, line ends) between their words and at their ends. Texts in quotes
// and names in brackets are compared as written.
bool sameStatement(std::string_view a, std::string_view b);

class TableMarks {
public:
    // Starts counting for a newly opened database: every count a mark held
    // before no longer matches.
    void attach(sqlite3* db);
    // Before the database is closed: the statements the marks keep are finalized.
    void detach();
    ~TableMarks() { detach(); }
    Connection::TableVersion version(sqlite3* db, const std::string& table) const;
    // The count of the commits to the main database of every connection
    // (SQLite's data_version): another connection committed since a mark
    // where it differs from the mark's. Raises where it cannot be read.
    std::uint64_t dataVersion(sqlite3* db) const { return static_cast<std::uint64_t>(pragma(db, 0)); }

    void noteWholeTable(const std::string& table, const std::shared_ptr<Recordset>& rs);
    std::vector<std::shared_ptr<Recordset>> wholeTableReaders(const std::string& table);

    // While a delete of every row of a table is prepared, the authorizer
    // lets SQLite empty that table at once; the run is then counted whole.
    void allowEmptying(const std::string& table);
    void stopEmptying() { emptying_.clear(); }
    void noteEmptied(const std::string& table);

    // The ids of the rows of `table` written on this connection between two
    // of its marks' write counts (from, to: to being the count now), each
    // as the update hook named it, into ids. False where they cannot all be
    // named: more were written than are kept, or a statement prepared here
    // may set the id column `idColumn` (the hook then names only the new id).
    bool writtenIds(const std::string& table, std::uint64_t from, std::uint64_t to, const std::string& idColumn,
                    std::vector<std::int64_t>& ids) const;

    // What the schema says (of a table's definition, of the triggers), asked
    // by ask once for each state of the schema: the answer is kept while both
    // schemas' versions read now are those it was asked at, with no rollback
    // in between (a change rolled back gives its version back, and the next
    // change takes it again).
    bool schemaAnswer(sqlite3* db, const std::string& question, const std::function<bool()>& ask);
    SchemaStamp schemaStamp(sqlite3* db) const;

private:
    static void onWrite(void* self, int, const char*, const char* table, sqlite3_int64);
    static void onRollback(void* self);
    static int onStatement(unsigned, void* self, void* statement, void* text);
    static int onAuthorize(void* self, int action, const char* first, const char*, const char*, const char*);

    sqlite3* db_ = nullptr;  // the database attached
    std::uint64_t opening_ = 0;
    std::uint64_t rollbacks_ = 0;
    // The rows of a table written on this connection: how many, and the ids
    // of the last of them (the writes from `kept` on, at most kKeptIds).
    struct Written {
        std::uint64_t count = 0, kept = 0;
        std::vector<std::int64_t> ids;
    };
    static constexpr std::size_t kKeptIds = 4096;
    std::unordered_map<std::string, Written> writes_;  // by folded table name
    // The columns a statement prepared here may set, by folded table name (folded).
    std::unordered_map<std::string, std::vector<std::string>> setColumns_;
    std::uint64_t replacing_ = 0;  // runs of statements that may resolve a conflict by replacing rows
    std::unordered_map<std::string, std::uint64_t> emptied_; // runs of a delete that may empty at once, by folded name
    std::string emptying_;  // the folded name of the table whose delete is being prepared to empty it at once
    std::unordered_map<std::string, std::uint64_t> shapes_;  // schema changes naming the table, by folded name
    std::uint64_t ddl_ = 0;  // schema changes prepared
    // The schema's versions as last read, the changes prepared by then, the
    // other connections' commits counted by then, and the changes of the
    // schema that none prepared here explains.
    mutable std::uint64_t lastSchema_ = 0, lastDdl_ = 0, lastData_ = 0, unexplained_ = 0;
    void reshaped(const char* table);
    std::string lastTable_;
    Written* lastCount_ = nullptr;
    bool dropping_ = false;  // the last action authorised was the drop of a table or a view
    // The three pragmas a mark reads, prepared once for the database attached.
    // One that cannot be read raises (another program's lock as the database
    // in use), or, where !raises, reads -1, which no read gives.
    mutable sqlite3_stmt* pragmas_[3] = {nullptr, nullptr, nullptr};
    std::int64_t pragma(sqlite3* db, int which, bool raises = true) const;
    std::unordered_map<std::string, std::vector<std::weak_ptr<Recordset>>> wholeReaders_;
    struct SchemaAnswers {
        std::uint64_t rollbacks = 0;
        std::int64_t main = -1, temp = -1;
        std::unordered_map<std::string, bool> byQuestion;
    };
    SchemaAnswers answers_;
};

}  // namespace ado::detail
