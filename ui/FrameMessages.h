// The messages that screens and other parts post to the main frame, as posted Qt events
// whose event type is the message number itself (1124-1131 and 32778).
#pragma once

#include <QEvent>

#include <cstdint>

class QObject;

namespace fl::ui {

inline constexpr int kWmUser = 0x0400;
inline constexpr int kWmApp = 0x8000;

inline constexpr int UM_MINIMIZE = kWmUser + 100;       // 1124
inline constexpr int UM_HELP = kWmUser + 101;           // 1125
inline constexpr int UM_CLOSE = kWmUser + 102;          // 1126
inline constexpr int UM_ANNOUNCE = kWmUser + 103;       // 1127
inline constexpr int UM_PREV_SCREEN = kWmUser + 104;    // 1128
inline constexpr int UM_NEXT_SCREEN = kWmUser + 105;    // 1129
inline constexpr int UM_IMPORT_PACKAGE = kWmUser + 106; // 1130
inline constexpr int UM_MAXIMIZE = kWmUser + 107;       // 1131
inline constexpr int UM_INFO_NOTIFY = kWmApp + 10;      // 32778

// A window message with its two parameters. The event type is the message number.
class CFrameMessage : public QEvent {
public:
    CFrameMessage(int message, intptr_t wParam = 0, intptr_t lParam = 0)
        : QEvent(static_cast<QEvent::Type>(message)), wParam_(wParam), lParam_(lParam) {}

    int Message() const { return static_cast<int>(type()); }
    intptr_t WParam() const { return wParam_; }
    intptr_t LParam() const { return lParam_; }

private:
    intptr_t wParam_;
    intptr_t lParam_;
};

// Reserves the message numbers as Qt event types, so that nothing else in the process is
// handed one of them. False when one was taken already. Called once at start-up; calling
// it again is harmless.
bool RegisterFrameMessages();

// True for the numbers of the frame's messages.
bool IsFrameMessage(int type);

// Posts a message to a window (parameters 0 unless given). False without a target.
bool PostFrameMessage(QObject* target, int message, intptr_t wParam = 0, intptr_t lParam = 0);

}  // namespace fl::ui
