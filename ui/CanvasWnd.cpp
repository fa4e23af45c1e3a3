// Fitting, buffers, paint and the mouse protocol of the canvas window.
#include "ui/CanvasWnd.h"

#include "resources/resource_ids.h"
#include "ui/ControlId.h"
#include "ui/DibPaint.h"
#include "ui/PageTurnAnimator.h"
#include "ui/ResourceCursor.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include <algorithm>
#include <cstring>

namespace fl::ui {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGuideGrey = 0xA0A0A0;

Point ToPoint(const QPoint& p) { return {p.x(), p.y()}; }

// While the page turns: mouse and key input is held back, and a press ends the animation.
class TurnInputFilter : public QObject {
public:
    // Set by a swallowed press. TurnAnimated's poll returns it to end the animation.
    bool clicked = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            // The press is swallowed so that it reaches no widget, and it is recorded as the wish
            // to end the turn.
            case QEvent::MouseButtonDblClick: clicked = true; return true;
            case QEvent::MouseButtonRelease:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::Wheel:
            case QEvent::ContextMenu: return true;
            // Paint, timer and other events pass, so the animation frames still reach the screen.
            default: return false;
        }
    }
};

}  // namespace

std::vector<std::string> LocalPathsOf(const QMimeData* data) {
    std::vector<std::string> paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        // Only local files count. If there are none, drags are not accepted and drops are ignored.
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        if (!path.isEmpty()) paths.push_back(path.toStdString());
    }
    return paths;
}

CCanvasWnd::CCanvasWnd(CanvasEditor& editor, const QString& windowName, QWidget* parent)
    : QWidget(parent), editor_(editor) {
    setObjectName(windowName);
    setAccessibleName(windowName);
    SetControlIdOf(this, kIdCanvas);
    // paintEvent covers every pixel, either with the buffer or with a white fill, so Qt need not
    // erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Mouse tracking lets moves without a button update the hover cursor.
    setMouseTracking(true);
    setAcceptDrops(true);
    setCursor(Qt::ArrowCursor);
}

QRect CCanvasWnd::FitInto(const QRect& area, int reservedTop, Size surface) {
    surface_ = surface;
    const Rect a{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    const CanvasFit fit = CanvasEditor::FitCanvas(a, reservedTop, surface);
    // The editor takes the scale that FitCanvas works out for this area, which its hit tests and
    // drawing then use.
    editor_.SetDisplayScale(fit.inputScale);
    return QRect(fit.pageArea.left, fit.pageArea.top, fit.pageArea.Width(), fit.pageArea.Height());
}

void CCanvasWnd::SetGuideLines(std::vector<int> xPositions) {
    guides_ = std::move(xPositions);
    Redraw(kOverlays);
}

void CCanvasWnd::Redraw(int level) {
    if (level < kRebuild || level > kOverlays) return;
    // A smaller level means more work. Keeping the minimum means a rerender followed by an overlay
    // request still rerenders, and 0 in pending_ means nothing is waiting.
    pending_ = pending_ == 0 ? level : std::min(pending_, level);
    // While suspended, a request is only recorded; resuming paints it.
    if (!suspended_) update();
}

void CCanvasWnd::SetSuspended(bool suspended) {
    suspended_ = suspended;
    if (!suspended_) {
        // Resuming always asks for a full rebuild and paints it at once, since size or content may
        // have changed meanwhile.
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
        // Index 0 is white and index 1 black. Compose treats a set bit as an outline pixel.
        const RgbQuad palette[2] = {RgbQuad{0xFF, 0xFF, 0xFF, 0}, RgbQuad{0, 0, 0, 0}};
        maskLayer_.Create(lw, -lh, 1, palette);
    }
}

void CCanvasWnd::RenderPage() {
    if (page_.IsNull()) return;
    ++renders_;
    const Rect all{0, 0, page_.Width(), page_.Height()};
    const CanvasPage* page = editor_.CurrentPage();
    // With no current page, the page buffer is plain white.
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
        // Guide positions are scaled by the draw scale: at 0.5, a guide at 300 becomes a one-pixel
        // column at x=150.
        const int px = static_cast<int>(x * scale);
        FillDib(back_, Rect{px, 0, px + 1, back_.Height()}, kGuideGrey);
    }
    if (colourLayer_.IsNull() || maskLayer_.IsNull()) return;
    // The outlines: the selection, or the feedback of the drag under way.
    std::memset(colourLayer_.Bits(), 0, colourLayer_.ImageBytes());
    std::memset(maskLayer_.Bits(), 0, maskLayer_.ImageBytes());
    const int grid = host_ ? host_->GridInterval() : 0;
    const Point from = ToPoint(dragFrom_), to = ToPoint(dragTo_);
    switch (drag_) {
        case kMoveDrag: editor_.DrawMoveFeedback(colourLayer_, maskLayer_, Difference(from, to), grid); break;
        case kResizeDrag: editor_.DrawResizeFeedback(colourLayer_, maskLayer_, dragCode_, from, to, grid); break;
        case kNoDrag: editor_.DrawSelection(colourLayer_, maskLayer_); break;
    }
    // Red through a black mask: AND with the mask, then OR with the colour. Only the bytes of
    // the mask that hold an outline are visited.
    const int w = back_.Width();
    // One bit per pixel: a width of 1000 needs 125 bytes, and 1001 needs 126. The x >= w check
    // stops in the last, partly used byte.
    const int maskBytes = (w + 7) / 8;
    for (int y = 0; y < back_.Height(); ++y) {
        const uint8_t* mask = maskLayer_.Row(y);
        uint8_t* out = back_.Row(y);
        const uint8_t* colour = colourLayer_.Row(y);
        for (int b = 0; b < maskBytes; ++b) {
            if (mask[b] == 0) continue;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = 8 * b + bit;
                if (x >= w) break;
                // The most significant bit is the leftmost pixel of the byte.
                if (!((mask[b] >> (7 - bit)) & 1)) continue;
                // Wherever the mask bit is set, the colour layer's pixel replaces the composed one
                // byte for byte.
                for (int c = 0; c < 3; ++c) out[3 * x + c] = colour[3 * x + c];
            }
        }
    }
}

bool CCanvasWnd::PaintPending() {
    if (suspended_ || pending_ == 0) return false;
    // Comparing against back_'s size catches a resize that no rebuild request has followed yet.
    const bool sizeChanged = back_.Width() != width() || back_.Height() != height();
    // The rebuild level is at most kRerender, so a rebuild is always followed by a render into the
    // freshly created page buffer.
    if (pending_ == kRebuild || sizeChanged) Rebuild();
    if (pending_ <= kRerender || sizeChanged) RenderPage();
    Compose();
    pending_ = 0;
    return true;
}

void CCanvasWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // During a turn, the animator writes frames straight into back_, and painting the pending
    // levels would overwrite them.
    if (!showingTurn_) PaintPending();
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

int CCanvasWnd::HitCodeAt(const QPoint& point) const {
    // The turn corners are squares of side kTurnCorner at the bottom left and bottom right. They
    // count only when the host can turn that way, and they are checked before the editor, so they
    // win over items beneath them.
    if (host_ && point.y() >= height() - kTurnCorner && point.y() < height()) {
        if (point.x() >= 0 && point.x() < kTurnCorner && host_->CanTurn(true)) return kHitPreviousSpread;
        if (point.x() >= width() - kTurnCorner && point.x() < width() && host_->CanTurn(false)) {
            return kHitNextSpread;
        }
    }
    return editor_.HitTest(ToPoint(point)).code;
}

void CCanvasWnd::SetCursorForCode(int code) {
    switch (code) {
        case kHitNone:
        case kHitBody: setCursor(Qt::ArrowCursor); break;
        case kHitTopLeft:
        case kHitBottomRight: setCursor(Qt::SizeFDiagCursor); break;
        case kHitTopRight:
        case kHitBottomLeft: setCursor(Qt::SizeBDiagCursor); break;
        case kHitTop:
        case kHitBottom: setCursor(Qt::SizeVerCursor); break;
        case kHitRight:
        case kHitLeft: setCursor(Qt::SizeHorCursor); break;
        case kHitPreviousSpread: setCursor(ResourceCursor(res::kCursorPreviousSpread)); break;
        case kHitNextSpread: setCursor(ResourceCursor(res::kCursorNextSpread)); break;
        // Any code not listed hides the cursor.
        default: setCursor(Qt::BlankCursor); break;
    }
}

void CCanvasWnd::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const QPoint point = event->position().toPoint();
    if (drag_ != kNoDrag) {
        // Only real movement redraws the feedback.
        if (point != dragTo_) {
            dragTo_ = point;
            Redraw(kOverlays);
        }
        return;
    }
    // While the page turns, the hover code and cursor are left as they are.
    if (turning_) return;
    hover_ = HitCodeAt(point);
    SetCursorForCode(hover_);
}

void CCanvasWnd::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || drag_ != kNoDrag || turning_) return;
    const QPoint point = event->position().toPoint();
    hover_ = HitCodeAt(point);
    if (hover_ == kHitPreviousSpread || hover_ == kHitNextSpread) {
        const bool backward = hover_ == kHitPreviousSpread;
        SetTurnDirection(backward ? kTurnBackward : kTurnForward);
        // host_ is non-null here, because HitCodeAt returns turn codes only when a host is set.
        TurnAnimated(backward, [this, backward] { host_->GoToSpread(!backward); });
        // The spread under the pointer has changed, so the hover code is taken again from the
        // pointer's current position.
        hover_ = HitCodeAt(mapFromGlobal(QCursor::pos()));
        SetCursorForCode(hover_);
        return;
    }
    const int result = editor_.ClickSelect(ToPoint(point), event->modifiers().testFlag(Qt::ShiftModifier));
    // A change of order redraws the page. A change of selection only redraws the outlines.
    if (result == kClickOrderChanged) Redraw(kRerender);
    else if (result == kClickSelectionChanged) Redraw(kOverlays);
    if (result != kClickNoChange && host_) host_->OnCanvasEdited();
    // A press on an item starts a drag: the body moves, a handle resizes.
    if (hover_ >= kHitBody && hover_ <= kHitLeft && editor_.HasSelection()) {
        drag_ = hover_ == kHitBody ? kMoveDrag : kResizeDrag;
        dragCode_ = hover_;
        dragFrom_ = dragTo_ = point;
        // The grab sends moves and the release to this widget even outside it.
        grabMouse();
    }
}

void CCanvasWnd::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || drag_ == kNoDrag) return;
    EndDrag(event->position().toPoint());
}

void CCanvasWnd::EndDrag(const QPoint& point) {
    const DragMode mode = drag_;
    // drag_ is cleared first, so the redraw below shows the selection rather than the drag
    // feedback.
    drag_ = kNoDrag;
    releaseMouse();
    const int grid = host_ ? host_->GridInterval() : 0;
    bool changed = false;
    if (mode == kMoveDrag && point != dragFrom_) {
        changed = editor_.MoveSelected(Difference(ToPoint(dragFrom_), ToPoint(point)), grid);
    } else if (mode == kResizeDrag && (point.x() != dragFrom_.x() || point.y() != dragFrom_.y())) {
        // A negative result from ResizeSelected means nothing changed.
        changed = editor_.ResizeSelected(dragCode_, ToPoint(dragFrom_), ToPoint(point), grid) >= 0;
    }
    Redraw(changed ? kRerender : kOverlays);
    // The host is told after every drag, even one that changed nothing.
    if (host_) host_->OnCanvasEdited();
    hover_ = HitCodeAt(point);
    SetCursorForCode(hover_);
}

void CCanvasWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || turning_) return;
    const QPoint point = event->position().toPoint();
    // The first press of the double-click has already turned the spread.
    if (HitCodeAt(point) == kHitPreviousSpread || HitCodeAt(point) == kHitNextSpread) return;
    // The first press may have started a drag. It is dropped without applying any move or resize.
    if (drag_ != kNoDrag) {
        drag_ = kNoDrag;
        releaseMouse();
        Redraw(kOverlays);
    }
    if (host_) host_->OnCanvasDoubleClick(point);
}

void CCanvasWnd::dragEnterEvent(QDragEnterEvent* event) {
    if (!LocalPathsOf(event->mimeData()).empty()) event->acceptProposedAction();
}

void CCanvasWnd::dragMoveEvent(QDragMoveEvent* event) {
    if (!LocalPathsOf(event->mimeData()).empty()) event->acceptProposedAction();
}

void CCanvasWnd::dropEvent(QDropEvent* event) {
    const std::vector<std::string> paths = LocalPathsOf(event->mimeData());
    if (paths.empty()) return;
    event->acceptProposedAction();
    if (host_) host_->OnFilesDropped(paths);
}

// The view shows the context menu.
void CCanvasWnd::contextMenuEvent(QContextMenuEvent* event) { event->ignore(); }

// Returns false when a click ended the animation early.
bool CCanvasWnd::TurnAnimated(bool backward, const std::function<void()>& go) {
    // The old picture as the window shows it now.
    PaintPending();
    CDib old;
    // If the copy cannot be created, the new spread is shown without animation.
    const bool haveOld = !back_.IsNull() && old.Create(back_.Width(), -back_.Height(), 24);
    if (haveOld) BlitDib(old, 0, 0, back_);
    go();
    // The new spread is rendered into back_, then copied aside as `fresh`.
    Redraw(kRerender);
    PaintPending();
    const int frames = host_ ? host_->AnimationFrames() : 0;
    bool completed = true;
    // Animation needs the old picture, a visible window and an unchanged size. Otherwise the new
    // spread simply appears.
    if (haveOld && !back_.IsNull() && isVisible() && old.Width() == back_.Width() &&
        old.Height() == back_.Height()) {
        CDib fresh;
        fresh.Create(back_.Width(), -back_.Height(), 24);
        BlitDib(fresh, 0, 0, back_);
        // back_ starts as the old picture, and the animator draws from it toward `fresh`.
        BlitDib(back_, 0, 0, old);
        TurnInputFilter filter;
        // The filter is installed on the application, so input to every window is held back during
        // the turn.
        qApp->installEventFilter(&filter);
        turning_ = true;
        showingTurn_ = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        PageTurnAnimator animator;
        animator.SetFrameCount(frames);
        completed = animator.Run(
            back_, 0, 0, back_.Width(), back_.Height(), fresh, backward, [this] { repaint(); },
            [&filter] {
                // Processing events lets paints through while the filter swallows input.
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                return filter.clicked;
            });
        QApplication::restoreOverrideCursor();
        qApp->removeEventFilter(&filter);
        turning_ = false;
        showingTurn_ = false;
        // Whether the animation completed or was cut short, back_ ends as the new spread.
        BlitDib(back_, 0, 0, fresh);
    }
    repaint();
    // The host is told of the turn whether or not it was animated.
    if (host_) host_->OnTurned();
    return completed;
}

}  // namespace fl::ui
