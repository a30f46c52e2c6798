#pragma once
// The element model's scoped locks and process-wide registries: live elements, element locks,
// weak element pointers, stamps, unique ids, clone groups and the roles records take on loading.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Archive.h"
#include "platform/Guid.h"

class CElementData;

// Suspends change marking on the calling thread for its lifetime.
class CModificationLocker : public CObject
{
public:
    CModificationLocker() = default;
    ~CModificationLocker() override;
    CModificationLocker(const CModificationLocker&) = delete;
    CModificationLocker& operator=(const CModificationLocker&) = delete;

    virtual int Lock();
    virtual void Unlock();

    // The calling thread's suppression depth.
    static int GetDepth();

private:
    static void DecrementDepth();
    int m_nCount = 0;
};

// Scoped lock of one element; refuses an element that is no longer live.
class CElementLocker : public CObject
{
public:
    explicit CElementLocker(CElementData* element);
    ~CElementLocker() override;
    CElementLocker(const CElementLocker&) = delete;
    CElementLocker& operator=(const CElementLocker&) = delete;

    virtual void* Lock(int milliseconds = -1);
    virtual bool Unlock(bool release = true);
    bool IsHeld() const { return m_bHeld; }

private:
    bool IsStillLive() const;
    CElementData* m_pElement;
    uint64_t m_nSerial;
    bool m_bHeld = false;
};

// Lighter scoped lock: locks with the default wait, unlocks with release.
class CElementAutoLock
{
public:
    explicit CElementAutoLock(CElementData* element);
    ~CElementAutoLock();
    CElementAutoLock(const CElementAutoLock&) = delete;
    CElementAutoLock& operator=(const CElementAutoLock&) = delete;

private:
    CElementData* m_pElement;
    bool m_bLocked = false;
};

// Live-element set.
bool IsLiveElement(const CElementData* element);
bool IsLiveElement(const CElementData* element, uint64_t serial);
void RegisterLiveElement(CElementData* element);
size_t GetLiveElementCount();

struct CLiveWaiting;
// While one lives, the elements its thread makes enter the live set a few elements late: the
// memory of each one's place is asked for when it is made and written when later ones come, so
// that a read of many items does not wait on that memory for each. They count as live from the
// start all the same; the last enter when it goes.
class CLiveTableBatch
{
public:
    CLiveTableBatch();
    ~CLiveTableBatch();
    CLiveTableBatch(const CLiveTableBatch&) = delete;
    CLiveTableBatch& operator=(const CLiveTableBatch&) = delete;

private:
    CLiveWaiting* m_waiting = nullptr;
};

// Lock exemption of one thread for one element (the worker removal hand-off).
bool IsLockExempt(const CElementData* element);
void AddLockExemption(const CElementData* element);    // for the calling thread
void RemoveLockExemption(const CElementData* element); // for the calling thread
// Whether the calling thread holds any element lock (it must then not wait for another thread
// that may need one).
bool ThreadHoldsElementLock();
// Whether another thread holds the element's lock (a lock of the calling thread's own does not
// count: it would not wait for it).
bool IsElementLockedElsewhere(const CElementData* element);

// Element-lock diagnostics: the first wait of an unlimited lock and the slice of the waits after
// it (3000 ms and 60000 ms; tests shorten them).
void SetElementLockWaits(int firstWaitMs, int sliceMs);
// Use count of the pool slot an element holds, 0 when it holds none (for tests).
int GetElementLockUseCount(const CElementData* element);

// A weak element pointer: registered in ElementReferenceRegistry for its lifetime and set to
// null when its element is destroyed.
class CElementRef
{
public:
    CElementRef(CElementData* element = nullptr);
    CElementRef(const CElementRef& other);
    CElementRef& operator=(const CElementRef& other);
    CElementRef& operator=(CElementData* element);
    ~CElementRef();

    CElementData* Get() const;
    operator CElementData*() const { return Get(); }
    CElementData* operator->() const { return Get(); }

private:
    friend class CaElementReferenceAccess;
    CElementData* m_pElement = nullptr;
};

// Items read with the pinned-up mark in this process, counted: while the count stays put no
// item read meanwhile waits for its pinned-up window.
uint64_t GetPinnedUpReadCount();
void NotePinnedUpRead();

// Stamps: the next stamp is above every stamp issued or loaded in this process.
uint32_t IssueElementStamp(); // a new stamp (items' stamps, list identifiers of notes)
void NoteLoadedStamp(uint32_t stamp);
uint32_t GetLastStampIssued();
void SetLastStampIssued(uint32_t stamp); // a fresh process starts at 0 (tests)

// Ids that must be unique in the loaded tree (link ids and shortcut ids); 0 is never answered.
// Each carrier of an id counts one use; a new id is one not in use, with one use taken.
uint32_t NewUniqueElementId();
void AddElementIdUse(uint32_t id);
void ReleaseElementId(uint32_t id);
bool IsElementIdInUse(uint32_t id);

// Raised while items move between files in bulk: contexts are then not mapped.
void SuspendContextMapping(bool suspend);
bool IsContextMappingSuspended();

// Clone registry: interned GUIDs and the live members of each clone group.
const GUID* InternGuid(const GUID& guid);
const GUID* NewInternedGuid();
std::vector<CElementData*> GetCloneList(const CElementData* element);
// The members of the group of an interned key (empty for null or a key without a group), and
// the keys of every group.
std::vector<CElementData*> GetCloneGroup(const GUID* key);
std::vector<const GUID*> GetCloneGroupKeys();
void AddToCloneGroup(CElementData* element);
void RemoveFromCloneGroup(CElementData* element);
bool SubtreeHasLiveClones(CElementData* element);
// The largest size estimate of one item on the clipboard.
constexpr int64_t kMaxClipboardElementSize = 0xF00000;

// While one lives on this thread, the roles that records read there ask for (the current item
// with its filter mode, a default template) wait; Commit gives them, the scope's end without it
// drops them. Outside data is read under one, so that a refused read changes nothing.
class CLoadedRolesScope
{
public:
    CLoadedRolesScope();
    ~CLoadedRolesScope();
    CLoadedRolesScope(const CLoadedRolesScope&) = delete;
    CLoadedRolesScope& operator=(const CLoadedRolesScope&) = delete;
    void Commit();

    // Called by TakeLoadedRoles: false when no scope waits (the roles are taken at once).
    static bool Wait(CElementData* element, bool current, bool filterMode, bool defaultTemplate);
    // An item deleted while its roles wait.
    static void Forget(const CElementData* element);

private:
    struct Role {
        CElementData* element;
        bool current, filterMode, defaultTemplate;
    };
    std::vector<Role> m_roles;
    CLoadedRolesScope* m_previous;
};
