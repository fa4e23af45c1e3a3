// CDlgOptions: the options dialog: the number of steps of the page-turn animation, the grid
// of the page editor (on or off, and its interval) and the proxy for sending orders. OK
// writes them to the settings; a refused proxy address or port keeps the dialog open with the
// focus on the field. Afterwards the caller recomputes the editor's grid:
//
//   CDlgOptions dialog(settings, this);
//   if (dialog.exec() == QDialog::Accepted) context.gridInterval = GridIntervalFromSettings(settings);
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QSlider;

namespace fl {
class CAppSettings;
}

namespace fl::ui {

class NumberEdit;

class CDlgOptions : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdAnimation = 2043;
    static constexpr int kIdAnimationValue = 2044;
    static constexpr int kIdGrid = 2045;
    static constexpr int kIdProxyAddress = 2046;
    static constexpr int kIdProxyPort = 2047;
    static constexpr int kIdUseProxy = 2079;
    static constexpr int kIdGridEdit = 2080;
    static constexpr int kIdGridSlider = 2081;
    static constexpr int kIdAutosave = 6526;

    explicit CDlgOptions(CAppSettings& settings, QWidget* parent = nullptr);

    QScrollBar* AnimationBar() const { return animation_; }
    QLabel* AnimationValue() const { return animationValue_; }
    QCheckBox* GridBox() const { return grid_; }
    QSlider* GridSlider() const { return gridSlider_; }
    NumberEdit* GridEdit() const { return gridEdit_; }
    QCheckBox* UseProxyBox() const { return useProxy_; }
    QLineEdit* ProxyAddress() const { return address_; }
    NumberEdit* ProxyPort() const { return port_; }
    NumberEdit* AutosaveEdit() const { return autosave_; }

    void accept() override;

private:
    CAppSettings& settings_;
    QScrollBar* animation_ = nullptr;
    QLabel* animationValue_ = nullptr;
    QCheckBox* grid_ = nullptr;
    QSlider* gridSlider_ = nullptr;
    NumberEdit* gridEdit_ = nullptr;
    QCheckBox* useProxy_ = nullptr;
    QLineEdit* address_ = nullptr;
    NumberEdit* port_ = nullptr;
    NumberEdit* autosave_ = nullptr;
};

}  // namespace fl::ui
