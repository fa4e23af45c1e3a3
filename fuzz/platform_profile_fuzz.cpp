// Feeds arbitrary bytes to the INI reader and editor: lookups and rewrites must stay in
// bounds, and a key just written must read back.
#include "platform/profile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    fl::platform::ProfileText profile(text);
    (void)profile.Find("APP", "LEFT");
    (void)profile.Find("SERVER", "ADDRESS");
    (void)profile.Keys("FONT");
    if (profile.Set("OPTION", "USEPROXY", "1") && profile.Find("OPTION", "USEPROXY") != "1") std::abort();
    profile.RemoveKey("APP", "LEFT");
    profile.RemoveSection("FONT");
    (void)fl::platform::ParseProfileInt(text, -1);
    return 0;
}
