// The process-wide custom colours.
#include "model/CustomColours.h"

namespace fl {

CCustomColours& CCustomColours::Instance() {
    static CCustomColours colours;
    return colours;
}

}  // namespace fl
