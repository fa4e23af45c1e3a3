// The rules of the image browser that need no window: which files it lists, which folders
// it shows in bold, how far it reduces a JPEG while decoding a thumbnail, where the dialog
// opens and how its panes share the client area, and which thumbnail is made next.
#pragma once

#include "imaging/Geometry.h"

#include <string>
#include <string_view>
#include <vector>

namespace fl::ui::browser {

// Thumbnails fit inside a square of this side.
inline constexpr int kThumbSide = 120;
// Neither pane may become narrower than this; the splitter strip between them is 4 wide.
inline constexpr int kMinPaneWidth = 150;
inline constexpr int kSplitterWidth = 4;
inline constexpr int kMinDialogWidth = 320;
inline constexpr int kMinDialogHeight = 240;
inline constexpr int kDefaultWidth = 640;
inline constexpr int kDefaultHeight = 480;

// Thumbnail states of the list items besides an index into the picture list.
inline constexpr int kThumbPending = -1;
inline constexpr int kThumbFailed = -2;

// True when the name ends in .jpg, .jpeg, .jpe or .bmp, ignoring case.
bool IsImageFileName(std::string_view name);

// The names (no folder) of the regular files of a folder that qualify, sorted byte-wise
// ascending. Entries that are folders never qualify, whatever their name. An unreadable
// folder gives none.
std::vector<std::string> ListImageFiles(const std::string& folder);

// Whether a folder holds at least one qualifying file (the bold rule). False for an empty
// path; a trailing slash is ignored.
bool FolderHasImage(const std::string& folder);

// The JPEG reduction 1/2^n for a thumbnail of a w x h picture: the largest n of 3, 2, 1 that
// keeps both sides at least kThumbSide, else 0.
int ThumbnailReduction(int width, int height);

// The saved placement as the dialog takes it: left and top below 0 or beyond the desktop
// become 0, the size is cut to the desktop's.
Rect ClampPlacement(int left, int top, int width, int height, Size desktop);

// The splitter width the dialog opens with: the saved one, at least kMinPaneWidth.
int InitialTreeWidth(int saved);

// Whether a pointer at client x may become the tree's width while the splitter is dragged.
bool SplitterAccepts(int x, int clientWidth);

struct Layout {
    Rect tree;
    Rect list;
    Rect ok;
    Rect cancel;
};
// The panes and buttons for a client area of the given size, the buttons' size and the tree's
// wanted width: the buttons at the bottom right (Cancel's right edge 20 from the edge, OK 4 to
// its left, both 4 above the bottom), the tree from the left, the list 4 to its right up to the
// edge, both down to 12 above the buttons' top band. The tree gives way so that the list keeps
// 150.
Layout ComputeLayout(Size client, Size button, int treeWidth);

// The next item to make a thumbnail for: the first pending item of the visible ones (items
// firstVisible..lastVisible; none when lastVisible < firstVisible), else the first pending
// item, else -1.
int NextThumbnail(const std::vector<int>& states, int firstVisible, int lastVisible);

}  // namespace fl::ui::browser
