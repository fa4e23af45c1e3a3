// The resource module: every text, menu, keyboard table, cursor, icon and bitmap the editor
// shows, looked up by kind and numeric ID (or by custom type and name).
//
// The module is Resource.so in the program folder, a resource-only shared library whose one
// exported symbol is a catalogue of resources. Get one with ResourceModule::Load; start-up
// makes it the process-wide source of lookups with SetCurrentResourceModule. A module that
// is missing, is not a resource module or holds a damaged catalogue is refused with a reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fl::platform {

// Kinds of resources, numbered as the Windows resource types they stand in for.
enum class ResourceKind : uint32_t {
    Cursor = 1,
    Bitmap = 2,
    Icon = 3,
    Menu = 4,
    Dialog = 5,
    String = 6,
    Accelerator = 9,
};

// Custom resource type of JPEG images, found by name.
inline constexpr uint32_t kJpegResourceType = 5000;

// One entry of a menu: a command, a separator or a popup with its own entries.
struct MenuItem {
    enum class Type : uint8_t { Command = 0, Separator = 1, Popup = 2 };
    Type type = Type::Command;
    uint32_t command = 0;        // commands only
    std::string label;           // UTF-8; "&" marks the mnemonic, "\t" precedes a key hint
    bool grayed = false;
    std::vector<MenuItem> items; // popups only
};

struct Menu {
    std::vector<MenuItem> items;
};

// Accelerator flags as in a Windows accelerator table.
inline constexpr uint16_t kAccelVirtKey = 0x01;
inline constexpr uint16_t kAccelShift = 0x04;
inline constexpr uint16_t kAccelControl = 0x08;
inline constexpr uint16_t kAccelAlt = 0x10;

struct AcceleratorEntry {
    uint16_t flags = 0;   // kAccel* bits
    uint16_t key = 0;     // Windows virtual-key code when kAccelVirtKey is set, else a character
    uint16_t command = 0;
};

// A picture with an alpha channel: pixels 0xAARRGGBB (straight alpha), rows top to bottom.
struct ResourceImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

struct CursorImage {
    ResourceImage image;
    int hotspotX = 0;
    int hotspotY = 0;
};

class ResourceModule {
public:
    // Loads a resource module file. Returns null with a reason in *error (when given) when
    // the file is missing, is not a shared library of this machine, exports no catalogue, or
    // its catalogue is damaged. A path without "/" is taken relative to the working folder.
    static std::unique_ptr<ResourceModule> Load(const std::string& path, std::string* error);

    // Builds a module from catalogue bytes held in memory (the resource builder checks its
    // output this way). Same checks and results as Load.
    static std::unique_ptr<ResourceModule> FromCatalogue(std::vector<uint8_t> bytes,
                                                         std::string* error);

    ~ResourceModule();
    ResourceModule(const ResourceModule&) = delete;
    ResourceModule& operator=(const ResourceModule&) = delete;

    // A string table entry as UTF-8; empty when missing.
    std::string String(uint32_t id) const;

    // The raw bytes of a resource; empty when missing. Bitmaps are the bytes of a Windows BMP
    // file (24 bits per pixel, bottom-up rows padded to 4 bytes).
    std::span<const uint8_t> Find(ResourceKind kind, uint32_t id) const;

    // A resource of a custom type by name (names compare without regard to ASCII case), for
    // example the JPEG bytes of type kJpegResourceType; empty when missing.
    std::span<const uint8_t> FindNamed(uint32_t type, std::string_view name) const;

    std::span<const uint8_t> Bitmap(uint32_t id) const { return Find(ResourceKind::Bitmap, id); }
    std::optional<Menu> LoadMenu(uint32_t id) const;
    std::optional<std::vector<AcceleratorEntry>> LoadAccelerators(uint32_t id) const;
    std::optional<CursorImage> LoadCursor(uint32_t id) const;
    // Every size of an icon, smallest first; empty when missing.
    std::vector<ResourceImage> LoadIcon(uint32_t id) const;

    // What the module holds: numeric IDs of one kind and names of one custom type, ascending.
    std::vector<uint32_t> Ids(ResourceKind kind) const;
    std::vector<std::string> Names(uint32_t type) const;

private:
    struct Impl;
    explicit ResourceModule(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The module every lookup of the process goes to. Start-up sets it once, before other
// threads run; setting it again releases the previous module.
void SetCurrentResourceModule(std::unique_ptr<ResourceModule> module);
const ResourceModule* CurrentResourceModule();

// Layout of the catalogue that Resource.so exports as the symbol kResourceCatalogueSymbol.
// All integers are little-endian.
//
//   header (48 bytes): magic "FLRESCAT", u16 version (1), u16 header size (48),
//     u32 total size, u32 checksum (CRC-32 of the whole catalogue with this field as 0),
//     u32 entry count, u32 entry table offset, u32 name pool offset, u32 name pool size,
//     u32 data offset, u32 data size, u32 reserved (0)
//   entry (24 bytes): u32 type, u32 id, u32 name offset, u32 name length (0 for numeric
//     IDs; named entries have id 0 and upper-case names), u32 data offset, u32 data length
//     (offsets relative to their pool)
//
// Payloads: strings are UTF-8; bitmaps are BMP files; accelerators are Windows accelerator
// table records (u16 flags, u16 key, u16 command, u16 padding; 0x80 in the last flags);
// an image is u16 width, u16 height and width × height u32 pixels 0xAARRGGBB; a cursor is
// u16 hotspot x, u16 hotspot y and an image; an icon is u16 count and that many images; a
// menu is u16 count and that many items, each u8 type (MenuItem::Type), u8 flags (1 grayed),
// u32 command, u16 label length, the label, and for a popup its own count and items.
namespace rescat {
inline constexpr char kMagic[8] = {'F', 'L', 'R', 'E', 'S', 'C', 'A', 'T'};
inline constexpr uint16_t kVersion = 1;
inline constexpr size_t kHeaderSize = 48;
inline constexpr size_t kEntrySize = 24;
inline constexpr size_t kChecksumOffset = 16;
inline constexpr uint8_t kAccelLastEntry = 0x80;
inline constexpr uint8_t kMenuGrayed = 0x01;
inline constexpr const char* kResourceCatalogueSymbol = "fl_resource_catalogue";

// CRC-32 of a catalogue, reading its checksum field as zero.
uint32_t Checksum(std::span<const uint8_t> catalogue);
}  // namespace rescat

}  // namespace fl::platform
