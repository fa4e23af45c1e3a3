// ZListCtrl: a list view whose selected items the user can drag. While a drag runs a
// composite image of all selected items follows the pointer, the list scrolls by itself when
// the pointer is above or below it, and four hooks let a derived control decide whether a drag
// may begin and what beginning, moving and dropping mean. Dragging is off until the drag
// switch is turned on.
//
// Points handed to the hooks are in the coordinates of the list's client area (its viewport).
#pragma once

#include <QBasicTimer>
#include <QListWidget>
#include <QPixmap>
#include <QPoint>

#include <memory>

class QLabel;

namespace fl::ui {

class ZListCtrl : public QListWidget {
    Q_OBJECT
public:
    // The view types, numbered as the platform's list styles.
    enum ViewType { kViewIcon = 0, kViewReport = 1, kViewSmallIcon = 2, kViewList = 3 };
    static constexpr int kAutoScrollMs = 100;

    explicit ZListCtrl(QWidget* parent = nullptr);
    ~ZListCtrl() override;

    void SetViewType(int viewType);
    int GetViewType() const { return viewType_; }

    // 0 keeps dragging off (the initial state); anything else turns it on.
    void SetDragSwitch(uint32_t on) { dragSwitch_ = on; }
    uint32_t DragSwitch() const { return dragSwitch_; }

    bool IsDragging() const { return dragging_; }
    int DraggedItem() const { return draggedItem_; }
    // The window of the drag image while a drag runs (null otherwise), its picture and the
    // pointer's place in it.
    QWidget* DragImageWindow() const;
    QPixmap DragImage() const { return dragImage_; }
    QPoint DragHotSpot() const { return hotSpot_; }

    bool AutoScrolling() const { return autoScroll_.isActive(); }
    // What each tick of the auto-scroll timer does: one line up while the pointer is above the
    // list, one line down while it is below, never past either end.
    void AutoScrollStep();

    // The item whose cell (its rectangle and the gap to its right and below it) holds a point
    // of the client area; -1 for none.
    int HitTestCell(const QPoint& point) const;

protected:
    // Whether a drag may begin in this view type: by default in the two icon views.
    virtual bool CanBeginDrag(int viewType) const;
    virtual void OnDragBegin(int item);
    // By default a drop in an icon view puts the dragged item where it was dropped.
    virtual void OnDragEnd(int item, const QPoint& point, bool dropped);
    virtual void OnDragOver(const QPoint& point);

    // Whether the icon views let items stand where they are put (else they keep their order).
    void SetFreePlacement(bool free);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    bool BeginDrag(const QPoint& point);
    void DragTo(const QPoint& point);
    void EndDrag(const QPoint& point, bool dropped);
    // The selected items painted at their places inside the union of their rectangles, on
    // pure green (the transparent colour).
    QPixmap MakeDragImage(QRect& unionRect);
    void ApplyViewType();

    int viewType_ = kViewIcon;
    bool freePlacement_ = true;
    uint32_t dragSwitch_ = 0;
    bool dragging_ = false;
    int draggedItem_ = -1;
    // A left press waiting to become a click or a drag.
    int pressItem_ = -1;
    QPoint pressPoint_;
    bool clickDeferred_ = false;
    QPoint lastPoint_;
    QPixmap dragImage_;
    QPoint hotSpot_;
    std::unique_ptr<QLabel> dragWindow_;
    QBasicTimer autoScroll_;
};

}  // namespace fl::ui
