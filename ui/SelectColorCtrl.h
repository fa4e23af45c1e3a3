// CSelectColorCtrl: the editor's own palette of 80 fixed colours, 10 columns by 8 rows,
// chosen with the mouse (a click selects) or the keyboard (the arrow keys move a focus frame,
// Space selects the framed cell). The colour dialog hosts it.
//
// The palette's cell layout and key rules are plain functions (ColourPalette*) so that they
// can be checked without a window.
#pragma once

#include "editor/EditorGeometry.h"
#include "imaging/Geometry.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

namespace fl::ui {

// The palette, row by row from the top, colours 0x00BBGGRR.
inline constexpr int kPaletteColumns = 10;
inline constexpr int kPaletteRows = 8;
inline constexpr int kPaletteSize = kPaletteColumns * kPaletteRows;
extern const std::array<uint32_t, kPaletteSize> kPaletteColours;

// Cells are 30 x 21 and overlap their neighbours by one pixel.
inline constexpr Size kPaletteCell{30, 21};
inline constexpr Size kPaletteClient{291, 161};

// The cell rectangles for a client of that width: from (0, 0) to the right in steps of 29,
// on to the next row (20 lower) when a cell would pass the right edge.
std::vector<Rect> PaletteCellRects(int clientWidth);
// The cell whose rectangle shrunk by 3 on every side holds the point; -1 for none.
int PaletteCellAt(const std::vector<Rect>& cells, Point p);
// The focus cell after an arrow key; the same cell where the key leads off the palette.
enum class PaletteKey { Left, Right, Up, Down };
int PaletteMoveFocus(int focus, PaletteKey key);
// The first cell of that colour; -1 when the palette does not hold it.
int PaletteIndexOf(uint32_t colour);

class CSelectColorCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CSelectColorCtrl(QWidget* parent = nullptr);

    // Selects the colour's cell (and moves the focus frame there); false, with nothing
    // changed, for a colour the palette does not hold.
    bool SetColor(uint32_t colour);
    uint32_t GetColor() const { return kPaletteColours[size_t(selected_)]; }

    int SelectedIndex() const { return selected_; }
    int FocusIndex() const { return focus_; }
    const std::vector<Rect>& Cells() const { return cells_; }

signals:
    // The selected colour changed by a click or Space.
    void ColorChanged(uint32_t colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Select(int index);

    std::vector<Rect> cells_;
    int selected_ = 0;
    int focus_ = 0;
};

}  // namespace fl::ui
