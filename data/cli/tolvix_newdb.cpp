// tolvix-newdb PATH: writes a new, empty database from the delivered schema.
// An existing file at PATH is never overwritten: the tool says so and exits 1.
#include <cstdio>
#include <exception>
#include <string>

#include "data/schema.h"
#include "platform/vb/error.h"

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]).empty() || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: tolvix-newdb PATH\n"
                             "Writes a new Tolvix database (TrovinClientBank.mdb) at PATH; never overwrites a file.\n");
        return 2;
    }
    try {
        data::createDatabase(argv[1]);
    } catch (const vb::VbError& e) {
        std::fprintf(stderr, "tolvix-newdb: %s\n", e.description().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tolvix-newdb: %s\n", e.what());
        return 1;
    }
    std::printf("tolvix-newdb: wrote %s\n", argv[1]);
    return 0;
}
