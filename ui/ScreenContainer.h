// CScreenContainer: the three screens of the main frame (0 start, 1 cover, 2 pages), made on
// demand and exchanged one step at a time. After every completed switch only the current
// screen exists and it carries the control ID 0xE900, which the frame lays out over its
// client area. The container also passes mouse input, commands and focus from the frame to
// the current screen.
#pragma once

#include <QPoint>

#include <array>
#include <functional>
#include <memory>

class QWidget;

namespace fl::ui {

class ViewBase;
struct ScreenContext;

class CScreenContainer {
public:
    static constexpr int kScreenCount = 3;
    static constexpr int kNoScreen = 3;
    enum ScreenIndex { kStartScreen = 0, kCoverScreen = 1, kPageScreen = 2 };

    // Makes the screen object of an index (null when it cannot be made).
    using Factory = std::function<std::unique_ptr<ViewBase>(int index, ScreenContext& context)>;

    // The screens become children of `frame`. Without a factory the container makes
    // ViewStart, ViewCover and ViewPage.
    CScreenContainer(QWidget* frame, ScreenContext& context, Factory factory = {});
    ~CScreenContainer();
    CScreenContainer(const CScreenContainer&) = delete;
    CScreenContainer& operator=(const CScreenContainer&) = delete;

    // Destroys every screen and makes the start screen current.
    bool ShowFirst(bool maximized);
    // One step back or forward; false at either end (nothing changes) or when the new
    // screen cannot be made.
    bool GoBack(bool maximized);
    bool GoForward(bool maximized);
    // Destroys every screen but the current one.
    void DropOthers();

    void FocusCurrent();
    // Offers a command to the current screen; true when it has it.
    bool RouteCommand(int id);
    // Whether a frame client point lies in the current screen's title strip.
    bool InTitleStrip(const QPoint& clientPoint) const;
    void SuspendAll();
    void ResumeAll();

    void ShowContextMenu(const QPoint& screenPoint);
    void OnFrameLButtonUp(Qt::KeyboardModifiers modifiers, const QPoint& point);
    void OnFrameLButtonDown(Qt::KeyboardModifiers modifiers, const QPoint& point);
    void OnFrameMouseMove(Qt::KeyboardModifiers modifiers, const QPoint& point);

    int CurrentIndex() const { return current_; }
    ViewBase* Current() const;
    ViewBase* ScreenAt(int index) const;
    int ExistingCount() const;

private:
    bool Step(int delta, bool maximized);
    ViewBase* CreateScreen(int index);
    void DestroyScreen(int index);

    QWidget* frame_;
    ScreenContext& context_;
    Factory factory_;
    std::array<std::unique_ptr<ViewBase>, kScreenCount> screens_;
    int current_ = kNoScreen;
};

}  // namespace fl::ui
