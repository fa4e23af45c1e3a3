// flnt import: installs a background-set package into the user's "BkImage" folder and
// reports the result with the editor's own messages.
#include <memory>
#include <ostream>

#include "app/AppFolders.h"
#include "model/BackgroundLibrary.h"
#include "platform/resource_module.h"
#include "tools/flnt/Commands.h"

namespace fl::flnt {

namespace {

constexpr int kExitUsage = 2;

const char kUsage[] = "usage: flnt import PACKAGE    install a background-set package (.flb)\n";

}  // namespace

int RunImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        out << kUsage;
        return 0;
    }
    if (args.size() != 1) {
        err << kUsage;
        return kExitUsage;
    }
    // Only the user's set folder must exist. If it cannot be found or made, the status is
    // kImportUnreadable without any import attempt.
    const CAppFolders& folders = CAppFolders::Instance();
    std::string program, programSets, userSets;
    folders.ProgramFolder(program);
    folders.ProgramBkImagePath(programSets);
    if (!folders.UserBkImagePath(userSets)) {
        err << "flnt import: the data folder cannot be found or created\n";
        return kImportUnreadable;
    }
    CBackgroundLibrary library(programSets, userSets);
    const int result = library.Import(args[0]);

    // The exit status is always the import result code. A result with no message ID prints
    // nothing.
    const ImportReport report = ReportForImport(result);
    if (report.stringId == 0) return result;
    std::string error;
    // The message text comes from Resource.so in the program folder. Warnings go to err and other
    // messages to out. If the module or string is missing, a line with the code and the loader's
    // error is printed instead.
    const std::unique_ptr<platform::ResourceModule> resources =
        platform::ResourceModule::Load(program + "Resource.so", &error);
    const std::string message = resources ? resources->String(report.stringId) : std::string();
    std::ostream& stream = report.warning ? err : out;
    if (message.empty())
        stream << "background-set import: result " << result << " (" << error << ")\n";
    else
        stream << message << '\n';
    // On success, the folder the set was installed into follows the message on out.
    if (result == kImportOk) out << library.LastImportFolder() << '\n';
    return result;
}

}  // namespace fl::flnt
