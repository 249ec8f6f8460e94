#pragma once
// The delivered database: every table the program expects to find, with the
// declared form and size of every field, and the seed rows.
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace data {

// The statements that create a new database, in order.
const std::vector<std::string>& schemaStatements();

// Writes a new database file at path from the schema. Refuses (throws
// vb::VbError) when a file already exists there: a database is never overwritten.
// The file is built beside path and given its name once whole; the folder is
// synced after that, so the name outlasts a power cut once this returns. What
// an earlier build for the same path left when it was cut off (its process no
// longer runs) is removed first.
void createDatabase(const std::string& path);

// Runs the schema on an open, empty SQLite database.
void createSchema(sqlite3* db);

// The size of every text field that holds a number's text (折扣, and 亏_盈
// of the stocktaking sheet): room for any number text the system writes.
inline constexpr int numberTextSize = 30;

// Brings the tables of a database made with narrower number-text fields
// (any table with a 折扣 or 亏_盈 declared TEXT(n) below numberTextSize: base
// tables, the cart, period and work copies, the stocktaking sheet) to that
// width, keeping every row, 流水号 and the serial counter, indexes and
// triggers, in one step that a failure rolls back (and raises). A database
// that needs nothing is only read.
void widenNumberTexts(sqlite3* db);

// ---- The schema as data (what the statements above are generated from) ----

// The value form of a field and how it is declared:
//   Serial  "流水号" INTEGER PRIMARY KEY AUTOINCREMENT
//   Text    TEXT(n) COLLATE NOCASE, n from the size table below
//   Number  DOUBLE
//   Date    DATE, stored as ISO text 'YYYY-MM-DD'
//   Counter INTEGER
enum class FieldForm { Serial, Text, Number, Date, Counter };

struct FieldDef {
    std::string_view name;
    FieldForm form;
    // The entry of the size table a text field takes its size from; empty means
    // the field's own name.
    std::string_view sizeKey = {};
};

struct TableDef {
    std::string_view name;
    std::vector<FieldDef> fields;  // in table order
};

// Every table of the delivered database, in the order they are created.
const std::vector<TableDef>& schemaTables();
// One table by name (exact), or nullptr.
const TableDef* findTable(std::string_view name);

// The one table of text sizes, in characters. Fields of the same name share
// one size in every table (a purchase line's 品名 holds what the product's does).
struct TextSize {
    std::string_view key;
    int size;
};
std::span<const TextSize> textSizes();
// The size of a size-table entry; throws vb::VbError when there is none.
int textSize(std::string_view key);
// A field's defined size: its text size for a text field, 0 for the others.
int definedSize(const FieldDef& field);
// The column declaration after the quoted name, e.g. "TEXT(50) COLLATE NOCASE".
std::string declaration(const FieldDef& field);

// Counters of a new database: the first numbers handed out.
inline constexpr long long firstClientNo = 1001;     // counterNum: customers 1001, 1002, ...
inline constexpr long long firstOrderNo = 100001;    // counterNum2: orders 100001, ...
inline constexpr long long firstProductNo = 1001;    // counterNum3: products 1001, ...

// month_Table: its 25 interval fields and the labels of its two rows.
inline constexpr int monthIntervals = 25;
inline constexpr std::string_view monthCountsLabel = "客户数";
inline constexpr std::string_view monthSharesLabel = "百分比";

}  // namespace data
