#pragma once
// Compact storage of a recordset's rows (private to platform/ado).
//
// Every value is one 16-byte cell; texts live in a per-recordset arena of
// chunks, so a row set costs its cells plus its text bytes and nothing per value
// on the heap. Rows are kept in blocks of 1024 so that growing the set never
// copies it (no doubling peak).
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/ado/bulk_memory.h"

namespace ado::detail {

enum class Tag : std::uint8_t { Null = 0, Int, Real, Text, Date };

// Trivial, so that an all-zero cell is a Null, rows of them are cleared with
// a plain memory fill and a block of them is allocated without being set.
struct Cell {
    Tag tag;
    std::uint8_t pad[3];
    std::uint32_t len;  // text bytes
    union {
        double d;
        std::int64_t i;
        std::uint64_t off;  // text: chunk << 32 | offset in chunk
    };
};
static_assert(sizeof(Cell) == 16, "cells must stay 16 bytes");
static_assert(std::is_trivial_v<Cell>, "cells must stay trivial");

class TextArena {
public:
    std::uint64_t add(std::string_view s) {
        const std::size_t n = s.size();
        if (current_ >= chunks_.size() || used_ + n > chunks_[current_].size()) nextChunk(n);
        std::memcpy(chunks_[current_].data() + used_, s.data(), n);
        const std::uint64_t off = (static_cast<std::uint64_t>(current_) << 32) | used_;
        used_ += n;
        return off;
    }
    std::string_view get(std::uint64_t off, std::uint32_t len) const {
        return {chunks_[off >> 32].data() + (off & 0xffffffffu), len};
    }
    // Forgets every text; the chunks stay for the next texts (a reload of
    // the same rows writes into memory it already has).
    void clear() {
        current_ = chunks_.size();
        used_ = 0;
        reuse_ = 0;
    }
    std::size_t bytes() const { return total_; }

private:
    // Chunks double from 4 kB to a few huge pages (BulkBytes): a few texts
    // take little, many take whole huge pages.
    static constexpr std::size_t kLargestChunk = 2 * BulkBytes::kHugePage;
    void nextChunk(std::size_t need) {
        // The next kept chunk that is large enough, else a new one.
        while (reuse_ < chunks_.size() && chunks_[reuse_].size() < need) ++reuse_;
        if (reuse_ < chunks_.size()) {
            // Chunks passed over for their size are not used again.
            current_ = reuse_++;
            used_ = 0;
            return;
        }
        std::size_t size = next_;
        if (next_ < kLargestChunk) next_ *= 2;
        if (size < need) size = need;
        chunks_.emplace_back(size);
        current_ = chunks_.size() - 1;
        reuse_ = chunks_.size();
        used_ = 0;
        total_ += chunks_.back().size();
    }
    std::vector<BulkBytes> chunks_;
    std::size_t current_ = 0, used_ = 0, reuse_ = 0, next_ = 4096, total_ = 0;
};

// Row flags.
enum : std::uint8_t { RowDeleted = 1, RowPending = 2 };

class RowStore {
public:
    static constexpr unsigned kBlockShift = 10;
    static constexpr std::uint32_t kBlockRows = 1u << kBlockShift;

    // Empties the store for rows of that many columns. The memory of the
    // rows held before stays for the new ones when the width is the same,
    // so that reading a table again touches no fresh memory.
    void reset(int columns) {
        const int cols = columns < 1 ? 1 : columns;
        if (cols != cols_) {
            blocks_.clear();
            first_.reset();
            regions_.clear();
            regionUsed_ = 0;
        }
        cols_ = cols;
        rows_ = 0;
        rowid.clear();
        flags.clear();
        texts.clear();
    }
    int columns() const { return cols_; }
    std::uint32_t rows() const { return rows_; }

    // Appends a row of Null cells; returns its index.
    std::uint32_t addRow() {
        const std::uint32_t r = rows_;
        std::memset(static_cast<void*>(appendRow()), 0, sizeof(Cell) * std::size_t(cols_));
        return r;
    }
    // Appends a row whose cells the caller writes, every one, before the row
    // is read; returns its first cell. A read fills each row at once, so its
    // cells are written once and never cleared first.
    Cell* addRowToFill() { return appendRow(); }

    Cell& at(std::uint32_t row, int col) {
        return blocks_[row >> kBlockShift].cells[std::size_t(row & (kBlockRows - 1)) * cols_ + col];
    }
    const Cell& at(std::uint32_t row, int col) const {
        return blocks_[row >> kBlockShift].cells[std::size_t(row & (kBlockRows - 1)) * cols_ + col];
    }

    std::string_view text(const Cell& c) const { return texts.get(c.off, c.len); }
    void setText(Cell& c, std::string_view s) {
        c.tag = Tag::Text;
        c.len = static_cast<std::uint32_t>(s.size());
        c.off = texts.add(s);
    }

    std::vector<std::int64_t> rowid;  // row id in the base table, -1 when unknown
    std::vector<std::uint8_t> flags;
    TextArena texts;

private:
    // Cells of up to kBlockRows rows, left unset until a row is added. Only
    // the first block starts small (a set of a few rows stays small) and
    // grows in memory of its own; every later one is whole from the start,
    // cut from the regions.
    struct Block {
        Cell* cells = nullptr;
        std::uint32_t capacity = 0;  // rows
    };

    Cell* appendRow() {
        const std::uint32_t r = rows_;
        const std::uint32_t b = r >> kBlockShift;
        const std::uint32_t inBlock = r & (kBlockRows - 1);
        if (b >= blocks_.size()) {
            if (b == 0) first_.reset(new Cell[std::size_t(cols_) * 16]);
            blocks_.push_back(b == 0 ? Block{first_.get(), 16} : wholeBlock());
        }
        Block& blk = blocks_[b];
        if (inBlock >= blk.capacity) {  // only the first block grows
            const std::uint32_t capacity = blk.capacity * 4 > kBlockRows ? kBlockRows : blk.capacity * 4;
            std::unique_ptr<Cell[]> grown(new Cell[std::size_t(cols_) * capacity]);
            std::memcpy(static_cast<void*>(grown.get()), blk.cells, sizeof(Cell) * std::size_t(cols_) * inBlock);
            first_ = std::move(grown);
            blk = {first_.get(), capacity};
        }
        rowid.push_back(-1);
        flags.push_back(0);
        ++rows_;
        return blk.cells + std::size_t(inBlock) * cols_;
    }
    // A block from the last region, or from a new one as large as the
    // regions so far together (from one huge page to a few).
    Block wholeBlock() {
        const std::size_t bytes = sizeof(Cell) * std::size_t(cols_) * kBlockRows;
        if (regions_.empty() || regionUsed_ + bytes > regions_.back().size()) {
            std::size_t size = 0;
            for (const auto& g : regions_) size += g.size();
            if (size > kLargestRegion) size = kLargestRegion;
            if (size < bytes) size = bytes;
            regions_.emplace_back(size);
            regionUsed_ = 0;
        }
        Cell* cells = reinterpret_cast<Cell*>(regions_.back().data() + regionUsed_);
        regionUsed_ += bytes;
        return {cells, kBlockRows};
    }
    static constexpr std::size_t kLargestRegion = 8 * BulkBytes::kHugePage;

    int cols_ = 1;
    std::uint32_t rows_ = 0;
    std::vector<Block> blocks_;
    std::unique_ptr<Cell[]> first_;  // the first block's cells
    std::vector<BulkBytes> regions_;
    std::size_t regionUsed_ = 0;  // bytes of the last region given to blocks
};

}  // namespace ado::detail
