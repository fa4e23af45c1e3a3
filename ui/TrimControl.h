// TrimControl: the trim view. It shows the whole picture as large as fits (8 pixels in from
// every side, centred) with the crop as a red box that the user drags to move it or drags by
// an edge or corner to resize it, never past the picture and never smaller than the minimum.
// While a drag runs, the box as it was at the start is shown as a grey frame.
//
//   TrimControl view(parent);
//   view.setFixedSize(520, 390);
//   if (!view.SetPicture(image, crop, minimum)) ...   // the picture could not be taken
//   ... Crop() is the box in picture pixels.
#pragma once

#include "editor/TrimGeometry.h"
#include "imaging/Dib.h"

#include <QWidget>

#include <optional>

namespace fl::ui {

class TrimControl : public QWidget {
    Q_OBJECT
public:
    static constexpr uint32_t kStartFrameColour = 0x808080;
    static constexpr uint32_t kBoxColour = 0x0000FF;

    explicit TrimControl(QWidget* parent = nullptr);

    // Takes the picture, the crop in picture pixels and the smallest box in control pixels
    // (kept for good: a later, smaller minimum does not lower it). False when the picture is
    // empty or there is no memory for its shown copy; Failed() then stays true.
    bool SetPicture(const CDib& image, const Rect& crop, Size minimum);
    bool Failed() const { return failed_; }

    // The crop box in control pixels, and in picture pixels.
    const Rect& Box() const { return box_; }
    Rect Crop() const;
    // Where the picture lies in the control.
    Rect Shown() const;
    bool Dragging() const { return zones_ != 0; }
    Size Minimum() const { return minimum_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Lays the picture out for the current size and scales its shown copy.
    bool Layout();
    void SetCursorFor(int zones);

    CDib image_;
    CDib shownImage_;
    std::optional<TrimGeometry> geometry_;
    Rect crop_;
    Rect box_;
    Size minimum_;
    bool hasMinimum_ = false;
    bool failed_ = false;
    int zones_ = 0;
    Rect startBox_;
    Point startPoint_;
};

}  // namespace fl::ui
