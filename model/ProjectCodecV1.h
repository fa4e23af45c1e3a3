// CProjectCodecV1: reads project files of the older type 1 (versions 0 and 1): one
// background set for all inner pages, no set names in the spread records and no text
// alignment. The program never writes this type; the next save converts the book.
#pragma once

#include "model/ProjectCodec.h"

namespace fl {

class CProjectCodecV1 final : public CProjectCodec {
public:
    static constexpr int kType = 1;
    static constexpr int kMaxVersion = 1;

    CProjectCodecV1() : CProjectCodec(kType, kMaxVersion) {}

    // Type 1 is read only: kProjectBadStructure, nothing is written.
    int Save(const std::string& path, const CBook& book, const CCustomColours& colours, WriteSeam& seam) override;
    bool IsLegacy() const override { return true; }

protected:
    bool AcceptsVersion(int version) const override { return version >= 0 && version <= kMaxVersion; }
};

}  // namespace fl
