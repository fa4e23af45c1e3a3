// ImageStatic: a window that shows one bitmap of the resource module, stretched over its
// client area. Mouse input passes through it to the window below, as a static control does.
#pragma once

#include "imaging/Dib.h"

#include <QWidget>

#include <cstdint>
#include <memory>

namespace fl::ui {

class ImageStatic : public QWidget {
    Q_OBJECT
public:
    // windowText names the control (its object name).
    explicit ImageStatic(QWidget* parent = nullptr, const QString& windowText = {});

    // Releases the previous bitmap and loads `id`; on success the window takes the bitmap's
    // size (position kept). False, with no bitmap set, when it cannot be loaded.
    bool SetBitmap(uint32_t id);
    bool HasBitmap() const { return bitmap_ != nullptr; }
    uint32_t BitmapId() const { return bitmapId_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const CDib> bitmap_;
    uint32_t bitmapId_ = 0;
};

}  // namespace fl::ui
