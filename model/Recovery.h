// The recovery copy of the book being edited, so that a crash or a kill loses at most a few
// minutes of work.
//
// RecoveryStore is the hidden folder that holds it: one project file written with the same
// atomic replace as every save (it is at every moment the old copy or the new one), and a
// small note with the name the book had. AutoSaver writes the copy on a worker thread from a
// snapshot taken in a moment on the editing thread:
//
//   AutoSaver saver(store);
//   saver.Start(book);        // editing thread, when the interval is up and the book is modified
//   ... later, on the same thread:
//   if (saver.Finish()) ...   // the write ended (Finish joins it and frees the snapshot)
//   store.Discard();          // after a normal save, Start, or a clean exit
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/CustomColours.h"

namespace fl {

class CBook;

class RecoveryStore {
public:
    static constexpr const char* kFolderName = ".recovery";
    static constexpr const char* kFileName = "recovery.flp";
    static constexpr const char* kNoteName = "recovery.txt";

    // The hidden folder inside the data folder.
    explicit RecoveryStore(std::string dataFolder);

    const std::string& Folder() const { return folder_; }
    std::string FilePath() const { return folder_ + "/" + kFileName; }

    // Writes the copy of a book (a snapshot, or the book itself on the editing thread) with
    // the book's name, creating the folder (0700) when needed. A project result code.
    int Write(const CBook& book, const CCustomColours& colours) const;

    struct Found {
        std::string path;          // the recovery project file
        std::string notePath;      // its note
        std::string originalName;  // the book's file name when the copy was made ("" for a new book)
        long long savedAt = 0;     // seconds since the epoch
    };
    // Whether a recovery copy is waiting: the newest of this session's slot and the copies
    // set aside earlier.
    bool Find(Found& found) const;
    // Every waiting copy, the newest first.
    std::vector<Found> FindAll() const;
    // Removes this session's copy and its note.
    void Discard() const;
    // Removes one copy that Find returned.
    void Discard(const Found& found) const;
    // Keeps a copy that Find returned for a later start under a name of its own, so that
    // this session's copies do not replace it. False when it could not be moved.
    bool SetAside(const Found& found) const;
    // Removes what writes that were cut short left behind (at start-up, before Find).
    void SweepTemporaries() const;

private:
    std::string folder_;
};

class AutoSaver {
public:
    explicit AutoSaver(const RecoveryStore& store);
    ~AutoSaver();
    AutoSaver(const AutoSaver&) = delete;
    AutoSaver& operator=(const AutoSaver&) = delete;

    // Takes a snapshot of the book and writes it on a worker thread. False when a write is
    // still running or the snapshot could not be made.
    bool Start(const CBook& book, const CCustomColours& colours = CCustomColours::Instance());
    bool Busy() const { return thread_.joinable(); }
    // When the write has ended: joins the worker, frees the snapshot and returns true; the
    // result is LastResult(). False while it is still running (or nothing was started).
    bool Finish();
    // Waits for a running write to end.
    void Wait();
    int LastResult() const { return result_; }

private:
    const RecoveryStore& store_;
    std::unique_ptr<CBook> snapshot_;
    CCustomColours colours_;
    std::thread thread_;
    std::atomic<bool> done_{false};
    int result_ = 0;
};

}  // namespace fl
