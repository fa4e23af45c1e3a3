// Loading Resource.so and reading its catalogue; every offset and length is checked first.
#include "platform/resource_module.h"

#include "platform/bytes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fl::platform {

namespace {

// Caps applied while parsing, so a damaged catalogue cannot make the parser allocate or recurse
// without bound. kMaxImageSide limits one decoded image to 1024 × 1024 pixels, which is 4 MiB of
// pixel data.
constexpr uint32_t kMaxEntries = 65536;
constexpr uint32_t kMaxNameLength = 255;
constexpr int kMaxImageSide = 1024;
constexpr int kMaxBitmapSide = 16384;
// The top level of a menu is depth 0 and depth 8 is still accepted, so popups may nest at most
// eight levels below the menu bar.
constexpr int kMaxMenuDepth = 8;
constexpr size_t kMaxMenuItems = 4096;
constexpr size_t kMaxIconImages = 16;
// A resource module is a few megabytes; anything far larger is not one of ours.
constexpr uint64_t kMaxModuleFileSize = 512ull << 20;

// Every integer in a catalogue and in a BMP header is little-endian.
uint16_t Get16(const uint8_t* p) { return GetLe16(p); }
uint32_t Get32(const uint8_t* p) { return GetLe32(p); }

// Sequential reader over a byte span; every read is checked, a failed read latches.
class Reader {
public:
    // Reader does not own the bytes; the span it is given must outlive it and every span that
    // Bytes returns.
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    bool AtEnd() const { return pos_ == bytes_.size(); }
    size_t remaining() const { return bytes_.size() - pos_; }

    // A failed read returns 0 and leaves the position where it was. Callers therefore read a whole
    // group of fields and then check ok() once.
    uint8_t U8() { return Need(1) ? bytes_[pos_++] : 0; }
    uint16_t U16() {
        if (!Need(2)) return 0;
        uint16_t v = Get16(bytes_.data() + pos_);
        pos_ += 2;
        return v;
    }
    uint32_t U32() {
        if (!Need(4)) return 0;
        uint32_t v = Get32(bytes_.data() + pos_);
        pos_ += 4;
        return v;
    }
    // The returned span points into the reader's buffer, not a copy; it is empty when the read
    // fails.
    std::span<const uint8_t> Bytes(size_t n) {
        if (!Need(n)) return {};
        auto s = bytes_.subspan(pos_, n);
        pos_ += n;
        return s;
    }

private:
    // n is compared against the bytes left rather than computing pos_ + n, so a huge n cannot
    // wrap. Once ok_ is false, every later read fails as well. Example: with 3 bytes, U32() fails,
    // and a following U8() also returns 0.
    bool Need(size_t n) {
        if (!ok_ || n > bytes_.size() - pos_) {
            ok_ = false;
            return false;
        }
        return true;
    }
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Always returns false, so callers can write `return Fail(...)`. why is written without a null
// check and must point to a string.
bool Fail(std::string* why, const std::string& text) {
    *why = text;
    return false;
}

// The table is built once, on first use; C++ makes concurrent first callers wait for that single
// initialisation.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

// Does no inversion itself: the caller starts from 0xFFFFFFFF and complements the result, as
// Checksum does, so a CRC can be fed in several pieces.
uint32_t CrcUpdate(uint32_t crc, const uint8_t* p, size_t n) {
    const auto& t = CrcTable();
    for (size_t i = 0; i < n; ++i) crc = t[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

// Besides bad structure, rejects any zero byte, overlong forms, surrogates and code points above
// U+10FFFF. Strings and menu labels that pass therefore never hold an embedded NUL. Example: C0 80
// decodes to 0, which is below kMin[2] = 0x80, and is refused.
bool IsValidUtf8(std::span<const uint8_t> s) {
    size_t i = 0;
    while (i < s.size()) {
        uint8_t c = s[i];
        if (c == 0) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        uint32_t cp;
        // Continuation bytes (0x80–0xBF) and 0xF8–0xFF cannot start a sequence and fall to the
        // final else.
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Refuses a sequence that is cut off by the end of the span.
        if (s.size() - i < len) return false;
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // The smallest code point that needs each length; a smaller one in that many bytes is
        // overlong.
        static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

// A BMP file as the imaging layer reads it: uncompressed, 24 bits, rows padded to 4 bytes.
bool IsValidBitmap(std::span<const uint8_t> b, std::string* why) {
    // 54 bytes is the 14-byte file header plus the smallest, 40-byte, info header; all fields
    // below are read from their fixed offsets within those bytes.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return Fail(why, "not a BMP file");
    const uint8_t* p = b.data();
    uint32_t fileSize = Get32(p + 2);
    uint32_t offBits = Get32(p + 10);
    uint32_t infoSize = Get32(p + 14);
    int32_t width = static_cast<int32_t>(Get32(p + 18));
    int32_t height = static_cast<int32_t>(Get32(p + 22));
    uint16_t planes = Get16(p + 26);
    uint16_t bits = Get16(p + 28);
    uint32_t compression = Get32(p + 30);
    // The size field must match the payload exactly, not just fit inside it.
    if (fileSize != b.size()) return Fail(why, "BMP size field disagrees");
    // The size is at least 54 here, so b.size() - 14 cannot underflow.
    if (infoSize < 40 || infoSize > b.size() - 14) return Fail(why, "bad BMP header");
    if (planes != 1 || bits != 24 || compression != 0) return Fail(why, "BMP is not 24-bit");
    // A negative height means rows stored top to bottom; width must be positive and neither side
    // may be zero.
    if (width <= 0 || width > kMaxBitmapSide || height == 0 || height < -kMaxBitmapSide ||
        height > kMaxBitmapSide) {
        return Fail(why, "BMP size out of range");
    }
    // Each row is 3 bytes per pixel, rounded up to a multiple of 4. Example: width 5 gives 15,
    // then 18 & ~3 = 16.
    uint64_t stride = (static_cast<uint64_t>(width) * 3 + 3) & ~uint64_t{3};
    // Height is widened before negation, so |height| is taken without int32 overflow.
    uint64_t rows = static_cast<uint64_t>(height < 0 ? -static_cast<int64_t>(height) : height);
    // The short-circuit order ensures b.size() - offBits is only computed once offBits ≤ b.size().
    // Example: width 5 and height 2 need 32 pixel bytes after offBits.
    if (offBits < 14 + infoSize || offBits > b.size() || stride * rows > b.size() - offBits) {
        return Fail(why, "BMP pixels out of bounds");
    }
    return true;
}

// Reads from a shared reader and does not require it to be at the end, so cursors and icons can
// check for trailing bytes themselves.
std::optional<ResourceImage> ReadImage(Reader& r) {
    ResourceImage img;
    img.width = r.U16();
    img.height = r.U16();
    if (!r.ok() || img.width < 1 || img.height < 1 || img.width > kMaxImageSide ||
        img.height > kMaxImageSide) {
        return std::nullopt;
    }
    size_t count = static_cast<size_t>(img.width) * static_cast<size_t>(img.height);
    // Checks the bytes left before resizing, so the allocation is bounded by the payload. Dividing
    // avoids overflow. Example: 2 × 3 pixels need 24 bytes.
    if (r.remaining() / 4 < count) return std::nullopt;
    img.pixels.resize(count);
    for (auto& px : img.pixels) px = r.U32();
    if (!r.ok()) return std::nullopt;
    return img;
}

// The hotspot precedes the image and must fall inside it; trailing bytes after the image reject
// the cursor.
std::optional<CursorImage> ParseCursor(std::span<const uint8_t> bytes) {
    Reader r(bytes);
    CursorImage c;
    c.hotspotX = r.U16();
    c.hotspotY = r.U16();
    auto img = ReadImage(r);
    if (!img || !r.AtEnd() || c.hotspotX >= img->width || c.hotspotY >= img->height) {
        return std::nullopt;
    }
    c.image = std::move(*img);
    return c;
}

// Needs 1 to 16 images that together use up the payload exactly.
std::optional<std::vector<ResourceImage>> ParseIcon(std::span<const uint8_t> bytes) {
    Reader r(bytes);
    uint16_t count = r.U16();
    if (!r.ok() || count == 0 || count > kMaxIconImages) return std::nullopt;
    std::vector<ResourceImage> images;
    for (uint16_t i = 0; i < count; ++i) {
        auto img = ReadImage(r);
        if (!img) return std::nullopt;
        images.push_back(std::move(*img));
    }
    if (!r.AtEnd()) return std::nullopt;
    // Sorting only by width keeps images of equal width in file order; this gives LoadIcon its
    // smallest-first order.
    std::stable_sort(images.begin(), images.end(),
                     [](const ResourceImage& a, const ResourceImage& b) { return a.width < b.width; });
    return images;
}

// Records are 8 bytes and the size must be a multiple of 8, so the reader never runs short inside
// a record and ok() needs no check.
std::optional<std::vector<AcceleratorEntry>> ParseAccelerators(std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes.size() % 8 != 0) return std::nullopt;
    std::vector<AcceleratorEntry> table;
    Reader r(bytes);
    while (!r.AtEnd()) {
        uint16_t flags = r.U16();
        AcceleratorEntry e;
        e.key = r.U16();
        e.command = r.U16();
        r.U16();  // padding
        // The end mark is removed from the stored flags; callers never see it.
        bool last = (flags & rescat::kAccelLastEntry) != 0;
        e.flags = flags & static_cast<uint16_t>(~rescat::kAccelLastEntry);
        // Any bit other than the four named accelerator bits and 0x02 rejects the table.
        if (e.flags & ~(kAccelVirtKey | kAccelShift | kAccelControl | kAccelAlt | 0x02)) {
            return std::nullopt;
        }
        table.push_back(e);
        // Example: in a table of 3 records, a mark on the second, or no mark on the third, rejects
        // the whole table.
        if (last != r.AtEnd()) return std::nullopt;  // the end mark sits on the last record only
    }
    return table;
}

// Depth-first: a popup's children follow its own record in the bytes. total is shared by the whole
// tree, so 4096 is a limit on all items at every depth combined.
bool ReadMenuItems(Reader& r, int depth, size_t& total, std::vector<MenuItem>& out) {
    if (depth > kMaxMenuDepth) return false;
    uint16_t count = r.U16();
    if (!r.ok()) return false;
    for (uint16_t i = 0; i < count; ++i) {
        // Counted before the item is read, so a count field of 65535 fails at item 4097 instead of
        // running on.
        if (++total > kMaxMenuItems) return false;
        MenuItem item;
        uint8_t type = r.U8();
        uint8_t flags = r.U8();
        item.command = r.U32();
        // If the length read fails it returns 0, but Bytes also fails because the reader has
        // latched; the ok() check below catches both.
        auto label = r.Bytes(r.U16());
        // Rejects unknown item types, any flag bit other than grayed, and labels that are not
        // UTF-8. A separator's command is read and kept as stored.
        if (!r.ok() || type > 2 || (flags & ~rescat::kMenuGrayed) || !IsValidUtf8(label)) {
            return false;
        }
        item.type = static_cast<MenuItem::Type>(type);
        item.grayed = (flags & rescat::kMenuGrayed) != 0;
        item.label.assign(label.begin(), label.end());
        if (item.type == MenuItem::Type::Popup && !ReadMenuItems(r, depth + 1, total, item.items)) {
            return false;
        }
        out.push_back(std::move(item));
    }
    return true;
}

// The item tree must take up the payload exactly.
std::optional<Menu> ParseMenu(std::span<const uint8_t> bytes) {
    Reader r(bytes);
    Menu menu;
    size_t total = 0;
    if (!ReadMenuItems(r, 0, total, menu.items) || !r.AtEnd()) return std::nullopt;
    return menu;
}

// Checks a payload of one of the kinds this module knows; other types are opaque bytes.
bool ValidPayload(uint32_t type, std::span<const uint8_t> data, std::string* why) {
    // Each known kind is fully parsed here, once, when the catalogue is loaded, so the later Load*
    // calls that re-parse the same bytes succeed. Dialogs and custom types such as JPEG are
    // accepted unchecked.
    switch (type) {
    case static_cast<uint32_t>(ResourceKind::String):
        if (!IsValidUtf8(data)) return Fail(why, "string is not UTF-8");
        return true;
    case static_cast<uint32_t>(ResourceKind::Bitmap):
        return IsValidBitmap(data, why);
    case static_cast<uint32_t>(ResourceKind::Menu):
        if (!ParseMenu(data)) return Fail(why, "damaged menu");
        return true;
    case static_cast<uint32_t>(ResourceKind::Accelerator):
        if (!ParseAccelerators(data)) return Fail(why, "damaged accelerator table");
        return true;
    case static_cast<uint32_t>(ResourceKind::Cursor):
        if (!ParseCursor(data)) return Fail(why, "damaged cursor");
        return true;
    case static_cast<uint32_t>(ResourceKind::Icon):
        if (!ParseIcon(data)) return Fail(why, "damaged icon");
        return true;
    default:
        return true;
    }
}

// Only a–z change; bytes of 0x80 and above are kept, so non-ASCII names match only byte for byte.
std::string UpperAscii(std::string_view s) {
    std::string u(s);
    for (char& c : u) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return u;
}

// Unlike Fail, error may be null, and then the text is dropped.
void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// Where a file's loadable segments lie, read from its ELF program headers.
struct LoadSegment {
    // vaddr is relative to the library's load base; fileSize counts only the bytes backed by the
    // file, not zero-filled memory past them.
    uint64_t vaddr;
    uint64_t fileSize;
};

// Reads exactly n bytes at offset; false on a short read.
bool ReadAt(int fd, void* buf, size_t n, off_t offset) {
    auto* p = static_cast<uint8_t*>(buf);
    while (n > 0) {
        // pread leaves the descriptor's file offset alone; a signal interruption is retried, and 0
        // means the file ended before n bytes.
        ssize_t got = ::pread(fd, p, n, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        n -= static_cast<size_t>(got);
        offset += got;
    }
    return true;
}

// A truncated library would map pages past the end of its file, and touching them kills the
// process; so the file's segments are checked against its size before it is handed to dlopen.
bool CheckElfFile(const std::string& path, std::vector<LoadSegment>* segments, std::string* why) {
    // Closer closes the descriptor on every return path below.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(why, "cannot open: " + std::string(std::strerror(errno)));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Only a regular file has a meaningful st_size for the bounds checks that follow.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return Fail(why, "not a regular file");
    uint64_t fileSize = static_cast<uint64_t>(st.st_size);
    if (fileSize > kMaxModuleFileSize) return Fail(why, "file too large");

    ElfW(Ehdr) eh{};
    // The ELF header is read only when the file is large enough to hold it, and its magic must
    // match.
    if (fileSize < sizeof eh || !ReadAt(fd, &eh, sizeof eh, 0) ||
        std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0) {
        return Fail(why, "not a shared library");
    }
    // Class must match the running process (64- or 32-bit), byte order must be little-endian, the
    // type a shared object, and program header entries must be the size this code reads. e_phnum
    // of 1..64 bounds the allocation below.
    if (eh.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
        eh.e_ident[EI_DATA] != ELFDATA2LSB || eh.e_type != ET_DYN ||
        eh.e_phentsize != sizeof(ElfW(Phdr)) || eh.e_phnum == 0 || eh.e_phnum > 64) {
        return Fail(why, "not a shared library of this machine");
    }
    // Both ends are computed in 64 bits, so offset plus table size cannot wrap.
    uint64_t phEnd = static_cast<uint64_t>(eh.e_phoff) + uint64_t{eh.e_phnum} * sizeof(ElfW(Phdr));
    uint64_t shEnd = static_cast<uint64_t>(eh.e_shoff) + uint64_t{eh.e_shnum} * eh.e_shentsize;
    // The section headers come last in the file; a cut anywhere shows there.
    if (phEnd > fileSize || shEnd > fileSize) return Fail(why, "file is truncated");
    std::vector<ElfW(Phdr)> ph(eh.e_phnum);
    if (!ReadAt(fd, ph.data(), ph.size() * sizeof(ElfW(Phdr)), static_cast<off_t>(eh.e_phoff))) {
        return Fail(why, "file is truncated");
    }
    for (const auto& h : ph) {
        // Only PT_LOAD segments map file pages into memory.
        if (h.p_type != PT_LOAD) continue;
        // Written so that fileSize - p_offset is never taken when p_offset is past the end.
        if (h.p_offset > fileSize || h.p_filesz > fileSize - h.p_offset) {
            return Fail(why, "file is truncated");
        }
        // Kept for Load, which uses them to bound how far the catalogue may be read.
        segments->push_back({h.p_vaddr, h.p_filesz});
    }
    if (segments->empty()) return Fail(why, "not a shared library");
    return true;
}

}  // namespace

// Only one of handle or owned holds the catalogue; both maps store spans into that storage. The
// spans are valid only as long as this Impl lives.
struct ResourceModule::Impl {
    void* handle = nullptr;       // dlopen handle, when the catalogue lives in a library
    std::vector<uint8_t> owned;   // the catalogue, when it was given as bytes
    // std::map keeps keys ordered by (type, id), which Ids relies on for ascending order.
    std::map<std::pair<uint32_t, uint32_t>, std::span<const uint8_t>> numbered;
    // Names are stored upper-case, so keys sort by upper-cased bytes within a type.
    std::map<std::pair<uint32_t, std::string>, std::span<const uint8_t>> named;

    ~Impl() {
        if (handle) dlclose(handle);
    }

    bool Parse(std::span<const uint8_t> cat, std::string* error);
};

// Stops at the first problem. The maps may be left partly filled, but both callers discard the
// Impl on failure.
bool ResourceModule::Impl::Parse(std::span<const uint8_t> cat, std::string* error) {
    auto fail = [&](const std::string& why) {
        SetError(error, "damaged resource catalogue: " + why);
        return false;
    };
    if (cat.size() < rescat::kHeaderSize) return fail("too short");
    const uint8_t* h = cat.data();
    if (std::memcmp(h, rescat::kMagic, sizeof rescat::kMagic) != 0) return fail("bad magic");
    // A version mismatch gets its own message, without the "damaged" prefix.
    if (Get16(h + 8) != rescat::kVersion) {
        SetError(error, "resource catalogue of an unknown version");
        return false;
    }
    if (Get16(h + 10) != rescat::kHeaderSize) return fail("bad header size");
    uint32_t total = Get32(h + 12);
    if (total < rescat::kHeaderSize || total > cat.size()) return fail("truncated");
    // Bytes past total are ignored; for a loaded library, the span given runs on to the end of the
    // segment.
    cat = cat.first(total);
    // The checksum covers exactly the total bytes, with the checksum field read as zero.
    if (Get32(h + rescat::kChecksumOffset) != rescat::Checksum(cat)) return fail("checksum mismatch");

    uint32_t count = Get32(h + 20);
    uint64_t entryOff = Get32(h + 24);
    uint64_t namesOff = Get32(h + 28), namesSize = Get32(h + 32);
    uint64_t dataOff = Get32(h + 36), dataSize = Get32(h + 40);
    if (count > kMaxEntries) return fail("too many entries");
    // count ≤ 65536 keeps count × 24 at 1572864 at most. The pool checks test each offset before
    // subtracting it from total.
    if (entryOff < rescat::kHeaderSize || entryOff + uint64_t{count} * rescat::kEntrySize > total ||
        namesOff > total || namesSize > total - namesOff || dataOff > total ||
        dataSize > total - dataOff) {
        return fail("section out of bounds");
    }
    auto names = cat.subspan(namesOff, namesSize);
    auto data = cat.subspan(dataOff, dataSize);

    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = cat.data() + entryOff + uint64_t{i} * rescat::kEntrySize;
        uint32_t type = Get32(e), id = Get32(e + 4);
        uint64_t nameOff = Get32(e + 8), nameLen = Get32(e + 12);
        uint64_t off = Get32(e + 16), len = Get32(e + 20);
        // Data offsets are relative to the data pool, so they are checked against its size rather
        // than against the whole catalogue.
        if (off > data.size() || len > data.size() - off) return fail("entry data out of bounds");
        auto payload = data.subspan(off, len);
        std::string why;
        if (!ValidPayload(type, payload, &why)) {
            return fail(why + " (type " + std::to_string(type) + ", id " + std::to_string(id) + ")");
        }
        // A name length of 0 marks a numeric entry; its name offset is not looked at.
        if (nameLen == 0) {
            if (!numbered.emplace(std::make_pair(type, id), payload).second) {
                return fail("duplicate entry");
            }
            continue;
        }
        // A named entry must have id 0.
        if (nameLen > kMaxNameLength || nameOff > names.size() || nameLen > names.size() - nameOff ||
            id != 0) {
            return fail("entry name out of bounds");
        }
        auto nb = names.subspan(nameOff, nameLen);
        std::string name(nb.begin(), nb.end());
        // Stored names must already be upper-case and free of NUL. FindNamed upper-cases its
        // query, so "Logo" finds a stored "LOGO".
        if (name.find('\0') != std::string::npos || UpperAscii(name) != name) {
            return fail("bad entry name");
        }
        // The same name may appear under different types, but not twice under one type.
        if (!named.emplace(std::make_pair(type, std::move(name)), payload).second) {
            return fail("duplicate entry");
        }
    }
    return true;
}

ResourceModule::ResourceModule(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ResourceModule::~ResourceModule() = default;

std::unique_ptr<ResourceModule> ResourceModule::FromCatalogue(std::vector<uint8_t> bytes,
                                                              std::string* error) {
    // The bytes are moved into the Impl before parsing, so the spans point into the vector it
    // owns. Moving the Impl pointer later does not move that buffer.
    auto impl = std::make_unique<Impl>();
    impl->owned = std::move(bytes);
    if (!impl->Parse(impl->owned, error)) return nullptr;
    return std::unique_ptr<ResourceModule>(new ResourceModule(std::move(impl)));
}

std::unique_ptr<ResourceModule> ResourceModule::Load(const std::string& path, std::string* error) {
    // dlopen searches the library path for a bare name; we mean the file itself.
    std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    std::vector<LoadSegment> segments;
    std::string why;
    // The file is checked before dlopen maps it, so a truncated file is refused with a reason.
    if (!CheckElfFile(file, &segments, &why)) {
        SetError(error, path + ": " + why);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // RTLD_NOW resolves every symbol now, so unresolved symbols fail here; RTLD_LOCAL keeps the
    // module's symbols out of the global lookup scope.
    impl->handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!impl->handle) {
        const char* e = dlerror();
        SetError(error, path + ": cannot load: " + (e ? e : "unknown error"));
        return nullptr;
    }
    // Clears any pending error before dlsym, as dlerror reports the last error seen.
    dlerror();
    void* sym = dlsym(impl->handle, rescat::kResourceCatalogueSymbol);
    struct link_map* map = nullptr;
    if (!sym || dlinfo(impl->handle, RTLD_DI_LINKMAP, &map) != 0 || !map) {
        SetError(error, path + ": not a resource module");
        return nullptr;
    }
    // The catalogue may extend at most to the end of the file-backed part of its segment.
    uint64_t at = reinterpret_cast<uintptr_t>(sym) - map->l_addr;
    std::span<const uint8_t> available;
    for (const auto& s : segments) {
        if (at >= s.vaddr && at - s.vaddr < s.fileSize) {
            available = {static_cast<const uint8_t*>(sym), static_cast<size_t>(s.fileSize - (at - s.vaddr))};
            break;
        }
    }
    // The symbol lies in no file-backed part of any PT_LOAD segment, for example in zero-filled
    // memory.
    if (available.empty()) {
        SetError(error, path + ": resource catalogue lies outside the module");
        return nullptr;
    }
    // Parse then trims the span down to the catalogue's own total size.
    if (!impl->Parse(available, &why)) {
        SetError(error, path + ": " + why);
        return nullptr;
    }
    return std::unique_ptr<ResourceModule>(new ResourceModule(std::move(impl)));
}

// A missing string gives an empty result; present strings were checked at load to be UTF-8 without
// NUL.
std::string ResourceModule::String(uint32_t id) const {
    auto s = Find(ResourceKind::String, id);
    return std::string(s.begin(), s.end());
}

// The span points into the module's storage and is valid while the module lives.
std::span<const uint8_t> ResourceModule::Find(ResourceKind kind, uint32_t id) const {
    auto it = impl_->numbered.find({static_cast<uint32_t>(kind), id});
    return it == impl_->numbered.end() ? std::span<const uint8_t>{} : it->second;
}

std::span<const uint8_t> ResourceModule::FindNamed(uint32_t type, std::string_view name) const {
    auto it = impl_->named.find({type, UpperAscii(name)});
    return it == impl_->named.end() ? std::span<const uint8_t>{} : it->second;
}

// Each call parses again and returns a fresh Menu; nullopt only when the menu is missing.
std::optional<Menu> ResourceModule::LoadMenu(uint32_t id) const {
    auto b = Find(ResourceKind::Menu, id);
    if (b.empty()) return std::nullopt;
    return ParseMenu(b);
}

std::optional<std::vector<AcceleratorEntry>> ResourceModule::LoadAccelerators(uint32_t id) const {
    auto b = Find(ResourceKind::Accelerator, id);
    if (b.empty()) return std::nullopt;
    return ParseAccelerators(b);
}

std::optional<CursorImage> ResourceModule::LoadCursor(uint32_t id) const {
    auto b = Find(ResourceKind::Cursor, id);
    if (b.empty()) return std::nullopt;
    return ParseCursor(b);
}

std::vector<ResourceImage> ResourceModule::LoadIcon(uint32_t id) const {
    auto b = Find(ResourceKind::Icon, id);
    if (b.empty()) return {};
    auto images = ParseIcon(b);
    // A missing icon and one that fails to parse both give an empty vector.
    return images ? std::move(*images) : std::vector<ResourceImage>{};
}

std::vector<uint32_t> ResourceModule::Ids(ResourceKind kind) const {
    std::vector<uint32_t> ids;
    uint32_t type = static_cast<uint32_t>(kind);
    // Starts at (type, 0), the smallest key of the type, and walks on while the type still
    // matches.
    for (auto it = impl_->numbered.lower_bound({type, 0});
         it != impl_->numbered.end() && it->first.first == type; ++it) {
        ids.push_back(it->first.second);
    }
    return ids;
}

std::vector<std::string> ResourceModule::Names(uint32_t type) const {
    std::vector<std::string> names;
    // The empty string is the smallest name, so the walk starts at the type's first entry; names
    // come out in byte order.
    for (auto it = impl_->named.lower_bound({type, std::string()});
         it != impl_->named.end() && it->first.first == type; ++it) {
        names.push_back(it->first.second);
    }
    return names;
}

namespace {
// The lock orders setters; g_currentOwner keeps the module alive; readers only load g_current and
// take no lock.
std::mutex g_currentLock;
std::unique_ptr<ResourceModule> g_currentOwner;
std::atomic<const ResourceModule*> g_current{nullptr};
}  // namespace

void SetCurrentResourceModule(std::unique_ptr<ResourceModule> module) {
    std::lock_guard lock(g_currentLock);
    // The release store pairs with the acquire load in CurrentResourceModule, so a reader sees a
    // fully built module.
    g_current.store(module.get(), std::memory_order_release);
    // Replacing the owner destroys the previous module here; for a loaded library this also runs
    // dlclose.
    g_currentOwner = std::move(module);
}

const ResourceModule* CurrentResourceModule() {
    return g_current.load(std::memory_order_acquire);
}

namespace rescat {
// Because the field reads as zero, the checksum can be computed first and then written into the
// catalogue. A catalogue too short to hold the field is checksummed whole.
uint32_t Checksum(std::span<const uint8_t> catalogue) {
    uint32_t crc = 0xFFFFFFFFu;
    if (catalogue.size() < kChecksumOffset + 4) {
        return ~CrcUpdate(crc, catalogue.data(), catalogue.size());
    }
    static constexpr uint8_t kZero[4] = {0, 0, 0, 0};
    // Hashes bytes 0–15, then four zeros in place of bytes 16–19, then the rest.
    crc = CrcUpdate(crc, catalogue.data(), kChecksumOffset);
    crc = CrcUpdate(crc, kZero, 4);
    crc = CrcUpdate(crc, catalogue.data() + kChecksumOffset + 4,
                    catalogue.size() - kChecksumOffset - 4);
    return ~crc;
}
}  // namespace rescat

}  // namespace fl::platform
