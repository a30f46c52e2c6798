// Clone groups: interned keys, the registry of live members, cloning and de-cloning.

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "elements/ElemData.h"
#include "elements/ElemDataInternal.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"

namespace {

std::recursive_mutex g_cloneMutex;
std::unordered_map<GUID, std::unique_ptr<GUID>, GuidHash> g_interned;
std::unordered_map<const GUID*, std::vector<CElementData*>> g_groups;

bool LiesInTree(const CElementData* e)
{
    CElementData* root = CElementModel::GetRootFile();
    return root && (e == root || e->IsBelow(root));
}

void LeaveGroup(CElementData* e)
{
    const GUID* key = e->GetCloneKey();
    if (!key) return;
    e->SetCloneKeyRaw(nullptr);
    e->SetRecordFlagsRaw(uint8_t(e->GetRecordFlags() & ~RecFlag::CloneMember));
    auto it = g_groups.find(key);
    if (it == g_groups.end()) return;
    auto& members = it->second;
    members.erase(std::remove(members.begin(), members.end(), e), members.end());
    if (members.size() == 1) {
        CElementData* last = members.front();
        last->SetCloneKeyRaw(nullptr);
        last->SetRecordFlagsRaw(uint8_t(last->GetRecordFlags() & ~RecFlag::CloneMember));
        members.clear();
    }
    if (members.empty()) g_groups.erase(it);
}

void LeaveGroupWithDescendants(CElementData* e)
{
    LeaveGroup(e);
    for (int i = e->GetChildCount() - 1; i >= 0; --i)
        if (CElementData* child = e->GetChildAt(i)) LeaveGroupWithDescendants(child);
}

} // namespace

const GUID* InternGuid(const GUID& guid)
{
    std::lock_guard lock(g_cloneMutex);
    auto& slot = g_interned[guid];
    if (!slot) slot = std::make_unique<GUID>(guid);
    return slot.get();
}

const GUID* NewInternedGuid() { return InternGuid(CreateGuid()); }

std::vector<CElementData*> GetCloneList(const CElementData* element)
{
    std::lock_guard lock(g_cloneMutex);
    if (!element || !element->GetCloneKey()) return {};
    auto it = g_groups.find(element->GetCloneKey());
    return it == g_groups.end() ? std::vector<CElementData*>{} : it->second;
}

std::vector<CElementData*> GetCloneGroup(const GUID* key)
{
    std::lock_guard lock(g_cloneMutex);
    auto it = key ? g_groups.find(key) : g_groups.end();
    return it == g_groups.end() ? std::vector<CElementData*>{} : it->second;
}

std::vector<const GUID*> GetCloneGroupKeys()
{
    std::lock_guard lock(g_cloneMutex);
    std::vector<const GUID*> keys;
    keys.reserve(g_groups.size());
    for (const auto& group : g_groups) keys.push_back(group.first);
    return keys;
}

void AddToCloneGroup(CElementData* element)
{
    if (!element || !element->GetCloneKey()) return;
    std::lock_guard lock(g_cloneMutex);
    auto& members = g_groups[element->GetCloneKey()];
    if (std::find(members.begin(), members.end(), element) == members.end()) members.push_back(element);
    element->SetRecordFlagsRaw(uint8_t(element->GetRecordFlags() | RecFlag::CloneMember));
}

void RemoveFromCloneGroup(CElementData* element)
{
    if (!element) return;
    std::lock_guard lock(g_cloneMutex);
    LeaveGroupWithDescendants(element);
}

bool SubtreeHasLiveClones(CElementData* element)
{
    if (!element) return false;
    if (element->HasLiveClone()) return true;
    for (int i = element->GetChildCount() - 1; i >= 0; --i)
        if (SubtreeHasLiveClones(element->GetChildAt(i))) return true;
    return false;
}

void elements_detail::LeaveCloneGroup(CElementData* element)
{
    if (!element) return;
    std::lock_guard lock(g_cloneMutex);
    LeaveGroup(element);
}

// ---- Members of CElementData ------------------------------------------------------------------

CElementData* CElementData::CreateClone()
{
    CElementData* clone = ElementsHost().makers.Get().CreateForClone(GetTypeCode());
    if (!clone) clone = Clone();
    if (!clone) {
        ASSERT_FAILED();
        return nullptr;
    }
    if (!m_pCloneKey) {
        m_pCloneKey = NewInternedGuid();
        SetChanged(true, true);
    }
    if (!m_pCloneMemberKey) m_pCloneMemberKey = NewInternedGuid();
    AddToCloneGroup(this);
    clone->CopyAttributes(this);
    clone->m_pCloneKey = nullptr;
    if (!m_pCloneKey) {
        m_pCloneKey = NewInternedGuid();
        AddToCloneGroup(this);
    }
    clone->m_pCloneKey = m_pCloneKey;
    AddToCloneGroup(clone);
    clone->FillCloneContent(this);
    return clone;
}

void CElementData::DeClone()
{
    m_nRecordFlags &= uint8_t(~RecFlag::CloneMember);
    RemoveFromCloneGroup(this);
    SetChanged(true, true);
    ElementsHost().selector.Get().RedrawSelector();
}

void CElementData::MakeCloneOf(CElementData* other)
{
    if (!other || other == this) return;
    if (!other->m_pCloneKey) {
        other->m_pCloneKey = NewInternedGuid();
        AddToCloneGroup(other);
    }
    m_pCloneKey = other->m_pCloneKey;
    AddToCloneGroup(this);
    FillCloneContent(other);
}

bool CElementData::IsSameCloneGroup(const CElementData* other) const
{
    return m_pCloneKey && other && m_pCloneKey == other->m_pCloneKey;
}

bool CElementData::HasLiveClone()
{
    if (!m_pCloneKey) return false;
    for (CElementData* member : GetCloneList(this))
        if (member != this && LiesInTree(member)) return true;
    return false;
}

void CElementData::RegisterIfClonesLive()
{
    if (m_pCloneKey && HasLiveClone()) AddToCloneGroup(this);
}

bool CElementData::MarkIfCloneOf(CElementData* other)
{
    const bool same = m_pCloneKey ? IsSameCloneGroup(other) : other == this;
    elements_detail::SetFilterResult(this, same);
    return same;
}

void CElementData::CopyAttributes(CElementData* other)
{
    if (!other) return;
    if (m_pView) {
        if (IsPinnedUp())
            UnpinIfPinned();
        else
            CloseView(1);
    }
    CopyFrom(*other, true, false);
    if (m_pParent && !IsTopicKind()) m_pParent->SetContainsMarked(HasAttr(Attr::Todo));
}

void CElementData::FillCloneContent(const CElementData* source) { (void)source; }

bool CElementData::IsParentWritable() { return m_pParent && !m_pParent->GetReadOnlySource(); }

CElementData* CElementData::GetUnwritableParent() { return IsParentWritable() ? nullptr : this; }

CElementData* CElementData::FindUnwritablePlace() { return IsParentWritable() ? nullptr : this; }

bool CElementData::HasLiveCloneVisitor(void* answer)
{
    if (HasLiveClone()) {
        if (answer) *static_cast<bool*>(answer) = true;
        return false;
    }
    return true;
}

bool CElementData::DeCloneVisitor(void*)
{
    if (m_pCloneKey) DeClone();
    return true;
}

bool CElementData::RegisterClonesVisitor(void*)
{
    RegisterIfClonesLive();
    return true;
}
