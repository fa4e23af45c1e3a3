// The library's windows on Qt Widgets: the information window and the updater's windows.
#include "portico/windows/PorticoWindows.h"

#include "platform/shell.h"
#include "portico/windows/InformationWindow.h"
#include "portico/windows/ProgressWnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>

namespace fl::portico {

namespace {

// Turns the exported integer handle back into a widget pointer; 0 gives nullptr, so windows get no
// owner.
QWidget* OwnerOf(uintptr_t owner) { return reinterpret_cast<QWidget*>(owner); }

// Runs f on the application's thread, waiting for it.
template <typename F>
void OnGuiThread(F&& f) {
    // With no application object, or when already on its thread, f runs right here. Otherwise f is
    // queued to the application's thread and this thread blocks until it has run. That only
    // returns while the application's thread is handling events, which RunWhileWindowsLive keeps
    // up. Because the caller waits, the lambdas below can capture their locals by reference.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        f();
        return;
    }
    QMetaObject::invokeMethod(app, std::forward<F>(f), Qt::BlockingQueuedConnection);
}

// An icon value not listed here falls through to NoIcon.
QMessageBox::Icon BoxIcon(UpdaterUi::Icon icon) {
    switch (icon) {
        case UpdaterUi::Icon::kQuestion: return QMessageBox::Question;
        case UpdaterUi::Icon::kInformation: return QMessageBox::Information;
        case UpdaterUi::Icon::kWarning: return QMessageBox::Warning;
        case UpdaterUi::Icon::kError: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// The updater's questions, messages and progress window; callable from any thread.
class QtUpdaterUi final : public UpdaterUi {
public:
    QtUpdaterUi(uintptr_t owner, StringTable table) : owner_(OwnerOf(owner)), table_(table) {}
    ~QtUpdaterUi() override { CloseProgress(); }

    // A question not owned by the host is placed over whatever window is active; a plain message
    // in that case gets no parent at all. owner_ is a QPointer, so a host window that is already
    // deleted yields null here.
    bool AskYesNo(const std::string& text, const std::string& caption, Icon icon, bool ownedByOwner) override {
        bool yes = false;
        OnGuiThread([&] { yes = Box(text, caption, icon, ownedByOwner ? owner_.data() : QApplication::activeWindow(), true); });
        return yes;
    }
    void ShowMessage(const std::string& text, const std::string& caption, Icon icon, bool ownedByOwner) override {
        OnGuiThread([&] { Box(text, caption, icon, ownedByOwner ? owner_.data() : nullptr, false); });
    }
    // Qt stacks override cursors. cursors_ counts the ones set here, so turning the cursor off
    // never pops a cursor that some other code set, and CloseProgress can remove whatever is left.
    void SetWaitCursor(bool on) override {
        OnGuiThread([&] {
            if (on) {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                ++cursors_;
            } else if (cursors_ > 0) {
                QApplication::restoreOverrideCursor();
                --cursors_;
            }
        });
    }
    // Any earlier progress window is deleted first, so at most one exists. The immediate repaint
    // draws the window before the caller goes on with its work.
    void OpenProgress(uint64_t total, bool clickCancels) override {
        OnGuiThread([&] {
            delete progress_.data();
            progress_ = new CProgressWnd(owner_, total, clickCancels);
            progress_->show();
            progress_->repaint();
        });
    }
    void SetProgressNote(const std::string& text) override {
        OnGuiThread([&] {
            if (progress_) progress_->SetNote(QString::fromStdString(text));
        });
    }
    // Returns false when no progress window is open, so the caller can tell the update went
    // nowhere.
    bool UpdateProgress(uint64_t position, const std::string* text) override {
        bool ok = false;
        OnGuiThread([&] {
            if (!progress_) return;
            const QString line = text ? QString::fromStdString(*text) : QString();
            progress_->Update(position, text ? &line : nullptr);
            ok = true;
        });
        return ok;
    }
    // With no progress window this reports cancelled. Up to 10 ms of pending events are handled so
    // that a click or Escape can reach the window's cancel flag. progress_ is checked again
    // afterwards because those events may have deleted the window, which nulls the QPointer.
    bool ProgressCancelled() override {
        bool cancelled = true;
        OnGuiThread([&] {
            if (progress_) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                cancelled = progress_ && progress_->Cancelled();
            }
        });
        return cancelled;
    }
    void ResetCancel() override {
        OnGuiThread([&] {
            if (progress_) progress_->ResetCancel();
        });
    }
    void ShowProgress(bool show) override {
        OnGuiThread([&] {
            if (progress_) progress_->setVisible(show);
        });
    }
    void CloseProgress() override {
        OnGuiThread([&] {
            delete progress_.data();
            progress_ = nullptr;
            while (cursors_ > 0) {
                QApplication::restoreOverrideCursor();
                --cursors_;
            }
        });
    }

private:
    // Only the Yes button returns true, so a plain message always yields false. Escape answers No
    // for a question and Ok for a message. Each button's accessible name is set to its label.
    bool Box(const std::string& text, const std::string& caption, Icon icon, QWidget* owner, bool question) {
        QMessageBox box(BoxIcon(icon), QString::fromStdString(caption), QString::fromStdString(text),
                        question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner);
        box.setObjectName(QStringLiteral("PorticoMessage"));
        box.setAccessibleName(QString::fromStdString(caption));
        if (question) {
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::No);
        } else {
            box.setEscapeButton(QMessageBox::Ok);
        }
        for (QAbstractButton* b : box.buttons()) b->setAccessibleName(b->text());
        return box.exec() == QMessageBox::Yes;
    }

    QPointer<QWidget> owner_;
    StringTable table_;
    QPointer<CProgressWnd> progress_;
    int cursors_ = 0;
};

}  // namespace

// Requires a full QApplication, not just a core application, and a call on that application's own
// thread.
bool CanShowWindows() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && qobject_cast<const QApplication*>(app) && QThread::currentThread() == app->thread();
}

// Blocks in a modal loop until the window closes. It returns true even when nothing was read or
// changed.
bool ShowInformationWindow(uintptr_t owner, ServiceContext& context, InformationStore& store) {
    if (!CanShowWindows()) return false;
    InformationWindow window(store, context.Table(), [](const std::string& a) { platform::ShellOpen(a); },
                             context.ProductCode(), context.Pvers(), context.AccountKey(), OwnerOf(owner));
    window.exec();
    return true;
}

std::unique_ptr<UpdaterUi> MakeUpdaterUi(uintptr_t owner, StringTable table) {
    if (!CanShowWindows()) return nullptr;
    return std::make_unique<QtUpdaterUi>(owner, table);
}

}  // namespace fl::portico

namespace fl::portico {

// Without a window-capable application the work simply runs on this thread.
int RunWhileWindowsLive(const std::function<int()>& work) {
    if (!CanShowWindows()) return work();
    QEventLoop loop;
    int result = 0;
    std::atomic<bool> finished{false};
    // The quit call is queued, so if the work finishes before loop.exec() starts, the quit waits
    // in the queue and still ends the loop when it runs.
    std::thread worker([&] {
        result = work();
        finished = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // An application that quits ends every loop at once; the work may still be waiting for
    // this thread to answer it.
    while (!finished) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.join();
    return result;
}

}  // namespace fl::portico
