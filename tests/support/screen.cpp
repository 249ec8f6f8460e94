/*
 * Runs the current test again in a child process for each size and tells the two roles apart by an
 * environment variable. The parent starts its own binary, filtered to the running test, and
 * returns nullopt once the children have ended. A child finds the variable set, checks its screen
 * and gets the size back, so the same test body goes on to its checks.
 */
#include "tests/support/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "tests/support/run_program.h"

namespace testsupport {

namespace {
constexpr const char* kScreenVar = "TOLVIX_TEST_SCREEN";

std::string sizeText(QSize s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); }
}  // namespace

std::optional<QSize> onEachScreen(std::initializer_list<QSize> sizes) {
    if (const char* on = std::getenv(kScreenVar)) {
        const std::string text = on;
        // For "1024x768" the first stoi stops at the x and gives 1024; the second reads what
        // follows the x and gives 768.
        const QSize size(std::stoi(text), std::stoi(text.substr(text.find('x') + 1)));
        const QScreen* screen = QGuiApplication::primaryScreen();
        EXPECT_TRUE(screen && screen->geometry() == QRect(QPoint(0, 0), size)) << "not on a screen of " << text;
        return size;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // The process id keeps test programs that run at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tolvix-screen-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const QSize size : sizes) {
        SCOPED_TRACE("on a screen of " + sizeText(size));
        const std::filesystem::path config = dir / (sizeText(size) + ".json");
        std::ofstream(config) << "{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": " << size.width()
                              << ", \"height\": " << size.height()
                              << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}";
        const ProgramRun run =
            runProgram("/proc/self/exe", {"--gtest_filter=" + name}, dir, dir,
                       {"QT_QPA_PLATFORM=offscreen:configfile=" + config.string(), std::string(kScreenVar) + "=" +
                                                                                       sizeText(size)});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        // By default gtest also exits with 0 when the filter matches no test, so the status alone
        // would let an empty run pass.
        EXPECT_NE(run.out.find("[  PASSED  ] 1 test."), std::string::npos) << run.out << run.err;
    }
    std::filesystem::remove_all(dir);
    return std::nullopt;
}

}  // namespace testsupport
