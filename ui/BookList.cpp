// Listing the books of the book folder.
#include "ui/BookList.h"

#include "model/BookFormat.h"
#include "ui/ProjectFileAccess.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace fl::ui {

std::string BookListEntry(const std::string& sizeCode, int pageCount, const std::string& fileName) {
    // FileNameOfEntry strips a fixed 9 characters. That matches this layout when the size code has
    // three characters and the page count two digits, as in "A5W 20P  ".
    return sizeCode + " " + std::to_string(pageCount) + "P  " + fileName;
}

std::string FileNameOfEntry(const std::string& entry) {
    if (entry.size() < kBookListPrefixLength) return {};
    return entry.substr(kBookListPrefixLength);
}

bool HasProjectExtension(const std::string& fileName, const std::string& extension) {
    // The name must be longer than the extension, so a file named only the extension does not
    // count.
    if (extension.empty() || fileName.size() <= extension.size()) return false;
    const size_t start = fileName.size() - extension.size();
    for (size_t i = 0; i < extension.size(); ++i) {
        const auto a = static_cast<unsigned char>(fileName[start + i]);
        const auto b = static_cast<unsigned char>(extension[i]);
        // Casting to unsigned char keeps tolower defined for bytes above 127.
        if (std::tolower(a) != std::tolower(b)) return false;
    }
    return true;
}

std::vector<std::string> ListBooks(const std::string& folder, const std::string& extension,
                                   ProjectFileAccess& access) {
    std::vector<std::string> entries;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    // A folder that cannot be opened gives no entries. An error during the listing ends it with
    // the entries found so far.
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // An entry whose type cannot be read is skipped, and its error is not reported.
        if (!it->is_regular_file(typeError)) continue;
        const std::string name = it->path().filename().string();
        if (!HasProjectExtension(name, extension)) continue;
        int formatIndex = -1;
        // Only the header is peeked for the format index. A file whose peek fails, or whose index
        // CBookFormat::Create cannot make, is left out.
        if (access.Peek(it->path().string(), formatIndex) != kProjectOk) continue;
        std::shared_ptr<const CBookFormat> format = CBookFormat::Create(formatIndex);
        if (!format) continue;
        entries.push_back(BookListEntry(format->SizeCode(), format->PageCount(), name));
    }
    return entries;
}

}  // namespace fl::ui
