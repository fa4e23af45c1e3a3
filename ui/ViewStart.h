// ViewStart: the first screen. It plays the intro movie (the long one once per program run,
// the short one on every later visit; a still picture when the player cannot play) and
// offers New (choose a format, start an empty book) and Load (open a saved book), both of
// which lead on to the cover view.
#pragma once

#include "ui/ViewBase.h"

#include <QString>

namespace fl::ui {

class ImageButton;
class ImageStatic;
class IntroPlayer;

class ViewStart : public ViewBase {
    Q_OBJECT
public:
    static constexpr int kCmdNew = 2004;
    static constexpr int kCmdLoad = 2005;
    static constexpr int kIdMovie = 2006;

    // The movie files: the long intro first, the short one after it.
    static constexpr const char* kLongIntro = "Intro.gif";
    static constexpr const char* kShortIntro = "IntroS.gif";

    explicit ViewStart(ScreenContext& context);
    ~ViewStart() override;

    bool Create(QWidget* frame, int controlId) override;
    bool OnCommand(int id) override;

    // The program-wide name of the movie the next start screen plays.
    static QString CurrentMovieName();
    static void SetCurrentMovieName(const QString& name);

    // The player, or null when the still picture stands in its place.
    IntroPlayer* Player() const { return player_; }
    ImageStatic* StillPicture() const { return still_; }

protected:
    void OnCreate() override;
    void LayoutControls(int cx, int cy) override;
    void PaintBackground(CDib& surface) override;

private:
    // The program folder joined with the movie name; empty when there is no such file.
    QString MoviePath(const QString& name) const;
    void StartMovie(const QString& path);
    void RestartMovie();
    void OnNew();
    void OnLoad();

    ImageButton* load_ = nullptr;
    ImageButton* new_ = nullptr;
    IntroPlayer* player_ = nullptr;
    ImageStatic* still_ = nullptr;
    ImageStatic* logoLeft_ = nullptr;
    ImageStatic* logoRight_ = nullptr;
};

}  // namespace fl::ui
