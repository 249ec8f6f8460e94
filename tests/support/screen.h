#pragma once
// A screen of a given size for a test of how a window opens on it. Qt gives a
// program its screens when it starts, so the test runs again, once per size,
// in a test program of its own whose offscreen platform has that one screen
// (its available area the whole of it), and those runs' outcomes are the
// test's.
//
//     const std::optional<QSize> screen = testsupport::onEachScreen({{800, 600}, {1024, 768}});
//     if (!screen) return;  // the runs on each screen are over
//     ... the checks, on a primary screen of *screen
#include <QSize>
#include <initializer_list>
#include <optional>

namespace testsupport {

// In a run on one of the screens: its size. Otherwise runs the present test
// on each size, fails it where a run fails or runs no test, and gives nothing.
std::optional<QSize> onEachScreen(std::initializer_list<QSize> sizes);

}  // namespace testsupport
