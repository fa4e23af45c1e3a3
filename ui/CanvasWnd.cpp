// Fitting, buffers and paint of the canvas window.
#include "ui/CanvasWnd.h"

#include "ui/ControlId.h"
#include "ui/DibPaint.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace fl::ui {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGuideGrey = 0xA0A0A0;

}  // namespace

CCanvasWnd::CCanvasWnd(CanvasEditor& editor, const QString& windowName, QWidget* parent)
    : QWidget(parent), editor_(editor) {
    setObjectName(windowName);
    SetControlIdOf(this, kIdCanvas);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
}

QRect CCanvasWnd::FitInto(const QRect& area, int reservedTop, Size surface) {
    surface_ = surface;
    const Rect a{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    const CanvasFit fit = CanvasEditor::FitCanvas(a, reservedTop, surface);
    editor_.SetDisplayScale(fit.inputScale);
    return QRect(fit.pageArea.left, fit.pageArea.top, fit.pageArea.Width(), fit.pageArea.Height());
}

void CCanvasWnd::SetGuideLines(std::vector<int> xPositions) {
    guides_ = std::move(xPositions);
    Redraw(kOverlays);
}

void CCanvasWnd::Redraw(int level) {
    if (level < kRebuild || level > kOverlays) return;
    pending_ = pending_ == 0 ? level : std::min(pending_, level);
    if (!suspended_) update();
}

void CCanvasWnd::SetSuspended(bool suspended) {
    suspended_ = suspended;
    if (!suspended_) {
        Redraw(kRebuild);
        repaint();
    }
}

void CCanvasWnd::resizeEvent(QResizeEvent*) { Redraw(kRebuild); }

void CCanvasWnd::Rebuild() {
    const int w = width(), h = height();
    back_.Destroy();
    page_.Destroy();
    if (w <= 0 || h <= 0) return;
    back_.Create(w, -h, 24);
    page_.Create(w, -h, 24);
    // The overlay layers only grow.
    if (colourLayer_.Width() < w || colourLayer_.Height() < h) {
        const int lw = std::max(w, colourLayer_.Width()), lh = std::max(h, colourLayer_.Height());
        colourLayer_.Create(lw, -lh, 24);
        const RgbQuad palette[2] = {RgbQuad{0xFF, 0xFF, 0xFF, 0}, RgbQuad{0, 0, 0, 0}};
        maskLayer_.Create(lw, -lh, 1, palette);
    }
}

void CCanvasWnd::RenderPage() {
    if (page_.IsNull()) return;
    ++renders_;
    const Rect all{0, 0, page_.Width(), page_.Height()};
    const CanvasPage* page = editor_.CurrentPage();
    if (!page) {
        FillDib(page_, all, kWhite);
        return;
    }
    page->DrawBackground(page_, all, /*forScreen=*/true);
    editor_.DrawItems(page_, editor_.DrawScale());
}

void CCanvasWnd::Compose() {
    if (back_.IsNull() || page_.IsNull()) return;
    BlitDib(back_, 0, 0, page_);
    const double scale = editor_.DrawScale();
    for (int x : guides_) {
        const int px = static_cast<int>(x * scale);
        FillDib(back_, Rect{px, 0, px + 1, back_.Height()}, kGuideGrey);
    }
    if (colourLayer_.IsNull() || maskLayer_.IsNull()) return;
    // Selection outlines: red through a black mask over the page.
    std::memset(colourLayer_.Bits(), 0, colourLayer_.ImageBytes());
    std::memset(maskLayer_.Bits(), 0, maskLayer_.ImageBytes());
    editor_.DrawSelection(colourLayer_, maskLayer_);
    for (int y = 0; y < back_.Height(); ++y) {
        uint8_t* out = back_.Row(y);
        const uint8_t* colour = colourLayer_.Row(y);
        const uint8_t* mask = maskLayer_.Row(y);
        for (int x = 0; x < back_.Width(); ++x) {
            const bool black = (mask[x >> 3] >> (7 - (x & 7))) & 1;
            for (int c = 0; c < 3; ++c) {
                const uint8_t kept = black ? 0 : out[3 * x + c];
                out[3 * x + c] = uint8_t(kept | colour[3 * x + c]);
            }
        }
    }
}

void CCanvasWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!suspended_ && pending_ != 0) {
        const bool sizeChanged = back_.Width() != width() || back_.Height() != height();
        if (pending_ == kRebuild || sizeChanged) Rebuild();
        if (pending_ <= kRerender || sizeChanged) RenderPage();
        Compose();
        pending_ = 0;
    }
    if (back_.IsNull()) {
        p.fillRect(rect(), Qt::white);
        return;
    }
    const QImage image = DibImage(back_);
    if (image.size() == size()) {
        p.drawImage(QPoint(0, 0), image);
        return;
    }
    // Resized since the buffer was made (a live resize holds back the rebuild).
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), image);
}

// The canvas keeps its mouse input: a press on the page never drags the window.
void CCanvasWnd::mousePressEvent(QMouseEvent* event) { event->accept(); }
void CCanvasWnd::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void CCanvasWnd::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

}  // namespace fl::ui
