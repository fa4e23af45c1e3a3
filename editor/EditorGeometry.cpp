// Rectangle turning shared by the visible rectangle of photos and the rotation blits.
#include "editor/EditorGeometry.h"

#include <cmath>

namespace fl {

// At 0 and 180 degrees the bounding box is r itself, so r comes back unchanged.
Rect TurnedRect(const Rect& r, int degrees) {
    const int a = NormaliseAngle(degrees);
    if (a == 0 || a == 180) return r;
    const Point c = CentreOf(r);
    const int64_t w = int64_t{r.right} - r.left;
    const int64_t h = int64_t{r.bottom} - r.top;
    int64_t nw, nh;
    if (a == 90 || a == 270) {
        nw = h;
        nh = w;
    } else {
        // Other angles take the turned rectangle's bounding box, rounded to the nearest unit: 200
        // x 100 at 45 degrees gives 141.4 + 70.7 + 0.5, so 212 x 212.
        const double rad = a * kRadiansPerDegree;
        const double cs = std::cos(rad), sn = std::sin(rad);
        nw = static_cast<int64_t>(std::fabs(double(w) * cs) + std::fabs(double(h) * sn) + 0.5);
        nh = static_cast<int64_t>(std::fabs(double(w) * sn) + std::fabs(double(h) * cs) + 0.5);
    }
    // The new box is placed about the floored centre: {0,0,200,100} at 90 degrees gives c =
    // (100,50) and {50,-50,150,150}.
    const int left = static_cast<int>(c.x - nw / 2);
    const int top = static_cast<int>(c.y - nh / 2);
    return {left, top, static_cast<int>(left + nw), static_cast<int>(top + nh)};
}

}  // namespace fl
