// The row store: rows added read back as written across the growth of the
// first block, whole blocks and their regions, texts across chunks and huge
// pieces, and a reset that keeps the memory for rows of the same width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        std::uint32_t i = 0;
        if (toFill) {
            i = store.addRowToFill();
            store.put(i, 2, Cell());
        } else {
            i = store.addRow();
            for (int c = 0; c < 3; ++c) ASSERT_EQ(store.at(i, c).tag, Tag::Null) << "row " << r << " column " << c;
        }
        EXPECT_EQ(i, r);
        Cell number{};
        number.tag = Tag::Int;
        number.i = 7 * std::int64_t(r) - 3;
        store.put(i, 0, number);
        Cell text{};
        store.setText(text, textOf(r));
        store.put(i, 1, text);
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

// Two stores sharing rows: whichever is written (a cell, a text, a row
// added, a reset, a reset to another width), the other still reads every row
// as it was, and the one written reads its own write and the rest as before.
TEST(RowStore, ASharedStoreKeepsItsRowsWhicheverOfTheTwoIsWritten) {
    struct Write {
        const char* what;
        void (*apply)(RowStore&);
        bool keepsRows;  // the store written still holds the 2100 rows
    };
    const Write writes[] = {
        {"a number put", [](RowStore& s) { Cell c{}; c.tag = Tag::Int; c.i = -1; s.put(5, 0, c); }, true},
        {"a text put", [](RowStore& s) { Cell c{}; s.setText(c, "改了"); s.put(1500, 1, c); }, true},
        {"a text stored", [](RowStore& s) { Cell c{}; s.setText(c, std::string(5000, 'q')); }, true},
        {"a row added", [](RowStore& s) { s.addRow(); }, true},
        {"a row added to fill", [](RowStore& s) { s.addRowToFill(); s.put(2100, 0, Cell()); s.put(2100, 1, Cell()); s.put(2100, 2, Cell()); }, true},
        {"a reset of the same width and new rows", [](RowStore& s) { s.reset(3); fill(s, 700, true); }, false},
        {"a reset to another width", [](RowStore& s) { s.reset(4); s.addRow(); }, false},
    };
    for (std::size_t i = 0; i < std::size(writes); ++i)
        for (const bool writeTheShare : {false, true}) {
            const Write& w = writes[i];
            SCOPED_TRACE(std::string(w.what) + (writeTheShare ? " in the share" : " in the store shared"));
            RowStore store;
            store.reset(3);
            fill(store, 2100, true);
            RowStore share = store.share();
            expectRows(share, 2100);
            RowStore& written = writeTheShare ? share : store;
            const RowStore& other = writeTheShare ? store : share;
            w.apply(written);
            expectRows(other, 2100);
            if (i == 0) EXPECT_EQ(written.at(5, 0).i, -1);
            if (i == 1) EXPECT_EQ(written.text(written.at(1500, 1)), "改了");
            if (w.keepsRows)
                for (std::uint32_t r = 0; r < 2100; ++r) {
                    if (r == 5 || r == 1500) continue;
                    ASSERT_EQ(written.at(r, 0).i, 7 * std::int64_t(r) - 3) << "row " << r;
                    ASSERT_EQ(written.text(written.at(r, 1)), textOf(r)) << "row " << r;
                }
            if (i == 5) expectRows(written, 700);
            // Written again, now its own, the other is still untouched.
            if (written.columns() == 3 && written.rows() > 0) {
                Cell c{};
                written.setText(c, "再改");
                written.put(0, 1, c);
                expectRows(other, 2100);
            }
        }
}

// Both stores of a share storing the same new texts, one after the other:
// each finds only texts it holds itself, never one the other stored after
// the share.
TEST(RowStore, SharedStoresEachStoreTheSameNewTextsForThemselves) {
    RowStore store;
    store.reset(3);
    fill(store, 2100, true);
    RowStore share = store.share();
    std::vector<std::string> texts;
    for (int k = 0; k < 50; ++k) texts.push_back("新" + std::to_string(k));
    auto write = [&](RowStore& s) {
        for (std::size_t k = 0; k < texts.size(); ++k) {
            Cell c{};
            s.setText(c, texts[k]);
            s.put(std::uint32_t(k), 1, c);
        }
    };
    write(share);
    write(store);
    for (const RowStore* s : {&store, &share}) {
        for (std::size_t k = 0; k < texts.size(); ++k) ASSERT_EQ(s->text(s->at(std::uint32_t(k), 1)), texts[k]) << k;
        for (std::uint32_t r = 50; r < 2100; ++r) ASSERT_EQ(s->text(s->at(r, 1)), textOf(r)) << "row " << r;
    }
}

TEST(RowStore, TextsReadBackAtEveryLengthOfTheirLength) {
    // The lengths where the length stored before a text takes one byte more.
    RowStore store;
    store.reset(2);
    const std::vector<std::size_t> lengths = {0, 1, 127, 128, 129, 16383, 16384, 2097151, 2097152};
    for (std::size_t n : lengths) {
        const std::uint32_t r = store.addRow();
        Cell text{};
        store.setText(text, std::string(n, char('a' + n % 26)));
        store.put(r, 1, text);
    }
    for (std::uint32_t r = 0; r < lengths.size(); ++r) {
        EXPECT_EQ(store.at(r, 0).tag, Tag::Null);
        ASSERT_EQ(store.at(r, 1).tag, Tag::Text);
        EXPECT_EQ(store.at(r, 1).len, lengths[r]);
        EXPECT_EQ(store.text(store.at(r, 1)), std::string(lengths[r], char('a' + lengths[r] % 26)));
    }
}

TEST(RowStore, ATextMetAgainIsHeldOnceAndEveryCellKeepsItsOwn) {
    // Many rows over a few makers and units: the texts take far less than a
    // copy for every row, and every row still reads its own text, also after
    // a cell is written again with another text.
    RowStore store;
    store.reset(2);
    const std::uint32_t rows = 200000;
    auto maker = [](std::uint32_t r) { return "厂家" + std::to_string(r * 7919 % 613) + "有限公司"; };
    auto unit = [](std::uint32_t r) { return r % 3 == 0 ? std::string("个") : std::string("箱") + char('0' + r % 10); };
    std::size_t copies = 0;
    for (std::uint32_t r = 0; r < rows; ++r) {
        const std::uint32_t i = store.addRowToFill();
        Cell a{}, b{};
        store.setText(a, maker(r));
        store.setText(b, unit(r));
        store.put(i, 0, a);
        store.put(i, 1, b);
        copies += maker(r).size() + unit(r).size();
    }
    EXPECT_LT(store.texts.bytes(), copies / 4);
    Cell other{};
    store.setText(other, "另一个");
    store.put(rows / 2, 0, other);
    for (std::uint32_t r = 0; r < rows; ++r) {
        ASSERT_EQ(store.text(store.at(r, 0)), r == rows / 2 ? std::string("另一个") : maker(r)) << "row " << r;
        ASSERT_EQ(store.text(store.at(r, 1)), unit(r)) << "row " << r;
    }
    // After a reset the texts held before are not taken for new ones.
    store.reset(2);
    const std::uint32_t r = store.addRow();
    Cell again{};
    store.setText(again, maker(1));
    store.put(r, 0, again);
    EXPECT_EQ(store.text(store.at(r, 0)), maker(1));
}
