// ViewCanvasBase: what the cover view and the page view share. Both show their surface in a
// canvas window inside a drawn work frame, with two tabs above the canvas and the logos at
// the top; both enable the same four editing buttons from the editor's state.
#pragma once

#include "ui/ViewBase.h"

#include <QFont>
#include <QRect>

namespace fl {
class CanvasEditor;
}

namespace fl::ui {

class CCanvasWnd;
class ImageButton;
class ImageStatic;

// One command button of an editing screen: its name, command and four images.
struct CommandButton {
    const char* text;
    int id;
    res::ButtonImages images;
};

class ViewCanvasBase : public ViewBase {
    Q_OBJECT
public:
    static constexpr int kIdLogoLeft = 2055;
    static constexpr int kIdLogoRight = 2056;

    // Commands both views have.
    static constexpr int kCmdRead = 2007;
    static constexpr int kCmdClear = 2008;
    static constexpr int kCmdRotate = 2009;
    static constexpr int kCmdTrim = 2010;
    static constexpr int kCmdUndo = 2011;
    static constexpr int kCmdInputText = 2012;
    static constexpr int kCmdSelectBk = 2013;
    static constexpr int kCmdSelectAll = 2032;

    CCanvasWnd* Canvas() const { return canvas_; }
    // Where the canvas may lie, where it lies, and the two tabs (client coordinates).
    QRect CanvasArea() const { return canvasArea_; }
    QRect CanvasRect() const { return canvasRect_; }
    QRect LeftTab() const { return leftTab_; }
    QRect RightTab() const { return rightTab_; }

    // The text of the left or right tab.
    virtual QString TabText(bool left) const = 0;

    void SuspendCanvas() override;
    void ResumeCanvas() override;
    // Clear with a selection, Rotate with a selected photo, Trim with exactly one selected
    // item that is a photo, Undo with a step in the book's undo slot.
    void UpdateButtons() override;

protected:
    ViewCanvasBase(ScreenContext& context, CanvasEditor& editor);
    ~ViewCanvasBase() override;

    // The size (page units) of the surface the canvas shows.
    virtual Size SurfaceSize() const = 0;
    // The font of the tabs for their height.
    virtual QFont TabFont(int tabHeight) const = 0;

    // After the view's buttons: the canvas window, then the logos.
    void CreateCanvasAndLogos(const QString& canvasName);
    // Logos, canvas area, canvas fitting and tabs for the client size.
    void LayoutCanvas(int cx, int cy);
    // Background, work frame, white canvas area with its outline, tabs.
    void PaintBackground(CDib& surface) override;
    // Draws the tabs again after the page numbers changed.
    void RepaintTabs();

    CanvasEditor& Editor() const { return editor_; }
    // The four buttons whose state UpdateButtons sets (set by the views as they make them).
    ImageButton* clear_ = nullptr;
    ImageButton* rotate_ = nullptr;
    ImageButton* trim_ = nullptr;
    ImageButton* undo_ = nullptr;

private:
    void PaintWorkFrame(CDib& surface);
    void PaintTab(CDib& surface, const QRect& tab, bool left);

    CanvasEditor& editor_;
    CCanvasWnd* canvas_ = nullptr;
    ImageStatic* logoLeft_ = nullptr;
    ImageStatic* logoRight_ = nullptr;
    QRect canvasArea_, canvasRect_, leftTab_, rightTab_;
    CDib tabPlate_;
    bool frameLoaded_ = false;
    CDib frame_[8];
};

// The tab text colour: RGB of the decimal numbers in strings 6019, 6020 and 6021.
uint32_t TabTextColour();

}  // namespace fl::ui
