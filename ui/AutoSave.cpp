// Autosave and recovery in the window.
#include "ui/AutoSave.h"

#include "app/AppSettings.h"
#include "model/Book.h"
#include "model/ProjectCodec.h"
#include "resources/resource_ids.h"
#include "ui/DlgCommon.h"
#include "ui/MessageBox.h"
#include "ui/ProjectFileAccess.h"

#include <QDateTime>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>

namespace fl::ui {

namespace {

// This is how often the timer looks at the book. A copy is written only when a look finds the book
// modified for at least the autosave interval.
constexpr std::chrono::milliseconds kDefaultCheck{5000};

// FOLIANT_AUTOSAVE_SECONDS replaces the interval of the settings (walkthrough tests that
// cannot wait minutes); unset or invalid, the setting holds.
std::optional<int> IntervalSecondsFromEnvironment() {
    const char* text = std::getenv("FOLIANT_AUTOSAVE_SECONDS");
    if (!text || !*text) return std::nullopt;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // The whole text must be a number: "30s" leaves `end` on 's' and is rejected. So are 0,
    // negatives and anything above 86400 (a day).
    if (*end != '\0' || value < 1 || value > 24 * 3600) return std::nullopt;
    return static_cast<int>(value);
}

// A function-local static, so one responder is shared by every CAutoSave and is created on first
// use.
CAutoSave::Responder& ResponderSlot() {
    static CAutoSave::Responder responder;
    return responder;
}

}  // namespace

CAutoSave::CAutoSave(CBook& book, CAppSettings& settings, const std::string& dataFolder, QObject* parent)
    : QObject(parent), book_(book), settings_(settings), store_(dataFolder), saver_(store_) {
    timer_.setInterval(kDefaultCheck);
    if (const std::optional<int> seconds = IntervalSecondsFromEnvironment()) {
        intervalOverride_ = std::chrono::seconds(*seconds);
        // With an override in seconds, the book is looked at every second (the smaller of 5000 ms
        // and 1000 ms). A 3-second interval is then not rounded up to the next 5-second look.
        timer_.setInterval(std::min<std::chrono::milliseconds>(kDefaultCheck, std::chrono::seconds(1)));
    }
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

CAutoSave::~CAutoSave() {
    timer_.stop();
    // The destructor waits for a write still running before the store and saver members are
    // destroyed.
    saver_.Wait();
}

void CAutoSave::SetCheckInterval(std::chrono::milliseconds interval) { timer_.setInterval(interval); }

void CAutoSave::Begin() { timer_.start(); }

void CAutoSave::End() {
    timer_.stop();
    saver_.Wait();
    // The session copy is discarded only after stop and wait, so a write that ends later cannot
    // leave a copy behind.
    store_.Discard();
    sessionCopy_ = false;
    if (adopted_) store_.Discard(*adopted_);
    adopted_.reset();
}

void CAutoSave::CollectFinishedWrite() {
    // Nothing is collected unless the saver reports a write that has ended.
    if (!saver_.Finish()) return;
    if (saver_.LastResult() != kProjectOk) return;  // the next tick tries again
    // writingChanges_ was recorded when the write started. The copy therefore counts as holding
    // the snapshot's change count, and edits made during the write still count as uncopied.
    copiedChanges_ = writingChanges_;
    sessionCopy_ = true;
    ++copiesWritten_;
    // This session's copy now holds the recovered book and every edit since.
    if (adopted_) store_.Discard(*adopted_);
    adopted_.reset();
}

void CAutoSave::Tick(std::chrono::steady_clock::time_point now) {
    CollectFinishedWrite();
    if (!book_.IsModified()) {
        // Saved, back at the start, or undone to the saved state: no copy is needed.
        dirtySince_.reset();
        // A copy cannot be removed while its write runs. The next tick collects the write, sets
        // sessionCopy_, and then takes this branch again to discard it.
        if (saver_.Busy()) return;  // removed once the write has ended
        if (sessionCopy_) store_.Discard();
        sessionCopy_ = false;
        copiedChanges_.reset();
        if (adopted_) store_.Discard(*adopted_);
        adopted_.reset();
        return;
    }
    // The environment override, in seconds, wins. Otherwise the minutes setting is clamped to
    // 0..kMaxAutosaveMinutes.
    std::chrono::seconds interval = intervalOverride_.value_or(std::chrono::minutes(
        std::clamp(settings_.GetInt(kSetAutosaveMinutes, kDefaultAutosaveMinutes), 0, kMaxAutosaveMinutes)));
    // 0 turns writing off. The unmodified branch above still runs, so old copies are removed after
    // a save.
    if (interval.count() == 0) return;
    const unsigned long long changes = book_.Modified().Changes();
    // The last copy already holds this change count, so nothing is written and the wait restarts
    // with the next change.
    if (copiedChanges_ && *copiedChanges_ == changes) {
        dirtySince_.reset();
        return;
    }
    // The interval runs from the first look that found uncopied changes, not from each edit. With
    // 5 minutes, a book edited at 0:00 and steadily afterwards gets its copy at the first tick at
    // or after 5:00.
    if (!dirtySince_) dirtySince_ = now;
    // While a write runs, dirtySince_ is kept, so the next write starts at the first tick after
    // the worker finishes.
    if (now - *dirtySince_ < interval || saver_.Busy()) return;
    // When Start fails, dirtySince_ stays set and the next tick tries again at once.
    if (saver_.Start(book_)) {
        writingChanges_ = changes;
        dirtySince_.reset();
    }
}

RecoveryAnswer CAutoSave::Ask(QWidget* owner, const RecoveryStore::Found& found) {
    if (ResponderSlot()) return ResponderSlot()(found);
    const QString name = found.originalName.empty() ? ResourceText(res::kStrRecoveryUnnamed)
                                                    : QString::fromStdString(found.originalName);
    const QString when =
        QDateTime::fromSecsSinceEpoch(found.savedAt).toString(QStringLiteral("yyyy/MM/dd HH:mm"));
    const QString text = ResourceText(res::kStrRecoveryOffer).arg(name, when);

    QMessageBox box(QMessageBox::Question, ResourceText(res::kStrCaptionRecovery), text, QMessageBox::NoButton,
                    owner);
    NameControl(&box, "Recovery", res::kStrCaptionRecovery);
    auto* recover = box.addButton(ResourceText(res::kStrRecoveryRecover), QMessageBox::AcceptRole);
    auto* discard = box.addButton(ResourceText(res::kStrRecoveryDiscard), QMessageBox::DestructiveRole);
    auto* later = box.addButton(ResourceText(res::kStrRecoveryLater), QMessageBox::RejectRole);
    NameControl(recover, "Recover", res::kStrRecoveryRecover);
    NameControl(discard, "Discard", res::kStrRecoveryDiscard);
    NameControl(later, "Later", res::kStrRecoveryLater);
    // Enter recovers; Escape (or closing the box) decides later, which loses nothing.
    box.setDefaultButton(recover);
    box.setEscapeButton(later);
    box.exec();
    // Any other way out, closing the box included, counts as later, which keeps the copy.
    if (box.clickedButton() == recover) return RecoveryAnswer::kRecover;
    if (box.clickedButton() == discard) return RecoveryAnswer::kDiscard;
    return RecoveryAnswer::kLater;
}

void CAutoSave::SetResponder(Responder responder) { ResponderSlot() = std::move(responder); }

bool CAutoSave::OfferRecovery(QWidget* owner, ProjectFileAccess& projects, const std::string& tempFolder) {
    store_.SweepTemporaries();
    RecoveryStore::Found found;
    if (!store_.Find(found)) return false;
    switch (Ask(owner, found)) {
        case RecoveryAnswer::kDiscard:
            store_.Discard(found);
            return false;
        case RecoveryAnswer::kLater:
            store_.SetAside(found);
            return false;
        case RecoveryAnswer::kRecover:
            break;
    }
    int result = kProjectFileError;
    {
        WaitCursor wait;
        // The wait cursor covers only the load, so it is gone before a failure message appears.
        result = projects.Load(found.path, book_, tempFolder);
    }
    if (result != kProjectOk) {
        // Kept for another try: a copy that cannot be read today is still the user's work.
        store_.SetAside(found);
        CMessageBox::Show(owner, res::kStrRecoveryFailed, MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    // The undo history starts afresh and the book is marked modified again. The recovered state
    // therefore counts as unsaved work with nothing to undo back past it.
    book_.ClearUndo();
    book_.ClearModified();
    book_.SetFileName(found.originalName);
    book_.MarkModified();
    // A copy at this session's own path already holds the book, so nothing is written until the
    // next edit. Any other copy is kept in adopted_ and discarded once a session copy or a save
    // replaces it.
    if (found.path == store_.FilePath()) {
        sessionCopy_ = true;
        copiedChanges_ = book_.Modified().Changes();
    } else {
        adopted_ = found;
    }
    return true;
}

}  // namespace fl::ui
