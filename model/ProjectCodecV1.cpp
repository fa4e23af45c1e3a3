// The type 1 project codec: reading is shared with type 2; writing is not offered.
#include "model/ProjectCodecV1.h"

namespace fl {

int CProjectCodecV1::Save(const std::string&, const CBook&, const CCustomColours&, WriteSeam&) {
    return kProjectBadStructure;
}

}  // namespace fl
