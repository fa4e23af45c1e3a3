// Damaged, truncated and foreign module files and catalogues are refused with a reason.
#include "platform/resource_module.h"
#include "tests/resources/resource_test_util.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace fl::platform {
namespace {

using test::ResourceModulePath;

// memcpy reads four bytes in host byte order with no alignment requirement; the caller must keep
// at + 4 within the vector.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    test::WriteAll(path, std::string(bytes.begin(), bytes.end()));
}

// A refusal requires both a null module and a non-empty error message; a silent null result counts
// as a failure.
void ExpectRefused(const std::string& path, const char* what) {
    std::string error;
    EXPECT_EQ(ResourceModule::Load(path, &error), nullptr) << what;
    EXPECT_FALSE(error.empty()) << what;
}

TEST(ResourceModuleLoad, RefusesFilesThatAreNoModule) {
    test::TempDir dir;
    std::string error;
    // The temporary folder is new, so this path names a file that does not exist, and the message
    // must include that path.
    EXPECT_EQ(ResourceModule::Load(dir / "Resource.so", &error), nullptr);
    EXPECT_NE(error.find(dir / "Resource.so"), std::string::npos) << "the message names the file: " << error;

    test::WriteAll(dir / "empty.so", "");
    test::WriteAll(dir / "text.so", "This is not a library.\n");
    ExpectRefused(dir / "empty.so", "empty file");
    ExpectRefused(dir / "text.so", "text file");
    // A directory path is refused like a damaged file.
    ExpectRefused(dir.path(), "folder");
}

TEST(ResourceModuleLoad, RefusesALibraryWithoutCatalogue) {
    auto file = test::ReadBytes(ResourceModulePath());
    const std::string symbol = rescat::kResourceCatalogueSymbol;
    // Only the first occurrence of the catalogue symbol name in the file is changed.
    auto it = std::search(file.begin(), file.end(), symbol.begin(), symbol.end());
    ASSERT_NE(it, file.end());
    *(it + 3) = 'X';  // the symbol keeps its length but takes another name
    test::TempDir dir;
    WriteBytes(dir / "Resource.so", file);
    std::string error;
    EXPECT_EQ(ResourceModule::Load(dir / "Resource.so", &error), nullptr);
    EXPECT_NE(error.find("not a resource module"), std::string::npos) << error;
}

TEST(ResourceModuleLoad, RefusesTruncatedModules) {
    auto file = test::ReadBytes(ResourceModulePath());
    size_t catalogue = test::CatalogueOffset(file);
    ASSERT_NE(catalogue, std::string::npos);
    test::TempDir dir;
    // The lengths cut the file inside its header, at 4096, 100 bytes past the start of the
    // catalogue, at half the file, and one byte short of the whole. Each one must be refused.
    for (size_t length : {size_t{16}, size_t{64}, size_t{4096}, catalogue + 100, file.size() / 2, file.size() - 1}) {
        SCOPED_TRACE(length);
        // The length is cast to a signed type to fit iterator arithmetic.
        std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(length));
        std::string path = dir / ("cut" + std::to_string(length) + ".so");
        WriteBytes(path, cut);
        ExpectRefused(path, "truncated");
    }
}

TEST(ResourceModuleLoad, RefusesAModuleWithADamagedCatalogue) {
    auto file = test::ReadBytes(ResourceModulePath());
    size_t at = test::CatalogueOffset(file);
    ASSERT_NE(at, std::string::npos);
    // The field at offset 12 is the catalogue's total size, so total - 1 is the catalogue's last
    // byte.
    size_t total = Get32(file, at + 12);
    test::TempDir dir;
    // Header fields, the entry table and the last payload byte.
    for (size_t offset : {size_t{0}, size_t{8}, size_t{12}, size_t{20}, size_t{48}, size_t{60}, total - 1}) {
        SCOPED_TRACE(offset);
        auto damaged = file;
        // XOR with 0x5A always changes the byte, flipping four of its bits.
        damaged[at + offset] ^= 0x5A;
        std::string path = dir / ("damaged" + std::to_string(offset) + ".so");
        WriteBytes(path, damaged);
        ExpectRefused(path, "damaged catalogue");
    }
}

// ---- Catalogue checks that a matching checksum does not bypass -----------------------------

class CatalogueStructure : public ::testing::Test {
protected:
    void SetUp() override {
        catalogue_ = test::ExtractCatalogue(test::ReadBytes(ResourceModulePath()));
        // An empty result means the catalogue could not be found in the built module, and every
        // test in the fixture depends on it.
        ASSERT_FALSE(catalogue_.empty());
    }

    struct Entry {
        size_t at;       // offset of the entry record
        uint32_t type, id;
        size_t data;     // offset of its payload in the catalogue
        uint32_t length;
    };

    // The layout is read from the header: entry count at 20, table offset at 24 and data offset at
    // 36. Each record is kEntrySize bytes long, with type at 0, id at 4, payload offset (relative
    // to the data section) at 16 and length at 20.
    Entry FirstOfType(uint32_t type) const {
        uint32_t count = Get32(catalogue_, 20);
        size_t table = Get32(catalogue_, 24), data = Get32(catalogue_, 36);
        for (uint32_t i = 0; i < count; ++i) {
            size_t e = table + i * rescat::kEntrySize;
            if (Get32(catalogue_, e) == type) {
                return {e, type, Get32(catalogue_, e + 4), data + Get32(catalogue_, e + 16),
                        Get32(catalogue_, e + 20)};
            }
        }
        // With no match, the failure is recorded and a zeroed Entry is returned, so later cases
        // that use it change bytes near the start.
        ADD_FAILURE() << "no entry of type " << type;
        return {};
    }

    // The catalogue after a change, with its checksum made to match again.
    std::vector<uint8_t> Damaged(const std::function<void(std::vector<uint8_t>&)>& change) const {
        // Each call works on its own copy, so one case never sees another case's change.
        auto bytes = catalogue_;
        change(bytes);
        // The checksum is recomputed after the change, so the loader passes the checksum check and
        // must find the structural fault itself.
        Set32(bytes, rescat::kChecksumOffset, rescat::Checksum(bytes));
        return bytes;
    }

    std::vector<uint8_t> catalogue_;
};

TEST_F(CatalogueStructure, IntactCatalogueLoadsFromMemory) {
    std::string error;
    auto fromMemory = ResourceModule::FromCatalogue(catalogue_, &error);
    ASSERT_NE(fromMemory, nullptr) << error;
    auto fromFile = ResourceModule::Load(ResourceModulePath(), &error);
    ASSERT_NE(fromFile, nullptr) << error;
    // Loading from memory and from the file must give the same bitmap ids and the same 0xE000
    // string.
    EXPECT_EQ(fromMemory->Ids(ResourceKind::Bitmap), fromFile->Ids(ResourceKind::Bitmap));
    EXPECT_EQ(fromMemory->String(0xE000), fromFile->String(0xE000));
}

TEST_F(CatalogueStructure, RefusesInconsistentCatalogues) {
    // The entries are looked up before the cases are built, because the lambdas below capture them
    // by reference.
    const Entry bitmap = FirstOfType(static_cast<uint32_t>(ResourceKind::Bitmap));
    const Entry string = FirstOfType(static_cast<uint32_t>(ResourceKind::String));
    const Entry accel = FirstOfType(static_cast<uint32_t>(ResourceKind::Accelerator));
    const Entry menu = FirstOfType(static_cast<uint32_t>(ResourceKind::Menu));
    const Entry cursor = FirstOfType(static_cast<uint32_t>(ResourceKind::Cursor));
    const struct {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> change;
    } cases[] = {
        {"total size beyond the bytes", [](auto& b) { Set32(b, 12, static_cast<uint32_t>(b.size() + 1)); }},
        {"entry count beyond the table", [](auto& b) { Set32(b, 20, 0x00FFFFFF); }},
        {"entry table beyond the end", [](auto& b) { Set32(b, 24, static_cast<uint32_t>(b.size() - 8)); }},
        {"data section beyond the end", [](auto& b) { Set32(b, 40, Get32(b, 40) + 1); }},
        {"payload beyond the data", [&](auto& b) { Set32(b, bitmap.at + 20, Get32(b, 40)); }},
        {"payload offset wraps", [&](auto& b) { Set32(b, bitmap.at + 16, 0xFFFFFFF0u); }},
        {"BMP size field", [&](auto& b) { Set32(b, bitmap.data + 2, bitmap.length + 4); }},
        {"BMP height beyond its pixels", [&](auto& b) { Set32(b, bitmap.data + 22, 4000); }},
        {"string not UTF-8", [&](auto& b) { b[string.data] = 0xFF; }},
        {"accelerator table without end mark", [&](auto& b) { b[accel.data + accel.length - 8] &= 0x7F; }},
        {"menu with more items than bytes", [&](auto& b) { b[menu.data] = 0xFF; }},
        {"cursor hotspot outside", [&](auto& b) { b[cursor.data] = 0xFF; }},
        {"duplicate entry", [&](auto& b) {
             // The first entry record is copied over the second, so the table holds the same type
             // and id twice.
             size_t table = Get32(b, 24);
             std::memcpy(b.data() + table + rescat::kEntrySize, b.data() + table, rescat::kEntrySize);
         }},
        {"unknown version", [](auto& b) { b[8] = 2; }},
    };
    // Every case must give a null module and a reason.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(ResourceModule::FromCatalogue(Damaged(c.change), &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(CatalogueStructure, RefusesAChangedByteByItsChecksum) {
    auto bytes = catalogue_;
    // The lowest bit of a middle byte is flipped without updating the checksum, and the message
    // must name the checksum as the reason.
    bytes[bytes.size() / 2] ^= 1;
    std::string error;
    EXPECT_EQ(ResourceModule::FromCatalogue(bytes, &error), nullptr);
    EXPECT_NE(error.find("checksum"), std::string::npos) << error;
}

}  // namespace
}  // namespace fl::platform
