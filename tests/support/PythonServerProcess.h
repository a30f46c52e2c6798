#pragma once
// A test server written in Python, run as a child: the script prints its port on the first line
// of its output and ends when its standard input closes or it is told to stop.

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

class CPythonServerProcess
{
public:
    CPythonServerProcess() = default;
    CPythonServerProcess(const CPythonServerProcess&) = delete;
    CPythonServerProcess& operator=(const CPythonServerProcess&) = delete;
    ~CPythonServerProcess() { Stop(); }

    // Runs python3 with the script and its arguments; the port it printed, or 0.
    int Start(const std::string& script, const std::vector<std::string>& arguments)
    {
        std::vector<std::string> args = {"python3", script};
        args.insert(args.end(), arguments.begin(), arguments.end());
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0) return 0;
        if (pipe(fromChild) != 0) {
            close(toChild[0]);
            close(toChild[1]);
            return 0;
        }
        m_pid = fork();
        if (m_pid == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            std::vector<char*> argv;
            for (std::string& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv("/usr/bin/python3", argv.data());
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        m_stdin = toChild[1];
        FILE* out = fdopen(fromChild[0], "r");
        if (!out) return 0;
        char line[32] = {};
        const bool ok = fgets(line, sizeof line, out) != nullptr;
        fclose(out);
        return ok ? atoi(line) : 0;
    }

    void Stop()
    {
        if (m_pid <= 0) return;
        close(m_stdin);
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_stdin = -1;
};
