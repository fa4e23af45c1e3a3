// Helpers of the text tests: CP932 literals, fonts and white bitmaps.
#pragma once

#include "editor/text/TextLayout.h"
#include "imaging/Dib.h"
#include "platform/codepage.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace fl::test {

// CP932 bytes of UTF-8 test text.
inline std::string Sjis(const std::string& utf8) { return platform::Utf8ToCp932(utf8).value(); }

// "ＭＳ ゴシック" with a logical-font height in tenths of a point, optionally vertical.
inline platform::LogFont Gothic(int height, bool vertical = false) {
    platform::LogFont f;
    f.height = height;
    f.charSet = 128;
    f.SetFaceName(Sjis("ＭＳ ゴシック"));
    if (vertical) MakeVerticalFace(f);
    return f;
}

// A white 24-bit top-down bitmap.
inline CDib White(int w, int h) {
    CDib dib;
    EXPECT_TRUE(dib.Create(w, -h, 24));
    for (int y = 0; y < h; ++y) std::fill(dib.Row(y), dib.Row(y) + w * 3, 0xFF);
    return dib;
}

}  // namespace fl::test
