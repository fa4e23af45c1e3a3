// The image browser's rules without a window.
#include "ui/BrowserRules.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include <dirent.h>
#include <sys/stat.h>

namespace fl::ui::browser {

namespace {

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
    if (name.size() < suffix.size()) return false;
    const std::string_view tail = name.substr(name.size() - suffix.size());
    return std::equal(tail.begin(), tail.end(), suffix.begin(), [](char a, char b) {
        // Lowering is ASCII-only and does not depend on the locale.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(a) == lower(b);
    });
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Whether an entry of an open folder is a regular file (following links, as a file dialog
// would). Entries whose type the folder does not tell are asked about.
bool IsRegularEntry(const std::string& folder, const dirent* entry) {
    // Known types other than regular files and links are rejected without a stat. Links and
    // unknowns are stat'ed, which follows links: a link to a file counts and a broken link does
    // not.
    if (entry->d_type == DT_REG) return true;
    if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK) return false;
    struct stat st {};
    // The root gets no prefix, so its entries read "/name" rather than "//name".
    const std::string path = (folder == "/" ? std::string() : folder) + "/" + entry->d_name;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Calls `take` with every qualifying file name of the folder until it returns false.
template <typename Take>
void ForEachImageFile(const std::string& folder, Take take) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        // The name is checked first, so stat runs only for entries with an image name.
        if (!IsImageFileName(name) || !IsRegularEntry(folder, entry)) continue;
        // Leaving the loop with break still reaches closedir.
        if (!take(std::string(name))) break;
    }
    ::closedir(dir);
}

}  // namespace

bool IsImageFileName(std::string_view name) {
    static constexpr std::array<std::string_view, 4> kExtensions = {".jpg", ".jpeg", ".jpe", ".bmp"};
    return std::any_of(kExtensions.begin(), kExtensions.end(),
                       [&](std::string_view ext) { return name.size() > 0 && EndsWithIgnoringCase(name, ext); });
}

std::vector<std::string> ListImageFiles(const std::string& folder) {
    std::vector<std::string> names;
    if (folder.empty()) return names;
    const std::string path = WithoutTrailingSlash(folder);
    ForEachImageFile(path, [&](std::string name) {
        names.push_back(std::move(name));
        return true;
    });
    // readdir gives no order, so the names are sorted byte-wise; "B.jpg" comes before "a.jpg".
    std::sort(names.begin(), names.end());
    return names;
}

bool FolderHasImage(const std::string& folder) {
    if (folder.empty()) return false;
    bool found = false;
    ForEachImageFile(WithoutTrailingSlash(folder), [&](const std::string&) {
        found = true;
        // Returning false stops at the first image, so a large folder is read only until one is
        // found.
        return false;
    });
    return found;
}

int ThumbnailReduction(int width, int height) {
    // The strongest reduction, 1/8, is tried first. For 1000x800, n=3 gives 125x100 (the height is
    // short), then n=2 gives 250x200, so the result is 2.
    for (int n = 3; n >= 1; --n) {
        if ((width >> n) >= kThumbSide && (height >> n) >= kThumbSide) return n;
    }
    return 0;
}

Rect ClampPlacement(int left, int top, int width, int height, Size desktop) {
    // A left edge exactly at the desktop width is kept.
    if (left < 0 || left > desktop.width) left = 0;
    if (top < 0 || top > desktop.height) top = 0;
    width = std::min(width, desktop.width);
    // The size is cut but the left edge is not moved, so left + width can still pass the desktop.
    height = std::min(height, desktop.height);
    return Rect{left, top, left + width, top + height};
}

int InitialTreeWidth(int saved) { return std::max(saved, kMinPaneWidth); }

// With a client width of 500, x from 150 to 350 is accepted.
bool SplitterAccepts(int x, int clientWidth) { return x >= kMinPaneWidth && x <= clientWidth - kMinPaneWidth; }

Layout ComputeLayout(Size client, Size button, int treeWidth) {
    Layout l;
    const int buttonTop = client.height - button.height - 4;
    l.cancel = Rect{client.width - 20 - button.width, buttonTop, client.width - 20, buttonTop + button.height};
    l.ok = Rect{l.cancel.left - 4 - button.width, buttonTop, l.cancel.left - 4, buttonTop + button.height};
    // For a client height of 400 and buttons 24 high, the buttons span 372..396 and the panes end
    // at 364.
    const int bandBottom = std::max(0, client.height - button.height - 12);
    int treeRight = treeWidth;
    // For a client width of 500 and a tree width of 400, the list would get only 96, so the tree
    // is cut to 500 - 150 - 4 = 346.
    if (client.width - (treeRight + kSplitterWidth) < kMinPaneWidth) treeRight = client.width - kMinPaneWidth - kSplitterWidth;
    // A client narrower than 154 gives the tree a width of 0 rather than a negative one.
    treeRight = std::max(0, treeRight);
    l.tree = Rect{0, 0, treeRight, bandBottom};
    // The max keeps the list's right edge from falling left of its left edge on a narrow client.
    l.list = Rect{treeRight + kSplitterWidth, 0, std::max(treeRight + kSplitterWidth, client.width), bandBottom};
    return l;
}

int NextThumbnail(const std::vector<int>& states, int firstVisible, int lastVisible) {
    const int count = int(states.size());
    // The visible range is clamped to 0 and to the end of the list.
    for (int i = std::max(0, firstVisible); i <= lastVisible && i < count; ++i) {
        if (states[size_t(i)] == kThumbPending) return i;
    }
    // Once no visible item is pending, off-screen items follow in list order.
    for (int i = 0; i < count; ++i) {
        if (states[size_t(i)] == kThumbPending) return i;
    }
    return -1;
}

}  // namespace fl::ui::browser
