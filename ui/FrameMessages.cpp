// Registration and posting of the frame's messages.
#include "ui/FrameMessages.h"

#include <QCoreApplication>

#include <array>

namespace fl::ui {

namespace {

// The nine numbers that registration reserves and IsFrameMessage accepts. A number added to the
// header but not to this array is neither reserved nor recognised.
constexpr std::array<int, 9> kMessages = {UM_MINIMIZE,    UM_HELP,           UM_CLOSE,
                                          UM_ANNOUNCE,    UM_PREV_SCREEN,    UM_NEXT_SCREEN,
                                          UM_IMPORT_PACKAGE, UM_MAXIMIZE,    UM_INFO_NOTIFY};

}  // namespace

bool RegisterFrameMessages() {
    // The function-local static runs the reservation once, on the first call. Later calls return
    // that first result without registering again.
    static const bool registered = [] {
        bool all = true;
        for (int m : kMessages) {
            // Qt hands out the hint itself when it is free.
            if (QEvent::registerEventType(m) != m) all = false;
        }
        return all;
    }();
    return registered;
}

bool IsFrameMessage(int type) {
    for (int m : kMessages)
        if (m == type) return true;
    return false;
}

bool PostFrameMessage(QObject* target, int message, intptr_t wParam, intptr_t lParam) {
    if (!target) return false;
    // The event is made on the heap and handed to postEvent, which takes ownership and delivers it
    // later through the target's event loop. The caller never deletes it.
    QCoreApplication::postEvent(target, new CFrameMessage(message, wParam, lParam));
    return true;
}

}  // namespace fl::ui
