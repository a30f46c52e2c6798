/*
 * Keeps the members of a clone group alike and settles groups whose members have drifted apart. A
 * change to one member is copied to the others, and the whole group then gets one new version key.
 * Resolving compares those version keys: a group with more than one is put to the user, and the
 * content of the losing members is set aside in a conflict topic before it is overwritten. Both
 * run inside a replay scope.
 */
#include "app/CloneRegistry.h"

#include <algorithm>
#include <utility>

#include "app/AppHost.h"
#include "elements/ElemData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"

namespace {

// Accepts null, since the parent passed by PropagateCloneChange may be missing.
bool CarriesCloneFlag(const CElementData* item)
{
    return item && (item->GetRecordFlags() & RecFlag::CloneMember);
}

CCollectionData* ConflictTopic(CCollectionData* root)
{
    for (int i = 0; i < root->GetChildCount(4); ++i) {
        CElementData* child = root->GetChild(i, 4);
        if (child && child->AsCollection() && child->GetCaption() == kConflictingClonesCaption)
            return child->AsCollection();
    }
    CElementData* made = CreateElementOfType(ET_TOPIC);
    CCollectionData* topic = made ? made->AsCollection() : nullptr;
    if (!topic) {
        delete made;
        return nullptr;
    }
    topic->SetCaption(kConflictingClonesCaption);
    // The parent decides ownership: if the result reports trouble but the topic has a parent, the
    // tree holds it and it must not be deleted.
    if (root->AppendChild(topic) >= INSERT_NO_SELECTOR_ROOM && !topic->GetParentElement()) {
        delete topic;
        return nullptr;
    }
    return topic;
}

} // namespace

const GUID* InternCloneKey(const GUID* key) { return key ? InternGuid(*key) : nullptr; }

std::vector<CElementData*> AddToCloneList(CElementData* item)
{
    if (!item || !item->GetCloneKey()) return {};
    AddToCloneGroup(item);
    return GetCloneList(item);
}

bool IsFirstOfCloneGroup(const CElementData* item)
{
    // An element without a clone key counts as first, so false means a later member of a group.
    if (!item || !item->GetCloneKey()) return true;
    const std::vector<CElementData*> members = GetCloneList(item);
    return members.empty() || members.front() == item;
}

void PropagateCloneChange(CElementData* item)
{
    if (!item || GetCloneReplayDepth() > 0 || IsCloneReplaySuppressed()) return;
    if (!CarriesCloneFlag(item) && !CarriesCloneFlag(item->GetParentElement())) return;
    // The members' own change marks, made while they take the item over, propagate nothing.
    CCloneReplayScope replay;
    // One key for the whole group, the changed item included; separate keys would look like a
    // conflict to ResolveCloneConflicts.
    const GUID* version = NewInternedGuid();
    for (CElementData* member : GetCloneList(item)) {
        if (member != item) {
            member->CopyAttributes(item);
            ElementsHost().selector.Get().RefreshSelectorLine(member);
        }
        member->SetCloneMemberKeyRaw(version);
    }
}

void ResolveCloneConflicts()
{
    CElementData* rootItem = CElementModel::GetRootFile();
    CCollectionData* root = rootItem ? rootItem->AsCollection() : nullptr;
    CCloneReplayScope replay;
    for (const GUID* key : GetCloneGroupKeys()) {
        const std::vector<CElementData*> members = GetCloneGroup(key);
        // One representative per version; a later member of a version replaces an earlier one.
        std::vector<std::pair<const GUID*, CElementData*>> versions;
        for (CElementData* member : members) {
            // Versions are compared by pointer, not by GUID content, so the member keys have to be
            // interned.
            auto same = std::find_if(versions.begin(), versions.end(),
                                     [&](const auto& v) { return v.first == member->GetCloneMemberKey(); });
            if (same != versions.end())
                same->second = member;
            else
                versions.emplace_back(member->GetCloneMemberKey(), member);
        }
        // With versions X, Y, X the list holds two entries, the third member standing for X. A
        // group with a single version needs no question.
        if (versions.size() < 2) continue;
        std::vector<CElementData*> representatives;
        for (const auto& v : versions) representatives.push_back(v.second);
        const int choice = AppHost().cloneVersions.Get().ChooseCloneVersion(representatives);
        // Without a valid choice the group stays as it is and the next one is tried.
        if (choice < 0 || choice >= static_cast<int>(versions.size())) {
            if (AppHost().cloneVersions.IsAnswered()) ASSERT_FAILED();
            continue;
        }
        CElementData* chosen = versions[static_cast<std::size_t>(choice)].second;
        const GUID* chosenVersion = versions[static_cast<std::size_t>(choice)].first;
        // Every losing member is set aside, not just its representative: choosing Y among X, Y, X
        // stores two copies.
        for (CElementData* member : members) {
            if (member->GetCloneMemberKey() == chosenVersion) continue;
            // A version that cannot be kept aside stays in its member.
            CElementData* copy = member->Clone();
            if (!copy) continue;
            // The copy leaves the group, so that later changes to the clones do not reach it.
            copy->DeClone();
            CCollectionData* topic = root ? ConflictTopic(root) : nullptr;
            if (!topic || (topic->AppendChild(copy) >= INSERT_NO_SELECTOR_ROOM && !copy->GetParentElement())) {
                delete copy;
                continue;
            }
            // Overwriting comes last, once the copy is in the tree; until then the member holds
            // the only instance of its content.
            member->CopyAttributes(chosen);
        }
    }
}
