#pragma once
// The stored rows of a recordset by the text of one column (private to
// platform/ado), so that a filter "field = 'text'" over a large set goes to
// the rows that may match instead of comparing every row.
//
// Rows are filed under a hash of their text as the filter compares it (each
// byte by foldedByte of detail.h, nothing trimmed). The index only narrows the rows down:
// the caller still tests each row it gives with the filter itself, so a hash
// that two texts share, or a row whose value changed, costs a comparison
// and never a wrong answer. Rows added to the store are filed at the next
// look-up; a row whose stored value changes is handed to changed() and given
// at every look-up until the index is made again.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/ado/bulk_memory.h"
#include "platform/ado/row_store.h"

namespace ado::detail {

class ColumnIndex {
public:
    explicit ColumnIndex(int column) : column_(column) {}
    int column() const { return column_; }

    // Every stored row whose value in the column equals text as the filter
    // compares it, among possibly some others, each once, in no set order.
    std::vector<std::uint32_t> candidates(const RowStore& store, std::string_view text);

    // The stored value of a filed row changed.
    void changed(std::uint32_t row) {
        if (row < filed_) loose_.push_back(row);
    }
    // So many rows changed that the index should be made again.
    bool worn() const { return loose_.size() > filed_ / 8 + 1024; }

    // The hash a text is filed under (bytes folded as the filter compares them).
    static std::uint64_t keyOf(std::string_view text);

    // Files the rows added to the store since the last look-up.
    void fileNewRows(const RowStore& store);

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    // One hash and its rows: a chain through next_, rising, from head to tail.
    struct Slot {
        std::uint64_t key;
        std::uint32_t head = kNone, tail = kNone;
    };
    Slot& slotOf(std::uint64_t key);  // the key's slot, or the empty one where it would go
    void grow();

    int column_;
    std::uint32_t filed_ = 0;  // rows 0 .. filed_-1 are filed
    // In bulk memory: at millions of rows the tables' fresh pages, a few
    // megabytes, would cost the first look-up more than filing the rows.
    BulkArray<Slot> slots_;  // open addressing, a power of two in size
    std::size_t used_ = 0;
    BulkArray<std::uint32_t> next_;  // per filed row: the next row of its hash
    std::vector<std::uint32_t> loose_;
};

}  // namespace ado::detail
