#include "platform/ado/bulk_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace ado::detail {

BulkBytes::BulkBytes(std::size_t bytes) {
    if (bytes < kHugePage) {
        data_ = new char[bytes == 0 ? 1 : bytes];
        size_ = bytes;
        return;
    }
    const std::size_t size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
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
    if (mapped_) munmap(data_, size_);
    else delete[] data_;
    data_ = nullptr;
}

}  // namespace ado::detail
