#pragma once
// The sync log: "sync.log" in the program's data folder, receiving every message of a run.

#include <string>

// The log's path, worked out once for the process.
std::string GetSyncLogPath();
// Sets the path (the program at start; tests).
void SetSyncLogPath(const std::string& path);
// Creates the log empty; false when it could not be opened.
bool ResetSyncLog();
// Appends the text on a line of its own (CR LF between messages); never reports a failure.
void AppendToSyncLog(const std::string& text);
