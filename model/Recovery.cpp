// The recovery copy: its folder, note, background writer and clean-up.
#include "model/Recovery.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

bool RecoveryStore::Find(Found& found) const {
    const std::string path = FilePath();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    found = {};
    found.path = path;
    found.savedAt = static_cast<long long>(st.st_mtime);
    const auto note = platform::ReadFileBytes(folder_ + "/" + kNoteName, kNoteLimit);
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

void RecoveryStore::Discard() const {
    ::unlink(FilePath().c_str());
    ::unlink((folder_ + "/" + kNoteName).c_str());
}

void RecoveryStore::SweepTemporaries() const {
    DIR* dir = ::opendir(folder_.c_str());
    if (!dir) return;
    // The folder is ours: anything but the copy and its note is a temporary file of a write
    // that never finished.
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || name == kFileName || name == kNoteName) continue;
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
