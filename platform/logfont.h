// The 60-byte logical-font record as files and settings carry it: little-endian fields
// and a 32-byte face name in code page 932.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace fl::platform {

struct LogFont {
    int32_t height = 0;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    std::array<char, 32> faceName{};  // NUL-terminated CP932 bytes

    static constexpr size_t kSize = 60;

    // The face name up to its first NUL.
    std::string FaceName() const;
    // Copies at most 31 bytes, never cutting a two-byte character in half; zero-fills the rest.
    void SetFaceName(std::string_view cp932);

    std::array<uint8_t, kSize> Serialize() const;
    static LogFont Deserialize(const uint8_t* bytes);  // reads exactly kSize bytes

    bool operator==(const LogFont&) const = default;
};

}  // namespace fl::platform
