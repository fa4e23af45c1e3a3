// The options dialog.
#include "ui/DlgOptions.h"

#include "app/AppSettings.h"
#include "platform/codepage.h"
#include "resources/resource_ids.h"
#include "ui/ControlId.h"
#include "ui/DialogRules.h"
#include "ui/DlgCommon.h"
#include "ui/MessageBox.h"
#include "ui/NumberEdit.h"
#include "upload/ProxySettings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace fl::ui {

namespace {

// The grid interval range bounds both the slider and which typed values are allowed to move it.
constexpr int kGridLow = 1;
constexpr int kGridHigh = 400;
// The scroll bar's range is 1..109 with a page of 10: its position goes from 1 to 100.
constexpr int kAnimationLow = 1;
// The upper end of the animation bar's value range.
constexpr int kAnimationHigh = 100;
// Clicking in the trough moves the animation bar by 10.
constexpr int kAnimationPage = 10;
// Three characters allow up to 999, but only 1..400 reaches the slider.
constexpr int kGridCharacters = 3;
// Five characters hold the largest port number, 65535.
constexpr int kPortCharacters = 5;

// The stored proxy address is CP932 text; these two helpers convert it to and from the UTF-8 that
// QString::fromStdString and toStdString use here.
QString FromSetting(const std::string& cp932) { return QString::fromStdString(platform::Cp932ToUtf8Lossy(cp932)); }
std::string ToSetting(const QString& text) { return platform::Utf8ToCp932Lossy(text.toStdString()); }

}  // namespace

// settings_ is a reference; it is read here and written in accept(), so it must outlive the
// dialog.
CDlgOptions::CDlgOptions(CAppSettings& settings, QWidget* parent) : QDialog(parent), settings_(settings) {
    setWindowTitle(ResourceText(res::kStrCaptionOptions));
    SetControlIdOf(this, 1003);
    setStyleSheet(DialogStyleSheet());

    // Page turning.
    animation_ = new QScrollBar(Qt::Horizontal, this);
    SetControlIdOf(animation_, kIdAnimation);
    NameControl(animation_, "Animation", res::kStrOptionsAnimation);
    animation_->setRange(kAnimationLow, kAnimationHigh);
    animation_->setPageStep(kAnimationPage);
    animation_->setMinimumWidth(200);
    animationValue_ = new QLabel(this);
    SetControlIdOf(animationValue_, kIdAnimationValue);
    NameControl(animationValue_, "AnimationValue", res::kStrOptionsAnimationValue);
    animationValue_->setMinimumWidth(32);
    // Keeps the number beside the bar equal to its position.
    connect(animation_, &QScrollBar::valueChanged, this,
            [this](int value) { animationValue_->setText(QString::number(value)); });

    // Grid.
    grid_ = new QCheckBox(ResourceText(res::kStrOptionsGrid), this);
    SetControlIdOf(grid_, kIdGrid);
    NameControl(grid_, "Grid", res::kStrOptionsGrid);
    gridSlider_ = new QSlider(Qt::Horizontal, this);
    SetControlIdOf(gridSlider_, kIdGridSlider);
    NameControl(gridSlider_, "GridInterval", res::kStrOptionsGridInterval);
    gridSlider_->setRange(kGridLow, kGridHigh);
    gridEdit_ = new NumberEdit(this);
    SetControlIdOf(gridEdit_, kIdGridEdit);
    NameControl(gridEdit_, "GridIntervalEdit", res::kStrOptionsGridInterval);
    gridEdit_->setMaxLength(kGridCharacters);
    gridEdit_->setFixedWidth(56);
    // The slider and the edit show one value: moving one moves the other.
    connect(gridSlider_, &QSlider::valueChanged, this, [this](int value) {
        const QString text = QString::number(value);
        // Comparing the text ends the back-and-forth between the two handlers after one round. For
        // example, typing "05" moves the slider to 5, which rewrites the edit to "5"; the
        // resulting text change finds the slider already at 5 and stops.
        if (gridEdit_->text() != text) gridEdit_->setText(text);
    });
    connect(gridEdit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        bool ok = false;
        const int value = text.toInt(&ok);
        // Text that is not a number or lies outside 1..400, e.g. "0" or "450", leaves the slider
        // where it was. Since accept() saves the slider's value, such text is not saved.
        if (ok && value >= kGridLow && value <= kGridHigh && gridSlider_->value() != value) gridSlider_->setValue(value);
    });

    // Recovery copies: minutes between them, 0 for none.
    autosave_ = new NumberEdit(this);
    SetControlIdOf(autosave_, kIdAutosave);
    NameControl(autosave_, "Autosave", res::kStrOptionsAutosave);
    autosave_->setMaxLength(3);
    // Limits the autosave edit to 0..kMaxAutosaveMinutes minutes.
    autosave_->SetRange(0, kMaxAutosaveMinutes);
    autosave_->setFixedWidth(56);

    // Proxy.
    useProxy_ = new QCheckBox(ResourceText(res::kStrOptionsUseProxy), this);
    SetControlIdOf(useProxy_, kIdUseProxy);
    NameControl(useProxy_, "UseProxy", res::kStrOptionsUseProxy);
    address_ = new QLineEdit(this);
    SetControlIdOf(address_, kIdProxyAddress);
    NameControl(address_, "ProxyAddress", res::kStrOptionsProxyAddress);
    port_ = new NumberEdit(this);
    SetControlIdOf(port_, kIdProxyPort);
    NameControl(port_, "ProxyPort", res::kStrOptionsProxyPort);
    port_->setMaxLength(kPortCharacters);
    port_->setFixedWidth(72);
    // The address and port can be edited only while the proxy box is checked.
    auto enableProxy = [this] {
        address_->setEnabled(useProxy_->isChecked());
        port_->setEnabled(useProxy_->isChecked());
    };
    connect(useProxy_, &QCheckBox::toggled, this, enableProxy);

    // The stored values.
    grid_->setChecked(settings_.GetInt(kSetGridType, 0) != 0);
    // GridIntervalShown maps the stored interval, default 1, to the value shown in the controls.
    const int interval = GridIntervalShown(settings_.GetInt(kSetGridInterval, 1));
    gridSlider_->setValue(interval);
    // The edit is set directly too. The slider already sits at 1 after setRange, so a stored
    // interval of 1 would emit no valueChanged and leave the edit empty.
    gridEdit_->setText(QString::number(interval));
    animation_->setValue(AnimationCountShown(settings_.GetInt(kSetAnimationCount, 10)));
    // The label is set directly for the same reason: when the value equals the bar's current
    // position, setValue emits nothing.
    animationValue_->setText(QString::number(animation_->value()));
    // A stored value outside 0..kMaxAutosaveMinutes is clamped before it is shown.
    autosave_->setText(QString::number(
        std::clamp(settings_.GetInt(kSetAutosaveMinutes, kDefaultAutosaveMinutes), 0, kMaxAutosaveMinutes)));
    // FromStored builds the proxy state from the raw flag, address and port strings, each
    // defaulting to 0 or empty.
    const ProxySettings proxy = ProxyRules::FromStored(settings_.GetInt(kSetUseProxy, 0),
                                                       settings_.GetString(kSetProxyAddress, ""),
                                                       settings_.GetString(kSetProxyPort, ""));
    useProxy_->setChecked(proxy.useProxy);
    address_->setText(FromSetting(proxy.address));
    // Only the address goes through the CP932 conversion; the port text is used as stored.
    port_->setText(QString::fromStdString(proxy.portText));
    // Called once here so the fields match the loaded checkbox even if no toggled signal fired.
    enableProxy();

    auto* editing = new QGroupBox(ResourceText(res::kStrOptionsEditingGroup), this);
    NameControl(editing, "Editing", res::kStrOptionsEditingGroup);
    auto* editingForm = new QFormLayout(editing);
    auto* animationRow = new QHBoxLayout;
    animationRow->addWidget(animation_, 1);
    animationRow->addWidget(animationValue_);
    editingForm->addRow(ResourceText(res::kStrOptionsAnimation), animationRow);
    editingForm->addRow(grid_);
    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(gridSlider_, 1);
    gridRow->addWidget(gridEdit_);
    editingForm->addRow(ResourceText(res::kStrOptionsGridInterval), gridRow);
    auto* autosaveRow = new QHBoxLayout;
    autosaveRow->addWidget(autosave_);
    autosaveRow->addWidget(new QLabel(ResourceText(res::kStrOptionsAutosaveUnit), this));
    autosaveRow->addStretch(1);
    editingForm->addRow(ResourceText(res::kStrOptionsAutosave), autosaveRow);

    auto* network = new QGroupBox(ResourceText(res::kStrOptionsNetworkGroup), this);
    NameControl(network, "Network", res::kStrOptionsNetworkGroup);
    auto* networkForm = new QFormLayout(network);
    networkForm->addRow(useProxy_);
    networkForm->addRow(ResourceText(res::kStrOptionsProxyAddress), address_);
    networkForm->addRow(ResourceText(res::kStrOptionsProxyPort), port_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(12);
    layout->addWidget(editing);
    layout->addWidget(network);
    layout->addLayout(OkCancelRow(this));
    // The width is fixed at 440 and the height comes from the layout.
    resize(440, sizeHint().height());
}

void CDlgOptions::accept() {
    // An empty grid edit keeps the dialog open with the focus on it, and nothing is written.
    if (gridEdit_->text().isEmpty()) {
        gridEdit_->setFocus(Qt::OtherFocusReason);
        return;
    }
    settings_.WriteInt(kSetGridType, grid_->isChecked() ? 1 : 0);
    // The slider's value is saved, not the edit's text, so out-of-range text never reaches the
    // settings.
    settings_.WriteInt(kSetGridInterval, gridSlider_->value());
    settings_.WriteInt(kSetAnimationCount, animation_->value());
    // An empty field keeps the interval as it was.
    bool autosaveOk = false;
    const int minutes = autosave_->text().toInt(&autosaveOk);
    // toInt fails on empty text, so an empty field writes nothing. A typed number is clamped into
    // 0..kMaxAutosaveMinutes.
    if (autosaveOk) settings_.WriteInt(kSetAutosaveMinutes, std::clamp(minutes, 0, kMaxAutosaveMinutes));
    // With the proxy off, only the flag is written; the stored address and port are left
    // untouched.
    if (!useProxy_->isChecked()) {
        settings_.WriteInt(kSetUseProxy, 0);
        QDialog::accept();
        return;
    }
    // Any nonzero result from ValidateProxyAddress shows the same message.
    if (ValidateProxyAddress(address_->text()) != 0) {
        CMessageBox::Show(this, res::kStrProxyAddressEmpty, MsgButtons::Ok, MsgIcon::Exclamation);
        address_->setFocus(Qt::OtherFocusReason);
        return;
    }
    const std::string port = port_->text().toStdString();
    // ProxyPortMessage turns the port check into a message id, where 0 means the port is accepted.
    if (const uint32_t message = ProxyPortMessage(ProxyRules::ValidatePort(port))) {
        CMessageBox::Show(this, message, MsgButtons::Ok, MsgIcon::Exclamation);
        port_->setFocus(Qt::OtherFocusReason);
        // Selecting the text lets the user type over the refused port.
        port_->selectAll();
        return;
    }
    // The grid, animation and autosave values were already written above. A proxy refusal followed
    // by Cancel still keeps them.
    settings_.WriteInt(kSetUseProxy, 1);
    // The address is trimmed and converted back to CP932, and the port is stored in its normalised
    // form.
    settings_.WriteString(kSetProxyAddress, ToSetting(address_->text().trimmed()));
    settings_.WriteString(kSetProxyPort, ProxyRules::NormalisePortText(port));
    QDialog::accept();
}

}  // namespace fl::ui
