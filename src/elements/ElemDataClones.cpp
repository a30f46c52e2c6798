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

void CElemIdentityOps::RegisterIfClonesLive()
{
    auto& self = *Self();
    if (self.m_pCloneKey && self.HasLiveClone()) AddToCloneGroup(&self);
}

bool CElemIdentityOps::MarkIfCloneOf(CElementData* other)
{
    auto& self = *Self();
    const bool same = self.m_pCloneKey ? self.IsSameCloneGroup(other) : other == &self;
    elements_detail::SetFilterResult(&self, same);
    return same;
}

void CElemRecordOps::CopyAttributes(CElementData* other)
{
    auto& self = *Self();
    if (!other) return;
    if (self.m_pView) {
        if (self.IsPinnedUp())
            self.UnpinIfPinned();
        else
            self.CloseView(1);
    }
    self.CopyFrom(*other, true, false);
    if (self.m_pParent && !IsTopicKind()) self.m_pParent->SetContainsMarked(self.HasAttr(Attr::Todo));
}

void CElemIdentityOps::FillCloneContent(const CElementData* source) { (void)source; }

bool CElementData::IsParentWritable() { return m_pParent && !m_pParent->GetReadOnlySource(); }

CElementData* CElemIdentityOps::GetUnwritableParent() { return Self()->IsParentWritable() ? nullptr : Self(); }

CElementData* CElemIdentityOps::FindUnwritablePlace() { return Self()->IsParentWritable() ? nullptr : Self(); }

bool CElemIdentityOps::HasLiveCloneVisitor(void* answer)
{
    if (Self()->HasLiveClone()) {
        if (answer) *static_cast<bool*>(answer) = true;
        return false;
    }
    return true;
}

bool CElemVisitorOps::DeCloneVisitor(void*)
{
    if (Self()->m_pCloneKey) Self()->DeClone();
    return true;
}

bool CElemVisitorOps::RegisterClonesVisitor(void*)
{
    RegisterIfClonesLive();
    return true;
}
