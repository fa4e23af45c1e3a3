// CCanvasWnd: the window in which the cover and page views show one surface (the cover sheet
// or a spread) through their editor. It fits the page area into the view's canvas area,
// keeps the buffers of the canvas (a back buffer of its size, the rendered page image, and
// the colour and mask layers of the selection outlines) and paints them.
//
// Redraw requests carry a level: 1 rebuilds the buffers and renders again, 2 renders the
// page image again, 3 redraws the overlays only.
#pragma once

#include "editor/CanvasEditor.h"
#include "imaging/Dib.h"

#include <QWidget>

#include <vector>

namespace fl::ui {

class CCanvasWnd : public QWidget {
    Q_OBJECT
public:
    enum RedrawLevel { kRebuild = 1, kRerender = 2, kOverlays = 3 };
    // Directions of a page turn, as the view tells them.
    enum TurnDirection { kTurnForward = 0, kTurnBackward = 1 };
    static constexpr int kIdCanvas = 2038;

    CCanvasWnd(CanvasEditor& editor, const QString& windowName, QWidget* parent);

    // The page area for the view's canvas area, with `reservedTop` pixels kept free above
    // the page, for a surface of that size in page units; the editor takes the display scale.
    QRect FitInto(const QRect& area, int reservedTop, Size surface);
    Size SurfaceSize() const { return surface_; }

    // Grey guide lines at these x positions (page units), drawn over the page on the screen
    // only (the cover's spine).
    void SetGuideLines(std::vector<int> xPositions);

    void Redraw(int level);
    // Holds back redrawing while the frame is resized live; the last picture is stretched.
    void SetSuspended(bool suspended);
    bool IsSuspended() const { return suspended_; }

    void SetTurnDirection(int direction) { turnDirection_ = direction; }
    int TurnDirectionValue() const { return turnDirection_; }
    // Whether a mouse operation of the canvas itself is under way.
    bool InMouseOperation() const { return false; }

    const CDib& BackBuffer() const { return back_; }
    // How many times the page image was rendered (each render decodes and draws everything).
    int RenderCount() const { return renders_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Rebuild();
    void RenderPage();
    void Compose();

    CanvasEditor& editor_;
    Size surface_;
    std::vector<int> guides_;
    CDib back_;
    CDib page_;
    CDib colourLayer_;
    CDib maskLayer_;
    int pending_ = kRebuild;  // the lowest level asked for since the last paint; 0 none
    bool suspended_ = false;
    int turnDirection_ = kTurnForward;
    int renders_ = 0;
};

}  // namespace fl::ui
