// The row store: rows added read back as written across the growth of the
// first block, whole blocks and their regions, texts across chunks and huge
// pieces, and a reset that keeps the memory for rows of the same width.
#include <gtest/gtest.h>

#include <string>

#include "platform/ado/row_store.h"

using ado::detail::Cell;
using ado::detail::RowStore;
using ado::detail::Tag;

namespace {

// Row r of a store of three columns: an integer, a text (long every 97th row,
// so that the texts pass from chunk to chunk and into pieces of their own),
// and a Null.
std::string textOf(std::uint32_t r) {
    return r % 97 == 0 ? std::string(30000 + r, char('a' + r % 26)) : "行" + std::to_string(r);
}

void fill(RowStore& store, std::uint32_t rows, bool toFill) {
    for (std::uint32_t r = 0; r < rows; ++r) {
        Cell* row = nullptr;
        if (toFill) {
            row = store.addRowToFill();
            row[2] = Cell();
        } else {
            const std::uint32_t i = store.addRow();
            EXPECT_EQ(i, r);
            row = &store.at(i, 0);
            for (int c = 0; c < 3; ++c) ASSERT_EQ(row[c].tag, Tag::Null) << "row " << r << " column " << c;
        }
        row[0].tag = Tag::Int;
        row[0].i = 7 * std::int64_t(r) - 3;
        store.setText(row[1], textOf(r));
        store.rowid[r] = r + 1;
    }
}

void expectRows(const RowStore& store, std::uint32_t rows) {
    ASSERT_EQ(store.rows(), rows);
    ASSERT_EQ(store.rowid.size(), rows);
    ASSERT_EQ(store.flags.size(), rows);
    for (std::uint32_t r = 0; r < rows; ++r) {
        ASSERT_EQ(store.at(r, 0).tag, Tag::Int) << "row " << r;
        ASSERT_EQ(store.at(r, 0).i, 7 * std::int64_t(r) - 3) << "row " << r;
        ASSERT_EQ(store.at(r, 1).tag, Tag::Text) << "row " << r;
        ASSERT_EQ(store.text(store.at(r, 1)), textOf(r)) << "row " << r;
        ASSERT_EQ(store.at(r, 2).tag, Tag::Null) << "row " << r;
        ASSERT_EQ(store.rowid[r], std::int64_t(r) + 1);
        ASSERT_EQ(store.flags[r], 0);
    }
}

}  // namespace

TEST(RowStore, RowsReadBackAsWrittenAtEverySize) {
    // Within the first block as it grows, at its end, one row into the next
    // block, and over many whole blocks (several regions, huge pieces too).
    for (const std::uint32_t rows : {0u, 1u, 16u, 17u, 65u, 1024u, 1025u, 40000u})
        for (const bool toFill : {false, true}) {
            SCOPED_TRACE("rows " + std::to_string(rows) + (toFill ? ", filled by the caller" : ", added as Null"));
            RowStore store;
            store.reset(3);
            fill(store, rows, toFill);
            expectRows(store, rows);
        }
}

TEST(RowStore, AResetHoldsOnlyTheNewRows) {
    RowStore store;
    store.reset(3);
    fill(store, 5000, true);
    // The same width: the memory stays and the new rows read as new.
    store.reset(3);
    EXPECT_EQ(store.rows(), 0u);
    fill(store, 3000, false);
    expectRows(store, 3000);
    fill(store, 0, false);
    // More rows than before, past what the first reading had.
    store.reset(3);
    fill(store, 9000, false);
    expectRows(store, 9000);
    // Another width starts afresh.
    store.reset(5);
    EXPECT_EQ(store.columns(), 5);
    const std::uint32_t r = store.addRow();
    for (int c = 0; c < 5; ++c) EXPECT_EQ(store.at(r, c).tag, Tag::Null);
}

TEST(RowStore, AMovedStoreKeepsItsRows) {
    RowStore store;
    store.reset(3);
    fill(store, 2100, true);
    RowStore moved = std::move(store);
    expectRows(moved, 2100);
}
