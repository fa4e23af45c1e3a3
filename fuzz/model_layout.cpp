// Feeds arbitrary bytes to the layout-file reader for every size and page kind: it must stay
// in bounds and quick, and every frame it returns must be a non-empty rectangle of sane size.
#include "model/LayoutCatalog.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto kFormats = {fl::CBookFormat::Create(0), fl::CBookFormat::Create(2), fl::CBookFormat::Create(7)};
    const std::string text(reinterpret_cast<const char*>(data), size);
    fl::CLayoutCatalog catalog("/nonexistent");
    for (const auto& format : kFormats)
        for (int sizeKind = 0; sizeKind <= 4; ++sizeKind)
            for (int pageKind = -1; pageKind <= 4; ++pageKind) {
                const int result = catalog.LoadText(text, sizeKind, pageKind, *format);
                if (result < 0 || result > 4) std::abort();
            }
    for (const fl::CLayoutCatalog::Layout& layout : catalog.Layouts()) {
        if (layout.size() > size_t(fl::CLayoutCatalog::kMaxFrames)) std::abort();
        for (const fl::Rect& r : layout)
            if (r.IsEmpty() || r.left < 0 || r.top < 0 || r.right > 1000000 || r.bottom > 1000000) std::abort();
    }
    return 0;
}
