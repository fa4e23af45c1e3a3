// Autosave and recovery in the window. While the book is modified, a recovery copy is written
// every few minutes (the AUTOSAVE setting; 0 turns it off) on a worker thread from a snapshot
// taken between two events. When the book equals its file again (a save, Start, another book
// loaded) or the program ends cleanly, the copy goes.
//
// At start-up, a copy left by a crash or a kill is offered: recover it (the book opens as
// modified under its own name), discard it, or decide later (it is kept for the next start).
//
//   CAutoSave autosave(book, settings, dataFolder);
//   if (autosave.OfferRecovery(frame, projects, tempFolder)) ... show the cover view ...
//   autosave.Begin();
//   ... at a clean exit: autosave.End();
#pragma once

#include "model/Recovery.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace fl {
class CAppSettings;
class CBook;
}  // namespace fl

namespace fl::ui {

class ProjectFileAccess;

enum class RecoveryAnswer { kRecover, kDiscard, kLater };

class CAutoSave : public QObject {
    Q_OBJECT
public:
    CAutoSave(CBook& book, CAppSettings& settings, const std::string& dataFolder, QObject* parent = nullptr);
    ~CAutoSave() override;

    // Asks about a waiting recovery copy, if any, and carries out the answer. True when a
    // copy was recovered into the book.
    bool OfferRecovery(QWidget* owner, ProjectFileAccess& projects, const std::string& tempFolder);

    // Starts watching the book; End waits for a running write and removes this session's copy.
    void Begin();
    void End();

    // One look at the book, as the timer does it. `now` is for tests.
    void Tick(std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());
    // How often the book is looked at (tests make it short).
    void SetCheckInterval(std::chrono::milliseconds interval);

    const RecoveryStore& Store() const { return store_; }
    AutoSaver& Saver() { return saver_; }
    // Copies written by this session so far.
    int CopiesWritten() const { return copiesWritten_; }

    // The question at start-up; tests answer it through the responder instead of a window.
    static RecoveryAnswer Ask(QWidget* owner, const RecoveryStore::Found& found);
    using Responder = std::function<RecoveryAnswer(const RecoveryStore::Found&)>;
    static void SetResponder(Responder responder);

private:
    void CollectFinishedWrite();

    CBook& book_;
    CAppSettings& settings_;
    RecoveryStore store_;
    AutoSaver saver_;
    QTimer timer_;
    // The change count of the book the last copy holds, and when the book was first seen
    // modified since then.
    std::optional<unsigned long long> copiedChanges_;
    std::optional<unsigned long long> writingChanges_;
    std::optional<std::chrono::steady_clock::time_point> dirtySince_;
    bool sessionCopy_ = false;
    // A copy set aside earlier that the user recovered: it goes once this session's own copy
    // or a save has taken its place.
    std::optional<RecoveryStore::Found> adopted_;
    int copiesWritten_ = 0;
    std::optional<std::chrono::seconds> intervalOverride_;
};

}  // namespace fl::ui
