#include "platform/Desktop.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

bool OpenWithDesktop(const std::string& url) { return OpenWithDesktopWatched(url, nullptr); }

bool OpenWithDesktopWatched(const std::string& url, std::function<void(int status)> failed)
{
    if (url.empty() || url[0] == '-')
        return false;
    char program[] = "xdg-open";
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    // The opener ends on its own; its exit status is collected so that it leaves no zombie.
    std::thread([pid, failed = std::move(failed)] {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && failed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            failed(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }).detach();
    return true;
}
