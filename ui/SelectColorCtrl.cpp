// The 80-colour palette control.
#include "ui/SelectColorCtrl.h"

#include "resources/resource_ids.h"
#include "editor/EditorGeometry.h"
#include "ui/DibPaint.h"
#include "ui/DlgCommon.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace fl::ui {

// Entry i is the colour of cell i, counted row by row. PaletteIndexOf returns the first matching
// entry.
const std::array<uint32_t, kPaletteSize> kPaletteColours = {
    0xFEF4DD, 0xFBF2EA, 0xEBE0F9, 0xEFEBFF, 0xE1EAFF, 0xBFE9FF, 0xC6FAFF, 0xD1EACC, 0xD3F4E9, 0xEFECCA,
    0xF6DDA0, 0xEFDFBE, 0xD9C4F0, 0xCFC4FA, 0x97AEF8, 0x80D9FD, 0x98F7FF, 0x95C886, 0x95E7E1, 0xD7CD80,
    0xEEC95F, 0xDEB76B, 0xB081DB, 0xC1ACF7, 0x6F88F5, 0x5CA7F7, 0x69F3FF, 0x6FAF3D, 0x68E3E2, 0xA4AE00,
    0xE4B100, 0xBF893F, 0x8B4CAC, 0x9E82F1, 0x5670F2, 0x3590F4, 0x19EFFF, 0x489400, 0x36CAAC, 0x909800,
    0xBE8C00, 0xA86600, 0x74349B, 0x7862E9, 0x2F3EE4, 0x397BCD, 0x4CD0EE, 0x468400, 0x3EB577, 0x858300,
    0xA47B00, 0x8F5718, 0x65366F, 0x6551E0, 0x333FCB, 0x506495, 0x3A91C4, 0x446900, 0x43A432, 0x6E6B00,
    0x846700, 0x704B26, 0x63355F, 0x4F36A7, 0x393C99, 0x3D4A6C, 0x3C899F, 0x3D541F, 0x3B813B, 0x565408,
    0x685509, 0x5E412B, 0x52324B, 0x4C327C, 0xFFFFFF, 0xD6D6D6, 0xB2B2B2, 0x7C7C7C, 0x646464, 0x000000,
};

// Each cell starts one pixel before the previous one ends. At width 291, cells with lefts 0, 29 …
// 261 (right 291) fit. The eleventh would end at 320, so it moves to a row whose top is 20. The
// eighth row spans 140 to 161, the client height.
std::vector<Rect> PaletteCellRects(int clientWidth) {
    std::vector<Rect> cells;
    cells.reserve(kPaletteSize);
    Rect r{0, 0, kPaletteCell.width, kPaletteCell.height};
    for (int i = 0; i < kPaletteSize; ++i) {
        if (i > 0) {
            r = OffsetRect(r, kPaletteCell.width - 1, 0);
            if (r.right > clientWidth) r = {0, r.top + kPaletteCell.height - 1, kPaletteCell.width, r.bottom + kPaletteCell.height - 1};
        }
        cells.push_back(r);
    }
    return cells;
}

// Shrinking by 3 keeps shared edges out of every cell. x = 29 lies in both cell 0 (0..30) and cell
// 1 (29..59), but in neither inner rectangle (3..27, 32..56), so it gives -1. The first matching
// cell wins.
int PaletteCellAt(const std::vector<Rect>& cells, Point p) {
    for (size_t i = 0; i < cells.size(); ++i) {
        const Rect& c = cells[i];
        const Rect inner{c.left + 3, c.top + 3, c.right - 3, c.bottom - 3};
        if (Contains(inner, p)) return static_cast<int>(i);
    }
    return -1;
}

// Works on the 10-column index grid, not on cells_. Focus 9 stays on Right, focus 75 stays on Down
// since 75 >= 70, and focus 5 stays on Up since 5 - 10 < 0.
int PaletteMoveFocus(int focus, PaletteKey key) {
    switch (key) {
        case PaletteKey::Left: return focus % kPaletteColumns == 0 ? focus : focus - 1;
        case PaletteKey::Right: return focus % kPaletteColumns == kPaletteColumns - 1 ? focus : focus + 1;
        case PaletteKey::Up: return focus - kPaletteColumns < 0 ? focus : focus - kPaletteColumns;
        case PaletteKey::Down: return focus >= kPaletteSize - kPaletteColumns ? focus : focus + kPaletteColumns;
    }
    return focus;
}

// Linear search for an exact 32-bit match.
int PaletteIndexOf(uint32_t colour) {
    const auto it = std::find(kPaletteColours.begin(), kPaletteColours.end(), colour);
    return it == kPaletteColours.end() ? -1 : static_cast<int>(it - kPaletteColours.begin());
}

// With the width fixed at 291, the layout is always 10 cells by 8 rows.
CSelectColorCtrl::CSelectColorCtrl(QWidget* parent) : QWidget(parent) {
    NameControl(this, "SelectColorCtrl", res::kStrColourPalette);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(kPaletteClient.width, kPaletteClient.height);
    cells_ = PaletteCellRects(kPaletteClient.width);
}

// Moves the selection and the focus together but emits no ColorChanged; only Select does.
bool CSelectColorCtrl::SetColor(uint32_t colour) {
    const int index = PaletteIndexOf(colour);
    if (index < 0) return false;
    selected_ = focus_ = index;
    update();
    return true;
}

// Repaints even when the index is unchanged, since a click may have moved the focus frame. The
// signal fires only for a real change.
void CSelectColorCtrl::Select(int index) {
    const bool changed = index != selected_;
    selected_ = index;
    update();
    if (changed) emit ColorChanged(GetColor());
}

void CSelectColorCtrl::resizeEvent(QResizeEvent*) { cells_ = PaletteCellRects(width()); }

// Each cell is drawn in nested layers: the focus frame on the whole cell, then 2 pixels in the
// selection frame, 1 more the sunken edge, and 2 more the colour. A 30 x 21 cell gives a 26 x 17
// selection area, a 24 x 15 edge and a 20 x 11 swatch.
void CSelectColorCtrl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor face = palette().color(QPalette::Button);
    p.fillRect(rect(), face);
    for (size_t i = 0; i < cells_.size(); ++i) {
        const Rect& c = cells_[i];
        QRect r(c.left, c.top, c.Width(), c.Height());
        // The focus frame is drawn only while the control has focus, which is why the focus events
        // repaint.
        if (hasFocus() && int(i) == focus_) {
            p.fillRect(r, face);
            QStyleOptionFocusRect option;
            option.initFrom(this);
            option.rect = r;
            option.backgroundColor = face;
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
        }
        r.adjust(2, 2, -2, -2);
        if (int(i) == selected_) {
            p.setPen(Qt::black);
            p.setBrush(Qt::white);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
        r.adjust(1, 1, -1, -1);
        // A sunken edge two pixels wide, then the colour inside it.
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), palette().color(QPalette::Mid));
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), palette().color(QPalette::Mid));
        p.fillRect(QRect(r.left() + 1, r.top() + 1, r.width() - 2, 1), palette().color(QPalette::Dark));
        p.fillRect(QRect(r.left() + 1, r.top() + 1, 1, r.height() - 2), palette().color(QPalette::Dark));
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), palette().color(QPalette::Light));
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), palette().color(QPalette::Light));
        p.fillRect(QRect(r.left() + 1, r.bottom() - 1, r.width() - 2, 1), palette().color(QPalette::Midlight));
        p.fillRect(QRect(r.right() - 1, r.top() + 1, 1, r.height() - 2), palette().color(QPalette::Midlight));
        // Table values pass through ColourRefToRgb before QColor takes them.
        p.fillRect(r.adjusted(2, 2, -2, -2), QColor::fromRgb(ColourRefToRgb(kPaletteColours[i])));
    }
}

// Clicks between inner cells are ignored. Focus moves before Select, so one repaint shows the
// frame and the selection on the same cell.
void CSelectColorCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const int cell = PaletteCellAt(cells_, Point{at.x(), at.y()});
    if (cell < 0) return;
    focus_ = cell;
    activateWindow();
    setFocus(Qt::MouseFocusReason);
    Select(cell);
}

// Arrows move only the focus frame; Space makes the framed cell the selection.
void CSelectColorCtrl::keyPressEvent(QKeyEvent* event) {
    const int before = focus_;
    switch (event->key()) {
        case Qt::Key_Space:
            Select(focus_);
            return;
        case Qt::Key_Left: focus_ = PaletteMoveFocus(focus_, PaletteKey::Left); break;
        case Qt::Key_Right: focus_ = PaletteMoveFocus(focus_, PaletteKey::Right); break;
        case Qt::Key_Up: focus_ = PaletteMoveFocus(focus_, PaletteKey::Up); break;
        case Qt::Key_Down: focus_ = PaletteMoveFocus(focus_, PaletteKey::Down); break;
        default:
            // Enter, Escape and Tab belong to the dialog.
            QWidget::keyPressEvent(event);
            return;
    }
    // No repaint when an arrow stopped at the palette's edge.
    if (focus_ != before) update();
}

void CSelectColorCtrl::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void CSelectColorCtrl::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

}  // namespace fl::ui
