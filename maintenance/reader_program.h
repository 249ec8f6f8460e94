#pragma once
// The import's reader programs: small programs of the project's own, built
// beside tolvix, that read a kind of source whose library may crash or hang
// on a damaged file. One runs for one file, with a time limit, and what it
// wrote on its standard output is read back through a pipe; its crash or hang
// ends that process only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace importing {

// The folder the reader programs are found in: the program's own folder,
// unless another was set (the tests, whose executables live apart from the
// program's, set the build's). An empty folder goes back to the program's own.
void setReaderFolder(const std::string& folder);
std::string readerFolder();

struct ReaderRun {
    enum class Outcome {
        Finished,   // ended by itself; status is its exit status
        Crashed,    // ended by a signal
        TimedOut,   // still running at the time limit; it was killed
        Missing,    // no such program in the reader folder
        NotStarted, // there, but it could not be started
        TooLarge,   // it wrote more than the program takes; it was killed
        Whole       // it wrote a whole stream, then ran on; it was killed
    };
    Outcome outcome = Outcome::NotStarted;
    int status = -1;
    std::string out;      // its standard output, whole (as far as it was read)
    std::string program;  // the full path it was started from
};

// How long a reader may take on the file: a few seconds for any file a shop
// keeps, more for a large one.
std::chrono::milliseconds readerTimeLimit(const std::string& path);

// How many bytes the program takes from a reader for the file: enough for
// what any workbook or database a shop keeps can say, a share of the file's
// size more for a large one, and never so much that holding it endangers
// the session (a small workbook of one long text in every cell says
// gigabytes).
std::uint64_t readerOutputLimit(const std::string& path);

// Whether what a reader wrote is one whole stream of its kind.
using WholeStream = std::function<bool(std::string_view)>;

// Runs the reader program of that name from the reader folder with the
// arguments, for at most the time limit from its start (the time the user
// waits, however the reader writes), taking at most outputLimit bytes of
// what it writes. Where whole is given, a reader whose output comes to rest
// on a whole stream while it runs on has said all it has to say: it is
// stopped then, not at the limit.
ReaderRun runReader(const std::string& name, const std::vector<std::string>& args,
                    std::chrono::milliseconds timeLimit, std::uint64_t outputLimit, const WholeStream& whole = {});

// Runs the reader program of that name on the file within its time limit
// and its limit of output, a kind of file ("Excel", "Access") named in the
// messages: raises when the reader is missing or cannot start, or when it
// says more than the program takes, else gives what came of it.
ReaderRun runReaderOn(const std::string& name, const std::string& path, const std::string& kind,
                      std::chrono::milliseconds timeLimit, const WholeStream& whole);

// Raises for a reader stopped at its time limit on the file: the reading
// took too long, which a large file on a busy machine does as well as a
// damaged one.
[[noreturn]] void tookTooLong(const std::string& kind, const std::string& path, std::chrono::milliseconds limit);

// Whether the reader's run gave everything it had to say: it ended by itself
// after a whole stream, or was stopped once its stream was whole.
bool saidAll(const ReaderRun& run);

}  // namespace importing
