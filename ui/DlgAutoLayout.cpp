// The auto-layout dialog.
#include "ui/DlgAutoLayout.h"

#include "app/AppFolders.h"
#include "editor/CanvasEditor.h"
#include "imaging/Resample.h"
#include "model/BookFormat.h"
#include "resources/resource_ids.h"
#include "ui/ControlId.h"
#include "ui/DialogRules.h"
#include "ui/DibPaint.h"
#include "ui/DlgCommon.h"
#include "ui/MessageBox.h"
#include "ui/ScreenContext.h"
#include "ui/ThumbnailCtrl.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace fl::ui {

namespace {

constexpr uint32_t kPaper = 0xFFFFFF;
constexpr uint32_t kUnused = 0xE6E6E6;
constexpr uint32_t kEdge = 0x9C9C9C;
constexpr uint32_t kFrameFill = 0xE3EDD6;   // light teal
constexpr uint32_t kFrameEdge = 0x626B2E;   // teal ink

std::string ProgramFolderOf(const ScreenContext& context) {
    std::string path;
    // The path stays empty when the context has no folders object; the result of ProgramFolder is
    // not checked.
    if (context.folders) context.folders->ProgramFolder(path);
    return path;
}

// The layout's frames drawn on the page's surface, scaled into the cell.
bool DrawLayout(const CLayoutCatalog::Layout& frames, const Rect& surface, const Rect& page, Size cell, CDib& out) {
    if (surface.Width() <= 0 || surface.Height() <= 0) return false;
    const Size fit = FitInside(cell.width, cell.height, surface.Width(), surface.Height());
    if (fit.width <= 0 || fit.height <= 0 || !out.Create(fit.width, -fit.height, 24)) return false;
    // Separate x and y factors map surface coordinates into the cell: for a surface 2000 wide
    // fitted to 200, sx is 0.1, and a frame edge at 500 lands at 50, truncated toward zero.
    const double sx = double(fit.width) / surface.Width(), sy = double(fit.height) / surface.Height();
    auto scale = [&](const Rect& r) {
        return Rect{int((r.left - surface.left) * sx), int((r.top - surface.top) * sy),
                    int((r.right - surface.left) * sx), int((r.bottom - surface.top) * sy)};
    };
    // The layers are painted in order: the whole surface grey, then the page, then the frames, and
    // the outer edge last so it stays visible over frames touching the border.
    FillDib(out, Rect{0, 0, fit.width, fit.height}, kUnused);
    FillDib(out, scale(page), kPaper);
    for (const Rect& frame : frames) {
        const Rect r = scale(frame);
        FillDib(out, r, kFrameFill);
        FrameDib(out, r, kFrameEdge);
    }
    FrameDib(out, Rect{0, 0, fit.width, fit.height}, kEdge);
    return true;
}

}  // namespace

CDlgAutoLayout::CDlgAutoLayout(ScreenContext& context, CanvasEditor& editor, const CBookFormat& format, int position,
                               QWidget* parent)
    : QDialog(parent), editor_(editor), catalog_(ProgramFolderOf(context)) {
    setWindowTitle(ResourceText(res::kStrCaptionAutoLayout));
    SetControlIdOf(this, 1010);
    setStyleSheet(DialogStyleSheet());
    auto* heading = new QLabel(ResourceText(res::kStrAutoLayoutHeading), this);
    heading->setObjectName(QStringLiteral("heading"));
    layouts_ = new CThumbnailCtrl(kLayoutCellSize.width, kLayoutCellSize.height, this);
    SetControlIdOf(layouts_, kIdLayouts);
    NameControl(layouts_, "Layouts", res::kStrLayoutList);
    layouts_->setSelectionMode(QAbstractItemView::SingleSelection);

    catalog_.LoadAll(format.SizeKind(), position, format);
    const CanvasPage* page = editor_.CurrentPage();
    // With no current page the list stays empty and OK is never enabled.
    if (page) {
        for (size_t i = 0; i < catalog_.Count(); ++i) {
            CDib cell;
            // Each item stores its catalog index, so a layout that fails to draw is only skipped,
            // and accept still finds the right catalog entry.
            if (DrawLayout(catalog_.At(i), page->SurfaceRect(), page->PageRect(), kLayoutCellSize, cell))
                layouts_->AddItem(layouts_->count(), QString(), cell, uint32_t(i));
        }
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(10);
    layout->addWidget(heading);
    layout->addWidget(layouts_, 1);
    layout->addLayout(OkCancelRow(this, &ok_));
    resize(760, 560);

    // OK starts disabled and then follows the selection, enabled only while an item is selected.
    ok_->setEnabled(false);
    connect(layouts_, &QListWidget::itemSelectionChanged, this,
            [this] { ok_->setEnabled(!layouts_->selectedItems().isEmpty()); });
}

void CDlgAutoLayout::accept() {
    // Returning without QDialog::accept keeps the dialog open.
    if (layouts_->selectedItems().isEmpty()) return;
    const uint32_t index = layouts_->Value(layouts_->LastSelected());
    // Guards against a stored value that is not a catalog index.
    if (index >= catalog_.Count()) return;
    // The editor fits the photos before the dialog closes, so the change is already made when exec
    // returns Accepted.
    editor_.FitPhotosToFrames(catalog_.At(index));
    QDialog::accept();
}

}  // namespace fl::ui
