// The delivered database.
//
// Everything here is generated from three tables: the field lists of the
// tables (in table order), the one table of text sizes, and the indexes. The
// statements are plain SQLite, run through the sqlite3 C API only.
//
// Declarations (read back by the data layer):
//   流水号      INTEGER PRIMARY KEY AUTOINCREMENT  (first field of every table that has one)
//   texts       TEXT(n) COLLATE NOCASE            (compare case-insensitively, as Jet did)
//   numbers     DOUBLE                            (quantities and money alike)
//   dates       DATE                              (ISO text 'YYYY-MM-DD')
//   counters    INTEGER
// No defaults, relations or uniqueness: the program relies on none and the
// program keeps every rule itself.
//
// Seed rows:
//   counterCode: one row, counterNum 1001 (first customer number), counterNum2
//   100001 (first order number), counterNum3 1001 (first product number).
//   Customer and product numbers start with four digits and order numbers with
//   six, so the numbers, compared as texts, keep their order for the first 8,999
//   customers and products and the first 899,999 orders.
//   month_Table: two rows, the counts row ("客户数") first and the shares row
//   ("百分比") second, every interval field "0".
//
// Work and result tables hold just the fields the windows write and read (no
// 流水号): their grids show every column and nothing addresses
// their rows by serial. month_Table's first field is the row label (never
// written, hidden in its grid); its 25 interval fields are named after the
// interval, as the grid's column headers show them (the 25th, "其他", holds
// the customers whose previous purchase lies in another calendar year).
// buyList2 has buyList's fields in buyList's order; stock_Count_Bank has the
// columns, forms and sizes the make-table statement gives it.
// orderTable is included, although nothing reachable uses it.
#include "data/schema.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/ado/ado.h"
#include "platform/ado/folder.h"
#include "platform/vb/error.h"

namespace data {
namespace {

constexpr int FileAlreadyExists = 58;  // VB's "File already exists"

// ---- the one table of text sizes (characters) ----
constexpr TextSize kTextSizes[] = {
    // business keys
    {"客户编号", 20},
    {"订单号", 20},
    {"产品编号", 20},
    {"业务员编号", 20},
    // customers
    {"单位名称", 50},
    {"部门", 50},
    {"联系人", 50},
    {"电话", 30},
    {"传真", 30},
    {"手机", 30},
    {"Email", 100},
    {"生日", 20},
    {"地址", 255},
    {"邮政编码", 10},
    {"地区", 50},
    {"行业", 50},
    {"客户级别", 20},
    {"差额利润率", 20},
    // products and lines
    {"品名", 50},
    {"规格", 50},
    {"产地", 50},
    {"厂家", 50},
    {"计量单位", 10},
    // A discount (and the stocktaking sheet's 亏_盈, which takes its size) is
    // a number's text: a blank, a sign, 15 digits, a point and an exponent
    // such as E-308 take 23 characters; the rest is room.
    {"折扣", numberTextSize},
    // journals
    {"说明", 255},
    // work and result tables
    {"日期", 10},      // the period and month keys of saleTable and buy_Frequence_Table
                       // (the base tables' 日期 are dates, not texts)
    {"百分率", 20},
    {"项目", 10},      // month_Table's row label
    {"月份间隔", 10},  // each of month_Table's 25 interval fields
};

constexpr FieldForm S = FieldForm::Serial;
constexpr FieldForm T = FieldForm::Text;
constexpr FieldForm N = FieldForm::Number;
constexpr FieldForm D = FieldForm::Date;
constexpr FieldForm C = FieldForm::Counter;

std::vector<FieldDef> buyListFields() {
    return {{"流水号", S}, {"订单号", T}, {"客户编号", T}, {"产品编号", T}, {"日期", D},
            {"品名", T},   {"规格", T},   {"产地", T},     {"厂家", T},     {"计量单位", T},
            {"单价", N},   {"数量", N},   {"合计", N},     {"折扣", T},     {"实付", N},
            {"成本", N},   {"差额利润", N}};
}

std::vector<FieldDef> productFields() {
    return {{"流水号", S}, {"日期", D}, {"产品编号", T}, {"品名", T},   {"规格", T}, {"产地", T},
            {"厂家", T},   {"计量单位", T}, {"数量", N}, {"成本", N}, {"折扣", T}, {"单价", N}};
}

std::vector<FieldDef> journalFields(std::string_view amount) {
    return {{"流水号", S}, {"日期", D}, {"产品编号", T}, {"品名", T}, {"规格", T}, {"产地", T},
            {"厂家", T},   {"计量单位", T}, {"成本", N}, {"数量", N}, {amount, N}, {"说明", T}};
}

const std::vector<std::string>& monthFieldNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (int k = 1; k < monthIntervals; ++k) v.push_back(std::to_string(k) + "个月");
        v.push_back("其他");
        return v;
    }();
    return names;
}

std::vector<FieldDef> monthFields() {
    std::vector<FieldDef> f{{"项目", T}};
    for (const auto& n : monthFieldNames()) f.push_back({n, T, "月份间隔"});
    return f;
}

std::vector<TableDef> makeTables() {
    std::vector<TableDef> t;
    // ---- base tables ----
    t.push_back({"clientTable",
                 {{"流水号", S},   {"客户编号", T},   {"单位名称", T},   {"部门", T},
                  {"联系人", T},   {"电话", T},       {"传真", T},       {"手机", T},
                  {"Email", T},    {"生日", T},       {"地址", T},       {"邮政编码", T},
                  {"地区", T},     {"行业", T},       {"客户级别", T},   {"业务员编号", T},
                  {"消费合计", N}, {"购买数", N},     {"差额利润", N},   {"差额利润率", T}}});
    t.push_back({"buyList", buyListFields()});
    t.push_back({"productTable", productFields()});
    t.push_back({"product_Bank", productFields()});
    t.push_back({"return_Bank", journalFields("退货款")});
    t.push_back({"out_of_Bank", journalFields("合计金额")});
    t.push_back({"no_use_Bank", journalFields("亏损金额")});
    t.push_back({"counterCode",
                 {{"流水号", S}, {"counterNum", C}, {"counterNum2", C}, {"counterNum3", C}}});
    // ---- work and result tables that must exist ----
    t.push_back({"buyList2", buyListFields()});
    // The purchase form's cart, apart from the period copy buyList2.
    t.push_back({"buyCart", buyListFields()});
    t.push_back({"saleTable", {{"日期", T}, {"实收", N}}});
    t.push_back({"buy_Frequence_Table", {{"日期", T}, {"客户编号", T}, {"订单号", T}}});
    t.push_back({"month_Table", monthFields()});
    t.push_back({"clientplaceTable", {{"地区", T}, {"数量", N}, {"百分率", T}}});
    t.push_back({"clientlineTable", {{"行业", T}, {"数量", N}, {"百分率", T}}});
    // As "Select 流水号, 日期, 产品编号, 品名, 数量, 单价 As 实物数, 折扣 As 亏_盈, 成本,
    // 计量单位, 规格, 产地, 厂家 Into stock_Count_Bank From productTable" makes it.
    t.push_back({"stock_Count_Bank",
                 {{"流水号", S},   {"日期", D},     {"产品编号", T},     {"品名", T},
                  {"数量", N},     {"实物数", N},   {"亏_盈", T, "折扣"}, {"成本", N},
                  {"计量单位", T}, {"规格", T},     {"产地", T},         {"厂家", T}}});
    t.push_back({"orderTable",
                 {{"订单号", T}, {"购买额", N}, {"差额利润", N}, {"购买数量", N}, {"客户编号", T}}});
    return t;
}

// The business keys the program looks up (indexes change no behaviour).
struct IndexDef {
    std::string_view table;
    std::string_view field;
};
constexpr IndexDef kIndexes[] = {
    {"clientTable", "客户编号"},  {"clientTable", "业务员编号"}, {"buyList", "订单号"},
    {"buyList", "客户编号"},      {"buyList", "产品编号"},       {"productTable", "产品编号"},
    {"product_Bank", "产品编号"},
};

std::string sqlName(std::string_view name) {
    std::string s = "\"";
    for (char c : name) {
        if (c == '"') s += '"';
        s += c;
    }
    return s + '"';
}

std::vector<std::string> makeStatements() {
    std::vector<std::string> out;
    for (const auto& table : schemaTables()) {
        std::string s = "CREATE TABLE " + sqlName(table.name) + " (";
        bool first = true;
        for (const auto& f : table.fields) {
            if (!first) s += ", ";
            first = false;
            s += sqlName(f.name) + " " + declaration(f);
        }
        out.push_back(s + ")");
    }
    out.push_back("INSERT INTO \"counterCode\" (\"counterNum\", \"counterNum2\", \"counterNum3\") VALUES (" +
                  std::to_string(firstClientNo) + ", " + std::to_string(firstOrderNo) + ", " +
                  std::to_string(firstProductNo) + ")");
    for (std::string_view label : {monthCountsLabel, monthSharesLabel}) {
        std::string cols = sqlName("项目");
        std::string vals = "'" + std::string(label) + "'";
        for (const auto& n : monthFieldNames()) {
            cols += ", " + sqlName(n);
            vals += ", '0'";
        }
        out.push_back("INSERT INTO \"month_Table\" (" + cols + ") VALUES (" + vals + ")");
    }
    for (const auto& ix : kIndexes) {
        out.push_back("CREATE INDEX " + sqlName("ix_" + std::string(ix.table) + "_" + std::string(ix.field)) +
                      " ON " + sqlName(ix.table) + " (" + sqlName(ix.field) + ")");
    }
    return out;
}

void execOrThrow(sqlite3* db, const std::string& sql, int number) {
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        std::string d = msg ? msg : sqlite3_errmsg(db);
        sqlite3_free(msg);
        // Another program holding the file is told apart from a failed statement.
        throw vb::VbError(ado::isLockConflict(rc) ? vb::err::DatabaseLocked : number, d);
    }
}

// ---- bringing an older database to the delivered widths ----

struct Query {
    sqlite3_stmt* s = nullptr;
    Query(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            throw vb::VbError(vb::err::SyntaxError, sqlite3_errmsg(db));
    }
    ~Query() { sqlite3_finalize(s); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    bool step() { return sqlite3_step(s) == SQLITE_ROW; }
    std::string text(int c) const {
        const unsigned char* t = sqlite3_column_text(s, c);
        return t ? reinterpret_cast<const char*>(t) : "";
    }
};

// The text fields that hold a number's text.
constexpr std::string_view kNumberTextFields[] = {"折扣", "亏_盈"};

bool isNumberTextField(std::string_view name) {
    for (std::string_view f : kNumberTextFields)
        if (f == name) return true;
    return false;
}

// The declared size of a TEXT(n) declaration; -1 for any other.
int declaredTextSize(const std::string& type) {
    std::string up;
    for (char c : type) up += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
    if (up.rfind("TEXT(", 0) != 0) return -1;
    const std::size_t close = up.find(')');
    if (close == std::string::npos) return -1;
    try {
        return std::stoi(up.substr(5, close - 5));
    } catch (...) {
        return -1;  // a size that is no number: no size of text is declared
    }
}

// The table's CREATE statement with each number-text column declared
// TEXT(numberTextSize); the rest, collation included, as it stands.
std::string widenedCreate(const std::string& create) {
    std::string out = create;
    for (std::string_view field : kNumberTextFields) {
        for (const std::string& spelt :
             {"\"" + std::string(field) + "\"", "[" + std::string(field) + "]", std::string(field)}) {
            std::size_t at = 0;
            while ((at = out.find(spelt, at)) != std::string::npos) {
                const char before = at == 0 ? ' ' : out[at - 1];
                std::size_t i = at + spelt.size();
                at = i;
                if (!(before == '(' || before == ',' || before == ' ' || before == '\t' || before == '\n')) continue;
                while (i < out.size() && (out[i] == ' ' || out[i] == '\t')) ++i;
                if (out.size() - i < 5) continue;
                std::string word = out.substr(i, 5);
                for (char& c : word) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
                if (word != "TEXT(") continue;
                const std::size_t close = out.find(')', i + 5);
                if (close == std::string::npos) continue;
                out.replace(i + 5, close - (i + 5), std::to_string(numberTextSize));
            }
        }
    }
    return out;
}

void rebuildWider(sqlite3* db, const std::string& table, const std::string& create) {
    const std::string name = sqlName(table);
    const std::string wide = sqlName(table + "__wide");
    const std::size_t open = create.find('(');
    if (open == std::string::npos) throw vb::VbError(vb::err::SyntaxError, "不能读出表 " + table + " 的定义。");
    // What goes with the table: its indexes, triggers and serial counter.
    std::vector<std::string> companions;
    {
        Query q(db, "SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') AND tbl_name = ?1 "
                    "AND sql IS NOT NULL");
        sqlite3_bind_text(q.s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        while (q.step()) companions.push_back(q.text(0));
    }
    bool hasSequence = false;
    {
        Query q(db, "SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'");
        hasSequence = q.step();
    }
    std::string seq;
    if (hasSequence) {
        Query q(db, "SELECT seq FROM sqlite_sequence WHERE name = ?1");
        sqlite3_bind_text(q.s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        if (q.step()) seq = q.text(0);
    }
    execOrThrow(db, "CREATE TABLE " + wide + " " + widenedCreate(create.substr(open)), vb::err::SyntaxError);
    execOrThrow(db, "INSERT INTO " + wide + " SELECT * FROM " + name, vb::err::SyntaxError);
    execOrThrow(db, "DROP TABLE " + name, vb::err::SyntaxError);
    execOrThrow(db, "ALTER TABLE " + wide + " RENAME TO " + name, vb::err::SyntaxError);
    if (!seq.empty()) {
        // The serial counter goes on where it stood, also past rows deleted at the end.
        for (const char* sql : {"UPDATE sqlite_sequence SET seq = max(seq, ?1) WHERE name = ?2",
                                "INSERT INTO sqlite_sequence (name, seq) SELECT ?2, ?1 "
                                "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ?2)"}) {
            Query q(db, sql);
            sqlite3_bind_int64(q.s, 1, std::stoll(seq));
            sqlite3_bind_text(q.s, 2, table.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(q.s) != SQLITE_DONE) throw vb::VbError(vb::err::DatabaseOpen, sqlite3_errmsg(db));
        }
    }
    for (const std::string& c : companions) execOrThrow(db, c, vb::err::SyntaxError);
}

}  // namespace

void widenNumberTexts(sqlite3* db) {
    // Read first: a database that is already wide enough is not written.
    std::vector<std::pair<std::string, std::string>> narrow;
    {
        Query tables(db, "SELECT name, sql FROM sqlite_master WHERE type = 'table' AND sql IS NOT NULL "
                         "AND name NOT LIKE 'sqlite_%' ORDER BY name");
        while (tables.step()) {
            const std::string name = tables.text(0);
            Query cols(db, "SELECT name, type FROM pragma_table_info(?1)");
            sqlite3_bind_text(cols.s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            bool needs = false;
            while (cols.step()) {
                const int size = declaredTextSize(cols.text(1));
                if (isNumberTextField(cols.text(0)) && size >= 0 && size < numberTextSize) needs = true;
            }
            if (needs) narrow.emplace_back(name, tables.text(1));
        }
    }
    if (narrow.empty()) return;
    const bool outermost = sqlite3_get_autocommit(db) != 0;
    execOrThrow(db, "SAVEPOINT tolvix_widen", vb::err::DatabaseOpen);
    try {
        for (const auto& [name, create] : narrow) rebuildWider(db, name, create);
        // Outermost, the release is the commit: another program's reader can
        // keep it from being written, and then the transaction is still open.
        execOrThrow(db, "RELEASE tolvix_widen", vb::err::DatabaseOpen);
    } catch (...) {
        sqlite3_exec(db, outermost ? "ROLLBACK" : "ROLLBACK TO tolvix_widen; RELEASE tolvix_widen", nullptr, nullptr,
                     nullptr);
        throw;
    }
}

const std::vector<TableDef>& schemaTables() {
    static const std::vector<TableDef> tables = makeTables();
    return tables;
}

const TableDef* findTable(std::string_view name) {
    for (const auto& t : schemaTables())
        if (t.name == name) return &t;
    return nullptr;
}

std::span<const TextSize> textSizes() { return kTextSizes; }

int textSize(std::string_view key) {
    for (const auto& e : kTextSizes)
        if (e.key == key) return e.size;
    throw vb::VbError(vb::err::ItemNotFound, "No text size for field " + std::string(key));
}

int definedSize(const FieldDef& field) {
    if (field.form != FieldForm::Text) return 0;
    return textSize(field.sizeKey.empty() ? field.name : field.sizeKey);
}

std::string declaration(const FieldDef& field) {
    switch (field.form) {
        case FieldForm::Serial: return "INTEGER PRIMARY KEY AUTOINCREMENT";
        case FieldForm::Text: return "TEXT(" + std::to_string(definedSize(field)) + ") COLLATE NOCASE";
        case FieldForm::Number: return "DOUBLE";
        case FieldForm::Date: return "DATE";
        case FieldForm::Counter: return "INTEGER";
    }
    return "";
}

const std::vector<std::string>& schemaStatements() {
    static const std::vector<std::string> statements = makeStatements();
    return statements;
}

void createSchema(sqlite3* db) {
    execOrThrow(db, "SAVEPOINT tolvix_schema", vb::err::SyntaxError);
    try {
        for (const auto& s : schemaStatements()) execOrThrow(db, s, vb::err::SyntaxError);
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK TO tolvix_schema; RELEASE tolvix_schema", nullptr, nullptr, nullptr);
        throw;
    }
    execOrThrow(db, "RELEASE tolvix_schema", vb::err::SyntaxError);
}

namespace {

// The name a database is built under beside its target: the target's name,
// ".tmp-", the process and a serial of the process.
std::string buildingName(const std::string& target, long pid, unsigned serial) {
    return target + ".tmp-" + std::to_string(pid) + "-" + std::to_string(serial);
}

// The process whose building file this is (with or without its journal), or
// 0 when the name is not one of ours for target.
long builderOf(std::string_view name, const std::string& target) {
    const std::string head = target + ".tmp-";
    if (!name.starts_with(head)) return 0;
    name.remove_prefix(head.size());
    if (name.ends_with("-journal")) name.remove_suffix(std::strlen("-journal"));
    return ado::processOfPart(name);
}

// Makes the folder's names last through a power cut (the tool's message when
// it cannot).
void syncFolder(const std::filesystem::path& dir) {
    if (const int e = ado::syncFolder(dir))
        throw vb::VbError(vb::err::DatabaseOpen,
                          "Cannot write the folder " + dir.string() + ": " + std::strerror(e));
}

}  // namespace

void createDatabase(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    if (path.empty()) throw vb::VbError(vb::err::PathNotFound, "Path not found: (empty)");
    if (fs::exists(fs::symlink_status(target, ec)))
        throw vb::VbError(FileAlreadyExists, "File already exists: " + path);
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    if (!fs::is_directory(dir, ec)) throw vb::VbError(vb::err::PathNotFound, "Path not found: " + dir.string());

    // Build the database beside its target, then give it its name in one step
    // that fails when a file of that name appeared meanwhile (link does not
    // replace), so a half-written file never carries the name and nothing is
    // ever overwritten.
    // What an earlier build of this target left when it was cut off (its
    // process killed, the power gone): building files and their journals.
    const std::string name = target.filename().string();
    ado::clearLeftovers(dir, [&](std::string_view file) { return builderOf(file, name); });
    static std::atomic<unsigned> serial{0};
    const fs::path tmp = dir / buildingName(target.filename().string(), ::getpid(), serial++);
    auto removeTmp = [&] {
        fs::remove(tmp, ec);
        fs::remove(tmp.string() + "-journal", ec);
    };
    removeTmp();

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string d = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        removeTmp();
        throw vb::VbError(vb::err::DatabaseOpen, "Cannot create the database " + path + ": " + d);
    }
    try {
        createSchema(db);
    } catch (...) {
        sqlite3_close(db);
        removeTmp();
        throw;
    }
    if (sqlite3_close(db) != SQLITE_OK) {
        removeTmp();
        throw vb::VbError(vb::err::DatabaseOpen, "Cannot write the database " + path);
    }

    if (::link(tmp.c_str(), target.c_str()) == 0) {
        removeTmp();
        syncFolder(dir);
        return;
    }
    const int e = errno;
    if (e == EEXIST) {
        removeTmp();
        throw vb::VbError(FileAlreadyExists, "File already exists: " + path);
    }
    // A file system without hard links: check once more and rename.
    if (fs::exists(fs::symlink_status(target, ec))) {
        removeTmp();
        throw vb::VbError(FileAlreadyExists, "File already exists: " + path);
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        removeTmp();
        throw vb::VbError(vb::err::DatabaseOpen, "Cannot write the database " + path + ": " + ec.message());
    }
    syncFolder(dir);
}

}  // namespace data
