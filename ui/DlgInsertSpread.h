// CDlgInsertSpread: the insert dialog of the page view: insert a blank spread here and add
// pages to the book, insert it keeping the page count (the spread before the last is
// dropped), or do nothing (the choice it opens with). Choice() answers 0, 1 or 2.
//
//   CDlgInsertSpread dialog(formatIndex % 3 != 2, this);   // more pages possible?
//   if (dialog.exec() == QDialog::Accepted && dialog.Choice() != 2) ...
#pragma once

#include <QDialog>

class QRadioButton;

namespace fl::ui {

class CDlgInsertSpread : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFirstChoice = 2082;  // 2082, 2083, 2084
    enum Choice { kAddPages = 0, kKeepPages = 1, kNothing = 2 };

    // canAddPages: whether the book may grow to the next page count of its size; when not,
    // the first choice is offered disabled.
    explicit CDlgInsertSpread(bool canAddPages, QWidget* parent = nullptr);

    int Choice() const;
    QRadioButton* ChoiceButton(int choice) const;

private:
    QRadioButton* choices_[3] = {};
};

}  // namespace fl::ui
