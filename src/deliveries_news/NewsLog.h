#pragma once
// "News.log" in the data folder: every command sent to a news server and every reply line read,
// with the news thread's own notes. Opened at the start of each run of the news thread, closed at
// its end; a log past kNewsLogRollBytes is moved to "News.log.old" when it is opened.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/File.h"

constexpr const char* kNewsLogName = "News.log";
constexpr const char* kOldNewsLogName = "News.log.old";
constexpr uint64_t kNewsLogRollBytes = uint64_t(10) << 20;

// The owner's reference to the open log; empty when there is none (logging stops).
using NewsLogRef = std::unique_ptr<CFile>;

// Opens path with the CFile flags; on failure shows "Cannot open file %s" and gives null. A file
// it creates is readable by its owner only.
std::unique_ptr<CFile> OpenFileWithMessage(const std::string& path, unsigned flags);

// The data folder's "News.log" (or the log at path), appended to, with the "\r\nLog started" line
// written; null when it cannot be opened or positioned (the user was told).
NewsLogRef OpenNewsLog();
NewsLogRef OpenNewsLogAt(const std::string& path);
// Appends text and CR LF and flushes; a failure tells the user once and empties the reference.
void WriteNewsLog(NewsLogRef& log, std::string_view text);
// Writes "Log Finished" and closes; the reference becomes empty.
void CloseNewsLog(NewsLogRef& log);
