#include "platform/ado/column_index.h"

#include <algorithm>
#include <string>

#include "platform/ado/detail.h"

namespace ado::detail {

std::uint64_t ColumnIndex::keyOf(std::string_view text) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (const char ch : text) h = (h ^ foldedByte(ch)) * 1099511628211ull;
    return h;
}

ColumnIndex::Slot& ColumnIndex::slotOf(std::uint64_t key) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>(key ^ (key >> 29)) & mask;
    while (slots_[i].head != kNone && slots_[i].key != key) i = (i + 1) & mask;
    return slots_[i];
}

void ColumnIndex::grow() {
    BulkArray<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
    for (const Slot& s : old)
        if (s.head != kNone) slotOf(s.key) = s;
}

void ColumnIndex::fileNewRows(const RowStore& store) {
    const std::uint32_t rows = store.rows();
    if (filed_ >= rows) return;
    next_.resize(rows, kNone);
    if (slots_.empty()) {
        std::size_t size = 1024;
        while (size < std::size_t(rows - filed_) / 4) size *= 2;
        slots_.assign(size, Slot{});
    }
    std::uint64_t lastKey = 0;
    Slot* last = nullptr;
    // The cell filed last as held: a text stored once is held once, so the
    // lines of one order that share a number share the held value too, and
    // are filed with it without reading the text again.
    Tag lastTag = Tag::Null;
    std::uint64_t lastPayload = 0;
    for (std::uint32_t r = filed_; r < rows; ++r) {
        const Tag tag = store.tag(r, column_);
        if (tag == Tag::Null) continue;  // a Null equals nothing
        const std::uint64_t payload = store.payload(r, column_);
        if (last && tag == lastTag && payload == lastPayload) {
            next_[last->tail] = r;
            last->tail = r;
            continue;
        }
        lastTag = tag;
        lastPayload = payload;
        const Cell c = store.at(r, column_);
        const std::uint64_t key = c.tag == Tag::Text ? keyOf(store.text(c)) : keyOf(textOfView(viewOf(store, c)));
        // The lines of one order stand together: the same key again skips the look-up.
        if (!last || key != lastKey) {
            if (2 * (used_ + 1) > slots_.size()) grow();
            last = &slotOf(key);
            lastKey = key;
            if (last->head == kNone) {
                last->key = key;
                last->head = r;
                last->tail = r;
                ++used_;
                continue;
            }
        }
        next_[last->tail] = r;
        last->tail = r;
    }
    filed_ = rows;
}

std::vector<std::uint32_t> ColumnIndex::candidates(const RowStore& store, std::string_view text) {
    fileNewRows(store);
    std::vector<std::uint32_t> out;
    if (!slots_.empty())
        for (std::uint32_t r = slotOf(keyOf(text)).head; r != kNone; r = next_[r]) out.push_back(r);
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
