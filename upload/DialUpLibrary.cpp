// The dial-up step on NetworkManager.
#include "upload/DialUpLibrary.h"

#include <string_view>
#include <thread>
#include <utility>

#include "resources/resource_ids.h"
#include "upload/ChildProcess.h"

namespace fl {

namespace {

// Only the end is trimmed (newlines, carriage returns, spaces): "running\n" becomes "running", and
// leading spaces stay.
std::string_view TrimLineEnd(std::string_view s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.remove_suffix(1);
    return s;
}

// One value of nmcli's terse output: "\:" stands for ':' and "\\" for '\'. Returns the
// position after the value (at its separating ':' or the end).
size_t TakeTerseField(std::string_view line, size_t from, std::string& value) {
    value.clear();
    size_t i = from;
    while (i < line.size() && line[i] != ':') {
        // A backslash makes the next character literal, and a lone backslash at the end of the
        // line is kept as is. For "My\:Net:wifi" from 0 the value is "My:Net", and 7, the
        // separator's index, is returned.
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        value.push_back(line[i]);
        ++i;
    }
    return i;
}

}  // namespace

DialUpLibrary::DialUpLibrary(std::string nmcli) : nmcli_(std::move(nmcli)) {}

DialUpLibrary& DialUpLibrary::Instance() {
    static DialUpLibrary instance;
    return instance;
}

DialUpLibrary* DialUpLibrary::Library() {
    DialUpLibrary& instance = Instance();
    return instance.Availability() == kAvailable ? &instance : nullptr;
}

int DialUpLibrary::Availability() {
    // Only the first call runs nmcli; its result, even a timeout, is kept for the object's life.
    if (availability_ != kNotTried) return availability_;
    const ChildProcess::Result result =
        ChildProcess::Run({nmcli_, "-t", "-f", "RUNNING", "general"}, kCommandTimeout, kMaxCommandOutput, pump_);
    // The library is available only when nmcli exits with 0 and prints exactly "running" apart
    // from trailing line ends.
    availability_ = result.status == 0 && TrimLineEnd(result.output) == "running" ? kAvailable : kUnavailable;
    return availability_;
}

int DialUpLibrary::EnumEntries(std::vector<std::string>& names) {
    const ChildProcess::Result result =
        ChildProcess::Run({nmcli_, "-t", "-f", "NAME,TYPE", "connection", "show"}, kCommandTimeout, kMaxCommandOutput, pump_);
    // On failure the status is returned before any parsing, so names is left untouched; on success
    // names are appended, never cleared.
    if (result.status != 0) return result.status;
    std::string_view rest = result.output;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = TrimLineEnd(rest.substr(0, end));
        // A last line without a newline is still read.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty()) continue;
        std::string name;
        std::string type;
        const size_t next = TakeTerseField(line, 0, name);
        // A line with no separator gets an empty type and is kept if its name is non-empty.
        if (next < line.size()) TakeTerseField(line, next + 1, type);
        if (name.empty() || type == "loopback") continue;
        names.push_back(std::move(name));
    }
    return 0;
}

bool DialUpLibrary::StartDialer(const std::string& entryName) {
    // An empty name is refused without running nmcli.
    if (entryName.empty()) return false;
    return ChildProcess::StartDetached({nmcli_, "connection", "up", "id", entryName});
}

bool DialUpLibrary::OfferConnection(Progress* progress, DialUpQuestions& questions, std::chrono::milliseconds wait) {
    // Availability may run nmcli here on the first call, and it never returns kNotTried after
    // that.
    if (Availability() == kUnavailable) {
        if (!questions.AskYesNo(res::kStrOfferReconnect)) return false;
    } else {
        if (!questions.AskYesNo(res::kStrOfferDialUp)) return false;
        // The entry dialog closes by itself when there is nothing to choose.
        std::vector<std::string> entries;
        if (EnumEntries(entries) != 0 || entries.empty()) return false;
        std::string chosen;
        if (!questions.ChooseEntry(entries, chosen)) return false;
        StartDialer(chosen);  // whether the dialler starts or connects is not observed
    }
    const auto start = std::chrono::steady_clock::now();
    // The wait is checked every 10 milliseconds, so Cancel is seen within about that time. Even a
    // zero wait sleeps once before returning true.
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (progress && progress->CancelRequested()) return false;
        if (std::chrono::steady_clock::now() - start >= wait) return true;
    }
}

}  // namespace fl
