#pragma once
// Compact storage of a recordset's rows (private to platform/ado).
//
// A value is stored as an 8-byte payload and a 1-byte tag: a row of n
// columns costs 9n bytes. Texts live in a per-recordset arena of chunks, each
// behind its length, and a text the arena already holds (the same maker,
// unit or order number on many lines) is stored once; so a row set costs its
// cells plus its distinct text bytes and nothing per value on the heap. Rows
// are kept in blocks of 1024 so that growing the set never copies it (no
// doubling peak).
//
// Two stores may share their cells and texts (RowStore::share): the rows
// another set holds already, unchanged, are taken without a copy. Whichever
// of the two is written first copies them for itself before the write.
//
// Cell is the form a value is read and written in; the store keeps it packed.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/ado/bulk_memory.h"

namespace ado::detail {

// A list of rows made for a set (its order, its view, an index's chains)
// keeps room for an eighth more: rows added after the read (a checkout's
// lines) go in without copying the whole list to memory new to the program,
// which at millions of rows costs the first such write tens of milliseconds.
inline void keepRoom(std::vector<std::uint32_t>& rows, std::size_t size) {
    if (rows.capacity() < size) rows.reserve(size + size / 8 + 64);
}
inline void copyRows(std::vector<std::uint32_t>& to, const std::vector<std::uint32_t>& from) {
    keepRoom(to, from.size());
    to.assign(from.begin(), from.end());
}

enum class Tag : std::uint8_t { Null = 0, Int, Real, Text, Date };

// Trivial, so that an all-zero cell is a Null.
struct Cell {
    Tag tag;
    std::uint8_t pad[3];
    std::uint32_t len;  // text bytes
    union {
        double d;
        std::int64_t i;
        std::uint64_t off;  // text: chunk << 32 | offset in chunk of its bytes
    };
};
static_assert(sizeof(Cell) == 16, "cells must stay 16 bytes");
static_assert(std::is_trivial_v<Cell>, "cells must stay trivial");

class TextArena {
public:
    // Where the text's bytes are (as Cell::off) once stored; a text held
    // already is not stored again.
    std::uint64_t add(std::string_view s) {
        own();
        const std::size_t n = s.size();
        Seen* seen = nullptr;
        std::uint64_t hash = 0;
        if (n <= kSeenLongest && seen_) {
            hash = hashOf(s);
            seen = &(*seen_)[hash & (seen_->size() - 1)];
            if (seen->hash == hash && lengthAt(seen->off - prefixBytes(n)) == n && sameBytes(bytesAt(seen->off), s))
                return seen->off;
        }
        const std::size_t prefix = prefixBytes(n);
        if (current_ >= chunks().size() || used_ + prefix + n > chunks()[current_].size()) nextChunk(prefix + n);
        char* at = chunks()[current_].data() + used_;
        for (std::size_t left = n;; left >>= 7) {  // the length, 7 bits a byte, low bits first
            *at++ = static_cast<char>((left & 0x7f) | (left >= 0x80 ? 0x80 : 0));
            if (left < 0x80) break;
        }
        std::memcpy(at, s.data(), n);
        const std::uint64_t off = (static_cast<std::uint64_t>(current_) << 32) | (used_ + prefix);
        used_ += prefix + n;
        stored_ += prefix + n;
        if (seen) *seen = {hash, off};
        else if (!seen_ && stored_ >= kSeenFrom) seen_ = std::make_shared<std::vector<Seen>>(kSeenSlots);
        return off;
    }
    std::string_view get(std::uint64_t off, std::uint32_t len) const { return {bytesAt(off), len}; }
    // The length of the text whose length starts at off.
    std::uint32_t lengthAt(std::uint64_t off) const {
        const auto* p = reinterpret_cast<const unsigned char*>(bytesAt(off));
        std::uint32_t len = 0;
        for (unsigned shift = 0;; shift += 7) {
            len |= static_cast<std::uint32_t>(*p & 0x7f) << shift;
            if (!(*p++ & 0x80)) return len;
        }
    }
    // The bytes the length of a text of n bytes takes before it.
    static constexpr std::size_t prefixBytes(std::size_t n) {
        std::size_t k = 1;
        while (n >= 0x80) {
            n >>= 7;
            ++k;
        }
        return k;
    }
    // Forgets every text; the chunks stay for the next texts (a reload of
    // the same rows writes into memory it already has), unless another
    // store still reads them.
    void clear() {
        if (shared()) *this = TextArena();
        current_ = chunks().size();
        used_ = 0;
        reuse_ = 0;
        stored_ = 0;
        seen_.reset();
    }
    std::size_t bytes() const { return total_; }

    // Whether another arena reads these chunks too.
    bool shared() const { return chunks_ && chunks_.use_count() > 1; }
    // The chunks and the index of texts seen for itself: copied when another
    // arena reads them too, so that a text stored here never lands in the other's.
    void own() {
        if (seen_ && seen_.use_count() > 1) seen_ = std::make_shared<std::vector<Seen>>(*seen_);
        if (!shared()) return;
        auto mine = std::make_shared<std::vector<BulkBytes>>();
        mine->reserve(chunks_->size());
        for (const BulkBytes& chunk : *chunks_) {
            mine->emplace_back(chunk.size());
            if (chunk.size()) std::memcpy(mine->back().data(), chunk.data(), chunk.size());
        }
        chunks_ = std::move(mine);
    }

private:
    const char* bytesAt(std::uint64_t off) const { return (*chunks_)[off >> 32].data() + (off & 0xffffffffu); }
    std::vector<BulkBytes>& chunks() {
        if (!chunks_) chunks_ = std::make_shared<std::vector<BulkBytes>>();
        return *chunks_;
    }
    // The texts stored last by their hash, so that a text met again is found:
    // kept from the arena's first few hundred kB on (a few rows need none).
    struct Seen {
        std::uint64_t hash = 0;  // of no text: a hash is never 0
        std::uint64_t off = 0;
    };
    static constexpr std::size_t kSeenLongest = 64;
    static constexpr std::size_t kSeenFrom = std::size_t(256) << 10;
    static constexpr std::size_t kSeenSlots = std::size_t(1) << 15;
    // Short texts are read in words: at most 8 bytes from p, the last ones
    // overlapping the words before them (the length is hashed too).
    static std::uint64_t tailWord(const char* p, std::size_t n) {
        std::uint64_t w = 0;
        if (n >= 8) {
            std::memcpy(&w, p + n - 8, 8);
        } else if (n >= 4) {
            std::uint32_t lo, hi;
            std::memcpy(&lo, p, 4);
            std::memcpy(&hi, p + n - 4, 4);
            w = std::uint64_t(hi) << 32 | lo;
        } else if (n > 0) {
            w = std::uint64_t(static_cast<unsigned char>(p[0])) | std::uint64_t(static_cast<unsigned char>(p[n / 2])) << 8 |
                std::uint64_t(static_cast<unsigned char>(p[n - 1])) << 16;
        }
        return w;
    }
    static std::uint64_t hashOf(std::string_view s) {
        constexpr std::uint64_t kMix = 0x9e3779b97f4a7c15ull;
        const char* p = s.data();
        const std::size_t n = s.size();
        std::uint64_t h = (n + 1) * kMix, w;
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            std::memcpy(&w, p + i, 8);
            h = (h ^ w) * kMix;
            h ^= h >> 32;
        }
        h = (h ^ tailWord(p, n)) * kMix;
        h ^= h >> 29;
        return h | (std::uint64_t(1) << 63);
    }
    // Whether the n bytes at a are b's (n is b's length), a word at a time.
    static bool sameBytes(const char* a, std::string_view b) {
        const char* p = b.data();
        const std::size_t n = b.size();
        std::uint64_t x, y;
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            std::memcpy(&x, a + i, 8);
            std::memcpy(&y, p + i, 8);
            if (x != y) return false;
        }
        return tailWord(a, n) == tailWord(p, n);
    }
    // Chunks double from 4 kB to a few huge pages (BulkBytes): a few texts
    // take little, many take whole huge pages.
    static constexpr std::size_t kLargestChunk = 2 * BulkBytes::kHugePage;
    void nextChunk(std::size_t need) {
        // The next kept chunk that is large enough, else a new one.
        std::vector<BulkBytes>& chunks_ = chunks();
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
    // Shared with the arena of a store that shares this one's rows.
    std::shared_ptr<std::vector<BulkBytes>> chunks_;
    // Shared as the chunks are, until either arena stores a text: a store
    // shared for a window reading the same rows copies no index it never uses.
    std::shared_ptr<std::vector<Seen>> seen_;
    std::size_t current_ = 0, used_ = 0, reuse_ = 0, next_ = 4096, total_ = 0, stored_ = 0;
};

// Row flags.
enum : std::uint8_t { RowDeleted = 1, RowPending = 2 };

class RowStore {
public:
    static constexpr unsigned kBlockShift = 10;
    static constexpr std::uint32_t kBlockRows = 1u << kBlockShift;

    RowStore() = default;
    RowStore(RowStore&&) noexcept = default;
    RowStore& operator=(RowStore&&) noexcept = default;
    // Shared only on purpose (share), never by an unnoticed copy.
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    // A store holding the same rows without a copy of their cells or texts;
    // the first write to either copies them for the one written.
    RowStore share() const {
        RowStore s;
        s.rowid = rowid;
        s.flags = flags;
        s.texts = texts;
        s.cols_ = cols_;
        s.rows_ = rows_;
        s.blocks_ = blocks_;
        s.memory_ = memory_;
        s.regionUsed_ = regionUsed_;
        return s;
    }
    // Whether another store reads these cells or texts too.
    bool shared() const { return (memory_ && memory_.use_count() > 1) || texts.shared(); }

    // Empties the store for rows of that many columns. The memory of the
    // rows held before stays for the new ones when the width is the same,
    // so that reading a table again touches no fresh memory.
    void reset(int columns) {
        const int cols = columns < 1 ? 1 : columns;
        if (cols != cols_ || (memory_ && memory_.use_count() > 1)) {
            blocks_.clear();
            memory_.reset();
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
        const std::uint32_t r = appendRow();
        Block& blk = blocks_[r >> kBlockShift];
        const std::size_t at = std::size_t(r & (kBlockRows - 1)) * cols_;
        std::memset(blk.payloads + at, 0, sizeof(std::uint64_t) * std::size_t(cols_));
        std::memset(blk.tags + at, 0, std::size_t(cols_));
        return r;
    }
    // Appends a row whose cells the caller puts, every one, before the row
    // is read; returns its index. A read fills each row at once, so its
    // cells are written once and never cleared first.
    std::uint32_t addRowToFill() { return appendRow(); }

    Cell at(std::uint32_t row, int col) const {
        const Block& blk = blocks_[row >> kBlockShift];
        const std::size_t at = std::size_t(row & (kBlockRows - 1)) * cols_ + std::size_t(col);
        Cell c{};
        c.tag = blk.tags[at];
        c.off = blk.payloads[at];
        if (c.tag == Tag::Text) {
            c.len = texts.lengthAt(c.off);
            c.off += TextArena::prefixBytes(c.len);
        }
        return c;
    }
    Tag tag(std::uint32_t row, int col) const {
        return blocks_[row >> kBlockShift].tags[std::size_t(row & (kBlockRows - 1)) * cols_ + std::size_t(col)];
    }
    // The cell's value as held: for a text where its length is in the arena,
    // so that two cells of one tag hold one value where these are equal.
    std::uint64_t payload(std::uint32_t row, int col) const {
        return blocks_[row >> kBlockShift].payloads[std::size_t(row & (kBlockRows - 1)) * cols_ + std::size_t(col)];
    }
    // Stores c, a value read from this store or made by its setText (or
    // holding no text).
    void put(std::uint32_t row, int col, const Cell& c) {
        ownCells();
        Block& blk = blocks_[row >> kBlockShift];
        const std::size_t at = std::size_t(row & (kBlockRows - 1)) * cols_ + std::size_t(col);
        blk.tags[at] = c.tag;
        blk.payloads[at] = c.tag == Tag::Text ? c.off - TextArena::prefixBytes(c.len) : c.tag == Tag::Null ? 0 : c.off;
    }

    std::string_view text(const Cell& c) const { return texts.get(c.off, c.len); }
    // c as the text s, held by this store.
    void setText(Cell& c, std::string_view s) {
        c.tag = Tag::Text;
        c.len = static_cast<std::uint32_t>(s.size());
        c.off = texts.add(s);
    }

    std::vector<std::int64_t> rowid;  // row id in the base table, -1 when unknown
    std::vector<std::uint8_t> flags;
    TextArena texts;

private:
    // What holds the cells, shared by the stores that share the rows.
    struct Memory {
        std::unique_ptr<std::uint64_t[]> first;  // the first block's memory
        std::vector<BulkBytes> regions;
    };
    Memory& memory() {
        if (!memory_) memory_ = std::make_shared<Memory>();
        return *memory_;
    }
    // The cells for this store itself: copied block by block when another
    // store reads them too.
    void ownCells() {
        if (!memory_ || memory_.use_count() == 1) return;
        const std::vector<Block> from = std::move(blocks_);
        const std::shared_ptr<Memory> theirs = std::move(memory_);
        blocks_.clear();
        regionUsed_ = 0;
        // The blocks that hold rows; one kept from before a reset holds none.
        const std::size_t used = (std::size_t(rows_) + kBlockRows - 1) >> kBlockShift;
        for (std::size_t b = 0; b < used && b < from.size(); ++b) {
            const std::uint32_t held = std::min<std::uint32_t>(kBlockRows, rows_ - std::uint32_t(b) * kBlockRows);
            Block to;
            if (b == 0) {
                memory().first = firstMemory(from[0].capacity);
                to = blockAt(reinterpret_cast<char*>(memory().first.get()), from[0].capacity);
            } else {
                to = wholeBlock();
            }
            const std::size_t cells = std::size_t(cols_) * held;
            std::memcpy(to.payloads, from[b].payloads, sizeof(std::uint64_t) * cells);
            std::memcpy(to.tags, from[b].tags, cells);
            blocks_.push_back(to);
        }
    }
    // Cells of up to kBlockRows rows, left unset until a row is added: the
    // payloads of its rows one after another, then their tags. Only the first
    // block starts small (a set of a few rows stays small) and grows in memory
    // of its own; every later one is whole from the start, cut from the
    // regions.
    struct Block {
        std::uint64_t* payloads = nullptr;
        Tag* tags = nullptr;
        std::uint32_t capacity = 0;  // rows
    };
    std::size_t blockBytes(std::uint32_t capacity) const {
        return (sizeof(std::uint64_t) + 1) * std::size_t(cols_) * capacity;
    }
    // A block over memory of blockBytes(capacity) bytes, 8-byte aligned.
    Block blockAt(char* memory, std::uint32_t capacity) const {
        auto* payloads = reinterpret_cast<std::uint64_t*>(memory);
        return {payloads, reinterpret_cast<Tag*>(payloads + std::size_t(cols_) * capacity), capacity};
    }
    std::unique_ptr<std::uint64_t[]> firstMemory(std::uint32_t capacity) const {
        return std::unique_ptr<std::uint64_t[]>(new std::uint64_t[(blockBytes(capacity) + 7) / 8]);
    }

    std::uint32_t appendRow() {
        ownCells();
        const std::uint32_t r = rows_;
        const std::uint32_t b = r >> kBlockShift;
        const std::uint32_t inBlock = r & (kBlockRows - 1);
        if (b >= blocks_.size()) {
            if (b == 0) memory().first = firstMemory(16);
            blocks_.push_back(b == 0 ? blockAt(reinterpret_cast<char*>(memory().first.get()), 16) : wholeBlock());
        }
        Block& blk = blocks_[b];
        if (inBlock >= blk.capacity) {  // only the first block grows
            const std::uint32_t capacity = blk.capacity * 4 > kBlockRows ? kBlockRows : blk.capacity * 4;
            std::unique_ptr<std::uint64_t[]> grown = firstMemory(capacity);
            const Block to = blockAt(reinterpret_cast<char*>(grown.get()), capacity);
            const std::size_t cells = std::size_t(cols_) * inBlock;
            std::memcpy(to.payloads, blk.payloads, sizeof(std::uint64_t) * cells);
            std::memcpy(to.tags, blk.tags, cells);
            memory().first = std::move(grown);
            blk = to;
        }
        rowid.push_back(-1);
        flags.push_back(0);
        ++rows_;
        return r;
    }
    // A block from the last region, or from a new one as large as the
    // regions so far together (from one huge page to a few).
    Block wholeBlock() {
        const std::size_t bytes = blockBytes(kBlockRows);
        std::vector<BulkBytes>& regions_ = memory().regions;
        if (regions_.empty() || regionUsed_ + bytes > regions_.back().size()) {
            std::size_t size = 0;
            for (const auto& g : regions_) size += g.size();
            if (size > kLargestRegion) size = kLargestRegion;
            if (size < bytes) size = bytes;
            regions_.emplace_back(size);
            regionUsed_ = 0;
        }
        const Block blk = blockAt(regions_.back().data() + regionUsed_, kBlockRows);
        regionUsed_ += bytes;
        return blk;
    }
    static constexpr std::size_t kLargestRegion = 8 * BulkBytes::kHugePage;

    int cols_ = 1;
    std::uint32_t rows_ = 0;
    std::vector<Block> blocks_;
    std::shared_ptr<Memory> memory_;
    std::size_t regionUsed_ = 0;  // bytes of the last region given to blocks
};

}  // namespace ado::detail
