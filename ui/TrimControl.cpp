// The trim view.
#include "ui/TrimControl.h"

#include "resources/resource_ids.h"
#include "ui/DibPaint.h"
#include "ui/DlgCommon.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace fl::ui {

namespace {

// A 1-pixel frame just inside r.
void Frame(QPainter& p, const Rect& r, uint32_t colour) {
    if (r.IsEmpty()) return;
    p.setPen(QColor::fromRgb(ColourRefToRgb(colour)));
    p.setBrush(Qt::NoBrush);
    // QPainter's 1-pixel outline of a w x h rectangle covers w + 1 by h + 1 pixels, so both sides
    // are reduced by one to keep the frame inside r.
    p.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
}

}  // namespace

TrimControl::TrimControl(QWidget* parent) : QWidget(parent) {
    NameControl(this, "TrimCtrl", res::kStrTrimView);
    // Mouse tracking lets mouseMoveEvent set the cursor while no button is held. The opaque flag
    // matches paintEvent filling the whole control itself.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool TrimControl::SetPicture(const CDib& image, const Rect& crop, Size minimum) {
    // failed_ is set first, so every early return leaves Failed() true.
    failed_ = true;
    if (image.IsNull() || image.BitsPerPixel() != 24 || image.Width() <= 0 || image.Height() <= 0) return false;
    CDib copy;
    if (!copy.Create(image.Width(), -image.Height(), 24)) return false;
    BlitDib(copy, 0, 0, image);
    image_ = std::move(copy);
    // The crop is clipped to the picture. An empty result, including a crop wholly outside the
    // picture, falls back to the whole picture.
    crop_ = IntersectRect(crop, Rect{0, 0, image_.Width(), image_.Height()});
    if (crop_.IsEmpty()) crop_ = {0, 0, image_.Width(), image_.Height()};
    // The first call takes the minimum as given; later calls can only raise each side.
    if (!hasMinimum_) {
        minimum_ = minimum;
        hasMinimum_ = true;
    } else {
        minimum_ = {std::max(minimum_.width, minimum.width), std::max(minimum_.height, minimum.height)};
    }
    failed_ = !Layout();
    update();
    return !failed_;
}

bool TrimControl::Layout() {
    if (image_.IsNull()) return false;
    // The geometry is rebuilt for the current control size. The shown copy is scaled to at least 1
    // x 1, and the box is derived from crop_ in picture pixels.
    geometry_.emplace(Rect{0, 0, width(), height()}, image_.Width(), image_.Height());
    const Rect shown = geometry_->Shown();
    CDib scaled;
    if (!scaled.Create(std::max(shown.Width(), 1), -std::max(shown.Height(), 1), 24)) return false;
    StretchDib(scaled, Rect{0, 0, scaled.Width(), scaled.Height()}, image_);
    shownImage_ = std::move(scaled);
    box_ = geometry_->ImageToControl(crop_);
    return true;
}

Rect TrimControl::Crop() const {
    if (!geometry_) return crop_;
    return geometry_->ControlToImage(box_);
}

Rect TrimControl::Shown() const { return geometry_ ? geometry_->Shown() : Rect{}; }

void TrimControl::resizeEvent(QResizeEvent*) {
    if (image_.IsNull()) return;
    // The crop survives a new size: it is kept in picture pixels.
    crop_ = Crop();
    // Crop() must be read before Layout replaces geometry_, because box_ is in the old control
    // pixels. A successful layout does not clear failed_.
    if (!Layout()) failed_ = true;
}

void TrimControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Dark));
    if (!geometry_ || shownImage_.IsNull()) return;
    const Rect shown = geometry_->Shown();
    p.drawImage(QPoint(shown.left, shown.top), DibImage(shownImage_));
    // The start frame is drawn before the box, so the box stays on top where they overlap.
    if (Dragging()) Frame(p, startBox_, kStartFrameColour);
    Frame(p, box_, kBoxColour);
}

void TrimControl::SetCursorFor(int zones) {
    using Z = TrimGeometry::Zone;
    const bool left = zones & Z::kZoneLeft, right = zones & Z::kZoneRight;
    const bool top = zones & Z::kZoneTop, bottom = zones & Z::kZoneBottom;
    Qt::CursorShape shape = Qt::ArrowCursor;
    // kZoneMove must match exactly. Otherwise the edge bits choose a diagonal cursor for corners
    // and a straight one for single edges.
    if (zones == Z::kZoneMove) shape = Qt::SizeAllCursor;
    else if ((left && top) || (right && bottom)) shape = Qt::SizeFDiagCursor;
    else if ((right && top) || (left && bottom)) shape = Qt::SizeBDiagCursor;
    else if (left || right) shape = Qt::SizeHorCursor;
    else if (top || bottom) shape = Qt::SizeVerCursor;
    setCursor(shape);
}

void TrimControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !geometry_) return;
    const QPoint at = event->position().toPoint();
    const int zones = TrimGeometry::HitZone(box_, Point{at.x(), at.y()});
    // A press outside every zone starts no drag.
    if (zones == TrimGeometry::kZoneNone) return;
    zones_ = zones;
    startBox_ = box_;
    startPoint_ = Point{at.x(), at.y()};
    // grabMouse keeps move and release events coming while the pointer is outside the control.
    grabMouse();
    update();
}

void TrimControl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (!Dragging()) {
        SetCursorFor(TrimGeometry::HitZone(box_, Point{at.x(), at.y()}));
        return;
    }
    // The box is always computed from the start box and the total offset, not step by step, so
    // limits applied by the geometry do not build up.
    const Point delta{at.x() - startPoint_.x, at.y() - startPoint_.y};
    const Rect next = zones_ == TrimGeometry::kZoneMove ? geometry_->MoveBox(startBox_, delta)
                                                          : geometry_->ResizeBox(startBox_, zones_, delta, minimum_);
    // The control repaints only when the box changed.
    if (next == box_) return;
    box_ = next;
    update();
}

void TrimControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !Dragging()) return;
    // Clearing zones_ ends Dragging(), so the repaint drops the grey start frame.
    zones_ = 0;
    releaseMouse();
    update();
}

}  // namespace fl::ui
