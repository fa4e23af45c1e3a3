// Dragging the selected items of a list view.
#include "ui/ZListCtrl.h"

#include <QApplication>
#include <QBitmap>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTimerEvent>

namespace fl::ui {

namespace {

// Background of the drag image; BeginDrag masks out every pixel of exactly this colour, so only
// the painted items show.
const QColor kTransparentGreen(0, 255, 0);

}  // namespace

ZListCtrl::ZListCtrl(QWidget* parent) : QListWidget(parent) {
    // Extended selection lets several items be selected, and a drag carries all of them.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    ApplyViewType();
}

ZListCtrl::~ZListCtrl() = default;

void ZListCtrl::SetViewType(int viewType) {
    viewType_ = viewType;
    ApplyViewType();
}

void ZListCtrl::SetFreePlacement(bool free) {
    freePlacement_ = free;
    ApplyViewType();
}

// Icon view wraps left to right in icon mode, small-icon view wraps left to right in list mode,
// and list view fills columns top to bottom. Report and any unknown value give one unwrapped
// column. Both setters call this, so every change is reapplied at once.
void ZListCtrl::ApplyViewType() {
    switch (viewType_) {
        case kViewIcon:
            setViewMode(QListView::IconMode);
            setFlow(QListView::LeftToRight);
            setWrapping(true);
            break;
        case kViewSmallIcon:
            setViewMode(QListView::ListMode);
            setFlow(QListView::LeftToRight);
            setWrapping(true);
            break;
        case kViewList:
            setViewMode(QListView::ListMode);
            setFlow(QListView::TopToBottom);
            setWrapping(true);
            break;
        default:
            setViewMode(QListView::ListMode);
            setFlow(QListView::TopToBottom);
            setWrapping(false);
            break;
    }
    const bool icons = viewType_ == kViewIcon || viewType_ == kViewSmallIcon;
    // Items move freely only in the two icon views with free placement on; otherwise Static keeps
    // their order.
    setMovement(icons && freePlacement_ ? QListView::Free : QListView::Static);
    setResizeMode(QListView::Adjust);
    // The list's own drag and drop stays off: dragging is this control's, and dropped files
    // go on to the window that holds the list.
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
}

QWidget* ZListCtrl::DragImageWindow() const { return dragWindow_.get(); }

bool ZListCtrl::CanBeginDrag(int viewType) const { return viewType == kViewIcon || viewType == kViewSmallIcon; }

void ZListCtrl::OnDragBegin(int) {}

void ZListCtrl::OnDragEnd(int item, const QPoint& point, bool dropped) {
    // Only a real drop in an icon view moves anything; a cancel or another view type leaves the
    // list as it was, and an index with no item does nothing.
    if (!dropped || (viewType_ != kViewIcon && viewType_ != kViewSmallIcon)) return;
    QListWidgetItem* it = this->item(item);
    // The point is in viewport coordinates, and adding the scroll offsets turns it into content
    // coordinates: a drop at 50,30 in a list scrolled 100 down places the item at 50,130.
    if (it) setPositionForIndex(point + QPoint(horizontalOffset(), verticalOffset()), indexFromItem(it));
}

void ZListCtrl::OnDragOver(const QPoint&) {}

int ZListCtrl::HitTestCell(const QPoint& point) const {
    const int gap = spacing();
    // The first match in row order wins. With spacing 6, an item at 0,0 of size 64 by 64 owns
    // points up to 69,69, so 68,10 hits it.
    for (int i = 0; i < count(); ++i) {
        const QRect r = visualItemRect(item(i));
        if (r.adjusted(0, 0, gap, gap).contains(point)) return i;
    }
    return -1;
}

QPixmap ZListCtrl::MakeDragImage(QRect& unionRect) {
    // The rectangle is cleared first, so the caller gets an empty one when nothing is selected;
    // the null pixmap then makes BeginDrag decline.
    unionRect = QRect();
    const QList<QListWidgetItem*> selected = selectedItems();
    for (QListWidgetItem* it : selected) unionRect = unionRect.united(visualItemRect(it));
    if (unionRect.isEmpty()) return {};
    QPixmap image(unionRect.size());
    image.fill(kTransparentGreen);
    QPainter p(&image);
    for (QListWidgetItem* it : selected) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        // Each item is drawn relative to the union's corner. Selected items at 10,10 and 70,10,
        // both 50 by 50, give a 110 by 50 union at 10,10, and the second is drawn at 60,0.
        option.rect = visualItemRect(it).translated(-unionRect.topLeft());
        // The state is forced to selected and enabled, so every item looks selected in the image
        // whatever its own state.
        option.state |= QStyle::State_Selected | QStyle::State_Enabled;
        itemDelegate()->paint(&p, option, indexFromItem(it));
    }
    return image;
}

bool ZListCtrl::BeginDrag(const QPoint& point) {
    if (!dragSwitch_ || !CanBeginDrag(viewType_)) return false;
    QRect unionRect;
    QPixmap image = MakeDragImage(unionRect);
    if (image.isNull()) return false;
    dragImage_ = image;
    // The hot spot is the press point's offset inside the image, so the image keeps its place
    // relative to the pointer while it follows it.
    hotSpot_ = point - unionRect.topLeft();
    // A top-level tool-tip window that takes no input or focus, so it can float outside the list
    // without taking the pointer or keyboard.
    dragWindow_ = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint |
                                                        Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    dragWindow_->setObjectName(QStringLiteral("DragImage"));
    dragWindow_->setAttribute(Qt::WA_ShowWithoutActivating);
    dragWindow_->setPixmap(image);
    dragWindow_->resize(image.size());
    dragWindow_->setMask(image.createMaskFromColor(kTransparentGreen, Qt::MaskInColor));
    dragWindow_->move(viewport()->mapToGlobal(point) - hotSpot_);
    dragWindow_->show();
    // The grab keeps move and release events coming to this control after the pointer leaves the
    // viewport, which auto-scrolling needs.
    viewport()->grabMouse();
    dragging_ = true;
    draggedItem_ = pressItem_;
    lastPoint_ = point;
    OnDragBegin(draggedItem_);
    return true;
}

void ZListCtrl::DragTo(const QPoint& point) {
    lastPoint_ = point;
    if (dragWindow_) dragWindow_->move(viewport()->mapToGlobal(point) - hotSpot_);
    OnDragOver(point);
    // Only the vertical position counts, so leaving to the left or right does not scroll. The
    // timer is started once and stopped as soon as the pointer is back inside.
    const bool outside = point.y() < 0 || point.y() > viewport()->height();
    if (outside && !autoScroll_.isActive()) autoScroll_.start(kAutoScrollMs, this);
    if (!outside) autoScroll_.stop();
}

void ZListCtrl::AutoScrollStep() {
    if (!dragging_) return;
    QScrollBar* bar = verticalScrollBar();
    QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
    // Above the top scrolls up unless already at the minimum, and below the bottom scrolls down
    // unless at the maximum; at either end the tick does nothing.
    if (lastPoint_.y() < 0 && bar->value() > bar->minimum()) action = QAbstractSlider::SliderSingleStepSub;
    if (lastPoint_.y() > viewport()->height() && bar->value() < bar->maximum())
        action = QAbstractSlider::SliderSingleStepAdd;
    if (action == QAbstractSlider::SliderNoAction) return;
    if (dragWindow_) dragWindow_->hide();
    bar->triggerAction(action);
    // repaint paints at once rather than later, so the scrolled rows are drawn before the drag
    // window is shown again.
    viewport()->repaint();
    if (dragWindow_) dragWindow_->show();
}

void ZListCtrl::EndDrag(const QPoint& point, bool dropped) {
    // The timer stops first so no scroll tick runs during teardown, and the hook is called while
    // draggedItem_ still names the dragged item.
    autoScroll_.stop();
    OnDragEnd(draggedItem_, point, dropped);
    dragWindow_.reset();
    dragImage_ = QPixmap();
    viewport()->releaseMouse();
    dragging_ = false;
    draggedItem_ = -1;
    pressItem_ = -1;
}

void ZListCtrl::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    if (dragging_) {
        // During a drag a right press cancels it and any other press is swallowed.
        if (event->button() == Qt::RightButton) EndDrag(at, false);
        return;
    }
    clickDeferred_ = false;
    pressItem_ = -1;
    if (event->button() == Qt::LeftButton && dragSwitch_) {
        QListWidgetItem* it = itemAt(at);
        pressItem_ = it ? row(it) : -1;
        pressPoint_ = at;
        // A plain press on a selected item keeps the selection until it turns out to be a
        // click rather than the start of a drag.
        if (it && it->isSelected() && event->modifiers() == Qt::NoModifier) {
            clickDeferred_ = true;
            return;
        }
    }
    QListWidget::mousePressEvent(event);
}

void ZListCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (dragging_) {
        DragTo(at);
        return;
    }
    // A drag starts once the left button is held, the pressed item is still selected and the
    // pointer has moved the start distance in Manhattan length. With a distance of 10, moving from
    // 5,5 to 11,9 (6 plus 4) starts it.
    if ((event->buttons() & Qt::LeftButton) && pressItem_ >= 0 && dragSwitch_ &&
        (at - pressPoint_).manhattanLength() >= QApplication::startDragDistance() && item(pressItem_) &&
        item(pressItem_)->isSelected()) {
        clickDeferred_ = false;
        // BeginDrag anchors the image at the press point, and DragTo then brings it to the current
        // pointer. If BeginDrag declines, the deferred click is dropped and the move goes on to
        // QListWidget.
        if (BeginDrag(pressPoint_)) {
            DragTo(at);
            return;
        }
    }
    // While a click is deferred QListWidget sees no moves, so it cannot start a rubber band or
    // change the selection.
    if (clickDeferred_) return;
    QListWidget::mouseMoveEvent(event);
}

void ZListCtrl::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (dragging_) {
        // Only the left button drops; other releases during a drag are ignored.
        if (event->button() == Qt::LeftButton) EndDrag(at, true);
        return;
    }
    if (clickDeferred_) {
        clickDeferred_ = false;
        if (QListWidgetItem* it = item(pressItem_)) {
            // This is the postponed plain click: the pressed item alone becomes selected and
            // current.
            setCurrentItem(it, QItemSelectionModel::ClearAndSelect);
        }
        pressItem_ = -1;
        return;
    }
    pressItem_ = -1;
    QListWidget::mouseReleaseEvent(event);
}

void ZListCtrl::keyPressEvent(QKeyEvent* event) {
    // The 0,0 point that Escape passes is never used by the default OnDragEnd, which ignores the
    // point when nothing was dropped.
    if (dragging_) {
        // While dragging every key belongs to the drag; Escape cancels it.
        if (event->key() == Qt::Key_Escape) EndDrag(QPoint(0, 0), false);
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void ZListCtrl::timerEvent(QTimerEvent* event) {
    // Only the auto-scroll timer is handled here; other timers go to QListWidget.
    if (event->timerId() == autoScroll_.timerId()) {
        AutoScrollStep();
        return;
    }
    QListWidget::timerEvent(event);
}

}  // namespace fl::ui
