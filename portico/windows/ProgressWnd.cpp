// The updater's progress window.
#include "portico/windows/ProgressWnd.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace fl::portico {

namespace {

// The bar's full width of 238 pixels is the divisor base used by Render.
constexpr QRect kBar(7, 30, 238, 16);  // (7, 30) to (245, 46)
const QColor kBarBack(214, 216, 255);
const QColor kBarFill(154, 154, 255);

}  // namespace

// The window is centred on the primary screen. For a 1920×1080 screen it lands at ((1920−256)/2,
// (1080−76)/2) = (832, 502).
CProgressWnd::CProgressWnd(QWidget* owner, uint64_t total, bool clickCancels)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), total_(total),
      clickCancels_(clickCancels) {
    setObjectName(QStringLiteral("VANTREL_PROGRESS_WND"));
    // While it is up the host's windows take no input: the work waits on this one.
    setWindowModality(Qt::ApplicationModal);
    setAccessibleName(QStringLiteral("Progress"));
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::ArrowCursor);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->geometry();
        move(desk.x() + (desk.width() - kWidth) / 2, desk.y() + (desk.height() - kHeight) / 2);
    }
}

void CProgressWnd::SetNote(const QString& text) {
    note_ = text;
    update();
}

// Brings the window forward when another window is active, so it does not sink behind the host.
void CProgressWnd::Update(uint64_t position, const QString* text) {
    if (isVisible() && !isActiveWindow()) raise();
    if (text) first_ = *text;
    if (position > total_) position = total_;
    // step is one twentieth of the total, with a minimum of 1. For a total of 1000 the step is 50:
    // going from 120 to 140 stays within step 2 and schedules no update, while going from 149 to
    // 150 does.
    const uint64_t step = std::max<uint64_t>(total_ / 20, 1);
    const bool moved = position / step != position_ / step;
    position_ = position;
    if (moved || text) update();
    // Clicks and keys waiting for this window are delivered here and may set the flag.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    repaint();
}

QImage CProgressWnd::Render() const {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font(QStringLiteral("ＭＳ ゴシック"));
    font.setPixelSize(10);
    font.setWeight(QFont::Normal);
    p.setFont(font);
    p.setPen(Qt::black);
    const int ascent = QFontMetrics(font).ascent();
    p.drawText(7, 10 + ascent, first_);
    p.drawText(30, 56 + ascent, note_);
    p.fillRect(kBar, kBarBack);
    if (total_ > 0) {
        // position_ is clamped to total_ by Update, so filled stays within 0..238. For example, 50
        // of 200 gives 50·238/200 = 59 pixels.
        const int filled = static_cast<int>(position_ * 238 / total_);
        p.fillRect(QRect(7, 30, filled, 16), kBarFill);
    }
    return image;
}

void CProgressWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, Render());
    p.setPen(Qt::gray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));  // the thin border
}

void CProgressWnd::mousePressEvent(QMouseEvent* event) {
    // A right click always cancels. A left click cancels only when clickCancels_ is set.
    if (event->button() == Qt::RightButton || (event->button() == Qt::LeftButton && clickCancels_)) cancelled_ = true;
}

void CProgressWnd::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) cancelled_ = true;
}

}  // namespace fl::portico
