// Start-up steps that need no window.
#include "app/Startup.h"

#include "app/AppSettings.h"
#include "app/FileUtil.h"
#include "model/AtomicFileWriter.h"

namespace fl {

void PrepareSettingsFile(const std::string& templatePath, const std::string& userPath) {
    if (!FileExists(templatePath)) return;
    if (!FileExists(userPath)) {
        CopyFileTo(templatePath, userPath, true);
        return;
    }
    if (!CAppSettings::ServerSettingsEqual(templatePath, userPath)) {
        // The service moved: the operator's template replaces the user's file. A read-only
        // user file would refuse the copy, so it is made writable first.
        MakeWritable(userPath);
        CopyFileTo(templatePath, userPath, false);
    }
}

bool SetUpUserSettings(const CAppFolders& folders, UserSettingsSetup& out) {
    out.dataFolderExisted = folders.DataFolderExists();
    std::string dataFolder;
    if (!folders.DataFolder(dataFolder)) return false;
    out.profilePath = JoinPath(dataFolder, "FLNT.INI");
    CAppSettings::Instance().SetProfilePath(out.profilePath);
    std::string program;
    folders.ProgramFolder(program);
    PrepareSettingsFile(JoinPath(program, "FLNT.INI"), out.profilePath);
    return true;
}

void RemoveInterruptedSaves(const CAppFolders& folders) {
    std::string books;
    if (folders.DataPath(books)) AtomicFileWriter::RemoveLeftovers(books);
}

void ApplyCommandLineSettings(const CEditorCommandLineInfo& commandLine) {
    if (commandLine.pluginFolder && !commandLine.pluginFolder->empty())
        CAppSettings::Instance().WriteString(kSetBrowserDirectly, *commandLine.pluginFolder);
}

}  // namespace fl
