#pragma once
// Memory for the bulk of a row set (private to platform/ado): its cells and
// its texts. A large piece is mapped on its own, on 2 MB boundaries, and
// offered to the kernel for huge pages, so that filling it costs one page
// fault per 2 MB instead of one per 4 kB; a small piece is ordinary heap
// memory. The bytes are not set.
#include <cstddef>

namespace ado::detail {

// A large row set that lived on the heap was freed: unless the memory is
// taken again within a moment, the heap's free pages go back to the system.
void trimHeapSoon();

class BulkBytes {
public:
    // From this size on, a piece is mapped on its own.
    static constexpr std::size_t kHugePage = std::size_t(2) << 20;

    BulkBytes() = default;
    // At least bytes; throws std::bad_alloc when there is no memory.
    explicit BulkBytes(std::size_t bytes);
    ~BulkBytes() { release(); }
    BulkBytes(BulkBytes&& o) noexcept : data_(o.data_), size_(o.size_), mapped_(o.mapped_) { o.data_ = nullptr; }
    BulkBytes& operator=(BulkBytes&& o) noexcept {
        if (this != &o) {
            release();
            data_ = o.data_;
            size_ = o.size_;
            mapped_ = o.mapped_;
            o.data_ = nullptr;
        }
        return *this;
    }
    BulkBytes(const BulkBytes&) = delete;
    BulkBytes& operator=(const BulkBytes&) = delete;

    char* data() const { return data_; }
    // What may be used: the size asked for, or more for a mapped piece.
    std::size_t size() const { return data_ ? size_ : 0; }

private:
    void release() noexcept;
    char* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
};

}  // namespace ado::detail
