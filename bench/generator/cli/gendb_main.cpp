// tolvix-gendb PATH [customers lines products]: writes a generated shop database
// (default 10000 customers, 200000 purchase lines, 5000 products). An existing
// file at PATH is replaced.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "bench/generator/generator.h"
#include "platform/cli/options.h"
#include "platform/vb/error.h"

namespace {
bool readCount(const char* s, int& out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (!*s || *end || v < 0 || v > 100000000) return false;
    out = static_cast<int>(v);
    return true;
}

const char* const kUsage =
    "usage: tolvix-gendb [--] PATH [customers lines products]\n"
    "Writes a generated database at PATH (default 10000 200000 5000); replaces PATH.\n";
}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    const auto args = cli::parse(argc, argv, {}, kUsage, status);
    if (!args) return status;
    const std::vector<std::string>& a = args->positional;
    benchgen::Size size;
    if (!(a.size() == 1 || a.size() == 4) || a[0].empty() ||
        (a.size() == 4 && !(readCount(a[1].c_str(), size.customers) && readCount(a[2].c_str(), size.purchaseLines) &&
                            readCount(a[3].c_str(), size.products))))
        return cli::refuse(kUsage);
    const std::string& path = a[0];
    const auto start = std::chrono::steady_clock::now();
    try {
        benchgen::generate(path, size);
    } catch (const vb::VbError& e) {
        std::fprintf(stderr, "tolvix-gendb: %s\n", e.description().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tolvix-gendb: %s\n", e.what());
        return 1;
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("tolvix-gendb: wrote %s (%d customers, %d lines, %d products) in %.2f s\n", path.c_str(), size.customers,
                size.purchaseLines, size.products, secs);
    return 0;
}
