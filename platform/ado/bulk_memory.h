#pragma once
// Memory for the bulk of a row set (private to platform/ado): its cells and
// its texts. A large piece is mapped on its own, on 2 MB boundaries, and
// offered to the kernel for huge pages, so that filling it costs one page
// fault per 2 MB instead of one per 4 kB; a small piece is ordinary heap
// memory. The bytes are not set.
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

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

// A growing array of plain values in bulk memory, for the large look-up
// tables made over every row of a set: filled once, its pages cost what
// BulkBytes' cost.
template <class T>
class BulkArray {
    static_assert(std::is_trivially_copyable_v<T>, "bulk arrays hold plain values");

public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }

    // n values, each fill.
    void assign(std::size_t n, const T& fill) {
        size_ = 0;
        if (capacity() < n) bytes_ = BulkBytes(n * sizeof(T));
        append(n, fill);
    }
    // Grows to n values, the new ones fill; a move keeps room for an eighth more.
    void resize(std::size_t n, const T& fill) {
        if (n <= size_) {
            size_ = n;
            return;
        }
        if (capacity() < n) {
            BulkBytes more((n + n / 8 + 64) * sizeof(T));
            if (size_) std::memcpy(more.data(), bytes_.data(), size_ * sizeof(T));
            bytes_ = std::move(more);
        }
        append(n - size_, fill);
    }
    void swap(BulkArray& o) noexcept {
        std::swap(bytes_, o.bytes_);
        std::swap(size_, o.size_);
    }

private:
    T* data() const { return reinterpret_cast<T*>(bytes_.data()); }
    std::size_t capacity() const { return bytes_.size() / sizeof(T); }
    void append(std::size_t n, const T& fill) {
        T* at = data() + size_;
        for (std::size_t i = 0; i < n; ++i) at[i] = fill;
        size_ += n;
    }
    BulkBytes bytes_;
    std::size_t size_ = 0;
};

}  // namespace ado::detail
