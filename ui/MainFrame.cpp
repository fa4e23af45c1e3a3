// The borderless main frame.
#include "ui/MainFrame.h"

#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/FileUtil.h"
#include "app/InstanceGuard.h"
#include "editor/PhotoContext.h"
#include "model/BackgroundLibrary.h"
#include "model/Book.h"
#include "model/ProjectCodec.h"
#include "platform/instance.h"
#include "platform/resource_module.h"
#include "resources/resource_ids.h"
#include "ui/ControlId.h"
#include "ui/FrameGeometry.h"
#include "ui/FrameMessages.h"
#include "ui/GridInterval.h"
#include "ui/MessageBox.h"
#include "ui/RectConvert.h"
#include "ui/PorticoBinding.h"
#include "ui/ScreenContext.h"
#include "ui/SplashWnd.h"
#include "ui/ViewBase.h"
#include "ui/ViewStart.h"
#include "ui/ProjectFileAccess.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QSocketNotifier>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace fl::ui {

namespace {

// How long, in milliseconds, OnInstanceRequest lets the listener wait for a request once its
// socket signals.
constexpr int kInstanceAcceptMs = 200;


// The message of a package import's result; some results show nothing.
void ShowPackageMessage(QWidget* owner, int result) {
    // ReportForImport maps an import result to a string id and a warning flag; a string id of 0
    // means no message.
    const ImportReport report = ReportForImport(result);
    if (report.stringId == 0) return;
    CMessageBox::Show(owner, report.stringId, MsgButtons::Ok, report.warning ? MsgIcon::Exclamation : MsgIcon::Information);
}

}  // namespace

// The frame has no system border, so the mouse handlers below do the hit testing, moving and
// sizing. Mouse tracking lets edge cursors update with no button held.
CMainFrame::CMainFrame(ScreenContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), context_(context) {
    setMouseTracking(true);
    setMinimumSize(frame::kMinTrackWidth, frame::kMinTrackHeight);
    setWindowTitle(ResourceText(res::kStrAppTitle));
    setObjectName(QStringLiteral("MainFrame"));
    screens_ = std::make_unique<CScreenContainer>(this, context_);
}

// portico_ is deleted and nulled first, so an activation event arriving during teardown finds no
// binding to call.
CMainFrame::~CMainFrame() {
    // No notification reaches a frame that is going.
    delete portico_;
    portico_ = nullptr;
    // The screens go before the frame's other children; a splash still up goes with the frame.
    screens_.reset();
    delete splash_.data();
}

// Returns false when another instance took over the files or the first screen could not be shown;
// the frame is then not used.
bool CMainFrame::Create(const Options& options) {
    RegisterFrameMessages();
    if (options.singleInstance) {
        CInstanceGuard guard(options.instanceName, true);
        if (!guard.IsFirst()) {
            // Another editor runs: it comes forward and takes our package; we end.
            guard.Activate();
            if (!pendingPackage_.empty()) guard.SendFile(pendingPackage_);
            if (!pendingProject_.empty()) guard.SendFile(pendingProject_);
            handedOver_ = true;
            return false;
        }
        // The first instance keeps the listener; the notifier calls OnInstanceRequest whenever the
        // listener's socket becomes readable.
        listener_ = guard.TakeListener();
        if (listener_) {
            notifier_ = new QSocketNotifier(listener_->fd(), QSocketNotifier::Read, this);
            connect(notifier_, &QSocketNotifier::activated, this, [this] { OnInstanceRequest(); });
        }
    }
    if (options.informationService) portico_ = new PorticoBinding(this);
    if (options.splash) {
        splash_ = new CSplashWnd(this);
        splash_->ShowCentred();
    }
    // A package given at start is imported once the splash is up, before any screen is shown.
    if (!pendingPackage_.empty()) OnImportPackage();

    // Photos keep previews of at most half the screen's larger side.
    if (context_.book) {
        PhotoContext photos;
        if (context_.folders) context_.folders->TempPath(photos.tempFolder);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            photos.previewLimit = PreviewLimitForScreen(screen->geometry().width(), screen->geometry().height());
        }
        context_.book->SetPhotoContext(photos);
    }

    // maximized_ is read before ShowFirst so the first screen is built with the matching look;
    // PlaceAtStart may change it and then tells the screen again.
    maximized_ = context_.settings && context_.settings->GetInt(kSetAppMaximize, 0) != 0;
    if (!screens_->ShowFirst(maximized_)) return false;
    PlaceAtStart();
    SetWindowIcons();
    // The project opens last, because OpenPendingProject needs the start screen to be current.
    if (!pendingProject_.empty()) OpenPendingProject();
    return true;
}

void CMainFrame::PlaceAtStart() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a 1024x768 desktop is assumed and the work area equals it.
    const QRect desktop = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect work = screen ? screen->availableGeometry() : desktop;
    frame::StoredPlacement stored;
    bool settingsExist = false;
    if (context_.settings) {
        // settingsExist reflects whether the profile file is on disk. Missing values default to -1
        // for left and top and to kDesignWidth for width; StartPlacement decides the result from
        // these.
        settingsExist = FileExists(context_.settings->ProfilePath());
        stored.maximize = context_.settings->GetInt(kSetAppMaximize, 0);
        stored.left = context_.settings->GetInt(kSetAppLeft, -1);
        stored.top = context_.settings->GetInt(kSetAppTop, -1);
        stored.width = context_.settings->GetInt(kSetAppWidth, frame::kDesignWidth);
    }
    const frame::Placement placement =
        frame::StartPlacement(firstRun_, settingsExist, stored, ToRect(desktop), ToRect(work));
    if (placement.maximized) {
        maximized_ = true;
        // restoreRect_ keeps the normal rectangle, so un-maximising later returns to it while the
        // window covers MaximizedRect of the desktop.
        restoreRect_ = ToQRect(placement.rect);
        setGeometry(ToQRect(frame::MaximizedRect(ToRect(desktop))));
    } else {
        maximized_ = false;
        setGeometry(ToQRect(placement.rect));
    }
    if (ViewBase* current = screens_->Current()) current->SetMaximizedLook(maximized_);
}

void CMainFrame::SetWindowIcons() {
    const platform::ResourceModule* module = platform::CurrentResourceModule();
    if (!module) return;
    QIcon icon;
    for (const platform::ResourceImage& image : module->LoadIcon(res::kIconApplication)) {
        // Images with a non-positive size, or whose pixel count differs from width times height,
        // are skipped. Each row copy of width*4 bytes therefore stays inside the buffer.
        if (image.width <= 0 || image.height <= 0 ||
            image.pixels.size() != size_t(image.width) * size_t(image.height)) {
            continue;
        }
        QImage picture(image.width, image.height, QImage::Format_ARGB32);
        for (int y = 0; y < image.height; ++y) {
            std::memcpy(picture.scanLine(y), image.pixels.data() + size_t(y) * size_t(image.width),
                        size_t(image.width) * 4);
        }
        // Every valid size becomes one pixmap of the icon; with none, the window icon is left
        // unchanged.
        icon.addPixmap(QPixmap::fromImage(picture));
    }
    if (!icon.isNull()) setWindowIcon(icon);
}

std::string CMainFrame::HelpPageOf(int screenIndex) {
    switch (screenIndex) {
        case CScreenContainer::kStartScreen: return "help/first01.html";
        case CScreenContainer::kCoverScreen: return "help/read01.html";
        case CScreenContainer::kPageScreen: return "help/read02.html";
        // Other screens get an empty page, which OnHelp answers with the missing-help message.
        default: return {};
    }
}

int CMainFrame::HitTest(const QPoint& clientPoint) const {
    // The hit code depends on the point, the frame's size and whether the point lies in the
    // current screen's title strip, which acts as the caption.
    return frame::HitCodeOf(clientPoint.x(), clientPoint.y(), width(), height(),
                            screens_->InTitleStrip(clientPoint));
}

bool CMainFrame::event(QEvent* event) {
    // Frame messages are consumed here even when the cast fails, so they never reach
    // QWidget::event.
    if (IsFrameMessage(event->type())) {
        if (const auto* message = dynamic_cast<const CFrameMessage*>(event)) OnFrameMessage(*message);
        return true;
    }
    if (event->type() == QEvent::ActivationChange) {
        // The base class handles activation first; the binding is told afterwards.
        const bool handled = QWidget::event(event);
        if (portico_) portico_->OnActivation();
        return handled;
    }
    return QWidget::event(event);
}

void CMainFrame::OnFrameMessage(const CFrameMessage& message) {
    switch (message.Message()) {
        case UM_MINIMIZE: showMinimized(); break;
        case UM_HELP: OnHelp(); break;
        case UM_CLOSE: close(); break;
        case UM_ANNOUNCE:
            if (portico_) portico_->OnAnnounce();
            break;
        case UM_INFO_NOTIFY:
            if (portico_) portico_->OnInfoNotify(message.WParam());
            break;
        case UM_PREV_SCREEN: OnSwitchScreen(false); break;
        case UM_NEXT_SCREEN: OnSwitchScreen(true); break;
        case UM_IMPORT_PACKAGE: OnImportPackage(); break;
        case UM_MAXIMIZE: OnMaximize(); break;
        default: break;
    }
}

void CMainFrame::OnSwitchScreen(bool forward) {
    // The new screen gets maximized_ so its look matches the frame. Layout runs whether or not the
    // switch happened, and other screens are dropped only after a successful one.
    const bool switched = forward ? screens_->GoForward(maximized_) : screens_->GoBack(maximized_);
    RecalcLayout();
    if (switched) screens_->DropOthers();
}

void CMainFrame::RecalcLayout() {
    for (int i = 0; i < CScreenContainer::kScreenCount; ++i) {
        ViewBase* screen = screens_->ScreenAt(i);
        // Only screens whose control id is kFirstPaneId are stretched over the client rect and
        // raised.
        if (screen && screen->ControlId() == kFirstPaneId) {
            screen->setGeometry(rect());
            screen->raise();
        }
    }
}

void CMainFrame::resizeEvent(QResizeEvent*) { RecalcLayout(); }

void CMainFrame::OnMaximize() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->geometry() : geometry();
    // Screens are suspended around the geometry change, as during live sizing.
    screens_->SuspendAll();
    if (maximized_) {
        maximized_ = false;
        // Restoring uses restoreRect_, saved when maximising or by PlaceAtStart.
        setGeometry(restoreRect_);
    } else {
        maximized_ = true;
        restoreRect_ = geometry();
        setGeometry(ToQRect(frame::MaximizedRect(ToRect(desktop))));
        raise();
    }
    screens_->ResumeAll();
    update();
}

void CMainFrame::OnHelp() {
    std::string folder;
    if (context_.folders) context_.folders->ProgramFolder(folder);
    const std::string page = HelpPageOf(screens_->CurrentIndex());
    const std::string path = page.empty() ? std::string() : JoinPath(folder, page);
    // A screen with no page, or a page file that does not exist, leads to the stop message. When
    // shellOpen is not set, an existing page opens nothing and no message appears.
    if (!path.empty() && FileExists(path)) {
        if (context_.shellOpen) context_.shellOpen(path);
        return;
    }
    CMessageBox::Show(this, res::kStrHelpMissing, MsgButtons::Ok, MsgIcon::Stop);
}

bool CMainFrame::IsProjectFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char magic[6] = {};
    // A file shorter than six bytes or unreadable counts as no project; otherwise its first six
    // bytes must equal kProjectMagic.
    const bool read = std::fread(magic, 1, sizeof magic, f) == sizeof magic;
    std::fclose(f);
    return read && std::memcmp(magic, kProjectMagic, sizeof magic) == 0;
}

void CMainFrame::OpenPendingProject() {
    // The path is taken out and the member cleared first, so a later UM_IMPORT_PACKAGE or a second
    // call finds nothing and returns early.
    const std::string path = std::move(pendingProject_);
    pendingProject_.clear();
    if (path.empty() || !context_.projects || !context_.book) return;
    // Outside the start screen the user is told, and the path is dropped.
    if (!qobject_cast<ViewStart*>(screens_->Current())) {
        CMessageBox::Show(this, res::kStrOpenFromStartScreen, MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    int result = kProjectFileError;
    {
        std::string temp;
        if (context_.folders) context_.folders->TempPath(temp);
        // Undo and the modified flag are cleared right after Load, whatever result it returns.
        result = context_.projects->Load(path, *context_.book, temp);
        context_.book->ClearUndo();
        context_.book->ClearModified();
    }
    if (result == kProjectOutOfMemory) {
        CMessageBox::Show(this, res::kStrOutOfMemory, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    if (result != kProjectOk) {
        CMessageBox::Show(this, res::kStrLoadFailed, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    if (context_.projects->LastLoadWasLegacy())
        CMessageBox::Show(this, res::kStrOldFormatOpened, MsgButtons::Ok, MsgIcon::Information);
    // The grid interval is re-read from the settings after a successful load.
    if (context_.settings) context_.gridInterval = GridIntervalFromSettings(*context_.settings);
    // Once the event loop delivers it, UM_NEXT_SCREEN goes through OnSwitchScreen(true), moving on
    // from the start screen.
    PostFrameMessage(this, UM_NEXT_SCREEN);
}

void CMainFrame::OnImportPackage() {
    // A handed-over project file travels the same way as a package.
    if (!pendingProject_.empty()) OpenPendingProject();
    if (pendingPackage_.empty()) return;
    // Without a background-set library the package waits until there is one.
    if (!context_.importPackage) return;
    // The path is cleared only after the import call; its result picks the message shown.
    const int result = context_.importPackage(pendingPackage_);
    pendingPackage_.clear();
    ShowPackageMessage(this, result);
}

void CMainFrame::OnInstanceRequest() {
    if (!listener_) return;
    // A nullopt from Accept (nothing arrived in time) leaves everything unchanged.
    std::optional<platform::InstanceRequest> request = listener_->Accept(kInstanceAcceptMs);
    if (!request) return;
    switch (request->kind) {
        case platform::InstanceRequest::Activate:
            if (isMinimized()) showNormal();
            raise();
            activateWindow();
            break;
        case platform::InstanceRequest::CopyData: {
            // The data is a path with its closing NUL; anything after a NUL is not part of it.
            const auto& bytes = request->data;
            // Example: data "ab\0cd" gives "ab"; data with no NUL is taken whole.
            std::string path(bytes.begin(), std::find(bytes.begin(), bytes.end(), 0));
            if (path.empty()) break;
            // A project file replaces any pending project. Any other file becomes the package only
            // when none is waiting, so a second one that arrives before the import is dropped.
            if (IsProjectFile(path)) {
                if (!isMinimized()) raise();
                pendingProject_ = std::move(path);
                PostFrameMessage(this, UM_IMPORT_PACKAGE);
            } else if (pendingPackage_.empty()) {
                pendingPackage_ = std::move(path);
                PostFrameMessage(this, UM_IMPORT_PACKAGE);
            }
            break;
        }
    }
}

void CMainFrame::SetCursorForHit(int hitCode) {
    Qt::CursorShape shape = Qt::ArrowCursor;
    // Edge cursors appear only when not maximised, matching mousePressEvent, which offers no
    // sizing then. Opposite corners share a diagonal cursor.
    if (!maximized_) {
        switch (hitCode) {
            case frame::kHtLeft:
            case frame::kHtRight: shape = Qt::SizeHorCursor; break;
            case frame::kHtTop:
            case frame::kHtBottom: shape = Qt::SizeVerCursor; break;
            case frame::kHtTopLeft:
            case frame::kHtBottomRight: shape = Qt::SizeFDiagCursor; break;
            case frame::kHtTopRight:
            case frame::kHtBottomLeft: shape = Qt::SizeBDiagCursor; break;
            default: break;
        }
    }
    // The screen covers the client area, so its surface carries the cursor.
    QWidget* target = screens_->Current() ? static_cast<QWidget*>(screens_->Current()) : this;
    // The cursor is set only when its shape changes.
    if (target->cursor().shape() != shape) target->setCursor(shape);
}

void CMainFrame::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    const int hit = HitTest(point);
    if (hit == frame::kHtClient) {
        screens_->OnFrameLButtonDown(event->modifiers(), point);
        return;
    }
    // Moving and sizing are not offered while maximised.
    if (maximized_) return;
    if (hit == frame::kHtCaption) {
        // The window system moves the window when it supports startSystemMove. Otherwise the frame
        // moves itself, keeping the pointer's offset and grabbing the mouse.
        if (windowHandle() && windowHandle()->startSystemMove()) return;
        moving_ = true;
        moveOffset_ = event->globalPosition().toPoint() - pos();
        grabMouse();
        return;
    }
    // Any other hit code is taken as an edge. Screens stay suspended until the left button is
    // released.
    sizingEdge_ = hit;
    liveSizing_ = true;
    grabMouse();
    screens_->SuspendAll();
}

void CMainFrame::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const QPoint global = event->globalPosition().toPoint();
    if (liveSizing_) {
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QRect desktop = screen ? screen->geometry() : geometry();
        // MoveEdgesTo moves the grabbed edges of the current geometry to the pointer; SizingRect
        // then limits the result for that edge against the desktop size.
        const Rect moved = frame::MoveEdgesTo(ToRect(geometry()), sizingEdge_, global.x(), global.y());
        const Rect sized = frame::SizingRect(frame::EdgeOfHitCode(sizingEdge_), moved,
                                             {desktop.width(), desktop.height()});
        setGeometry(ToQRect(sized));
        return;
    }
    if (moving_) {
        // Subtracting moveOffset_ keeps the pointer on the same spot of the frame while dragging.
        move(global - moveOffset_);
        return;
    }
    // With no drag under way, the cursor follows the hit code and the move is passed on to the
    // screens.
    const QPoint point = event->position().toPoint();
    SetCursorForHit(HitTest(point));
    screens_->OnFrameMouseMove(event->modifiers(), point);
}

void CMainFrame::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // The order matches the press handler: end live sizing, else end moving, else hand the release
    // to the screens.
    if (event->button() != Qt::LeftButton) return;
    if (liveSizing_) {
        releaseMouse();
        liveSizing_ = false;
        screens_->ResumeAll();
        return;
    }
    if (moving_) {
        releaseMouse();
        moving_ = false;
        return;
    }
    screens_->OnFrameLButtonUp(event->modifiers(), event->position().toPoint());
}

void CMainFrame::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // A menu opened from the keyboard passes (-1,-1) instead of a pointer position.
    screens_->ShowContextMenu(event->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : event->globalPos());
}

void CMainFrame::focusInEvent(QFocusEvent*) { screens_->FocusCurrent(); }

void CMainFrame::closeEvent(QCloseEvent* event) {
    // With unsaved changes, any answer other than Yes cancels the close.
    if (context_.book && context_.book->IsModified() &&
        CMessageBox::Show(this, res::kStrQuitUnsaved, MsgButtons::YesNo, MsgIcon::Question) != kMsgYes) {
        event->ignore();
        return;
    }
    std::string dataFolder;
    if (context_.folders && context_.folders->DataFolderExists() && context_.folders->DataFolder(dataFolder)) {
        // The Temp and PreviewImage folders under the data folder are deleted on every accepted
        // close.
        for (const char* name : {"Temp", "PreviewImage"}) {
            const std::string path = JoinPath(dataFolder, name);
            if (FileExists(path)) DeleteTree(path);
        }
    }
    // A minimised frame is shown normally before its placement is saved.
    if (isMinimized()) showNormal();
    SavePlacement();
    event->accept();
}

void CMainFrame::SavePlacement() {
    if (!context_.settings) return;
    // When maximised, restoreRect_ is saved, so the next start gets the normal rectangle; only
    // left, top and width are written, not the height.
    const QRect r = maximized_ ? restoreRect_ : geometry();
    context_.settings->WriteInt(kSetAppMaximize, maximized_ ? 1 : 0);
    context_.settings->WriteInt(kSetAppLeft, r.x());
    context_.settings->WriteInt(kSetAppTop, r.y());
    context_.settings->WriteInt(kSetAppWidth, r.width());
}

}  // namespace fl::ui
