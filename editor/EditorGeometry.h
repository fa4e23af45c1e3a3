// Points and the small integer-geometry helpers that the page items and the canvas share.
#pragma once

#include <cstdint>

#include "imaging/Geometry.h"

namespace fl {

// Page units are output pixels: the cover is laid out at 260 pixels per inch, pages at 271.
inline constexpr int kCoverResolution = 260;
inline constexpr int kPageResolution = 271;

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// floor(v / 2) also for negative v (a centre on a page that starts left of 0).
constexpr int FloorHalf(int64_t v) { return static_cast<int>(v >= 0 ? v / 2 : -((-v + 1) / 2)); }

// The centre of a rectangle: floor((left + right) / 2), floor((top + bottom) / 2).
constexpr Point CentreOf(const Rect& r) {
    return {FloorHalf(int64_t{r.left} + r.right), FloorHalf(int64_t{r.top} + r.bottom)};
}

// v + d, held at the int range (geometry read from files may lie anywhere).
constexpr int AddSaturated(int v, int d) {
    const int64_t s = int64_t{v} + d;
    return s > 2147483647 ? 2147483647 : s < -2147483647 - 1 ? -2147483647 - 1 : static_cast<int>(s);
}

// to - from, each coordinate held at the int range.
constexpr Point Difference(Point from, Point to) {
    return {AddSaturated(to.x, from.x == -2147483647 - 1 ? 2147483647 : -from.x),
            AddSaturated(to.y, from.y == -2147483647 - 1 ? 2147483647 : -from.y)};
}

constexpr Rect OffsetRect(const Rect& r, int dx, int dy) {
    return {AddSaturated(r.left, dx), AddSaturated(r.top, dy), AddSaturated(r.right, dx), AddSaturated(r.bottom, dy)};
}

// double to int truncating toward zero, saturated at the int range (NaN gives 0), so that
// geometry from outside can never make a conversion undefined.
constexpr int TruncToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

// Each coordinate multiplied by s and truncated.
constexpr Rect ScaleRect(const Rect& r, double s) {
    return {TruncToInt(r.left * s), TruncToInt(r.top * s), TruncToInt(r.right * s), TruncToInt(r.bottom * s)};
}

// The common part of two rectangles; an empty result when they do not meet.
inline Rect IntersectRect(const Rect& a, const Rect& b) {
    Rect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
           a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (r.right <= r.left || r.bottom <= r.top) return {};
    return r;
}

// Width and height without overflow, for rectangles that may span the whole int range.
constexpr int64_t WidthOf(const Rect& r) { return int64_t{r.right} - r.left; }
constexpr int64_t HeightOf(const Rect& r) { return int64_t{r.bottom} - r.top; }

// Left and top inclusive, right and bottom exclusive.
constexpr bool Contains(const Rect& r, Point p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The rectangle r turned by `degrees` about its own centre: unchanged at 0 and 180, width and
// height swapped at 90 and 270, otherwise the bounding box of the turned rectangle. Angles
// are taken modulo 360.
Rect TurnedRect(const Rect& r, int degrees);

// Degrees to radians with the factor the photo code has always used.
inline constexpr double kRadiansPerDegree = 0.017453292519;

// An angle reduced to 0..359.
constexpr int NormaliseAngle(int64_t degrees) {
    int64_t a = degrees % 360;
    return static_cast<int>(a < 0 ? a + 360 : a);
}

}  // namespace fl
