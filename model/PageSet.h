// CPageSet: the book's inner spreads and the page editor over them. A book of N pages has
// N/2 + 1 spreads: page 1 alone on the right, then pairs, then page N alone on the left.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/CanvasEditor.h"
#include "editor/CanvasPage.h"
#include "model/BookFormat.h"

namespace fl {

class CPageSet final : public CanvasEditor {
public:
    CPageSet();
    ~CPageSet() override;

    const CBookFormat* Format() const { return format_.get(); }

    // A new format with N/2 + 1 empty spreads; the first spread becomes current.
    void SetFormat(std::shared_ptr<const CBookFormat> format);
    // Another format for a book with content: spreads are dropped from the end or empty ones
    // appended, the last spread's background set and picture move to the new last spread,
    // and the undo history is emptied.
    void ChangeFormat(std::shared_ptr<const CBookFormat> format);

    int SpreadCount() const { return static_cast<int>(spreads_.size()); }
    int CurrentIndex() const { return current_; }
    CanvasPage* SpreadAt(int index) const;
    int IndexOf(const CanvasPage& page) const;  // -1 when not one of the spreads

    // Navigation. Leaving a spread clears its selection.
    bool GoPrevious();
    bool GoNext();
    bool GoTo(int index);
    bool IsFirst() const { return current_ == 0; }
    bool IsLast() const;

    // The page numbers of a spread's left and right page (0 where there is none).
    int LeftPageNumber(int spread) const;
    int RightPageNumber(int spread) const;
    std::string SpreadImageNameAt(int spread) const;

    // Removes the current spread and adds an empty one before the last; false (nothing
    // changed) on the first or the last spread, which hold the first and last page.
    bool DeleteCurrentSpread();
    // Adds an empty spread at the current place and drops the one before the last; false on
    // the first or the last spread.
    bool InsertSpread();

    // Half modes and drawing areas of all spreads from the format.
    void RebuildGeometry();

    // For the project reader: the spreads are emptied, then appended one by one.
    void ClearSpreads();
    void AppendSpread(std::unique_ptr<CanvasPage> spread);

    void ClearAllSelections();
    bool HasAnyPhoto() const;

    CanvasPage* CurrentPage() override;
    CanvasPage* FindPage(uint64_t pageId) override;
    void OnUndoApplied(CanvasPage& page) override;

private:
    std::vector<std::unique_ptr<CanvasPage>> spreads_;
    int current_ = 0;
    std::shared_ptr<const CBookFormat> format_;
};

}  // namespace fl
