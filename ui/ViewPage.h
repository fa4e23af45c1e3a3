// ViewPage: the third screen, where the book's spreads are edited one at a time. It shows
// the current spread in its canvas with the two page numbers on the tabs above it; a click
// on a tab turns to the previous or next spread, and EditCover goes back to the cover view.
#pragma once

#include "ui/ViewCanvasBase.h"

namespace fl {
class CPageSet;
}

namespace fl::ui {

class ViewPage : public ViewCanvasBase {
    Q_OBJECT
public:
    static constexpr int kCmdSave = 2014;
    static constexpr int kCmdEditCover = 2015;
    static constexpr int kCmdSendData = 2017;
    // Keyboard: the previous and the next spread.
    static constexpr int kCmdPreviousSpread = 2039;
    static constexpr int kCmdNextSpread = 2040;

    explicit ViewPage(ScreenContext& context);
    ~ViewPage() override;

    bool Create(QWidget* frame, int controlId) override;
    bool OnCommand(int id) override;

    void RepaintHook() override { RepaintTabs(); }
    void OnFrameLButtonUp(Qt::KeyboardModifiers modifiers, const QPoint& point) override;
    void OnFrameLButtonDown(Qt::KeyboardModifiers modifiers, const QPoint& point) override;
    void OnFrameMouseMove(Qt::KeyboardModifiers modifiers, const QPoint& point) override;

    // The page numbers of the current spread, or the text of a side without a page.
    QString TabText(bool left) const override;

    // CanvasHost: the page-turn corners.
    bool CanTurn(bool backward) const override;
    void GoToSpread(bool forward) override;
    void OnTurned() override;
    int AnimationFrames() const override;

    // 1 on the first spread, 3 on the last, 2 between.
    int BackgroundPosition() const override;
    // Insert and delete spread only where both pages exist.
    bool SpreadCommandsEnabled() const override;

    // The send sequence; the steps are told in OnSendData.
    void OnSendData();
    // Turns one spread with the animation (tabs, corners and arrow keys).
    void Turn(bool backward);

protected:
    void OnCreate() override;
    void LayoutControls(int cx, int cy) override;
    Size SurfaceSize() const override;
    QFont TabFont(int tabHeight) const override;
    int PreviewSurface() const override;

private:
    void OnSave();
    void OnInsertSpread();
    void OnDeleteSpread();
    // Goes to a finding of the check before ordering.
    void JumpTo(int spread, int item);
    CPageSet& Pages() const;
    // The page-turn cursor over an active tab.
    void SetTabCursor(const QPoint& point);

    ImageButton* buttons_[10] = {};
};

}  // namespace fl::ui
