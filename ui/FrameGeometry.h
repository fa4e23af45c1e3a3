// The geometry rules of the borderless main frame: its 4:3 sizing, the hit codes of its
// edges and title strip, maximising, and the placement restored at start. Plain functions
// over rectangles (left, top, right, bottom; right and bottom exclusive) so that the rules
// can be checked without a window.
#pragma once

#include "imaging/Geometry.h"

namespace fl::ui::frame {

// The design size that fixes the proportion, and the smallest window.
inline constexpr int kDesignWidth = 800;
inline constexpr int kDesignHeight = 600;
inline constexpr int kMinTrackWidth = 800;
inline constexpr int kMinTrackHeight = 600;
// Width of the sizing edges inside the client area, and the height of the title strip.
inline constexpr int kBorderWidth = 3;
inline constexpr int kTitleStripHeight = 21;

// Hit-test codes, numbered as the system's.
enum HitCode {
    kHtClient = 1,
    kHtCaption = 2,
    kHtLeft = 10,
    kHtRight = 11,
    kHtTop = 12,
    kHtTopLeft = 13,
    kHtTopRight = 14,
    kHtBottom = 15,
    kHtBottomLeft = 16,
    kHtBottomRight = 17,
};

// Sizing edges, numbered as the system's sizing message gives them.
enum SizingEdge {
    kEdgeLeft = 1,
    kEdgeRight = 2,
    kEdgeTop = 3,
    kEdgeTopLeft = 4,
    kEdgeTopRight = 5,
    kEdgeBottom = 6,
    kEdgeBottomLeft = 7,
    kEdgeBottomRight = 8,
};

// The largest 4:3 size that fits a desktop of that size.
Size LargestFittingSize(Size desktop);

// The sizing rule: the proposed rectangle of a drag of `edge` made at least the minimum,
// brought to 4:3, limited to the largest fitting size, and written back with the edge
// opposite the dragged one fixed.
Rect SizingRect(int edge, const Rect& proposed, Size desktop);

// The hit code of a client point: the sizing edges within kBorderWidth of the client edge,
// the caption in the current screen's title strip, otherwise the client area.
int HitCodeOf(int x, int y, int clientWidth, int clientHeight, bool inTitleStrip);

// The sizing edge of a border hit code (10..17); 0 for any other code.
int EdgeOfHitCode(int hitCode);

// The window rectangle with the edge(s) of a border hit code moved to a screen point.
Rect MoveEdgesTo(const Rect& window, int hitCode, int screenX, int screenY);

// The maximised rectangle: the largest 4:3 size at the desktop's top-left corner.
Rect MaximizedRect(const Rect& desktop);

// A rectangle of `size` centred in an area.
Rect CentredIn(const Rect& area, Size size);

// Moves a rectangle into a work area, bottom, right, top and left in that order.
Rect PullIntoWorkArea(const Rect& r, const Rect& workArea);

// The stored placement (settings 3, 0, 1 and 2) and where the window goes at start.
struct StoredPlacement {
    int maximize = 0;
    int left = -1;
    int top = -1;
    int width = kDesignWidth;
};
struct Placement {
    Rect rect;             // the normal window rectangle (the restore rectangle when maximised)
    bool maximized = false;
};
// firstRun: the data folder was new; settingsExist: the settings file is there.
Placement StartPlacement(bool firstRun, bool settingsExist, const StoredPlacement& stored, const Rect& desktop,
                         const Rect& workArea);

}  // namespace fl::ui::frame
