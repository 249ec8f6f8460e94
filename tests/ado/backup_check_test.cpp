// The check that stands between a copy and the backup it would replace: each
// kind of damage a shop's file can carry, planted in the file, is refused
// exactly where SQLite's full check (integrity_check) finds it, and the old
// backup is kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/ado/ado.h"
#include "platform/vb/error.h"
#include "tests/support/temp_db.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDb;

// Page `page` of the file (from 1), read and written as bytes.
class Pages {
public:
    explicit Pages(const TempDb& db) : db_(db), size_(db.integer("PRAGMA page_size")) {}
    std::string read(std::int64_t page) const {
        std::ifstream f(db_.path(), std::ios::binary);
        std::string bytes(std::size_t(size_), '\0');
        f.seekg((page - 1) * size_);
        f.read(bytes.data(), size_);
        return bytes;
    }
    void write(std::int64_t page, std::size_t at, const std::string& bytes) const {
        std::fstream f(db_.path(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp((page - 1) * size_ + std::streamoff(at));
        f.write(bytes.data(), std::streamsize(bytes.size()));
        ASSERT_TRUE(f.flush());
    }
    void writeNumber(std::int64_t page, std::size_t at, std::uint32_t n) const {
        write(page, at, std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)});
    }

private:
    const TempDb& db_;
    std::int64_t size_;
};

// Customers with long addresses (each on overflow pages of its own), and
// free pages left by a table dropped.
void fill(const TempDb& db) {
    db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
            "INSERT INTO clientTable (客户编号, 单位名称, 地址) "
            "SELECT 'C' || i, '公司' || i, printf('%.*c', 9000, 'Q') FROM n;"
            "CREATE TABLE gone (x); "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
            "INSERT INTO gone SELECT printf('%.*c', 3000, 'z') FROM n; DROP TABLE gone;");
}

// The first overflow page of a customer's address (its chain has a second).
std::int64_t overflowPage(const TempDb& db) {
    return db.integer("SELECT min(pageno) FROM dbstat WHERE name = 'clientTable' AND pagetype = 'overflow' "
                      "AND path LIKE '%+000000'");
}

// Changes the customer number of index entry (from, rowid) to `to`, of the
// same length: the entry's record is its header (its size, a text's type, a
// small integer's type), the number, and the rowid.
void changeInIndex(const TempDb& db, const std::string& index, const std::string& from, int rowid,
                   const std::string& to) {
    const Pages pages(db);
    const auto leaf = db.integer("SELECT rootpage FROM sqlite_master WHERE name = '" + index + "'");
    // A rowid of 1 is a type of its own, without a body.
    const std::string record = std::string{'\x03', char(13 + 2 * from.size()), rowid == 1 ? '\x09' : '\x01'} +
                               from + (rowid == 1 ? std::string() : std::string(1, char(rowid)));
    const std::size_t at = pages.read(leaf).find(record);
    ASSERT_NE(at, std::string::npos);
    pages.write(leaf, at + 3, to);
}

void onWritableSchema(const TempDb& db, const std::string& sql) {
    db.exec("PRAGMA writable_schema = ON; " + sql + "; PRAGMA writable_schema = OFF;");
}

struct Damage {
    const char* name;
    std::function<void(const TempDb&)> plant;
    std::string finding;  // what the backup says of it ("" where any finding of SQLite's will do)
    bool passes = false;  // what no check sees
};

}  // namespace

TEST(BackupCheck, EachKindOfDamageIsRefusedExactlyWhereTheFullCheckFindsIt) {
    const Damage damages[] = {
        {"a number changed in an index leaf",
         [](const TempDb& db) { changeInIndex(db, "ix_clientTable_客户编号", "C1", 1, "C0"); },
         "索引 ix_clientTable_客户编号 与表 clientTable 的内容不一致"},
        {"an index entry moved out of its order",
         [](const TempDb& db) { changeInIndex(db, "ix_clientTable_客户编号", "C10", 10, "C99"); },
         "索引 ix_clientTable_客户编号 中的条目次序错乱"},
        {"an index over another column than its entries",
         [](const TempDb& db) {
             onWritableSchema(db, "UPDATE sqlite_master SET sql = 'CREATE INDEX \"ix_clientTable_客户编号\" ON "
                                  "clientTable(单位名称)' WHERE name = 'ix_clientTable_客户编号'");
         },
         "索引 ix_clientTable_客户编号 与表 clientTable 的内容不一致"},
        {"a unique index holding a value twice",
         [](const TempDb& db) {
             db.exec("UPDATE clientTable SET 单位名称 = '同名' WHERE 客户编号 IN ('C1', 'C2');"
                     "CREATE INDEX ix_name ON clientTable(单位名称)");
             onWritableSchema(db, "UPDATE sqlite_master SET sql = 'CREATE UNIQUE INDEX ix_name ON "
                                  "clientTable(单位名称)' WHERE name = 'ix_name'");
         },
         "唯一索引 ix_name 中有重复的值"},
        {"a freelist entry naming a page in use",
         [](const TempDb& db) {
             const Pages pages(db);
             const std::string header = pages.read(1);
             const auto trunk = (std::uint32_t(std::uint8_t(header[32])) << 24) |
                                (std::uint32_t(std::uint8_t(header[33])) << 16) |
                                (std::uint32_t(std::uint8_t(header[34])) << 8) | std::uint8_t(header[35]);
             ASSERT_GT(trunk, 0u);
             pages.writeNumber(trunk, 8, 2);
         },
         ""},
        {"a broken overflow link",
         [](const TempDb& db) { Pages(db).writeNumber(overflowPage(db), 0, 0); }, ""},
        {"60 bytes of an address changed on its overflow page",
         [](const TempDb& db) { Pages(db).write(overflowPage(db), 100, std::string(60, 'R')); }, "", true},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        TempDb db;
        fill(db);
        testsupport::TempDir target;
        const std::string file = target.file("备份.mdb");
        ado::Connection conn;
        conn.Open(db.path());
        conn.backupTo(file);
        conn.Close();
        const auto goodSize = fs::file_size(file);
        d.plant(db);
        const bool found = db.text("PRAGMA integrity_check(1)") != "ok";
        ASSERT_EQ(found, !d.passes) << db.text("PRAGMA integrity_check(1)");
        conn.Open(db.path());
        std::string said;
        try {
            conn.backupTo(file);
        } catch (const vb::VbError& e) {
            said = e.description();
        }
        conn.Close();
        if (d.passes) {
            EXPECT_EQ(said, "");
            continue;
        }
        const std::string head = "数据库文件 '" + db.path() + "' 已经损坏（";
        ASSERT_TRUE(said.starts_with(head)) << said;
        if (!d.finding.empty()) {
            EXPECT_EQ(said.substr(head.size(), d.finding.size() + 3), d.finding + "）");
        }
        EXPECT_NE(said.find("原来的备份 '" + file + "' 保留未动。"), std::string::npos) << said;
        EXPECT_EQ(said.find("*** in database"), std::string::npos) << said;
        EXPECT_EQ(testsupport::querySql(file, "PRAGMA integrity_check").text, "ok");
        EXPECT_EQ(testsupport::querySql(file, "SELECT count(*) FROM clientTable").integer, 40);
        EXPECT_EQ(fs::file_size(file), goodSize);
    }
}
