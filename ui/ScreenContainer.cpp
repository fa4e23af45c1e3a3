// Making, switching and destroying the screens.
#include "ui/ScreenContainer.h"

#include "ui/ControlId.h"
#include "ui/ViewBase.h"
#include "ui/ViewCover.h"
#include "ui/ViewPage.h"
#include "ui/ViewStart.h"

#include <algorithm>

namespace fl::ui {

namespace {

// The default factory. Indexes other than the three screens give null, which CreateScreen reports
// as failure.
std::unique_ptr<ViewBase> MakeScreen(int index, ScreenContext& context) {
    switch (index) {
        case CScreenContainer::kStartScreen: return std::make_unique<ViewStart>(context);
        case CScreenContainer::kCoverScreen: return std::make_unique<ViewCover>(context);
        case CScreenContainer::kPageScreen: return std::make_unique<ViewPage>(context);
        default: return nullptr;
    }
}

}  // namespace

// An empty factory is replaced by MakeScreen, so factory_ can always be called.
CScreenContainer::CScreenContainer(QWidget* frame, ScreenContext& context, Factory factory)
    : frame_(frame), context_(context), factory_(factory ? std::move(factory) : Factory(MakeScreen)) {}

CScreenContainer::~CScreenContainer() {
    for (int i = 0; i < kScreenCount; ++i) DestroyScreen(i);
}

// A screen is stored only when both the factory and Create succeed. On failure the new object is
// dropped and the slot keeps what it held. Each screen is created with kFirstPaneId plus its
// index, so the cover screen starts as kFirstPaneId + 1.
ViewBase* CScreenContainer::CreateScreen(int index) {
    std::unique_ptr<ViewBase> screen = factory_(index, context_);
    if (!screen) return nullptr;
    if (!screen->Create(frame_, kFirstPaneId + index)) return nullptr;
    screens_[size_t(index)] = std::move(screen);
    return screens_[size_t(index)].get();
}

void CScreenContainer::DestroyScreen(int index) {
    // The window goes with the object.
    screens_[size_t(index)].reset();
}

bool CScreenContainer::ShowFirst(bool maximized) {
    for (int i = 0; i < kScreenCount; ++i) DestroyScreen(i);
    // current_ is cleared first, so a start screen that cannot be made leaves no current screen,
    // and Step then refuses to move.
    current_ = kNoScreen;
    ViewBase* start = CreateScreen(kStartScreen);
    if (!start) return false;
    current_ = kStartScreen;
    start->SetMaximizedLook(maximized);
    return true;
}

bool CScreenContainer::GoBack(bool maximized) { return Step(-1, maximized); }

bool CScreenContainer::GoForward(bool maximized) { return Step(+1, maximized); }

// Worked case: the start screen is current with kFirstPaneId. GoForward makes the cover with
// kFirstPaneId + 1, then the two IDs are exchanged, so the cover holds kFirstPaneId and the start
// screen holds kFirstPaneId + 1. The old screen is not destroyed here; DropOthers does that.
bool CScreenContainer::Step(int delta, bool maximized) {
    if (current_ == kNoScreen) return false;
    const int next = current_ + delta;
    // From the page screen (2), a forward step gives 3, which is out of range, so nothing changes.
    if (next < 0 || next >= kScreenCount) return false;
    // The new screen is made before anything else changes.
    ViewBase* screen = screens_[size_t(next)] ? screens_[size_t(next)].get() : CreateScreen(next);
    if (!screen) return false;
    // The new screen takes the ID under which the frame lays out the current one.
    ViewBase* old = screens_[size_t(current_)].get();
    // Without an old screen object, the new screen still takes kFirstPaneId.
    const int oldId = old ? old->ControlId() : kFirstPaneId;
    if (old) old->SetControlId(screen->ControlId());
    screen->SetControlId(oldId);
    current_ = next;
    screen->UpdateButtons();
    screen->SetMaximizedLook(maximized);
    return true;
}

// When current_ is kNoScreen, no index matches it, so every screen is destroyed.
void CScreenContainer::DropOthers() {
    for (int i = 0; i < kScreenCount; ++i) {
        if (i != current_) DestroyScreen(i);
    }
}

// kNoScreen equals kScreenCount, so the range check in ScreenAt turns it into null.
ViewBase* CScreenContainer::Current() const { return ScreenAt(current_); }

ViewBase* CScreenContainer::ScreenAt(int index) const {
    if (index < 0 || index >= kScreenCount) return nullptr;
    return screens_[size_t(index)].get();
}

int CScreenContainer::ExistingCount() const {
    int n = 0;
    for (const auto& s : screens_) n += s ? 1 : 0;
    return n;
}

void CScreenContainer::FocusCurrent() {
    if (ViewBase* s = Current()) s->setFocus();
}

bool CScreenContainer::RouteCommand(int id) {
    ViewBase* s = Current();
    return s && s->OnCommand(id);
}

// The strip is the top of the screen's geometry in frame coordinates, capped at kTitleHeight. A
// screen shorter than that counts as a whole.
bool CScreenContainer::InTitleStrip(const QPoint& clientPoint) const {
    const ViewBase* s = Current();
    if (!s) return false;
    QRect strip = s->geometry();
    strip.setHeight(std::min(strip.height(), ViewBase::kTitleHeight));
    return strip.contains(clientPoint);
}

// Applies to every existing screen, current or not.
void CScreenContainer::SuspendAll() {
    for (auto& s : screens_)
        if (s) s->SuspendCanvas();
}

void CScreenContainer::ResumeAll() {
    for (auto& s : screens_)
        if (s) s->ResumeCanvas();
}

void CScreenContainer::ShowContextMenu(const QPoint& screenPoint) {
    if (ViewBase* s = Current()) s->ShowContextMenu(screenPoint);
}

void CScreenContainer::OnFrameLButtonUp(Qt::KeyboardModifiers modifiers, const QPoint& point) {
    if (ViewBase* s = Current()) s->OnFrameLButtonUp(modifiers, point);
}

void CScreenContainer::OnFrameLButtonDown(Qt::KeyboardModifiers modifiers, const QPoint& point) {
    if (ViewBase* s = Current()) s->OnFrameLButtonDown(modifiers, point);
}

void CScreenContainer::OnFrameMouseMove(Qt::KeyboardModifiers modifiers, const QPoint& point) {
    if (ViewBase* s = Current()) s->OnFrameMouseMove(modifiers, point);
}

}  // namespace fl::ui
