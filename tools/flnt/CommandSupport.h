// What the project and background-set commands of flnt share: a private folder for the
// files a project load extracts, the meaning of result codes, and text for the terminal.
#pragma once

#include <string>

namespace fl::flnt {

// A new folder under $TMPDIR (or /tmp), removed with its content when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool Ok() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// What a project-file result code means, in a few words.
const char* ProjectResultText(int result);

// Code page 932 text (set names, text items) for a UTF-8 terminal.
std::string ForTerminal(const std::string& cp932);

// Parses a whole decimal number with an optional sign.
bool ParseNumber(const std::string& text, int& value);

}  // namespace fl::flnt
