/*
 * Checks how the folder helpers read the environment and the user-dirs file. EnvGuard sets HOME
 * and the XDG variables for each test and restores them in reverse order when it goes out of
 * scope.
 */
#include "platform/paths.h"

#include "tests/support/test_support.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fl::platform {
namespace {

// Sets environment variables for one test and restores them afterwards.
class EnvGuard {
public:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is saved on every call, even for a name set twice. Restoring in reverse
        // therefore ends with the earliest saved value.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvGuard() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(Paths, ApplicationDataFollowsXdg) {
    EnvGuard env;
    env.Set("HOME", "/home/someone");
    env.Set("XDG_DATA_HOME", "/data/here/");
    // The trailing slash is dropped. A relative XDG_DATA_HOME is ignored, and the default under
    // HOME is used instead.
    EXPECT_EQ(ApplicationDataFolder(), "/data/here");
    env.Set("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(ApplicationDataFolder(), "/home/someone/.local/share");
    env.Set("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(ApplicationDataFolder(), "/home/someone/.local/share");
}

TEST(Paths, DocumentsFolder) {
    test::TempDir home;
    EnvGuard env;
    env.Set("HOME", home.path().c_str());
    env.Set("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(DocumentsFolder(), home.path());  // no user-dirs file
    mkdir((home / ".config").c_str(), 0755);
    test::WriteAll(home / ".config/user-dirs.dirs",
                   "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                   "XDG_DOCUMENTS_DIR=\"$HOME/文書\"\n");
    // The file names $HOME/文書, but that folder is missing, so the home folder is returned.
    EXPECT_EQ(DocumentsFolder(), home.path());  // named folder does not exist yet
    mkdir((home / "文書").c_str(), 0755);
    EXPECT_EQ(DocumentsFolder(), home / "文書");
}

TEST(Paths, ExecutableFolderEndsWithSeparator) {
    auto folder = ExecutableFolder();
    ASSERT_TRUE(folder);
    // The folder keeps a trailing '/', so the test binary's name is appended directly.
    EXPECT_EQ(folder->back(), '/');
    struct stat st {};
    EXPECT_EQ(stat((*folder + "platform_tests").c_str(), &st), 0);
}

}  // namespace
}  // namespace fl::platform
