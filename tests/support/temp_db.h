#pragma once
// A fresh database for one test: made from the delivered schema in a temporary
// folder of its own, removed with everything in it when the object goes.
// The SQL helpers read the file through a connection of their own (the sqlite3
// C API directly), so a test can check what the data layer wrote without
// going through it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A uniquely named empty folder under the system's temporary folder, removed
// (with its contents) at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // A path inside the folder (the file need not exist).
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// One value read back from the database.
struct SqlValue {
    enum class Kind { NoRow, Null, Integer, Real, Text };
    Kind kind = Kind::NoRow;
    std::int64_t integer = 0;
    double real = 0;
    // The value as SQLite gives it as text: a double as SQLite writes it
    // (100.0, 27.5), "" for Null.
    std::string text;

    bool isNull() const { return kind == Kind::Null; }
    bool hasRow() const { return kind != Kind::NoRow; }
    // The value as a number (integer or real; a text is read by SQLite's rule).
    double number() const { return kind == Kind::Integer ? double(integer) : real; }
};

// Runs one or more statements on the database file at dbPath. Throws
// std::runtime_error with SQLite's message when one fails.
void execSql(const std::string& dbPath, const std::string& sql);
// The first column of the first row of a query (Kind::NoRow when it has none).
// Parameters, if given, are bound as texts to ?1, ?2, ...
SqlValue querySql(const std::string& dbPath, const std::string& sql,
                  const std::vector<std::string>& textParams = {});

// A new database made from the schema, named fileName inside a TempDir.
class TempDb {
public:
    explicit TempDb(const std::string& fileName = "TrovinClientBank.mdb");

    const std::string& path() const { return path_; }
    const std::filesystem::path& dir() const { return dir_.path(); }

    void exec(const std::string& sql) const { execSql(path_, sql); }
    SqlValue value(const std::string& sql, const std::vector<std::string>& textParams = {}) const {
        return querySql(path_, sql, textParams);
    }
    // Shorthands; each throws std::runtime_error when the query returns no row.
    std::string text(const std::string& sql) const;       // Null gives ""
    double number(const std::string& sql) const;          // Null gives 0
    std::int64_t integer(const std::string& sql) const;   // Null gives 0
    // Rows of a table ("Select Count(*) From table").
    std::int64_t count(const std::string& table) const;

private:
    TempDir dir_;
    std::string path_;
};

}  // namespace testsupport
