#pragma once
// Runs a program of the build (a tool) as a shop's shell would, in a folder
// given by the test, and keeps what it wrote to its two outputs.
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct ProgramRun {
    int status = -1;  // the exit status; -1 when it did not start or did not exit
    std::string out, err;
};

// Runs program with args in the folder cwd; its outputs go to two files in
// outputDir (cwd when empty), read back after it ended. It has this program's
// environment, with each "NAME=value" of env set over it.
ProgramRun runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& cwd, const std::filesystem::path& outputDir = {},
                      const std::vector<std::string>& env = {});

}  // namespace testsupport
