// The start-up splash window.
#include "ui/SplashWnd.h"

#include "resources/resource_ids.h"
#include "ui/ControlId.h"
#include "ui/DibPaint.h"
#include "ui/DlgCommon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

namespace fl::ui {

// A parentless, frameless top-level window kept above others. over_ serves only to pick a screen.
CSplashWnd::CSplashWnd(QWidget* over)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), over_(over) {
    // Closing deletes the widget, so no pointer to it may be used after a key, a click or the
    // timer has closed it.
    setAttribute(Qt::WA_DeleteOnClose);
    // The program ends with its main window, whether or not the splash is still up.
    setAttribute(Qt::WA_QuitOnClose, false);
    // paintEvent covers every pixel with the bitmap or the fallback colour, so Qt need not clear
    // the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetControlIdOf(this, 1014);
    NameControl(this, "Splash", res::kStrSplash);
    if (LoadResourceBitmap(res::kBmpSplash, bitmap_)) {
        setFixedSize(bitmap_.Width(), bitmap_.Height());
    } else {
        // Without the bitmap, the window still gets a size for the plain fill.
        setFixedSize(480, 300);
    }
}

void CSplashWnd::ShowCentred() {
    QScreen* screen = over_ && over_->screen() ? over_->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, the window is shown where it is.
    if (screen) {
        QRect r(QPoint(0, 0), size());
        r.moveCenter(screen->geometry().center());
        move(r.topLeft());
    }
    show();
    raise();
    // The timer starts only here, so the three seconds count from ShowCentred.
    timer_.start(kShowMs, this);
}

void CSplashWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (bitmap_.IsNull()) {
        p.fillRect(rect(), QColor(0x2E, 0x6B, 0x62));
        return;
    }
    p.drawImage(QPoint(0, 0), DibImage(bitmap_));
}

void CSplashWnd::keyPressEvent(QKeyEvent*) { close(); }

void CSplashWnd::mousePressEvent(QMouseEvent*) { close(); }

void CSplashWnd::timerEvent(QTimerEvent* event) {
    // Timer events of any other timer are ignored.
    if (event->timerId() != timer_.timerId()) return;
    timer_.stop();
    close();
}

}  // namespace fl::ui
