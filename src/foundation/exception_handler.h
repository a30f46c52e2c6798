#pragma once
// Crash reports and stack traces into the log.

#include <cstdint>
#include <pthread.h>
#include <string>
#include <vector>

using StackArray = std::vector<uintptr_t>; // code addresses, innermost first
constexpr std::size_t MAX_STACK_FRAMES = 512;

// Installs the crash handler for the fatal signals, remembering the previous handlers, and
// puts them back. The report is written async-signal-safely into "ASSERT.TXT".
void InstallCrashFilter();
void RemoveCrashFilter();
// Gives the calling thread an alternate signal stack, so a stack overflow is still reported.
void PrepareThreadForCrashReports();
// The log path that the crash handler writes to (kept in a static buffer).
void SetCrashLogPath(const char* path);

void CaptureCurrentStack(StackArray& stack);
// Another thread's stack, read while that thread is held in a signal handler; for the calling
// thread its current stack. False when the thread did not answer.
bool CaptureThreadStack(pthread_t thread, StackArray& stack);

// "STACK TRACE:\n", then one line per address with its function and source line.
void TraceStackArray(const StackArray& stack);
void TraceCurrentStack();
void TraceThreadStack(pthread_t thread);

// The address the calling function's caller was called from; 0 when the frames are unreadable.
// A caller that ends in a tail call to it has no frame of its own to report.
uintptr_t GetCallerAddress();

// "function+0x1f (file.cpp:42)", or "?" when nothing is known of the address.
std::string DescribeAddress(uintptr_t address);

// Windows-style exception codes for the signals, and their names.
uint32_t ExceptionCodeForSignal(int signal, int signalCode);
const char* GetExceptionName(uint32_t code);
