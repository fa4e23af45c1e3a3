// VerticalTextItem: a vertical (top to bottom, right to left) text box (kind 2). Unlike
// horizontal text its box is set by the user; the laid-out text is centred inside it.
#pragma once

#include "editor/TextItem.h"

namespace fl {

class VerticalTextItem : public TextItem {
public:
    VerticalTextItem();

    // The bounds of the laid-out text inside the box, in page units.
    const Rect& TextBounds() const { return textBounds_; }
    void SetTextBounds(const Rect& r) { textBounds_ = r; }

    // The box stays; the text bounds are centred in it.
    void FitToText(bool useCoverResolution) override;
    std::unique_ptr<PageItem> CloneForSave() const override;

protected:
    bool NeedsFit(Size measured) const override;

private:
    Rect textBounds_;
};

}  // namespace fl
