// The connection test.
#include "portico/Connection.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <netinet/in.h>
#include <sstream>

namespace fl::portico {

namespace {

// This bit in the hexadecimal flags column of both route tables marks a route that is up.
constexpr unsigned kRouteUp = 0x0001;  // RTF_UP
// Each route table is read only up to about 1 MiB.
constexpr size_t kMaxTableBytes = 1u << 20;

// Serialises access to the probe between IsConnected and SetConnectionProbe.
std::mutex probeMutex;
std::function<bool()>& Probe() {
    // A function-local static is constructed on first use, whichever translation unit calls first.
    static std::function<bool()> probe;
    return probe;
}

// A missing or unreadable file gives an empty string, which both parsers treat as having no
// routes.
std::string ReadSmallFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    char buffer[4096];
    // The last partial read is still appended, because gcount() counts it even when the stream has
    // hit end of file. The text can exceed the cap by less than one buffer.
    while (in && text.size() < kMaxTableBytes) {
        in.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<size_t>(in.gcount()));
    }
    return text;
}

// A linear search; names keep the order in which they first appear.
void AddUnique(std::vector<std::string>& names, const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

}  // namespace

bool DecideConnected(const std::vector<InterfaceState>& interfaces, const std::vector<std::string>& routedInterfaces) {
    // One interface that meets all four conditions is enough. Its name must also appear among the
    // routed names.
    return std::any_of(interfaces.begin(), interfaces.end(), [&](const InterfaceState& i) {
        return i.up && !i.loopback && i.hasAddress &&
               std::find(routedInterfaces.begin(), routedInterfaces.end(), i.name) != routedInterfaces.end();
    });
}

std::vector<std::string> RoutedInterfacesOfIpv4Table(const std::string& procNetRoute) {
    std::vector<std::string> names;
    std::istringstream lines(procNetRoute);
    std::string line;
    std::getline(lines, line);  // header
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags;
        // Lines with fewer than four fields are skipped.
        if (!(fields >> iface >> destination >> gateway >> flags)) continue;
        // For example, flags "0003" parse to 3 and have the up bit, while "0002" does not. Text
        // that is not hexadecimal parses to 0.
        const unsigned value = static_cast<unsigned>(std::strtoul(flags.c_str(), nullptr, 16));
        if (value & kRouteUp) AddUnique(names, iface);
    }
    return names;
}

std::vector<std::string> RoutedInterfacesOfIpv6Table(const std::string& procNetIpv6Route) {
    std::vector<std::string> names;
    std::istringstream lines(procNetIpv6Route);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> columns;
        std::string column;
        while (fields >> column) columns.push_back(column);
        // Only lines with exactly ten columns count. The flags are column 8 and the interface name
        // is column 9.
        if (columns.size() != 10) continue;
        const unsigned flags = static_cast<unsigned>(std::strtoul(columns[8].c_str(), nullptr, 16));
        if (flags & kRouteUp) AddUnique(names, columns[9]);
    }
    return names;
}

bool SystemIsConnected() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    std::vector<InterfaceState> interfaces;
    // getifaddrs yields one entry per address, so an interface may appear several times. Each
    // entry becomes its own state, and any one of them may qualify.
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        InterfaceState state;
        state.name = a->ifa_name;
        state.up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        state.loopback = a->ifa_flags & IFF_LOOPBACK;
        if (a->ifa_addr && a->ifa_addr->sa_family == AF_INET) state.hasAddress = true;
        if (a->ifa_addr && a->ifa_addr->sa_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
            // An IPv6 address counts only if it is neither link-local nor loopback.
            state.hasAddress = !IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
        }
        interfaces.push_back(state);
    }
    ::freeifaddrs(list);
    // Names routed for IPv4 or for IPv6 are merged into one list without duplicates.
    std::vector<std::string> routed = RoutedInterfacesOfIpv4Table(ReadSmallFile("/proc/net/route"));
    for (const std::string& name : RoutedInterfacesOfIpv6Table(ReadSmallFile("/proc/net/ipv6_route")))
        AddUnique(routed, name);
    return DecideConnected(interfaces, routed);
}

bool IsConnected() {
    {
        std::lock_guard lock(probeMutex);
        // The probe runs while the mutex is held, so a probe must not call IsConnected or
        // SetConnectionProbe.
        if (Probe()) return Probe()();
    }
    // Values other than "online" and "offline" fall through to the system test.
    if (const char* forced = std::getenv("PORTICO_CONNECTION")) {
        if (std::strcmp(forced, "online") == 0) return true;
        if (std::strcmp(forced, "offline") == 0) return false;
    }
    return SystemIsConnected();
}

bool EnsureConnected() { return IsConnected(); }

void SetConnectionProbe(std::function<bool()> probe) {
    std::lock_guard lock(probeMutex);
    // An empty function tests false in IsConnected, which then falls back to the environment and
    // the system test.
    Probe() = std::move(probe);
}

}  // namespace fl::portico
