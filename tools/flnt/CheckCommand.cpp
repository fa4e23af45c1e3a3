// flnt check: the check before ordering, one line per finding. The exit status says what was
// found: 0 nothing, 1 warnings, 2 errors; 3 when the project cannot be checked at all.
#include <ostream>

#include "model/Book.h"
#include "model/Preflight.h"
#include "model/ProjectFile.h"
#include "tools/flnt/CommandSupport.h"
#include "tools/flnt/Commands.h"

namespace fl::flnt {

namespace {

constexpr int kExitNotChecked = 3;

const char kUsage[] =
    "usage: flnt check PROJECT    check a book before ordering it\n"
    "exit status: 0 nothing found, 1 warnings, 2 errors, 3 the project cannot be checked\n";

}  // namespace

int RunCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        out << kUsage;
        return 0;
    }
    if (args.size() != 1) {
        err << kUsage;
        return kExitNotChecked;
    }
    ScratchFolder scratch;
    if (!scratch.Ok()) {
        err << "flnt check: cannot make a temporary folder\n";
        return kExitNotChecked;
    }
    CCustomColours colours;
    CProjectFile project(colours);
    CBook book;
    book.SetPhotoContext({scratch.Path(), 64});
    const int result = project.Load(args[0], book, scratch.Path());
    if (result != kProjectOk) {
        err << "flnt check: cannot open " << args[0] << ": " << ProjectResultText(result) << " (result " << result
            << ")\n";
        return kExitNotChecked;
    }
    const std::vector<PreflightFinding> findings = CheckBook(book);
    for (const PreflightFinding& f : findings) out << DescribeFinding(f) << '\n';
    return PreflightExitCode(findings);
}

}  // namespace fl::flnt
