// What photos need from the running program: the per-user temporary folder for private
// copies, the preview size limit taken from the screen at start, and how they are loaded. The application fills
// one in and hands it to the book's editors.
#pragma once

#include <algorithm>
#include <string>

namespace fl {

struct PhotoContext {
    std::string tempFolder;   // where private copies of placed photos are made
    int previewLimit = 960;   // largest preview side, in pixels
    // Programs that only print (the command-line tool) read each photo's size and make no
    // preview; the screen then draws nothing for the photo.
    bool previews = true;
    // Photos loaded together (a book being opened, several added at once) are decoded on
    // this many threads.
    int loadThreads = 2;
};

// max(screen width / 2, screen height / 2), at least 1.
inline int PreviewLimitForScreen(int screenWidth, int screenHeight) {
    return std::max({screenWidth / 2, screenHeight / 2, 1});
}

}  // namespace fl
