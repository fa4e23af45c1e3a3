// TextItem: a horizontal text box on a page (kind 1), and the properties that both text kinds
// share. The box follows the text: it is never resized by handles. The text engine measures
// and draws it; while a text item exists the shared text scratch surface does too.
#pragma once

#include <cstdint>
#include <string>

#include "editor/PageItem.h"
#include "platform/logfont.h"

namespace fl {

// The properties a text item is made from and that an edit of it replaces.
struct TextProperties {
    std::string text;       // CP932 bytes, lines separated by CR LF
    platform::LogFont font;
    uint32_t colour = 0;    // 0x00BBGGRR
    int size = 12;          // points
    int alignment = 0;      // 0 left, 1 centre, 2 right (vertical text always 0)

    bool operator==(const TextProperties&) const = default;
};

// The default font record of new text: face "ＭＳ ゴシック".
platform::LogFont DefaultTextFont();

class TextLayout;

class TextItem : public PageItem {
public:
    TextItem();
    ~TextItem() override;

    const TextProperties& Properties() const { return props_; }
    void SetProperties(const TextProperties& props) { props_ = props; }

    bool IsValid() const override { return true; }
    Rect ResizedRect(int code, Point delta, int grid) const override;
    void ApplyResize(int code, Point from, Point to, int grid) override;
    void Draw(PixelBuffer& target, double scale, bool fullPage) override;
    void Render(PixelBuffer& target, bool fullPage) override;
    std::unique_ptr<PageItem> CloneForSave() const override;

    // Recomputes the box (horizontal text) or the text bounds inside it (vertical text) from
    // the text, measured at the cover resolution when useCoverResolution is set.
    virtual void FitToText(bool useCoverResolution);

    // Lays the text out at the cover or the page resolution. False when no font can be opened.
    bool MakeLayout(TextLayout& layout, bool useCoverResolution) const;

protected:
    explicit TextItem(int kind);
    // Whether a measured size no longer matches what the item holds, so it must fit again.
    virtual bool NeedsFit(Size measured) const;

private:
    TextProperties props_;
};

}  // namespace fl
