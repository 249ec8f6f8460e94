#pragma once
// A deterministic database of a busy shop for benchmarks: customers, products,
// purchase lines and journals with realistic Chinese texts and dates spread
// over several years.
#include <cstdint>
#include <string>

namespace benchgen {

struct Size {
    int customers = 10000;
    int purchaseLines = 200000;
    int products = 5000;
    int journalRows = 2000;  // per journal (stock-in, returns, transfers, scrap)
    std::uint64_t seed = 20041121;
};

// Writes a new database at path (made from the delivered schema, then filled).
// An existing file at path is replaced.
void generate(const std::string& path, const Size& size);

// A generated database cached under the system's temporary folder, keyed by
// size and seed, made on first use. Returns its path.
std::string cachedDatabase(const Size& size);

}  // namespace benchgen
