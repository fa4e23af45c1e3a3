// CMainFrame: the program's only top-level window. It has no system caption or border: the
// screens draw a title strip, and the frame moves, sizes (keeping 4:3, at least 800 x 600),
// maximises and minimises itself. It owns the screen container, restores and saves its
// placement through the settings, keeps to one running instance, opens the help page of the
// current screen, takes packages handed over by a later instance, and handles the frame
// messages (UM_*) that the screens post to it.
#pragma once

#include "ui/ScreenContainer.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

class QSocketNotifier;

namespace fl {
class CInstanceGuard;
namespace platform {
class InstanceListener;
}
}  // namespace fl

namespace fl::ui {

class CFrameMessage;
class CSplashWnd;
class PorticoBinding;
struct ScreenContext;

class CMainFrame : public QWidget {
    Q_OBJECT
public:
    // What creation does besides the screens; tests leave out the single-instance rule and
    // the splash window.
    struct Options {
        bool singleInstance = true;
        bool splash = true;
        // The instance name the single-instance rule claims.
        std::string instanceName = "Foliant";
        // Binds the frame to the online-service library (first activation, UM_INFO_NOTIFY,
        // UM_ANNOUNCE); the program turns it on, tests that do not need it leave it off.
        bool informationService = false;
    };

    explicit CMainFrame(ScreenContext& context, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Set by start-up before creation.
    void SetFirstRun(bool firstRun) { firstRun_ = firstRun; }
    void SetPendingPackage(std::string path) { pendingPackage_ = std::move(path); }
    // A project file to open once the frame is up (the file argument of the command line);
    // a second instance hands it to the first, which opens it from its start screen.
    void SetPendingProject(std::string path) { pendingProject_ = std::move(path); }
    const std::string& PendingProject() const { return pendingProject_; }
    // Whether a file starts with the signature of a project file.
    static bool IsProjectFile(const std::string& path);
    const std::string& PendingPackage() const { return pendingPackage_; }

    // Window creation: the single-instance rule, the splash, the pending package, the
    // preview limit, the first screen, the placement and the icons. False ends the program
    // (another instance runs, or the first screen could not be made).
    bool Create(const Options& options);
    // Whether creation ended because another instance runs (and was handed our package).
    bool HandedOverToOtherInstance() const { return handedOver_; }

    CScreenContainer& Screens() { return *screens_; }
    bool IsMaximizedState() const { return maximized_; }
    QRect RestoreRect() const { return restoreRect_; }
    bool IsLiveSizing() const { return liveSizing_; }

    // The hit code of a client point (sizing edges, title strip, client area).
    int HitTest(const QPoint& clientPoint) const;

    // The help page of a screen index, relative to the program folder.
    static std::string HelpPageOf(int screenIndex);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void OnFrameMessage(const CFrameMessage& message);
    void OnMaximize();
    void OnSwitchScreen(bool forward);
    void OnHelp();
    void OnImportPackage();
    // Opens pendingProject_ and goes on to the cover view; from the start screen only, so
    // that no book being edited is replaced.
    void OpenPendingProject();
    void OnInstanceRequest();
    // Lays the screen with the first pane ID over the client area.
    void RecalcLayout();
    void PlaceAtStart();
    void SetWindowIcons();
    void SetCursorForHit(int hitCode);
    void SavePlacement();

    ScreenContext& context_;
    std::unique_ptr<CScreenContainer> screens_;
    std::unique_ptr<platform::InstanceListener> listener_;
    QSocketNotifier* notifier_ = nullptr;
    QPointer<CSplashWnd> splash_;
    bool liveSizing_ = false;
    int sizingEdge_ = 0;
    // Moving by the title strip where the window system cannot move the window itself.
    bool moving_ = false;
    QPoint moveOffset_;
    std::string pendingPackage_;
    std::string pendingProject_;
    bool firstRun_ = false;
    QRect restoreRect_;
    bool maximized_ = false;
    bool handedOver_ = false;
    PorticoBinding* portico_ = nullptr;  // child of the frame
};

}  // namespace fl::ui
