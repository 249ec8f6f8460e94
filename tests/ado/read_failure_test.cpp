// A database file that fails under the program while it reads (cut short by
// another program, on a stick pulled out, on a failing disk): the read that
// meets it raises an error with the system's message, and the program goes on;
// it never ends by a signal.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/ado/ado.h"
#include "tests/ado/ado_fixture.h"
#include "tests/support/file_layer.h"
#include "tests/support/temp_db.h"

namespace {

namespace fs = std::filesystem;

// The system's file layer with the database file failing once a number of
// its pages have been read: cut to a tenth of its size by another program, or
// its reads failing as on a disk that fails or is taken away.
class FailingFile {
public:
    enum class Way { CutShort, ReadsFail };

    FailingFile(Way way, const std::string& path) {
        way_ = way;
        path_ = path;
        pagesLeft_ = -1;
        layer_ = testsupport::standInFileLayer("tolvix-test-failing-file");
        layer_.xOpen = open;
        sqlite3_vfs_register(&layer_, 1);
    }
    ~FailingFile() { sqlite3_vfs_register(testsupport::systemFileLayer(), 1); }
    FailingFile(const FailingFile&) = delete;
    FailingFile& operator=(const FailingFile&) = delete;

    // The file fails after this many more of its pages were read (never, at -1).
    static void failAfter(long pages) { pagesLeft_ = pages; }

private:
    static inline Way way_{};
    static inline std::string path_;
    static inline long pagesLeft_ = -1;
    static inline sqlite3_vfs layer_{};
    static inline sqlite3_io_methods methods_{};
    static inline const sqlite3_io_methods* real_ = nullptr;

    // Counts one page read; true when the file has failed.
    static bool failed() {
        if (pagesLeft_ < 0) return false;
        if (pagesLeft_ > 0 && --pagesLeft_ > 0) return false;
        if (way_ == Way::CutShort && pagesLeft_ == 0) {
            pagesLeft_ = -2;  // cut once
            ::truncate(path_.c_str(), off_t(fs::file_size(path_) / 10));
        }
        return way_ == Way::ReadsFail;
    }
    static int read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
        if (failed()) return SQLITE_IOERR_READ;
        return real_->xRead(f, buf, n, off);
    }
    static int fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** pp) {
        if (failed()) {
            // No page through the mapping: SQLite reads it, and fails there.
            *pp = nullptr;
            return SQLITE_OK;
        }
        return real_->xFetch(f, off, n, pp);
    }
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out) {
        return testsupport::openMainDatabaseWith(name, f, flags, out, methods_, real_, [](sqlite3_io_methods& m) {
            m.xRead = read;
            if (m.iVersion >= 3) m.xFetch = fetch;
        });
    }
};

// A shop whose purchase lines take many pages of the file.
void fill(const testsupport::TempDb& db) {
    db.exec("INSERT INTO clientTable (客户编号, 单位名称) VALUES ('C1', '甲公司')");
    db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
            "INSERT INTO buyList (订单号, 客户编号, 品名, 单价, 数量, 规格) "
            "SELECT 1000 + i, 'C1', '品' || i, i, 1, printf('%.200c', 'x') FROM n");
}

struct Case {
    FailingFile::Way way;
    const char* message;  // SQLite's words in the description
};

// Every purchase line read: a set on a whole table may leave its rows to be
// read when they are first asked for, and the count asks for all of them.
void readWhole(ado::Connection& conn) { ado::Recordset::open(conn, "Select * From buyList")->RecordCount(); }

class ReadFailure : public ::testing::TestWithParam<Case> {};

TEST_P(ReadFailure, TheReadRaisesTheSystemsMessageAndTheProgramGoesOn) {
    testsupport::TempDb db;
    fill(db);
    ASSERT_GT(fs::file_size(db.path()), 400'000u);
    FailingFile file(GetParam().way, db.path());
    ado::Connection conn;
    conn.Open(db.path());
    EXPECT_EQ(ado::Recordset::open(conn, "Select * From clientTable")->RecordCount(), 1);
    // The file fails while the purchase lines are read, half-way through.
    FailingFile::failAfter(200);
    const std::string why = adotest::descriptionOf([&] { readWhole(conn); });
    EXPECT_NE(why.find(GetParam().message), std::string::npos) << why;
    // The program goes on, and so does its connection: the next read is a
    // message again, and once the disk is back, the file reads whole.
    EXPECT_NE(adotest::descriptionOf([&] { readWhole(conn); }), "");
    if (GetParam().way == FailingFile::Way::ReadsFail) {
        FailingFile::failAfter(-1);
        EXPECT_EQ(ado::Recordset::open(conn, "Select * From buyList")->RecordCount(), 4000);
    }
    conn.Close();
}

INSTANTIATE_TEST_SUITE_P(Ways, ReadFailure,
                         ::testing::Values(Case{FailingFile::Way::CutShort, "malformed"},
                                           Case{FailingFile::Way::ReadsFail, "disk I/O error"}),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             return i.param.way == FailingFile::Way::CutShort ? std::string("CutShort")
                                                                              : std::string("ReadsFail");
                         });

}  // namespace
