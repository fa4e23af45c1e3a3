// CSplashWnd: the splash window shown while the editor starts. It shows its bitmap at 1:1,
// centred on the screen, and closes itself after three seconds or at the first key press
// or mouse-button press.
#pragma once

#include "imaging/Dib.h"

#include <QBasicTimer>
#include <QWidget>

namespace fl::ui {

class CSplashWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowMs = 3000;

    explicit CSplashWnd(QWidget* over = nullptr);

    // Shows the splash centred on the screen of `over` (or the primary screen).
    void ShowCentred();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    CDib bitmap_;
    QBasicTimer timer_;
    QWidget* over_;
};

}  // namespace fl::ui
