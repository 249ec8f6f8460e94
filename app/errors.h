#pragma once
// The two ways a run-time error ends besides the guard every event runs
// through (forms::guard): a step of a block whose failures are skipped one by
// one, and the message that shows an error's description.
#include <exception>
#include <string>
#include <utility>

namespace app {

// Runs one step of a block whose errors are skipped step by step (the main
// window's commands, the tidying after a failed write): a run-time error ends
// the step, not the block. Returns whether the step ran to its end.
template <class F>
bool step(F&& f) noexcept {
    try {
        std::forward<F>(f)();
        return true;
    } catch (const std::exception&) {
        // Skipped on purpose: the caller's block goes on with its next step.
        return false;
    }
}

// The description of a run-time error as a message shows it.
std::string describe(const std::exception& e);
// Shows the error's description in a message box titled "信息提示".
void showError(const std::exception& e);

}  // namespace app
