// tolvix-newdb PATH: writes a new, empty database from the delivered schema.
// An existing file at PATH is never overwritten: the tool says so and exits 1.
#include <cstdio>
#include <exception>
#include <string>

#include "data/schema.h"
#include "platform/cli/options.h"
#include "platform/vb/error.h"

namespace {
const char* const kUsage =
    "usage: tolvix-newdb [--] PATH\n"
    "Writes a new Tolvix database (TrovinClientBank.mdb) at PATH; never overwrites a file.\n";
}

int main(int argc, char** argv) {
    int status = 0;
    const auto args = cli::parse(argc, argv, {}, kUsage, status);
    if (!args) return status;
    if (args->positional.size() != 1 || args->positional[0].empty()) return cli::refuse(kUsage);
    const std::string& path = args->positional[0];
    try {
        data::createDatabase(path);
    } catch (const vb::VbError& e) {
        std::fprintf(stderr, "tolvix-newdb: %s\n", e.description().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tolvix-newdb: %s\n", e.what());
        return 1;
    }
    std::printf("tolvix-newdb: wrote %s\n", path.c_str());
    return 0;
}
