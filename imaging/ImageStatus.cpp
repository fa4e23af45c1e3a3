// Names of the image result codes.
#include "imaging/ImageStatus.h"

namespace fl {

const char* ImageStatusName(ImageStatus status) {
    // Every enumerator has its own case and there is no default, so a compiler can warn when a new
    // code lacks a name.
    switch (status) {
        case ImageStatus::Ok: return "Ok";
        case ImageStatus::OpenFailed: return "OpenFailed";
        case ImageStatus::NotRecognised: return "NotRecognised";
        case ImageStatus::Corrupt: return "Corrupt";
        case ImageStatus::Truncated: return "Truncated";
        case ImageStatus::TooLarge: return "TooLarge";
        case ImageStatus::Unsupported: return "Unsupported";
        case ImageStatus::InvalidArgument: return "InvalidArgument";
        case ImageStatus::OutOfMemory: return "OutOfMemory";
        case ImageStatus::WriteFailed: return "WriteFailed";
    }
    // Reached only for a value outside the enumeration, such as an integer cast to ImageStatus.
    return "?";
}

}  // namespace fl
