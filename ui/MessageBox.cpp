// Message boxes over QMessageBox.
#include "ui/MessageBox.h"

#include "platform/resource_module.h"
#include "resources/resource_ids.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace fl::ui {

namespace {

CMessageBox::Responder& CurrentResponder() {
    static CMessageBox::Responder responder;
    return responder;
}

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

QString ResourceText(uint32_t id) {
    const platform::ResourceModule* module = platform::CurrentResourceModule();
    if (!module) return {};
    return QString::fromStdString(module->String(id));
}

QString ResourceTextWithNumber(uint32_t id, int n) {
    QString text = ResourceText(id);
    // The format strings take one integer; the text itself is never a format for anything else.
    const qsizetype at = text.indexOf(QStringLiteral("%d"));
    if (at >= 0) text.replace(at, 2, QString::number(n));
    return text;
}

int CMessageBox::Show(QWidget* owner, uint32_t stringId, MsgButtons buttons, MsgIcon icon) {
    return ShowText(owner, ResourceText(stringId), buttons, icon, stringId);
}

int CMessageBox::ShowText(QWidget* owner, const QString& text, MsgButtons buttons, MsgIcon icon,
                          uint32_t stringId) {
    if (CurrentResponder()) return CurrentResponder()(stringId, text, buttons, icon);
    QMessageBox box(ToQt(icon), ResourceText(res::kStrAppTitle), text, QMessageBox::NoButton, owner);
    switch (buttons) {
        case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    }
    // The program speaks Japanese whatever the desktop's language.
    if (QAbstractButton* b = box.button(QMessageBox::Yes)) b->setText(QStringLiteral("はい(&Y)"));
    if (QAbstractButton* b = box.button(QMessageBox::No)) b->setText(QStringLiteral("いいえ(&N)"));
    if (QAbstractButton* b = box.button(QMessageBox::Cancel)) b->setText(QStringLiteral("キャンセル"));
    switch (box.exec()) {
        case QMessageBox::Ok: return kMsgOk;
        case QMessageBox::Yes: return kMsgYes;
        case QMessageBox::No: return kMsgNo;
        default: return buttons == MsgButtons::YesNo ? kMsgNo : kMsgCancel;
    }
}

void CMessageBox::SetResponder(Responder responder) { CurrentResponder() = std::move(responder); }

}  // namespace fl::ui
