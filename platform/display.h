// The screen's horizontal pixels per logical inch: measured once when the program starts
// (96 until then, and where there is no screen). Text sizes in points are converted with it.
#pragma once

namespace fl::platform {

int ScreenDpiX();
void SetScreenDpiX(int dpi);  // values of 0 or less mean 96

}  // namespace fl::platform
