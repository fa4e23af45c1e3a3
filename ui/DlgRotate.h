// CDlgRotate: the rotate dialog. The user turns the selected photos by 90 or 180 degrees or
// by an angle of their own (-359 to 359, typed or stepped); an empty angle or a lone "-" is
// refused with a message and the edit keeps the focus.
//
//   CDlgRotate dialog(this);
//   if (dialog.exec() == QDialog::Accepted) editor.RotateSelected(dialog.Angle());
#pragma once

#include <QDialog>

class QRadioButton;

namespace fl::ui {

class NumberEdit;

class CDlgRotate : public QDialog {
    Q_OBJECT
public:
    static constexpr int kId90 = 2033;
    static constexpr int kId180 = 2034;
    static constexpr int kIdOther = 2035;
    static constexpr int kIdUpDown = 2036;
    static constexpr int kIdAngle = 2037;

    explicit CDlgRotate(QWidget* parent = nullptr);

    // The angle chosen (after OK).
    int Angle() const { return angle_; }

    QRadioButton* Choice(int id) const;
    NumberEdit* AngleEdit() const { return edit_; }

    void accept() override;

private:
    QRadioButton* choices_[3] = {};
    NumberEdit* edit_ = nullptr;
    int angle_ = 0;
};

}  // namespace fl::ui
