// Cursor images of the resource module.
#include "ui/ResourceCursor.h"

#include "platform/resource_module.h"

#include <QImage>
#include <QPixmap>

#include <cstring>

namespace fl::ui {

QCursor ResourceCursor(uint32_t id) {
    const platform::ResourceModule* module = platform::CurrentResourceModule();
    // Without a resource module every id gives the arrow.
    if (!module) return QCursor(Qt::ArrowCursor);
    auto cursor = module->LoadCursor(id);
    // An empty image, or one whose pixel count differs from width times height, also gives the
    // arrow rather than a partial cursor.
    if (!cursor || cursor->image.width <= 0 || cursor->image.height <= 0 ||
        cursor->image.pixels.size() != size_t(cursor->image.width) * size_t(cursor->image.height)) {
        return QCursor(Qt::ArrowCursor);
    }
    QImage image(cursor->image.width, cursor->image.height, QImage::Format_ARGB32);
    // Source row y starts y times width pixels in. Each copy fills one Format_ARGB32 scanline of
    // width times 4 bytes.
    for (int y = 0; y < image.height(); ++y) {
        std::memcpy(image.scanLine(y), cursor->image.pixels.data() + size_t(y) * size_t(image.width()),
                    size_t(image.width()) * 4);
    }
    return QCursor(QPixmap::fromImage(image), cursor->hotspotX, cursor->hotspotY);
}

}  // namespace fl::ui
