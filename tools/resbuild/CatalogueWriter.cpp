// Building the resource catalogue that Resource.so embeds.
#include "tools/resbuild/CatalogueWriter.h"

#include "platform/bytes.h"

#include <cstring>
#include <tuple>

namespace fl::resbuild {

namespace {

// All catalogue fields are little-endian; these wrappers append to the end of out.
void Put16(std::vector<uint8_t>& out, uint32_t v) { platform::AppendLe16(out, v); }
void Put32(std::vector<uint8_t>& out, uint32_t v) { platform::AppendLe32(out, v); }

// Overwrites four bytes at offset at in place, so at + 4 must not exceed out.size().
void Set32(std::vector<uint8_t>& out, size_t at, uint32_t v) { platform::SetLe32(out.data() + at, v); }

// Image layout is a 16-bit width, a 16-bit height, then one 32-bit word per pixel in the order of
// img.pixels, with no row padding and no pixel count.
void PutImage(std::vector<uint8_t>& out, const platform::ResourceImage& img) {
    Put16(out, static_cast<uint32_t>(img.width));
    Put16(out, static_cast<uint32_t>(img.height));
    for (uint32_t px : img.pixels) Put32(out, px);
}

// Each item is a type byte, a flag byte, a 32-bit command, a 16-bit label length and the raw label
// bytes with no terminator. A popup's children follow it at once, depth first, each level with its
// own count, so a reader must recurse in the same order.
void PutMenuItems(std::vector<uint8_t>& out, const std::vector<platform::MenuItem>& items) {
    Put16(out, static_cast<uint32_t>(items.size()));
    for (const auto& item : items) {
        out.push_back(static_cast<uint8_t>(item.type));
        out.push_back(item.grayed ? platform::rescat::kMenuGrayed : 0);
        Put32(out, item.command);
        Put16(out, static_cast<uint32_t>(item.label.size()));
        out.insert(out.end(), item.label.begin(), item.label.end());
        if (item.type == platform::MenuItem::Type::Popup) PutMenuItems(out, item.items);
    }
}

}  // namespace

// Numeric entries carry 0 in the second key slot and an empty name, so they sort before every
// named entry of the same type. emplace never replaces: a duplicate keeps the first data and
// returns false.
bool CatalogueWriter::Add(uint32_t type, uint32_t id, std::vector<uint8_t> data) {
    return entries_.emplace(Key{type, 0, id, std::string()}, std::move(data)).second;
}

// Only ASCII a-z is upper-cased, so "logo" and "LOGO" land on the same key and the second call
// returns false; other bytes are kept as they are.
bool CatalogueWriter::AddNamed(uint32_t type, const std::string& name, std::vector<uint8_t> data) {
    std::string upper = name;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return entries_.emplace(Key{type, 1, 0, upper}, std::move(data)).second;
}

std::vector<uint8_t> CatalogueWriter::Build() const {
    namespace rc = platform::rescat;
    // The table gets six 32-bit words (24 bytes) per entry; names and data are blobs that the
    // table points into. Walking the map yields entries already in key order.
    std::vector<uint8_t> names, data, table;
    for (const auto& [key, bytes] : entries_) {
        const auto& [type, named, id, name] = key;
        // Payloads start on 4-byte boundaries, which keeps BMP rows easy to read in place.
        while (data.size() % 4) data.push_back(0);
        Put32(table, type);
        Put32(table, id);
        // Name offsets are relative to the names blob; numeric entries get offset 0 and length 0.
        Put32(table, named ? static_cast<uint32_t>(names.size()) : 0);
        Put32(table, static_cast<uint32_t>(name.size()));
        // The offset is taken after padding, so it is a multiple of 4: a 6-byte first payload sits
        // at 0, and the next starts at 8 after two zero bytes.
        Put32(table, static_cast<uint32_t>(data.size()));
        Put32(table, static_cast<uint32_t>(bytes.size()));
        names.insert(names.end(), name.begin(), name.end());
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    while (names.size() % 4) names.push_back(0);

    // The table starts right at kHeaderSize, so the fields written here must add up to exactly
    // kHeaderSize bytes. All offsets are counted from the start of the catalogue.
    std::vector<uint8_t> out(rc::kMagic, rc::kMagic + sizeof rc::kMagic);
    Put16(out, rc::kVersion);
    Put16(out, rc::kHeaderSize);
    size_t entryOff = rc::kHeaderSize;
    size_t namesOff = entryOff + table.size();
    size_t dataOff = namesOff + names.size();
    size_t total = dataOff + data.size();
    Put32(out, static_cast<uint32_t>(total));
    // The slot is zero while Checksum runs, so the sum covers the buffer with its own slot
    // cleared; kChecksumOffset must point at this word.
    Put32(out, 0);  // checksum, filled in last
    Put32(out, static_cast<uint32_t>(entries_.size()));
    Put32(out, static_cast<uint32_t>(entryOff));
    Put32(out, static_cast<uint32_t>(namesOff));
    Put32(out, static_cast<uint32_t>(names.size()));
    Put32(out, static_cast<uint32_t>(dataOff));
    Put32(out, static_cast<uint32_t>(data.size()));
    Put32(out, 0);
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), names.begin(), names.end());
    out.insert(out.end(), data.begin(), data.end());
    // Runs on the finished buffer, so bytes appended after this line would not be covered.
    Set32(out, rc::kChecksumOffset, rc::Checksum(out));
    return out;
}

std::vector<uint8_t> CatalogueWriter::EncodeMenu(const platform::Menu& menu) {
    std::vector<uint8_t> out;
    PutMenuItems(out, menu.items);
    return out;
}

std::vector<uint8_t> CatalogueWriter::EncodeAccelerators(
    const std::vector<platform::AcceleratorEntry>& table) {
    std::vector<uint8_t> out;
    // Each entry is 8 bytes: flags, key, command and a zero pad. Only the final entry gets
    // kAccelLastEntry, so the end is found without a count. An empty table gives no bytes.
    for (size_t i = 0; i < table.size(); ++i) {
        uint32_t flags = table[i].flags;
        if (i + 1 == table.size()) flags |= platform::rescat::kAccelLastEntry;
        Put16(out, flags);
        Put16(out, table[i].key);
        Put16(out, table[i].command);
        Put16(out, 0);
    }
    return out;
}

std::vector<uint8_t> CatalogueWriter::EncodeCursor(const platform::CursorImage& cursor) {
    std::vector<uint8_t> out;
    // The 16-bit hotspot x and y come before the image.
    Put16(out, static_cast<uint32_t>(cursor.hotspotX));
    Put16(out, static_cast<uint32_t>(cursor.hotspotY));
    PutImage(out, cursor.image);
    return out;
}

std::vector<uint8_t> CatalogueWriter::EncodeIcon(const std::vector<platform::ResourceImage>& images) {
    std::vector<uint8_t> out;
    // A 16-bit image count, then the images back to back in the given order.
    Put16(out, static_cast<uint32_t>(images.size()));
    for (const auto& img : images) PutImage(out, img);
    return out;
}

}  // namespace fl::resbuild
