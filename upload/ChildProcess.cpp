// Helper programs run with posix_spawn.
#include "upload/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fl {

namespace {

// The environment of this process with the locale forced to C.
std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const std::string_view entry(*e);
        if (entry.starts_with("LC_ALL=") || entry.starts_with("LANG=") || entry.starts_with("LANGUAGE=")) continue;
        env.emplace_back(entry);
    }
    env.emplace_back("LC_ALL=C");
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

int WaitForExit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return ChildProcess::kAbnormalEnd;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : ChildProcess::kAbnormalEnd;
}

// Spawns argv with stdin and stderr on /dev/null and stdout on outFd (or /dev/null when -1).
pid_t Spawn(const std::vector<std::string>& argv, int outFd, int closeFd, bool newSession) {
    if (argv.empty()) return -1;
    std::vector<std::string> args = argv;
    std::vector<std::string> env = ChildEnvironment();
    std::vector<char*> argp = Pointers(args);
    std::vector<char*> envp = Pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0) {
        ::posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    } else {
        ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (closeFd >= 0) ::posix_spawn_file_actions_addclose(&actions, closeFd);
    // The child starts with the default signal handling, whatever this process set up.
    sigset_t all;
    sigfillset(&all);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    short flags = POSIX_SPAWN_SETSIGDEF;
    if (newSession) flags |= POSIX_SPAWN_SETSID;
    ::posix_spawnattr_setflags(&attributes, flags);

    pid_t pid = -1;
    const int error = ::posix_spawnp(&pid, argp[0], &actions, &attributes, argp.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    return error == 0 ? pid : -1;
}

}  // namespace

ChildProcess::Result ChildProcess::Run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout,
                                       size_t maxOutput, const std::function<bool()>& pump) {
    // With a pump the waits are cut into short slices and the pump runs between them.
    const int slice = pump ? 20 : -1;
    Result result;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return result;
    const pid_t pid = Spawn(argv, pipeFds[1], pipeFds[0], false);
    ::close(pipeFds[1]);
    if (pid < 0) {
        ::close(pipeFds[0]);
        return result;
    }

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int stopReason = 0;
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            stopReason = kTimedOut;
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        const int wait = slice > 0 ? std::min<int>(slice, static_cast<int>(left.count())) : static_cast<int>(left.count());
        const int ready = ::poll(&p, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            if (pump) pump();
            continue;  // the deadline check above ends the wait
        }
        if (ready < 0) break;
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // end of output
        if (result.output.size() + static_cast<size_t>(got) > maxOutput) {
            stopReason = kOutputTooLarge;
            break;
        }
        result.output.append(buffer, static_cast<size_t>(got));
    }
    ::close(pipeFds[0]);
    // A program that closed its output may still be running: it gets what is left of the time.
    while (stopReason == 0) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : kAbnormalEnd;
            return result;
        }
        if (done < 0 && errno != EINTR) {
            result.status = kAbnormalEnd;
            return result;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            stopReason = kTimedOut;
        } else {
            if (pump) pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ::kill(pid, SIGKILL);
    WaitForExit(pid);
    result.status = stopReason;
    return result;
}

bool ChildProcess::StartDetached(const std::vector<std::string>& argv) {
    const pid_t pid = Spawn(argv, -1, -1, true);
    if (pid < 0) return false;
    try {
        std::thread([pid] { WaitForExit(pid); }).detach();
    } catch (const std::system_error&) {
        // No thread for the reaping: the finished program stays a zombie until we exit.
    }
    return true;
}

}  // namespace fl
