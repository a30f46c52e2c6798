#pragma once
// Hands an address (a "mailto:" or web address) to the desktop's handler for it.

#include <string>

// Starts "xdg-open" with url as its one argument (no shell); true when it could be started.
bool OpenWithDesktop(const std::string& url);
