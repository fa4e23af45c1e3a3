// CDlgNewBook: the new-book dialog, drawn from its background bitmap with one image button
// per book format (three sizes, each with 12, 20 or 28 pages). A click chooses the format
// and closes the dialog with OK; the caller makes the book.
#pragma once

#include "imaging/Dib.h"

#include <QDialog>

namespace fl::ui {

class ImageButton;

class CDlgNewBook : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFirstFormatButton = 2021;  // 2021 + format index

    explicit CDlgNewBook(QWidget* parent = nullptr);

    // The format chosen; -1 until a button was clicked.
    int FormatIndex() const { return formatIndex_; }
    ImageButton* FormatButton(int formatIndex) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Choose(int formatIndex);

    CDib background_;
    ImageButton* buttons_[9] = {};
    int formatIndex_ = -1;
};

}  // namespace fl::ui
