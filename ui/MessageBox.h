// Message boxes with the texts of the resource module and the application title as caption.
// Tests answer them through a responder instead of a window.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace fl::ui {

enum class MsgButtons { Ok, OkCancel, YesNo };
enum class MsgIcon { None, Information, Question, Exclamation, Stop };

// Answers, numbered as the Windows dialog results.
enum MsgResult { kMsgOk = 1, kMsgCancel = 2, kMsgYes = 6, kMsgNo = 7 };

class CMessageBox {
public:
    // Shows string `stringId` of the resource module; returns the button pressed.
    static int Show(QWidget* owner, uint32_t stringId, MsgButtons buttons, MsgIcon icon);
    static int ShowText(QWidget* owner, const QString& text, MsgButtons buttons, MsgIcon icon,
                        uint32_t stringId = 0);

    // The box ShowText shows: Japanese buttons of the resource module with accessible names,
    // Enter on OK or Yes, Escape on Cancel, No, or OK where it is the only button. Answer
    // turns the button that closed it into a result.
    static std::unique_ptr<QMessageBox> Build(QWidget* owner, const QString& text, MsgButtons buttons, MsgIcon icon);
    static int Answer(const QMessageBox& box, MsgButtons buttons);

    // While set, every message box goes to the responder instead of the screen; stringId is
    // 0 for texts that are not resource strings.
    using Responder = std::function<int(uint32_t stringId, const QString& text, MsgButtons, MsgIcon)>;
    static void SetResponder(Responder responder);
};

// The resource string as a QString (empty when missing).
QString ResourceText(uint32_t id);
// The resource string with its one "%d" replaced by n.
QString ResourceTextWithNumber(uint32_t id, int n);

}  // namespace fl::ui
