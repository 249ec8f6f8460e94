// One main for every test program: widget tests need a QApplication, and the
// offscreen platform keeps them runnable without a display. A test program
// also stands in for another program on a test's database.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "tests/support/foreign_program.h"

int main(int argc, char** argv) {
    // Started again by a test as another program on its database.
    testsupport::runIfForeignProgram(argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
