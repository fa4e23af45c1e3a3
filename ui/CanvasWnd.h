// CCanvasWnd: the window in which the cover and page views show one surface (the cover sheet
// or a spread) through their editor. It fits the page area into the view's canvas area,
// keeps the buffers of the canvas (a back buffer of its size, the rendered page image, and
// the colour and mask layers of the selection outlines), paints them, and runs the mouse
// protocol of the editor: hover codes with their cursors, click selection (Shift adds),
// move and resize drags drawn as red outlines over the page, double click on a text, files
// dropped from a file manager, and the page-turn corners with their animation.
//
// Redraw requests carry a level: 1 rebuilds the buffers and renders again, 2 renders the
// page image again, 3 redraws the overlays only (a drag in progress).
//
// The view hosting the canvas answers its questions and hears of its edits through
// CanvasHost.
#pragma once

#include "editor/CanvasEditor.h"
#include "imaging/Dib.h"

#include <QWidget>

class QMimeData;

#include <functional>
#include <string>
#include <vector>

namespace fl::ui {

class CanvasHost {
public:
    virtual ~CanvasHost() = default;
    // The grid of moves and resizes, page units (0 = none).
    virtual int GridInterval() const = 0;
    // After the canvas changed the selection or the page (buttons follow).
    virtual void OnCanvasEdited() = 0;
    // A double click at a canvas point.
    virtual void OnCanvasDoubleClick(const QPoint& point) = 0;
    // Files and folders dropped on the canvas (local paths).
    virtual void OnFilesDropped(const std::vector<std::string>& paths) = 0;
    // Whether the canvas may turn to the previous (backward) or next spread, and the turn
    // itself (the book's current spread changes).
    virtual bool CanTurn(bool) const { return false; }
    virtual void GoToSpread(bool) {}
    // After a completed or cut short turn.
    virtual void OnTurned() {}
    // Frames per half-turn of the animation.
    virtual int AnimationFrames() const { return 0; }
};

class CCanvasWnd : public QWidget {
    Q_OBJECT
public:
    enum RedrawLevel { kRebuild = 1, kRerender = 2, kOverlays = 3 };
    // Directions of a page turn, as the view tells them.
    enum TurnDirection { kTurnForward = 0, kTurnBackward = 1 };
    enum DragMode { kNoDrag = 0, kMoveDrag, kResizeDrag };
    static constexpr int kIdCanvas = 2038;
    // The side of the square page-turn corners at the bottom of the canvas, pixels.
    static constexpr int kTurnCorner = 32;

    CCanvasWnd(CanvasEditor& editor, const QString& windowName, QWidget* parent);

    void SetHost(CanvasHost* host) { host_ = host; }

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
    // Turns one spread with the animation: `go` makes the new spread current. False when a
    // click cut the animation short (the new spread is current either way).
    bool TurnAnimated(bool backward, const std::function<void()>& go);

    // Whether a mouse operation of the canvas itself is under way.
    bool InMouseOperation() const { return drag_ != kNoDrag || turning_; }
    int HoverCode() const { return hover_; }
    DragMode Dragging() const { return drag_; }
    // The hit code of a canvas point: the page-turn corners (1, 2) before the items.
    int HitCodeAt(const QPoint& point) const;

    const CDib& BackBuffer() const { return back_; }
    // How many times the page image was rendered (each render decodes and draws everything).
    int RenderCount() const { return renders_; }
    // Paints what is pending now (tests and the benchmark): true when something was drawn.
    bool PaintPending();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Rebuild();
    void RenderPage();
    void Compose();
    void SetCursorForCode(int code);
    void EndDrag(const QPoint& point);

    CanvasEditor& editor_;
    CanvasHost* host_ = nullptr;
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
    int hover_ = 0;
    DragMode drag_ = kNoDrag;
    int dragCode_ = 0;
    QPoint dragFrom_, dragTo_;
    bool turning_ = false;
    bool showingTurn_ = false;  // paint shows back_ as it is while the animation runs
};

// The local paths of a drop (file URLs only).
std::vector<std::string> LocalPathsOf(const QMimeData* data);

}  // namespace fl::ui
