// The start screen: intro movie, New and Load.
#include "ui/ViewStart.h"

#include "app/AppFolders.h"
#include "app/FileUtil.h"
#include "model/Book.h"
#include "ui/ControlId.h"
#include "ui/DlgNewBook.h"
#include "ui/DlgOpenBook.h"
#include "ui/FrameMessages.h"
#include "ui/GridInterval.h"
#include "ui/ImageButton.h"
#include "ui/ImageStatic.h"
#include "ui/IntroPlayer.h"
#include "ui/ScreenContext.h"

namespace fl::ui {

namespace {

// The name lives in a function-local static, so every ViewStart in the process reads and writes
// the same value and it carries over from one start screen to the next; it begins as the long
// intro.
QString& MovieName() {
    static QString name = QString::fromLatin1(ViewStart::kLongIntro);
    return name;
}

// How the start screen runs its movie.
constexpr uint32_t kMovieBackground = 0xC0C0C0;
constexpr int kMovieQualityHigh = 1;

}  // namespace

ViewStart::ViewStart(ScreenContext& context) : ViewBase(context) {}

ViewStart::~ViewStart() = default;

QString ViewStart::CurrentMovieName() { return MovieName(); }

void ViewStart::SetCurrentMovieName(const QString& name) { MovieName() = name; }

bool ViewStart::Create(QWidget* frame, int controlId) {
    setObjectName(QStringLiteral("ViewStart"));
    return ViewBase::Create(frame, controlId);
}

// The player and the still picture both take kIdMovie, so whichever one is kept fills the movie's
// place. After this runs exactly one of player_ and still_ is non-null, which LayoutControls
// relies on.
void ViewStart::OnCreate() {
    ViewBase::OnCreate();
    load_ = CreateImageButton(QStringLiteral("Load"), kCmdLoad, res::kBtnStartLoad);
    new_ = CreateImageButton(QStringLiteral("New"), kCmdNew, res::kBtnStartNew);

    auto* player = new IntroPlayer(this);
    SetControlIdOf(player, kIdMovie);
    if (player->FlashVersion() > IntroPlayer::kLastUnusableVersion) {
        player_ = player;
        // The path is taken before the name is switched. This screen therefore plays the long
        // intro when it is the first to get a usable player, and the short one otherwise. The
        // switch happens even when the path is empty, and never while only the still picture can
        // be shown.
        const QString path = MoviePath(CurrentMovieName());
        SetCurrentMovieName(QString::fromLatin1(kShortIntro));
        // An empty path (no folders service, no program folder or no such file) leaves the player
        // shown with no movie started.
        if (!path.isEmpty()) StartMovie(path);
        player_->show();
    } else {
        delete player;
        still_ = new ImageStatic(this, QStringLiteral("NoFlashCtrl"));
        SetControlIdOf(still_, kIdMovie);
        still_->SetBitmap(res::kBmpStill);
        still_->show();
    }

    CreateLogos(logoLeft_, logoRight_);
}

// Each of the three failed checks returns an empty string, which callers take as "play nothing".
QString ViewStart::MoviePath(const QString& name) const {
    std::string folder;
    if (!Context().folders || !Context().folders->ProgramFolder(folder)) return {};
    const std::string path = JoinPath(folder, name.toStdString());
    if (!FileExists(path)) return {};
    return QString::fromStdString(path);
}

void ViewStart::StartMovie(const QString& path) {
    player_->SetMovie(path);
    // Stop comes right after loading and Play only after the settings, so every setting is in
    // place when playback starts; with loop off the movie plays once.
    player_->Stop();
    player_->SetBackgroundColor(kMovieBackground);
    player_->SetScaleMode(IntroPlayer::kNoScale);
    player_->SetLoop(false);
    player_->SetQuality(kMovieQualityHigh);
    player_->Play();
}

void ViewStart::RestartMovie() {
    // With only the still picture there is nothing to restart. Because OnCreate has already
    // switched the name, New and Load replay the short intro, even on the first start screen.
    if (!player_) return;
    const QString path = MoviePath(CurrentMovieName());
    if (!path.isEmpty()) StartMovie(path);
}

void ViewStart::LayoutControls(int cx, int cy) {
    Anchor(load_, 471, 552, 0, 0, cx, cy, kBottomRight);
    Anchor(new_, 689, 552, 0, 0, cx, cy, kBottomRight);
    // The two casts give the conditional's operands one type; the movie is anchored with its 640
    // by 480 design size at 80,68 and kGrow.
    QWidget* movie = player_ ? static_cast<QWidget*>(player_) : static_cast<QWidget*>(still_);
    Anchor(movie, 80, 68, 640, 480, cx, cy, kGrow);
    Anchor(logoLeft_, 0, 21, 0, 0, cx, cy, kTopLeft);
    Anchor(logoRight_, 657, 21, 0, 0, cx, cy, kTopRight);
}

void ViewStart::PaintBackground(CDib& surface) { PaintScreenBackground(surface); }

// New and Load report the command as handled; every other id goes on to ViewBase.
bool ViewStart::OnCommand(int id) {
    switch (id) {
        case kCmdNew: OnNew(); return true;
        case kCmdLoad: OnLoad(); return true;
        default: return ViewBase::OnCommand(id);
    }
}

void ViewStart::OnNew() {
    // The movie restarts before the dialog opens, whatever the dialog's outcome.
    RestartMovie();
    CDlgNewBook dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The screen stays when the dialog is cancelled, when there is no book object, or when NewBook
    // fails for the chosen format index.
    if (!Context().book || !Context().book->NewBook(dialog.FormatIndex())) return;
    // The grid interval is refreshed only when settings exist, otherwise the old value stays; the
    // next screen is requested either way.
    if (Context().settings) Context().gridInterval = GridIntervalFromSettings(*Context().settings);
    PostToFrame(UM_NEXT_SCREEN);
}

void ViewStart::OnLoad() {
    RestartMovie();
    CDlgOpenBook dialog(Context(), this);
    // Unlike OnNew, acceptance of the dialog alone decides; no book check is made before moving
    // on.
    if (dialog.exec() != QDialog::Accepted) return;
    if (Context().settings) Context().gridInterval = GridIntervalFromSettings(*Context().settings);
    PostToFrame(UM_NEXT_SCREEN);
}

}  // namespace fl::ui
