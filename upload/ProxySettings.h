// The proxy settings of the options dialog and the upload: the stored values made usable,
// and the port rules. Reading and writing the settings file is the settings store's part;
// these rules take and give plain values.
#pragma once

#include <string>
#include <string_view>

namespace fl {

struct ProxySettings {
    bool useProxy = false;
    std::string address;           // blanks at both ends removed
    std::string portText = "80";   // a valid port, or "80"
};

enum PortCheck : int {
    kPortValid = 0,
    kPortEmpty = 2,
    kPortNotDecimal = 3,  // a character that is not a decimal digit
    kPortTooLarge = 4,    // above 65535
};

class ProxyRules {
public:
    ProxyRules() = delete;

    // Blanks at both ends are removed first.
    static int ValidatePort(std::string_view text);
    // The port text as stored: trimmed; an empty, non-decimal or too large text becomes "80".
    static std::string NormalisePortText(std::string_view text);
    // The settings as read: USEPROXY (not 0: on), ADDRESS and PORT as text.
    static ProxySettings FromStored(int useProxy, std::string_view address, std::string_view portText);
};

}  // namespace fl
