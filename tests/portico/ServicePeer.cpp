// The stand-in service process.
#include "tests/portico/ServicePeer.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The whole process environment is handed to the peer, so settings such as no_proxy reach it.
extern char** environ;

namespace fl::test {

namespace {

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", u);
            out += buffer;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A minimal reader for the peer's own log lines: flat objects of strings plus one nested
// object of strings ("headers").
class JsonReader {
public:
    explicit JsonReader(const std::string& s) : s_(s) {}
    // Reads one object. Only method, path, body and headers are kept, other string values are read
    // and dropped, and any value that is not a string fails the whole line.
    bool ReadRequest(PeerRequest& r) {
        if (!Eat('{')) return false;
        while (!Peek('}')) {
            std::string key;
            if (!String(key) || !Eat(':')) return false;
            if (key == "headers") {
                if (!Eat('{')) return false;
                while (!Peek('}')) {
                    std::string name, value;
                    if (!String(name) || !Eat(':') || !String(value)) return false;
                    r.headers[name] = value;
                    // Commas between members are optional, so a missing one is not an error.
                    Eat(',');
                }
                Eat('}');
            } else {
                std::string value;
                if (!String(value)) return false;
                if (key == "method") r.method = value;
                if (key == "path") r.path = value;
                if (key == "body") r.body = value;
            }
            Eat(',');
        }
        return true;
    }

private:
    // Skips spaces only; each log line is read on its own, so no newline occurs inside one.
    void Blank() {
        while (at_ < s_.size() && s_[at_] == ' ') ++at_;
    }
    bool Peek(char c) {
        Blank();
        return at_ < s_.size() && s_[at_] == c;
    }
    bool Eat(char c) {
        if (!Peek(c)) return false;
        ++at_;
        return true;
    }
    bool String(std::string& out) {
        if (!Eat('"')) return false;
        while (at_ < s_.size() && s_[at_] != '"') {
            if (s_[at_] == '\\' && at_ + 1 < s_.size()) {
                const char e = s_[++at_];
                if (e == 'u' && at_ + 4 < s_.size()) {
                    const unsigned code = static_cast<unsigned>(std::stoul(s_.substr(at_ + 1, 4), nullptr, 16));
                    // latin-1 bodies: one byte per code below 256.
                    out += static_cast<char>(code & 0xFF);
                    // Steps over the u and the four hex digits.
                    at_ += 5;
                    continue;
                }
                // n, r and t map to control bytes; any other escaped byte, such as a quote or a
                // backslash, stands for itself.
                out += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
                ++at_;
                continue;
            }
            out += s_[at_++];
        }
        return Eat('"');
    }
    // The reader holds a reference, so it must not outlive the text it reads; Requests keeps each
    // line alive while its reader runs.
    const std::string& s_;
    size_t at_ = 0;
};

}  // namespace

std::string PorticoTestDir() { return FL_PORTICO_TEST_DIR; }

// Splits on & and then at the first =, so "a=b&c" gives a=b and c empty; values are not
// percent-decoded, and a repeated key keeps its last value.
std::map<std::string, std::string> FormFields(const std::string& body) {
    std::map<std::string, std::string> fields;
    std::istringstream in(body);
    std::string pair;
    while (std::getline(in, pair, '&')) {
        const size_t eq = pair.find('=');
        fields[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
    }
    return fields;
}

ServicePeer::~ServicePeer() { Stop(); }

bool ServicePeer::Start(bool tls) {
    tls_ = tls;
    // The routes are written empty and the log is cleared before the spawn, so the peer starts
    // with a routes file and Requests sees only this run.
    SetRoutes({});
    WriteAll(dir_ / "log.jsonl", "");
    std::vector<std::string> args = {"/usr/bin/python3", PorticoTestDir() + "/service_peer.py", "--routes",
                                     dir_ / "routes.json", "--log", dir_ / "log.jsonl"};
    if (tls) {
        const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -keyout " +
                                    ShellQuote(dir_ / "key.pem") + " -out " + ShellQuote(dir_ / "cert.pem") +
                                    " >/dev/null 2>&1";
        if (RunCommand(command) != 0) return false;
        args.insert(args.end(), {"--tls", dir_ / "cert.pem", dir_ / "key.pem"});
    }
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the child; only the dup2 copy, which becomes its
    // standard output, survives the exec.
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int error = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (error != 0) {
        pid_ = -1;
        ::close(fds[0]);
        return false;
    }
    std::string line;
    pollfd p{fds[0], POLLIN, 0};
    // Reads until the first newline, waiting up to 10 seconds each time. The peer's first line
    // must be PORT followed by a number, so "PORT 41234" gives port 41234.
    while (line.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
        char c[64];
        const ssize_t got = ::read(fds[0], c, sizeof c);
        if (got <= 0) break;
        line.append(c, static_cast<size_t>(got));
    }
    ::close(fds[0]);
    if (!line.starts_with("PORT ")) return false;
    port_ = std::stoi(line.substr(5));
    return port_ > 0;
}

void ServicePeer::Stop() {
    // pid_ is reset below, so a second call, such as the destructor's after an explicit Stop, does
    // nothing.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::string ServicePeer::Url(const std::string& path) const {
    return (tls_ ? "https://" : "http://") + Host() + path;
}

void ServicePeer::SetRoutes(const std::map<std::string, PeerRoute>& routes) {
    std::string json = "{";
    for (const auto& [path, r] : routes) {
        if (json.size() > 1) json += ",";
        json += JsonString(path) + ":{\"status\":" + std::to_string(r.status) + ",\"body\":" + JsonString(r.body) +
                ",\"repeat\":" + std::to_string(r.repeat) + ",\"length\":" + (r.length ? "true" : "false") +
                ",\"silent\":" + (r.silent ? "true" : "false") + "}";
    }
    json += "}";
    WriteAll(dir_ / "routes.json.tmp", json);
    // Writing a temporary file and renaming it over routes.json means the peer never reads a
    // half-written table.
    std::rename((dir_ / "routes.json.tmp").c_str(), (dir_ / "routes.json").c_str());
}

// Rereads the whole log on each call; lines that fail to parse are skipped, and the order follows
// the log.
std::vector<PeerRequest> ServicePeer::Requests() const {
    std::vector<PeerRequest> requests;
    std::istringstream lines(ReadAll(dir_ / "log.jsonl"));
    std::string line;
    while (std::getline(lines, line)) {
        PeerRequest r;
        if (JsonReader(line).ReadRequest(r)) requests.push_back(r);
    }
    return requests;
}

}  // namespace fl::test
