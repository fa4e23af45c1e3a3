// CDlgBackground: the background dialog, drawn from its bitmap with four image buttons: the
// colour of the page, a picture of a background set, an automatic layout of the photos, and
// close. Each of the first three opens its own dialog and, when that one ends with OK, changes
// the page (one undo step) and ends this one with OK.
//
//   CDlgBackground dialog(context, editor, position, this);   // position: 0 cover, 1-3 spreads
//   if (dialog.exec() != QDialog::Rejected) canvas->Redraw(...);
#pragma once

#include "imaging/Dib.h"

#include <QDialog>

namespace fl {
class CanvasEditor;
}

namespace fl::ui {

class ImageButton;
struct ScreenContext;

class CDlgBackground : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdColour = 2062;
    static constexpr int kIdPictures = 2063;
    static constexpr int kIdLayout = 2064;
    static constexpr int kIdClose = 2065;

    CDlgBackground(ScreenContext& context, CanvasEditor& editor, int position, QWidget* parent = nullptr);

    ImageButton* Button(int id) const;

    // What the buttons do.
    void ChooseColour();
    void ChoosePicture();
    void ChooseLayout();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScreenContext& context_;
    CanvasEditor& editor_;
    const int position_;
    CDib background_;
    ImageButton* buttons_[4] = {};
};

}  // namespace fl::ui
