/*
 * Checks VersionBlock, which reads a block of version strings from an ELF binary. ReadFromFile
 * finds the section in a file, and SectionFromElf extracts it from raw bytes. Parse checks the
 * block's header and its zero-terminated entries, and Query looks up backslash-separated paths.
 */
#include "platform/version_info.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace fl::platform {
namespace {

TEST(VersionInfo, ReadsTheBlockOfOurBinary) {
    auto block = VersionBlock::ReadFromFile(test::ProgramDir() + "/flnt");
    ASSERT_TRUE(block);
    EXPECT_EQ(block->Query("\\VarFileInfo\\Translation"), "041103a4");
    auto version = block->Query("\\StringFileInfo\\041103a4\\FileVersion");
    ASSERT_TRUE(version);
    EXPECT_FALSE(version->empty());
    EXPECT_EQ(block->Query("\\StringFileInfo\\041103a4\\OriginalFilename"), "flnt");
    // A key with an empty value yields an empty string, while a missing key yields nothing.
    EXPECT_EQ(block->Query("\\StringFileInfo\\041103a4\\Comments"), "");
    EXPECT_FALSE(block->Query("\\StringFileInfo\\041103a4\\Nothing"));
}

TEST(VersionInfo, FilesWithoutABlock) {
    test::TempDir dir;
    test::WriteAll(dir / "text", "just text");
    test::WriteAll(dir / "short", "\x7f" "ELF");
    EXPECT_FALSE(VersionBlock::ReadFromFile(dir / "text"));
    EXPECT_FALSE(VersionBlock::ReadFromFile(dir / "short"));
    EXPECT_FALSE(VersionBlock::ReadFromFile(dir / "missing"));
    EXPECT_FALSE(VersionBlock::ReadFromFile("/bin/true"));  // an ELF file of someone else's
}

TEST(VersionInfo, TruncatedOrDamagedElfIsRefused) {
    auto bytes = test::ReadBytes(test::ProgramDir() + "/flnt");
    ASSERT_GT(bytes.size(), 4096u);
    ASSERT_TRUE(VersionBlock::SectionFromElf(bytes));
    // Cut short: the section headers sit at the end of the file.
    std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
    EXPECT_FALSE(VersionBlock::SectionFromElf(cut));
    // Section header offset pointing far past the end.
    std::vector<unsigned char> bad = bytes;
    // In a 64-bit ELF header, offset 0x28 holds the 8-byte section header offset; all FF bytes
    // point it past the end.
    for (int i = 0; i < 8; ++i) bad[0x28 + i] = 0xFF;
    EXPECT_FALSE(VersionBlock::SectionFromElf(bad));
}

TEST(VersionInfo, BlockParsing) {
    auto make = [](const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); };
    // Sixteen bytes: the ten-byte header and a zero, then k and v each ending in zero, and a final
    // zero ending the list.
    EXPECT_TRUE(VersionBlock::Parse(make(std::string("FLVERSION1\0k\0v\0\0", 16))));
    EXPECT_FALSE(VersionBlock::Parse(make(std::string("FLVERSION1\0k\0v", 14))));  // unterminated
    EXPECT_FALSE(VersionBlock::Parse(make("NOTAVERSION")));
    EXPECT_FALSE(VersionBlock::Parse({}));
}

}  // namespace
}  // namespace fl::platform
