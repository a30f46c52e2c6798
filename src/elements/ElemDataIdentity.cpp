// Identity of elements: GUIDs, stamps, link chains and shortcut ids.

#include <algorithm>
#include <ctime>
#include <mutex>
#include <random>
#include <unordered_map>

#include "elements/ElemData.h"
#include "elements/ElemDataInternal.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"

namespace {

std::atomic<uint32_t> g_lastStamp{0};

std::mutex g_idMutex;
std::unordered_map<uint32_t, int> g_idUses;

// Depth-first walk from an element: the element itself, then its children from the highest
// index down; stops when visit answers false.
template <class Visit>
bool WalkTree(CElementData* element, Visit&& visit)
{
    if (!visit(element)) return false;
    for (int i = element->GetChildCount() - 1; i >= 0; --i)
        if (CElementData* child = element->GetChildAt(i))
            if (!WalkTree(child, visit)) return false;
    return true;
}

} // namespace

namespace elements_detail {
uint32_t CurrentSeconds() { return ElementsHost().sources.Get().CurrentSeconds(); }
} // namespace elements_detail

uint32_t IElementSources::CurrentSeconds() { return uint32_t(std::time(nullptr)); }

// Called under the id lock.
uint32_t IElementSources::NextRandomId()
{
    static std::mt19937 generator{std::random_device{}()};
    return uint32_t(generator());
}

uint32_t GetLastStampIssued() { return g_lastStamp.load(); }
void SetLastStampIssued(uint32_t stamp) { g_lastStamp.store(stamp); }

void NoteLoadedStamp(uint32_t stamp)
{
    uint32_t last = g_lastStamp.load();
    while (stamp > last && !g_lastStamp.compare_exchange_weak(last, stamp)) {
    }
}

// The next stamp is above the clock's seconds and above every stamp issued or loaded, so a
// clock set back or a later session never repeats a stamp that items already carry.
uint32_t IssueElementStamp()
{
    uint32_t last = g_lastStamp.load();
    uint32_t next;
    do {
        uint32_t now = elements_detail::CurrentSeconds();
        next = now > last ? now : last + 1;
        if (next == 0) next = 1;
    } while (!g_lastStamp.compare_exchange_weak(last, next));
    return next;
}

uint32_t NewUniqueElementId()
{
    std::lock_guard lock(g_idMutex);
    for (;;) {
        uint32_t id = ElementsHost().sources.Get().NextRandomId();
        if (id == 0 || g_idUses.count(id)) continue;
        g_idUses[id] = 1;
        return id;
    }
}

void AddElementIdUse(uint32_t id)
{
    if (id == 0) return;
    std::lock_guard lock(g_idMutex);
    ++g_idUses[id];
}

void ReleaseElementId(uint32_t id)
{
    if (id == 0) return;
    std::lock_guard lock(g_idMutex);
    auto it = g_idUses.find(id);
    if (it != g_idUses.end() && --it->second <= 0) g_idUses.erase(it);
}

bool IsElementIdInUse(uint32_t id)
{
    std::lock_guard lock(g_idMutex);
    return g_idUses.count(id) != 0;
}

// ---- GUID ---------------------------------------------------------------------------------------

const GUID& CElementData::GetUuid()
{
    if (IsNullGuid(m_Guid)) m_Guid = CreateGuid();
    return m_Guid;
}

CElementData* CElemIdentityOps::FindByGuid(const GUID& guid) { return Self()->m_Guid == guid ? Self() : nullptr; }

// ---- Stamps -------------------------------------------------------------------------------------

uint32_t CElementData::GetStamp()
{
    uint32_t stamp = m_dwStamp.load();
    if (stamp != 0) return stamp;
    stamp = IssueElementStamp();
    CElementAutoLock lock(this);
    m_dwStamp.store(stamp);
    return stamp;
}

int CElementData::SetStamp(uint32_t stamp)
{
    if (stamp == m_dwStamp.load()) return 0;
    CElementAutoLock lock(this);
    m_dwStamp.store(stamp);
    NoteLoadedStamp(stamp);
    return 1;
}

CElementData* CElemIdentityOps::FindByStamp(uint32_t stamp, bool findRecycleBin)
{
    if (Self()->m_dwStamp.load() != stamp) return nullptr;
    if (!findRecycleBin && AsRecycleBin()) return nullptr;
    return Self();
}

// ---- Shortcut ids -------------------------------------------------------------------------------

void CElementData::SetShortcutIdRaw(uint32_t id)
{
    if (id == m_dwShortcutId) return;
    AddElementIdUse(id);
    ReleaseElementId(m_dwShortcutId);
    m_dwShortcutId = id;
}

uint32_t CElementData::GetShortcutId()
{
    if (m_dwShortcutId == 0) m_dwShortcutId = NewUniqueElementId();
    return m_dwShortcutId;
}

// ---- Link chains -------------------------------------------------------------------------------

void CElementData::SetLinkId(uint32_t id)
{
    if (id == m_dwLinkId) return;
    AddElementIdUse(id);
    ReleaseElementId(m_dwLinkId);
    m_dwLinkId = id;
}

uint32_t CElementData::StartLink()
{
    IElementHost& host = ElementsHost().application.Get();
    if (IsReadOnly(true)) {
        host.Beep();
        return 0;
    }
    ElementsHost().selector.Get().LockSelectorRedraw(true);
    uint32_t id = NewUniqueElementId();
    ReleaseElementId(m_dwLinkId);
    m_dwLinkId = id; // NewUniqueElementId took this element's use
    m_dwAttributes |= Attr::Linked;
    SetChanged(true, true);
    ElementsHost().selector.Get().RefreshSelectorLine(this);
    ElementsHost().selector.Get().LockSelectorRedraw(false);
    return id;
}

CElementData* CElemIdentityOps::FindByLinkId(uint32_t linkId)
{
    return linkId != 0 && Self()->m_dwLinkId == linkId ? Self() : nullptr;
}

CElementData* CElemIdentityOps::FindNextByLinkId(uint32_t linkId, CElementData* start, bool* passedStart)
{
    if (start && passedStart && !*passedStart) {
        if (Self() == start) *passedStart = true;
        return nullptr;
    }
    return FindByLinkId(linkId);
}

void CElemIdentityOps::ReplaceLinkId(uint32_t oldId, uint32_t newId)
{
    if (oldId != 0 && Self()->m_dwLinkId == oldId) Self()->SetLinkId(newId);
}

void CElemIdentityOps::RemoveLink()
{
    auto& self = *Self();
    if (self.IsReadOnly(true)) return;
    self.m_dwAttributes &= ~Attr::Linked;
    self.SetLinkId(0);
    SetChanged(true, true);
}

void CElemIdentityOps::RemoveLinkIfAlone(uint32_t linkId)
{
    CElementData* root = CElementModel::GetRootFile();
    bool carriedElsewhere = false;
    if (root && linkId != 0) {
        WalkTree(root, [&](CElementData* e) {
            if (e != Self() && e->GetLinkId() == linkId) carriedElsewhere = true;
            return !carriedElsewhere;
        });
    }
    if (carriedElsewhere) return;
    RemoveLink();
    Self()->SetStateBits(State::LinkDropped, true);
    Self()->SetModified(true);
    Self()->RedrawView();
}

void CElementData::ReleaseLastLinkPartner(int undoKind)
{
    if (!HasAttr(Attr::Linked)) return;
    CElementData* root = CElementModel::GetRootFile();
    if (!root) {
        ASSERT_FAILED();
        return;
    }
    const uint32_t id = m_dwLinkId;
    CElementData* partner = nullptr;
    bool further = false;
    WalkTree(root, [&](CElementData* e) {
        if (e == this || e->GetLinkId() != id || id == 0) return true;
        if (!partner) {
            partner = e;
            return true;
        }
        further = true;
        return false;
    });
    if (!partner || further) return;
    if (undoKind != 0) ElementsHost().undo.Get().RecordUndo(undoKind, partner);
    partner->RemoveLink();
    partner->SetModified(true);
    partner->RedrawView();
    ElementsHost().selector.Get().RefreshSelectorLine(partner);
}

bool CElemVisitorOps::CollectLinkedVisitor(std::vector<CElementData*>* list)
{
    if (!list || !Self()->HasAttr(Attr::Linked) || Self()->m_dwLinkId == 0 || Self()->m_dwLinkId == CElementData::CurrentLinkId) return true;
    auto same = std::find_if(list->begin(), list->end(),
                             [&](CElementData* e) { return e && e->GetLinkId() == Self()->m_dwLinkId; });
    if (same != list->end()) {
        size_t earlierLength = (*same)->GetDisplayCaption(-1, false).size();
        size_t ownLength = GetDisplayCaption(-1, false).size();
        if (earlierLength > 1 || ownLength < 2) return true;
        list->erase(same);
    }
    list->push_back(Self());
    return true;
}
