// A progress bar on a terminal line for the command-line tool: "caption [#####     ]  50%".
// The cancel flag is an atomic that a signal handler (Ctrl-C) may set.
#pragma once

#include <atomic>
#include <cstdio>
#include <string>

#include "upload/Progress.h"

namespace fl {

class TerminalProgress final : public Progress {
public:
    // Draws on out (usually stderr). cancelFlag may be null: then nothing cancels.
    TerminalProgress(std::FILE* out, std::string caption, std::atomic<bool>* cancelFlag = nullptr);
    ~TerminalProgress() override;  // ends the bar's line
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void SetRange(int low, int high) override;
    void SetStep(int step) override;
    void StepIt() override;
    bool CancelRequested() override;

    int Position() const { return position_; }

private:
    void Draw();

    std::FILE* out_;
    std::string caption_;
    std::atomic<bool>* cancelFlag_;
    int low_ = 0;
    int high_ = 100;
    int step_ = 10;
    int position_ = 0;
    int shownPercent_ = -1;  // the label is redrawn only when it changes
};

}  // namespace fl
