// flnt render, flnt send and flnt export: the order's image files made from a project file, a preview
// image, and the whole order (render, upload, order page). Each takes the arguments after
// its name and returns the process exit status; messages go to the given streams, the
// progress bar to the terminal's standard error.
#pragma once

#include <atomic>
#include <csignal>
#include <iosfwd>
#include <string>
#include <vector>

namespace fl {
class CBook;
class PageRenderer;
}

namespace fl::flnt {

// Exit statuses of render and send besides 0 (success).
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInterrupted = 130;  // Ctrl-C, as a shell reports it

int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunSend(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// flnt export: the book as one PDF file.
int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Opens a project file into book, extracting its photos and pictures into extractFolder;
// false (with the reason on err, prefixed by the command's name) when it cannot.
bool LoadProjectForOrder(const std::string& command, const std::string& path, CBook& book,
                         const std::string& extractFolder, std::ostream& err);

// The book was opened without previews, so only its photos' headers were read before
// rendering; a photo damaged further in shows when it is rendered. False (with the reason
// on err) when any photo could not be decoded: such an order is not sent.
bool AllPhotosRendered(PageRenderer& renderer, const std::string& command, const std::string& project,
                       std::ostream& err);

// While it lives, Ctrl-C (SIGINT) sets Flag() instead of ending the process; the long
// operations poll it through their progress bar. A second Ctrl-C ends the process as usual.
class InterruptFlag {
public:
    InterruptFlag();
    ~InterruptFlag();
    InterruptFlag(const InterruptFlag&) = delete;
    InterruptFlag& operator=(const InterruptFlag&) = delete;

    static std::atomic<bool>& Flag();
    // Whether Ctrl-C was pressed since this object was made (polling the flag clears it,
    // this stays set).
    static bool Interrupted();

private:
    struct sigaction previous_ {};
};

}  // namespace fl::flnt
