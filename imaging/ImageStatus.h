// Result codes of the image loaders and writers: why an image could not be read or written.
#pragma once

namespace fl {

enum class ImageStatus {
    Ok = 0,
    OpenFailed,       // the file cannot be opened or read
    NotRecognised,    // the bytes do not start the way this format starts
    Corrupt,          // the header or the data contradict the format or themselves
    Truncated,        // the data ends before the image does
    TooLarge,         // dimensions or memory beyond the bounds of ImageLimits.h
    Unsupported,      // a valid file of a kind we do not read (bit depth, compression, colours)
    InvalidArgument,  // the caller's bitmap or parameters cannot be used
    OutOfMemory,
    WriteFailed,      // the output file could not be written; the old file is unchanged
};

// A short English name of the code, for diagnostics and test output.
const char* ImageStatusName(ImageStatus status);

// Stores status in *out when out is given; returns status == Ok.
inline bool ReportStatus(ImageStatus status, ImageStatus* out) {
    if (out) *out = status;
    return status == ImageStatus::Ok;
}

}  // namespace fl
