// flnt resave: opens a project file and saves it again, as the editor's next save would;
// an older (type 1) file comes out as the current type.
#include <ostream>

#include "model/Book.h"
#include "model/ProjectFile.h"
#include "tools/flnt/CommandSupport.h"
#include "tools/flnt/Commands.h"

namespace fl::flnt {

namespace {

constexpr int kExitUsage = 2;

const char kUsage[] = "usage: flnt resave IN OUT    open project IN and save it as OUT (type 2, version 0)\n";

}  // namespace

int RunResave(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        out << kUsage;
        return 0;
    }
    if (args.size() != 2) {
        err << kUsage;
        return kExitUsage;
    }
    ScratchFolder scratch;
    if (!scratch.Ok()) {
        err << "flnt resave: cannot make a temporary folder\n";
        return kProjectFileError;
    }
    // The project's colours travel from the file into the new one without touching anything else.
    CCustomColours colours;
    CProjectFile project(colours);
    CBook book;
    book.SetPhotoContext({scratch.Path(), 64});
    int result = project.Load(args[0], book, scratch.Path());
    if (result != kProjectOk) {
        err << "flnt resave: cannot open " << args[0] << ": " << ProjectResultText(result) << " (result " << result
            << ")\n";
        return result;
    }
    const int fromType = project.LoadedType(), fromVersion = project.LoadedVersion();
    result = project.Save(args[1], book);
    if (result != kProjectOk) {
        err << "flnt resave: cannot save " << args[1] << ": " << ProjectResultText(result) << " (result " << result
            << ")\n";
        return result;
    }
    out << "saved " << args[1] << " (type " << CProjectFile::kWriteType << ", version " << CProjectFile::kWriteVersion
        << ") from type " << fromType << ", version " << fromVersion << '\n';
    return 0;
}

}  // namespace fl::flnt
