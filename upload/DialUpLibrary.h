// DialUpLibrary: bringing the Internet connection up when the upload cannot connect.
//
// NetworkManager's nmcli stands in for the system's dialler: the entries are its connection
// profiles and dialling one is "nmcli connection up id NAME", started without waiting. It is
// optional: without nmcli, or with NetworkManager not running, the library is unavailable and
// the user is only asked to connect by other means. Either way the upload retries after a
// wait that the progress window's Cancel ends.
//
// Get one: Instance() for the process (availability decided once); tests and tools may make
// their own over another nmcli.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "upload/DialUpQuestions.h"
#include "upload/Progress.h"

namespace fl {

class DialUpLibrary {
public:
    enum AvailabilityState : int {
        kNotTried = 0,
        kAvailable = 1,
        kUnavailable = 2,
    };

    static constexpr std::chrono::milliseconds kRetryWait{60000};
    static constexpr std::chrono::milliseconds kCommandTimeout{10000};
    static constexpr size_t kMaxCommandOutput = 1024 * 1024;

    explicit DialUpLibrary(std::string nmcli = "nmcli");

    // The pump nmcli's runs call while they wait, so that a window calling this library stays
    // live (each run may take up to kCommandTimeout); none by default.
    void SetPump(PumpFunction pump) { pump_ = std::move(pump); }

    // The process's instance, created on first use.
    static DialUpLibrary& Instance();
    // The process's instance when it is available, otherwise null.
    static DialUpLibrary* Library();

    // Decides on the first call (nmcli runs and reports NetworkManager running) and returns
    // kAvailable or kUnavailable from then on.
    int Availability();

    // Adds the names of the connection profiles (the loopback profile left out); returns 0,
    // or nmcli's exit status, or a negative ChildProcess status when it did not run to its end.
    int EnumEntries(std::vector<std::string>& names);

    // Starts "nmcli connection up id NAME" without waiting; true when it was started.
    bool StartDialer(const std::string& entryName);

    // The step the upload runs when it cannot connect; true when it shall try again.
    // Unavailable: question 6043; yes waits. Available: question 6042; yes shows the entry
    // choice (an empty list or Cancel ends the step), dials the entry and waits. The wait ends
    // with true after `wait`, or with false at once when the progress window is cancelled.
    bool OfferConnection(Progress* progress, DialUpQuestions& questions, std::chrono::milliseconds wait = kRetryWait);

private:
    std::string nmcli_;
    PumpFunction pump_;
    int availability_ = kNotTried;
};

}  // namespace fl
