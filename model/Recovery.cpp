// The recovery copy: its folder, note, background writer and clean-up.
#include "model/Recovery.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <ctime>

#include "model/Book.h"
#include "model/BookSnapshot.h"
#include "model/ProjectFile.h"
#include "platform/fs.h"

namespace fl {

namespace {

constexpr size_t kNoteLimit = 4096;

}  // namespace

RecoveryStore::RecoveryStore(std::string dataFolder) : folder_(std::move(dataFolder) + "/" + kFolderName) {}

int RecoveryStore::Write(const CBook& book, const CCustomColours& colours) const {
    if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) return kProjectFileError;
    if (!platform::IsDirectoryPath(folder_)) return kProjectFileError;
    // The note first: a write cut short between the two leaves the new name with the old
    // copy, which is the same book.
    std::string name = book.FileName();
    if (name.find_first_of("\r\n") != std::string::npos) name.clear();
    const std::string note = "name=" + name + "\ntime=" + std::to_string(static_cast<long long>(std::time(nullptr))) + "\n";
    if (!platform::WriteFileAtomic(folder_ + "/" + kNoteName, note, 0600)) return kProjectFileError;
    CCustomColours copy;
    copy.SetAll(colours.All());
    return CProjectFile(copy).Save(FilePath(), book);
}

namespace {

bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::char_traits<char>::length(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Copies set aside for a later start: "kept-<time>-<pid>.flp" with its ".txt" note.
bool IsKeptName(const std::string& name) {
    return name.rfind("kept-", 0) == 0 && (EndsWith(name, ".flp") || EndsWith(name, ".txt")) &&
           name.find('/') == std::string::npos;
}

bool ReadFound(const std::string& path, const std::string& notePath, RecoveryStore::Found& found) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    found = {};
    found.path = path;
    found.notePath = notePath;
    found.savedAt = static_cast<long long>(st.st_mtime);
    const auto note = platform::ReadFileBytes(notePath, kNoteLimit);
    if (!note) return true;
    const std::string text(note->begin(), note->end());
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        if (line.rfind("name=", 0) == 0) found.originalName = line.substr(5);
        at = end + 1;
    }
    return true;
}

}  // namespace

std::vector<RecoveryStore::Found> RecoveryStore::FindAll() const {
    std::vector<Found> all;
    Found found;
    if (ReadFound(FilePath(), folder_ + "/" + kNoteName, found)) all.push_back(found);
    if (DIR* dir = ::opendir(folder_.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (!IsKeptName(name) || !EndsWith(name, ".flp")) continue;
            const std::string stem = folder_ + "/" + name.substr(0, name.size() - 4);
            if (ReadFound(stem + ".flp", stem + ".txt", found)) all.push_back(found);
        }
        ::closedir(dir);
    }
    std::stable_sort(all.begin(), all.end(), [](const Found& a, const Found& b) { return a.savedAt > b.savedAt; });
    return all;
}

bool RecoveryStore::Find(Found& found) const {
    std::vector<Found> all = FindAll();
    if (all.empty()) return false;
    found = all.front();
    return true;
}

void RecoveryStore::Discard() const {
    ::unlink(FilePath().c_str());
    ::unlink((folder_ + "/" + kNoteName).c_str());
}

void RecoveryStore::Discard(const Found& found) const {
    // Only files of this folder: a Found is ours, but never follow a path elsewhere.
    if (found.path.rfind(folder_ + "/", 0) != 0) return;
    ::unlink(found.path.c_str());
    if (!found.notePath.empty() && found.notePath.rfind(folder_ + "/", 0) == 0) ::unlink(found.notePath.c_str());
}

bool RecoveryStore::SetAside(const Found& found) const {
    if (found.path.rfind(folder_ + "/", 0) != 0) return false;
    if (found.path != FilePath()) return true;  // already kept under a name of its own
    const std::string stem = folder_ + "/kept-" + std::to_string(found.savedAt) + "-" + std::to_string(::getpid());
    // The note first: a copy without a note is still offered, a note without a copy is not.
    if (::rename(found.notePath.c_str(), (stem + ".txt").c_str()) != 0 && errno != ENOENT) return false;
    return ::rename(found.path.c_str(), (stem + ".flp").c_str()) == 0;
}

void RecoveryStore::SweepTemporaries() const {
    DIR* dir = ::opendir(folder_.c_str());
    if (!dir) return;
    // The folder is ours: anything but the copy and its note is a temporary file of a write
    // that never finished.
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || name == kFileName || name == kNoteName || IsKeptName(name)) continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)) {
            ::unlinkat(::dirfd(dir), name.c_str(), 0);
        }
    }
    ::closedir(dir);
}

AutoSaver::AutoSaver(const RecoveryStore& store) : store_(store) {}

AutoSaver::~AutoSaver() { Wait(); }

bool AutoSaver::Start(const CBook& book, const CCustomColours& colours) {
    if (Busy()) return false;
    snapshot_ = SnapshotForSave(book);
    if (!snapshot_) return false;
    colours_.SetAll(colours.All());
    done_ = false;
    thread_ = std::thread([this] {
        result_ = store_.Write(*snapshot_, colours_);
        done_ = true;
    });
    return true;
}

bool AutoSaver::Finish() {
    if (!Busy() || !done_) return false;
    thread_.join();
    snapshot_.reset();
    return true;
}

void AutoSaver::Wait() {
    if (!Busy()) return;
    thread_.join();
    snapshot_.reset();
}

}  // namespace fl
