#pragma once
// Hands an address (a "mailto:" or web address) to the desktop's handler for it.

#include <functional>
#include <string>
#include <vector>

// Starts "xdg-open" with url as its one argument (no shell); true when it could be started.
bool OpenWithDesktop(const std::string& url);
// As above; when the opener ends with a failure (no handler, no browser) its waiting thread calls
// failed with the exit status.
bool OpenWithDesktopWatched(const std::string& url, std::function<void(int status)> failed);

// Starts a program with its own argument vector (no shell) in folder (unchanged when empty); a
// name without "/" is looked up in PATH. The child is reaped by a waiting thread, which calls
// ended with its exit status when given. False when it could not be started.
bool SpawnProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& folder, std::function<void(int status)> ended = nullptr);
