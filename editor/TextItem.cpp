// Horizontal text items: properties and the box rules the canvas relies on.
#include "editor/TextItem.h"

namespace fl {

platform::LogFont DefaultTextFont() {
    platform::LogFont font;
    font.SetFaceName("\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E");  // ＭＳ ゴシック
    return font;
}

TextItem::TextItem() : TextItem(kTextKind) {}

TextItem::TextItem(int kind) : PageItem(kind) { props_.font = DefaultTextFont(); }

Rect TextItem::ResizedRect(int code, Point delta, int grid) const {
    return ResizeBox(PlacementRect(), code, delta, MinItemSize, grid);
}

void TextItem::ApplyResize(int code, Point from, Point to, int grid) {
    SetRect(ResizedRect(code, Difference(from, to), grid));
}

// The text engine measures and draws the text; until it is there the box keeps its size
// and nothing is drawn.
void TextItem::FitToText(bool) {}
void TextItem::Draw(PixelBuffer&, double, bool) {}
void TextItem::Render(PixelBuffer&, bool) {}

}  // namespace fl
