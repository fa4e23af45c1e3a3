// Drawing laid-out text onto pages: blended through a coverage mask for the screen and
// previews, straight into the bitmap for page images; and the checks of the text dialog.
#pragma once

#include "editor/text/TextLayout.h"
#include "imaging/Dib.h"

#include <string_view>

namespace fl {

// The logical-font height (tenths of a point on the screen) that lays text of `points` out
// at `resolution` pixels per inch: trunc(points / screenDpi × resolution × 10).
int FontHeightFor(int points, int screenDpi, int resolution);

// The scratch bitmap that all text items share for screen drawing. It exists while at least
// one text item does (created 1 × 1 with the first, freed with the last) and only grows.
class TextScratch {
public:
    static void AddUser();
    static void RemoveUser();
    static int Users();
    // The surface grown to at least w × h; null when there are no users or memory ran out.
    static CDib* GrowTo(int w, int h);
    static const CDib* Surface();
};

// Where the layout rectangle of vertical text goes in its box: centred vertically, moved
// down when the text is shorter than the box, grown to centre and clip it when taller.
Rect CentreVertically(const Rect& box, int textHeight);

// Screen drawing: the text in black on white at full size on the scratch surface, shrunk by
// `scale` into a coverage mask, blended in `colour` into the target with the mask's top-left
// at (dstLeft, dstTop). Pixels outside the target are skipped. False when nothing could be
// drawn (empty scaled size, no scratch surface).
bool DrawTextBlended(PixelBuffer& target, const TextLayout& layout, Size boxSize, double scale, uint32_t colour,
                     int dstLeft, int dstTop);

// Page-image drawing: the text in the layout's colour straight into the target, clipped to
// the box. Vertical text is centred in the box as on the screen.
void RenderTextDirect(PixelBuffer& target, const TextLayout& layout, const Rect& box);

// Checks of the text dialog, answering the message to show: 6000 for a text over 512
// bytes, 6001 when a single space of the chosen font is larger than the limit, 6002 when the
// whole text is; 0 when the text is acceptable. The font is measured at `resolution`.
inline constexpr size_t kMaxTextBytes = 512;
int CheckDialogText(std::string_view cp932Text, const platform::LogFont& font, int points, int screenDpi,
                    int resolution, Size limit);

}  // namespace fl
