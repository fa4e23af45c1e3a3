// Horizontal text items: properties, fitting the box to the text, screen and page drawing.
#include "editor/TextItem.h"

#include "editor/text/TextDrawing.h"
#include "platform/display.h"

namespace fl {

platform::LogFont DefaultTextFont() {
    platform::LogFont font;
    font.SetFaceName("\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E");  // ＭＳ ゴシック
    return font;
}

// Delegating means the default font and the scratch registration happen once, in the kind
// constructor.
TextItem::TextItem() : TextItem(kTextKind) {}

// The copy holds only the placement and the properties; a layout is built again whenever it is
// drawn.
std::unique_ptr<PageItem> TextItem::CloneForSave() const {
    auto copy = std::make_unique<TextItem>();
    copy->SetRect(PlacementRect());
    copy->props_ = props_;
    return copy;
}

TextItem::TextItem(int kind) : PageItem(kind) {
    props_.font = DefaultTextFont();
    // This is paired with RemoveUser in the destructor, so the scratch surface counts as in use
    // while any text item lives.
    TextScratch::AddUser();
}

TextItem::~TextItem() { TextScratch::RemoveUser(); }

Rect TextItem::ResizedRect(int code, Point delta, int grid) const {
    return ResizeBox(PlacementRect(), code, delta, MinItemSize, grid);
}

// The delta comes from the two drag points and goes through the same ResizeBox rules, minimum size
// and grid as ResizedRect.
void TextItem::ApplyResize(int code, Point from, Point to, int grid) {
    SetRect(ResizedRect(code, Difference(from, to), grid));
}

bool TextItem::MakeLayout(TextLayout& layout, bool useCoverResolution) const {
    const bool vertical = Kind() == kVerticalTextKind;
    const int dpi = platform::ScreenDpiX();
    platform::LogFont font = props_.font;
    // The font height is derived from the point size at the screen DPI, for either the cover or
    // the page resolution.
    font.height = FontHeightFor(props_.size, dpi, useCoverResolution ? kCoverResolution : kPageResolution);
    if (vertical) MakeVerticalFace(font);
    if (!layout.Set(dpi, font, props_.text)) return false;
    layout.SetColour(props_.colour);
    // Vertical text is always centred with alignment 0, whatever props_ holds.
    layout.SetAlignment(vertical ? 0 : props_.alignment);
    layout.SetCentred(vertical);
    return true;
}

bool TextItem::NeedsFit(Size measured) const {
    const Rect& box = PlacementRect();
    // A difference of even one pixel either way counts, so the box tracks the text exactly.
    return measured.width != WidthOf(box) || measured.height != HeightOf(box);
}

void TextItem::FitToText(bool useCoverResolution) {
    TextLayout layout;
    if (!MakeLayout(layout, useCoverResolution)) return;
    const Size s = layout.Measure();
    const Rect& box = PlacementRect();
    // The top-left stays put, and right and bottom follow the measured size, saturated so they
    // cannot overflow. When no layout can be made, the box is left as it was.
    SetRect({box.left, box.top, AddSaturated(box.left, s.width), AddSaturated(box.top, s.height)});
}

void TextItem::Draw(PixelBuffer& target, double scale, bool fullPage) {
    TextLayout layout;
    if (!MakeLayout(layout, fullPage)) return;
    // fullPage also selects the cover resolution, so the box is refitted to this drawing's
    // measurement before it is scaled.
    if (NeedsFit(layout.Measure())) FitToText(fullPage);
    const Rect& box = PlacementRect();
    // A box beyond any bitmap's size, or turned inside out past the int range (only a file
    // can make either), is not drawn on the screen.
    const auto outside = [](int64_t extent) { return extent > INT32_MAX || extent < INT32_MIN; };
    if (outside(WidthOf(box)) || outside(HeightOf(box))) return;
    const Rect at = ScaleRect(box, scale);
    DrawTextBlended(target, layout, {box.Width(), box.Height()}, scale, props_.colour, at.left, at.top);
}

void TextItem::Render(PixelBuffer& target, bool fullPage) {
    TextLayout layout;
    if (!MakeLayout(layout, fullPage)) return;
    // Page rendering skips the refit and draws the layout into the placement as it stands.
    RenderTextDirect(target, layout, PlacementRect());
}

}  // namespace fl
