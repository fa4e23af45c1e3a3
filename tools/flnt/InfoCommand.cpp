// flnt info: what a project file or a background-set package holds.
#include <cstdio>
#include <cstring>
#include <ostream>

#include "editor/PhotoItem.h"
#include "editor/VerticalTextItem.h"
#include "model/BackgroundPackage.h"
#include "model/BackgroundPackageV1.h"
#include "model/Book.h"
#include "model/BoundedFileReader.h"
#include "model/ProjectFile.h"
#include "tools/flnt/CommandSupport.h"
#include "tools/flnt/Commands.h"

namespace fl::flnt {

namespace {

constexpr int kExitUsage = 2;

const char kUsage[] = "usage: flnt info FILE    what a project file (.flp) or a background-set package (.flb) holds\n";

// The format gives "0x" and eight upper-case hex digits, so 255 becomes "0x000000FF". Ten
// characters plus the terminator fit in the buffer.
std::string Hex(uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", colour);
    return text;
}

// Builds a count and a noun, so (1, "photo", "photos") gives "1 photo" and 0 gives "0 photos".
std::string Plural(size_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// "2 photos, 1 text; colour 0x00FFFFFF, set "name" version 2, picture 1234 bytes"
void DescribePage(const CanvasPage& page, std::ostream& out) {
    // Texts are counted as every item that is not a photo: ItemCount minus PhotoCount.
    const size_t photos = size_t(page.PhotoCount());
    out << Plural(photos, "photo", "photos") << ", " << Plural(page.ItemCount() - photos, "text", "texts")
        << "; colour " << Hex(page.BackgroundColour());
    const PageBackground& bg = page.Background();
    if (bg.setName.empty()) out << ", no set";
    else out << ", set \"" << ForTerminal(bg.setName) << "\" version " << bg.setVersion;
    if (bg.imagePath.empty()) {
        out << ", no picture\n";
        return;
    }
    // The picture's size is where the end of the file lies. It stays -1 when the file cannot be
    // opened or seeked.
    FILE* f = std::fopen(bg.imagePath.c_str(), "rb");
    long size = -1;
    if (f && std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    if (f) std::fclose(f);
    out << ", picture " << size << " bytes\n";
}

// The exit status is the project result code, with kProjectFileError when no scratch folder can be
// made. scratch is declared first, so the extracted files outlive the book.
int ProjectInfo(const std::string& path, std::ostream& out, std::ostream& err) {
    ScratchFolder scratch;
    if (!scratch.Ok()) {
        err << "flnt info: cannot make a temporary folder\n";
        return kProjectFileError;
    }
    CCustomColours colours;
    CProjectFile project(colours);
    CBook book;
    // The photo context must be set before Load, so extracted photos are read from the scratch
    // folder with tiny previews.
    book.SetPhotoContext({scratch.Path(), 64});
    const int result = project.Load(path, book, scratch.Path());
    if (result != kProjectOk) {
        err << "flnt info: cannot open " << path << ": " << ProjectResultText(result) << " (result " << result << ")\n";
        return result;
    }
    const CBookFormat& format = book.Format();
    out << "project: " << path << '\n'
        << "file type: " << project.LoadedType() << ", version " << project.LoadedVersion() << '\n'
        << "legacy: " << (project.IsLegacy() ? "yes" : "no") << '\n'
        << "format: " << format.Code() << " (index " << format.Index() << ")\n"
        << "pages: " << format.PageCount() << '\n'
        << "spreads: " << book.Pages().SpreadCount() << '\n';
    // One line per spread, showing its index and image name, then the cover line after all
    // spreads.
    for (int i = 0; i < book.Pages().SpreadCount(); ++i) {
        out << "spread " << i << " (" << book.Pages().SpreadImageNameAt(i) << "): ";
        DescribePage(*book.Pages().SpreadAt(i), out);
    }
    out << "cover: ";
    DescribePage(book.Cover().CoverPage(), out);
    if (const VerticalTextItem* title = book.Cover().SpineTitle())
        out << "spine title: \"" << ForTerminal(title->Properties().text) << "\"\n";
    else
        out << "spine title: none\n";
    out << "text sizes brought into 9 to 400 points: " << (project.FontAdjusted() ? "yes" : "no") << '\n';
    return kProjectOk;
}

int PackageInfo(const std::string& path, std::ostream& out, std::ostream& err) {
    BoundedFileReader file;
    std::unique_ptr<CBackgroundPackage> package;
    // A file that cannot be opened never reaches OpenPackage and gives kImportUnreadable.
    int result = file.Open(path) ? CBackgroundPackage::OpenPackage(file, package) : kImportUnreadable;
    if (result != kImportOk) {
        err << "flnt info: " << path << " is not a readable background-set package (result " << result << ")\n";
        return result;
    }
    // expected is the number of paths the package lists; files is how many are actually present. A
    // shortfall is reported after the summary and gives kImportUnreadable.
    const int expected = int(package->RelativePaths().size());
    const int files = package->CountFiles(file);
    out << "package: " << path << '\n'
        << "package type: " << package->Version() << '\n'
        << "set name: " << ForTerminal(package->Name()) << '\n';
    // The shared-pages line appears only for packages of the V1 class.
    if (const auto* v1 = dynamic_cast<const CBackgroundPackageV1*>(package.get()))
        out << "shared pages: " << (v1->SharedPage() ? "yes" : "no") << '\n';
    out << "files: " << files << " of " << expected << '\n';
    if (files != expected) {
        err << "flnt info: the package ends after " << files << " of its " << expected << " files\n";
        return kImportUnreadable;
    }
    return kImportOk;
}

}  // namespace

int RunInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        out << kUsage;
        return 0;
    }
    if (args.size() != 1) {
        err << kUsage;
        return kExitUsage;
    }
    const std::string& path = args[0];
    BoundedFileReader file;
    // The first 6 bytes decide the file kind. A shorter file gives kProjectFileError. The reader
    // is closed because ProjectInfo and PackageInfo open the path again themselves.
    char magic[6];
    if (!file.Open(path) || !file.Read(magic, sizeof magic)) {
        err << "flnt info: cannot read " << path << '\n';
        return kProjectFileError;
    }
    file.Close();
    if (std::memcmp(magic, kProjectMagic, sizeof magic) == 0) return ProjectInfo(path, out, err);
    if (std::memcmp(magic, kPackageMagic, sizeof magic) == 0) return PackageInfo(path, out, err);
    err << "flnt info: " << path << " is neither a project file nor a background-set package\n";
    // A file matching neither signature gives kProjectWrongMagic, a project result code.
    return kProjectWrongMagic;
}

}  // namespace fl::flnt
