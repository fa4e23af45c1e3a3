// Helpers shared by the tests: temporary folders, whole-file I/O, running outside tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fl::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& bytes);
std::vector<uint8_t> ReadBytes(const std::string& path);

// Runs a shell command line; returns its exit status (-1 when it could not run).
// Standard output is captured into *out when given.
int RunCommand(const std::string& command, std::string* out = nullptr);

// The program folder (build/bin) and the source tree of this build.
std::string ProgramDir();
std::string SourceDir();

// Quotes a string for a POSIX shell command line.
std::string ShellQuote(const std::string& s);

}  // namespace fl::test
