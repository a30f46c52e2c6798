// Operation permissions, changing an item into another kind (with its clones), the information
// sheet and the comparisons of items.

#include <algorithm>
#include <string>
#include <vector>

#include "elements/ConversionRun.h"
#include "elements/ContextMenu.h"
#include "elements/ElemData.h"
#include "elements/ElemDataInternal.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "elements/ElemOptions.h"
#include "foundation/AppUtil.h"
#include "foundation/CalDate.h"
#include "foundation/DateUtil.h"
#include "foundation/UtilFiles.h"
#include "foundation/UtilNumbers.h"

namespace {

// Removing from its place: refused inside a Recycle Bin other than the global one while the
// setting is on.
bool MayRemove(CElementData* e)
{
    if (!e->GetParentElement()) return false;
    if (!GetElementOptions().recycleBinIsReadOnly) return true;
    return !elements_detail::IsBelowForeignRecycleBin(e);
}

// The root file itself counts as lying under the root.
bool LiesUnderRoot(CElementData* e)
{
    CElementData* root = CElementModel::GetRootFile();
    return root && (e == root || e->IsBelow(root));
}

// The enclosing Syncbase of an item, null when none.
CElementData* EnclosingSyncbase(CElementData* e)
{
    for (CElementData* p = e->GetParentElement(); p; p = p->GetParentElement())
        if (p->IsSyncbase()) return p;
    return nullptr;
}

// The type-change permission chain.
bool CanChangeType(CElementData* e, int target)
{
    // Four consents are needed: the item must accept being changed and accept the target kind,
    // then the parent chain must let a child change its type and must hold a child of the target
    // kind. A question that nobody answers comes back false and so refuses the change.
    CElementData* parent = e->GetParentElement();
    if (!parent) return false;
    bool answered = false;
    if (!e->IsOperationAllowed({Op::Change, nullptr, 0}, &answered)) return false;
    if (!e->IsOperationAllowed({Op::ChangeInto, nullptr, target}, &answered)) return false;
    if (!parent->IsOperationAllowedUp({Op::ChildChangeType, e, 0})) return false;
    return parent->IsOperationAllowedUp({Op::HoldChildType, nullptr, target});
}

// The kinds ChangeInto passes on to ConvertInto. A new target has to be listed here, or ChangeInto
// asserts and returns 0 even when the permissions allow it.
bool HasConversion(int target)
{
    static constexpr int kTargets[] = {1,  2,  4,  49, 5,  6,  8,  10, 11, 12, 18, 19, 20,
                                       22, 25, 26, 27, 29, 30, 43, 44, 48, 50, 51, 57, 58};
    return std::find(std::begin(kTargets), std::end(kTargets), target) != std::end(kTargets);
}

// Where an item stood before a conversion, and whether a new item stands there now.
struct CPlace {
    // References rather than bare pointers, since a conversion can remove the item; users of Get()
    // here test it for null.
    CElementRef item;
    CElementRef parent;
    // Stays -1 for an item without a parent, and Converted then finds nothing.
    int index = -1;

    explicit CPlace(CElementData* e)
        : item(e), parent(e->GetParentElement()), index(e->GetParentElement() ? e->GetParentElement()->IndexOfChild(e) : -1)
    {
    }
    // The item standing at the place when it is not the one that stood there.
    CElementData* Converted() const
    {
        // Depends on a conversion putting the new item at the old index under the same parent. If
        // the same item still stands there, or the place is gone, the result is null, meaning no
        // conversion took place.
        CElementData* p = parent.Get();
        if (!p || index < 0 || index >= p->GetChildCount()) return nullptr;
        CElementData* now = p->GetChildAt(index);
        return now && now != item.Get() ? now : nullptr;
    }
};

} // namespace

// ---- Permissions --------------------------------------------------------------------------------

bool CElemConversionOps::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    // A false result has two meanings, and the flag tells them apart: true is a real refusal,
    // false means this item has no say and the question may go to its parent. It starts as true,
    // and only unanswered() clears it.
    bool ownFlag = true;
    bool& flag = answered ? *answered : ownFlag;
    flag = true;
    auto unanswered = [&flag]() {
        flag = false;
        return false;
    };

    switch (query.action) {
    case Op::Always:
    case Op::Export:
    case Op::Insert:
    case Op::Print:
        return true;
    case Op::Change:
    case Op::Replace:
        return !IsReadOnlyQuick();
    case Op::ChangeInto: {
        bool allowed;
        switch (query.arg) {
        case ET_NOTE:
            allowed = Self()->m_pParent && Self()->HasState(State::OperationsAllowed);
            break;
        case ET_TOPIC:
            allowed = Self()->m_pParent && !Self()->m_pParent->AsForm() && Self()->HasState(State::OperationsAllowed);
            break;
        case ET_FILE:
        case 49:
            allowed = CanBecomeDataFile();
            // A member of a clone group may not become a data file while another member lies under
            // the root file.
            if (allowed && Self()->m_pCloneKey)
                for (CElementData* member : GetCloneList(Self()))
                    if (member != Self() && LiesUnderRoot(member)) allowed = false;
            break;
        case ET_DATABASE:
        case ET_GRID:
            allowed = Self()->m_pParent && !IsReadOnlyQuick();
            break;
        case ET_ATTACHMENT:
            allowed = Self()->m_pParent && CanBecomeAttachment() && !Self()->IsInsideFolderLink();
            break;
        default:
            allowed = unanswered();
            break;
        }
        // Overrides whatever the switch decided: nothing inside a folder link changes kind. For an
        // unlisted target the flag stays cleared, so the query still counts as unanswered.
        if (Self()->IsInsideFolderLink()) allowed = false;
        return allowed;
    }
    case Op::Close:
        // Only an item whose external file is in force answers; from any other item the question
        // climbs to the parent.
        if (Self()->HasState(State::ExternalInForce)) return (Self()->m_nRecordFlags & RecFlag::ExternalBound) != 0;
        return unanswered();
    case Op::HasParent:
        return Self()->m_pParent != nullptr;
    case Op::Cut:
        return CanDo(Op::Remove);
    case Op::Remove:
    case Op::MoveToFile:
        return MayRemove(Self());
    case Op::HandheldSync:
    case Op::HandheldSync2: {
        if (IsHandheldSyncTarget()) return true;
        // An item that is no sync target itself may still qualify through its nearest enclosing
        // Syncbase, provided it has a sync item.
        CElementData* syncbase = Self()->m_pSyncItem ? EnclosingSyncbase(Self()) : nullptr;
        return syncbase && syncbase->IsHandheldSyncTarget();
    }
    case Op::Join:
        if (!query.item) return unanswered();
        // The question is turned round: the item named in the query decides whether it can join
        // with this one.
        return query.item->CanJoinWith(Self());
    case Op::MaximizedFrame:
        if (!Self()->m_pParent || IsReadOnlyQuick()) return false;
        return (Self()->m_dwLayoutFlags & LayoutFlag::PinnedUp) == 0;
    case Op::Move:
        // Stricter than Remove: an item inside a folder link may not be moved, whatever MayRemove
        // says.
        if (!Self()->m_pParent || Self()->IsInsideFolderLink()) return false;
        return MayRemove(Self());
    case Op::InsertFromClipboard:
        return CanDo(Op::Insert);
    case Op::EditPosition:
        return SupportsEditPosition();
    case Op::Split:
        // Neither the item nor its parent may hold a lock slot while the item is split.
        if (IsReadOnlyQuick() || Self()->IsInsideFolderLink() || Self()->HasState(State::HoldsLockSlot) || !Self()->m_pParent ||
            Self()->m_pParent->HasState(State::HoldsLockSlot))
            return false;
        return true;
    case Op::SendAsLocalMail:
        return Self() != CElementModel::GetRootFile();
    default:
        return unanswered();
    }
}

// Asks this item alone and treats an unanswered question as a refusal. Use IsOperationAllowedUp
// when the ancestors should have a say.
bool CElemConversionOps::CanDo(int action, CElementData* item, int arg)
{
    bool answered = false;
    return IsOperationAllowed({action, item, arg}, &answered);
}

// The first item with an opinion decides, beginning with this one, so a refusal close by beats a
// permission further up. If nobody answers up to the top, the operation is refused.
bool CElementData::IsOperationAllowedUp(const COperationQuery& query)
{
    for (CElementData* e = this; e; e = e->m_pParent) {
        bool answered = false;
        bool allowed = e->IsOperationAllowed(query, &answered);
        if (answered) return allowed;
    }
    return false;
}

// ---- Changing into another kind -----------------------------------------------------------------

int CElemConversionOps::ConvertInto(int typeCode, int arg)
{
    (void)typeCode;
    (void)arg;
    // Changes nothing and still returns 1, so a result of 1 is no proof that an item was
    // converted.
    return 1;
}

bool CElementData::CanChangeInto(int typeCode) { return CanChangeType(this, typeCode); }

// A refusal by the permissions or by read-only returns 1 without any change. Callers that need to
// know whether a new item exists must look at the place, as ChangeIntoWithClones does with CPlace.
int CElementData::ChangeInto(int typeCode, int arg)
{
    if (!CanChangeType(this, typeCode)) return 1;
    if (IsReadOnly(true)) return 1;
    if (!HasConversion(typeCode)) {
        ASSERT_FAILED();
        return 0;
    }
    return ConvertInto(typeCode, arg);
}

int CElementData::ChangeIntoWithClones(int typeCode, int arg)
{
    std::vector<CElementData*> others;
    // An item whose parent is itself a clone is changed alone, without its fellow members.
    if (m_pCloneKey && !(m_pParent && m_pParent->IsClone()))
        for (CElementData* member : GetCloneList(this))
            if (member != this) others.push_back(member);
    if (others.empty()) return ChangeInto(typeCode, arg);

    // Every member must be able to change before any does: a refusal half way would split the
    // group into converted and unconverted members.
    for (CElementData* member : others)
        if (!CanChangeType(member, typeCode) || member->IsReadOnlyQuick()) return 0;
    if (!CanChangeType(this, typeCode) || IsReadOnly(true)) return 0;

    // The places are noted before the first change, because afterwards an item may be gone and its
    // index could no longer be found.
    std::vector<CPlace> places;
    places.reserve(others.size());
    for (CElementData* member : others) places.emplace_back(member);
    CPlace own(this);

    // Saved before the item leaves its group; the rejoining below needs it if the conversion does
    // not happen.
    const GUID* oldKey = m_pCloneKey;
    m_nRecordFlags &= uint8_t(~RecFlag::CloneMember);
    elements_detail::LeaveCloneGroup(this);
    SetChanged(true, true);
    ElementsHost().selector.Get().RedrawSelector();

    ChangeInto(typeCode, arg); // this element may be gone afterwards
    // From here on the code works through own, places and converted, not through members of this
    // element. The place decides whether the change succeeded, not the value ChangeInto returned.
    CElementData* converted = own.Converted();
    if (!converted) {
        // Nothing changed: the item and the members it left behind rejoin their group.
        if (CElementData* self = own.item.Get()) {
            self->SetCloneKeyRaw(oldKey);
            AddToCloneGroup(self);
            for (CPlace& place : places)
                if (CElementData* member = place.item.Get()) {
                    // A member that still has a key keeps it; only one left without a key gets the
                    // old one back.
                    if (!member->GetCloneKey()) member->SetCloneKeyRaw(oldKey);
                    AddToCloneGroup(member);
                }
        }
        return 0;
    }

    // The converted items form a group under the new item's own key, or under a fresh one if it
    // has none. The old key is not used again.
    const GUID* key = converted->GetCloneKey() ? converted->GetCloneKey() : NewInternedGuid();
    converted->SetCloneKeyRaw(key);
    AddToCloneGroup(converted);
    for (CPlace& place : places) {
        CElementData* member = place.item.Get();
        if (!member) continue;
        // The plain ChangeInto, because this loop already visits each member once.
        member->ChangeInto(typeCode, arg);
        CElementData* newMember = place.Converted();
        if (!newMember) {
            TraceOut("ChangeIntoWithClones: a clone refused the change\n");
            ASSERT_FAILED();
            // The remaining members are still converted; this one does not join the new group.
            continue;
        }
        newMember->SetCloneKeyRaw(key);
        AddToCloneGroup(newMember);
        // Called only after the new member has its key and belongs to the group.
        converted->FillCloneContent(newMember);
    }
    ElementsHost().selector.Get().RedrawSelector();
    return 1;
}

// ---- Information sheet --------------------------------------------------------------------------

std::string CElemSyncOps::GetInfoText()
{
    std::string text = "Caption: " + Self()->GetDisplayCaptionDefault() + "\r\n\r\n";
    text += "Type: " + GetTypeName() + "\r\n";
    // An item without a parent shows "Overview" as its location.
    std::string location = Self()->m_pParent ? Self()->m_pParent->GetDisplayCaptionDefault() : std::string("Overview");
    std::string size = FormatByteSize(double(GetArchiveSize()));
    // These items have a file of their own, so the sheet adds its path and its size on disk beside
    // the archive size. A missing file is reported in the text instead of a size.
    if (AsFile() || Self()->HasState(State::ExternalInForce)) {
        const std::string path = GetExternalFileName();
        location += " (" + path + ")";
        size += " (";
        size += FileExists(path) ? FormatByteSize64(GetFileSizeByName(path)) : std::string("File does not exist");
        size += " on disk)";
    }
    text += "Location: " + location + "\r\n";
    text += "Size: " + size + "\r\n";
    auto stamp = [](CTime t) {
        CCalDate date;
        date.SetFromTime(std::time_t(t.GetTime()));
        std::string out;
        FormatCalDateText(date, out, false);
        return out + " " + FormatTimeOfDay(std::time_t(t.GetTime()));
    };
    text += "Modified: " + stamp(Self()->m_ModifiedTime) + "\r\n";
    text += "Created: " + stamp(Self()->m_CreatedTime) + "\r\n";
    // A topic's details come last, after the lines every item has.
    if (AsCollection())
        ElementsHost().topics.Get().AppendTopicInfo(Self(), text);
    return text;
}

// ---- Comparisons --------------------------------------------------------------------------------

bool CElemIdentityOps::IsSameAs(CElementData* other)
{
    // Compares kind, caption and the chosen appearance flags only. Children, contents and times
    // play no part, so two items with different contents can be the same here.
    auto& self = *Self();
    ASSERT(other != nullptr);
    if (!other) return false;
    // Attributes outside these masks, such as Changed, do not make two items differ.
    constexpr uint32_t kCompared = Attr::BackgroundMask | Attr::CaptionColorMask | Attr::CaptionPosMask | Attr::Bold |
                                   Attr::Italic | Attr::Underline | Attr::Strikeout | Attr::Todo |
                                   Attr::CheckmarkShown | Attr::CheckmarkChecked | Attr::HotSpot | Attr::ReadOnly;
    constexpr uint32_t kLayout = LayoutFlag::PinnedUp | LayoutFlag::RoundUnits;
    std::string mine, theirs;
    self.GetCaption(mine);
    other->GetCaption(theirs);
    return GetTypeCode() == other->GetTypeCode() && mine == theirs &&
           (self.m_dwAttributes & kCompared) == (other->m_dwAttributes & kCompared) &&
           (self.m_dwLayoutFlags & kLayout) == (other->m_dwLayoutFlags & kLayout);
}

// The flag widens the test to HTML fields and images; a null item is never field-like.
bool IsFieldLike(CElementData* item, bool withHtmlAndImages)
{
    if (!item) return false;
    if (item->AsField() || item->AsListField() || item->AsColumn() || item->AsCheckBoxField()) return true;
    return withHtmlAndImages && (item->GetTypeCode() == ET_HTML_FIELD || item->AsImage());
}

namespace {
// Rises by one per run, so code that keeps the number can tell later whether another run has
// begun. It is 0 until the first run and, unlike the modification depth, is shared by all threads.
int g_conversionRuns = 0;
} // namespace

void StartConversionRun() { ++g_conversionRuns; }

int GetConversionRun() { return g_conversionRuns; }
