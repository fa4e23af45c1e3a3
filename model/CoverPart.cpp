// The cover: its page, its geometry and the spine title with its undo record.
#include "model/CoverPart.h"

#include <utility>

namespace fl {

namespace {

// Undo of a spine-title change: the title before it, or none.
class SpineTitleRecord final : public UndoRecord {
public:
    // Holds the title as it was before a change; nullopt means there was no title.
    explicit SpineTitleRecord(std::optional<TextProperties> previous)
        : UndoRecord(kCoverEditor), previous_(std::move(previous)) {}

    // Finds the cover editor through the target, keeps its present title as the inverse, then
    // restores the held one without recording. Undo and redo therefore alternate between two such
    // records. It returns null when the target has no cover editor.
    std::unique_ptr<UndoRecord> Apply(UndoTarget& target) override {
        auto* cover = dynamic_cast<CCoverPart*>(target.EditorOfKind(kCoverEditor));
        if (!cover) return nullptr;
        auto inverse = std::make_unique<SpineTitleRecord>(cover->SpineTitleProperties());
        cover->RestoreSpineTitle(previous_);
        return inverse;
    }

private:
    std::optional<TextProperties> previous_;
};

}  // namespace

// The format stays null until SetFormat, and RebuildGeometry does nothing until then.
CCoverPart::CCoverPart() : CanvasEditor(kCoverEditor), cover_(std::make_unique<CanvasPage>(kHalfCover)) {}

CCoverPart::~CCoverPart() = default;

// A null format is ignored and the old one kept. Only geometry changes; the cover's items are not
// moved.
void CCoverPart::SetFormat(std::shared_ptr<const CBookFormat> format) {
    if (!format) return;
    format_ = std::move(format);
    RebuildGeometry();
}

// The format is kept, so the fresh page gets the current format's geometry at once.
void CCoverPart::Reset() {
    cover_ = std::make_unique<CanvasPage>(kHalfCover);
    spineTitle_.reset();
    RebuildGeometry();
}

void CCoverPart::RebuildGeometry() {
    if (!format_) return;
    cover_->SetGeometry(kHalfCover, format_->CoverSheet());
    if (spineTitle_) {
        spineTitle_->SetRect(format_->Spine());
        spineTitle_->FitToText(true);
    }
}

// Null is ignored. The new page is fitted to the current format, whatever geometry it carried.
void CCoverPart::SetCoverPage(std::unique_ptr<CanvasPage> page) {
    if (!page) return;
    cover_ = std::move(page);
    RebuildGeometry();
}

std::optional<TextProperties> CCoverPart::SpineTitleProperties() const {
    if (!spineTitle_) return std::nullopt;
    return spineTitle_->Properties();
}

// Always builds a new item rather than editing the old one. Without a format, the box is not set
// before fitting.
void CCoverPart::RestoreSpineTitle(const std::optional<TextProperties>& props) {
    if (!props) {
        spineTitle_.reset();
        return;
    }
    auto title = std::make_unique<VerticalTextItem>();
    title->SetProperties(*props);
    if (format_) title->SetRect(format_->Spine());
    title->FitToText(true);
    spineTitle_ = std::move(title);
}

// The previous state is taken before the change, so the record brings it back. A record is made
// even when the properties are unchanged, and the result is always true.
bool CCoverPart::SetSpineTitle(const TextProperties& props) {
    std::optional<TextProperties> previous = SpineTitleProperties();
    RestoreSpineTitle(props);
    Record(std::make_unique<SpineTitleRecord>(std::move(previous)));
    return true;
}

// Nothing is recorded when there is no title.
bool CCoverPart::RemoveSpineTitle() {
    if (!spineTitle_) return false;
    std::optional<TextProperties> previous = SpineTitleProperties();
    spineTitle_.reset();
    Record(std::make_unique<SpineTitleRecord>(std::move(previous)));
    return true;
}

bool CCoverPart::HitsSpineTitle(Point p) const {
    return spineTitle_ && spineTitle_->HitTestItem(p, 0) != kHitNone;
}

CanvasPage* CCoverPart::FindPage(uint64_t pageId) { return cover_->Id() == pageId ? cover_.get() : nullptr; }

// The spine title is drawn after the cover's items, so it lies on top of them; RenderItems keeps
// the same order.
void CCoverPart::DrawItems(PixelBuffer& target, double scale) {
    cover_->DrawItems(target, scale);
    if (spineTitle_) spineTitle_->Draw(target, scale, true);
}

void CCoverPart::RenderItems(PixelBuffer& target) {
    cover_->RenderItems(target);
    if (spineTitle_) spineTitle_->Render(target, true);
}

}  // namespace fl
