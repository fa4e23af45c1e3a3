// Cursors of the resource module (the page-turn cursors 2060 and 2061) as Qt cursors.
#pragma once

#include <QCursor>

#include <cstdint>

namespace fl::ui {

// The cursor `id`, or the arrow when the module has none of that number.
QCursor ResourceCursor(uint32_t id);

}  // namespace fl::ui
