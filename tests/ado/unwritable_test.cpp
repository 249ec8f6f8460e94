// A database that cannot be written is reported as such, never as a damaged file.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/ado/ado_fixture.h"
#include "tests/support/unwritable_vfs.h"

using namespace adotest;
using testsupport::UnwritableDatabase;

namespace {

std::string openAndCheck(const std::string& path) {
    ado::Connection c;
    try {
        c.Open(path);
        c.checkWritable();
    } catch (const vb::VbError& e) {
        return e.description();
    }
    return "";
}

std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST_F(AdoTest, AFileThatCannotBeWrittenIsSaidToBeSo) {
    conn.Close();
    const std::string before = bytes(path);
    {
        UnwritableDatabase readOnly(path, UnwritableDatabase::Part::File);
        EXPECT_EQ(openAndCheck(path), ado::unwritableFileText(path));
        // Reading still works: the file is whole.
        ado::Connection c;
        c.Open(path);
        EXPECT_EQ(ado::Recordset::open(c, "Select * From saleTable")->RecordCount(), 2);
    }
    EXPECT_EQ(bytes(path), before);
    EXPECT_EQ(openAndCheck(path), "");  // writable again
}

TEST_F(AdoTest, AFolderWhereNoJournalCanBeMadeIsSaidToBeSo) {
    conn.Close();
    const std::string before = bytes(path);
    {
        UnwritableDatabase readOnlyFolder(path, UnwritableDatabase::Part::Folder);
        EXPECT_EQ(openAndCheck(path), ado::unwritableFolderText(path));
    }
    EXPECT_EQ(bytes(path), before);
    EXPECT_FALSE(fs::exists(path + "-journal"));
    EXPECT_EQ(openAndCheck(path), "");
}

TEST_F(AdoTest, TheWritabilityProbeChangesNothing) {
    const std::string version = db("PRAGMA user_version");
    conn.checkWritable();
    EXPECT_EQ(db("PRAGMA user_version"), version);
    EXPECT_FALSE(fs::exists(path + "-journal"));
    // Inside a transaction it leaves the transaction alone.
    conn.BeginTrans();
    conn.Execute("Insert Into saleTable (日期, 实收) Values ('2004-3', 1)");
    conn.checkWritable();
    conn.CommitTrans();
    EXPECT_EQ(db("Select count(*) From saleTable"), "3");
}

TEST_F(AdoTest, AnInterruptedWriteOnAFileThatCannotBeWrittenIsNoDamagedFile) {
    // A write interrupted half-way leaves its journal beside the file; the
    // next opening rolls it back, which needs the file writable. The copy of
    // the file and journal taken in the middle of a large write is that state.
    conn.Execute("Create Table big (v TEXT(200))");
    conn.BeginTrans();
    for (int i = 0; i < 2000; ++i) conn.Execute("Insert Into big (v) Values (?)", {vb::Variant(std::string(150, 'x'))});
    conn.CommitTrans();
    ASSERT_EQ(sqlite3_exec(conn.handle(), "PRAGMA cache_size = 2; BEGIN; UPDATE big SET v = 'y';", nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_TRUE(fs::exists(path + "-journal"));
    const std::string copy = (dir / "copy.mdb").string();
    fs::copy_file(path, copy);
    fs::copy_file(path + "-journal", copy + "-journal");
    sqlite3_exec(conn.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    {
        UnwritableDatabase readOnly(copy, UnwritableDatabase::Part::File);
        ado::Connection c;
        try {
            c.Open(copy);
            ADD_FAILURE() << "a file with an interrupted write opened read-only";
        } catch (const vb::VbError& e) {
            EXPECT_EQ(e.description(), ado::unwritableFileText(copy));
        }
    }
    // Writable again, the opening rolls the interrupted write back.
    EXPECT_EQ(openAndCheck(copy), "");
    EXPECT_EQ(rawText(copy, "Select count(*) From big Where v = 'y'"), "0");
    EXPECT_EQ(rawText(copy, "PRAGMA integrity_check"), "ok");
}
