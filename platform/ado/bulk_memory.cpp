#include "platform/ado/bulk_memory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace ado::detail {

namespace {

// Mapped pieces given back, kept for the next ones of their size for a
// moment: a table read again at once (a requery, a reopen after a write)
// fills memory that is already there instead of memory the kernel has to
// clear and map anew. A piece not taken again within kKeepFor goes back to
// the system, so that the memory of a closed window is the system's again;
// what is kept at once stays within a bound.
constexpr std::size_t kKeptAtMost = std::size_t(256) << 20;
constexpr std::chrono::milliseconds kKeepFor{1000};

struct Piece {
    char* data;
    std::size_t size;
    std::chrono::steady_clock::time_point until;
};

struct Kept {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Piece> pieces;  // in the order they were kept, so the first goes back first
    std::size_t bytes = 0;
    bool sweeping = false;  // a thread gives back the pieces whose time is up
    // The heap's free pages go back at trimAt (a large set of rows on the heap was freed).
    bool trimDue = false;
    std::chrono::steady_clock::time_point trimAt;
};

Kept& kept() {
    static Kept* k = new Kept;  // never destroyed: pieces may be given back as the program ends
    return *k;
}

// Gives back each kept piece when its time is up, and the heap's free pages
// when a trim is due; ends when nothing is kept or due.
void sweep() {
    Kept& k = kept();
    std::unique_lock<std::mutex> hold(k.lock);
    while (!k.pieces.empty() || k.trimDue) {
        auto until = k.trimAt;
        if (!k.pieces.empty() && (!k.trimDue || k.pieces.front().until < until)) until = k.pieces.front().until;
        if (k.changed.wait_until(hold, until) != std::cv_status::timeout && std::chrono::steady_clock::now() < until)
            continue;
        const auto now = std::chrono::steady_clock::now();
        std::vector<Piece> due;
        while (!k.pieces.empty() && k.pieces.front().until <= now) {
            due.push_back(k.pieces.front());
            k.bytes -= k.pieces.front().size;
            k.pieces.erase(k.pieces.begin());
        }
        // The set these pieces held also had its row ids, orders and small
        // pieces on the heap, freed with it: the heap's free pages go back
        // too (the allocator keeps them otherwise, below its later blocks).
        const bool trim = !due.empty() || (k.trimDue && k.trimAt <= now);
        if (trim) k.trimDue = false;
        hold.unlock();
        for (const Piece& p : due) munmap(p.data, p.size);
        if (trim) malloc_trim(0);
        hold.lock();
    }
    k.sweeping = false;
}

// Starts the thread that gives memory back, where none runs; false where no
// thread can be started.
bool startSweeping(Kept& k) {
    if (k.sweeping) return true;
    try {
        std::thread(sweep).detach();
    } catch (const std::system_error&) {
        return false;
    }
    k.sweeping = true;
    return true;
}

char* takeKept(std::size_t size) {
    Kept& k = kept();
    const std::lock_guard<std::mutex> hold(k.lock);
    // The first kept of its size: a set frees its pieces in the order it
    // took them, so a set read again takes them in that order, and its last,
    // partly filled piece is the one the set before filled as far; taking the
    // last kept first would end the new set on a piece filled whole.
    for (std::size_t i = 0; i < k.pieces.size(); ++i)
        if (k.pieces[i].size == size) {
            char* p = k.pieces[i].data;
            k.pieces.erase(k.pieces.begin() + static_cast<std::ptrdiff_t>(i));
            k.bytes -= size;
            k.changed.notify_all();
            return p;
        }
    return nullptr;
}

bool keep(char* data, std::size_t size) {
    Kept& k = kept();
    const std::lock_guard<std::mutex> hold(k.lock);
    if (k.bytes + size > kKeptAtMost) return false;
    if (!startSweeping(k)) return false;  // no thread to give it back later: given back now
    k.pieces.push_back({data, size, std::chrono::steady_clock::now() + kKeepFor});
    k.bytes += size;
    return true;
}

}  // namespace

void trimHeapSoon() {
    Kept& k = kept();
    const std::lock_guard<std::mutex> hold(k.lock);
    if (k.trimDue) return;
    k.trimAt = std::chrono::steady_clock::now() + kKeepFor;
    k.trimDue = true;
    if (!startSweeping(k)) {
        k.trimDue = false;
        return;
    }
    k.changed.notify_all();
}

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
