/*
 * Starts other programs directly, without a shell, and leaves a detached thread to wait for each
 * child. A true result means only that the child was started; how it ended arrives later through
 * the callback. That callback runs on the waiting thread, so whatever it captures must outlive the
 * caller and be usable from there.
 */
#include "platform/Desktop.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

bool OpenWithDesktop(const std::string& url) { return OpenWithDesktopWatched(url, nullptr); }

bool OpenWithDesktopWatched(const std::string& url, std::function<void(int status)> failed)
{
    // An address beginning with "-" would be taken by the opener as an option.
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
        // Only an exit with status 0 counts as success; a child ended by a signal has no exit
        // status and is reported as -1.
        if (waitpid(pid, &status, 0) == pid && failed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            failed(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }).detach();
    return true;
}

bool SpawnProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& folder, std::function<void(int status)> ended)
{
    if (program.empty())
        return false;
    std::vector<std::string> texts;
    texts.reserve(arguments.size() + 1);
    texts.push_back(program);
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers are taken once texts is complete, because a growing vector would move its
    // strings and leave them dangling.
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    // The folder change takes place in the child, so this process keeps its own working folder.
    if (!folder.empty() && posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    pid_t pid = 0;
    const bool searchPath = program.find('/') == std::string::npos;
    const int error = searchPath ? posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ)
                                 : posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return false;
    std::thread([pid, ended = std::move(ended)] {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && ended)
            ended(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }).detach();
    return true;
}
