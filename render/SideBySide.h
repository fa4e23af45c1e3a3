// Running two independent pieces of work on the machine's two cores: the second on a helper
// thread while the first runs on the calling thread. Without a thread to be had, or when not
// asked to, both run here in turn.
#pragma once

#include <future>
#include <system_error>

namespace fl {

template <typename First, typename Second>
void RunSideBySide(bool parallel, First&& first, Second&& second) {
    // The helper calls `second` by reference: it stays usable here should no thread start.
    std::future<void> helper;
    if (parallel) {
        try {
            helper = std::async(std::launch::async, [&second] { second(); });
        } catch (const std::system_error&) {
            // Run it here below.
        }
    }
    first();
    if (helper.valid())
        helper.get();
    else
        second();
}

}  // namespace fl
