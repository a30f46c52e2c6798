// Construction, copying and destruction of elements, the kind table, the host and the
// registries of the element model.

#include "elements/ElemData.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "elements/ElemDataInternal.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "elements/ElemTickler.h"
#include "elements/SyncItem.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/HostSlot.h"
#include "platform/UiBridge.h"

KV_IMPLEMENT_SERIAL(CElementData, CObject, 0)

CElementData* CElementData::CurrentElement = nullptr;
CElementData* CElementData::PreviousCurrentElement = nullptr;
uint32_t CElementData::CurrentLinkId = 0;
CElementData* CElementData::DefaultTemplates[DEFTPL_COUNT] = {};
// Bare pointers. A destroyed template leaves a null in its place, so readers must skip nulls, and
// size() may exceed TemplateListCount.
std::vector<CElementData*> CElementData::TemplateList;
int CElementData::TemplateListCount = 0;
int CElementData::g_NoSavedPosX = NO_SAVED_POS;
int CElementData::g_NoSavedPosY = NO_SAVED_POS;

// ---- Host ----------------------------------------------------------------------------------------

CElementsHost& ElementsHost()
{
    // Built on the first call, so code that runs while other static objects are being constructed
    // can already use it.
    static CElementsHost host;
    return host;
}

// ---- Kind table -----------------------------------------------------------------------------------

namespace {
// The class name is the key, because the other columns repeat: "CFileData" and "CRootFileData"
// both have the name "File" and the code 4. A type code alone therefore does not lead back to one
// row.
const ElementKindInfo kKinds[] = {
    {"CElementData", "Element", 1, EG_ITEM, DEFTPL_NONE, false, 0},
    {"CDocData", "Note", 1, EG_TEXT, DEFTPL_NOTE, true, 1},
    {"CCollectionData", "Topic", 2, EG_CONTAINER, DEFTPL_TOPIC, true, 2},
    {"CCalendarData", "Calendar", 3, EG_CONTAINER, DEFTPL_CALENDAR, true, 3},
    {"CFileData", "File", 4, EG_FILE, DEFTPL_TOPIC, false, 4},
    {"CRootFileData", "File", 4, EG_FILE, DEFTPL_TOPIC, false, 4},
    {"CFormData", "Form", 5, EG_FORM, DEFTPL_FORM, true, 5},
    {"CEMailData", "E-mail", 6, EG_MESSAGE, DEFTPL_EMAIL, true, 6},
    {"CShortcutData", "Shortcut", 7, EG_ITEM, DEFTPL_SHORTCUT, true, 7},
    {"CDatabaseData", "Database", 8, EG_FORM, DEFTPL_DATABASE, true, 8},
    {"CRecordData", "Record", 9, EG_ITEM, DEFTPL_NONE, false, 9},
    {"CStringField", "Text Field", 10, EG_TEXT, DEFTPL_NOTE, false, 10},
    {"CNumericField", "Numeric Field", 11, EG_TEXT, DEFTPL_NOTE, false, 10},
    {"CDateField", "Date Field", 12, EG_TEXT, DEFTPL_NOTE, false, 10},
    {"CHtmlData", "Web Page", 18, EG_ITEM, DEFTPL_NONE, false, 18},
    {"CReportData", "Report", 19, EG_FORM, DEFTPL_FORM, true, 5},
    {"CDeliveryData", "Delivery", 20, EG_CONTAINER, DEFTPL_DELIVERY, true, 2},
    {"CEMailFilterData", "EMail Filter", 21, EG_CONTAINER, DEFTPL_EMAIL_FILTER, true, 2},
    {"CImageData", "Image", 22, EG_ITEM, DEFTPL_NONE, false, 22},
    {"COleData", "OLE Object", 23, EG_ITEM, DEFTPL_NONE, false, 23},
    {"CFileLinkData", "File Link", 24, EG_ITEM, DEFTPL_NONE, false, 24},
    {"CFolderLinkData", "Folder Link", 24, EG_CONTAINER, DEFTPL_TOPIC, true, 2},
    {"CFileManagerData", "File Manager", 24, EG_CONTAINER, DEFTPL_TOPIC, true, 2},
    {"CCurrencyField", "Numeric Field", 25, EG_TEXT, DEFTPL_NOTE, false, 10},
    {"CComboBoxField", "List Field", 26, EG_ITEM, DEFTPL_NONE, false, 26},
    {"CCheckBoxField", "CheckBox Field", 27, EG_ITEM, DEFTPL_NONE, false, 27},
    {"CNewsgroupData", "Newsgroup", 28, EG_CONTAINER, DEFTPL_NEWSGROUP, true, 2},
    {"CNewsArticleData", "NewsArticle", 29, EG_MESSAGE, DEFTPL_NEWS_ARTICLE, true, 6},
    {"CAttachmentData", "Attachment", 30, EG_ITEM, DEFTPL_NONE, false, 30},
    {"CGroupDeliveryData", "Group Delivery", 31, EG_CONTAINER, DEFTPL_GROUP_DELIVERY, true, 2},
    {"CTimeField", "Time Field", 41, EG_TEXT, DEFTPL_NOTE, false, 10},
    {"CRecycleBin", "Recycle Bin", 43, EG_CONTAINER, DEFTPL_TOPIC, false, 2},
    {"CHTMLField", "HTML Field", 44, EG_ITEM, DEFTPL_NONE, false, 44},
    {"CDividerData", "Divider", 45, EG_ITEM, DEFTPL_DIVIDER, false, 45},
    {"CWorkgroupSyncBase", "Workgroup SyncBase", 46, EG_CONTAINER, DEFTPL_TOPIC, true, 2},
    {"CGridHeaderData", "E-mail Grid Header", 47, EG_CONTAINER, DEFTPL_EMAIL_GRID_HEADER, false, 2},
    {"CImageText", "Field", 52, EG_TEXT, DEFTPL_NOTE, true, 1},
    {"CColumnData", "Field", 53, EG_TEXT, DEFTPL_NOTE, false, 53},
    {"CCalTaskData", "Calendar Task", 54, EG_ITEM, DEFTPL_NONE, false, 54},
    {"CCalTopicData", "Year", 55, EG_CONTAINER, DEFTPL_TOPIC, false, 2},
    {"CDatabaseODBC", "Data Source Access Object", 56, EG_FORM, DEFTPL_DATABASE, true, 8},
    {"CSortingBin", "Sorting Bin", 59, EG_ITEM, DEFTPL_TOPIC, true, 2},
    {"CPalmPilotFileData", "Topic", 62, EG_CONTAINER, DEFTPL_TOPIC, true, 2},
    // Column kinds answer like a note inside a form.
    {"CColData", "Field", 1, EG_TEXT, DEFTPL_NOTE, true, 1},
    {"CStringCol", "Field", 1, EG_TEXT, DEFTPL_NOTE, true, 1},
    {"CNumericCol", "Field", 1, EG_TEXT, DEFTPL_NOTE, true, 1},
    {"CCurrencyCol", "Field", 1, EG_TEXT, DEFTPL_NOTE, true, 1},
    {"CDateCol", "Field", 1, EG_TEXT, DEFTPL_NOTE, true, 1},
    {"CComboCol", "Field", 1, EG_TEXT, DEFTPL_NOTE, true, 1},
};
} // namespace

const ElementKindInfo* GetElementKindTable(int& count)
{
    count = int(std::size(kKinds));
    return kKinds;
}

const ElementKindInfo* FindElementKind(const char* className)
{
    if (!className) return nullptr;
    for (const ElementKindInfo& kind : kKinds)
        if (std::strcmp(kind.className, className) == 0) return &kind;
    return nullptr;
}

// ---- Live-element set -------------------------------------------------------------------------

namespace {
// Guards g_liveSet, g_waiting and the contents of every CLiveWaiting. It is not recursive: the
// helpers below take no lock themselves and expect the caller to hold it.
std::timed_mutex g_liveMutex;
// The live elements with their serials: an open-addressed table (linear probing, deletion by
// shifting back), so that entering and leaving costs no allocation.
class CLiveTable
{
public:
    void Set(const CElementData* element, uint64_t serial)
    {
        // Must come before Find, which needs a table that is not empty and has a free slot to stop
        // at. A growth also moves the slots, so a reference taken earlier would dangle.
        Reserve(1);
        Slot& slot = m_slots[Find(element)];
        if (!slot.element) {
            slot.element = element;
            ++m_count;
        }
        slot.serial = serial;
    }
    bool Erase(const CElementData* element)
    {
        if (m_slots.empty())
            return false;
        size_t hole = Find(element);
        if (!m_slots[hole].element)
            return false;
        // The size is a power of two, so this mask wraps an index round the end of the table.
        const size_t mask = m_slots.size() - 1;
        // Probing stops at the first empty slot, so simply clearing the entry would hide later
        // ones that had been pushed past it. The walk goes on to the next empty slot and pulls
        // back each entry that may move.
        for (size_t next = (hole + 1) & mask; m_slots[next].element; next = (next + 1) & mask) {
            const size_t home = Home(m_slots[next].element);
            // The entry may move into the hole unless its home lies between the hole and it.
            if (((next - home) & mask) >= ((next - hole) & mask)) {
                m_slots[hole] = m_slots[next];
                hole = next;
            }
        }
        m_slots[hole] = Slot{};
        --m_count;
        return true;
    }
    const uint64_t* Get(const CElementData* element) const
    {
        if (m_slots.empty())
            return nullptr;
        const Slot& slot = m_slots[Find(element)];
        return slot.element ? &slot.serial : nullptr;
    }
    size_t Size() const { return m_count; }
    // Room for more entries without a growth on their Set.
    void Reserve(size_t more)
    {
        // Keeps the table at most half full: 1024 slots take 512 entries, and the next one doubles
        // them to 2048. This also guarantees the empty slots that end the loops in Find and Erase.
        while ((m_count + more) * 2 > m_slots.size())
            Grow();
    }
    // Asks for the memory of the element's slot ahead of its Set.
    void Prefetch(const CElementData* element) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[Home(element)], 1);
    }

private:
    struct Slot {
        const CElementData* element = nullptr;
        uint64_t serial = 0;
    };
    size_t Home(const CElementData* element) const
    {
        // Multiplies the address and keeps the top bits, as many as the slot index needs. Not to
        // be called on an empty table, where m_shift is still 64 and shifting a 64-bit value by
        // that much is undefined.
        return size_t((uint64_t(uintptr_t(element)) * 0x9E3779B97F4A7C15ull) >> m_shift);
    }
    size_t Find(const CElementData* element) const
    {
        // Answers the element's slot or, when it is absent, the empty one where it would go;
        // callers tell the two apart by slot.element.
        const size_t mask = m_slots.size() - 1;
        size_t i = Home(element);
        while (m_slots[i].element && m_slots[i].element != element)
            i = (i + 1) & mask;
        return i;
    }
    void Grow()
    {
        // The new array is allocated before anything changes, so a failed allocation leaves the
        // table as it was.
        std::vector<Slot> old(m_slots.empty() ? 1024 : m_slots.size() * 2);
        old.swap(m_slots);
        // For 1024 slots the count of trailing zeros is 10 and the shift 54, which leaves a 10-bit
        // index. It must be set before the loop, because Find uses it to place the old entries
        // anew.
        m_shift = 64 - unsigned(__builtin_ctzll(m_slots.size()));
        for (const Slot& slot : old)
            if (slot.element)
                m_slots[Find(slot.element)] = slot;
    }

    std::vector<Slot> m_slots;
    size_t m_count = 0;
    unsigned m_shift = 64;
};
CLiveTable g_liveSet;
// Starts at 1, so the first serials differ from the 0 of an empty slot.
std::atomic<uint64_t> g_nextSerial{1};

} // namespace

// The elements a thread made inside a CLiveTableBatch and not yet entered into the table, the
// oldest first; each waits there while the memory of its slot comes. Newer than the table's
// entry of the same element, if it has one.
struct CLiveWaiting
{
    static constexpr size_t kDepth = 4;
    struct Entry {
        const CElementData* element = nullptr;
        uint64_t serial = 0;
    };
    Entry entries[kDepth];
    size_t count = 0;

    Entry* Find(const CElementData* element)
    {
        for (size_t i = 0; i < count; ++i)
            if (entries[i].element == element)
                return &entries[i];
        return nullptr;
    }
    void Remove(Entry* entry)
    {
        // Closes the gap by moving the later entries down, which keeps the oldest at index 0 for
        // EnterOldest.
        std::copy(entry + 1, entries + count, entry);
        --count;
    }
    // Enters the oldest into the table; its room there was reserved when it came.
    void EnterOldest()
    {
        g_liveSet.Set(entries[0].element, entries[0].serial);
        Remove(&entries[0]);
    }
};
namespace {
// Every thread's waiting elements, for the questions of any thread (under g_liveMutex).
std::vector<CLiveWaiting*> g_waiting;
// Set only while a CLiveTableBatch lives on this thread. The same object is listed in g_waiting,
// through which other threads reach its entries.
thread_local CLiveWaiting* t_waiting = nullptr;

CLiveWaiting::Entry* FindWaiting(const CElementData* element)
{
    for (CLiveWaiting* waiting : g_waiting)
        if (CLiveWaiting::Entry* entry = waiting->Find(element))
            return entry;
    return nullptr;
}

// Guards the weak-reference registry.
std::mutex g_refMutex;
// An entry goes when its last reference leaves, so an element found here has at least one
// reference pointing to it.
std::unordered_map<CElementData*, std::unordered_set<CElementRef*>> g_refsByElement;
// Counts the CElementRef objects themselves, including those that point to nothing.
size_t g_refCount = 0;

// Kept per thread, so a snapshot on one thread does not change how CopyFrom treats stamps on
// another.
thread_local bool t_takingUndoSnapshot = false;
} // namespace

void SetTakingUndoSnapshot(bool on) { t_takingUndoSnapshot = on; }

namespace elements_detail {

bool IsTakingUndoSnapshot() { return t_takingUndoSnapshot; }

uint64_t NextSerial() { return g_nextSerial.fetch_add(1); }

void EnterLiveSet(CElementData* element, uint64_t serial)
{
    LockWithDiagnostics(g_liveMutex, INFINITE_WAIT);
    CLiveWaiting* waiting = t_waiting;
    if (!waiting) {
        g_liveSet.Set(element, serial);
    } else if (CLiveWaiting::Entry* entry = waiting->Find(element)) {
        entry->serial = serial;
    } else {
        // Any growth has to happen before the prefetch, because it moves the slots and would make
        // the fetched memory useless. The count covers this thread's waiting elements and the new
        // one.
        g_liveSet.Reserve(waiting->count + 1);
        // With four waiting, the fifth pushes the first into the table; by then its slot has had
        // the time of several constructions to arrive.
        if (waiting->count == CLiveWaiting::kDepth)
            waiting->EnterOldest();
        waiting->entries[waiting->count++] = {element, serial};
        g_liveSet.Prefetch(element);
    }
    g_liveMutex.unlock();
}

bool LeaveLiveSet(CElementData* element)
{
    LockWithDiagnostics(g_liveMutex, INFINITE_WAIT);
    bool erased = false;
    // Looks through the waiting elements of all threads, since an item may be destroyed on another
    // thread than the one that made it.
    for (CLiveWaiting* waiting : g_waiting)
        if (CLiveWaiting::Entry* entry = waiting->Find(element)) {
            waiting->Remove(entry);
            erased = true;
        }
    // Erase stands first so that it runs even when a waiting entry was found: the element can be
    // in both places, and a leftover in the table would keep a dead address live.
    erased = g_liveSet.Erase(element) || erased;
    g_liveMutex.unlock();
    return erased;
}

} // namespace elements_detail

bool IsLiveElement(const CElementData* element)
{
    ASSERT(element);
    if (!element) return false;
    LockWithDiagnostics(g_liveMutex, INFINITE_WAIT);
    // The pointer is only compared and hashed, never followed, so the question may be asked about
    // an element already destroyed. A new element at the same address also answers true; the
    // overload with the serial tells them apart.
    bool live = FindWaiting(element) != nullptr || g_liveSet.Get(element) != nullptr;
    g_liveMutex.unlock();
    return live;
}

bool IsLiveElement(const CElementData* element, uint64_t serial)
{
    ASSERT(element);
    if (!element) return false;
    LockWithDiagnostics(g_liveMutex, INFINITE_WAIT);
    const CLiveWaiting::Entry* waiting = FindWaiting(element);
    // A waiting entry is newer than the table's, so its serial decides. An element destroyed and
    // replaced at the same address has another serial, and the old pair then answers false.
    const uint64_t* known = waiting ? &waiting->serial : g_liveSet.Get(element);
    bool live = known && *known == serial;
    g_liveMutex.unlock();
    return live;
}

void RegisterLiveElement(CElementData* element)
{
    ASSERT(element);
    if (element) elements_detail::EnterLiveSet(element, element->GetSerial());
}

size_t GetLiveElementCount()
{
    LockWithDiagnostics(g_liveMutex, INFINITE_WAIT);
    size_t n = g_liveSet.Size();
    // Adds only waiting elements the table does not know yet; one entered again with a new serial
    // would otherwise count twice.
    for (const CLiveWaiting* waiting : g_waiting)
        for (size_t i = 0; i < waiting->count; ++i)
            if (!g_liveSet.Get(waiting->entries[i].element))
                ++n;
    g_liveMutex.unlock();
    return n;
}

CLiveTableBatch::CLiveTableBatch()
{
    if (t_waiting)
        return; // the outer one enters them
    auto waiting = std::make_unique<CLiveWaiting>();
    LockWithDiagnostics(g_liveMutex, INFINITE_WAIT);
    // The lock is held by hand, so a failing push_back must release it before the exception
    // leaves. The unique_ptr frees the waiting object on that path and gives it up only once it is
    // listed.
    try {
        g_waiting.push_back(waiting.get());
    } catch (...) {
        g_liveMutex.unlock();
        throw;
    }
    g_liveMutex.unlock();
    t_waiting = m_waiting = waiting.release();
}

CLiveTableBatch::~CLiveTableBatch()
{
    if (!m_waiting)
        return;
    LockWithDiagnostics(g_liveMutex, INFINITE_WAIT);
    // Entering the elements and removing the list happen under one lock, so no other thread can
    // ask in between and find them in neither place. The batch must end on the thread that began
    // it, because t_waiting is cleared for the running thread.
    while (m_waiting->count > 0)
        m_waiting->EnterOldest();
    g_waiting.erase(std::find(g_waiting.begin(), g_waiting.end(), m_waiting));
    g_liveMutex.unlock();
    t_waiting = nullptr;
    delete m_waiting;
}

// ---- Weak references ------------------------------------------------------------------------------

CElementData::CaElementReference ElementReferenceRegistry;

// Expects the caller to hold g_refMutex in each of its methods, and keeps a reference's pointer
// and the registry in step. Attach overwrites the pointer without looking at the old one, so a
// reference in use must be detached first.
class CaElementReferenceAccess
{
public:
    static void Attach(CElementRef* ref, CElementData* element)
    {
        ref->m_pElement = element;
        if (element) g_refsByElement[element].insert(ref);
    }
    static void Detach(CElementRef* ref)
    {
        if (!ref->m_pElement) return;
        auto it = g_refsByElement.find(ref->m_pElement);
        if (it != g_refsByElement.end()) {
            it->second.erase(ref);
            if (it->second.empty()) g_refsByElement.erase(it);
        }
        ref->m_pElement = nullptr;
    }
    static void NullAll(CElementData* element)
    {
        auto it = g_refsByElement.find(element);
        if (it == g_refsByElement.end()) return;
        // The pointers are set directly and not through Detach, which would erase from the very
        // set being walked and drop it with its last member.
        for (CElementRef* ref : it->second) ref->m_pElement = nullptr;
        g_refsByElement.erase(it);
    }
};

CElementRef::CElementRef(CElementData* element)
{
    std::lock_guard lock(g_refMutex);
    ++g_refCount;
    CaElementReferenceAccess::Attach(this, element);
}

CElementRef::CElementRef(const CElementRef& other)
{
    std::lock_guard lock(g_refMutex);
    ++g_refCount;
    CaElementReferenceAccess::Attach(this, other.m_pElement);
}

CElementRef& CElementRef::operator=(const CElementRef& other)
{
    if (this == &other) return *this;
    std::lock_guard lock(g_refMutex);
    // Read under the lock, since the destruction of that element may null the other reference from
    // another thread.
    CElementData* target = other.m_pElement;
    CaElementReferenceAccess::Detach(this);
    CaElementReferenceAccess::Attach(this, target);
    return *this;
}

CElementRef& CElementRef::operator=(CElementData* element)
{
    std::lock_guard lock(g_refMutex);
    CaElementReferenceAccess::Detach(this);
    CaElementReferenceAccess::Attach(this, element);
    return *this;
}

CElementRef::~CElementRef()
{
    std::lock_guard lock(g_refMutex);
    CaElementReferenceAccess::Detach(this);
    --g_refCount;
}

CElementData* CElementRef::Get() const
{
    std::lock_guard lock(g_refMutex);
    // The lock covers only the reading of the pointer. The reference does not keep the element
    // alive, so the caller must make sure that it is not destroyed while the answer is in use.
    return m_pElement;
}

void CElementData::CaElementReference::ElementDestroyed(CElementData* element)
{
    std::lock_guard lock(g_refMutex);
    CaElementReferenceAccess::NullAll(element);
}

size_t CElementData::CaElementReference::GetCount() const
{
    std::lock_guard lock(g_refMutex);
    return g_refCount;
}

// ---- Construction -----------------------------------------------------------------------------

namespace {
constexpr uint32_t kCommonStateClear = State::HoldsLockSlot | State::InSelector | State::LinkDropped |
                                       State::FilterState | State::Collapsed |
                                       State::ChangedSinceActivation | State::Bit31;
constexpr uint32_t kCommonStateSet =
    State::OperationsAllowed | State::SearchHit1 | State::SearchHit2 | State::CanPinUp;
} // namespace

// Fit only for an item under construction: owned pointers such as m_pTickler and m_pSyncItem are
// set to null without a delete, so a living item would leak them. Both constructors call it before
// they set or copy their own values.
void CElementData::CommonInit()
{
    m_dwLayoutFlags &= ~(LayoutFlag::PinnedUp | LayoutFlag::FilterMark | LayoutFlag::Flag6 |
                         LayoutFlag::LastFilterResult | 0xFFFF0000u);
    m_nDeleteLockCount = 0;
    m_dwAttributes &= ~(Attr::Template | Attr::ShowChanges | Attr::DeleteLocked);
    m_dwAttributes |= Attr::Changed;
    m_nRecordFlags &= uint8_t(~(RecFlag::Sync | RecFlag::CloneMember));
    m_nIndexInParent = -1;
    m_pView = nullptr;
    m_pParent = nullptr;
    m_nArchiveSize = m_nMemorySize = 0;
    m_pCloneKey = m_pCloneMemberKey = nullptr;
    m_dwClipboardValue = 0;
    m_nCaptionCommand = 0;
    m_pItemMenu = nullptr;
    m_MovedToBinTime = CTime();
    m_pRecycleInfo = nullptr;
    m_pContextIDs = nullptr;
    m_dwShortcutId = 0;
    // Relaxed: no other thread holds the item while it is made; what hands it on orders these.
    m_dwStamp.store(0, std::memory_order_relaxed);
    m_pSyncPrefs = nullptr;
    m_pAttachedObject = nullptr;
    m_pTickler = nullptr;
    m_pSyncItem = nullptr;
    m_nSelectorFileId = -1;
    m_Guid = GUID_NULL;
    m_CreatedTime = CTime(elements_detail::CurrentSeconds());
    uint32_t state = m_dwState.load(std::memory_order_relaxed);
    // Clears before it sets, so a bit named in both masks would end up set; the bits in neither
    // mask pass through unchanged.
    state = (state & ~kCommonStateClear) | kCommonStateSet;
    m_dwState.store(state, std::memory_order_relaxed);
    for (CElementContext* context : m_Contexts) delete context;
    m_Contexts.clear();
    m_nSerial = elements_detail::NextSerial();
    // From here on IsLiveElement answers true, although the constructors of derived classes have
    // yet to run.
    elements_detail::EnterLiveSet(this, m_nSerial);
}

CElementData::CElementData()
{
    m_Rect = RECT{0, 0, 20, 20};
    CommonInit();
    m_ModifiedTime = CTime(elements_detail::CurrentSeconds());
    m_nIcon = 0;
    // Replaces the whole word of which CommonInit changed only some bits, so Attr::Changed has to
    // be given again.
    m_dwAttributes = uint32_t(DEFAULT_COLOR_INDEX) | (1u << Attr::CaptionPosShift) |
                     (uint32_t(DEFAULT_COLOR_INDEX) << Attr::CaptionColorShift) | Attr::RetainEditState |
                     Attr::Changed;
    m_dwLayoutFlags = LayoutFlag::Maximized;
    m_SavedPos = POINT{g_NoSavedPosX, g_NoSavedPosY};
    m_dwLinkId = 0;
    uint32_t state = m_dwState.load(std::memory_order_relaxed);
    state &= ~(0x7C00u | 0x03E00000u | State::AttachmentContent); // 10-14, 21-25, 28
    state |= State::MayBeHotSpot | State::MayBeTodo | State::CanPinUp | State::ExternalBodyPending;
    m_dwState.store(state, std::memory_order_relaxed);
    m_nRecordFlags &= uint8_t(~(RecFlag::ExternalBound | RecFlag::Sync));
    m_strExternalPath.clear();
}

// The base is default-constructed and nothing is copied member by member. CommonInit first gives
// the copy its own serial and null pointers; CopyFrom then takes over the content and makes new
// objects where the item owns them.
CElementData::CElementData(const CElementData& source) : CElemConversionOps()
{
    m_Rect = RECT{0, 0, 20, 20};
    m_SavedPos = POINT{g_NoSavedPosX, g_NoSavedPosY};
    CommonInit();
    CopyFrom(source, true, true);
}

void CElementData::ResetSavedPos() { m_SavedPos = POINT{g_NoSavedPosX, g_NoSavedPosY}; }

void CElementData::SetStateBits(uint32_t bits, bool on)
{
    // Bits already as asked are left alone: a locked change waits for every store still pending,
    // such as those of the text a load has just read.
    if ((m_dwState.load(std::memory_order_relaxed) & bits) == (on ? bits : 0u))
        return;
    // Atomic changes of just these bits, so what another thread does to other bits at the same
    // time is kept.
    if (on)
        m_dwState.fetch_or(bits);
    else
        m_dwState.fetch_and(~bits);
}

void CElementData::SetExternalFileRaw(const std::string& path, uint8_t type)
{
    m_strExternalPath = path;
    m_nExternalFileType = type;
}

void CElementData::AdoptTickler(CObject* tickler)
{
    // Without this test, handing in the tickler already held would delete it and then store the
    // dangling pointer.
    if (m_pTickler == tickler) return;
    // An item as tickler would own itself or another item: refused, the caller keeps it.
    if (tickler && tickler->IsKindOf(KV_RUNTIME_CLASS(CElementData))) {
        ASSERT_FAILED();
        return;
    }
    // On success the item owns the tickler and deletes it in its destructor; null merely drops the
    // present one.
    delete (m_pTickler);
    m_pTickler = tickler;
}

void CElementData::SetSyncItem(CObject* item)
{
    if (m_pSyncItem == item) return;
    delete m_pSyncItem;
    m_pSyncItem = item;
    // A record copied from another item is given this item as its owner here, which CopyFrom
    // relies on.
    if (auto* record = dynamic_cast<CSyncItem*>(item)) record->SetOwner(this);
}

CElementData* CElemRecordOps::Clone() const
{
    ASSERT_FAILED(); // every kind answers its own class
    // Makes a plain CElementData whatever the real class is, so the parts a derived kind adds
    // would be lost. Like CreateSameType, it answers null when memory runs out.
    return new (std::nothrow) CElementData(*Self());
}

CElementData* CElemRecordOps::CreateSameType() const { return new (std::nothrow) CElementData(); }
CElementData* CElemRecordOps::CreateStructureCopy() const { return Clone(); }

void CElementData::CopyFrom(const CElementData& source, bool withContexts, bool withSyncRecord)
{
    if (&source == this) return;
    // Covers bits 0 to 22 and 26 to 31. Bits 23 to 25 stay those of this item.
    const uint32_t attrTaken = 0x007FFFFFu | 0xFC000000u;
    // Must be read before the next statement overwrites the attributes, as the change of the lock
    // count further down is worked out from it.
    const bool wasDeleteLocked = HasAttr(Attr::DeleteLocked);
    m_dwAttributes = (m_dwAttributes & ~attrTaken) | (source.m_dwAttributes & attrTaken);

    const bool sourceIsClone = source.m_pCloneKey != nullptr;
    uint32_t layoutTaken = LayoutFlag::Flag6 | LayoutFlag::LastFilterResult | LayoutFlag::RectPlaced |
                           LayoutFlag::PinnedMaximized;
    // For a source in a clone group the low six layout bits, and further down the folders, are not
    // taken; this item keeps its own.
    if (!sourceIsClone) layoutTaken |= 0x3Fu;
    m_dwLayoutFlags = (m_dwLayoutFlags & ~layoutTaken) | (source.m_dwLayoutFlags & layoutTaken);
    // The count is this item's own lock plus its own children's counts, never the source's.
    if (const int lockChange = int(HasAttr(Attr::DeleteLocked)) - int(wasDeleteLocked); lockChange != 0) {
        if (m_pParent)
            AddDeleteLockCount(lockChange);
        else
            m_nDeleteLockCount += lockChange;
    }
    if (!sourceIsClone) m_strFolders = source.m_strFolders;

    m_Rect = source.m_Rect;
    m_SavedPos = source.m_SavedPos;
    m_strCaption = source.m_strCaption;
    m_nIcon = source.m_nIcon;
    SetLinkId(source.m_dwLinkId);
    m_CreatedTime = source.m_CreatedTime;
    m_ModifiedTime = source.m_ModifiedTime;
    m_MovedToBinTime = source.m_MovedToBinTime;
    m_strExternalPath = source.m_strExternalPath;
    m_nExternalFileType = source.m_nExternalFileType;
    m_nRecordFlags = uint8_t((m_nRecordFlags & ~RecFlag::ExternalBound) | (source.m_nRecordFlags & RecFlag::ExternalBound));
    // Takes bits 10 to 14 and 21 to 26 and the two named ones. Everything else, such as whether
    // the item stands in the selector, belongs to this item and stays.
    const uint32_t stateTaken = 0x7C00u | State::MayBeHotSpot | State::MayBeTodo | 0x07E00000u;
    uint32_t state = m_dwState.load();
    state = (state & ~stateTaken) | (source.m_dwState.load() & stateTaken);
    state &= ~State::AttachmentContent;
    m_dwState.store(state);

    // A source without a CSyncItem leaves this item's present record as it is.
    if (!withSyncRecord)
        SyncItemTouch();
    else if (const auto* record = dynamic_cast<const CSyncItem*>(source.m_pSyncItem))
        SetSyncItem(new CSyncItem(*record)); // the copy's own record

    // The cast gives null when the source has no tickler or one of another class.
    SetTickler(dynamic_cast<const CElemTickler*>(source.m_pTickler));

    // The old information is released before the pointer is replaced, and the new is a separate
    // object, as each item deletes its own in its destructor.
    CElementData::FreeRecycleInfo();
    if (source.m_pRecycleInfo) m_pRecycleInfo = new CRecycleInfo(*source.m_pRecycleInfo);

    if (withContexts) CopyContextsFrom(source);
    if (source.m_pContextIDs) SetContextIDs(new CContextIDs(*source.m_pContextIDs));

    // Outside a snapshot the item keeps the stamp it had, so an ordinary copy does not pass for
    // the source's state.
    if (elements_detail::IsTakingUndoSnapshot()) m_dwStamp = source.m_dwStamp.load();

    m_dwClipboardValue = source.m_dwClipboardValue;
    m_nCaptionCommand = source.m_nCaptionCommand;
    m_pCloneKey = source.m_pCloneKey;
    m_pCloneMemberKey = source.m_pCloneMemberKey;
    ClearSizeCache();
}

// ---- Destruction --------------------------------------------------------------------------------

CElementData::~CElementData()
{
    CModificationLocker noMarks;
    noMarks.Lock();
    SetReadOnlyUnsaved(false);
    IElementHost& host = ElementsHost().application.Get();

    // Asked before anything is taken apart, because IsBelowRoot climbs the parent chain. Off the
    // user-interface thread the folder pane is not touched.
    if (IsUiThread() && !ElementsHost().folderPane.Get().IsFolderPaneRebuildDue() && HasFolders() && IsBelowRoot())
        ElementsHost().folderPane.Get().RequestFolderPaneRebuild();

    // Leaves the live set early, so that whatever the following steps call already gets false from
    // IsLiveElement for this address.
    if (!elements_detail::LeaveLiveSet(this)) ASSERT_FAILED();
    CLoadedRolesScope::Forget(this);

    if (m_pCloneKey) RemoveFromCloneGroup(this);
    host.ForgetElement(this);
    // Nulls each CElementRef to the item. The static pointers that follow are bare ones the
    // registry does not know, so each is cleared by hand, and a new one of that sort needs a line
    // here too.
    ElementReferenceRegistry.ElementDestroyed(this);
    if (PreviousCurrentElement == this) PreviousCurrentElement = nullptr;
    if (LastSelectedElement == this) LastSelectedElement = nullptr;
    if (ConfirmedExternalItem == this) ConfirmedExternalItem = nullptr;
    if (AttachedElementsTopic == this) AttachedElementsTopic = nullptr;

    delete (m_pSyncItem);
    m_pSyncItem = nullptr;
    RemoveFromBrowseHistory();
    if (m_pView) ElementsHost().views.Get().DestroyView(this);
    m_pView = nullptr;
    if (IsInSelector()) ElementsHost().selector.Get().ForgetSelectorLine(this);

    CElementData* parent = m_pParent;
    if (IsFilterMarked()) {
        // The flag goes together with the parent's count, so the same mark cannot be taken off
        // twice.
        m_dwLayoutFlags &= ~LayoutFlag::FilterMark;
        if (parent) parent->AddFilterMarkedChildren(-1);
    }
    if (CurrentElement == this) {
        // Cleared before the parent becomes current, so that MakeCurrent does not meet the dying
        // item as the current element.
        CurrentElement = nullptr;
        if (parent) parent->MakeCurrent(false, false, 0);
    }
    if (HasAttr(Attr::HotSpot) && parent) {
        m_dwAttributes &= ~Attr::HotSpot;
        parent->RemoveHotSpot(this);
    }
    // Takes the whole share of this branch off the parent: an item with its own lock and two
    // locked children holds 3, and the parent loses 3.
    if (parent && m_nDeleteLockCount > 0) parent->AddDeleteLockCount(-m_nDeleteLockCount);

    if (HasAttr(Attr::Template)) {
        // Searches from the back and nulls the slot instead of erasing it, so the positions of the
        // other templates do not shift.
        auto it = std::find(TemplateList.rbegin(), TemplateList.rend(), this);
        if (it != TemplateList.rend()) {
            *it = nullptr;
            --TemplateListCount;
        }
    }
    // Runs through all places without stopping at a match, as one item may be the default template
    // of several kinds.
    for (int i = DEFTPL_COUNT - 1; i >= 0; --i)
        if (DefaultTemplates[i] == this) DefaultTemplates[i] = nullptr;

    delete (m_pTickler);
    delete (m_pSyncPrefs);
    delete m_pAttachedObject;
    m_pTickler = nullptr;
    m_pSyncPrefs = nullptr;
    m_pAttachedObject = nullptr;
    ReleaseSelectorFile();

    FreeRecycleInfo();
    for (CElementContext* context : m_Contexts) delete context;
    m_Contexts.clear();
    delete m_pContextIDs;
    m_pContextIDs = nullptr;
    ElementsHost().undo.Get().DetachUndoRecords(this);
    ReleaseElementId(m_dwLinkId);
    ReleaseElementId(m_dwShortcutId);
    elements_detail::ReleaseAllLockUses(this);
}

// ---- Tree ---------------------------------------------------------------------------------------

CCollectionData* CElemIdentityOps::GetParent() const { return Self()->m_pParent ? Self()->m_pParent->AsCollection() : nullptr; }

// An item without a parent has depth 0, its child 1, and so on.
int CElementData::GetDepth() const
{
    int depth = 0;
    for (const CElementData* p = m_pParent; p; p = p->m_pParent) ++depth;
    return depth;
}

bool CElementData::IsBelow(const CElementData* ancestor) const
{
    // Starts at the parent, so an item is not below itself. A null ancestor gives false, because
    // the loop ends before it could compare a null.
    for (const CElementData* p = m_pParent; p; p = p->m_pParent)
        if (p == ancestor) return true;
    return false;
}

bool CElementData::IsBelowRoot() const
{
    CElementData* root = CElementModel::GetRootFile();
    // False for the root file itself, and for every item while there is no root file.
    return root && IsBelow(root);
}

CElementData* CElementData::GetFileElement()
{
    // Answers the nearest file above the item. A file asked about itself gives the one that
    // contains it, or null at the top.
    for (CElementData* p = m_pParent; p; p = p->m_pParent)
        if (p->AsFile()) return p;
    return nullptr;
}

CArchive& operator>>(CArchive& ar, CElementData*& element)
{
    // The static_cast checks nothing itself; it relies on ReadObject delivering an object of the
    // class passed to it.
    element = static_cast<CElementData*>(ar.ReadObject(KV_RUNTIME_CLASS(CElementData)));
    return ar;
}
