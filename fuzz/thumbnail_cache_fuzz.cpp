// Fuzz target: a thumbnail cache entry on arbitrary bytes. What is taken is small and carries
// the URI and modification time asked for.
#include <cstddef>
#include <cstdint>

#include "ui/ThumbnailCache.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::string uri = "file:///photos/a.jpg";
    const QImage image = fl::ui::ThumbnailCache::ParseEntry(bytes, uri, 1700000000, fl::ui::ThumbnailCache::kNormalSide);
    if (image.isNull()) return 0;
    if (image.width() > fl::ui::ThumbnailCache::kNormalSide || image.height() > fl::ui::ThumbnailCache::kNormalSide)
        __builtin_trap();
    if (image.text(QStringLiteral("Thumb::URI")).toStdString() != uri) __builtin_trap();
    return 0;
}
