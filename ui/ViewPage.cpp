// The page view: spreads in the canvas, page-number tabs and turning by tab.
#include "ui/ViewPage.h"

#include "model/Book.h"
#include "ui/CanvasWnd.h"
#include "ui/FrameMessages.h"
#include "ui/ImageButton.h"
#include "ui/MessageBox.h"
#include "ui/ResourceCursor.h"
#include "ui/ScreenContext.h"

#include <algorithm>
#include <iterator>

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
constexpr int kColumnCount = 6;
constexpr int kColumnStep = 89;
// The bottom row from the left: EditCover, SelectBk, Save, SendData (button indexes).
constexpr int kBottomButtons[4] = {8, 6, 7, 9};
constexpr int kBottomX[4] = {210, 355, 500, 645};
constexpr int kBottomY = 525;

}  // namespace

ViewPage::ViewPage(ScreenContext& context) : ViewCanvasBase(context, context.book->Pages()) {}

ViewPage::~ViewPage() = default;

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
    if (!spread) return {};
    const Rect& r = spread->SurfaceRect();
    return {r.Width(), r.Height()};
}

QString ViewPage::TabText(bool left) const {
    const int spread = Pages().CurrentIndex();
    const int number = left ? Pages().LeftPageNumber(spread) : Pages().RightPageNumber(spread);
    if (number == 0) return ResourceText(res::kStrTabNoPage);
    return ResourceTextWithNumber(left ? res::kStrLeftPageTab : res::kStrRightPageTab, number);
}

QFont ViewPage::TabFont(int tabHeight) const {
    QFont font(ResourceText(res::kStrPageTabFont));
    font.setPixelSize(std::max(1, tabHeight - 6));
    font.setWeight(QFont::Normal);
    return font;
}

bool ViewPage::OnCommand(int id) {
    switch (id) {
        case kCmdEditCover: PostToFrame(UM_PREV_SCREEN); return true;
        case kCmdRead:
        case kCmdClear:
        case kCmdRotate:
        case kCmdTrim:
        case kCmdUndo:
        case kCmdInputText:
        case kCmdSelectBk:
        case kCmdSave:
        case kCmdSendData:
        case kCmdSelectAll:
            // The page editing commands are not part of this view yet.
            return true;
        default: return ViewBase::OnCommand(id);
    }
}

void ViewPage::OnFrameLButtonDown(Qt::KeyboardModifiers, const QPoint& point) {
    CCanvasWnd* canvas = Canvas();
    if (!canvas || canvas->InMouseOperation()) return;
    if (!Pages().IsFirst() && LeftTab().contains(point)) {
        canvas->SetTurnDirection(CCanvasWnd::kTurnBackward);
        Pages().GoPrevious();
        canvas->Redraw(CCanvasWnd::kRerender);
        RepaintTabs();
        setCursor(ResourceCursor(res::kCursorPreviousSpread));
    }
    // Tested again on the spread the first step may have turned to.
    if (!Pages().IsLast() && RightTab().contains(point)) {
        canvas->SetTurnDirection(CCanvasWnd::kTurnForward);
        Pages().GoNext();
        canvas->Redraw(CCanvasWnd::kRerender);
        RepaintTabs();
        setCursor(ResourceCursor(res::kCursorNextSpread));
    }
}

void ViewPage::OnFrameMouseMove(Qt::KeyboardModifiers, const QPoint& point) { SetTabCursor(point); }

void ViewPage::OnFrameLButtonUp(Qt::KeyboardModifiers, const QPoint& point) { SetTabCursor(point); }

void ViewPage::SetTabCursor(const QPoint& point) {
    if (!Pages().IsFirst() && LeftTab().contains(point)) {
        setCursor(ResourceCursor(res::kCursorPreviousSpread));
    } else if (!Pages().IsLast() && RightTab().contains(point)) {
        setCursor(ResourceCursor(res::kCursorNextSpread));
    }
}

}  // namespace fl::ui
