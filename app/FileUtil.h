// File helpers of the editor. None of them throws: failures are false or an empty string.
#pragma once

#include "platform/display.h"

#include <string>
#include <string_view>

namespace fl {

class CDib;
namespace platform {
class ResourceModule;
}

// Joins a folder and a name with one separator and resolves "." and ".."; an absolute
// name stands on its own.
std::string JoinPath(std::string_view dir, std::string_view name);

bool FileExists(const std::string& path);   // anything at that path
bool IsDirectory(const std::string& path);

// From the last "." of the file name to the end, or "" when the name has none.
std::string ExtensionOf(std::string_view path);
// The file name with its extension.
std::string NameWithExtension(std::string_view path);
// The folder part with its trailing separator ("" for a bare name).
std::string DirectoryOf(std::string_view path);

enum PathSelector { kPathDrive = 0, kPathDirectory = 1, kPathFileName = 2, kPathExtension = 3 };
// 0 drive (always "" here), 1 directory (with trailing separator), 2 file name without
// extension, 3 extension.
std::string PathPart(std::string_view path, int selector);

// Copies a file. The target gets the source's permissions (a read-only source gives a
// read-only copy) and appears complete or not at all. A read-only target is not replaced;
// a target that is a symbolic link stays one (the file it names gets the copy). With
// failIfExists the copy never replaces a file, also where hard links are not available.
bool CopyFileTo(const std::string& source, const std::string& target, bool failIfExists);
// The link(2) that CopyFileTo uses; tests put one in that fails as a file system without
// hard links does (null restores the system's).
using LinkFunction = int (*)(const char*, const char*);
void SetLinkFunctionForTest(LinkFunction link);

// Clears the read-only attribute when set (false when that fails), then deletes the file.
bool DeleteFileForced(const std::string& path);
// Creates one folder level; false when it exists already or cannot be made.
bool CreateFolder(const std::string& path);
// The same for a folder only its owner may enter (mode 0700).
bool CreatePrivateFolder(const std::string& path);
// Clears the read-only attribute of an empty folder when set, then removes it.
bool RemoveFolderForced(const std::string& path);
// Deletes everything below the folder and the folder itself; stops at the first failure.
// Symbolic links are removed, never followed.
bool DeleteTree(const std::string& path);
// Clears the read-only attribute of an existing file; true unless clearing fails.
bool MakeWritable(const std::string& path);

// Creates an empty file with a unique name "<prefix>XXXXXX.tmp" in the folder and returns
// its path; "" on failure.
std::string UniqueTempName(const std::string& folder, const std::string& prefix);
// Copies the source over a new unique file in the folder; removes it again when the copy fails.
bool CopyToUniqueTemp(const std::string& source, const std::string& folder, const std::string& prefix,
                      std::string& outPath);

// 1 for a Windows bitmap ("BM"), 2 for a JPEG (FF D8), 0 for anything else, an unreadable
// file or one shorter than two bytes. With checkJpeg, a JPEG whose header cannot be read
// gives 0.
int SniffImageType(const std::string& path, bool checkJpeg);

// One of the twelve standard version fields (0 "Comments" ... 3 "FileVersion" ...
// 11 "SpecialBuild") from a binary's version block; "" when anything is missing.
std::string VersionString(const std::string& file, int fieldIndex);

// Decodes the JPEG resource of type 5000 with this name from the module (the process's
// resource module when null) into a new 24-bit top-down bitmap of the image's size.
// False when the resource is missing or cannot be decoded; the target is then unchanged.
bool LoadResourceJpeg(const platform::ResourceModule* module, std::string_view name, CDib& target);

// The screen's horizontal pixels per logical inch, measured once at start-up; 96 until then.
using platform::ScreenDpiX;
using platform::SetScreenDpiX;

}  // namespace fl
