// tolvix-gendb PATH [customers lines products]: writes a generated shop database
// (default 10000 customers, 200000 purchase lines, 5000 products). An existing
// file at PATH is replaced.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "bench/generator/generator.h"
#include "platform/vb/error.h"

namespace {
bool readCount(const char* s, int& out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (!*s || *end || v < 0 || v > 100000000) return false;
    out = static_cast<int>(v);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    benchgen::Size size;
    if (!(argc == 2 || argc == 5) || (argc == 5 && !(readCount(argv[2], size.customers) &&
                                                    readCount(argv[3], size.purchaseLines) &&
                                                    readCount(argv[4], size.products)))) {
        std::fprintf(stderr, "usage: tolvix-gendb PATH [customers lines products]\n"
                             "Writes a generated database at PATH (default 10000 200000 5000); replaces PATH.\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    try {
        benchgen::generate(argv[1], size);
    } catch (const vb::VbError& e) {
        std::fprintf(stderr, "tolvix-gendb: %s\n", e.description().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tolvix-gendb: %s\n", e.what());
        return 1;
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("tolvix-gendb: wrote %s (%d customers, %d lines, %d products) in %.2f s\n", argv[1], size.customers,
                size.purchaseLines, size.products, secs);
    return 0;
}
