// Which of the paths dropped on an editing window become photos: folders give their direct
// files, files themselves, each only with an accepted picture extension; sorted by name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fl {

// ".jpg", ".jpeg", ".jpe" or ".bmp" in any case.
bool HasPictureExtension(std::string_view path);

// The regular files to add, in byte order of their paths. Sub-folders are not entered;
// anything that is neither a folder nor a regular file is ignored.
std::vector<std::string> CollectDroppedPictures(const std::vector<std::string>& paths);

}  // namespace fl
