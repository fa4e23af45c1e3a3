// CDlgAutoLayout: the auto-layout dialog. It shows the layouts of the program's "Layout"
// folder for the book's size and the page's kind as 200 x 200 thumbnails of their frames;
// OK fits the page's photos into the frames of the chosen layout (one undo step).
//
//   CDlgAutoLayout dialog(context, editor, book.Format(), position, this);
//   dialog.exec();   // the editor's current page is laid out on OK
#pragma once

#include "model/LayoutCatalog.h"

#include <QDialog>

class QPushButton;

namespace fl {
class CanvasEditor;
class CBookFormat;
}  // namespace fl

namespace fl::ui {

class CThumbnailCtrl;
struct ScreenContext;

class CDlgAutoLayout : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdLayouts = 2069;

    // position: 0 cover, 1 first spread, 2 middle spread, 3 last spread.
    CDlgAutoLayout(ScreenContext& context, CanvasEditor& editor, const CBookFormat& format, int position,
                   QWidget* parent = nullptr);

    CThumbnailCtrl* Layouts() const { return layouts_; }
    QPushButton* OkButton() const { return ok_; }
    const CLayoutCatalog& Catalog() const { return catalog_; }

    void accept() override;

private:
    CanvasEditor& editor_;
    CLayoutCatalog catalog_;
    CThumbnailCtrl* layouts_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace fl::ui
