// What flnt render, send and export share: opening the project, Ctrl-C as a cancel request,
// and removing the files of an order that did not complete.
#pragma once

#include <atomic>
#include <csignal>
#include <iosfwd>
#include <string>
#include <vector>

namespace fl {
class CBook;
}

namespace fl::flnt {

// Opens a project file into book, extracting its photos and pictures into extractFolder;
// false (with the reason on err, prefixed by the command's name) when it cannot.
bool LoadProjectForOrder(const std::string& command, const std::string& path, CBook& book,
                         const std::string& extractFolder, std::ostream& err);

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

// Removes the files (an order's images that will not be sent); missing ones are no error.
void DeleteFiles(const std::vector<std::string>& files);

}  // namespace fl::flnt
