// Copies of a book for background saving.
#include "model/BookSnapshot.h"

#include "model/Book.h"
#include "model/ProjectContent.h"

namespace fl {

namespace {

// Rebuilds the page from its half mode, surface rect, colour, background and a save-clone of each
// item, kept in order. It returns null as soon as one item cannot be cloned, so a partial page
// never comes back.
std::unique_ptr<CanvasPage> CopyPage(const CanvasPage& page) {
    auto copy = std::make_unique<CanvasPage>(page.HalfMode());
    copy->SetGeometry(page.HalfMode(), page.SurfaceRect());
    copy->SetBackgroundColour(page.BackgroundColour());
    copy->SetBackground(page.Background());
    for (const auto& item : page.Items()) {
        std::unique_ptr<PageItem> clone = item->CloneForSave();
        if (!clone) return nullptr;
        copy->AppendItem(std::move(clone));
    }
    return copy;
}

}  // namespace

// Spreads are copied in index order, then the cover and the spine title; a missing spread or any
// failed copy makes the whole snapshot null. InstallInto takes a colour set, so a local one is
// passed and dropped, and the file name is set after installing.
std::unique_ptr<CBook> SnapshotForSave(const CBook& book) {
    ProjectContent content;
    content.formatIndex = book.FormatIndex();
    const CPageSet& pages = book.Pages();
    for (int i = 0; i < pages.SpreadCount(); ++i) {
        const CanvasPage* spread = pages.SpreadAt(i);
        std::unique_ptr<CanvasPage> copy = spread ? CopyPage(*spread) : nullptr;
        if (!copy) return nullptr;
        content.spreads.push_back(std::move(copy));
    }
    content.cover = CopyPage(book.Cover().CoverPage());
    if (!content.cover) return nullptr;
    content.spineTitle = book.Cover().SpineTitleProperties();

    auto snapshot = std::make_unique<CBook>();
    CCustomColours unused;
    content.InstallInto(*snapshot, unused);
    snapshot->SetFileName(book.FileName());
    return snapshot;
}

}  // namespace fl
