// The progress window's contract: a bar over a range that advances by a step, and a cancel
// flag set by the user. Long operations (rendering the pages, the upload) report through it
// and poll it; the editor's window and flnt's terminal bar implement it.
#pragma once

#include <cstdint>
#include <functional>

namespace fl {

// The owner's event pump, called by every wait of a long operation so that the windows stay
// live: it dispatches what is pending and returns false when the application is asked to quit.
using PumpFunction = std::function<bool()>;

class Progress {
public:
    virtual ~Progress() = default;

    virtual void SetRange(int low, int high) = 0;  // 0 ... 100 until set
    virtual void SetStep(int step) = 0;            // 10 until set
    // Dispatches pending events, advances the bar by the step and updates the percentage.
    virtual void StepIt() = 0;
    // Dispatches pending events, then returns the cancel flag and clears it.
    virtual bool CancelRequested() = 0;

    // The percentage shown for a position: (position - low) * 100 / (high - low), where exactly
    // 100 stays 100 and any other value is shown modulo 100. An empty range shows 0.
    static int PercentLabel(int position, int low, int high) {
        if (high <= low) return 0;
        const int64_t percent = (int64_t{position} - low) * 100 / (int64_t{high} - low);
        if (percent == 100) return 100;
        return static_cast<int>(percent % 100);
    }
};

}  // namespace fl
