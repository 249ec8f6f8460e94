// The memory of a released recordset goes back to the system: a set of many
// rows, read and released, leaves the process's own memory (its anonymous
// resident memory, read from /proc) within a tenth of what holding it took.
// A memory check, not a timing: the wait only bounds how long giving back
// may take.
#include <gtest/gtest.h>
#include <malloc.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ado/bulk_memory.h"
#include "tests/ado/ado_fixture.h"

namespace {

long anonymousKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("RssAnon:", 0) == 0) return std::stol(line.substr(8));
    return -1;
}

class RecordsetMemory : public adotest::AdoTest {};

TEST_F(RecordsetMemory, AReleasedSetGivesItsMemoryBack) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer holds freed blocks back in its quarantine";
#endif
    adotest::rawExec(path, R"SQL(
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400000)
        INSERT INTO buyList ("订单号","客户编号","日期","品名","单价","数量","折扣","次数")
        SELECT 'O' || (i / 3), 'C' || (i % 9973), '2004-02-01', '品名' || (i % 50000), i * 0.5, i % 7, '100', i
        FROM n;)SQL");
    // The table's pages read once before, so that what SQLite caches of the
    // file is there before and after.
    ado::Recordset::open(conn, "Select Count(*), Sum(Length(品名)), Sum(单价) From buyList");
    const long before = anonymousKb();
    ASSERT_GT(before, 0) << "no RssAnon in /proc/self/status";
    for (int round = 0; round < 2; ++round) {
        long held = 0;
        {
            ado::RecordsetPtr rs = ado::Recordset::open(conn, "Select * From buyList");
            ASSERT_EQ(rs->RecordCount(), 400006);
            held = anonymousKb() - before;
            ASSERT_GT(held, 10 * 1024) << "the rows seem not to be held";
        }
        long left = anonymousKb() - before;
        for (int wait = 0; wait < 100 && left * 10 > held; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            left = anonymousKb() - before;
        }
        EXPECT_LE(left * 10, held) << "round " << round << ": holding took " << held << " kB, " << left
                                   << " kB stayed after the set was released";
    }
}

// Connections that read a table late leave the heap where it was once they
// are closed: nothing of a closed connection stays known. Many are open at
// once, so that no two share an address.
TEST_F(RecordsetMemory, ConnectionsThatReadLateLeaveNothingBehindWhenTheyClose) {
    const adotest::ShortcutsSet late(true);
    adotest::rawExec(path, "CREATE TABLE L (id INTEGER PRIMARY KEY, a TEXT(10) COLLATE NOCASE, b TEXT(10));"
                           "INSERT INTO L (a, b) VALUES ('x', '1'), ('y', '2'), ('x', '3')");
    auto openAndRead = [&](std::vector<std::unique_ptr<ado::Connection>>& open, int n) {
        for (int i = 0; i < n; ++i) {
            open.push_back(std::make_unique<ado::Connection>());
            open.back()->Open(path);
            ado::RecordsetPtr rs = ado::Recordset::open(*open.back(), "Select * From L");
            rs->setFilter("a = 'x'");
            ASSERT_EQ(rs->RecordCount(), 2);
        }
        open.clear();
    };
    std::vector<std::unique_ptr<ado::Connection>> open;
    // What grows once to its size (the tables of handles) grows in the first rounds.
    for (int round = 0; round < 2; ++round) openAndRead(open, 200);
    const std::size_t before = mallinfo2().uordblks;
    if (before == 0) GTEST_SKIP() << "the allocator does not count its blocks";
    for (int round = 0; round < 2; ++round) openAndRead(open, 200);
    const std::size_t after = mallinfo2().uordblks;
    // What the allocator keeps of its own settles within some ten bytes a
    // connection; a table or a name kept for each handle is hundreds.
    EXPECT_LT(after, before + 64 * 1024) << before << " B in use before, " << after << " B after 400 connections";
}

// A mapped piece given back is kept for the next piece of its own size: a
// smaller piece asked for meanwhile is mapped anew (taking the larger one
// would give it back later as the smaller size and leave the rest mapped).
TEST(BulkBytes, APieceGivenBackIsTakenAgainOnlyForItsOwnSize) {
    using ado::detail::BulkBytes;
    const std::size_t large = 5 * BulkBytes::kHugePage, smaller = 3 * BulkBytes::kHugePage;
    char* given = nullptr;
    {
        BulkBytes piece(large);
        ASSERT_EQ(piece.size(), large);
        given = piece.data();
    }
    {
        BulkBytes other(smaller);
        EXPECT_EQ(other.size(), smaller);
        EXPECT_TRUE(other.data() + smaller <= given || other.data() >= given + large)
            << "the smaller piece lies in the larger one given back";
    }
    BulkBytes again(large);
    EXPECT_EQ(again.data(), given);
    EXPECT_EQ(again.size(), large);
}

}  // namespace
