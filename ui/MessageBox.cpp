// Message boxes over QMessageBox.
#include "ui/MessageBox.h"

#include "platform/resource_module.h"
#include "resources/resource_ids.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace fl::ui {

namespace {

// The responder lives in a function-local static, built on first use and shared by SetResponder,
// which writes it, and ShowText, which reads it; while it holds a target, no box is made at all.
CMessageBox::Responder& CurrentResponder() {
    static CMessageBox::Responder responder;
    return responder;
}

// Exclamation becomes Qt's Warning and Stop becomes Critical; the return after the switch covers a
// value outside the enum.
QMessageBox::Icon ToQt(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::None: return QMessageBox::NoIcon;
        case MsgIcon::Information: return QMessageBox::Information;
        case MsgIcon::Question: return QMessageBox::Question;
        case MsgIcon::Exclamation: return QMessageBox::Warning;
        case MsgIcon::Stop: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

// With no current resource module every text is empty, so a box still opens, only blank.
QString ResourceText(uint32_t id) {
    const platform::ResourceModule* module = platform::CurrentResourceModule();
    if (!module) return {};
    return QString::fromStdString(module->String(id));
}

// Only the first "%d" is replaced: "at most %d bytes" with n = 40 gives "at most 40 bytes". A text
// with no "%d" comes back unchanged.
QString ResourceTextWithNumber(uint32_t id, int n) {
    QString text = ResourceText(id);
    // The format strings take one integer; the text itself is never a format for anything else.
    const qsizetype at = text.indexOf(QStringLiteral("%d"));
    if (at >= 0) text.replace(at, 2, QString::number(n));
    return text;
}

// The id goes along so that a responder can tell which resource string was asked for.
int CMessageBox::Show(QWidget* owner, uint32_t stringId, MsgButtons buttons, MsgIcon icon) {
    return ShowText(owner, ResourceText(stringId), buttons, icon, stringId);
}

// The box starts with no buttons and then gets exactly the set named by `buttons`; its caption is
// the application title string.
std::unique_ptr<QMessageBox> CMessageBox::Build(QWidget* owner, const QString& text, MsgButtons buttons,
                                                MsgIcon icon) {
    auto made = std::make_unique<QMessageBox>(ToQt(icon), ResourceText(res::kStrAppTitle), text,
                                              QMessageBox::NoButton, owner);
    QMessageBox& box = *made;
    switch (buttons) {
        case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    }
    // The program speaks Japanese whatever the desktop's language. Enter presses the default
    // button (OK or Yes); Escape answers Cancel, No, or OK where OK is the only button.
    struct ButtonText {
        QMessageBox::StandardButton button;
        const char* windowText;
        uint32_t label;
    };
    static constexpr ButtonText kTexts[] = {
        {QMessageBox::Ok, "OK", res::kStrButtonOk},
        {QMessageBox::Cancel, "Cancel", res::kStrButtonCancel},
        {QMessageBox::Yes, "Yes", res::kStrButtonYes},
        {QMessageBox::No, "No", res::kStrButtonNo},
    };
    // `box.button` is null for buttons not in the box, so only the present ones are labelled.
    // Object and accessible names stay the fixed English words; the visible text and description
    // come from the resource module.
    for (const ButtonText& t : kTexts) {
        QAbstractButton* b = box.button(t.button);
        if (!b) continue;
        b->setText(ResourceText(t.label));
        b->setObjectName(QString::fromLatin1(t.windowText));
        b->setAccessibleName(QString::fromLatin1(t.windowText));
        b->setAccessibleDescription(ResourceText(t.label));
    }
    switch (buttons) {
        case MsgButtons::Ok:
            box.setDefaultButton(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Ok);
            break;
        case MsgButtons::OkCancel:
            box.setDefaultButton(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case MsgButtons::YesNo:
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::No);
            break;
    }
    box.setAccessibleName(QStringLiteral("MessageBox"));
    box.setAccessibleDescription(text);
    return made;
}

// A clicked button that is not OK, Yes or No, or no clicked button at all, counts as No for YesNo
// and as Cancel otherwise, so even an OK-only box can answer kMsgCancel.
int CMessageBox::Answer(const QMessageBox& box, MsgButtons buttons) {
    switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Ok: return kMsgOk;
        case QMessageBox::Yes: return kMsgYes;
        case QMessageBox::No: return kMsgNo;
        default: return buttons == MsgButtons::YesNo ? kMsgNo : kMsgCancel;
    }
}

int CMessageBox::ShowText(QWidget* owner, const QString& text, MsgButtons buttons, MsgIcon icon,
                          uint32_t stringId) {
    // The responder's return value is the answer as it stands.
    if (CurrentResponder()) return CurrentResponder()(stringId, text, buttons, icon);
    // exec blocks in its own event loop until the box closes; the box lives on until Answer has
    // read the clicked button.
    std::unique_ptr<QMessageBox> box = Build(owner, text, buttons, icon);
    box->exec();
    return Answer(*box, buttons);
}

void CMessageBox::SetResponder(Responder responder) { CurrentResponder() = std::move(responder); }

}  // namespace fl::ui
