// The page view: spreads in the canvas, page-number tabs and turning by tab.
#include "ui/ViewPage.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/FileUtil.h"
#include "model/Book.h"
#include "render/PageRenderer.h"
#include "upload/DialUpLibrary.h"
#include "upload/SubmitOrder.h"
#include "ui/CanvasWnd.h"
#include "ui/DlgCommon.h"
#include "ui/DlgDialUpEntry.h"
#include "ui/DlgInsertSpread.h"
#include "ui/DlgSaveBook.h"
#include "ui/FrameMessages.h"
#include "ui/ImageButton.h"
#include "ui/MessageBox.h"
#include "ui/PageTurnAnimator.h"
#include "ui/ProgressDialog.h"
#include "ui/ResourceCursor.h"
#include "ui/ScreenContext.h"
#include "ui/ViewCover.h"
#include "ui/ViewHooks.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iterator>
#include <thread>

namespace fl::ui {

namespace {

// In creation order; the first six form the left column.
constexpr CommandButton kButtons[10] = {
    {"Read", ViewCanvasBase::kCmdRead, res::kBtnPageRead},
    {"Clear", ViewCanvasBase::kCmdClear, res::kBtnPageClear},
    {"Rotate", ViewCanvasBase::kCmdRotate, res::kBtnPageRotate},
    {"Trim", ViewCanvasBase::kCmdTrim, res::kBtnPageTrim},
    {"Undo", ViewCanvasBase::kCmdUndo, res::kBtnPageUndo},
    {"InputText", ViewCanvasBase::kCmdInputText, res::kBtnPageInputText},
    {"SelectBk", ViewCanvasBase::kCmdSelectBk, res::kBtnSelectBk},
    {"Save", ViewPage::kCmdSave, res::kBtnSave},
    {"EditCover", ViewPage::kCmdEditCover, res::kBtnEditCover},
    {"SendData", ViewPage::kCmdSendData, res::kBtnSendData},
};
// Buttons 0 to 5 form the left column, button i at y = 69 + 89 * i; InputText (i = 5) is at 514.
constexpr int kColumnCount = 6;
constexpr int kColumnStep = 89;
// The bottom row from the left: EditCover, SelectBk, Save, SendData (button indexes).
constexpr int kBottomButtons[4] = {8, 6, 7, 9};
constexpr int kBottomX[4] = {210, 355, 500, 645};
constexpr int kBottomY = 525;

}  // namespace

ViewPage::ViewPage(ScreenContext& context) : ViewCanvasBase(context, context.book->Pages()) {}

ViewPage::~ViewPage() = default;

// The same page set the constructor gave the base as its editor, fetched from the book on each
// call.
CPageSet& ViewPage::Pages() const { return Context().book->Pages(); }

bool ViewPage::Create(QWidget* frame, int controlId) {
    // Page editing starts on the first spread, with nothing selected and nothing to undo.
    Pages().GoTo(0);
    Pages().ClearAllSelections();
    Context().book->ClearUndo();
    setObjectName(QStringLiteral("ViewPage"));
    return ViewBase::Create(frame, controlId);
}

void ViewPage::OnCreate() {
    ViewBase::OnCreate();
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        buttons_[i] = CreateImageButton(QString::fromLatin1(kButtons[i].text), kButtons[i].id, kButtons[i].images);
    }
    clear_ = buttons_[1];
    rotate_ = buttons_[2];
    trim_ = buttons_[3];
    undo_ = buttons_[4];
    CreateCanvasAndLogos(QStringLiteral("CanvasPage"));
    // The fold between the two pages, as the cover shows its spine.
    Canvas()->SetGuideLines({SurfaceSize().width / 2});
    UpdateButtons();
}

void ViewPage::LayoutControls(int cx, int cy) {
    for (int i = 0; i < kColumnCount; ++i) Anchor(buttons_[i], 10, 69 + kColumnStep * i, 0, 0, cx, cy, kTopLeft);
    for (int i = 0; i < 4; ++i) {
        Anchor(buttons_[kBottomButtons[i]], kBottomX[i], kBottomY, 0, 0, cx, cy, kBottomRight);
    }
    LayoutCanvas(cx, cy);
}

Size ViewPage::SurfaceSize() const {
    const CanvasPage* spread = Pages().SpreadAt(Pages().CurrentIndex());
    // No spread at the current index gives an empty size.
    if (!spread) return {};
    const Rect& r = spread->SurfaceRect();
    return {r.Width(), r.Height()};
}

QString ViewPage::TabText(bool left) const {
    const int spread = Pages().CurrentIndex();
    const int number = left ? Pages().LeftPageNumber(spread) : Pages().RightPageNumber(spread);
    // A page number of 0 marks a side without a page, shown with the no-page text instead of a
    // number.
    if (number == 0) return ResourceText(res::kStrTabNoPage);
    return ResourceTextWithNumber(left ? res::kStrLeftPageTab : res::kStrRightPageTab, number);
}

QFont ViewPage::TabFont(int tabHeight) const {
    QFont font(ResourceText(res::kStrPageTabFont));
    // Pixel size is the tab height less 6, never below 1: a 20-pixel tab gives 14.
    font.setPixelSize(std::max(1, tabHeight - 6));
    font.setWeight(QFont::Normal);
    return font;
}

bool ViewPage::OnCommand(int id) {
    // While the canvas is in a mouse operation, every command is reported as handled and nothing
    // runs.
    if (Canvas() && Canvas()->InMouseOperation()) return true;
    switch (id) {
        case kCmdEditCover: PostToFrame(UM_PREV_SCREEN); return true;
        case kCmdSave: OnSave(); return true;
        case kCmdSendData: OnSendData(); return true;
        case kCmdInsertSpread: OnInsertSpread(); return true;
        case kCmdDeleteSpread: OnDeleteSpread(); return true;
        case kCmdPreviousSpread:
            // At the first or last spread the key is still reported handled, but nothing turns.
            if (!Pages().IsFirst()) Turn(true);
            return true;
        case kCmdNextSpread:
            if (!Pages().IsLast()) Turn(false);
            return true;
        default: return ViewCanvasBase::OnCommand(id);
    }
}

void ViewPage::OnFrameLButtonDown(Qt::KeyboardModifiers, const QPoint& point) {
    CCanvasWnd* canvas = Canvas();
    if (!canvas || canvas->InMouseOperation()) return;
    // A click on the left tab turns back only when a previous spread exists, and shows the
    // previous-spread cursor.
    if (!Pages().IsFirst() && LeftTab().contains(point)) {
        Turn(true);
        setCursor(ResourceCursor(res::kCursorPreviousSpread));
    }
    // Tested again on the spread the first step may have turned to.
    if (!Pages().IsLast() && RightTab().contains(point)) {
        Turn(false);
        setCursor(ResourceCursor(res::kCursorNextSpread));
    }
}

void ViewPage::Turn(bool backward) {
    CCanvasWnd* canvas = Canvas();
    if (!canvas) return;
    // The direction is set before the animation starts; the spread change itself is handed to
    // TurnAnimated as a callback, not done here.
    canvas->SetTurnDirection(backward ? CCanvasWnd::kTurnBackward : CCanvasWnd::kTurnForward);
    canvas->TurnAnimated(backward, [this, backward] {
        if (backward) Pages().GoPrevious();
        else Pages().GoNext();
    });
}

// Uses the same first and last tests as the tab clicks and arrow keys.
bool ViewPage::CanTurn(bool backward) const { return backward ? !Pages().IsFirst() : !Pages().IsLast(); }

void ViewPage::GoToSpread(bool forward) {
    // Moves the current spread directly, with no animation and no first or last test of its own.
    if (forward) Pages().GoNext();
    else Pages().GoPrevious();
}

void ViewPage::OnTurned() {
    // Tab texts and button states depend on the current spread, so both are refreshed after each
    // turn.
    RepaintTabs();
    UpdateButtons();
}

int ViewPage::AnimationFrames() const {
    // Without a settings object, or without the setting, the animator's default frame count is
    // used.
    return Context().settings ? Context().settings->GetInt(kSetAnimationCount, PageTurnAnimator::kDefaultFrameCount)
                              : PageTurnAnimator::kDefaultFrameCount;
}

int ViewPage::BackgroundPosition() const {
    // First is tested before last, so a book with a single spread gets 1.
    if (Pages().IsFirst()) return 1;
    if (Pages().IsLast()) return 3;
    return 2;
}

int ViewPage::PreviewSurface() const { return Pages().CurrentIndex(); }

bool ViewPage::SpreadCommandsEnabled() const {
    const int spread = Pages().CurrentIndex();
    // Both page numbers must be non-zero, so a spread with a missing side offers neither command.
    return Pages().LeftPageNumber(spread) != 0 && Pages().RightPageNumber(spread) != 0;
}

void ViewPage::OnSave() {
    CDlgSaveBook dialog(Context(), this);
    // The dialog's result is not looked at; the buttons are updated whatever it did.
    RunDialog(dialog);
    UpdateButtons();
}

void ViewPage::OnInsertSpread() {
    // OnCommand routes the command here unconditionally, so the enabled test is repeated.
    if (!SpreadCommandsEnabled()) return;
    CBook& book = *Context().book;
    // A format index whose remainder by 3 is 2 counts as the maximum: index 5 does, 3 and 4 do
    // not.
    const bool atMaximum = book.FormatIndex() % 3 == 2;
    if (atMaximum &&
        CMessageBox::Show(this, res::kStrInsertAtMaximum, MsgButtons::YesNo, MsgIcon::Question) != kMsgYes) {
        return;
    }
    // The dialog is told whether adding pages can be offered.
    CDlgInsertSpread dialog(!atMaximum, this);
    if (RunDialog(dialog) != QDialog::Accepted) return;
    const int choice = dialog.Choice();
    if (choice == CDlgInsertSpread::kNothing) return;
    // The current index is read before ChangeFormat and restored with GoTo afterwards, so the
    // insert happens at the spread the user was on.
    if (choice == CDlgInsertSpread::kAddPages && !atMaximum) {
        const int spread = Pages().CurrentIndex();
        book.ChangeFormat(book.FormatIndex() + 1);
        Pages().GoTo(spread);
    }
    Pages().InsertSpread();
    // The undo slot is cleared after the spreads change, as the delete does.
    book.ClearUndo();
    AfterSpreadsChanged();
}

void ViewPage::OnDeleteSpread() {
    if (!SpreadCommandsEnabled()) return;
    if (CMessageBox::Show(this, res::kStrConfirmDeleteSpread, MsgButtons::YesNo, MsgIcon::Question) != kMsgYes) {
        return;
    }
    Pages().DeleteCurrentSpread();
    Context().book->ClearUndo();
    AfterSpreadsChanged();
}

void ViewPage::JumpTo(int spread, int item) {
    CBook& book = *Context().book;
    // A negative spread means the finding is on the cover: the item is left for the next cover
    // view, and the previous screen, the cover, is asked for.
    if (spread < 0) {
        ViewCover::SetPendingSelection(item);
        PostToFrame(UM_PREV_SCREEN);
        return;
    }
    // A GoTo that fails leaves the view as it was.
    if (!Pages().GoTo(spread)) return;
    Pages().ClearAllSelections();
    if (CanvasPage* page = Pages().CurrentPage()) {
        if (PageItem* target = page->ItemAt(item)) target->SetSelected(true);
    }
    (void)book;
    AfterSpreadsChanged();
}

namespace {

// The renderer's progress on its worker thread, read by the window's loop.
class WorkerProgress : public Progress {
public:
    // A new range also puts the position back at its low end.
    void SetRange(int low, int high) override {
        low_ = low;
        high_ = high;
        position_ = low;
    }
    void SetStep(int step) override { step_ = step; }
    void StepIt() override { position_ += step_; }
    // exchange(false) consumes the request: it reads true once after Cancel, then false until the
    // next Cancel.
    bool CancelRequested() override { return cancel_.exchange(false); }

    void Cancel() { cancel_ = true; }
    void CopyTo(CProgressDialog& window) const {
        // Nothing is copied while the window already shows the current position.
        if (window.Position() == position_) return;
        window.SetRange(low_, high_);
        window.SetPosition(position_);
    }

private:
    // Atomic because the worker writes them while the window's loop reads them.
    std::atomic<int> low_{0}, high_{100}, step_{10}, position_{0};
    std::atomic<bool> cancel_{false};
};

// Holds back the frame's close while the order is made (the work reads the book).
class CloseBlocker : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Only Close events are held back: ignore() keeps the window open and returning true stops
        // delivery; everything else passes.
        if (event->type() != QEvent::Close) return false;
        event->ignore();
        return true;
    }
};

OrderBook OrderBookOf(const CBook& book) {
    const CBookFormat& f = book.Format();
    // The order's book facts come from the format: index, page count, cover resolution and cover
    // sheet width and height.
    return {f.Index(), f.PageCount(), f.CoverResolution(), f.CoverSheet().Width(), f.CoverSheet().Height()};
}

void DeleteAll(const std::vector<std::string>& files) {
    // Each file is removed with std::remove; failures are ignored.
    for (const std::string& file : files) std::remove(file.c_str());
}

}  // namespace

void ViewPage::OnSendData() {
    CBook& book = *Context().book;
    // 1. Something to order.
    if (!book.HasAnyPhoto()) {
        CMessageBox::Show(this, res::kStrNoPhotoToOrder, MsgButtons::Ok, MsgIcon::None);
        return;
    }
    // The check before ordering: stop, go to a finding, or go on.
    const PreflightChoice choice =
        TheViewHooks().preflight ? TheViewHooks().preflight(this, book) : RunPreflight(this, book);
    if (choice.kind == PreflightChoice::kCancel) return;
    if (choice.kind == PreflightChoice::kJump) {
        JumpTo(choice.spread, choice.item);
        return;
    }
    // 2. Saving first when the user wants to; the order goes on whatever the dialog did.
    if (CMessageBox::Show(this, res::kStrSaveBeforeOrder, MsgButtons::YesNo, MsgIcon::Question) == kMsgYes) {
        OnSave();
    }
    // 3. Where to send.
    OrderSettings settings;
    std::string temp;
    {
        // The wait cursor covers only the reading of the settings.
        WaitCursor wait;
        CAppSettings* s = Context().settings;
        // Without a settings object, every field keeps the OrderSettings defaults.
        if (s) {
            settings.useProxy = s->GetInt(kSetUseProxy, 0) != 0;
            settings.proxyAddress = s->GetString(kSetProxyAddress, "");
            settings.proxyPort = s->GetInt(kSetProxyPort, 80);
            settings.server = s->GetString(kSetServerAddress, "");
            settings.siteId = s->GetString(kSetServerSiteNo, "");
            settings.hostName = s->GetString(kSetServerHostName, "");
        }
    }
    // Server, site number and host name are required; the proxy fields are not checked.
    if (settings.server.empty() || settings.siteId.empty() || settings.hostName.empty()) {
        CMessageBox::Show(this, res::kStrServerSettingsMissing, MsgButtons::Ok, MsgIcon::None);
        return;
    }
    // A missing folders object or no temporary path stops the order with the rendering-stopped
    // message.
    if (!Context().folders || !Context().folders->TempPath(temp)) {
        CMessageBox::Show(this, res::kStrRenderingStopped, MsgButtons::Ok, MsgIcon::Information);
        return;
    }

    // Every return after this point removes the filter before blocker goes out of scope.
    CloseBlocker blocker;
    window()->installEventFilter(&blocker);
    // 4. The pages, rendered on a worker while the progress window stays live.
    std::vector<std::string> files;
    RenderResult rendered = RenderResult::kCancelled;
    {
        CProgressDialog progress(this, res::kStrCaptionRendering);
        WorkerProgress worker;
        std::atomic<bool> done{false};
        // The thread writes rendered and files by reference, so this thread reads them only after
        // join; meanwhile the loop reads only done and worker.
        std::thread thread([&] {
            PageRenderer renderer(book);
            rendered = renderer.RenderUploadFiles(temp, files, &worker);
            done = true;
        });
        // The hook gets the progress window after the worker has started.
        if (TheViewHooks().whileRendering) TheViewHooks().whileRendering(progress);
        while (!done) {
            // Keeps the window responsive: events are processed for up to 20 ms, a pending cancel
            // is passed to the worker, the progress is copied, then a 10 ms sleep.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (progress.CancelPending()) worker.Cancel();
            worker.CopyTo(progress);
            if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Joined before rendered and files are read.
        thread.join();
        // A last copy, so the window shows where the worker ended.
        worker.CopyTo(progress);
    }
    // 5. Nothing is sent from a run that failed or was cancelled.
    if (rendered != RenderResult::kDone) {
        // Files a failed or cancelled run left behind are deleted.
        DeleteAll(files);
        window()->removeEventFilter(&blocker);
        CMessageBox::Show(this, res::kStrRenderingStopped, MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    // 6. The upload, with its own progress window and the dial-up questions.
    CWindowDialUpQuestions questions(this);
    UploadContext upload;
    // A factory, so the upload makes its own progress window when it needs one.
    upload.createProgress = [this]() -> std::unique_ptr<Progress> {
        return std::make_unique<CProgressDialog>(this, res::kStrCaptionUploading);
    };
    upload.pump = &CProgressDialog::Pump;
    upload.questions = &questions;
    // The dial-up library is given the same pump as the upload.
    DialUpLibrary::Instance().SetPump(&CProgressDialog::Pump);
    // The opener is set only when the context has one.
    if (Context().shellOpen) upload.openAddress = Context().shellOpen;
    // The hook runs last, so it sees and can change every field set above.
    if (TheViewHooks().adjustUpload) TheViewHooks().adjustUpload(upload);
    OrderOutcome outcome;
    {
        WaitCursor wait;
        // The view stays disabled while SubmitOrder runs on this thread.
        setEnabled(false);
        outcome = SubmitOrder(files, settings, OrderBookOf(book), upload);
        setEnabled(true);
    }
    // The rendered files are deleted whether the order succeeded or not.
    DeleteAll(files);
    window()->removeEventFilter(&blocker);
    // A message id of 0 means the outcome has nothing to show.
    if (const uint32_t message = outcome.MessageId()) {
        CMessageBox::Show(this, message, MsgButtons::Ok, MsgIcon::Exclamation);
    }
    UpdateButtons();
}

void ViewPage::OnFrameMouseMove(Qt::KeyboardModifiers, const QPoint& point) { SetTabCursor(point); }

void ViewPage::OnFrameLButtonUp(Qt::KeyboardModifiers, const QPoint& point) { SetTabCursor(point); }

void ViewPage::SetTabCursor(const QPoint& point) {
    // The cursor changes only over a tab that can turn; elsewhere it is left as it was.
    if (!Pages().IsFirst() && LeftTab().contains(point)) {
        setCursor(ResourceCursor(res::kCursorPreviousSpread));
    } else if (!Pages().IsLast() && RightTab().contains(point)) {
        setCursor(ResourceCursor(res::kCursorNextSpread));
    }
}

}  // namespace fl::ui
