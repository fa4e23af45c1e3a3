// Opening documents and addresses with xdg-open.
#include "platform/shell.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fl::platform {

bool ShellOpen(const std::string& target) {
    if (target.empty()) return false;
    // The grandchild reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    // O_CLOEXEC closes the grandchild's write end when exec succeeds, so the parent's read below
    // sees end of file instead of an error number.
    if (::pipe2(report, O_CLOEXEC) != 0) return false;

    pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    // The child starts a new session and forks again, then exits at once. The grandchild goes on
    // with no parent here to reap it, and waiting on the child alone is enough.
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        pid_t grandchild = ::fork();
        if (grandchild < 0) {
            // errno is saved before write() can change it.
            int err = errno;
            (void)!::write(report[1], &err, sizeof err);
            ::_exit(1);
        }
        if (grandchild == 0) {
            // xdg-open gets /dev/null as its stdin and stdout. If /dev/null cannot be opened, the
            // inherited descriptors are kept.
            int devnull = ::open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                ::dup2(devnull, 0);
                ::dup2(devnull, 1);
                ::close(devnull);
            }
            const char* argv[] = {"xdg-open", target.c_str(), nullptr};
            ::execvp(argv[0], const_cast<char* const*>(argv));
            int err = errno;
            (void)!::write(report[1], &err, sizeof err);
            ::_exit(127);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    int status = 0;
    // Retrying on EINTR makes sure the short-lived child is reaped.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t n;
    while ((n = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    // n is 0 only after every write end is closed, that is, after the child exits and the
    // grandchild has exec'd. A failed exec writes sizeof err bytes (for example n == 4 with a
    // 4-byte int), which gives false.
    return n == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace fl::platform
