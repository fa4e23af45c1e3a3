// Layout and painting shared by the cover and page views.
#include "ui/ViewCanvasBase.h"

#include "editor/CanvasEditor.h"
#include "model/Book.h"
#include "ui/CanvasWnd.h"
#include "ui/ControlId.h"
#include "ui/DibPaint.h"
#include "ui/ImageButton.h"
#include "ui/ImageStatic.h"
#include "ui/MessageBox.h"
#include "ui/ScreenContext.h"

#include <algorithm>

namespace fl::ui {

namespace {

// The work frame around (199, 48)-(width - 9, height - 29).
constexpr int kFrameLeft = 199;
constexpr int kFrameTop = 48;
constexpr int kFrameRightGap = 9;
constexpr int kFrameBottomGap = 29;
// The canvas area (217, 86)-(width - 25, height - 94).
constexpr int kAreaLeft = 217;
constexpr int kAreaTop = 86;
constexpr int kAreaRightGap = 25;
constexpr int kAreaBottomGap = 94;

// Indexes into frame_: corners, then edges.
enum FramePiece { kTopLeft, kTopRight, kBottomRight, kBottomLeft, kTop, kRight, kBottom, kLeft };
constexpr uint32_t kFrameIds[8] = {res::kBmpFrameTopLeft,  res::kBmpFrameTopRight, res::kBmpFrameBottomRight,
                                   res::kBmpFrameBottomLeft, res::kBmpFrameTop,    res::kBmpFrameRight,
                                   res::kBmpFrameBottom,   res::kBmpFrameLeft};

int ColourPart(uint32_t id) {
    bool ok = false;
    const int v = ResourceText(id).trimmed().toInt(&ok);
    return ok ? std::clamp(v, 0, 255) : 0;
}

Rect ToRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

uint32_t TabTextColour() {
    const int r = ColourPart(res::kStrTabTextRed), g = ColourPart(res::kStrTabTextGreen),
              b = ColourPart(res::kStrTabTextBlue);
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}

ViewCanvasBase::ViewCanvasBase(ScreenContext& context, CanvasEditor& editor) : ViewBase(context), editor_(editor) {
    LoadResourceBitmap(res::kBmpTabPlate, tabPlate_);
}

ViewCanvasBase::~ViewCanvasBase() = default;

void ViewCanvasBase::CreateCanvasAndLogos(const QString& canvasName) {
    canvas_ = new CCanvasWnd(editor_, canvasName, this);
    canvas_->show();
    logoLeft_ = new ImageStatic(this, QStringLiteral("LogoL"));
    SetControlIdOf(logoLeft_, kIdLogoLeft);
    logoLeft_->SetBitmap(res::kBmpLogoLeft);
    logoLeft_->show();
    logoRight_ = new ImageStatic(this, QStringLiteral("LogoR"));
    SetControlIdOf(logoRight_, kIdLogoRight);
    logoRight_->SetBitmap(res::kBmpLogoRight);
    logoRight_->show();
}

void ViewCanvasBase::LayoutCanvas(int cx, int cy) {
    if (cx == 0 || cy == 0) return;
    Anchor(logoLeft_, 0, 21, 0, 0, cx, cy, kTopLeft);
    Anchor(logoRight_, 657, 21, 0, 0, cx, cy, kTopRight);
    canvasArea_ = QRect(QPoint(kAreaLeft, kAreaTop), QPoint(cx - kAreaRightGap - 1, cy - kAreaBottomGap - 1));
    const int plateW = tabPlate_.IsNull() ? 100 : tabPlate_.Width();
    const int plateH = tabPlate_.IsNull() ? 22 : tabPlate_.Height();
    if (canvas_) {
        canvasRect_ = canvas_->FitInto(canvasArea_, plateH, SurfaceSize());
        canvas_->setGeometry(canvasRect_);
    }
    // Tabs sit on the canvas's top corners, one pixel up so that they cover its outline.
    leftTab_ = QRect(canvasRect_.left(), canvasRect_.top() - plateH - 1, plateW, plateH);
    rightTab_ = QRect(canvasRect_.left() + canvasRect_.width() - plateW, canvasRect_.top() - plateH - 1, plateW,
                      plateH);
}

void ViewCanvasBase::SuspendCanvas() {
    if (canvas_) canvas_->SetSuspended(true);
}

void ViewCanvasBase::ResumeCanvas() {
    if (!canvas_) return;
    LayoutCanvas(width(), height());
    canvas_->SetSuspended(false);
}

void ViewCanvasBase::UpdateButtons() {
    if (clear_) clear_->setEnabled(editor_.HasSelection());
    if (rotate_) rotate_->setEnabled(editor_.HasSelectedPhoto());
    if (trim_) trim_->setEnabled(editor_.SelectionIsSinglePhoto());
    if (undo_) undo_->setEnabled(Context().book && Context().book->CanUndo());
}

void ViewCanvasBase::PaintBackground(CDib& surface) {
    PaintScreenBackground(surface);
    PaintWorkFrame(surface);
    FillDib(surface, ToRect(canvasArea_), 0xFFFFFF);
    if (!canvasRect_.isEmpty()) FrameDib(surface, ToRect(canvasRect_.adjusted(-1, -1, 1, 1)), 0x000000);
    PaintTab(surface, leftTab_, true);
    PaintTab(surface, rightTab_, false);
}

void ViewCanvasBase::PaintWorkFrame(CDib& surface) {
    if (!frameLoaded_) {
        frameLoaded_ = true;
        for (int i = 0; i < 8; ++i) LoadResourceBitmap(kFrameIds[i], frame_[i]);
    }
    for (const CDib& piece : frame_)
        if (piece.IsNull()) return;
    const int left = kFrameLeft, top = kFrameTop;
    const int right = surface.Width() - kFrameRightGap, bottom = surface.Height() - kFrameBottomGap;
    const CDib &tl = frame_[kTopLeft], &tr = frame_[kTopRight], &br = frame_[kBottomRight], &bl = frame_[kBottomLeft];

    // An edge: whole tiles from the near corner, then one flush against the far corner.
    auto horizontal = [&](const CDib& tile, int from, int to, int y) {
        if (to <= from) return;
        const int count = (to - from) / tile.Width();
        for (int i = 0; i < count; ++i) BlitDib(surface, from + i * tile.Width(), y, tile);
        BlitDib(surface, to - tile.Width(), y, tile);
    };
    auto vertical = [&](const CDib& tile, int from, int to, int x) {
        if (to <= from) return;
        const int count = (to - from) / tile.Height();
        for (int i = 0; i < count; ++i) BlitDib(surface, x, from + i * tile.Height(), tile);
        BlitDib(surface, x, to - tile.Height(), tile);
    };
    horizontal(frame_[kTop], left + tl.Width(), right - tr.Width(), top);
    horizontal(frame_[kBottom], left + bl.Width(), right - br.Width(), bottom - frame_[kBottom].Height());
    vertical(frame_[kLeft], top + tl.Height(), bottom - bl.Height(), left);
    vertical(frame_[kRight], top + tr.Height(), bottom - br.Height(), right - frame_[kRight].Width());
    BlitDib(surface, left, top, tl);
    BlitDib(surface, right - tr.Width(), top, tr);
    BlitDib(surface, right - br.Width(), bottom - br.Height(), br);
    BlitDib(surface, left, bottom - bl.Height(), bl);
}

void ViewCanvasBase::PaintTab(CDib& surface, const QRect& tab, bool left) {
    if (tab.isEmpty()) return;
    if (!tabPlate_.IsNull()) BlitDib(surface, tab.left(), tab.top(), tabPlate_);
    DrawDibText(surface, ToRect(tab), TabText(left), TabFont(tab.height()), TabTextColour());
}

void ViewCanvasBase::RepaintTabs() {
    InvalidateSurface();
    repaint(leftTab_);
    repaint(rightTab_);
}

}  // namespace fl::ui
