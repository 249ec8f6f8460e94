// A program that ends while a set over its shop connection still waits for
// rows: the connection, held in a static, closes as the program's statics
// go, and the set reads its rest then. The exit must be a clean one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/ado/ado_fixture.h"

namespace {

// Made before anything of the data layer is used in the process, as a
// window's shop connection is: destroyed after every static made later.
struct Shop {
    ado::RecordsetPtr waiting;  // goes after the connection closed
    ado::Connection conn;
};

char folderToRemove[4096];

void removeFolder() {
    std::error_code ec;
    std::filesystem::remove_all(folderToRemove, ec);
}

[[noreturn]] void exitWithASetWaiting(const std::string& folder, const std::string& path) {
    std::strncpy(folderToRemove, folder.c_str(), sizeof folderToRemove - 1);
    std::atexit(removeFolder);  // after the shop's statics went
    static Shop shop;
    shop.conn.Open(path);
    shop.waiting = ado::Recordset::open(shop.conn, "Select * From buyList");
    shop.waiting->setFilter("订单号 = 'O17'");
    if (shop.waiting->RecordCount() != 3) std::exit(3);
    std::exit(0);
}

TEST(ExitOrder, AProgramEndingWithASetWaitingForRowsEndsCleanly) {
    SKIP_WITHOUT_SHORTCUTS("reading rows late");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::filesystem::path dir = adotest::makeTempDir();
    const std::string path = (dir / "shop.mdb").string();
    adotest::rawExec(path, std::string(adotest::kSchema) + R"SQL(
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)
        INSERT INTO buyList ("订单号","客户编号","品名","数量") SELECT 'O' || (i / 3), 'C' || (i % 97), '品名' || i, i
        FROM n;
        CREATE INDEX ix_order ON buyList ("订单号");)SQL");
    // A crash at the exit depends on what the freed memory holds: several runs.
    for (int run = 0; run < 10; ++run)
        EXPECT_EXIT(exitWithASetWaiting(dir.string(), path), ::testing::ExitedWithCode(0), "") << "run " << run;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
