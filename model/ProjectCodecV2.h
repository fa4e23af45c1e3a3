// CProjectCodecV2: reads and writes project files of type 2, version 0, the type the
// program writes. Every spread record carries its background set; text records carry the
// alignment.
#pragma once

#include "model/ProjectCodec.h"

namespace fl {

class AtomicFileWriter;
class PageItem;

class CProjectCodecV2 final : public CProjectCodec {
public:
    static constexpr int kType = 2;
    static constexpr int kVersion = 0;

    CProjectCodecV2() : CProjectCodec(kType, kVersion) {}

    // Writes the whole book into a temporary file beside `path` and only then replaces
    // `path` with it. A photo or background picture that cannot be read gives
    // kProjectFileError and leaves `path` as it was.
    int Save(const std::string& path, const CBook& book, const CCustomColours& colours, WriteSeam& seam) override;
    bool IsLegacy() const override { return false; }

protected:
    bool AcceptsVersion(int version) const override { return version == kVersion; }

private:
    int WriteSpread(AtomicFileWriter& out, const CanvasPage& page);
    int WriteItem(AtomicFileWriter& out, const PageItem& item);
};

}  // namespace fl
