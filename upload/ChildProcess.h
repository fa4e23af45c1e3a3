// Running the helper programs of the dial-up step (nmcli): once to completion with its output
// captured, bounded in time and size, or started detached without waiting. The programs run
// with the C locale, so that their machine-readable output is not translated.
#pragma once

#include <chrono>
#include <functional>
#include <cstddef>
#include <string>
#include <vector>

namespace fl {

class ChildProcess {
public:
    ChildProcess() = delete;

    // Status values beside a program's own exit code (0 ... 255).
    static constexpr int kCannotStart = -1;
    static constexpr int kTimedOut = -2;        // killed after the time given
    static constexpr int kOutputTooLarge = -3;  // killed after writing more than allowed
    static constexpr int kAbnormalEnd = -4;     // ended by a signal

    struct Result {
        int status = kCannotStart;
        std::string output;  // standard output; standard error is dropped
    };

    // argv[0] is looked up on PATH unless it holds a "/". A pump, when given, is called every
    // few milliseconds while the program runs (a window stays live meanwhile).
    static Result Run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout, size_t maxOutput,
                      const std::function<bool()>& pump = {});

    // Starts the program in its own session with no input or output and returns at once; the
    // finished program is reaped in the background. True when it was started.
    static bool StartDetached(const std::vector<std::string>& argv);
};

}  // namespace fl
