// IntroPlayer: the start screen's movie player. It plays an animated intro (GIF) with the
// operations of the player it stands in for (movie, quality, loop, play, stop, scale mode,
// background colour) and answers the version query with 0 when it cannot play, so that the
// start screen shows its still picture instead. It keeps mouse input to itself, and a right
// click does nothing.
#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <memory>

class QMovie;

namespace fl::ui {

class IntroPlayer : public QWidget {
    Q_OBJECT
public:
    // The version a working player reports; anything above 4.x (0x4FFFF) counts as usable.
    static constexpr int kPlayerVersion = 0x000A0000;
    static constexpr int kLastUnusableVersion = 0x0004FFFF;

    // Scale modes: show all, no border, exact fit, no scale (centred at 1:1).
    enum ScaleMode { kShowAll = 0, kNoBorder = 1, kExactFit = 2, kNoScale = 3 };

    explicit IntroPlayer(QWidget* parent = nullptr);
    ~IntroPlayer() override;

    // Loads a movie (empty: none) and stops it at its first frame.
    void SetMovie(const QString& path);
    void SetQuality(int quality);  // 0 low (fast scaling), 1 and above smooth
    void SetLoop(bool loop);
    void Play();
    void Stop();
    void SetScaleMode(int mode);
    void SetBackgroundColor(uint32_t colour);  // 0x00BBGGRR
    // kPlayerVersion, or 0 when this player cannot play.
    int FlashVersion() const;

    QString Movie() const { return path_; }
    bool IsPlaying() const;
    bool HasFrame() const { return !frame_.isNull(); }
    int CurrentFrame() const;

    // Whether players can play at all: the GIF reader is part of Qt's image formats. Tests
    // switch it off to see the still picture.
    static void SetPlaybackAvailable(bool available);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnFrameChanged();
    void OnFinished();

    QString path_;
    std::unique_ptr<QMovie> movie_;
    QImage frame_;
    bool loop_ = false;
    bool smooth_ = true;
    int scaleMode_ = kShowAll;
    QColor background_{0xC0, 0xC0, 0xC0};
};

}  // namespace fl::ui
