// TextItem: a horizontal text box on a page (kind 1), and the properties that both text kinds
// share. The box follows the text: it is never resized by handles. Measuring and drawing
// belong to the text engine.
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

class TextItem : public PageItem {
public:
    TextItem();

    const TextProperties& Properties() const { return props_; }
    void SetProperties(const TextProperties& props) { props_ = props; }

    bool IsValid() const override { return true; }
    Rect ResizedRect(int code, Point delta, int grid) const override;
    void ApplyResize(int code, Point from, Point to, int grid) override;
    void Draw(PixelBuffer& target, double scale, bool fullPage) override;
    void Render(PixelBuffer& target, bool fullPage) override;

    // Recomputes the box (horizontal text) or the text bounds inside it (vertical text) from
    // the text, measured at the cover resolution when useCoverResolution is set.
    virtual void FitToText(bool useCoverResolution);

protected:
    explicit TextItem(int kind);

private:
    TextProperties props_;
};

}  // namespace fl
