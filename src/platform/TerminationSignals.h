#pragma once
// The signals that end a desktop session (SIGTERM, SIGHUP). Their handler only writes the
// signal's number into a pipe; a watcher thread reads it and calls the request function, which
// hands the real work to the user-interface thread.

#include <functional>

using TerminationRequest = std::function<void(int signal)>;

// Installs the handlers, or replaces the request function; false when the pipe, the thread or a
// handler cannot be made.
bool InstallTerminationHandler(TerminationRequest request);
// Puts the previous handlers back and ends the watcher.
void RemoveTerminationHandler();
