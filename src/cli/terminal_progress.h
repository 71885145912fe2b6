#pragma once
// A progress bar on standard error for long commands, drawn only when standard error is a
// terminal: a pipe or a log file gets nothing. It redraws only when the shown percentage moves.

#include <memory>
#include <string>

#include "base/progress.h"

namespace torqvista::cli {

class TerminalProgress {
  public:
    explicit TerminalProgress(std::string label);
    ~TerminalProgress();  // finish()

    // Ends the bar's line if one was drawn, so that a message after it starts on its own line.
    void finish();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // The callback to hand to the core; empty (no reporting at all) when there is no terminal.
    ProgressCallback callback();

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace torqvista::cli
