// The order commands' shared helpers.
#include "tools/flnt/OrderSupport.h"

#include <cstdio>
#include <ostream>

#include "model/Book.h"
#include "model/CustomColours.h"
#include "model/ProjectFile.h"
#include "tools/flnt/CommandSupport.h"

namespace fl::flnt {

namespace {

// Photos are only rendered here; the previews the editor would show stay tiny.
constexpr int kPreviewLimit = 64;

// Two flags are kept. g_interruptFlag is the one handed out by Flag() for polling. g_interrupted
// only ever turns on until the next InterruptFlag is made, and backs Interrupted().
std::atomic<bool> g_interruptFlag{false};
std::atomic<bool> g_interrupted{false};

extern "C" void OnInterrupt(int) {
    g_interruptFlag.store(true);
    g_interrupted.store(true);
}

}  // namespace

// Both flags are cleared before the handler goes in. The old SIGINT action is kept in previous_
// and restored by the destructor. SA_RESETHAND puts back the default action after the first
// delivery.
InterruptFlag::InterruptFlag() {
    g_interruptFlag.store(false);
    g_interrupted.store(false);
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // the second Ctrl-C ends the process
    sigaction(SIGINT, &action, &previous_);
}

InterruptFlag::~InterruptFlag() { sigaction(SIGINT, &previous_, nullptr); }

std::atomic<bool>& InterruptFlag::Flag() { return g_interruptFlag; }

bool InterruptFlag::Interrupted() { return g_interrupted.load(); }

bool LoadProjectForOrder(const std::string& command, const std::string& path, CBook& book,
                         const std::string& extractFolder, std::ostream& err) {
    CCustomColours colours;
    CProjectFile project(colours);
    // The photo context is set before Load, so photos are extracted into extractFolder with tiny
    // previews. The colour set and project object are local, so only the book is kept.
    book.SetPhotoContext({extractFolder, kPreviewLimit});
    const int result = project.Load(path, book, extractFolder);
    if (result == kProjectOk) return true;
    err << "flnt " << command << ": cannot open " << path << ": " << ProjectResultText(result) << " (result "
        << result << ")\n";
    return false;
}

// std::remove's result is ignored, so missing files are skipped silently.
void DeleteFiles(const std::vector<std::string>& files) {
    for (const std::string& f : files) std::remove(f.c_str());
}

}  // namespace fl::flnt
