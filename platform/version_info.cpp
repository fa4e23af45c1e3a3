// Reading the version block of a binary.
#include "platform/version_info.h"

#include "platform/fs.h"

#include <cstdint>
#include <cstring>

namespace fl::platform {

const char* const kVersionFieldNames[12] = {
    "Comments",       "CompanyName",     "FileDescription", "FileVersion",
    "InternalName",   "LegalCopyright",  "LegalTrademarks", "OriginalFilename",
    "PrivateBuild",   "ProductName",     "ProductVersion",  "SpecialBuild",
};

namespace {

// sizeof counts the terminating NUL, so a block must begin with these characters and a zero byte,
// 11 bytes in all.
constexpr char kMagic[] = "FLVERSION1";
// Including the NUL in the comparison means a section name matches only if it ends right there,
// not if it merely starts with this text.
constexpr char kSectionName[] = ".fl_version";
// Caps on what is read: the whole file up to 1 GiB, and the version section up to 64 KiB.
constexpr size_t kMaxElfBytes = 1u << 30;
constexpr size_t kMaxBlockBytes = 64 * 1024;

// Little- or big-endian field reader that refuses anything outside the image.
class Reader {
public:
    // Holds a reference to the vector, which must outlive the Reader.
    Reader(const std::vector<unsigned char>& data, bool bigEndian) : d_(data), be_(bigEndian) {}
    bool Get(uint64_t offset, unsigned size, uint64_t* out) const {
        // The size is compared with the bytes left after the offset, so offset + size is never
        // computed and cannot overflow.
        if (offset > d_.size() || size > d_.size() - offset) return false;
        uint64_t v = 0;
        for (unsigned i = 0; i < size; ++i) {
            // For bytes 01 02 at the offset with size 2, big-endian gives 0x0102 and little-endian
            // gives 0x0201.
            unsigned shift = be_ ? 8 * (size - 1 - i) : 8 * i;
            v |= static_cast<uint64_t>(d_[offset + i]) << shift;
        }
        *out = v;
        return true;
    }

private:
    const std::vector<unsigned char>& d_;
    bool be_;
};

}  // namespace

std::optional<std::vector<unsigned char>> VersionBlock::SectionFromElf(const std::vector<unsigned char>& elf) {
    if (elf.size() < 16 || std::memcmp(elf.data(), "\x7f" "ELF", 4) != 0) return std::nullopt;
    // Byte 4 is the ELF class (1 = 32-bit, 2 = 64-bit) and byte 5 the data encoding (1 =
    // little-endian, 2 = big-endian). Any other value is rejected.
    bool is64 = elf[4] == 2;
    if (elf[4] != 1 && elf[4] != 2) return std::nullopt;
    if (elf[5] != 1 && elf[5] != 2) return std::nullopt;
    Reader r(elf, elf[5] == 2);
    const unsigned addr = is64 ? 8 : 4;

    uint64_t shoff, shentsize, shnum, shstrndx;
    // These are the ELF header fields e_shoff, e_shentsize, e_shnum and e_shstrndx; their offsets
    // depend on the class.
    if (!r.Get(is64 ? 0x28 : 0x20, addr, &shoff) || !r.Get(is64 ? 0x3A : 0x2E, 2, &shentsize) ||
        !r.Get(is64 ? 0x3C : 0x30, 2, &shnum) || !r.Get(is64 ? 0x3E : 0x32, 2, &shstrndx))
        return std::nullopt;
    // An entry must be at least the standard section-header size, 0x40 or 0x28, so the name,
    // offset and size fields read from it lie within that entry.
    if (shoff == 0 || shnum == 0 || shstrndx >= shnum || shentsize < (is64 ? 0x40u : 0x28u))
        return std::nullopt;

    auto sectionAt = [&](uint64_t index, uint64_t* name, uint64_t* offset, uint64_t* size) {
        // For example, shoff 0x1000, entry size 0x40 and index 3 give a header at 0x10C0. Reader
        // rejects any field outside the image.
        uint64_t h = shoff + index * shentsize;
        return r.Get(h, 4, name) && r.Get(h + (is64 ? 0x18 : 0x10), addr, offset) &&
               r.Get(h + (is64 ? 0x20 : 0x14), addr, size);
    };
    uint64_t strName, strOff, strSize;
    if (!sectionAt(shstrndx, &strName, &strOff, &strSize)) return std::nullopt;
    // The section-name string table has to lie wholly inside the image before names are compared
    // against it.
    if (strOff > elf.size() || strSize > elf.size() - strOff) return std::nullopt;

    for (uint64_t i = 0; i < shnum; ++i) {
        uint64_t name, off, size;
        if (!sectionAt(i, &name, &off, &size)) return std::nullopt;
        // name is an offset into the string table. At least sizeof kSectionName bytes must remain
        // after it, so the memcmp stays inside the table.
        if (name >= strSize || strSize - name < sizeof kSectionName) continue;
        if (std::memcmp(elf.data() + strOff + name, kSectionName, sizeof kSectionName) != 0) continue;
        // The first section with a matching name decides the result. If it is out of bounds or
        // over the cap, the search ends instead of trying later sections.
        if (off > elf.size() || size > elf.size() - off || size > kMaxBlockBytes) return std::nullopt;
        return std::vector<unsigned char>(elf.begin() + static_cast<std::ptrdiff_t>(off),
                                          elf.begin() + static_cast<std::ptrdiff_t>(off + size));
    }
    return std::nullopt;
}

std::optional<VersionBlock> VersionBlock::Parse(const std::vector<unsigned char>& section) {
    std::string text(section.begin(), section.end());
    if (text.size() < sizeof kMagic || std::memcmp(text.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    VersionBlock block;
    // Key/value pairs start just after the magic and its NUL. Each key and value is
    // NUL-terminated.
    size_t pos = sizeof kMagic;
    for (;;) {
        size_t keyEnd = text.find('\0', pos);
        if (keyEnd == std::string::npos) return std::nullopt;  // unterminated
        // Any bytes after the empty key are ignored.
        if (keyEnd == pos) break;                              // the closing empty key
        size_t valueEnd = text.find('\0', keyEnd + 1);
        if (valueEnd == std::string::npos) return std::nullopt;
        // emplace does not overwrite, so for a key that appears twice the first value is kept.
        block.values_.emplace(text.substr(pos, keyEnd - pos), text.substr(keyEnd + 1, valueEnd - keyEnd - 1));
        pos = valueEnd + 1;
    }
    return block;
}

std::optional<VersionBlock> VersionBlock::ReadFromFile(const std::string& path) {
    auto bytes = ReadFileBytes(path, kMaxElfBytes);
    if (!bytes) return std::nullopt;
    auto section = SectionFromElf(*bytes);
    if (!section) return std::nullopt;
    return Parse(*section);
}

std::optional<std::string> VersionBlock::Query(const std::string& path) const {
    // Paths are matched exactly, including case and backslashes.
    auto it = values_.find(path);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

}  // namespace fl::platform
