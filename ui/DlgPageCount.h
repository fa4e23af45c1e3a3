// CDlgPageCount: the page-count dialog, drawn from the background bitmap of the book's size
// with one image button per page count (12, 20, 28). A click chooses the format of that page
// count in the same size and closes the dialog with OK; the caller asks and changes the book.
//
//   CDlgPageCount dialog(book.FormatIndex(), this);
//   if (dialog.exec() == QDialog::Accepted && dialog.FormatIndex() != book.FormatIndex()) ...
#pragma once

#include "imaging/Dib.h"

#include <QDialog>

namespace fl::ui {

class ImageButton;

class CDlgPageCount : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFirstButton = 2073;  // 2073 + 0, 1, 2: 12, 20, 28 pages

    explicit CDlgPageCount(int formatIndex, QWidget* parent = nullptr);

    // The format chosen: the current one until a button was clicked.
    int FormatIndex() const { return formatIndex_; }
    ImageButton* PageButton(int button) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const int current_;
    int formatIndex_;
    CDib background_;
    ImageButton* buttons_[3] = {};
};

}  // namespace fl::ui
