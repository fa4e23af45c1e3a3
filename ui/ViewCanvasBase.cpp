// Layout and painting shared by the cover and page views.
#include "ui/ViewCanvasBase.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "editor/CanvasEditor.h"
#include "editor/DroppedFiles.h"
#include "model/Book.h"
#include "platform/resource_module.h"
#include "render/PageRenderer.h"
#include "ui/CanvasWnd.h"
#include "ui/ControlId.h"
#include "ui/DibPaint.h"
#include "ui/DlgBackground.h"
#include "ui/DlgCommon.h"
#include "ui/DlgOptions.h"
#include "ui/DlgPageCount.h"
#include "ui/DlgRotate.h"
#include "ui/DlgTrim.h"
#include "ui/ExportPdf.h"
#include "ui/FillFromFolder.h"
#include "ui/GridInterval.h"
#include "ui/ImageBrowser.h"
#include "ui/ImageButton.h"
#include "ui/ImageStatic.h"
#include "ui/MessageBox.h"
#include "ui/PPMFontDlg.h"
#include "ui/RectConvert.h"
#include "ui/ScreenContext.h"
#include "ui/ViewHooks.h"

#include <QAction>
#include <QDialog>
#include <QMenu>

#include <algorithm>

namespace fl::ui {

namespace {

// The work frame around (199, 48)-(width - 9, height - 29).
constexpr int kFrameLeft = 199;
constexpr int kFrameTop = 48;
constexpr int kFrameRightGap = 9;
constexpr int kFrameBottomGap = 29;
// The canvas area (217, 86)-(width - 25, height - 94).
constexpr int kAreaLeft = 217;
constexpr int kAreaTop = 86;
constexpr int kAreaRightGap = 25;
constexpr int kAreaBottomGap = 94;

// Indexes into frame_: corners, then edges.
enum FramePiece { kTopLeft, kTopRight, kBottomRight, kBottomLeft, kTop, kRight, kBottom, kLeft };
// The order must match FramePiece, because frame_ is indexed by those names.
constexpr uint32_t kFrameIds[8] = {res::kBmpFrameTopLeft,  res::kBmpFrameTopRight, res::kBmpFrameBottomRight,
                                   res::kBmpFrameBottomLeft, res::kBmpFrameTop,    res::kBmpFrameRight,
                                   res::kBmpFrameBottom,   res::kBmpFrameLeft};

// Reads a resource string as a decimal number. Text that is not a number gives 0, and values
// outside 0..255 are clamped, so "300" becomes 255.
int ColourPart(uint32_t id) {
    bool ok = false;
    const int v = ResourceText(id).trimmed().toInt(&ok);
    return ok ? std::clamp(v, 0, 255) : 0;
}

// Only ASCII space, tab, carriage return and line feed count as blank.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Adds a menu's entries from the resource module to a Qt menu; each command carries its
// number.
void AddMenuItems(QMenu* menu, const std::vector<platform::MenuItem>& items) {
    // Popups recurse into a submenu. Only command entries get a number in their data, which
    // BuildContextMenu later uses to tell commands from other entries.
    for (const platform::MenuItem& item : items) {
        switch (item.type) {
            case platform::MenuItem::Type::Separator: menu->addSeparator(); break;
            case platform::MenuItem::Type::Popup:
                AddMenuItems(menu->addMenu(QString::fromStdString(item.label)), item.items);
                break;
            case platform::MenuItem::Type::Command: {
                QAction* action = menu->addAction(QString::fromStdString(item.label));
                action->setData(int(item.command));
                action->setObjectName(QStringLiteral("Command%1").arg(item.command));
                action->setEnabled(!item.grayed);
                break;
            }
        }
    }
}

}  // namespace

// Created at first use and shared by every view. When set, its entries replace the real dialog run
// and the image browser.
ViewHooks& TheViewHooks() {
    static ViewHooks hooks;
    return hooks;
}

// The hook, when set, decides the result instead of the dialog's own modal loop.
int RunDialog(QDialog& dialog) {
    if (TheViewHooks().runDialog) return TheViewHooks().runDialog(dialog);
    return dialog.exec();
}

// Strips blanks from both ends only, so "  hi there\n" becomes "hi there". A text that is all
// blanks gives an empty string.
std::string TrimText(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Red is packed in the low byte: r 10, g 20 and b 30 give 0x1E140A.
uint32_t TabTextColour() {
    const int r = ColourPart(res::kStrTabTextRed), g = ColourPart(res::kStrTabTextGreen),
              b = ColourPart(res::kStrTabTextBlue);
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}

// If the tab plate fails to load, LayoutCanvas falls back to a 100 x 22 tab.
ViewCanvasBase::ViewCanvasBase(ScreenContext& context, CanvasEditor& editor) : ViewBase(context), editor_(editor) {
    LoadResourceBitmap(res::kBmpTabPlate, tabPlate_);
}

ViewCanvasBase::~ViewCanvasBase() = default;

// The canvas is a child of this view. SetHost lets it call back into this class (grid interval,
// edits, double-clicks, drops).
void ViewCanvasBase::CreateCanvasAndLogos(const QString& canvasName) {
    canvas_ = new CCanvasWnd(editor_, canvasName, this);
    canvas_->SetHost(this);
    canvas_->show();
    CreateLogos(logoLeft_, logoRight_);
}

// canvasArea_ is built from two inclusive corners, hence the -1. An 800 x 600 client gives (217,
// 86)-(774, 505). The right logo's design x of 657 follows the right edge: at width 1000 it moves
// to 857.
void ViewCanvasBase::LayoutCanvas(int cx, int cy) {
    if (cx == 0 || cy == 0) return;
    Anchor(logoLeft_, 0, 21, 0, 0, cx, cy, kTopLeft);
    Anchor(logoRight_, 657, 21, 0, 0, cx, cy, kTopRight);
    canvasArea_ = QRect(QPoint(kAreaLeft, kAreaTop), QPoint(cx - kAreaRightGap - 1, cy - kAreaBottomGap - 1));
    const int plateW = tabPlate_.IsNull() ? 100 : tabPlate_.Width();
    const int plateH = tabPlate_.IsNull() ? 22 : tabPlate_.Height();
    if (canvas_) {
        // When there is no canvas, canvasRect_ keeps its last value, and the tabs below are still
        // computed from it.
        canvasRect_ = canvas_->FitInto(canvasArea_, plateH, SurfaceSize());
        canvas_->setGeometry(canvasRect_);
    }
    // Tabs sit on the canvas's top corners, one pixel up so that they cover its outline.
    leftTab_ = QRect(canvasRect_.left(), canvasRect_.top() - plateH - 1, plateW, plateH);
    // The right tab is aligned with the canvas's right edge.
    rightTab_ = QRect(canvasRect_.left() + canvasRect_.width() - plateW, canvasRect_.top() - plateH - 1, plateW,
                      plateH);
}

void ViewCanvasBase::SuspendCanvas() {
    if (canvas_) canvas_->SetSuspended(true);
}

// Layout is recomputed from the current size before redrawing resumes, so the canvas comes back at
// the size the frame ended with.
void ViewCanvasBase::ResumeCanvas() {
    if (!canvas_) return;
    LayoutCanvas(width(), height());
    canvas_->SetSuspended(false);
}

// Buttons the screen never created are skipped. Undo also needs a book.
void ViewCanvasBase::UpdateButtons() {
    if (clear_) clear_->setEnabled(editor_.HasSelection());
    if (rotate_) rotate_->setEnabled(editor_.HasSelectedPhoto());
    if (trim_) trim_->setEnabled(editor_.SelectionIsSinglePhoto());
    if (undo_) undo_->setEnabled(Context().book && Context().book->CanUndo());
}

// The order matters: background, then the work frame, then the white canvas area, then a one-pixel
// black outline just outside the canvas. The tabs come last and cover the outline.
void ViewCanvasBase::PaintBackground(CDib& surface) {
    PaintScreenBackground(surface);
    PaintWorkFrame(surface);
    FillDib(surface, ToRect(canvasArea_), 0xFFFFFF);
    if (!canvasRect_.isEmpty()) FrameDib(surface, ToRect(canvasRect_.adjusted(-1, -1, 1, 1)), 0x000000);
    PaintTab(surface, leftTab_, true);
    PaintTab(surface, rightTab_, false);
}

// The bitmaps are loaded once. If any of the eight is missing, no part of the frame is drawn.
void ViewCanvasBase::PaintWorkFrame(CDib& surface) {
    if (!frameLoaded_) {
        frameLoaded_ = true;
        for (int i = 0; i < 8; ++i) LoadResourceBitmap(kFrameIds[i], frame_[i]);
    }
    for (const CDib& piece : frame_)
        if (piece.IsNull()) return;
    const int left = kFrameLeft, top = kFrameTop;
    const int right = surface.Width() - kFrameRightGap, bottom = surface.Height() - kFrameBottomGap;
    const CDib &tl = frame_[kTopLeft], &tr = frame_[kTopRight], &br = frame_[kBottomRight], &bl = frame_[kBottomLeft];

    // An edge: whole tiles from the near corner, then one flush against the far corner.
    auto horizontal = [&](const CDib& tile, int from, int to, int y) {
        if (to <= from) return;
        const int count = (to - from) / tile.Width();
        for (int i = 0; i < count; ++i) BlitDib(surface, from + i * tile.Width(), y, tile);
        BlitDib(surface, to - tile.Width(), y, tile);
    };
    auto vertical = [&](const CDib& tile, int from, int to, int x) {
        if (to <= from) return;
        const int count = (to - from) / tile.Height();
        for (int i = 0; i < count; ++i) BlitDib(surface, x, from + i * tile.Height(), tile);
        BlitDib(surface, x, to - tile.Height(), tile);
    };
    horizontal(frame_[kTop], left + tl.Width(), right - tr.Width(), top);
    horizontal(frame_[kBottom], left + bl.Width(), right - br.Width(), bottom - frame_[kBottom].Height());
    vertical(frame_[kLeft], top + tl.Height(), bottom - bl.Height(), left);
    vertical(frame_[kRight], top + tr.Height(), bottom - br.Height(), right - frame_[kRight].Width());
    // Corners are drawn after the edges, so they cover the tiles' ends.
    BlitDib(surface, left, top, tl);
    BlitDib(surface, right - tr.Width(), top, tr);
    BlitDib(surface, right - br.Width(), bottom - br.Height(), br);
    BlitDib(surface, left, bottom - bl.Height(), bl);
}

// Without a plate bitmap only the text is drawn. The font size follows the tab's height.
void ViewCanvasBase::PaintTab(CDib& surface, const QRect& tab, bool left) {
    if (tab.isEmpty()) return;
    if (!tabPlate_.IsNull()) BlitDib(surface, tab.left(), tab.top(), tabPlate_);
    DrawDibText(surface, ToRect(tab), TabText(left), TabFont(tab.height()), TabTextColour());
}

// The surface is marked stale, then the tab rectangles are repainted at once. The rest of the view
// recomposes at its next paint.
void ViewCanvasBase::RepaintTabs() {
    InvalidateSurface();
    repaint(leftTab_);
    repaint(rightTab_);
}

}  // namespace fl::ui

namespace fl::ui {

// ---- Commands ------------------------------------------------------------------------------

bool ViewCanvasBase::OnCommand(int id) {
    // Nothing starts while the canvas drags or turns a page.
    if (canvas_ && canvas_->InMouseOperation()) return true;
    // Every command here reports true even when its preconditions fail and nothing happens. Only
    // numbers this switch lacks reach the base's title-button handling.
    switch (id) {
        case kCmdRead: OnRead(); return true;
        case kCmdExportPdf:
            if (Context().book) {
                // The export name is the book's file name up to its first dot, so "trip.2020.fpb"
                // gives "trip".
                const QString name = QString::fromStdString(Context().book->FileName()).section(QLatin1Char('.'), 0, 0);
                ExportBookAsPdf(this, *Context().book, name);
            }
            return true;
        case kCmdFillFromFolder: {
            std::string program;
            // The folder lookup fills program. Any missing piece of context ends the command
            // silently.
            if (!Context().book || !Context().settings || !Context().folders || !Context().folders->ProgramFolder(program))
                return true;
            if (FillBookFromBrowser(this, *Context().settings, *Context().book, program)) {
                Refresh();
                UpdateButtons();
            }
            return true;
        }
        case kCmdClear: OnClear(); return true;
        case kCmdRotate: OnRotate(); return true;
        case kCmdTrim: OnTrim(); return true;
        case kCmdUndo: OnUndo(false); return true;
        case kCmdRedo: OnUndo(true); return true;
        case kCmdInputText: OnInputText(); return true;
        case kCmdSelectBk: OnSelectBk(); return true;
        case kCmdSelectAll: OnSelectAll(); return true;
        case kCmdOptions: OnOptions(); return true;
        case kCmdPageCount: OnPageCount(); return true;
        case kCmdBringToFront:
        case kCmdBringForward:
        case kCmdSendBackward:
        case kCmdSendToBack: OnStacking(id); return true;
        case kCmdPreview: OnPreview(); return true;
        default: return ViewBase::OnCommand(id);
    }
}

// Buttons are updated first, then the canvas redraws at the given level.
void ViewCanvasBase::Refresh(int level) {
    UpdateButtons();
    if (canvas_) canvas_->Redraw(level);
}

// The wait cursor lives only for the add, so it is restored before the refresh. Returns the number
// of photos the editor accepted.
int ViewCanvasBase::PlacePhotos(const std::vector<std::string>& files) {
    if (files.empty()) return 0;
    int added = 0;
    {
        WaitCursor wait;
        added = editor_.AddPhotos(files);
    }
    Refresh();
    return added;
}

// The hook takes priority. With neither a hook nor settings, the result stays Rejected and nothing
// is placed.
void ViewCanvasBase::OnRead() {
    std::vector<std::string> files;
    ViewHooks& hooks = TheViewHooks();
    int result = QDialog::Rejected;
    if (hooks.browse) {
        result = hooks.browse(this, files);
    } else if (Context().settings) {
        result = ImageBrowser(this, *Context().settings, files);
    }
    if (result != QDialog::Accepted) return;
    PlacePhotos(files);
}

// Deletion needs a selection and a Yes to the confirmation.
void ViewCanvasBase::OnClear() {
    if (!editor_.HasSelection()) return;
    if (CMessageBox::Show(this, res::kStrConfirmDelete, MsgButtons::YesNo, MsgIcon::Question) != kMsgYes) return;
    editor_.DeleteSelected();
    Refresh();
}

void ViewCanvasBase::OnRotate() {
    if (!editor_.HasSelectedPhoto()) return;
    CDlgRotate dialog(this);
    if (RunDialog(dialog) != QDialog::Accepted) return;
    editor_.RotateSelected(dialog.Angle());
    Refresh();
}

void ViewCanvasBase::OnTrim() {
    if (!editor_.SelectionIsSinglePhoto()) return;
    CDlgTrim dialog(editor_, this);
    if (RunDialog(dialog) != QDialog::Accepted) return;
    editor_.SetTrim(dialog.Crop());
    Refresh();
}

// Tabs and canvas are refreshed even when there was nothing to undo. Focus returns to the
// top-level window afterwards.
void ViewCanvasBase::OnUndo(bool redo) {
    CBook* book = Context().book;
    if (!book) return;
    if (redo ? book->CanRedo() : book->CanUndo()) {
        if (redo) book->Redo();
        else book->Undo();
    }
    // A step of the other editor may have changed the spread shown.
    RepaintTabs();
    Refresh();
    if (QWidget* frame = window()) frame->setFocus();
}

// Without settings, default properties are returned.
TextProperties ViewCanvasBase::LastUsedText() const {
    TextProperties props;
    if (!Context().settings) return props;
    const TextFontSetting font = Context().settings->ReadTextFont();
    props.font = font.font;
    props.colour = font.colour;
    props.size = font.pointSize;
    props.alignment = font.align;
    return props;
}

void ViewCanvasBase::RememberText(const TextProperties& props) {
    if (Context().settings) Context().settings->WriteTextFont(props.font, props.colour, props.size, props.alignment);
}

namespace {

// Text may span up to twice the current page's size. With no page, the limit is 1500 x 1500.
Size TextLimitOf(const CanvasEditor& editor) {
    const CanvasPage* page = editor.CurrentPage();
    if (!page) return {1500, 1500};
    return {2 * page->PageRect().Width(), 2 * page->PageRect().Height()};
}

}  // namespace

// Text that trims to nothing is dropped, and it is not saved as the last used style either.
void ViewCanvasBase::OnInputText() {
    TextDialogSetup setup;
    setup.properties = LastUsedText();
    setup.limit = TextLimitOf(editor_);
    CPPMFontDlg dialog(setup, this);
    if (RunDialog(dialog) != QDialog::Accepted) return;
    TextProperties props = dialog.Properties();
    props.text = TrimText(props.text);
    if (props.text.empty()) return;
    RememberText(props);
    editor_.AddText(props);
    Refresh();
}

// The index comes from TextItemAt. The static_cast relies on the IsText check just above.
void ViewCanvasBase::EditText(int index) {
    const CanvasPage* page = editor_.CurrentPage();
    const PageItem* item = page ? page->ItemAt(index) : nullptr;
    if (!item || !item->IsText()) return;
    TextDialogSetup setup;
    setup.properties = static_cast<const TextItem*>(item)->Properties();
    setup.limit = TextLimitOf(editor_);
    CPPMFontDlg dialog(setup, this);
    if (RunDialog(dialog) != QDialog::Accepted) return;
    TextProperties props = dialog.Properties();
    props.text = TrimText(props.text);
    // A text emptied in the dialog stays as it was: Clear removes a text.
    if (props.text.empty()) return;
    RememberText(props);
    editor_.ModifyText(index, props);
    Refresh();
}

// Any result other than Rejected triggers a refresh.
void ViewCanvasBase::OnSelectBk() {
    CDlgBackground dialog(Context(), editor_, BackgroundPosition(), this);
    if (RunDialog(dialog) != QDialog::Rejected) Refresh();
}

// A select-all changes only the selection marks, so only the overlays are redrawn.
void ViewCanvasBase::OnSelectAll() {
    editor_.SelectAll();
    Refresh(CCanvasWnd::kOverlays);
}

// The grid interval is kept in the context, so it is recomputed from the new settings before
// redrawing.
void ViewCanvasBase::OnOptions() {
    if (!Context().settings) return;
    CDlgOptions dialog(*Context().settings, this);
    if (RunDialog(dialog) != QDialog::Accepted) return;
    Context().gridInterval = GridIntervalFromSettings(*Context().settings);
    Refresh();
}

// Choosing the current format ends the command quietly. The confirmation text depends on
// direction: moving to a format with fewer pages asks with kStrFewerPages, otherwise with
// kStrMorePages.
void ViewCanvasBase::OnPageCount() {
    CBook* book = Context().book;
    if (!book) return;
    CDlgPageCount dialog(book->FormatIndex(), this);
    if (RunDialog(dialog) != QDialog::Accepted || dialog.FormatIndex() == book->FormatIndex()) return;
    const std::shared_ptr<const CBookFormat> next = CBookFormat::Create(dialog.FormatIndex());
    if (!next) return;
    const bool fewer = next->PageCount() < book->Format().PageCount();
    if (CMessageBox::Show(this, fewer ? res::kStrFewerPages : res::kStrMorePages, MsgButtons::YesNo,
                          MsgIcon::Question) != kMsgYes) {
        return;
    }
    book->ChangeFormat(dialog.FormatIndex());
    AfterSpreadsChanged();
    CMessageBox::Show(this, res::kStrPageCountChanged, MsgButtons::Ok, MsgIcon::Information);
}

// A new page format can change the canvas's shape, so layout is redone before the tabs repaint and
// the canvas rebuilds.
void ViewCanvasBase::AfterSpreadsChanged() {
    LayoutCanvas(width(), height());
    RepaintTabs();
    Refresh(CCanvasWnd::kRebuild);
}

// The editor reports whether the order changed. Only then is the view refreshed.
void ViewCanvasBase::OnStacking(int id) {
    if (editor_.StackingCommand(id)) Refresh();
}

// A missing book or folder and a failed render show the same message. On success, the rendered
// file is opened only if the context provides an opener.
void ViewCanvasBase::OnPreview() {
    CBook* book = Context().book;
    std::string folder, path;
    if (!book || !Context().folders || !Context().folders->PreviewPath(folder)) {
        CMessageBox::Show(this, res::kStrPreviewFailed, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    RenderResult result;
    {
        WaitCursor wait;
        PageRenderer renderer(*book);
        result = renderer.RenderPreview(folder, 0, PreviewSurface(), path);
    }
    if (result != RenderResult::kDone) {
        CMessageBox::Show(this, res::kStrPreviewFailed, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    if (Context().shellOpen) Context().shellOpen(path);
}

// ---- Context menu --------------------------------------------------------------------------

QMenu* ViewCanvasBase::BuildContextMenu() {
    // The caller owns the menu. Entries come from the first popup of the resource menu, followed
    // by two commands built here.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ContextMenu"));
    const platform::ResourceModule* module = platform::CurrentResourceModule();
    std::optional<platform::Menu> resource = module ? module->LoadMenu(res::kMenuContext) : std::nullopt;
    if (resource && !resource->items.empty() && resource->items.front().type == platform::MenuItem::Type::Popup) {
        AddMenuItems(menu, resource->items.front().items);
    }
    menu->addSeparator();
    for (const auto& [command, label] : {std::pair{kCmdFillFromFolder, res::kStrCommandFillFromFolder},
                                         std::pair{kCmdExportPdf, res::kStrCommandExportPdf}}) {
        QAction* action = menu->addAction(ResourceText(label));
        action->setData(command);
    }
    const CBook* book = Context().book;
    const bool selection = editor_.HasSelection();
    // actions() lists only top-level entries, so commands inside nested popups keep the enabled
    // state their resource gave them.
    for (QAction* action : menu->actions()) {
        if (!action->data().isValid()) continue;
        const int id = action->data().toInt();
        switch (id) {
            case kCmdUndo: action->setEnabled(book && book->CanUndo()); break;
            case kCmdRedo: action->setEnabled(book && book->CanRedo()); break;
            case kCmdBringToFront:
            case kCmdBringForward:
            case kCmdSendBackward:
            case kCmdSendToBack: action->setEnabled(selection); break;
            case kCmdInsertSpread:
            case kCmdDeleteSpread: action->setEnabled(SpreadCommandsEnabled()); break;
            default: break;
        }
    }
    return menu;
}

// A negative point places the menu at the canvas's top-left corner, or the view's when there is no
// canvas. The menu is deleted before the chosen command runs. An id of 0 means nothing was chosen.
void ViewCanvasBase::ShowContextMenu(const QPoint& screenPoint) {
    if (canvas_ && canvas_->InMouseOperation()) return;
    QPoint at = screenPoint;
    if (at.x() < 0 || at.y() < 0) at = canvas_ ? canvas_->mapToGlobal(QPoint(0, 0)) : mapToGlobal(QPoint(0, 0));
    QMenu* menu = BuildContextMenu();
    QAction* chosen = menu->exec(at);
    const int id = chosen && chosen->data().isValid() ? chosen->data().toInt() : 0;
    delete menu;
    if (id != 0) OnCommand(id);
}

// ---- Canvas host ---------------------------------------------------------------------------

int ViewCanvasBase::GridInterval() const { return Context().gridInterval; }

void ViewCanvasBase::OnCanvasEdited() { UpdateButtons(); }

// A double-click on a text opens it for editing. Anywhere else, the screen's own handler decides.
void ViewCanvasBase::OnCanvasDoubleClick(const QPoint& point) {
    const int index = editor_.TextItemAt(Point{point.x(), point.y()});
    if (index >= 0) {
        EditText(index);
        return;
    }
    OnDoubleClickElsewhere(point);
}

// Only the pictures found among the dropped paths are placed.
void ViewCanvasBase::OnFilesDropped(const std::vector<std::string>& paths) {
    PlacePhotos(CollectDroppedPictures(paths));
}

}  // namespace fl::ui
