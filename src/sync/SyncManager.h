#pragma once
// CSyncManager: one two-sided synchronisation run of two Syncbases. The run copies both, builds
// two new bases from the copies item by item, and only at the commit puts them in the places of
// the old ones; a run that fails leaves both as they were.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/Threads.h"

class CCollectionData;
class CElementData;
class CSyncItem;

class CSyncManager
{
public:
    enum EResult { Failed = 0, Handled = 1, Placed = 2, Deferred = 3 };

    CSyncManager();
    virtual ~CSyncManager();
    CSyncManager(const CSyncManager&) = delete;
    CSyncManager& operator=(const CSyncManager&) = delete;

    // The Syncbase of the current item with its counterpart.
    bool SyncCurrentSyncbase();
    // The counterpart of the same caption, then the run.
    bool SyncWithCounterpart(CCollectionData* base);
    // One run; true on success.
    bool Synchronize(CCollectionData* a, CCollectionData* b);
    // The duplicate test of one Syncbase; false when duplicates were found.
    bool TestSyncbase(CCollectionData* base);
    // One step of the duplicate test.
    bool VisitForDuplicates(CElementData* item);
    // Both are Syncbases whose histories of each other agree with their counters.
    bool ValidateHistory(CCollectionData* x, CCollectionData* y);
    // Whether a run would change anything.
    static bool NeedsSync(CCollectionData* x, CCollectionData* y);

    // Switches set before the run.
    bool quiet = false;
    bool createPopc = false;
    bool handheldMode = false;
    bool approvalA = false;
    bool correctDuplicates = true;
    // Answers true when the user asked to abort (Esc and OK); asked after every item.
    std::function<bool()> abortRequested;
    // Shows the progress text (the status bar).
    std::function<void(const std::string&)> showStatus;
    // Saves every open data file before the run; false when a save failed (the run ends).
    std::function<bool()> saveFiles;
    // Ends caption editing in the selector and collapses the Syncbase there when expanded;
    // without it the Syncbase's expanded flag is cleared.
    std::function<void()> endCaptionEdit;
    std::function<void(CCollectionData*)> collapse;

    // The outcome.
    bool changed = false;
    int corrected = 0;
    bool duplicatesFound = false;
    CCollectionData* resultA = nullptr;
    CCollectionData* resultB = nullptr;
    const std::string title = "Synchronization";

private:
    struct CSide;
    bool Run();
    // Handheld mode: A and B replaced by their handheld conversions where they need one.
    bool ConvertForHandheldRun();
    bool Passes();
    bool Commit();
    EResult HandleItem(CElementData* x);
    EResult HandleUnmatched(CElementData* x, CElementData* c);
    EResult HandleMatched(CElementData* x, CElementData* c);
    EResult HandleUnchanged(CElementData* x, CElementData* c);
    EResult HandleSourceWins(CElementData* x, CElementData* c, bool xmod, bool xmov, bool conflict);
    EResult HandleMoveCycle(CElementData* x, CElementData* c, CElementData* t);
    EResult PlaceItem(CElementData* r, int side, CElementData* position, CElementData** made = nullptr);
    EResult PlaceRecord(CElementData* r, CCollectionData* target, int index, CElementData** made);
    CCollectionData* FindTargetParent(CElementData* position, int side);
    CElementData* FindMoveCycle(CElementData* topic, CElementData* counterpart);
    bool IsNewOrChanged(CElementData* item, int ownSide);
    bool ModifiedSince(const CSyncItem& record, int ownSide) const;
    bool MovedSince(const CSyncItem& record, int ownSide) const;
    bool ApprovalFor(int side) const;
    void CollectLevel(CElementData* topic, int depth, int level, std::vector<CElementData*>& out);
    static CElementData* FindByIdentity(CCollectionData* base, uint32_t id, uint32_t baseId);
    CElementData* CounterpartIn(int side, CElementData* item);
    void Error(const std::string& text);
    void Status(const std::string& text);

    CCollectionData* m_a = nullptr;
    CCollectionData* m_b = nullptr;
    std::unique_ptr<CCollectionData> m_work[2];
    std::unique_ptr<CCollectionData> m_new[2];
    // A history entry of side k for the other base that the other never reached (or that the
    // other has lost) counts as absent for the run.
    bool m_ignoreEntry[2] = {false, false};
    int m_own = 0;
    int m_other = 1;
    bool m_anotherRound = false;
    CElementData* m_lastDeferred = nullptr;
    int m_total = 0;
    int m_level = 0;
    std::unordered_set<uint64_t> m_seen;
    std::vector<CElementData*> m_seenItems;
};

// The first Syncbase of the caption (ignoring case) below start, depth first, other than
// excluded and not of the clone key (0 excludes none).
CCollectionData* FindSyncbaseByCaption(const std::string& caption, CCollectionData* start, CCollectionData* excluded,
                                       const void* cloneKey);
CCollectionData* FindCounterpartSyncbase(CCollectionData* base, CCollectionData* start);
// The Syncbase below start whose root record has the Sync Base ID.
CCollectionData* FindSyncbaseById(CCollectionData* start, uint32_t baseId);
// Runs are not nested: true while one is in progress.
bool IsSyncRunning();
// The database folder's question whether formulas are held as they are (while a run copies).
class IDatabaseSync;
IDatabaseSync& SyncDatabaseAnswer();

// The program-wide synchronisation mutex.
CKVMutex& SyncMutex();
