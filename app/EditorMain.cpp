// The editor's process start: the resource module, the command line, the data folder and
// settings file, and the single-instance hand-over. The window itself joins here later.
#include "app/AppFolders.h"
#include "app/AppSettings.h"
#include "app/EditorCommandLineInfo.h"
#include "app/FileUtil.h"
#include "app/InstanceGuard.h"
#include "app/Startup.h"
#include "platform/resource_module.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kAppTitleString = 0xE000;

int Run(int argc, char** argv) {
    std::string program;
    fl::CAppFolders::Instance().ProgramFolder(program);
    std::string error;
    auto resources = fl::platform::ResourceModule::Load(fl::JoinPath(program, "Resource.so"), &error);
    if (!resources) {
        std::cerr << "Resource.so not found." << std::endl;
        return 1;
    }
    fl::platform::SetCurrentResourceModule(std::move(resources));

    fl::CEditorCommandLineInfo commandLine;
    commandLine.ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));

    fl::UserSettingsSetup setup;
    if (!fl::SetUpUserSettings(fl::CAppFolders::Instance(), setup)) return 1;
    std::string title = fl::platform::CurrentResourceModule()->String(kAppTitleString);

    fl::CInstanceGuard guard("Foliant", true);
    if (!guard.IsFirst()) {
        // Another editor runs: bring it forward with our package, and end.
        guard.Activate();
        if (commandLine.packageFile) guard.SendFile(*commandLine.packageFile);
        return 0;
    }
    fl::ApplyCommandLineSettings(commandLine);
    std::cout << title << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return Run(argc, argv); }
