#pragma once
// Runs a command (found on PATH, output thrown away) and times it from spawn to exit: the anchor
// that a benchmark runs beside its own work.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

// The arguments as a spawn's argv: pointers into args, ended by a null.
inline std::vector<char*> SpawnArgv(std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return argv;
}

// Seconds from start to exit; negative when it could not start or did not exit with 0. Its output
// goes to the file out (some programs, grep among them, stop early when it is /dev/null).
inline double TimedCommand(std::vector<std::string> args, const char* out = "/dev/null")
{
    std::vector<char*> argv = SpawnArgv(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// Whether a program of that name is on PATH.
inline bool HaveCommand(const std::string& name)
{
    return TimedCommand({"sh", "-c", "command -v " + name}) >= 0;
}
