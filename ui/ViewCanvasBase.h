// ViewCanvasBase: what the cover view and the page view share. Both show their surface in a
// canvas window inside a drawn work frame, with two tabs above the canvas and the logos at
// the top; both enable the same four editing buttons from the editor's state.
#pragma once

#include "ui/CanvasWnd.h"
#include "ui/ViewBase.h"

#include <QFont>
#include <QRect>

#include <string>
#include <vector>

class QMenu;

namespace fl {
class CanvasEditor;
}

namespace fl::ui {

class ImageButton;
class ImageStatic;

// One command button of an editing screen: its name, command and four images.
struct CommandButton {
    const char* text;
    int id;
    res::ButtonImages images;
};

class ViewCanvasBase : public ViewBase, public CanvasHost {
    Q_OBJECT
public:

    // Commands both views have.
    static constexpr int kCmdRead = 2007;
    static constexpr int kCmdClear = 2008;
    static constexpr int kCmdRotate = 2009;
    static constexpr int kCmdTrim = 2010;
    static constexpr int kCmdUndo = 2011;
    static constexpr int kCmdInputText = 2012;
    static constexpr int kCmdSelectBk = 2013;
    static constexpr int kCmdSelectAll = 2032;
    static constexpr int kCmdRedo = 2016;
    // Beyond the resource menu: the book as a PDF, and the book filled from a folder.
    static constexpr int kCmdExportPdf = 40100;
    static constexpr int kCmdFillFromFolder = 40101;
    // Context menu 130.
    static constexpr int kCmdOptions = 40000;
    static constexpr int kCmdPageCount = 40001;
    static constexpr int kCmdPreview = 40006;
    static constexpr int kCmdInsertSpread = 40007;
    static constexpr int kCmdDeleteSpread = 40008;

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
    void ShowContextMenu(const QPoint& screenPoint) override;
    bool OnCommand(int id) override;

    // The context menu as it would be shown now: menu 130's first submenu with its greying
    // (the caller owns it).
    QMenu* BuildContextMenu();
    // The text dialog remembered font: what InputText opens with.
    TextProperties LastUsedText() const;

    // CanvasHost.
    int GridInterval() const override;
    void OnCanvasEdited() override;
    void OnCanvasDoubleClick(const QPoint& point) override;
    void OnFilesDropped(const std::vector<std::string>& paths) override;

protected:
    ViewCanvasBase(ScreenContext& context, CanvasEditor& editor);
    ~ViewCanvasBase() override;

    // The size (page units) of the surface the canvas shows.
    virtual Size SurfaceSize() const = 0;
    // The font of the tabs for their height.
    virtual QFont TabFont(int tabHeight) const = 0;
    // The position the background dialog is opened with: 0 cover, 1 first, 2 middle, 3 last
    // spread.
    virtual int BackgroundPosition() const = 0;
    // The surface the preview shows (PageRenderer::kCoverSurface or a spread index).
    virtual int PreviewSurface() const = 0;
    // Whether 40007 and 40008 are offered.
    virtual bool SpreadCommandsEnabled() const { return false; }
    // A double click that hit no text item (the cover's spine title).
    virtual void OnDoubleClickElsewhere(const QPoint&) {}

    // The shared commands.
    void OnRead();
    void OnClear();
    void OnRotate();
    void OnTrim();
    void OnUndo(bool redo);
    void OnInputText();
    void OnSelectBk();
    void OnSelectAll();
    void OnOptions();
    void OnPageCount();
    void OnStacking(int id);
    void OnPreview();
    // Places photos on the current page under the wait cursor; the number placed.
    int PlacePhotos(const std::vector<std::string>& files);
    // Edits a text item with the text dialog.
    void EditText(int index);
    // The text dialog's result remembered as the last used font.
    void RememberText(const TextProperties& props);
    // After the spreads or the format changed: canvas layout, tabs, buttons.
    void AfterSpreadsChanged();
    // Buttons and the whole canvas after an edit.
    void Refresh(int level = CCanvasWnd::kRerender);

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

// Text of a dialog without the blanks (space, tab, CR, LF) at both ends.
std::string TrimText(const std::string& text);

// The tab text colour: RGB of the decimal numbers in strings 6019, 6020 and 6021.
uint32_t TabTextColour();

}  // namespace fl::ui
