// flnt sets: the background sets the editor offers for a page kind of a book format.
#include <ostream>

#include "app/AppFolders.h"
#include "model/BackgroundLibrary.h"
#include "model/BookFormat.h"
#include "tools/flnt/CommandSupport.h"
#include "tools/flnt/Commands.h"

namespace fl::flnt {

namespace {

// Same value as the usage status in RenderCommands.h.
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: flnt sets --format CODE --kind N\n"
    "  CODE  A4S12, A4S20, A4S28, A5W12 ... B5Q28\n"
    "  N     0 cover, 1 first page, 2 middle spreads, 3 last page\n"
    "Prints one line per usable set: name, version and the images, separated by tabs.\n";

// Linear, exact and case-sensitive match against every format code. It returns -1 when none
// matches, including the empty code left when --format is never given.
int FormatIndexOf(const std::string& code) {
    for (int i = 0; i < kFormatCount; ++i)
        if (FormatCode(i) == code) return i;
    return -1;
}

}  // namespace

int RunSets(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string code, kindText;
    // Accepts "--format X", "--format=X", "--kind N" and "--kind=N", and a later occurrence
    // overrides an earlier one. -h anywhere prints the usage text and returns 0.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") {
            out << kUsage;
            return 0;
        }
        std::string* target = nullptr;
        std::string value;
        if (a == "--format" || a == "--kind") {
            target = a == "--format" ? &code : &kindText;
            // A trailing --format or --kind leaves its value unset. The loop ends and the check
            // below fails on the empty value.
            if (++i == args.size()) break;
            value = args[i];
        } else if (a.rfind("--format=", 0) == 0) {
            target = &code;
            // 9 and 7 are the lengths of "--format=" and "--kind=".
            value = a.substr(9);
        } else if (a.rfind("--kind=", 0) == 0) {
            target = &kindText;
            value = a.substr(7);
        }
        if (!target) {
            err << "flnt sets: unknown argument \"" << a << "\"\n" << kUsage;
            return kExitUsage;
        }
        *target = value;
    }
    const int format = FormatIndexOf(code);
    int kind = -1;
    // For example, "--kind 4" or "--format A4X" prints the usage text to err and returns 2.
    if (format < 0 || !ParseNumber(kindText, kind) || kind < 0 || kind > 3) {
        err << kUsage;
        return kExitUsage;
    }

    const CAppFolders& folders = CAppFolders::Instance();
    std::string programSets, userSets;
    folders.ProgramBkImagePath(programSets);
    folders.UserBkImagePath(userSets);
    const auto descriptor = CBookFormat::Create(format);
    CBackgroundLibrary library(programSets, userSets);
    // The library is given the format's page count and size code before Scan.
    library.SetBook(descriptor->PageCount(), descriptor->SizeCode());
    std::vector<BackgroundSetEntry> sets;
    library.Scan(sets, kind);
    for (const BackgroundSetEntry& set : sets) {
        // Only the name passes through ForTerminal; the version and image names are printed as
        // they are.
        out << ForTerminal(set.name) << '\t' << set.version;
        for (const std::string& image : set.images) out << '\t' << image;
        out << '\n';
    }
    // An empty list of sets still returns 0.
    return 0;
}

}  // namespace fl::flnt
