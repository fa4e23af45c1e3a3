// Handing a completely read project over to the book.
#include "model/ProjectContent.h"

#include <unistd.h>

#include "model/Book.h"

namespace fl {

ProjectContent::~ProjectContent() {
    for (const std::string& path : extractedFiles) ::unlink(path.c_str());
}

void ProjectContent::InstallInto(CBook& book, CCustomColours& customColours) {
    book.SetFormat(formatIndex);
    CPageSet& pages = book.Pages();
    pages.ClearSpreads();
    // Spreads are moved in one by one after the old ones are cleared, so the book holds only the
    // file's spreads, in file order.
    for (auto& spread : spreads) pages.AppendSpread(std::move(spread));
    spreads.clear();
    if (cover) book.Cover().SetCoverPage(std::move(cover));
    book.Cover().RestoreSpineTitle(spineTitle);
    spineTitle.reset();
    if (colours) customColours.SetAll(*colours);
    // Emptying the list stops the destructor from unlinking background pictures that the installed
    // pages now refer to.
    extractedFiles.clear();
    book.RebuildGeometry();
}

}  // namespace fl
