// Dropping items into topics: the code of a point on a topic's line, the refusals, the
// placement of a dropped item (a move or a copy, each recorded for undo), the drop of a whole
// selection, and the drag of an item out of its topic.

#include <algorithm>

#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "platform/DataSource.h"
#include "platform/PlatformHost.h"
#include "topics/CollData.h"
#include "topics/ItemDrop.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

namespace {

constexpr int kUndoMove = 110;
constexpr int kUndoCopy = 83;
constexpr int kUndoRemoveDrag = 4;
constexpr int kIconWidth = 17;

using DropCode::Has;
using DropCode::LevelsOf;

const COleDataSource* g_runningDrag = nullptr;

// Stores the lowest byte first, whatever the byte order of the machine: -2 becomes FE FF FF FF.
void PutInt32(std::vector<BYTE>& out, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(BYTE(uint32_t(value) >> (8 * i)));
}

// Reverses PutInt32. Four bytes must exist from the given position on; ReadFrom tests the block
// size before it calls this.
int32_t Int32At(const std::vector<BYTE>& in, size_t at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(in[at + i]) << (8 * i);
    return int32_t(value);
}

// A collapsed topic's line: the top quarter is above it, the bottom quarter below it, the middle
// into it.
uint32_t DropZone(const CDropPoint& drop)
{
    // With a line from 100 to 120 the quarter is 5: y up to 105 is above, y from 115 on is below,
    // and 106 to 114 is into the topic.
    const int quarter = (drop.line.bottom - drop.line.top) / 4;
    if (drop.point.y - drop.line.top <= quarter)
        return DropCode::Above;
    if (drop.line.bottom - drop.point.y <= quarter)
        return DropCode::After;
    return DropCode::Into;
}

// Searches the subtree, its root included. Changes to a topic are carried to its clones, so a
// topic dropped into a clone of something it holds would end up inside itself.
bool HoldsCloneOf(CElementData* subtree, const CElementData* member)
{
    if (subtree->IsClone() && subtree->IsSameCloneGroup(member))
        return true;
    CCollectionData* topic = subtree->AsCollection();
    if (!topic)
        return false;
    for (int i = 0; i < topic->GetChildCount(); ++i)
        if (CElementData* child = topic->GetChildAt(i); child && HoldsCloneOf(child, member))
            return true;
    return false;
}

// GetDropRefusal compares the first test on the target with the second on the dropped item, and
// both must agree. A calendar topic passes both, so it can hold calendar items and be one.
bool IsCalendarSide(CElementData* item) { return item->AsCalendar() || item->GetTypeCode() == ET_CALENDAR_TOPIC; }
bool IsCalendarItem(CElementData* item) { return item->AsCalTask() || item->GetTypeCode() == ET_CALENDAR_TOPIC; }

// Sets the undo code a move or copy records while it is not set already.
class CPendingUndoScope
{
public:
    // Takes charge only if no code is pending. A code set by an outer caller, such as
    // DropDraggedItem, stays in force and is not cleared by this scope.
    explicit CPendingUndoScope(int code) : m_set(GetPendingUndoCode() == 0)
    {
        if (m_set)
            SetPendingUndoCode(code);
    }
    ~CPendingUndoScope()
    {
        if (m_set)
            SetPendingUndoCode(0);
    }
    CPendingUndoScope(const CPendingUndoScope&) = delete;
    CPendingUndoScope& operator=(const CPendingUndoScope&) = delete;

private:
    bool m_set;
};

} // namespace

// Turns the mouse point into a drop code, testing the height first, then the indent, then the
// icons. Expanded topics, the dragged topic and plain forms have two zones, split at mid-line;
// others have the three of DropZone.
int CCollectionData::GetDropPosition(const CDropPoint& drop)
{
    const bool expanded = IsExpandedInCurrentMode();
    const bool dragged = DraggedElement == this;
    const bool formLike = AsForm() && !AsDatabase() && !AsEMail();
    uint32_t zone = 0;
    if (expanded || dragged || formLike) {
        if (drop.point.y <= (drop.line.top + drop.line.bottom) / 2)
            return int(DropCode::Above);
        zone = expanded ? DropCode::IntoExpanded : DropCode::After;
    } else {
        zone = DropZone(drop);
        if (zone == DropCode::Above)
            return int(DropCode::Above);
    }
    // Left of the indent the item leaves this level. The number of levels is added to the Out
    // code, and LevelsOf reads it back.
    if (GetParentElement() && drop.point.x < drop.indentX)
        return int(DropCode::Out) + DropOutLevel(drop);
    const int x = drop.point.x - drop.iconX;
    if (dragged && x >= kIconWidth)
        return int(DropCode::Above);
    // The icon strip is 17 units per icon plus 10. On a collapsed topic with two icons, x from 17
    // to 43 drops at the bottom of its children, while x from 0 to 16 leaves the zone as found.
    if (!dragged && x >= 0 && x < kIconWidth * GetIconCount() + 10) {
        if (x < kIconWidth) {
            if (expanded)
                return GetParentElement() ? int(DropCode::After) : DropCode::Refused;
        } else if (!expanded) {
            return int(DropCode::IntoBottom);
        }
    }
    if (zone == DropCode::After && !GetParentElement())
        return DropCode::Refused;
    return int(zone);
}

// An empty string allows the drop; other text is the reason for refusing it. The caller must pass
// an item and must not pass an Above code.
std::string CCollectionData::GetDropRefusal(CElementData* dropped, int dropCode)
{
    if (!dropped || Has(dropCode, DropCode::Above)) {
        ASSERT_FAILED();
        return "Item is incompatible";
    }
    const bool expanded = IsExpandedInCurrentMode();
    if (expanded && dropped == this)
        return "to just after last child itself";
    if (Has(dropCode, DropCode::IntoBottom))
        return GetDropRefusal(dropped, int(DropCode::Into));
    if (IsClone() && dropped->AsCollection() && HoldsCloneOf(dropped, this))
        return "item into it's clone";
    // A drop beside the topic or on a collapsed one is judged by the base class. The tests below
    // concern a drop among this topic's own children.
    if ((!expanded || dropCode != 0) && dropCode >= 0)
        return CElementData::GetDropRefusal(dropped, dropCode);
    if (dropCode < 0 && LevelsOf(dropCode) > 0)
        return "Item is incompatible"; // HotSpot children take no drops yet

    if (CElementData* source = GetReadOnlySource(); source && !source->AsFile())
        return "Read-Only";
    if (GetTypeCode() == ET_FORM) {
        if (!expanded || !CanAcceptChild(dropped))
            return "Item type is incompatible";
    } else if (dropped->IsFormFieldKind()) {
        return "Item type is incompatible";
    }
    if (dropped->AsCollection() && (this == dropped || IsBelow(dropped)))
        return "Can't drag parent into a child";
    if (IsCalendarSide(this) != IsCalendarItem(dropped))
        return "Item is incompatible";
    return std::string();
}

// Finds the topic that receives the item and the child it goes next to; AcceptElement does the
// placing. Null means that nothing was placed.
CElementData* CCollectionData::AcceptDrop(CElementData* dropped, int dropCode, int effect)
{
    CCollectionData* parent = GetParent();
    if (dropCode < 0 && LevelsOf(dropCode) > 0)
        return nullptr; // HotSpot children take no drops yet
    if (Has(dropCode, DropCode::Out) && parent) {
        // Each level out is one call further up with the code lowered by one: level 2 puts the
        // item beside the parent, not beside this topic. If the parent is at the top, the item
        // goes beside this topic.
        if (LevelsOf(dropCode) > 1 && parent->GetParent())
            return parent->AcceptDrop(dropped, dropCode - 1, effect);
        return parent->AcceptElement(this, dropped, effect);
    }
    // Index 0 is the bottom child, so it serves as the anchor. An empty topic gets a plain append.
    if (Has(dropCode, DropCode::IntoBottom))
        return AcceptElement(GetChildCount(2) > 0 ? GetChild(0, 2) : nullptr, dropped, effect);
    if ((!IsExpandedInCurrentMode() || dropCode != 0) && parent && dropCode >= 0)
        return parent->AcceptElement(this, dropped, effect);
    return AcceptElement(nullptr, dropped, effect);
}

// Places the item next to the anchor, or appends it without one. A move returns the same item, a
// copy or link a new one. If the insert fails, a moved item goes back and the result is null.
CElementData* CCollectionData::AcceptElement(CElementData* anchor, CElementData* dropped, int effect)
{
    if (!dropped || IsReadOnlyQuick())
        return nullptr;
    if (anchor && anchor->GetParentElement() != this) {
        ASSERT_FAILED();
        anchor = nullptr;
    }
    // A link leaves the dropped item where it is: a new item stands for it here.
    const bool link = effect == DropEffect::Link;
    if (!link)
        dropped->CloseView(1);
    if (anchor && !IsExpandedInCurrentMode())
        SetExpanded(true);

    CCollectionData* from = dropped->GetParent();
    bool move = effect == DropEffect::Move;
    // An item that cannot be taken out of its topic is copied instead. The pending undo code
    // follows, so that the record does not speak of a move.
    if (move && (!from || !from->CanModify())) {
        move = false;
        if (GetPendingUndoCode() == kUndoMove)
            SetPendingUndoCode(kUndoCopy);
    }
    const bool sameTopic = move && from == this;

    CElementRef kept(dropped);
    CElementData* placed = nullptr;
    int oldIndex = -1;
    if (move) {
        oldIndex = from->IndexOf(dropped, 1);
        if (IsInOrIsRecycleBin())
            dropped->MakeRecycleInfo(from, oldIndex);
        CPendingUndoScope recordMove(kUndoMove);
        from->RemoveChildWithClones(dropped, false);
        placed = kept.Get();
        if (!placed)
            return nullptr;
    } else {
        placed = link ? TopicsHost().links.Get().NewLinkTo(dropped) : dropped->Clone();
        if (!placed)
            return nullptr;
    }

    int answer = 0;
    {
        CPendingUndoScope recordCopy(move ? 0 : kUndoCopy);
        // The anchor's index is read after the removal. If an item moves from index 1 to an anchor
        // at 4 in the same topic, the anchor is at 3 by now, and an index taken earlier would miss
        // by one.
        answer = anchor ? InsertChildWithClones(IndexOf(anchor, 1), placed, false, 1, 1)
                        : AppendChildWithClones(placed, false);
    }
    if (answer < INSERT_NO_SELECTOR_ROOM) {
        CUndoSuspender suspend(true);
        if (move) {
            // The item goes back where it was, and its move is no undo step.
            from->InsertChildWithClones(std::min(oldIndex, from->GetChildCount()), placed, false, 1, 1);
            // The top record is dropped only if it is the move of this very item; a record of
            // anything else stays.
            if (CUndo* head = GetUndoListHead(); head && head->code == kUndoMove && head->itemStamp == placed->GetStamp())
                RemoveUndoRecord(head, false);
        } else {
            delete placed;
        }
        return nullptr;
    }
    // The stored rectangle fits the window of the old topic, so it keeps its placed mark only
    // after a move within the same topic.
    if (!sameTopic)
        placed->SetLayoutFlagsRaw(placed->GetLayoutFlags() & ~LayoutFlag::RectPlaced);
    return placed;
}

// Works from the last item to the first: A, B, C are dropped as C, B, A, and the returned list is
// turned back to A, B, C. The first failed drop ends the loop, and the items placed before it
// stay.
std::vector<CElementData*> DropSelection(CElementData* target, const std::vector<CElementData*>& items, int dropCode,
                                         int effect)
{
    std::vector<CElementData*> placed;
    if (!target)
        return placed;
    CElementData* reference = CElementData::CurrentElement;
    // The current item is remembered by its stamp, since the pointer may be stale after the drops.
    // Zero stands for no current item.
    const uint32_t stamp = reference ? reference->GetStamp() : 0;
    std::vector<CElementRef> refs(items.begin(), items.end());
    BeginUndoStep();
    for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
        CElementData* item = it->Get();
        if (!item || item == target)
            continue;
        CElementData* one = target->AcceptDrop(item, dropCode, effect);
        if (!one)
            break;
        placed.push_back(one);
    }
    EndUndoStep();
    if (placed.empty())
        return placed;
    std::reverse(placed.begin(), placed.end());
    CElementData* first = placed.front();
    CElementData* current = nullptr;
    if (CElementData* parent = first->GetParentElement(); parent && stamp != 0)
        current = parent->FindByStamp(stamp, false);
    if (!current || current->GetParentElement() != first->GetParentElement())
        current = first;
    if (dropCode < -0x7F000000 && current->GetParentElement())
        current = current->GetParentElement();
    current->MakeCurrent(false, false, 0);
    return placed;
}

bool CCollectionData::AttachmentDragInProgress = false;

int CCollectionData::GetDefaultDropEffect()
{
    return AttachmentDragInProgress || CElementData::DraggedElement ? DropEffect::Move : DropEffect::Link;
}

int RunItemDrag(CElementData* item, int allowedEffects) { return RunItemDrag(item, allowedEffects, nullptr); }

// Runs one drag to its end and returns the final effect. DraggedElement is set only while it runs
// and blocks a second drag; DropHandledHere tells afterwards whether the drop was dealt with in
// this program.
int RunItemDrag(CElementData* item, int allowedEffects, const CDragInfo* info)
{
    if (!item || CElementData::DraggedElement) {
        ASSERT_FAILED();
        return DropEffect::None;
    }
    // A kind with a drag of its own (an Attachment item's file) runs it.
    if (const int own = item->DoDragDrop(allowedEffects); own >= 0)
        return own;
    COleDataSource source;
    if (!item->PutIntoDataSource(source))
        return DropEffect::None;
    if (info)
        info->WriteTo(source);
    CElementRef kept(item);
    CElementData::DraggedElement = item;
    CElementData::DropHandledHere = false;
    g_runningDrag = &source;
    int effect = PlatformHost().clipboard.Get().DoDragDrop(source, allowedEffects);
    // The source lives on this stack frame, so the global pointer must be cleared before the
    // method returns.
    g_runningDrag = nullptr;
    CElementData::DraggedElement = nullptr;
    CElementData* dragged = kept.Get();
    if (effect != DropEffect::Move || CElementData::DropHandledHere || !dragged)
        return effect;
    // Moved into another program: the dragged item (not whichever is current now) leaves.
    CCollectionData* parent = dragged->GetParent();
    // The other program has the data, but the item cannot be removed here. Answering Copy keeps
    // the caller from counting it as moved.
    if (!parent || !parent->CanModify()) {
        ElementsHost().application.Get().Beep();
        return DropEffect::Copy;
    }
    BeginUndoStep();
    RecordUndo(dragged, kUndoRemoveDrag);
    parent->RemoveChildWithClones(dragged, false);
    EndUndoStep();
    return effect;
}

const COleDataSource* GetRunningItemDragData() { return g_runningDrag; }

bool CanLinkTo(CElementData* item)
{
    if (!item || item->AsShortcut())
        return false;
    for (CElementData* p = item; p; p = p->GetParentElement())
        if (p->AsFile())
            return true;
    return false;
}

// The offset is the pointer's distance from the rectangle's corner: point (100, 80), offset (10,
// 5) and size 200 by 50 give left 90, top 75, right 290, bottom 125.
RECT CDragInfo::RectAt(POINT point) const
{
    const LONG left = point.x - offset.x, top = point.y - offset.y;
    return RECT{left, top, left + size.cx, top + size.cy};
}

void CDragInfo::WriteTo(COleDataSource& data) const
{
    std::vector<BYTE> block;
    // The block is 16 bytes: offset.x at 0, offset.y at 4, width at 8, height at 12. ReadFrom uses
    // the same positions, so both must change together.
    for (const LONG value : {offset.x, offset.y, size.cx, size.cy})
        PutInt32(block, int32_t(value));
    data.CacheGlobalData(ClipFormats().dragInfo, std::move(block));
}

bool CDragInfo::ReadFrom(const COleDataSource& data)
{
    const std::vector<BYTE>* block = data.GetData(ClipFormats().dragInfo);
    if (!block || block->size() < 16)
        return false;
    // The size is checked before any field is written, so a failed read leaves the object as it
    // was.
    const SIZE read{Int32At(*block, 8), Int32At(*block, 12)};
    if (read.cx < 1 || read.cy < 1)
        return false;
    offset = POINT{Int32At(*block, 0), Int32At(*block, 4)};
    size = read;
    return true;
}

CElementData* DropDraggedItem(CElementData* target, CElementData* dragged, int dropCode, int effect,
                              const RECT* placement)
{
    if (!target || !dragged)
        return nullptr;
    // Set before the drop so that the scopes in AcceptElement find a code and keep it; a link is
    // recorded as a copy. It returns to 0 at the end, or later changes would carry it.
    SetPendingUndoCode(effect == DropEffect::Move ? kUndoMove : kUndoCopy);
    BeginUndoStep();
    CElementData* placed = nullptr;
    CCollectionData* topic = target->AsCollection();
    if (placement && topic && dropCode == int(DropCode::Into) && effect == DropEffect::Move &&
        dragged->GetParent() == topic && !topic->IsReadOnlyQuick() && topic->CanModify()) {
        // Moved to another place in the topic's own window: only the window moves.
        dragged->MoveWindowToRect(*placement);
        dragged->SetModified(true);
        placed = dragged;
    } else {
        placed = target->AcceptDrop(dragged, dropCode, effect);
        // The rectangle of the placement counts as placed (layout bit 8).
        if (placed && placement)
            placed->MoveWindowToRect(*placement);
    }
    EndUndoStep();
    SetPendingUndoCode(0);
    return placed;
}

// Here the caller knows the topic and the index; the overload with a drop code leaves the place to
// the target's FindPasteTarget.
CElementData* DropOutsideData(CCollectionData* topic, const COleDataSource& data, int index)
{
    if (!topic || data.IsEmpty())
        return nullptr;
    SetPendingUndoCode(kUndoCopy);
    BeginUndoStep();
    CElementData* made = topic->CreateItemsFromData(data, index, 0, 1, false);
    SetPendingUndoCode(0);
    EndUndoStep();
    return made;
}

CElementData* DropOutsideData(CElementData* target, const COleDataSource& data, int dropCode)
{
    if (!target || data.IsEmpty())
        return nullptr;
    SetPendingUndoCode(kUndoCopy);
    BeginUndoStep();
    CElementData* made = target->FindPasteTarget(data, dropCode, 0, 1);
    SetPendingUndoCode(0);
    EndUndoStep();
    return made;
}
