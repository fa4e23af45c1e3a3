// The thumbnail list with its insertion mark.
#include "ui/ThumbnailCtrl.h"

#include "imaging/Resample.h"
#include "ui/DibPaint.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace fl::ui {

// Sides below 1 are raised to 1, so a cell is never zero-sized.
CThumbnailCtrl::CThumbnailCtrl(int cx, int cy, QWidget* parent)
    : ZListCtrl(parent), cx_(std::max(cx, 1)), cy_(std::max(cy, 1)) {
    SetFreePlacement(false);
    setIconSize(QSize(cx_, cy_));
    setSpacing(kCellGap);
    setUniformItemSizes(true);
    // The cells carry no text, so the focus frame of the text would be a stray mark under the
    // current cell; the selection shows which cell is chosen.
    setStyleSheet(QStringLiteral("QListWidget { outline: 0; }"));
}

// The picture is drawn centred at ((cx_ - width) / 2, (cy_ - height) / 2) on a transparent cell.
// For example, a 65 x 40 picture in a 65 x 65 cell lands at (0, 12). A picture larger than the
// cell gets a negative offset and is clipped on both sides.
int CThumbnailCtrl::AddItem(int index, const QString& text, const CDib& picture, uint32_t value) {
    const QImage source = DibImage(picture);
    if (source.isNull()) return -1;
    QImage cell(cx_, cy_, QImage::Format_ARGB32_Premultiplied);
    if (cell.isNull()) return -1;
    cell.fill(Qt::transparent);
    {
        QPainter p(&cell);
        p.drawImage(QPoint((cx_ - source.width()) / 2, (cy_ - source.height()) / 2), source);
    }
    // A negative index, or one past count(), appends. The value goes into values_ at the same
    // position as the item. Renumber then rewrites every item's data, because every item after the
    // new one has moved down by one.
    const int at = index < 0 || index > count() ? count() : index;
    auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(cell)), text);
    values_.insert(values_.begin() + at, value);
    insertItem(at, item);
    Renumber();
    return at;
}

void CThumbnailCtrl::Renumber() {
    for (int i = 0; i < count(); ++i) item(i)->setData(Qt::UserRole, i);
}

uint32_t CThumbnailCtrl::Value(int index) const {
    // An index outside the values gives 0, which looks the same as a stored 0.
    if (index < 0 || size_t(index) >= values_.size()) return 0;
    return values_[size_t(index)];
}

void CThumbnailCtrl::MoveSelectedToMark() {
    if (markIndex_ >= 0) MoveSelectedTo(markIndex_);
}

void CThumbnailCtrl::MoveSelectedTo(int target) {
    // Selected indices are gathered in ascending order before anything moves. For items 0-4 with
    // {1, 3} selected and target 5, the result is 0 2 4 1 3.
    std::vector<int> selected;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected()) selected.push_back(i);
    target = std::clamp(target, 0, count());
    // Updates stay off for the whole loop, so the list is not repainted after each take and
    // insert.
    setUpdatesEnabled(false);
    for (size_t k = 0; k < selected.size(); ++k) {
        const int source = selected[k];
        QListWidgetItem* moving = item(source);
        moving->setSelected(false);
        // Taking the item out first and putting it back is the same as inserting a copy at
        // the target and deleting the original.
        const uint32_t value = values_[size_t(source)];
        takeItem(source);
        values_.erase(values_.begin() + source);
        // Removing the source first shifts every later index down by one, so a target past the
        // source becomes target - 1.
        const int at = source < target ? target - 1 : target;
        insertItem(at, moving);
        values_.insert(values_.begin() + at, value);
        // Items between the old place and the target moved up by one.
        for (size_t j = k + 1; j < selected.size(); ++j)
            if (selected[j] > source && selected[j] < target) --selected[j];
        // When the item was put at or before its old place, the next selected item must follow it,
        // so the target advances. For example, with {3, 4} selected and target 0: item 3 goes to
        // 0, the target becomes 1, item 4 goes to 1, giving 3 4 0 1 2.
        if (source >= target) ++target;
    }
    // One renumbering at the end restores UserRole = index for every moved item.
    Renumber();
    setUpdatesEnabled(true);
    viewport()->update();
}

void CThumbnailCtrl::RemoveAllImages() {
    // The items and their values stay; only the icons are dropped.
    for (int i = 0; i < count(); ++i) item(i)->setIcon(QIcon());
}

void CThumbnailCtrl::DeleteAll() {
    RemoveMark();
    markIndex_ = -1;
    clear();
    values_.clear();
}

int CThumbnailCtrl::LastSelected() const {
    for (int i = count() - 1; i >= 0; --i)
        if (item(i)->isSelected()) return i;
    return 0;
}

bool CThumbnailCtrl::FitPicture(CDib& target, const CDib& source, Size box) {
    // Only 24-bit pictures are taken. The scaled copy is built in a local bitmap and moved into
    // target last, so target is untouched on every false return.
    if (source.IsNull() || source.BitsPerPixel() != 24 || source.Width() <= 0 || source.Height() <= 0) return false;
    const Size fit = FitInside(box.width, box.height, source.Width(), source.Height());
    if (fit.width <= 0 || fit.height <= 0) return false;
    CDib scaled;
    if (!scaled.Create(fit.width, -fit.height, 24)) return false;
    StretchDib(scaled, Rect{0, 0, fit.width, fit.height}, source);
    target = std::move(scaled);
    return true;
}

void CThumbnailCtrl::OnDragBegin(int) {
    RemoveMark();
    markIndex_ = -1;
}

void CThumbnailCtrl::OnDragOver(const QPoint& point) {
    const int x = point.x(), y = point.y();
    // The first four probes lie 3/4 and 3/2 of a cell width right of the pointer, at its height
    // and half a cell lower. A cell found there lies right of the pointer, so the mark goes before
    // it. Only when none of them hits are the pointer itself and half a cell below it tried; a hit
    // there puts the mark after that cell. With cx_ = 65, the right probes are at x + 48 and x +
    // 97.
    const QPoint probes[6] = {{x + 3 * cx_ / 4, y},          {x + 3 * cx_ / 2, y},
                              {x + 3 * cx_ / 4, y + cy_ / 2}, {x + 3 * cx_ / 2, y + cy_ / 2},
                              {x, y},                         {x, y + cy_ / 2}};
    int hit = -1;
    bool after = false;
    // The loop stops at the first hit, so after reflects the probe that found the cell.
    for (int i = 0; i < 6 && hit < 0; ++i) {
        hit = HitTestCell(probes[i]);
        after = i >= 4;
    }
    if (!viewport()->rect().contains(point) || hit < 0) {
        viewport()->setCursor(Qt::ForbiddenCursor);
        RemoveMark();
        markIndex_ = -1;
        return;
    }
    viewport()->setCursor(Qt::ArrowCursor);
    const QRect r = visualItemRect(item(hit));
    markIndex_ = after ? hit + 1 : hit;
    // Before a cell, the line stands kCellGap / 2 (10 pixels) left of it; after a cell, it starts
    // just past the cell's right edge.
    markPosition_ = after ? QPoint(r.right() + 1, r.top()) : QPoint(r.left() - kCellGap / 2, r.top());
    markShown_ = true;
    viewport()->update();
}

void CThumbnailCtrl::OnDragEnd(int, const QPoint&, bool dropped) {
    viewport()->unsetCursor();
    const int view = GetViewType();
    // Nothing moves when the drag was cancelled, no mark was shown, or the view is report or list.
    if (!dropped || !markShown_ || view == kViewReport || view == kViewList) {
        RemoveMark();
        markIndex_ = -1;
        return;
    }
    // The index is saved before the mark is cleared. Rearranged is emitted only after the items
    // and values have moved.
    const int target = markIndex_;
    RemoveMark();
    MoveSelectedTo(target);
    markIndex_ = -1;
    emit Rearranged();
}

void CThumbnailCtrl::RemoveMark() {
    if (!markShown_) return;
    markShown_ = false;
    viewport()->update();
}

void CThumbnailCtrl::paintEvent(QPaintEvent* event) {
    // The mark is painted after the list itself, so it lies on top. It is 4 pixels wide, centred
    // on markPosition_.x(), and one cell high.
    ZListCtrl::paintEvent(event);
    if (!markShown_) return;
    // The mark inverts what lies under it, so it shows on any picture.
    QPainter p(viewport());
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.fillRect(QRect(markPosition_.x() - 2, markPosition_.y(), 4, cy_), Qt::black);
}

}  // namespace fl::ui
