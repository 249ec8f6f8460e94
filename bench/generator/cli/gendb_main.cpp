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
// Accepts what strtol reads in base 10, including leading blanks and a plus sign, provided nothing
// follows: "12x" leaves end on the x and fails. An empty text needs its own test because end then
// also points at a terminator. An overflowing number is clamped by strtol to a value above the
// limit and so refused. out changes only on success.
bool readCount(const char* s, int& out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (!*s || *end || v < 0 || v > 100000000) return false;
    out = static_cast<int>(v);
    return true;
}

// What is wrong with the arguments after the options, "" when nothing is; the
// counts given are read into size.
std::string argumentFault(const std::vector<std::string>& a, benchgen::Size& size) {
    const char* const names[] = {"the customer count", "the line count", "the product count"};
    int* const counts[] = {&size.customers, &size.purchaseLines, &size.products};
    if (a.empty()) return "PATH is missing";
    if (a[0].empty()) return "PATH is empty";
    if (a.size() > 4) return "too many arguments";
    // The counts come all together or not at all. With PATH and one count a.size() is 2, so the
    // loop starts at index 1 and reports "the line count and the product count are missing".
    if (a.size() > 1 && a.size() < 4) {
        std::string missing;
        for (std::size_t i = a.size() - 1; i < 3; ++i) missing += (missing.empty() ? "" : " and ") + std::string(names[i]);
        return missing + (a.size() == 3 ? " is missing" : " are missing");
    }
    // Argument i fills counts[i - 1], because a[0] is PATH. Counts before a bad one are already
    // stored, which does no harm as main stops on a fault.
    for (std::size_t i = 1; i < a.size(); ++i)
        if (!readCount(a[i].c_str(), *counts[i - 1]))
            return std::string(names[i - 1]) + " is not a whole number from 0 to 100000000: " + a[i];
    return {};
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
    // With PATH alone, size keeps its default member values.
    if (const std::string fault = argumentFault(a, size); !fault.empty()) {
        std::fprintf(stderr, "tolvix-gendb: %s\n", fault.c_str());
        return cli::refuse(kUsage);
    }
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
    // Read from the steady clock, so adjusting the system time during a run does not distort the
    // figure.
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("tolvix-gendb: wrote %s (%d customers, %d lines, %d products) in %.2f s\n", path.c_str(), size.customers,
                size.purchaseLines, size.products, secs);
    return 0;
}
