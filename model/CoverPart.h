// CCoverPart: the book's cover page and the cover editor over it, with the spine title (an
// optional vertical text held outside the cover's items and always set in the spine).
#pragma once

#include <memory>
#include <optional>

#include "editor/CanvasEditor.h"
#include "editor/CanvasPage.h"
#include "editor/VerticalTextItem.h"
#include "model/BookFormat.h"

namespace fl {

class CCoverPart final : public CanvasEditor {
public:
    CCoverPart();
    ~CCoverPart() override;

    const CBookFormat* Format() const { return format_.get(); }
    // Takes a new format; the cover keeps its content and its geometry follows the format.
    void SetFormat(std::shared_ptr<const CBookFormat> format);
    // An empty cover page without a spine title.
    void Reset();
    // The cover's geometry (and the spine title's box) from the format.
    void RebuildGeometry();

    CanvasPage& CoverPage() { return *cover_; }
    const CanvasPage& CoverPage() const { return *cover_; }
    // For the project reader.
    void SetCoverPage(std::unique_ptr<CanvasPage> page);

    // The spine title, or null.
    const VerticalTextItem* SpineTitle() const { return spineTitle_.get(); }
    // Its properties, or none.
    std::optional<TextProperties> SpineTitleProperties() const;
    // Sets the title (one undo step): its box is the spine, the text centred in it.
    bool SetSpineTitle(const TextProperties& props);
    // Removes the title (one undo step); false when there is none.
    bool RemoveSpineTitle();
    // Sets or removes the title without recording (undo and the project reader).
    void RestoreSpineTitle(const std::optional<TextProperties>& props);
    // The point (page units) lies on the spine title.
    bool HitsSpineTitle(Point p) const;

    CanvasPage* CurrentPage() override { return cover_.get(); }
    CanvasPage* FindPage(uint64_t pageId) override;
    void DrawItems(PixelBuffer& target, double scale) override;
    void RenderItems(PixelBuffer& target) override;

private:
    std::unique_ptr<CanvasPage> cover_;
    std::unique_ptr<VerticalTextItem> spineTitle_;
    std::shared_ptr<const CBookFormat> format_;
};

}  // namespace fl
