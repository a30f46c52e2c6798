#pragma once
// Hands an address (a "mailto:" or web address) to the desktop's handler for it.

#include <functional>
#include <string>

// Starts "xdg-open" with url as its one argument (no shell); true when it could be started.
bool OpenWithDesktop(const std::string& url);
// As above; when the opener ends with a failure (no handler, no browser) its waiting thread calls
// failed with the exit status.
bool OpenWithDesktopWatched(const std::string& url, std::function<void(int status)> failed);
