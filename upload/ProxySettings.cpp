// Proxy port rules and the stored proxy values.
#include "upload/ProxySettings.h"

namespace fl {

namespace {

// The six C white-space characters, so a stored "8080\r\n" reads as "8080".
bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsWhiteSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsWhiteSpace(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

// Digits stop adding once the value passes 65535, so "999999" cannot overflow and gives
// kPortTooLarge. "0" and "00080" both give kPortValid.
int ProxyRules::ValidatePort(std::string_view text) {
    text = Trim(text);
    if (text.empty()) return kPortEmpty;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return kPortNotDecimal;
        if (value <= 65535) value = value * 10 + (c - '0');
    }
    return value > 65535 ? kPortTooLarge : kPortValid;
}

std::string ProxyRules::NormalisePortText(std::string_view text) {
    // Any invalid text, empty included, becomes "80". A valid text is kept trimmed, leading zeros
    // and all.
    if (ValidatePort(text) != kPortValid) return "80";
    return std::string(Trim(text));
}

ProxySettings ProxyRules::FromStored(int useProxy, std::string_view address, std::string_view portText) {
    ProxySettings settings;
    settings.useProxy = useProxy != 0;
    settings.address = std::string(Trim(address));
    settings.portText = NormalisePortText(portText);
    return settings;
}

}  // namespace fl
