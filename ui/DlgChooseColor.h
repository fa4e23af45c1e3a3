// CDlgChooseColor: the colour dialog of the background dialog. It shows the palette control
// with the given colour selected (the first cell when the palette does not hold it); after OK
// GetColor answers the chosen colour.
//
//   CDlgChooseColor dialog(page->BackgroundColour(), this);
//   if (dialog.exec() == QDialog::Accepted) editor.SetBackgroundColour(dialog.GetColor());
#pragma once

#include <QDialog>

#include <cstdint>

namespace fl::ui {

class CSelectColorCtrl;

class CDlgChooseColor : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdPalette = 2076;

    explicit CDlgChooseColor(uint32_t initialColour, QWidget* parent = nullptr);

    uint32_t GetColor() const;
    CSelectColorCtrl* Palette() const { return palette_; }

private:
    CSelectColorCtrl* palette_ = nullptr;
};

}  // namespace fl::ui
