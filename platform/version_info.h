// Version blocks embedded in our binaries: an ELF section ".fl_version" holding
// NUL-separated pairs of query path and value, such as
//   "\VarFileInfo\Translation" -> "041103a4"
//   "\StringFileInfo\041103a4\FileVersion" -> "1.0.0.0"
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fl::platform {

class VersionBlock {
public:
    // Reads the block from an ELF file; nullopt when the file cannot be read, is not ELF,
    // or carries no well-formed block.
    static std::optional<VersionBlock> ReadFromFile(const std::string& path);
    // Parses the bytes of a block section.
    static std::optional<VersionBlock> Parse(const std::vector<unsigned char>& section);
    // Finds the ".fl_version" section of an ELF image in memory.
    static std::optional<std::vector<unsigned char>> SectionFromElf(const std::vector<unsigned char>& elf);

    // The value stored under a query path; nullopt when absent.
    std::optional<std::string> Query(const std::string& path) const;

private:
    std::map<std::string, std::string> values_;
};

// Names of the twelve standard string fields, in their documented order (3 is "FileVersion").
extern const char* const kVersionFieldNames[12];

}  // namespace fl::platform
