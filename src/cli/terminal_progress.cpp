/*
 * Draws a percentage bar on standard error only when standard error is a terminal. Otherwise
 * state_ stays null and callback() returns an empty callback. The callback shares State through a
 * shared pointer, so it may outlive the object. finish() ends the line once something was drawn
 * and resets shown, so a second call prints nothing.
 */
#include "cli/terminal_progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace torqvista::cli {

struct TerminalProgress::State {
    std::string label;
    int shown = -1;  // percentage last drawn
};

TerminalProgress::TerminalProgress(std::string label) {
    if (::isatty(STDERR_FILENO) == 1) {
        state_ = std::make_shared<State>();
        state_->label = std::move(label);
    }
}

TerminalProgress::~TerminalProgress() { finish(); }

void TerminalProgress::finish() {
    if (state_ && state_->shown >= 0) {
        std::fputs("\n", stderr);
        state_->shown = -1;
    }
}

ProgressCallback TerminalProgress::callback() {
    if (!state_) return {};
    return [state = state_](std::uint64_t done, std::uint64_t total) {
        constexpr int kWidth = 40;
        // Done is capped at total, and a zero total counts as complete. For example, 30 of 120
        // gives 25, so 10 of the 40 characters are filled.
        const int percent =
            total == 0 ? 100 : static_cast<int>(std::min<std::uint64_t>(done, total) * 100 / total);
        if (percent != state->shown) {
            state->shown = percent;
            const int filled = percent * kWidth / 100;
            std::fprintf(stderr, "\r%s [%.*s%*s] %3d%%", state->label.c_str(), filled,
                         "########################################", kWidth - filled, "", percent);
            std::fflush(stderr);
        }
        return true;
    };
}

}  // namespace torqvista::cli
