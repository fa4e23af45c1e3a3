// Between the editor's rectangles (left, top, right, bottom; right and bottom exclusive) and
// Qt's (position and size).
#pragma once

#include "imaging/Geometry.h"

#include <QRect>

namespace fl::ui {

inline Rect ToRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
inline QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

}  // namespace fl::ui
