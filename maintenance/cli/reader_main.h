#pragma once
// What the import's reader programs (tolvix-xlsread, tolvix-mdbread) share:
// the writer of their stream on standard output (its records as
// maintenance/wire_reader.h reads them back: bytes, little-endian integers,
// IEEE doubles, texts of a 4-byte length) and their command line, one file
// to read. The exit status is 0 when the whole stream was written (a refused
// file included), 1 when standard output failed, 2 for a wrong command line.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/cli/options.h"

namespace readers {

class WireWriter {
public:
    // A record's tag, of the stream's own enumeration.
    template <class Tag>
    void tag(Tag t) {
        byte(static_cast<unsigned char>(t));
    }
    void byte(unsigned char b) { std::fputc(b, stdout); }
    void u16(std::uint16_t v) { little(v, 2); }
    void u32(std::uint32_t v) { little(v, 4); }
    void number(double v) {
        std::uint64_t bits = 0;
        static_assert(sizeof bits == sizeof v);
        std::memcpy(&bits, &v, sizeof v);
        little(bits, 8);
    }
    void text(const char* s, std::size_t n) {
        // No text of a file comes near this; a longer one is cut rather than
        // let its length wrap.
        const std::uint32_t len = n > std::numeric_limits<std::uint32_t>::max()
                                      ? std::numeric_limits<std::uint32_t>::max()
                                      : static_cast<std::uint32_t>(n);
        u32(len);
        if (len) std::fwrite(s, 1, len, stdout);
    }
    void text(const char* s) { text(s, s ? std::strlen(s) : 0); }
    void raw(std::string_view s) { std::fwrite(s.data(), 1, s.size(), stdout); }
    bool finish() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

private:
    void little(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) byte(static_cast<unsigned char>(v >> (8 * i)));
    }
};

// The reader's main: the magic line, what body writes for the file named on
// the command line, and the end tag.
template <class Body>
int readerMain(int argc, char** argv, const char* name, const char* usage, std::string_view magic,
               unsigned char endTag, Body body) {
    int status = 0;
    const auto args = cli::parse(argc, argv, {}, usage, status);
    if (!args) return status;
    if (args->positional.size() != 1 || args->positional[0].empty()) return cli::refuse(usage);
    WireWriter out;
    out.raw(magic);
    body(out, args->positional[0].c_str());
    out.byte(endTag);
    if (!out.finish()) {
        std::fprintf(stderr, "%s: cannot write to standard output\n", name);
        return 1;
    }
    return 0;
}

}  // namespace readers
