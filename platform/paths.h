// Where things live on this platform: the per-user application-data folder (XDG data
// home), the documents folder (XDG documents folder) and the running executable's folder.
#pragma once

#include <optional>
#include <string>

namespace fl::platform {

// $HOME, or the password database's home folder when HOME is unset.
std::optional<std::string> HomeFolder();

// $XDG_DATA_HOME when it is an absolute path, otherwise ~/.local/share. No trailing slash.
std::optional<std::string> ApplicationDataFolder();

// XDG_DOCUMENTS_DIR from $XDG_CONFIG_HOME/user-dirs.dirs when it names a folder that
// exists, otherwise the home folder.
std::optional<std::string> DocumentsFolder();

// The folder of the running executable with a trailing "/", from /proc/self/exe.
std::optional<std::string> ExecutableFolder();

// The folder of the per-user runtime files: $XDG_RUNTIME_DIR, else /tmp.
std::string RuntimeFolder();

}  // namespace fl::platform
