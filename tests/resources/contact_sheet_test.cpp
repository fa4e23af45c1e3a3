// Writes a contact sheet of every image in Resource.so to the build folder, for people to
// look at (build/tests/resource_contact_sheet.png). Nothing is asserted about the pictures.
#include "platform/resource_module.h"
#include "tests/resources/resource_test_util.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fl::platform {
namespace {

// A PAM file (RGB with alpha), which ImageMagick reads, for cursors and icons.
void WritePam(const std::string& path, const ResourceImage& img) {
    // The PAM header declares four channels of 0 to 255 in RGB_ALPHA order; the raw samples follow
    // ENDHDR with no padding.
    std::ofstream out(path, std::ios::binary);
    out << "P7\nWIDTH " << img.width << "\nHEIGHT " << img.height
        << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    // Pixels are held as 0xAARRGGBB and written as R, G, B, A bytes; for example 0x80FF0000
    // becomes FF 00 00 80.
    for (uint32_t px : img.pixels) {
        const char rgba[4] = {static_cast<char>(px >> 16), static_cast<char>(px >> 8), static_cast<char>(px),
                              static_cast<char>(px >> 24)};
        out.write(rgba, 4);
    }
}

// The resource bytes are written unchanged, since bitmaps and JPEGs are already complete files
// that ImageMagick can read.
void WriteSpan(const std::string& path, std::span<const uint8_t> bytes) {
    test::WriteAll(path, std::string(bytes.begin(), bytes.end()));
}

TEST(ResourceContactSheet, WritesAllImagesIntoOneSheet) {
    // The test is skipped, not failed, when the montage tool is not installed or not executable.
    if (test::RunCommand("test -x /usr/bin/montage") != 0) GTEST_SKIP() << "ImageMagick's montage is missing";
    std::string error;
    auto module = ResourceModule::Load(test::ResourceModulePath(), &error);
    ASSERT_TRUE(module) << error;

    // The folder sits in the current working directory and is emptied first, so it holds only the
    // files written by this run.
    const std::string folder = std::filesystem::absolute("resource_contact_sheet").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string files;
    // Each call appends a space and one quoted path, which builds montage's list of input files in
    // the order they are written.
    auto add = [&](const std::string& name) { files += " " + test::ShellQuote(folder + "/" + name); };
    for (uint32_t id : module->Ids(ResourceKind::Bitmap)) {
        WriteSpan(folder + "/" + std::to_string(id) + ".bmp", module->Bitmap(id));
        add(std::to_string(id) + ".bmp");
    }
    for (uint32_t id : module->Ids(ResourceKind::Cursor)) {
        // The cursor result is dereferenced directly; its image becomes one PAM file.
        WritePam(folder + "/cursor" + std::to_string(id) + ".pam", module->LoadCursor(id)->image);
        add("cursor" + std::to_string(id) + ".pam");
    }
    for (uint32_t id : module->Ids(ResourceKind::Icon)) {
        // One icon id can hold several images, so each is written under a name that carries its
        // width, which keeps the files apart.
        for (const auto& img : module->LoadIcon(id)) {
            std::string name = "icon" + std::to_string(id) + "-" + std::to_string(img.width) + ".pam";
            WritePam(folder + "/" + name, img);
            add(name);
        }
    }
    for (const auto& name : module->Names(kJpegResourceType)) {
        WriteSpan(folder + "/" + name + ".jpg", module->FindNamed(kJpegResourceType, name));
        add(name + ".jpg");
    }

    std::string font, out;
    // The labels are drawn with the font file that fc-match reports for IPAGothic.
    ASSERT_EQ(test::RunCommand("fc-match -f '%{file}' IPAGothic", &font), 0);
    std::string sheet = std::filesystem::absolute("resource_contact_sheet.png").string();
    // Labels show each file name and its size. The geometry "240x200>" only shrinks larger images,
    // and the sheet is laid out with 6 pixels of spacing and 8 columns. Standard error is merged
    // into the output so that a failure message reaches the assertion.
    int rc = test::RunCommand("/usr/bin/montage -font " + test::ShellQuote(font) +
                              " -label '%t\\n%wx%h' -pointsize 11 -background '#8a8a8a'"
                              " -geometry '240x200>+6+6' -tile 8x" + files + " " + test::ShellQuote(sheet) + " 2>&1",
                              &out);
    ASSERT_EQ(rc, 0) << out;
    EXPECT_TRUE(std::filesystem::exists(sheet));
    // The path is printed so that a person running the tests can find the sheet.
    std::printf("contact sheet: %s\n", sheet.c_str());
}

}  // namespace
}  // namespace fl::platform
