// The screen density measured at start-up.
#include "platform/display.h"

#include <atomic>

namespace fl::platform {

namespace {
std::atomic<int> g_screenDpiX{96};
}  // namespace

int ScreenDpiX() { return g_screenDpiX.load(); }
void SetScreenDpiX(int dpi) { g_screenDpiX.store(dpi > 0 ? dpi : 96); }

}  // namespace fl::platform
