// Whether this machine can reach the Internet, decided without sending anything: an
// interface other than loopback that is up and running, holds an address, and carries a
// route (the default route, or any route of its own). Tests and deployments may replace
// the decision: a probe set in the process, or the environment variable PORTICO_CONNECTION
// set to "online" or "offline".
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fl::portico {

// One network interface as the decision sees it.
struct InterfaceState {
    std::string name;
    bool up = false;        // IFF_UP and IFF_RUNNING
    bool loopback = false;  // IFF_LOOPBACK
    bool hasAddress = false;  // an IPv4 address, or an IPv6 address that is not link-local
};

// The decision over a snapshot: interfaces plus the names of interfaces that carry an
// IPv4 or IPv6 route (from /proc/net/route and /proc/net/ipv6_route).
bool DecideConnected(const std::vector<InterfaceState>& interfaces, const std::vector<std::string>& routedInterfaces);

// The interfaces of /proc/net/route text (header line first) whose routes are up.
std::vector<std::string> RoutedInterfacesOfIpv4Table(const std::string& procNetRoute);
// The same for /proc/net/ipv6_route text (no header; the interface is the last column).
std::vector<std::string> RoutedInterfacesOfIpv6Table(const std::string& procNetIpv6Route);

// The test of this machine now.
bool SystemIsConnected();

// IsConnected: the probe, the environment override, or the system test. Any failure counts
// as not connected.
bool IsConnected();
// There is no dialling on this platform: the same answer as IsConnected.
bool EnsureConnected();

// Replaces the system test in this process; an empty function restores it.
void SetConnectionProbe(std::function<bool()> probe);

}  // namespace fl::portico
