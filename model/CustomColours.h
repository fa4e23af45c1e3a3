// CCustomColours: the user's 16 custom colours of the colour dialog, kept with each project
// file. One process-wide instance (Instance()); tests and tools may make their own.
#pragma once

#include <array>
#include <cstdint>

namespace fl {

class CCustomColours {
public:
    static constexpr int kCount = 16;
    static constexpr uint32_t kWhite = 0x00FFFFFF;
    using Colours = std::array<uint32_t, kCount>;

    // The process's colours, made (all white) on first use.
    static CCustomColours& Instance();

    CCustomColours() { colours_.fill(kWhite); }

    // Colours are 0x00BBGGRR. An index outside 0..15 reads white and writes nothing.
    uint32_t At(int index) const { return index >= 0 && index < kCount ? colours_[index] : kWhite; }
    void Set(int index, uint32_t colour) {
        if (index >= 0 && index < kCount) colours_[index] = colour;
    }
    const Colours& All() const { return colours_; }
    void SetAll(const Colours& colours) { colours_ = colours; }
    // The array the colour dialog edits in place.
    uint32_t* Data() { return colours_.data(); }

private:
    Colours colours_;
};

}  // namespace fl
