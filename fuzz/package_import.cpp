// Fuzz target: arbitrary bytes as a background-set package. Every import ends with one of
// its result codes, writes only into a new numbered folder of the user's set folder, and a
// failed one leaves that folder as it was.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/BackgroundLibrary.h"

namespace {

std::string g_folder;

const std::string& Folder() {
    if (g_folder.empty()) {
        char pattern[] = "/tmp/package_import_fuzz-XXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        g_folder = pattern;
        if (::mkdir((g_folder + "/program").c_str(), 0700) != 0 || ::mkdir((g_folder + "/user").c_str(), 0700) != 0)
            std::abort();
    }
    return g_folder;
}

int CountEntries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) std::abort();
    int n = 0;
    while (const dirent* e = ::readdir(dir))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++n;
    ::closedir(dir);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string package = Folder() + "/in.flb", user = Folder() + "/user";
    ::unlink(package.c_str());
    FILE* f = std::fopen(package.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();

    fl::CBackgroundLibrary library(Folder() + "/program", user);
    const int result = library.Import(package);
    switch (result) {
        case fl::kImportOk: {
            if (library.LastImportFolder() != user + "/0" || CountEntries(user) != 1) std::abort();
            // The size or format folders and setting.txt: 3 + 1 for type 2, 9 + 1 for type 1.
            const int entries = CountEntries(user + "/0");
            if (entries != 4 && entries != 10) std::abort();
            std::filesystem::remove_all(user + "/0");
            break;
        }
        case fl::kImportUnreadable:
        case fl::kImportWrongMagic:
        case fl::kImportUnknownType:
            if (CountEntries(user) != 0) std::abort();
            break;
        default: std::abort();
    }
    if (CountEntries(Folder()) != 3) std::abort();
    return 0;
}
