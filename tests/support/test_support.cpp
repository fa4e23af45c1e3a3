// Helpers shared by the tests.
#include "tests/support/test_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>

namespace fl::test {

// mkdtemp fills in the XXXXXX in place, inside tmpl's own buffer. A failure throws, so a TempDir
// never exists without its folder.
TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "fltest-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

// Every error goes into ec instead of being thrown, because a destructor must not throw. A failed
// step ends the loop, but remove_all still runs.
TempDir::~TempDir() {
    std::error_code ec;
    // Tests may leave read-only entries behind; give write permission back before removing.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Permissions are added while the entry is current, before increment descends into it, so
        // a locked subfolder can still be entered.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    // The iterator never visits the root itself, so its own permission is restored here.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

// A missing or unreadable file gives an empty string, not an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::string s = ReadAll(path);
    return std::vector<uint8_t>(s.begin(), s.end());
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// Output is read to EOF even when out is null, so the child cannot block on a full pipe. A child
// ended by a signal gives -1.
int RunCommand(const std::string& command, std::string* out) {
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) {
        if (out) out->append(buf, n);
    }
    int status = pclose(p);
    if (status == -1 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string ProgramDir() { return FL_TEST_PROGRAM_DIR; }

std::string SourceDir() { return FL_TEST_SOURCE_DIR; }

// Each single quote becomes '\'' (close, escaped quote, reopen), so it's turns into 'it'\''s'.
std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

}  // namespace fl::test
