#pragma once
// A notification area of its own for a test's display: trayer stands in for the desktop's panel,
// at the top right on white, and ends with the object.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern "C" char** environ;

class CTrayPanel
{
public:
    bool Start()
    {
        char program[] = "trayer";
        std::string args[] = {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "96",
                              "--heighttype", "pixel", "--height", "28", "--transparent", "false", "--tint", "0xffffff"};
        std::vector<char*> argv{program};
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        return posix_spawnp(&m_pid, program, nullptr, nullptr, argv.data(), environ) == 0;
    }
    ~CTrayPanel()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

private:
    pid_t m_pid = 0;
};
