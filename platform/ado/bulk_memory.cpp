#include "platform/ado/bulk_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace ado::detail {

namespace {

// Mapped pieces given back, kept for the next ones of their size: a table
// read again (a requery, a reopen after a write, the next start of a window)
// fills memory that is already there instead of memory the kernel has to
// clear and map anew. What is kept stays within a bound.
constexpr std::size_t kKeptAtMost = std::size_t(256) << 20;

struct Kept {
    std::mutex lock;
    std::vector<std::pair<char*, std::size_t>> pieces;
    std::size_t bytes = 0;
};

Kept& kept() {
    static Kept* k = new Kept;  // never destroyed: pieces may be given back as the program ends
    return *k;
}

char* takeKept(std::size_t size) {
    Kept& k = kept();
    const std::lock_guard<std::mutex> hold(k.lock);
    for (std::size_t i = k.pieces.size(); i-- > 0;)
        if (k.pieces[i].second == size) {
            char* p = k.pieces[i].first;
            k.pieces.erase(k.pieces.begin() + static_cast<std::ptrdiff_t>(i));
            k.bytes -= size;
            return p;
        }
    return nullptr;
}

bool keep(char* data, std::size_t size) {
    Kept& k = kept();
    const std::lock_guard<std::mutex> hold(k.lock);
    if (k.bytes + size > kKeptAtMost) return false;
    k.pieces.emplace_back(data, size);
    k.bytes += size;
    return true;
}

}  // namespace

BulkBytes::BulkBytes(std::size_t bytes) {
    if (bytes < kHugePage) {
        data_ = new char[bytes == 0 ? 1 : bytes];
        size_ = bytes;
        return;
    }
    const std::size_t size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    if (char* p = takeKept(size)) {
        data_ = p;
        size_ = size;
        mapped_ = true;
        return;
    }
    // Mapped one huge page larger, so that a 2 MB boundary can be cut from it
    // whatever address the kernel chose; what lies outside is given back.
    const std::size_t span = size + kHugePage;
    void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    char* base = static_cast<char*>(p);
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(base);
    char* aligned = base + ((kHugePage - at % kHugePage) % kHugePage);
    if (aligned > base) munmap(base, static_cast<std::size_t>(aligned - base));
    char* end = aligned + size;
    if (base + span > end) munmap(end, static_cast<std::size_t>(base + span - end));
    // A kernel without huge pages for this memory leaves it at 4 kB pages: the
    // memory works the same.
    madvise(aligned, size, MADV_HUGEPAGE);
    data_ = aligned;
    size_ = size;
    mapped_ = true;
}

void BulkBytes::release() noexcept {
    if (!data_) return;
    if (mapped_) {
        if (!keep(data_, size_)) munmap(data_, size_);
    }
    else delete[] data_;
    data_ = nullptr;
}

}  // namespace ado::detail
