// Vertical text items: the box is the user's; the text is centred in it.
#include "editor/VerticalTextItem.h"

#include "editor/text/TextLayout.h"

namespace fl {

VerticalTextItem::VerticalTextItem() : TextItem(kVerticalTextKind) {}

// The text bounds are copied as well, so the copy keeps the fitted position without another
// layout.
std::unique_ptr<PageItem> VerticalTextItem::CloneForSave() const {
    auto copy = std::make_unique<VerticalTextItem>();
    copy->SetRect(PlacementRect());
    copy->SetProperties(Properties());
    copy->textBounds_ = textBounds_;
    return copy;
}

bool VerticalTextItem::NeedsFit(Size measured) const {
    // Only the size counts: bounds that are merely offset from the measured size do not trigger a
    // new fit.
    return measured.width != WidthOf(textBounds_) || measured.height != HeightOf(textBounds_);
}

void VerticalTextItem::FitToText(bool useCoverResolution) {
    TextLayout layout;
    // If no layout can be made, the previous text bounds stay as they are.
    if (!MakeLayout(layout, useCoverResolution)) return;
    const Size s = layout.Measure();
    const Rect& box = PlacementRect();
    // The midpoint is taken in 64 bits, so that left + right cannot overflow. For box 100–300 and
    // width 51, the centre is 200, half is 25, left is 175, and right is 226.
    const int left = AddSaturated(static_cast<int>((int64_t{box.left} + box.right) / 2), -(s.width / 2));
    const int top = AddSaturated(static_cast<int>((int64_t{box.top} + box.bottom) / 2), -(s.height / 2));
    textBounds_ = {left, top, AddSaturated(left, s.width), AddSaturated(top, s.height)};
}

}  // namespace fl
