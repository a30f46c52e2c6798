#pragma once
// Assertions and diagnostic traces into the log "ASSERT.TXT" of the data folder.

#include <atomic>
#include <cstddef>
#include <string>
#include <type_traits>

// Process-wide assertion flags, loaded from section "Misc" of the settings file at start-up and
// switched by the reserved commands on the user-interface thread; every thread that asserts reads
// them, hence atomic.
extern std::atomic<bool> AssertEnabled;       // sites evaluate their conditions only while on
extern std::atomic<bool> AssertLogEnabled;    // a failed assertion writes a line to the log
extern std::atomic<bool> AssertDialogEnabled; // a failed assertion shows the "Assertion failed:" dialog
extern std::atomic<bool> AssertStackEnabled;  // stored and shown only

// text may be null. Never throws; returns except for Abort in the dialog.
void ReportAssertFailure(const char* text, const char* file, int line);
inline void ReportAssertFailure(const char* file, int line) { ReportAssertFailure(nullptr, file, line); }

// One formatted trace (no floating point); 512 characters or more are dropped whole.
void TraceOut(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends text to the log with every line end made CR LF; text is converted in place.
void WriteLogText(std::string& text);
void WriteLogText(const char* text);

// The user-action trace: text, then a line end when newLine is set.
void LogUserAction(const char* text, bool newLine = true);

// Folder of the settings and logs, ending in '/'. The application sets it at start-up;
// until then it is the current directory.
void SetDataFolder(const std::string& folder);
std::string GetDataFolder();
std::string GetLogFilePath(); // GetDataFolder() + "ASSERT.TXT"

// The Ignore-All time (seconds since 1970, 0 when unset); exposed for tests and the dialog.
long GetIgnoreAllTime();
void SetIgnoreAllTime(long seconds);

// What a failed assertion asks of the user interface: the assertion dialog, and the end of the
// program when the user chose Abort. The window code installs the real dialog
// (FoundationHost().assertions).
enum { ASSERT_ID_ABORT = 375, ASSERT_ID_IGNORE = 384, ASSERT_ID_IGNORE_ALL = 394 };
class IAssertHost
{
public:
    virtual ~IAssertHost() = default;
    // MAY (any thread): answers ASSERT_ID_ABORT, ASSERT_ID_IGNORE or ASSERT_ID_IGNORE_ALL; by
    // default shows nothing and answers ASSERT_ID_IGNORE.
    virtual int AskAssertion(const std::string& /*message*/, bool /*showStack*/) { return ASSERT_ID_IGNORE; }
    // MAY: ends the program after Abort; by default std::abort.
    virtual void Abort();
};

// Memory checks behind ASSERT_VALID; writes the failure trace and the stack, answers whether
// the object may be asked for its own AssertValid.
bool CheckValidObjectMemory(const void* object, std::size_t objectSize, bool hasVtable);

template <class T>
void AssertValidObject(const T* object, const char* /*file*/, int /*line*/)
{
    if (CheckValidObjectMemory(object, sizeof(T), std::is_polymorphic_v<T>))
        object->AssertValid();
}

#define ASSERT(cond)                                                                     \
    do {                                                                                 \
        if (AssertEnabled && !(cond)) ReportAssertFailure(nullptr, __FILE__, __LINE__);  \
    } while (0)

// Evaluates its argument always; reports only while AssertEnabled.
#define VERIFY(cond)                                                                     \
    do {                                                                                 \
        if (!(cond) && AssertEnabled) ReportAssertFailure(nullptr, __FILE__, __LINE__);  \
    } while (0)

#define ASSERT_VALID(p) AssertValidObject((p), __FILE__, __LINE__)

// Reports a failure at this place when AssertEnabled (for branches already known to fail).
#define ASSERT_FAILED() ASSERT(false)
