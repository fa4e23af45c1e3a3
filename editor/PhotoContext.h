// What photos need from the running program: the per-user temporary folder for private
// copies and the preview size limit taken from the screen at start. The application fills
// one in and hands it to the book's editors.
#pragma once

#include <algorithm>
#include <string>

namespace fl {

struct PhotoContext {
    std::string tempFolder;   // where private copies of placed photos are made
    int previewLimit = 960;   // largest preview side, in pixels
};

// max(screen width / 2, screen height / 2), at least 1.
inline int PreviewLimitForScreen(int screenWidth, int screenHeight) {
    return std::max({screenWidth / 2, screenHeight / 2, 1});
}

}  // namespace fl
