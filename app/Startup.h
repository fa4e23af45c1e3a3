// The part of start-up that needs no window: the data folder with its first-run flag, the
// settings file prepared from the template, and the command line's effect on settings.
// The editor and the flnt tool both start through here.
#pragma once

#include "app/AppFolders.h"
#include "app/EditorCommandLineInfo.h"

#include <string>

namespace fl {

// Seeds or replaces the user's settings file from the template in the program folder:
// no user file -> copy the template (not over an existing file); otherwise, unless the
// SERVER address, site number and host name are equal in both, copy the template over the
// user file. A missing template leaves the user file alone; a failed copy is ignored.
void PrepareSettingsFile(const std::string& templatePath, const std::string& userPath);

struct UserSettingsSetup {
    bool dataFolderExisted = false;  // false on a first run
    std::string profilePath;         // the user's FLNT.INI
};

// Notes whether the data folder existed, creates it, prepares FLNT.INI and points the
// settings store at it. False when the data folder can be neither found nor created.
bool SetUpUserSettings(const CAppFolders& folders, UserSettingsSetup& out);

// Removes what saves that were cut short (a crash or a kill) left in the book folder; the
// books themselves are whole, the old file or the new one. Call it while no save can run.
void RemoveInterruptedSaves(const CAppFolders& folders);

// Stores the plug-in folder of the command line as the image browser's start folder.
void ApplyCommandLineSettings(const CEditorCommandLineInfo& commandLine);

}  // namespace fl
