// Fuzz target: arbitrary bytes as a project file. Every load must end with a result code,
// leave nothing extracted behind on failure, and a book that loads must save, load again and
// save to the same bytes, and draw and render.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "imaging/Dib.h"
#include "model/Book.h"
#include "model/ProjectFile.h"

namespace {

std::string g_folder;

std::string Folder() {
    if (g_folder.empty()) {
        char pattern[] = "/tmp/project_load_fuzz-XXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        g_folder = pattern;
        if (::mkdir((g_folder + "/x").c_str(), 0700) != 0) std::abort();
    }
    return g_folder;
}

int CountExtracted() {
    DIR* dir = ::opendir((Folder() + "/x").c_str());
    int n = 0;
    while (const dirent* e = ::readdir(dir))
        if (e->d_name[0] != '.') ++n;
    ::closedir(dir);
    return n;
}

void ClearExtracted() {
    DIR* dir = ::opendir((Folder() + "/x").c_str());
    while (const dirent* e = ::readdir(dir))
        if (e->d_name[0] != '.') ::unlink((Folder() + "/x/" + e->d_name).c_str());
    ::closedir(dir);
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    ::unlink(path.c_str());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
}

std::string ReadFile(const std::string& path) {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) std::abort();
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
    return bytes;
}

}  // namespace

// Text items open fonts through fontconfig, which keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = Folder() + "/in.flp", extract = Folder() + "/x";
    WriteFile(input, data, size);
    fl::CCustomColours colours;
    fl::CProjectFile project(colours);
    int format = -1;
    const int peeked = project.Peek(input, format);
    if (peeked < 0 || peeked > 6 || (peeked == 0 && (format < 0 || format > 8))) std::abort();
    {
        fl::CBook book;
        book.SetPhotoContext({extract, 64});
        const int result = project.Load(input, book, extract);
        if (result < 0 || result > 6) std::abort();
        if (result != 0) {
            if (CountExtracted() != 0) std::abort();
            return 0;
        }
        if (peeked != 0) std::abort();
        const std::string first = Folder() + "/first.flp", second = Folder() + "/second.flp";
        if (project.Save(first, book) != 0) std::abort();
        fl::CBook again;
        again.SetPhotoContext({extract, 64});
        if (project.Load(first, again, extract) != 0 || project.Save(second, again) != 0) std::abort();
        if (ReadFile(first) != ReadFile(second)) std::abort();
        // Drawing reaches every item's arithmetic: text of any size at any place, photos of
        // any crop and turn.
        fl::CDib canvas;
        if (!canvas.Create(48, -32, 24)) std::abort();
        for (int i = 0; i < book.Pages().SpreadCount(); ++i) {
            book.Pages().SpreadAt(i)->DrawItems(canvas, 0.02);
            book.Pages().SpreadAt(i)->RenderItems(canvas);
        }
        book.Cover().CoverPage().DrawItems(canvas, 0.02);
        book.Cover().CoverPage().RenderItems(canvas);
    }
    ClearExtracted();
    return 0;
}
