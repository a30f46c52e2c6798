#pragma once
// The handheld conduit's requests: the request record, the command numbers and replies, the
// handlers of the free-form Syncbase commands, and the dispatcher that frames every request (the
// conduit run, the wait for the windows, the exit request, the synchronisation mutex) and answers
// it through the instance channel.

#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "foundation/ProductVersion.h"

enum ConduitCommand : std::uint32_t {
    KVP_CMD_PREPARE_TRANSFER = 1,
    KVP_CMD_SYNC = 4,
    KVP_CMD_FINISH_TRANSFER = 5,
    KVP_CMD_VERSION = 6,
    KVP_CMD_BASE_ID = 7,
    KVP_CMD_QBM = 8,
    KVP_CMD_EXIT = 9,
    KVP_CMD_DATEBOOK_SYNC1 = 10,
    KVP_CMD_DATEBOOK_SYNC2 = 11,
    KVP_CMD_ADDRBOOK_SYNC1 = 12,
    KVP_CMD_ADDRBOOK_SYNC2 = 13,
    KVP_CMD_SS = 14,
    KVP_CMD_DATE_EXPORT = 15,
    KVP_CMD_DATE_IMPORT = 16,
    KVP_CMD_ADDR_EXPORT = 17,
    KVP_CMD_ADDR_IMPORT = 18,
    KVP_CMD_EXTENDED = 19,
};

namespace ConduitReply {
constexpr std::uint32_t Done = 2;      // for command 4: done, and something changed
constexpr std::uint32_t Unchanged = 3; // command 4: done, nothing changed
constexpr std::uint32_t Failed = 4;    // failed or refused
constexpr std::uint32_t InStep = 5;    // command 8
constexpr std::uint32_t NeedsSync = 6; // command 8
constexpr std::uint32_t NotFound = 9;  // command 7
} // namespace ConduitReply

// The program's version as the version command compares it (9.00.42).
constexpr std::uint32_t kProgramVersionNumber = kRegProgramVersion;

// The request record (276 bytes, little-endian): a zero-terminated text of 260 bytes, the command
// number, a reserved word, the extended format version and sub-command (command 19 only).
struct CConduitRequest {
    static constexpr std::size_t kTextSize = 260;
    static constexpr std::size_t kRecordSize = 276;

    std::string text;
    std::uint32_t command = 0;
    std::uint32_t reserved = 0;
    std::uint32_t extendedVersion = 0;
    std::uint32_t extendedCommand = 0;

    // False when the record is not of the record's size. A text without its terminator ends at
    // the field's end.
    static bool FromRecord(const std::string& record, CConduitRequest& request);
    std::string ToRecord() const;
};

// The "#" texts: fields 2, 3 and 4 of the version text (protocol, recommended and required
// version); fields 2 to 5 of the query text (Sync Base ID, counter limit, generation, identity
// sum) and the rest from field 6 on as the caption. Missing fields read as 0 (caption empty);
// false when the text has fewer fields than that.
bool ParseVersionText(const std::string& text, std::uint32_t& protocol, std::uint32_t& recommended,
                      std::uint32_t& required);
bool ParseQueryText(const std::string& text, std::uint32_t& baseId, std::uint32_t& counterLimit,
                    std::uint32_t& generation, std::uint32_t& identitySum, std::string& caption);

// Whether a synchronisation with the handheld is confirmed before it starts: on at every start of
// the program, never stored in the settings file.
bool& ConfirmHandheldSyncStart();

// The folders where the conduit's files may lie: the setting HandheldFolders ("~" after each),
// else $XDG_DATA_HOME/korvane/handheld. Paths come back with their links resolved; missing
// folders are left out.
std::vector<std::string> GetHandheldFolders();
// Whether path, its links resolved, names something inside one of the handheld folders (the file
// itself may be missing, its folder must exist).
bool IsInHandheldFolders(const std::string& path);

// The handlers; each answers the reply. Paths outside the handheld folders answer 4 with a line
// in the sync log.
std::uint32_t ConduitPrepareImport(const std::string& text);
std::uint32_t ConduitSynchronize(const std::string& text);
std::uint32_t ConduitFinishImport(const std::string& text);
std::uint32_t ConduitCheckVersion(const std::string& text);
std::uint32_t ConduitGetSyncBaseID(const std::string& text);
std::uint32_t ConduitQueryBaseModified(const std::string& text);

// The read-only marks of command 1 live in memory only: they end with command 5, 120 seconds
// after the last request, or when the program closes; the items' own marks stay as they were.
int CountConduitReadOnlyMarks();
void ClearConduitReadOnlyMarks();

// What the dispatcher asks of the windows; the defaults work without them.
class IConduitUi
{
public:
    virtual ~IConduitUi() = default;
    // MAY: the main window to the top; by default there is none.
    virtual void BringMainWindowToFront() {}
    // MAY: whether the main window takes no input now (a modal dialog is open); by default it does.
    virtual bool IsMainWindowDisabled() { return false; }
    // MAY: whether the program is closing; by default whether the closing routine ran.
    virtual bool IsClosing();
    // MAY: whether another copy of the program runs; by default the application's test.
    virtual bool IsAnotherInstanceRunning();
    // MAY: "Another instance ... Proceed syncing with current instance?": true for Yes; by default
    // the program's message box.
    virtual bool AskProceedWithThisInstance();
    // MAY: runs call on the user-interface thread after ms milliseconds; by default the calling
    // thread waits and runs it.
    virtual void CallLater(int ms, std::function<void()> call);
    // MAY: seconds since 1970; by default the system's clock.
    virtual std::time_t Now() { return std::time(nullptr); }
};
IConduitUi& ConduitUi(); // SyncHost().conduitUi

// Frames every request and runs them one at a time, in order of arrival: a request that arrives
// while another is handled (or while a synchronisation run pumps messages) waits behind it.
class CConduitDispatcher final : public IAppConduit
{
public:
    static constexpr int kRunGapSeconds = 120;   // a longer pause starts a new conduit run
    static constexpr int kWindowWaitMs = 10000;  // the longest wait for the windows
    static constexpr int kPollMs = 100;

    void OnConduitRequest(const std::string& record, std::function<void(std::uint32_t)> reply) override;
    bool IsRequestRunning() override { return m_running; }
    std::int64_t GetLastRequestTime() override { return m_lastRequest; }
    // Ends the read-only marks 120 seconds after the last request.
    void Tick(std::int64_t now) override;
    void EndRequests() override { ClearConduitReadOnlyMarks(); }

    // Whether the dispatcher allowed the current conduit run (commands 4 and 10 to 13 need it).
    bool IsRunAllowed() const { return m_runAllowed; }
    // Forgets the conduit run (tests).
    void Reset();

private:
    struct CPending {
        CConduitRequest request;
        std::function<void(std::uint32_t)> reply;
        bool valid = true;
        bool started = false; // the run's start was framed; now waiting for the windows
        int waitedMs = 0;
    };

    void RunNext();
    void Continue();
    bool WindowsBusy();
    std::uint32_t RunLocked(const CConduitRequest& request);
    void Finish(std::uint32_t reply);

    std::deque<CPending> m_queue;
    bool m_busy = false;
    bool m_running = false;
    bool m_runAllowed = false;
    std::int64_t m_lastRequest = 0;
};
CConduitDispatcher& TheConduitDispatcher();

// One request as the dispatcher runs it once framed (the trace line and the handler); answers the
// reply.
std::uint32_t RunConduitCommand(const CConduitRequest& request, bool runAllowed);
