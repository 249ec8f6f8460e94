#include "platform/ado/column_index.h"

#include <algorithm>
#include <string>

#include "platform/ado/detail.h"

namespace ado::detail {

std::uint64_t ColumnIndex::keyOf(std::string_view text) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (const char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 'A' && c <= 'Z') c += 32;
        h = (h ^ c) * 1099511628211ull;
    }
    return h;
}

void ColumnIndex::fileNewRows(const RowStore& store) {
    const std::uint32_t rows = store.rows();
    if (filed_ >= rows) return;
    if (filed_ == 0) rows_.reserve(rows / 8);
    std::uint64_t lastKey = 0;
    std::vector<std::uint32_t>* last = nullptr;
    for (std::uint32_t r = filed_; r < rows; ++r) {
        const Cell& c = store.at(r, column_);
        if (c.tag == Tag::Null) continue;  // a Null equals nothing
        const std::uint64_t key = c.tag == Tag::Text ? keyOf(store.text(c)) : keyOf(textOfView(viewOf(store, c)));
        // The lines of one order stand together: the same key again skips the look-up.
        if (!last || key != lastKey) {
            last = &rows_[key];
            lastKey = key;
        }
        last->push_back(r);
    }
    filed_ = rows;
}

std::vector<std::uint32_t> ColumnIndex::candidates(const RowStore& store, std::string_view text) {
    fileNewRows(store);
    std::vector<std::uint32_t> out;
    const auto it = rows_.find(keyOf(text));
    if (it != rows_.end()) out = it->second;
    if (!loose_.empty()) {
        std::sort(loose_.begin(), loose_.end());
        loose_.erase(std::unique(loose_.begin(), loose_.end()), loose_.end());
        const std::size_t filed = out.size();
        for (const std::uint32_t r : loose_)
            if (!std::binary_search(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(filed), r)) out.push_back(r);
    }
    return out;
}

}  // namespace ado::detail
