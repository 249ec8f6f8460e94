#pragma once
// The command line of the shop's tools (tolvix-newdb, tolvix-sql, tolvix-gendb)
// and of the import's reader programs (tolvix-xlsread, tolvix-mdbread).
// Every tool reads its arguments the same way: -h or --help prints the usage
// and ends with status 0; an argument that begins with "-" and is not one of
// the tool's options prints the usage and ends with status 2, so an option
// typed wrongly is never taken for a path; "--" ends the options, so a path
// that begins with "-" can still be given after it. A lone "-" is refused too:
// no tool reads standard input.
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct Parsed {
    std::vector<std::string> positional;
    std::map<std::string, std::string, std::less<>> values;  // option name -> its value
    bool has(std::string_view option) const { return values.find(option) != values.end(); }
};

// Reads argv. valueOptions are the options that take a value ("--filter F");
// usage is printed as it stands. Returns the arguments, or the exit status the
// tool ends with (0 after the help, 2 after a refusal).
inline std::optional<Parsed> parse(int argc, char** argv, const std::vector<std::string>& valueOptions,
                                   const char* usage, int& exitStatus) {
    const char* tool = argc > 0 ? argv[0] : "tool";
    if (const char* slash = std::strrchr(tool, '/')) tool = slash + 1;
    Parsed out;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (optionsEnded || a.empty() || a[0] != '-') {
            out.positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a == "-h" || a == "--help") {
            std::fputs(usage, stdout);
            exitStatus = 0;
            return std::nullopt;
        }
        bool known = false;
        for (const std::string& o : valueOptions) {
            if (a != o) continue;
            known = true;
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s: %s needs a value\n", tool, a.c_str());
                std::fputs(usage, stderr);
                exitStatus = 2;
                return std::nullopt;
            }
            out.values[o] = argv[++i];
        }
        if (!known) {
            std::fprintf(stderr, "%s: unknown option %s\n", tool, a.c_str());
            std::fputs(usage, stderr);
            exitStatus = 2;
            return std::nullopt;
        }
    }
    exitStatus = 0;
    return out;
}

// The usage on standard error and status 2, for a wrong number of arguments.
inline int refuse(const char* usage) {
    std::fputs(usage, stderr);
    return 2;
}

}  // namespace cli
