// CThumbnailCtrl: a list of fixed-size picture cells with a 32-bit value per item. The user
// may rearrange the items by dragging (once the drag switch is on): an insertion mark shows
// where the selected items will go, and after a rearrangement the control emits Rearranged.
// Item data (Qt::UserRole) always equals the item's index, and the values follow the items.
//
//   CThumbnailCtrl list(65, 65, this);
//   CDib cell;
//   CThumbnailCtrl::FitPicture(cell, picture, {65, 65});
//   list.AddItem(list.count(), QString(), cell, value);
#pragma once

#include "imaging/Dib.h"
#include "imaging/Geometry.h"
#include "ui/ZListCtrl.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <vector>

namespace fl::ui {

class CThumbnailCtrl : public ZListCtrl {
    Q_OBJECT
public:
    // The gap between cells; the insertion mark stands in the middle of it.
    static constexpr int kCellGap = 20;

    CThumbnailCtrl(int cx, int cy, QWidget* parent = nullptr);

    int CellWidth() const { return cx_; }
    int CellHeight() const { return cy_; }

    // Inserts an item at `index` (an index past the end appends) with the picture centred in
    // its cell and everything outside the picture transparent. The new item's index, or -1
    // when the picture cannot be used.
    int AddItem(int index, const QString& text, const CDib& picture, uint32_t value);
    // Moves the selected items, in their order, to the insertion mark.
    void MoveSelectedToMark();
    // Takes the pictures off all items.
    void RemoveAllImages();
    // Removes every item and value.
    void DeleteAll();
    // The index of the last selected item; 0 when nothing is selected.
    int LastSelected() const;

    uint32_t Value(int index) const;
    const std::vector<uint32_t>& Values() const { return values_; }

    // The insertion mark: the index the selected items would move to (-1 for none), and
    // where its line starts in the client area while it is shown.
    int MarkIndex() const { return markIndex_; }
    bool MarkShown() const { return markShown_; }
    QPoint MarkPosition() const { return markPosition_; }

    // Scales a picture to the largest size of its aspect ratio inside the box, into a new
    // 24-bit bitmap. False (target unchanged) for an empty or unusable picture.
    static bool FitPicture(CDib& target, const CDib& source, Size box);

signals:
    // The user rearranged the items by dragging.
    void Rearranged();

protected:
    void OnDragBegin(int item) override;
    void OnDragEnd(int item, const QPoint& point, bool dropped) override;
    void OnDragOver(const QPoint& point) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void MoveSelectedTo(int target);
    void Renumber();
    void RemoveMark();

    const int cx_;
    const int cy_;
    std::vector<uint32_t> values_;
    int markIndex_ = -1;
    bool markShown_ = false;
    QPoint markPosition_;
};

}  // namespace fl::ui
