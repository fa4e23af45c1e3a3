// The stand-in service (service_peer.py) for portico's tests: routes written as a table,
// requests read back from its log.
#pragma once

#include "tests/support/test_support.h"

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace fl::test {

struct PeerRoute {
    int status = 200;
    std::string body;
    int repeat = 1;
    bool length = true;
    bool silent = false;
};

struct PeerRequest {
    std::string method, path, body;
    std::map<std::string, std::string> headers;
};

class ServicePeer {
public:
    ServicePeer() = default;
    ~ServicePeer();
    ServicePeer(const ServicePeer&) = delete;
    ServicePeer& operator=(const ServicePeer&) = delete;

    // Starts the peer (HTTPS with a fresh self-signed certificate when tls is set).
    bool Start(bool tls = false);
    void Stop();
    int Port() const { return port_; }
    std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string Url(const std::string& path) const;

    // Replaces the routes (path with query -> answer).
    void SetRoutes(const std::map<std::string, PeerRoute>& routes);
    std::vector<PeerRequest> Requests() const;

private:
    TempDir dir_;
    pid_t pid_ = -1;
    int port_ = 0;
    bool tls_ = false;
};

// The folder of these tests' sources.
std::string PorticoTestDir();

// Lines "a=b&c=d" of a form body as a map.
std::map<std::string, std::string> FormFields(const std::string& body);

}  // namespace fl::test
