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

namespace ado::detail {

enum class Tag : std::uint8_t { Null = 0, Int, Real, Text, Date };

// Trivial, so that a value-initialised (all zero) cell is a Null and blocks of
// them are cleared with a plain memory fill.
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
        if (current_ >= chunks_.size() || used_ + n > chunks_[current_].size) nextChunk(n);
        std::memcpy(chunks_[current_].bytes.get() + used_, s.data(), n);
        const std::uint64_t off = (static_cast<std::uint64_t>(current_) << 32) | used_;
        used_ += n;
        return off;
    }
    std::string_view get(std::uint64_t off, std::uint32_t len) const {
        return {chunks_[off >> 32].bytes.get() + (off & 0xffffffffu), len};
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
    struct Chunk {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
    };
    void nextChunk(std::size_t need) {
        // The next kept chunk that is large enough, else a new one.
        while (reuse_ < chunks_.size() && chunks_[reuse_].size < need) ++reuse_;
        if (reuse_ < chunks_.size()) {
            // Chunks passed over for their size are not used again.
            current_ = reuse_++;
            used_ = 0;
            return;
        }
        std::size_t size = next_;
        if (next_ < (std::size_t(1) << 20)) next_ *= 2;
        if (size < need) size = need;
        chunks_.push_back({std::unique_ptr<char[]>(new char[size == 0 ? 1 : size]), size});
        current_ = chunks_.size() - 1;
        reuse_ = chunks_.size();
        used_ = 0;
        total_ += size;
    }
    std::vector<Chunk> chunks_;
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
        if (cols != cols_) blocks_.clear();
        for (auto& blk : blocks_) blk.clear();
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
        const std::uint32_t b = r >> kBlockShift;
        if (b >= blocks_.size()) {
            blocks_.emplace_back();
            blocks_.back().reserve(std::size_t(cols_) * (b == 0 ? 16 : kBlockRows));
        }
        auto& blk = blocks_[b];
        if (blk.size() + cols_ > blk.capacity()) {
            std::size_t cap = blk.capacity() * 4;
            const std::size_t full = std::size_t(cols_) * kBlockRows;
            blk.reserve(cap > full ? full : cap);
        }
        blk.resize(blk.size() + cols_);
        rowid.push_back(-1);
        flags.push_back(0);
        return rows_++;
    }

    Cell& at(std::uint32_t row, int col) {
        return blocks_[row >> kBlockShift][std::size_t(row & (kBlockRows - 1)) * cols_ + col];
    }
    const Cell& at(std::uint32_t row, int col) const {
        return blocks_[row >> kBlockShift][std::size_t(row & (kBlockRows - 1)) * cols_ + col];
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
    int cols_ = 1;
    std::uint32_t rows_ = 0;
    std::vector<std::vector<Cell>> blocks_;
};

}  // namespace ado::detail
