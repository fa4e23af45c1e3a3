// The intro movie player over QMovie.
#include "ui/IntroPlayer.h"

#include "ui/DibPaint.h"

#include <QContextMenuEvent>
#include <QImageReader>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>

namespace fl::ui {

namespace {

// A function-local static shared by every player: SetPlaybackAvailable switches all of them at
// once, and FlashVersion reads it.
bool& PlaybackSwitch() {
    static bool available = true;
    return available;
}

}  // namespace

IntroPlayer::IntroPlayer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FlashCtrl"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
}

IntroPlayer::~IntroPlayer() = default;

void IntroPlayer::SetPlaybackAvailable(bool available) { PlaybackSwitch() = available; }

// Returns 0 when the switch is off or when Qt's movie reader lists no "gif" format; otherwise it
// returns kPlayerVersion. SetMovie creates a QMovie only when this is nonzero.
int IntroPlayer::FlashVersion() const {
    if (!PlaybackSwitch()) return 0;
    if (!QMovie::supportedFormats().contains("gif")) return 0;
    return kPlayerVersion;
}

void IntroPlayer::SetMovie(const QString& path) {
    // The old movie and frame are dropped first, so an empty path, an unusable player or an
    // invalid file leaves a null frame and paint shows only the background. path_ is still stored,
    // so Movie() reports it.
    movie_.reset();
    frame_ = QImage();
    path_ = path;
    if (!path.isEmpty() && FlashVersion() != 0) {
        movie_ = std::make_unique<QMovie>(path);
        if (!movie_->isValid()) {
            movie_.reset();
        } else {
            // With CacheNone the movie keeps no frames in memory; each frameChanged refreshes
            // frame_ from currentImage().
            movie_->setCacheMode(QMovie::CacheNone);
            connect(movie_.get(), &QMovie::frameChanged, this, [this](int) { OnFrameChanged(); });
            connect(movie_.get(), &QMovie::finished, this, [this] { OnFinished(); });
            // Jumping to frame 0 fills frame_ so the first picture shows before Play, while the
            // state stays NotRunning, the case Play handles by calling start().
            movie_->jumpToFrame(0);
            frame_ = movie_->currentImage();
        }
    }
    update();
}

void IntroPlayer::SetQuality(int quality) {
    // A quality of 0 or below turns smooth scaling off; 1 and above turn it on.
    smooth_ = quality >= 1;
    update();
}

void IntroPlayer::SetLoop(bool loop) { loop_ = loop; }

void IntroPlayer::Play() {
    if (!movie_) return;
    // A paused movie resumes from its frame, a stopped one starts over, and a running one is left
    // alone.
    if (movie_->state() == QMovie::Paused) {
        movie_->setPaused(false);
    } else if (movie_->state() == QMovie::NotRunning) {
        movie_->start();
    }
}

void IntroPlayer::Stop() {
    if (!movie_) return;
    // Stop pauses instead of stopping, so the shown frame stays and Play resumes from it.
    if (movie_->state() == QMovie::Running) movie_->setPaused(true);
}

void IntroPlayer::SetScaleMode(int mode) {
    scaleMode_ = mode;
    update();
}

void IntroPlayer::SetBackgroundColor(uint32_t colour) {
    // ColourRefToRgb turns the 0x00BBGGRR value into the RGB that QColor expects.
    background_ = QColor(ColourRefToRgb(colour));
    update();
}

bool IntroPlayer::IsPlaying() const { return movie_ && movie_->state() == QMovie::Running; }

// -1 when no movie is loaded.
int IntroPlayer::CurrentFrame() const { return movie_ ? movie_->currentFrameNumber() : -1; }

void IntroPlayer::OnFrameChanged() {
    frame_ = movie_->currentImage();
    update();
}

void IntroPlayer::OnFinished() {
    // Without looping the last frame stays.
    if (loop_ && movie_) movie_->start();
}

void IntroPlayer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The background is filled first because the widget is opaque-painted and the scaled frame may
    // not cover it all.
    p.fillRect(rect(), background_);
    if (frame_.isNull()) return;
    const QSize movie = frame_.size();
    QRect target;
    // Example: a 400x200 frame in an 800x600 widget. Show all gives 800x400 centred at y 100; no
    // border gives 1200x600 centred at x -200; no scale gives 400x200 at (200,200); exact fit
    // stretches it over the whole rect. Unknown modes behave as show all.
    switch (scaleMode_) {
        case kExactFit: target = rect(); break;
        case kNoScale: target = QRect(QPoint(0, 0), movie); break;
        case kNoBorder: {
            const QSize size = movie.scaled(this->size(), Qt::KeepAspectRatioByExpanding);
            target = QRect(QPoint(0, 0), size);
            break;
        }
        case kShowAll:
        default: {
            const QSize size = movie.scaled(this->size(), Qt::KeepAspectRatio);
            target = QRect(QPoint(0, 0), size);
            break;
        }
    }
    if (scaleMode_ != kExactFit) target.moveCenter(rect().center());
    p.setRenderHint(QPainter::SmoothPixmapTransform, smooth_);
    p.drawImage(target, frame_);
}

// The player keeps its input; a right click opens nothing.
void IntroPlayer::mousePressEvent(QMouseEvent* event) { event->accept(); }
// Accepting these events keeps them from propagating to the parent window.
void IntroPlayer::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void IntroPlayer::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void IntroPlayer::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

}  // namespace fl::ui
