// The book list of the open and save dialogs: one entry per project file of the book
// folder, "%s %dP  %s" of the book's size code, page count and file name.
#pragma once

#include <string>
#include <vector>

namespace fl::ui {

class ProjectFileAccess;

// Entries start with 9 characters of size and page count ("A5W 20P  ").
inline constexpr size_t kBookListPrefixLength = 9;

std::string BookListEntry(const std::string& sizeCode, int pageCount, const std::string& fileName);
// The file name of an entry: the entry without its first 9 characters ("" when shorter).
std::string FileNameOfEntry(const std::string& entry);

// Whether a file name ends with the project extension (compared without regard to ASCII
// case, as the book folder's file search does).
bool HasProjectExtension(const std::string& fileName, const std::string& extension);

// The entries of every regular file in `folder` with the project extension whose header the
// access can peek, in the order the folder lists them. Files that fail the peek are left out.
std::vector<std::string> ListBooks(const std::string& folder, const std::string& extension,
                                   ProjectFileAccess& access);

}  // namespace fl::ui
