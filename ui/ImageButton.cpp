// The four-bitmap push button and its hover tracking.
#include "ui/ImageButton.h"

#include "ui/DibPaint.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

namespace fl::ui {

// Mouse tracking makes move events arrive with no button held, which hover detection depends on.
// Owner-drawn buttons also drop focus and auto-default, so keyboard focus and the Enter key never
// land on them.
ImageButton::ImageButton(QWidget* parent, bool ownerDraw) : QPushButton(parent), ownerDraw_(ownerDraw) {
    setMouseTracking(true);
    if (ownerDraw_) {
        // An owner-drawn button paints every pixel and takes no part in keyboard focus.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
        setAutoDefault(false);
    }
}

bool ImageButton::SetImages(uint32_t normal, uint32_t pressed, uint32_t hover, uint32_t disabled) {
    // loaded_ is cleared and the old bitmaps destroyed first. If a load fails partway, paintEvent
    // then shows the palette fill instead of a mix of old and new images.
    loaded_ = false;
    for (CDib& image : images_) image.Destroy();
    const uint32_t ids[4] = {normal, pressed, hover, disabled};
    for (size_t i = 0; i < images_.size(); ++i) {
        // The first id that fails ends the loop; the images after it stay destroyed and loaded_
        // stays false.
        if (!LoadResourceBitmap(ids[i], images_[i])) return false;
    }
    loaded_ = true;
    // Only the size changes, taken from the normal bitmap, so the button keeps its position.
    resize(images_[0].Width(), images_[0].Height());
    update();
    return true;
}

// The checks run in priority order: a disabled button under the pointer shows 3, and a pressed,
// hovered button shows 1.
int ImageButton::CurrentImage() const {
    if (!isEnabled()) return 3;
    if (isDown()) return 1;
    if (hover_) return 2;
    return 0;
}

void ImageButton::paintEvent(QPaintEvent* event) {
    if (!ownerDraw_) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter p(this);
    if (!loaded_) {
        p.fillRect(rect(), palette().button());
        return;
    }
    const CDib& image = images_[size_t(CurrentImage())];
    p.drawImage(QPoint(0, 0), DibImage(image));
}

void ImageButton::mouseMoveEvent(QMouseEvent* event) {
    // hover_ changes only when the pointer crosses the edge, so the button repaints and the timer
    // switches on or off only at that moment, not on every move.
    const bool hover = rect().contains(event->position().toPoint());
    if (hover != hover_) {
        hover_ = hover;
        repaint();
        if (hover_ && !timer_.isActive()) timer_.start(kHoverTimerMs, this);
        if (!hover_) timer_.stop();
    }
    QPushButton::mouseMoveEvent(event);
}

void ImageButton::leaveEvent(QEvent* event) {
    MouseLeft();
    QPushButton::leaveEvent(event);
}

// Other timers go to the base class; only this one polls every kHoverTimerMs while hover is on.
void ImageButton::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_.timerId()) {
        QPushButton::timerEvent(event);
        return;
    }
    // The pointer may have left without the button seeing a move outside it.
    const QRect onScreen(mapToGlobal(QPoint(0, 0)), size());
    // QCursor::pos() is in global coordinates, so the button's rectangle is mapped to the screen
    // before the test.
    if (!onScreen.contains(QCursor::pos())) MouseLeft();
}

void ImageButton::MouseLeft() {
    // The timer stops on every call, but the repaint happens only when hover was on, so a second
    // call from leaveEvent after the timer does nothing more.
    timer_.stop();
    if (!hover_) return;
    hover_ = false;
    repaint();
}

}  // namespace fl::ui
