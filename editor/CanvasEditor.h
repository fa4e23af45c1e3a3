// CanvasEditor: the editor controller over pages. Screens edit only through it: it converts
// window pixels to page units with the display scale, runs the page's editing rule, and when
// the edit changed something records its one undo step in the book's undo history and marks the
// book modified. The page editor (the book's spreads) and the cover editor derive from it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/CanvasPage.h"
#include "editor/ModifiedFlag.h"
#include "editor/PhotoContext.h"
#include "editor/TextItem.h"
#include "editor/UndoRecord.h"
#include "editor/UndoHistory.h"
#include "imaging/Dib.h"

namespace fl {

class PhotoItem;

// Menu commands of the stacking order.
enum StackingCommandId {
    kCmdBringToFront = 40002,
    kCmdBringForward = 40003,
    kCmdSendBackward = 40004,
    kCmdSendToBack = 40005,
};

// Where a page is shown inside the canvas window, and at which scales.
struct CanvasFit {
    Rect pageArea;       // window pixels
    double drawScale;    // window pixels per page unit
    double inputScale;   // page units per window pixel
};

class CanvasEditor {
public:
    // The page area of a canvas: the view area shrunk by 2 pixels on every side, less the
    // reserved height above the page, holds the largest rectangle of the surface's aspect,
    // centred.
    static CanvasFit FitCanvas(const Rect& area, int reservedTop, Size surface);

    virtual ~CanvasEditor() = default;
    CanvasEditor(const CanvasEditor&) = delete;
    CanvasEditor& operator=(const CanvasEditor&) = delete;

    int EditorKind() const { return editorKind_; }

    // The book's undo history and modified flag, shared by both editors.
    void AttachBook(UndoHistory* undo, CModifiedFlag* modified) {
        undo_ = undo;
        modified_ = modified;
    }
    void SetPhotoContext(PhotoContext context) { photoContext_ = std::move(context); }
    const PhotoContext& GetPhotoContext() const { return photoContext_; }

    // Display scale: page units per window pixel (input), and its inverse (drawing).
    void SetDisplayScale(double pageUnitsPerPixel);
    double InputScale() const { return inputScale_; }
    double DrawScale() const { return drawScale_; }
    Point ToPage(Point window) const;

    // The page edits act on; null only before the book has pages.
    virtual CanvasPage* CurrentPage() = 0;
    const CanvasPage* CurrentPage() const { return const_cast<CanvasEditor*>(this)->CurrentPage(); }
    // The page with that id among this editor's pages, or null.
    virtual CanvasPage* FindPage(uint64_t pageId) = 0;
    // Called after an undo record changed one of this editor's pages.
    virtual void OnUndoApplied(CanvasPage&) {}

    // Edits. Window points and deltas are in window pixels; the grid in page units (0 = off).
    // Each records one undo step when it changed something.
    int AddPhotos(const std::vector<std::string>& files);  // the number added
    int AddText(const TextProperties& props);               // the new index, -1 without a page
    bool ModifyText(int index, const TextProperties& props);
    int ClickSelect(Point window, bool additive);            // ClickResult
    bool MoveSelected(Point windowDelta, int grid);
    int ResizeSelected(int code, Point from, Point to, int grid);  // the index or -1
    bool DeleteSelected();
    bool RotateSelected(int delta);
    bool BringToFront();
    bool SendToBack();
    bool BringForward();
    bool SendBackward();
    // One of the stacking menu commands; any other id does nothing.
    bool StackingCommand(int commandId);
    bool FitPhotosToFrames(const std::vector<Rect>& frames);
    bool SetBackgroundColour(uint32_t colour);
    bool SetBackgroundImage(const PageBackground& background);
    bool ClearBackground();
    // Sets the crop of the selected photo (image pixels); the index or -1.
    int SetTrim(const Rect& crop);

    // The hit code and item under a window point, with handles 5 window pixels wide.
    HitResult HitTest(Point window) const;
    // The index of the text item topmost under a window point (the double-click target), or
    // -1 when the topmost item there is a photo or there is none.
    int TextItemAt(Point window) const;
    // The whole image of the selected photo, and its crop, unturned visible rectangle and
    // smallest crop, each multiplied by trimScale (the trim view's pixels per unit).
    bool GetTrimSource(CDib& target, double trimScale, TrimSource& out) const;

    bool HasSelection() const;
    PhotoItem* SelectedPhoto() const;
    bool HasSelectedPhoto() const;
    bool SelectionIsSinglePhoto() const;
    void SelectAll();
    void ClearSelection();

    // Drawing at `scale` pixels per page unit, and rendering at page resolution, of the
    // current page's items (the cover adds its spine title).
    virtual void DrawItems(PixelBuffer& target, double scale);
    virtual void RenderItems(PixelBuffer& target);
    // Canvas overlays at the display scale: outlines of the selection, and the feedback of a
    // move or resize drag (window pixels) following the rules of the operation.
    void DrawSelection(PixelBuffer& colour, PixelBuffer& mask) const;
    void DrawMoveFeedback(PixelBuffer& colour, PixelBuffer& mask, Point windowDelta, int grid) const;
    void DrawResizeFeedback(PixelBuffer& colour, PixelBuffer& mask, int code, Point from, Point to, int grid) const;

protected:
    explicit CanvasEditor(int editorKind) : editorKind_(editorKind) {}

    // Stores an undo record for an edit that succeeded and marks the book modified.
    void Record(std::unique_ptr<UndoRecord> record);
    void ClearUndo();
    // An edit that cannot be undone (a change of the spreads themselves): the history is
    // emptied and the book marked modified.
    void MarkUnrecordedEdit();
    UndoHistory* UndoStore() const { return undo_; }

private:
    // A stacking command with its undo step.
    bool Reorder(bool (CanvasPage::*step)());

    const int editorKind_;
    UndoHistory* undo_ = nullptr;
    CModifiedFlag* modified_ = nullptr;
    PhotoContext photoContext_;
    double inputScale_ = 1.0;
    double drawScale_ = 1.0;
};

}  // namespace fl
