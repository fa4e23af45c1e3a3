// Where the editor finds its files: the program folder (read-only: template settings,
// help pages, shipped background sets, layouts) and the per-user data folder (settings,
// projects, imported background sets, temporary and preview files).
//
// Instance() is the process-wide object over this platform's folders; tests and tools can
// make one over other roots.
#pragma once

#include <optional>
#include <string>

namespace fl {

class CAppFolders {
public:
    static CAppFolders& Instance();

    // Empty roots mean this platform's: the executable's folder and the XDG data home.
    CAppFolders(std::string programFolder = {}, std::string applicationDataFolder = {});

    // The program folder with its trailing separator.
    bool ProgramFolder(std::string& out) const;
    bool DataFolderExists() const;
    bool DataFolder(std::string& out) const;  // created when missing
    bool DataSubfolder(const std::string& name, std::string& out) const;
    bool DataPath(std::string& out) const { return DataSubfolder("Data", out); }
    bool TempPath(std::string& out) const { return DataSubfolder("Temp", out); }
    bool UserBkImagePath(std::string& out) const { return DataSubfolder("BkImage", out); }
    bool PreviewPath(std::string& out) const { return DataSubfolder("PreviewImage", out); }
    bool ProgramBkImagePath(std::string& out) const;
    bool LayoutPath(std::string& out) const;  // true only when it exists

private:
    std::optional<std::string> DataFolderPath() const;

    std::string programFolder_;
    std::string applicationDataFolder_;
};

}  // namespace fl
