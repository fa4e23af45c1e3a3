// The bitmap picture control.
#include "ui/ImageStatic.h"

#include "ui/DibPaint.h"

#include <QPainter>

namespace fl::ui {

ImageStatic::ImageStatic(QWidget* parent, const QString& windowText) : QWidget(parent) {
    setObjectName(windowText);
    // Moves are passed on to the window below (for the frame's edge cursors), like presses.
    setMouseTracking(true);
}

bool ImageStatic::SetBitmap(uint32_t id) {
    bitmap_.reset();
    bitmapId_ = 0;
    auto dib = std::make_shared<CDib>();
    if (!LoadResourceBitmap(id, *dib)) {
        update();
        return false;
    }
    bitmap_ = std::move(dib);
    bitmapId_ = id;
    resize(bitmap_->Width(), bitmap_->Height());
    update();
    return true;
}

void ImageStatic::paintEvent(QPaintEvent*) {
    if (!bitmap_) return;
    QPainter p(this);
    const QImage image = DibImage(*bitmap_);
    if (image.size() == size()) {
        p.drawImage(QPoint(0, 0), image);
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), image);
}

}  // namespace fl::ui
