// The command-line tool's progress bar.
#include "upload/TerminalProgress.h"

#include <algorithm>
#include <utility>

namespace fl {

namespace {
constexpr int kBarWidth = 30;
}

TerminalProgress::TerminalProgress(std::FILE* out, std::string caption, std::atomic<bool>* cancelFlag)
    : out_(out), caption_(std::move(caption)), cancelFlag_(cancelFlag) {}

TerminalProgress::~TerminalProgress() {
    // The newline is written only if the bar was drawn at least once, so a bar that was never
    // drawn leaves the line alone.
    if (out_ && shownPercent_ >= 0) {
        std::fputc('\n', out_);
        std::fflush(out_);
    }
}

void TerminalProgress::SetRange(int low, int high) {
    low_ = low;
    high_ = high;
    // std::max keeps the upper bound at or above low when high < low, which std::clamp requires.
    position_ = std::clamp(position_, low_, std::max(low_, high_));
}

void TerminalProgress::SetStep(int step) { step_ = step; }

void TerminalProgress::StepIt() {
    position_ += step_;
    Draw();
}

bool TerminalProgress::CancelRequested() {
    // exchange clears the flag as it reads it, so one Ctrl-C gives true once.
    return cancelFlag_ && cancelFlag_->exchange(false);
}

void TerminalProgress::Draw() {
    const int percent = PercentLabel(position_, low_, high_);
    if (!out_ || percent == shownPercent_) return;
    shownPercent_ = percent;
    // At 50%, 50*30/100 gives 15 '#' and 15 spaces. A percent outside 0..100 is clamped for the
    // bar but printed as it is.
    const int filled = std::clamp(percent, 0, 100) * kBarWidth / 100;
    std::fprintf(out_, "\r%s [%s%s] %3d%%", caption_.c_str(), std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(kBarWidth - filled), ' ').c_str(), percent);
    std::fflush(out_);
}

}  // namespace fl
