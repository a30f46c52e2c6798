#pragma once
// Runs a program to its end: an argument vector (no shell), its own process group, and the whole
// group killed when it runs past a limit.

#include <chrono>
#include <string>
#include <vector>

struct CProcessOutcome {
    bool started = false;  // false: the program could not be started (not found, not executable)
    bool timedOut = false; // ran past the limit; its process group was killed
    int status = -1;       // the exit status; -1 when it ended by a signal or was killed
};

// arguments[0] is the program, looked up in PATH when it holds no '/'. Standard input is
// /dev/null; standard output and error go to logPath (made 0600, replaced), or /dev/null when
// it is empty.
CProcessOutcome RunProgramToEnd(const std::vector<std::string>& arguments, const std::string& logPath,
                                std::chrono::milliseconds limit);
