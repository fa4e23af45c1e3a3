// ImageButton: a push button drawn from four bitmaps of the resource module (normal,
// pressed, hover, disabled), with hover feedback that ends even when the pointer leaves
// too fast for the button to see it go.
//
// Made by the screens and bitmap-drawn dialogs (ViewBase::CreateImageButton); a button
// made without owner drawing behaves and looks like a plain push button.
#pragma once

#include "imaging/Dib.h"
#include "resources/resource_ids.h"

#include <QBasicTimer>
#include <QPushButton>

#include <array>
#include <cstdint>

namespace fl::ui {

class ImageButton : public QPushButton {
    Q_OBJECT
public:
    // The hover timer's period and number.
    static constexpr int kHoverTimerMs = 50;

    explicit ImageButton(QWidget* parent = nullptr, bool ownerDraw = true);

    // Loads the four bitmaps in the order normal, pressed, hover, disabled; the first that
    // fails returns false and leaves the rest unloaded. On success the button takes the
    // normal bitmap's size (its position kept).
    bool SetImages(uint32_t normal, uint32_t pressed, uint32_t hover, uint32_t disabled);
    bool SetImages(const res::ButtonImages& images) {
        return SetImages(images.normal, images.pressed, images.hover, images.disabled);
    }

    bool IsOwnerDraw() const { return ownerDraw_; }
    bool IsHover() const { return hover_; }
    bool IsTracking() const { return timer_.isActive(); }

    // Which of the four images a paint shows now: 0 normal, 1 pressed, 2 hover, 3 disabled.
    int CurrentImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void MouseLeft();

    const bool ownerDraw_;
    std::array<CDib, 4> images_;
    bool loaded_ = false;
    bool hover_ = false;
    QBasicTimer timer_;
};

}  // namespace fl::ui
