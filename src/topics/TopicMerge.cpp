// Joining children, comparing topics and finding duplicates, counting the items shown, taking
// over another topic's children, splitting a topic by its caption and appending notes of
// imported text.

#include <algorithm>
#include <typeinfo>

#include "elements/ElementsHost.h"
#include "elements/ElementModel.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/ElementKinds.h"
#include "topics/TopicFilter.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

namespace {

constexpr int kJoinUndoCode = 32;
constexpr int kSplitUndoCode = 31;
constexpr int kInsertCloneUndoCode = 100;
constexpr int kInsertTopicUndoCode = 101;

bool IsFilterModeOn() { return ElementsHost().application.Get().IsFilterModeOn(); }

// A duplicate (or a topic holding one) is shown in filter mode as a match of its own.
void MarkAsDuplicate(CElementData* item)
{
    item->SetFilterMark(true);
    // The extra flag tells a match from an item that is marked merely because it lies on the path
    // to one; those get the filter mark alone.
    item->SetLayoutFlagsRaw(item->GetLayoutFlags() | LayoutFlag::LastFilterResult);
}

int Width(const RECT& r) { return int(r.right - r.left); }

// Whether the step at the head of the undo list holds a join snapshot of one of the two items.
bool HeadStepHasJoinSnapshotOf(CElementData* a, CElementData* b)
{
    // Only the newest step is searched: the walk ends after the first record that does not
    // continue a step. Items are compared by stamp, so no record has to point to a living item.
    const uint32_t sa = a->GetStampRaw();
    const uint32_t sb = b->GetStampRaw();
    for (CUndo* r = GetUndoListHead(); r; r = r->next) {
        if (r->code == kJoinUndoCode && (r->itemStamp == sa || r->itemStamp == sb)) return true;
        if (!r->continuesStep) break;
    }
    return false;
}

bool HasShownChild(CElementData* e)
{
    CCollectionData* topic = e->AsCollection();
    return topic && topic->GetLastVisibleChild(2) >= 0;
}

// The folder names of a folder list (entries each followed by 0x01).
std::vector<std::string> FolderNames(const std::string& list)
{
    std::vector<std::string> names;
    // Empty names are skipped and a last name without its terminator is still taken: "A", 0x01,
    // 0x01, "B" gives A and B.
    for (size_t start = 0; start < list.size();) {
        size_t end = list.find('\x01', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// The other members of the source's clone group with a parent, recorded in the open undo step
// before the merge empties them (their children follow the source's).
std::vector<CElementRef> SnapshotSourceClones(CElementData* source)
{
    // The members are kept as references, not pointers, because the merge runs before they are
    // used again; ReplaceSourceClones checks each one for null.
    std::vector<CElementRef> members;
    if (!source->IsClone()) return members;
    for (CElementData* member : GetCloneList(source)) {
        if (member == source || !member->GetParentElement()) continue;
        RecordUndoSnapshot(member, kJoinUndoCode);
        members.emplace_back(member);
    }
    return members;
}

// Each such member is destroyed; when the receiver was no clone, a new clone of the receiver
// takes its place.
void ReplaceSourceClones(CElementData* receiver, std::vector<CElementRef>& members, bool receiverWasClone)
{
    for (CElementRef& ref : members) {
        CElementData* member = ref.Get();
        CCollectionData* parent = member ? member->GetParent() : nullptr;
        if (!parent) continue;
        // The position is read while the member is still in its parent, since the new clone goes
        // to the same place.
        const int position = parent->IndexOf(member, 1);
        member->DeClone();
        {
            // The member's snapshot is already in the open step, so its removal must not be
            // recorded a second time.
            CUndoSuspender hold(true);
            parent->RemoveChildWithClones(member, true);
        }
        // When the receiver already had clones, the member simply disappears and nothing is put in
        // its place.
        if (receiverWasClone) continue;
        if (CElementData* clone = receiver->CreateClone()) {
            parent->InsertChildWithClones(std::max(0, position), clone, false, 1, 1);
            RecordUndo(clone, kInsertCloneUndoCode);
        }
    }
}

} // namespace

// The source's settings as a note, unless the source brings its own children along: appended to
// a receiving topic, else placed just below the receiver.
void CCollectionData::AddDetailsNote(CElementData* receiver, CElementData* source, int index)
{
    CCollectionData* sourceTopic = source->AsCollection();
    const bool bringsChildren = sourceTopic && sourceTopic->GetChildCount(1) > 0 && !source->AsCalendar() &&
                                !source->AsDatabase();
    if (bringsChildren || !source->WantsDetailsNote()) return;
    CElementData* note = source->MakeDetailsNote();
    if (!note) return;
    // Inserting at the receiver's own index moves the receiver up by one, and lower indexes are
    // shown further down: with the receiver at 4 the note takes 4 and the receiver 5.
    if (CCollectionData* topic = receiver->AsCollection())
        topic->AppendChildWithClones(note);
    else
        InsertChildWithClones(index, note, false, 1, 1);
    // A note that neither insertion accepted has no parent and still belongs to this function, so
    // it is destroyed here.
    if (!note->GetParentElement()) delete note;
}

// Joins the child at otherIndex into the one at index and destroys the former; a negative
// otherIndex means the next shown sibling below. Answers 1 when joined and 0 when nothing was
// done. Both indexes count in mode 2.
int CCollectionData::MergeChildAt(int index, int otherIndex)
{
    if (index < 0) return 0;
    CElementData* receiver = GetChild(index, 2);
    if (!receiver) {
        ASSERT_FAILED();
        return 0;
    }
    if (otherIndex < 0) {
        otherIndex = GetPrevVisibleChild(index, 2, false);
        if (otherIndex < 0) return 0; // nothing shown below
    }
    CElementData* source = GetChild(otherIndex, 2);
    if (!source || source == receiver) {
        ASSERT_FAILED();
        return 0;
    }

    // Folders, captions and widths are copied now because the source is destroyed before the
    // captions and folders are applied, and the merge may change either item.
    const std::string sourceFolders = source->GetFolders();
    const std::string receiverCaption = receiver->GetCaption();
    const std::string sourceCaption = source->GetCaption();
    const int sourceWidth = Width(source->GetDisplayRect());
    const int receiverWidth = Width(receiver->GetDisplayRect());

    // Asked before any undo step is opened, so a refused join leaves the undo list as it was.
    if (!receiver->CanJoinWith(source)) return 0;

    // The whole join is one undo step: the snapshots of both items, the clones destroyed and
    // the clones made in their place.
    const bool ownStep = !HeadStepHasJoinSnapshotOf(receiver, source);
    // When the newest step already holds a join snapshot of either item, this join continues that
    // step. Joining several items into one receiver in a row is therefore undone together, and the
    // first snapshot shows the state before them all.
    if (ownStep) {
        BeginUndoStep();
        RecordUndoSnapshot(receiver, kJoinUndoCode);
        RecordUndoSnapshot(source, kJoinUndoCode);
    } else {
        ContinueUndoStep();
    }
    const bool receiverWasClone = receiver->IsClone();
    // The snapshots must be taken before MergeFrom, which also takes the children out of the
    // source's clones.
    std::vector<CElementRef> sourceClones = SnapshotSourceClones(source);
    bool merged = false;
    {
        SuspendContextMapping(true);
        merged = receiver->MergeFrom(source);
        SuspendContextMapping(false);
    }
    if (!merged) {
        EndUndoStep();
        // Only a step opened by this call is dropped; a continued one still holds the earlier
        // joins.
        if (ownStep) DropLastUndoStep(true);
        return 0;
    }
    receiver->SetChanged(true, true);

    ReplaceSourceClones(receiver, sourceClones, receiverWasClone);

    // Tested after the merge, when children moved from the source already lie in the receiver, and
    // before AddDetailsNote, which may append a note to the receiver and make it look filled.
    const bool bothEmpty = receiver->AsCollection() && source->AsCollection() && !HasShownChild(receiver) &&
                           !HasShownChild(source);
    RECT rect = receiver->GetDisplayRect();
    // The left edge stays and the wider of the two items decides: widths 200 and 320 give 320.
    rect.right = rect.left + std::max(receiverWidth, sourceWidth);
    receiver->SetRectFromWindow(rect);
    AddDetailsNote(receiver, source, index);

    {
        CUndoSuspender hold(true);
        // The source is destroyed here and must not be used below; its undo snapshot was recorded
        // at the start.
        RemoveChildWithClones(source, true);
    }
    EndUndoStep();

    // Two topics without shown children join "A" and "B" to "AB", otherwise a topic or calendar
    // becomes "A+B". E-mails and other kinds of items keep their caption.
    if (!receiver->AsEMail()) {
        if (bothEmpty)
            receiver->SetCaption(receiverCaption + sourceCaption);
        else if (receiver->AsCollection() || receiver->AsCalendar())
            receiver->SetCaption(receiverCaption + "+" + sourceCaption);
    }
    // The receiver ends up in the folders of both items, without being added twice to one they
    // share.
    for (const std::string& folder : FolderNames(sourceFolders))
        if (!receiver->IsInFolder(folder)) receiver->AddToFolder(folder);

    ElementsHost().selector.Get().RefreshSelectorLine(this);
    receiver->MakeCurrent(true, false, 0);
    return 1;
}

int CCollectionData::MergeChild(CElementData* a, CElementData* b)
{
    const int index = a ? IndexOf(a, 2) : -1;
    if (index < 0 || a->GetParentElement() != this) {
        ASSERT_FAILED();
        return 0;
    }
    // A null b is passed on as -1, which makes MergeChildAt take the next shown sibling below a.
    return MergeChildAt(index, b ? IndexOf(b, 2) : -1);
}

bool CCollectionData::MergeFrom(CElementData* other)
{
    CCollectionData* source = other ? other->AsCollection() : nullptr;
    if (!source) {
        ASSERT_FAILED();
        return false;
    }
    const bool filtered = IsFilterModeOn();
    // Walking down from the highest index and inserting each child at 0 keeps their order and puts
    // them below the receiver's own: a, b, c joined to x gives a, b, c, x by index. The walk also
    // stays valid while children leave the source. In filter mode unmarked children are not moved.
    for (int i = source->GetChildCount(4) - 1; i >= 0; --i) {
        CElementData* child = source->GetChild(i, 4);
        if (!child || (filtered && !child->IsFilterMarked())) continue;
        source->RemoveChildWithClones(child, false);
        InsertChildWithClones(0, child, false, 1, 1);
    }
    return true;
}

// Says whether the other item can be joined into this topic; with null it judges the next shown
// sibling below, the same one MergeChildAt would choose.
bool CCollectionData::CanJoinWith(CElementData* other)
{
    CCollectionData* parent = GetParent();
    if (!parent || IsInsideFolderLink()) return false;
    if (!other) {
        const int below = parent->GetPrevVisibleChild(parent->IndexOf(this, 2), 2, false);
        other = below >= 0 ? parent->GetChild(below, 2) : nullptr;
        if (!other) return false;
    }
    if (!other->AsCollection() || other == this) return false;
    if (IsReadOnlyQuick() || other->IsReadOnlyQuick()) return false;
    // A form's children are its fields; databases join with databases only.
    if ((other->AsForm() && !other->AsDatabase()) || other->AsFolderLink()) return false;
    if (other->AsFile() && !TopicsHost().dataFiles.Get().IsFileLoaded(other)) return false;
    // Members of one clone group stand for the same content, so there is nothing to join.
    if (IsSameCloneGroup(other)) return false;
    // Either both are databases or neither is.
    return (AsDatabase() != nullptr) == (other->AsDatabase() != nullptr);
}

bool CCollectionData::IsSameAs(CElementData* other, bool shallow)
{
    if (!CElementData::IsSameAs(other)) return false;
    CCollectionData* topic = other->AsCollection();
    if (!topic) {
        ASSERT_FAILED();
        return false;
    }
    constexpr uint32_t kCompared = TF_EXCLUDE_FIRST | TF_SORT_KEY_MASK | TF_AUTO_SORT | TF_DESCENDING |
                                   TF_NUMBERING_MASK | TF_OUTLINE_NUMBERING;
    // XOR leaves the bits in which the two differ, and the mask keeps only the sorting and
    // numbering settings; a difference in any other topic flag does not matter.
    if ((m_dwTopicFlags ^ topic->m_dwTopicFlags) & kCompared) return false;
    if (shallow) return true;
    if (GetChildCount(0) != topic->GetChildCount(0)) return false;
    for (int i = GetChildCount(0) - 1; i >= 0; --i) {
        CElementData* mine = GetChild(i, 0);
        CElementData* theirs = topic->GetChild(i, 0);
        if (!mine || !theirs) {
            // An empty slot equals only an empty slot at the same index.
            if (mine != theirs) return false;
            continue;
        }
        if (!mine->IsSameAs(theirs)) return false;
    }
    return true;
}

int CCollectionData::GetTextLength()
{
    // The caption's bytes plus the text lengths of the children, which descend in turn; nothing is
    // added for separators.
    int length = int(GetCaption().size());
    for (int i = 0; i < GetChildCount(0); ++i)
        if (CElementData* child = GetChild(i, 0)) length += child->GetTextLength();
    return length;
}

void CCollectionData::CopyStateFrom(const CCollectionData& other, bool copyContexts, bool copySyncRecord)
{
    CopyFrom(other, copyContexts, copySyncRecord);
    CopyDisplayFlags(other);
}

void CCollectionData::TakeAllChildren(CCollectionData* other)
{
    if (!other || other == this) return;
    // Read before anything moves, as it decides at the end whether the selector is told about this
    // topic.
    const bool wasExpanded = IsExpandedInCurrentMode();
    CElementAutoLock lockOther(other);
    CElementAutoLock lockThis(this);
    // The subtree count includes the topic itself, which stays behind: a count of 6 moves 5.
    const int moved = other->GetSubtreeCount() - 1;
    m_Children.reserve(m_Children.size() + other->m_Children.size());
    // The children are moved directly, without the insert and remove functions, so parent, index
    // and every counter must be set by hand here. They follow this topic's own children, and
    // skipped empty slots leave no gap because the index is the current size.
    for (CElementData* child : other->m_Children) {
        if (!child) continue;
        child->SetParentElement(this);
        child->SetIndexInParent(int(m_Children.size()));
        m_Children.push_back(child);
    }
    AddToSubtreeCount(moved);
    m_nVisibleCount += other->m_nVisibleCount;
    m_nHotSpotCount += other->m_nHotSpotCount;
    // The other topic's column widths and marker replace this topic's own; they are not merged.
    m_ColumnWidths[0] = std::move(other->m_ColumnWidths[0]);
    m_ColumnWidths[1] = std::move(other->m_ColumnWidths[1]);
    m_nColumnMarker = other->m_nColumnMarker;

    // Clears the list without destroying the children, which now belong to this topic. The
    // counters, current child and layout arrays must follow, or they would still describe the
    // children that left.
    other->m_Children.clear();
    other->SubtractFromSubtreeCount(moved);
    other->m_nVisibleCount = 0;
    other->m_nHotSpotCount = 0;
    other->m_nCurrentChild = -2;
    other->m_nFirstStale = -1;
    other->ResetLayoutArrays();
    if (wasExpanded && IsInSelector()) ElementsHost().selector.Get().ChildrenReordered(this);
    if (other->IsInSelector()) ElementsHost().selector.Get().ChildrenReordered(other);
}

void CCollectionData::SplitCaption()
{
    // Only a topic without shown children may be split, because each part becomes a copy and the
    // topic itself is destroyed.
    if (GetLastVisibleChild(2) >= 0) {
        ASSERT_FAILED();
        return;
    }
    CCollectionData* parent = GetParent();
    if (!parent) return;
    const std::string caption = GetCaption();
    // A plus sign takes precedence over a full stop: "A. B+C" gives "A. B" and "C", while "One.
    // Two" gives "One." and "Two". A caption with neither separator is left alone.
    const bool plus = caption.find('+') != std::string::npos;
    const std::string separator = plus ? "+" : ". ";
    if (caption.find(separator) == std::string::npos) return;

    // With ". " the full stop stays at the end of the part before it.
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t at = caption.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(caption.substr(start));
            break;
        }
        parts.push_back(caption.substr(start, at - start + (plus ? 0 : 1)));
        start = at + separator.size();
    }

    // Every part goes in at this same index and pushes the earlier ones up. With the topic at 3,
    // A, B and C end at 6, 5 and 4, and as higher indexes are shown further up they read A, B, C
    // downwards.
    const int index = parent->IndexOf(this, 1) + 1;
    BeginUndoStep();
    RecordUndoSnapshot(this, kSplitUndoCode);
    SuspendContextMapping(true);
    CElementData* first = nullptr;
    for (const std::string& part : parts) {
        // Only an object whose exact class is CCollectionData is copied by the constructor; a
        // derived kind goes through Clone so that it keeps its class.
        CElementData* copy = typeid(*this) == typeid(CCollectionData) ? new CCollectionData(*this, true) : Clone();
        copy->SetCaption(part);
        parent->InsertChildWithClones(index, copy, false, 1, 1);
        RecordUndo(copy, kInsertTopicUndoCode);
        if (!first) first = copy;
    }
    EndUndoStep();
    SuspendContextMapping(false);
    // The first part becomes current before this topic goes, so the current item is never left on
    // a destroyed one.
    if (first) first->MakeCurrent(false, false, 0);
    // The removal is not recorded because the snapshot taken at the start of the step already
    // covers this topic.
    CUndoSuspender hold(true);
    parent->RemoveChildWithClones(this, true); // destroys this topic: nothing may follow
}

// ---- Duplicates ---------------------------------------------------------------------------------

bool CCollectionData::MarkDuplicates()
{
    if (AsForm() && !AsDatabase()) return false; // fields are not compared
    bool marked = false;
    // Compares siblings only, from the highest index down, and leaves the first of each equal
    // group unmarked: with A, B, A, A at 0 to 3, item 3 marks 2 and 0. Marked items are skipped,
    // also as starting points, so a duplicate's own subtree is not searched. Old marks must be
    // cleared beforehand.
    for (int i = GetChildCount(1) - 1; i >= 0; --i) {
        CElementData* child = GetChild(i, 1);
        if (!child || child->IsFilterMarked()) continue;
        for (int j = i - 1; j >= 0; --j) {
            CElementData* sibling = GetChild(j, 1);
            if (sibling && !sibling->IsFilterMarked() && child->IsSameAs(sibling)) {
                MarkAsDuplicate(sibling);
                marked = true;
            }
        }
        if (CCollectionData* topic = child->AsCollection()) {
            // The filter-mode expansion is rebuilt from scratch: a topic opens only when a
            // duplicate was found somewhere below it.
            topic->m_dwDisplayState &= ~DS_EXPANDED_FILTER;
            if (topic->MarkDuplicates()) {
                child->SetFilterMark(true);
                topic->m_dwDisplayState |= DS_EXPANDED_FILTER;
                marked = true;
            }
        }
    }
    return marked;
}

void CCollectionData::FindDuplicates()
{
    LogUserAction("Find duplicates");
    COurWaitCursor wait("Searching for duplicates...");
    CElementData* root = CElementModel::GetRootFile();
    // The marks of the whole tree are cleared, not just those below this topic, because
    // MarkDuplicates takes a marked item for a duplicate already found.
    if (CCollectionData* rootTopic = root ? root->AsCollection() : nullptr) ClearFilterMarks(rootTopic);
    ::LeaveFilterMode(true);
    if (!MarkDuplicates()) {
        SafeMessageBox("No duplicates were found.", Msg::IconInformation);
        return;
    }
    // Marks the path up to the root so that the duplicates can be reached in filter mode. The loop
    // ends with item at the topmost topic, which the line after it marks; for a topic without a
    // parent that is the topic itself.
    CElementData* item = this;
    for (CCollectionData* parent = GetParent(); parent; item = parent, parent = parent->GetParent())
        item->SetFilterMark(true);
    item->SetFilterMark(true);
    EnterFilterMode(false, true, true);
}

// ---- Counting the items shown ---------------------------------------------------------------------

int CCollectionData::VisitIfShown(int mode, bool markedOnly, bool expandedOnly, int ignored, bool inSelectorOnly)
{
    // An unmarked topic answers 0 for its whole subtree, even when marked items lie below it.
    if (markedOnly && !IsFilterMarked()) return 0;
    // A collapsed topic counts as 1 without its children. Which of the two expanded flags decides
    // depends on whether marked items are being counted.
    if (expandedOnly && !(m_dwDisplayState & (markedOnly ? DS_EXPANDED_FILTER : DS_EXPANDED))) return 1;
    int count = 1;
    for (int i = GetLastVisibleChild(mode); i >= 0; i = GetPrevVisibleChild(i, mode)) {
        CElementData* child = GetChild(i, mode);
        if (!child || (inSelectorOnly && !child->IsInSelector())) continue;
        count += child->VisitIfShown(mode, markedOnly, expandedOnly, ignored, inSelectorOnly);
    }
    if (inSelectorOnly && count > 0) --count;
    if (mode == 2 && !markedOnly && !expandedOnly) m_nSubtreeCount = count;
    return count;
}

// With byKind, onlyThatKind chooses between counting items of typeCode alone and counting all
// except them. In a topic holding two notes and a grid, asking for notes gives 2, and asking for
// all but notes gives 2 as well, the grid and the topic itself.
int CCollectionData::VisitIfKind(bool markedOnly, bool expandedOnly, bool byKind, int typeCode, bool onlyThatKind)
{
    // An excluded topic does not count itself; its children still count by their kinds.
    const bool passes = !byKind || (GetTypeCode() == typeCode) == onlyThatKind;
    if (byKind && passes) {
        if (markedOnly && !IsFilterMarked()) return 0;
        if (expandedOnly && !(m_dwDisplayState & (markedOnly ? DS_EXPANDED_FILTER : DS_EXPANDED))) return 1;
    }
    int count = passes ? 1 : 0;
    for (int i = GetLastVisibleChild(2); i >= 0; i = GetPrevVisibleChild(i, 2))
        if (CElementData* child = GetChild(i, 2))
            count += child->VisitIfKind(markedOnly, expandedOnly, byKind, typeCode, onlyThatKind);
    // A count of some kinds only is no subtree count.
    if (!markedOnly && !expandedOnly && !byKind) m_nSubtreeCount = count;
    return count;
}

// ---- Notes of imported text ---------------------------------------------------------------------

int CCollectionData::AppendNoteFromText(const std::string& text, const uint8_t format[3], const std::string& title,
                                        int lineCount)
{
    // While no notes implementation is registered, nothing is created and the answer is 0.
    if (TopicsHost().notes.HoldsDefault()) return 0;
    CElementData* note = CreateElementOfType(ET_NOTE);
    if (!note) return 0;
    AppendChildWithClones(note, false);
    // A note that was not accepted as a child is still owned here and is deleted directly; once
    // accepted, it has to leave through RemoveChildWithClones, as after a failed import.
    if (note->GetParentElement() != this) {
        delete note;
        return 0;
    }
    if (!TopicsHost().notes.Get().ImportNoteText(note, text, format, title, lineCount)) {
        RemoveChildWithClones(note, true);
        return 0;
    }
    return 1;
}

CElementData* CCollectionData::AppendSizedNote(const std::string& text, SIZE size)
{
    if (TopicsHost().notes.HoldsDefault()) return nullptr;
    CElementData* note = CreateElementOfType(ET_NOTE);
    if (!note) return nullptr;
    // The text is set before the note is inserted, unlike in AppendNoteFromText, so the note
    // enters the topic complete.
    TopicsHost().notes.Get().SetSizedNoteText(note, text, int(size.cx), int(size.cy));
    AppendChildWithClones(note, false);
    if (note->GetParentElement() != this) {
        delete note;
        return nullptr;
    }
    return note;
}
