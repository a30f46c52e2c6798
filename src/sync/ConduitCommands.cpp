/*
 * Takes the conduit's 276-byte requests, queues them and answers each through the callback that
 * came with it. OnConduitRequest parses and queues, RunNext decides whether a new conduit run
 * begins, Continue waits for the windows and the synchronisation mutex, RunLocked has
 * RunConduitCommand call the handler, and Finish answers and turns to the next request. The
 * handlers of commands 1, 4 and 5 test their path against the handheld folders before they touch a
 * topic. The read-only marks that command 1 leaves in g_marks outlive the request, so command 5,
 * Tick, EndRequests and Reset can all end them. Neither the queue nor the marks have a lock of
 * their own.
 */
#include "sync/ConduitCommands.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>

#include "app/App.h"
#include "app/AppSettings.h"
#include "app/Closing.h"
#include "app/Housekeeping.h"
#include "elements/ElemData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "elements/SyncItem.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "foundation/WaitCursor.h"
#include "sync/CDKSyncMgr.h"
#include "sync/LinearTree.h"
#include "sync/PalmGateSteps.h"
#include "sync/PPFileData.h"
#include "sync/SyncHost.h"
#include "sync/SyncLog.h"
#include "sync/SyncManager.h"
#include "topics/CollData.h"

namespace {

namespace fs = std::filesystem;

// Reads four bytes, least significant first, whatever the machine's byte order: 2C 01 00 00 gives
// 300. The caller makes sure that at + 4 lies within bytes.
std::uint32_t GetWord(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    // The highest byte goes in first and is shifted up by the later ones. The cast to uint8_t
    // keeps a byte of 0x80 or more from being sign-extended over the bits above it.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | std::uint8_t(bytes[at + std::size_t(i)]);
    return value;
}

// The inverse of GetWord. It overwrites in place, so bytes must already be long enough.
void PutWord(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

// The fields of a "#" text: cut at each "#", the last field to the end.
std::vector<std::string> SplitFields(const std::string& text)
{
    // The result has at least one field: an empty text gives one empty field, and "a##b" gives
    // "a", "" and "b". The field numbers of the callers count from 0 and rely on empty fields
    // being kept.
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t hash = text.find('#', start);
        if (hash == std::string::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, hash - start));
        start = hash + 1;
    }
}

// Leading decimal digits as a 32-bit number (wrapping); none gives 0.
std::uint32_t FieldNumber(const std::string& field)
{
    std::uint32_t value = 0;
    for (char c : field) {
        // Stops at the first other character, so "12a" gives 12 and "-5" gives 0. Too large a
        // number wraps: "4294967297" gives 1.
        if (c < '0' || c > '9')
            break;
        value = value * 10 + std::uint32_t(c - '0');
    }
    return value;
}

// Null when there is no root file or when the root is not a collection; the callers test for both
// at once.
CCollectionData* RootTopic()
{
    CElementData* root = CElementModel::GetRootFile();
    return root ? root->AsCollection() : nullptr;
}

// A missing root counts as not locked, so callers that need the root test for it separately.
bool IsRootLocked()
{
    CElementData* root = CElementModel::GetRootFile();
    return root && root->HasState(State::HoldsLockSlot);
}

// The folder must exist, since canonical fails on a missing one; an empty result means "not
// usable".
std::string ResolvedFolder(const std::string& folder)
{
    std::error_code error;
    const fs::path real = fs::canonical(folder, error);
    return error ? std::string() : real.string();
}

// The path with its links resolved; a missing last part is kept as written below its resolved
// folder.
std::string ResolvedPath(const std::string& path)
{
    std::error_code error;
    fs::path real = fs::canonical(path, error);
    if (!error)
        return real.string();
    const fs::path given(path);
    const fs::path name = given.filename();
    // Without a real last name there is nothing to append to the resolved folder. A ".." appended
    // there would lead back out of it, after the links were resolved.
    if (name.empty() || name == "." || name == "..")
        return std::string();
    // Here the folder itself must exist. For a new file "new.dat" below a linked folder, the link
    // is resolved and "new.dat" is added unchanged.
    real = fs::canonical(given.parent_path(), error);
    return error ? std::string() : (real / name).string();
}

// The paths of the file commands: outside the handheld folders they are refused, with the reason
// in the sync log.
bool CheckHandheldPath(const std::string& path)
{
    if (IsInHandheldFolders(path))
        return true;
    AppendToSyncLog("The handheld file \"" + path +
                    "\" is not in a handheld folder (SYNC settings, HandheldFolders); the request was refused.");
    TraceOut("KVP path refused\n");
    return false;
}

// ---- Read-only marks of command 1 ---------------------------------------------------------------

struct CMark {
    // The item may be deleted while its mark waits, so the pointer is used only after
    // IsLiveElement has accepted it together with the serial.
    CElementData* item;
    std::uint64_t serial;
};
// User-interface thread only, as every synchronisation.
std::vector<CMark> g_marks;

void SetMark(CElementData* item)
{
    // An item marked by an earlier command 1 is read-only already and is passed over too, so
    // repeating the command adds no second entry for it.
    if (!item || item->HasAttr(Attr::ReadOnly))
        return;  // a mark of the user's own stays the user's
    // Held until the end of the function, so that both setters run under it: the mark is not meant
    // to count as a change to the item.
    CModificationLocker unmodified;
    unmodified.Lock();
    item->SetReadOnly(true);
    item->SetReadOnlyUnsaved(true);
    g_marks.push_back({item, item->GetSerial()});
}

// The items of command 1 and 5: the direct children while the topic is expanded, and the topic.
std::vector<CElementData*> MarkedItemsOf(CPalmPilotFileData* topic)
{
    std::vector<CElementData*> items;
    if (topic->IsExpandedInCurrentMode())
        for (int i = 0; i < topic->GetChildCount(0); ++i)
            items.push_back(topic->GetChild(i, 0));
    items.push_back(topic);
    return items;
}

void RedrawSelector() { ElementsHost().selector.Get().RedrawSelector(); }

// Every request starts with an empty sync log; one that is empty already is not written again
// (the log is replaced whole, with its folder flushed).
void EmptySyncLog()
{
    std::error_code error;
    // A log that is missing makes file_size report an error, and it is then reset as well.
    if (fs::file_size(GetSyncLogPath(), error) != 0 || error)
        ResetSyncLog();
}

} // namespace

// ---- The record ---------------------------------------------------------------------------------

bool CConduitRequest::FromRecord(const std::string& record, CConduitRequest& request)
{
    // The exact size is required, which lets the fixed offsets below be read without further
    // tests: the last word ends at 272 + 4 = 276.
    if (record.size() != kRecordSize)
        return false;
    const std::size_t end = record.find('\0');
    // The first zero may lie beyond the text, inside the command number or later; the text is then
    // cut at 260 bytes so that no number bytes get into it.
    request.text = record.substr(0, end == std::string::npos || end > kTextSize ? kTextSize : end);
    request.command = GetWord(record, 260);
    request.reserved = GetWord(record, 264);
    request.extendedVersion = GetWord(record, 268);
    request.extendedCommand = GetWord(record, 272);
    return true;
}

// The inverse of FromRecord, except that a text longer than 259 bytes is cut.
std::string CConduitRequest::ToRecord() const
{
    std::string record(kRecordSize, '\0');
    // Both counts are the same, so the record keeps its 276 bytes. At most 259 bytes are written,
    // and byte 259 stays zero as the terminator.
    record.replace(0, std::min(text.size(), kTextSize - 1), text, 0, kTextSize - 1);
    PutWord(record, 260, command);
    PutWord(record, 264, reserved);
    PutWord(record, 268, extendedVersion);
    PutWord(record, 272, extendedCommand);
    return record;
}

// The outputs are set even when the result is false. For "a#b#3#900#800" protocol is 3,
// recommended 900 and required 800.
bool ParseVersionText(const std::string& text, std::uint32_t& protocol, std::uint32_t& recommended,
                      std::uint32_t& required)
{
    const std::vector<std::string> fields = SplitFields(text);
    auto number = [&fields](std::size_t i) { return i < fields.size() ? FieldNumber(fields[i]) : 0u; };
    protocol = number(2);
    recommended = number(3);
    required = number(4);
    return fields.size() >= 5;
}

// Fields 0 and 1 are not looked at. "a#b#77#120#5#900#Home#2" gives base ID 77, limit 120,
// generation 5, sum 900 and the caption "Home#2".
bool ParseQueryText(const std::string& text, std::uint32_t& baseId, std::uint32_t& counterLimit,
                    std::uint32_t& generation, std::uint32_t& identitySum, std::string& caption)
{
    const std::vector<std::string> fields = SplitFields(text);
    auto number = [&fields](std::size_t i) { return i < fields.size() ? FieldNumber(fields[i]) : 0u; };
    baseId = number(2);
    counterLimit = number(3);
    generation = number(4);
    identitySum = number(5);
    caption.clear();
    // The caption is the rest of the text: it may hold "#" itself.
    std::size_t start = 0;
    // Steps past six "#" signs, which leaves start at field 6. With fewer signs start becomes npos
    // and the caption stays empty.
    for (int i = 0; i < 6 && start != std::string::npos; ++i) {
        start = text.find('#', start);
        if (start != std::string::npos)
            ++start;
    }
    if (start != std::string::npos)
        caption = text.substr(start);
    return fields.size() >= 7;
}

// Hands out a reference to the one switch, so a caller sets it by assignment and the value lasts
// until the program ends.
bool& ConfirmHandheldSyncStart()
{
    static bool confirm = true;
    return confirm;
}

// ---- Handheld folders ---------------------------------------------------------------------------

std::vector<std::string> GetHandheldFolders()
{
    std::vector<std::string> folders;
    const std::string& setting = theAppSettings.handheldFolders;
    for (std::size_t start = 0; start < setting.size();) {
        // A last folder without its "~" runs to the end of the setting. Both "/a~/b" and "/a~/b~"
        // give "/a" and "/b", without an empty entry at the end.
        const std::size_t end = std::min(setting.find('~', start), setting.size());
        folders.push_back(setting.substr(start, end - start));
        start = end + 1;
    }
    // The default is used only for an empty setting. A setting whose folders are all missing gives
    // an empty list, and then no path is accepted.
    if (setting.empty()) {
        const char* dataHome = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // A relative XDG_DATA_HOME is passed over in favour of HOME, as the base directory
        // specification asks.
        if (dataHome && *dataHome == '/')
            folders.push_back(std::string(dataHome) + "/korvane/handheld");
        else if (home && *home == '/')
            folders.push_back(std::string(home) + "/.local/share/korvane/handheld");
    }
    std::vector<std::string> resolved;
    for (const std::string& folder : folders) {
        const std::string real = folder.empty() ? std::string() : ResolvedFolder(folder);
        if (!real.empty())
            resolved.push_back(real);
    }
    return resolved;
}

bool IsInHandheldFolders(const std::string& path)
{
    // A relative path would depend on the current directory of the program, so it is refused
    // before anything is resolved.
    if (path.empty() || path[0] != '/')
        return false;
    const std::string real = ResolvedPath(path);
    if (real.empty())
        return false;
    for (const std::string& folder : GetHandheldFolders()) {
        // The closing slash makes the comparison end at a whole folder name: "/x/hand/" does not
        // match "/x/handheld/f". The root folder has its slash already and must not get a second.
        const std::string prefix = folder == "/" ? folder : folder + "/";
        // The path must be longer than the prefix, so the handheld folder itself is not accepted,
        // only something below it.
        if (real.size() > prefix.size() && real.compare(0, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}

// ---- Handlers -----------------------------------------------------------------------------------

std::uint32_t ConduitPrepareImport(const std::string& text)
{
    // Each step that can fail comes before the first mark, so a refused request leaves no item
    // marked.
    if (!CheckHandheldPath(text))
        return ConduitReply::Failed;
    CPalmPilotFileData* topic = FindHandheldFileByPath(text);
    if (!topic)
        return ConduitReply::Failed;
    {
        COurWaitCursor wait("Prepare for Importing from Palm Organizer data storage...");
        for (CElementData* item : MarkedItemsOf(topic))
            SetMark(item);
    }
    RedrawSelector();
    return ConduitReply::Done;
}

std::uint32_t ConduitFinishImport(const std::string& text)
{
    if (!CheckHandheldPath(text))
        return ConduitReply::Failed;
    // When the topic is no longer found the marks stay, and Tick ends them once the pause is long
    // enough.
    CPalmPilotFileData* topic = FindHandheldFileByPath(text);
    if (!topic)
        return ConduitReply::Failed;
    {
        COurWaitCursor wait("Finished Importing from Palm Organizer data storage...");
        // Every mark of the conduit ends, also those of items that moved since.
        ClearConduitReadOnlyMarks();
    }
    RedrawSelector();
    return ConduitReply::Done;
}

// Builds a temporary topic under the root, reads the handheld file into it, synchronises and
// removes it again. The reply is Done for changes and Unchanged for none; both count as success.
std::uint32_t ConduitSynchronize(const std::string& text)
{
    if (!CheckHandheldPath(text))
        return ConduitReply::Failed;
    CCollectionData* root = RootTopic();
    if (!root || IsRootLocked())
        return ConduitReply::Failed;
    // The temporary storage leaves no mark on the root when nothing changed.
    const CTime rootTime = root->GetModifiedTime();
    // Until an append succeeds the new topic belongs to this function, which deletes it on
    // failure. Afterwards it is part of the tree and goes with the removal below.
    auto* holder = new CCollectionData;
    holder->SetCaption("Palm Organizer temporary data storage.");
    // INSERT_NO_SELECTOR_ROOM still inserts.
    if (root->AppendChildWithClones(holder) < INSERT_NO_SELECTOR_ROOM) {
        delete holder;
        return ConduitReply::Failed;
    }
    auto* handheld = new CPalmPilotFileData(text);
    std::uint32_t reply = ConduitReply::Failed;
    if (holder->AppendChildWithClones(handheld) < INSERT_NO_SELECTOR_ROOM) {
        delete handheld;
    } else if (handheld->ImportFromPalmStorage()) {
        // A file that could not be read or built whole is not synchronised: its missing items would
        // count as deleted on the handheld.
        reply = std::uint32_t(handheld->Synchronize());
    } else {
        AppendToSyncLog("The handheld data storage \"" + text + "\" could not be read whole; nothing was synchronized.");
    }
    // Taking the holder out takes the handheld topic below it along, on success and on failure. It
    // comes before the time is put back, because the removal may itself touch the root's time.
    root->RemoveChildWithClones(holder, true);
    if (reply != ConduitReply::Done)
        root->SetModifiedTimeRaw(rootTime);
    return reply;
}

// The result of the parser is not needed: missing fields are 0, so a text without a protocol field
// ends in the message about the handheld's program.
std::uint32_t ConduitCheckVersion(const std::string& text)
{
    std::uint32_t protocol = 0, recommended = 0, required = 0;
    ParseVersionText(text, protocol, recommended, required);
    // Set before the version tests, so the limit follows the protocol of this handheld even when
    // the request is then refused.
    SetHandheldNoteLimit(protocol);
    if (required > kProgramVersionNumber) {
        SafeMessageBox("Please install a newer version of Korvane for Windows.", Msg::IconStop);
        return ConduitReply::Failed;
    }
    if (protocol < 2) {
        SafeMessageBox("Please install a newer version of Korvane for Palm Organizer.", Msg::IconStop);
        return ConduitReply::Failed;
    }
    // This one is advice: the message is shown, but the reply stays Done.
    if (recommended > kProgramVersionNumber)
        SafeMessageBox("It is recommended to install a newer version of Korvane for Windows.", Msg::IconStop);
    return ConduitReply::Done;
}

std::uint32_t ConduitGetSyncBaseID(const std::string& text)
{
    if (IsRootLocked()) {
        AppendToSyncLog("The \"" + text +
                        "\" Syncbase has not been synchronized. Korvane for Windows could rise some dialog messages "
                        "during the synchronization. Please close these dialog windows and HotSync again.");
        return ConduitReply::Failed;
    }
    CCollectionData* root = RootTopic();
    CCollectionData* base = root ? FindSyncbaseByCaption(text, root, nullptr, nullptr) : nullptr;
    const CSyncItem* record = base ? SyncRecordOf(base) : nullptr;
    // The Sync Base ID itself is the reply here, in place of one of the ConduitReply numbers.
    if (record)
        return record->syncBaseId;
    // With the warning setting on, a missing Syncbase is reported as a failure; with it off, as
    // NotFound.
    return theAppSettings.warnSyncbaseNotFound ? ConduitReply::Failed : ConduitReply::NotFound;
}

// Tells whether a Syncbase can be skipped because nothing changed since the handheld last saw it.
// Failed means that the question could not be answered.
std::uint32_t ConduitQueryBaseModified(const std::string& text)
{
    std::uint32_t baseId = 0, counterLimit = 0, generation = 0, identitySum = 0;
    std::string caption;
    ParseQueryText(text, baseId, counterLimit, generation, identitySum, caption);
    if (IsRootLocked())
        return ConduitReply::Failed;
    CCollectionData* root = RootTopic();
    CCollectionData* base = root ? FindSyncbaseByCaption(caption, root, nullptr, nullptr) : nullptr;
    const CSyncItem* record = base ? SyncRecordOf(base) : nullptr;
    if (!record)
        return ConduitReply::Failed;
    std::uint32_t highest = 0, sum = 0;
    if (!base->GetMaxSyncCounter(highest) || !base->SumSyncIds(sum))
        return ConduitReply::Failed;  // an item without a sync record
    std::uint32_t seen = 0;
    // All four conditions must hold. With generation 5 and limit 120, a history entry of 5 and a
    // highest counter of 120 are in step if the sums agree; a counter of 121 is not. The sum also
    // catches a set of items that differs while the counters stay within the limit. Without a
    // history entry for baseId the answer is NeedsSync.
    const bool inStep = record->FindHistoryEntry(baseId, seen) && seen >= generation && highest <= counterLimit &&
                        sum == identitySum;
    return inStep ? ConduitReply::InStep : ConduitReply::NeedsSync;
}

// Can be lower than the length of g_marks, since deleted items and those made writable meanwhile
// are left out.
int CountConduitReadOnlyMarks()
{
    int count = 0;
    for (const CMark& mark : g_marks)
        if (IsLiveElement(mark.item, mark.serial) && mark.item->HasAttr(Attr::ReadOnly))
            ++count;
    return count;
}

void ClearConduitReadOnlyMarks()
{
    std::vector<CMark> marks;
    // The list is emptied before the first item is touched, so a mark set or a second clearing
    // started meanwhile does not disturb the loop.
    marks.swap(g_marks);
    if (marks.empty())
        return;
    CModificationLocker unmodified;
    unmodified.Lock();
    for (const CMark& mark : marks)
        if (IsLiveElement(mark.item, mark.serial)) {
            mark.item->SetReadOnly(false);
            mark.item->SetReadOnlyUnsaved(false);
        }
}

// ---- The windows' part --------------------------------------------------------------------------

bool IConduitUi::IsClosing() { return HasCloseDownRun(); }

bool IConduitUi::IsAnotherInstanceRunning()
{
    CApp* app = GetApp();
    return app && app->IsAnotherCopyRunning();
}

bool IConduitUi::AskProceedWithThisInstance()
{
    // An answer other than Yes, such as a closed box, counts as No.
    return SafeMessageBox("Another instance of Korvane for Windows was found.\n Proceed syncing with current instance?",
                          Msg::YesNo | Msg::IconQuestion) == Msg::IdYes;
}

// This default blocks its thread and runs the call before it returns, so Continue then nests
// inside itself once for each poll. A version with a timer returns at once.
void IConduitUi::CallLater(int ms, std::function<void()> call)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    call();
}

IConduitUi& ConduitUi() { return SyncHost().conduitUi.Get(); }

// ---- The dispatcher -----------------------------------------------------------------------------

CConduitDispatcher& TheConduitDispatcher()
{
    // Lives until the program ends, which the delayed calls need: they keep a plain pointer to the
    // dispatcher.
    static CConduitDispatcher dispatcher;
    return dispatcher;
}

// Requests still queued are dropped without an answer. With m_lastRequest at 0 the next request
// starts a new conduit run.
void CConduitDispatcher::Reset()
{
    m_queue.clear();
    m_busy = false;
    m_running = false;
    m_runAllowed = false;
    m_lastRequest = 0;
    ClearConduitReadOnlyMarks();
}

void CConduitDispatcher::OnConduitRequest(const std::string& record, std::function<void(std::uint32_t)> reply)
{
    CPending pending;
    // A malformed record is queued too, so that its sender gets the Failed reply in its turn.
    pending.valid = CConduitRequest::FromRecord(record, pending.request);
    pending.reply = std::move(reply);
    m_queue.push_back(std::move(pending));
    // While another request is handled this one just waits; Finish will reach it.
    if (!m_busy)
        RunNext();
}

// The loop ends when a request is waiting for a delayed call, since m_busy then stays true. If
// Continue finished at once, m_busy is false again and the loop goes on.
void CConduitDispatcher::RunNext()
{
    while (!m_busy && !m_queue.empty()) {
        CPending& next = m_queue.front();
        if (!next.valid || ConduitUi().IsClosing()) {
            // The callback is moved out and the entry removed before the call, because the
            // callback may send a new request and enter this function again.
            auto reply = std::move(next.reply);
            m_queue.pop_front();
            reply(ConduitReply::Failed);
            continue;
        }
        m_busy = true;
        const std::time_t now = ConduitUi().Now();
        // The pause counts from the end of the last request. After one that ended at 1000, a
        // request at 1120 still belongs to the run and one at 1121 starts a new one.
        if (m_lastRequest == 0 || now - m_lastRequest > kRunGapSeconds) {
            // A new conduit run.
            ConduitUi().BringMainWindowToFront();
            // The answer holds for the whole run: later requests within it are not asked about
            // again. A refused request is still handled, and RunConduitCommand turns down the
            // commands that need the permission.
            m_runAllowed = true;
            // The handheld page's confirmation switch: off, the run goes on with this instance
            // unasked.
            if (ConduitUi().IsAnotherInstanceRunning() && ConfirmHandheldSyncStart() &&
                !ConduitUi().AskProceedWithThisInstance())
                m_runAllowed = false;
            next.started = true;
        }
        Continue();
    }
}

bool CConduitDispatcher::WindowsBusy() { return IsRootLocked() || ConduitUi().IsMainWindowDisabled(); }

void CConduitDispatcher::Continue()
{
    if (m_queue.empty())
        return;  // forgotten meanwhile (Reset)
    CPending& current = m_queue.front();
    // Only the first request of a run waits here, for at most 10000 / 100 = 100 polls. After that
    // it goes on even if the windows are still busy.
    if (current.started && current.waitedMs < kWindowWaitMs && WindowsBusy()) {
        current.waitedMs += kPollMs;
        ConduitUi().CallLater(kPollMs, [this] { Continue(); });
        return;
    }
    // Cleared so that the polls for the mutex below do not return to the wait for the windows.
    current.started = false;
    // The mutex is held by a run on this thread that pumps messages, or by another thread: the
    // request waits without limit, the windows stay responsive.
    CKVMutex& mutex = SyncMutex();
    // The order matters: Lock comes last, so the mutex is taken only when the request really goes
    // on, and each successful Lock meets the Unlock below. A wait of 0 keeps this thread from
    // blocking.
    if (IsSyncRunning() || mutex.IsLockedByCurrentThread() || !mutex.Lock(0)) {
        ConduitUi().CallLater(kPollMs, [this] { Continue(); });
        return;
    }
    // The handler may pump messages and new requests may be queued meanwhile; adding at the end of
    // a deque leaves the reference to its first entry valid.
    const std::uint32_t reply = RunLocked(current.request);
    // Released before Finish, which may start the next request at once; that one would otherwise
    // find the mutex held by its own thread and keep polling.
    mutex.Unlock();
    Finish(reply);
}

// Call with the synchronisation mutex held. While it runs, m_running keeps Tick from ending the
// marks.
std::uint32_t CConduitDispatcher::RunLocked(const CConduitRequest& request)
{
    // An exit request from before is taken back during the command and set again afterwards with
    // the new time, so its waiting period starts over after each request.
    const std::time_t exitRequest = GetConduitExitRequest();
    ClearConduitExitRequest();
    m_running = true;
    m_lastRequest = ConduitUi().Now();
    EmptySyncLog();
    const std::uint32_t reply = RunConduitCommand(request, m_runAllowed);
    TraceOut("SRF\n");
    const std::time_t now = ConduitUi().Now();
    if (request.command == KVP_CMD_EXIT)
        SetConduitExitRequest(now);
    else if (exitRequest != 0)
        SetConduitExitRequest(now);
    m_lastRequest = now;
    m_running = false;
    return reply;
}

// The state is settled before the answer goes out: the entry is gone and m_busy is false, so a
// callback that sends the next request at once finds the dispatcher free.
void CConduitDispatcher::Finish(std::uint32_t reply)
{
    auto answer = std::move(m_queue.front().reply);
    m_queue.pop_front();
    m_busy = false;
    answer(reply);
    RunNext();
}

void CConduitDispatcher::Tick(std::int64_t now)
{
    // now must be on the same clock as ConduitUi().Now(). At exactly 120 seconds the marks still
    // stand.
    if (!m_running && !g_marks.empty() && m_lastRequest != 0 && now - m_lastRequest > kRunGapSeconds)
        ClearConduitReadOnlyMarks();
}

// Needs the framing of RunLocked around it: it neither takes the mutex nor empties the log.
// runAllowed matters for commands 4 and 10 to 13.
std::uint32_t RunConduitCommand(const CConduitRequest& request, bool runAllowed)
{
    const std::string& text = request.text;
    switch (request.command) {
    case KVP_CMD_PREPARE_TRANSFER:
        TraceOut("KVP pt\n");
        return ConduitPrepareImport(text);
    case 2:
    case 3:
        SafeMessageBox("Function not supported.", Msg::IconStop);
        return ConduitReply::Failed;
    case KVP_CMD_SYNC:
        TraceOut("KVP sync\n");
        return runAllowed ? ConduitSynchronize(text) : ConduitReply::Failed;
    case KVP_CMD_FINISH_TRANSFER:
        TraceOut("KVP ft\n");
        return ConduitFinishImport(text);
    case KVP_CMD_VERSION:
        TraceOut("KVP ver\n");
        return ConduitCheckVersion(text);
    case KVP_CMD_BASE_ID:
        TraceOut("KVP bID\n");
        return ConduitGetSyncBaseID(text);
    case KVP_CMD_QBM:
        TraceOut("KVP qbm\n");
        return ConduitQueryBaseModified(text);
    // Nothing is done here; RunLocked notes the time of the exit request once this has returned.
    case KVP_CMD_EXIT:
        TraceOut("KVP exit\n");
        return ConduitReply::Failed;
    // The Address Book and Datebook steps of a gate, on desktop files in the handheld folders.
    case KVP_CMD_DATEBOOK_SYNC1:
    case KVP_CMD_DATEBOOK_SYNC2:
    case KVP_CMD_ADDRBOOK_SYNC2:
        if (!runAllowed)
            return ConduitReply::Failed;
        {
            // Indexed by the command number less 10. Place 2 is empty because command 12 has its
            // own case, which traces before it looks at the permission.
            static const char* const traces[] = {"Dbk sync1\n", "Dbk sync2\n", "", "Abk sync2\n"};
            TraceOut("%s", traces[request.command - KVP_CMD_DATEBOOK_SYNC1]);
        }
        return CheckHandheldPath(text) ? RunPalmGateStep(request.command, text) : ConduitReply::Failed;
    case KVP_CMD_ADDRBOOK_SYNC1:
        TraceOut("Abk sync1\n");
        return runAllowed && CheckHandheldPath(text) ? RunPalmGateStep(request.command, text) : ConduitReply::Failed;
    case KVP_CMD_SS:
        TraceOut("KVP ss\n");
        return ConduitReply::Failed;
    case KVP_CMD_DATE_EXPORT:
        TraceOut("date exp\n");
        return CCDKSyncMgr(1).Export("date", text);
    case KVP_CMD_DATE_IMPORT:
        TraceOut("date imp\n");
        return CCDKSyncMgr(1).Import("date", text);
    case KVP_CMD_ADDR_EXPORT:
        TraceOut("addr exp\n");
        return CCDKSyncMgr(1).Export("addr", text);
    case KVP_CMD_ADDR_IMPORT:
        TraceOut("addr imp\n");
        return CCDKSyncMgr(1).Import("addr", text);
    case KVP_CMD_EXTENDED: {
        // Sub-command 1 exports and 2 imports; others are refused before a manager is made.
        if (request.extendedCommand != 1 && request.extendedCommand != 2) {
            TraceOut("Unknown command from KVP: #%d", int(request.extendedCommand));
            return ConduitReply::Failed;
        }
        const bool exporting = request.extendedCommand == 1;
        TraceOut(exporting ? "ext date exp\n" : "ext date imp\n");
        CCDKSyncMgr manager(1);
        // The version must be set before the transfer starts; the plain date commands above go
        // without one.
        manager.SetRequestedVersion(request.extendedVersion);
        return exporting ? manager.Export("date", text) : manager.Import("date", text);
    }
    default:
        TraceOut("Unknown command from KVP conduit or notifier: #%d", int(request.command));
        return ConduitReply::Failed;
    }
}
