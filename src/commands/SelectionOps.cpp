/*
 * Applies commands to the selected lines as a group: styles, flags, colours, ticklers, promote and
 * demote, closing files, and placing items into or out of the filter. The selection is copied as
 * weak references and resolved to live items when needed. Styles, colours and ticklers skip
 * read-only items, while promote and demote refuse the whole selection if one item may not move.
 * The filter part keeps ancestors in step with their items: they are marked along with an item and
 * lose the mark with their last marked child. Its functions take a batch flag when the caller has
 * already opened the undo step.
 */
#include "commands/SelectionOps.h"

#include <vector>

#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "datafiles/FileData.h"
#include "elements/ElemData.h"
#include "elements/ElemTypes.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/BusyMark.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "selector/SelectorLines.h"
#include "topics/CollData.h"
#include "topics/TopicFilter.h"
#include "topics/TopicSort.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

namespace {

constexpr int kShown = 2;
constexpr int kUndoDemote = 103;
constexpr int kUndoPromote = 104;
constexpr int kUndoReadOnly = 129;
constexpr int kUndoBackground = 132;
constexpr int kUndoFilterRemoved = 150;
constexpr int kUndoFilterPlaced = 151;

bool IsFiltering() { return ElementsHost().application.Get().IsFilterModeOn(); }

bool HasSelection(const CCommandScope& scope)
{
    // A scope without selector lines counts as having no selection, so after a true answer
    // scope.lines can be used without a test.
    return scope.lines && scope.lines->MultiSelection().HasMultiSelection();
}

// The selected items from the top line down, as weak references: an operation may destroy some.
std::vector<CElementRef> SelectedRefs(const CCommandScope& scope)
{
    std::vector<CElementRef> refs;
    if (HasSelection(scope))
        for (const CMultieSelection::CSingleSelection& entry : scope.lines->MultiSelection().Entries())
            refs.emplace_back(entry.element.Get());
    return refs;
}

// References whose item has gone are dropped, so the result may be shorter than the input. The
// plain pointers hold only as long as nothing destroys an item.
std::vector<CElementData*> Items(const std::vector<CElementRef>& refs)
{
    std::vector<CElementData*> items;
    for (const CElementRef& ref : refs)
        if (CElementData* item = ref.Get())
            items.push_back(item);
    return items;
}

bool AskOkCancel(const std::string& text) { return SafeMessageBox(text, Msg::OkCancel | Msg::IconQuestion) == Msg::IdOk; }

void RefreshLine(const CCommandScope& scope, CElementData* item)
{
    if (scope.lines)
        scope.lines->RefreshElement(item, false);
}

void InvalidateList(const CCommandScope& scope)
{
    if (scope.lines)
        scope.lines->List().InvalidateAll();
}

// A caption edit running when a bulk operation starts ends first and begins again afterwards.
class CEditPause
{
public:
    explicit CEditPause(const CCommandScope& scope) : m_scope(scope)
    {
        ICommandSelector& selector = CommandsHost().selector.Get();
        if (!selector.IsEditingInPlace() || !scope.lines)
            return;
        // The mark is kept on the selection and not in this object; the destructor resumes the
        // edit only if it is still set there.
        scope.lines->MultiSelection().m_bEditFlag = true;
        selector.EndEdit();
    }
    ~CEditPause()
    {
        if (!m_scope.lines || !m_scope.lines->MultiSelection().m_bEditFlag)
            return;
        // Cleared before the edit begins, so that one pause leads to one resume.
        m_scope.lines->MultiSelection().m_bEditFlag = false;
        CommandsHost().selector.Get().BeginEdit();
    }
    CEditPause(const CEditPause&) = delete;
    CEditPause& operator=(const CEditPause&) = delete;

private:
    // Held by reference: the scope has to outlive the pause, as a parameter of the enclosing
    // function does.
    const CCommandScope& m_scope;
};

// One row for each style, so ApplyStyleToSelection needs a single loop for all of them; the member
// pointers name the getter and setter to use.
struct CStyleCommand {
    int command;
    int undoCode;
    const char* trace;
    bool (CElementData::*get)() const;
    void (CElementData::*set)(bool);
};

const CStyleCommand kStyles[] = {
    {ID_BOLD, 122, "Set/unset Bold attribute for multiselected items", &CElementData::IsBold, &CElementData::SetBold},
    {ID_ITALIC, 123, "Set/unset Italic attribute for multiselected items", &CElementData::IsItalic,
     &CElementData::SetItalic},
    {ID_UNDERLINE, 125, "Set/unset Underline attribute for multiselected items", &CElementData::IsUnderline,
     &CElementData::SetUnderline},
    {ID_STRIKEOUT, 124, "Set/unset Strikeout attribute for multiselected items", &CElementData::IsStrikeout,
     &CElementData::SetStrikeout},
};

// Whether a topic may give up a child to a receiving topic (moving, leaving, receiving).
bool MayPass(CCollectionData* from, CElementData* child, CCollectionData* into)
{
    // All the conditions must hold, and the tests run from left to right. Both topics have to be
    // non-null, which the callers check beforehand.
    return child && child->GetParent() && child->CanDo(Op::Move) && from->CanDo(Op::MoveCheck, child) &&
           into->CanDo(Op::PasteCheckItem, child);
}

CCollectionData* SelectionParent(const CCommandScope& scope)
{
    // Null without a selection or when its parent is no topic; promote and demote both stop on
    // that.
    CElementData* parent = HasSelection(scope) ? scope.lines->MultiSelection().GetParent() : nullptr;
    return parent ? parent->AsCollection() : nullptr;
}

// The topic on the line just above the first selected line that a demote moves into.
CCollectionData* DemoteTarget(const CCommandScope& scope)
{
    CCollectionData* parent = SelectionParent(scope);
    if (!parent)
        return nullptr;
    CElementData* first = scope.lines->MultiSelection().Entries().front().element.Get();
    const int index = first ? parent->IndexOf(first, 1) : -1;
    if (index < 0)
        return nullptr;
    // Children are numbered from the bottom line up, so the line above has the higher index. For a
    // first item at 4 the target is the child at 5, or a higher one if 5 is not shown.
    const int above = parent->GetNextVisibleChild(index, kShown);
    CElementData* sibling = above >= 0 ? parent->GetChild(above, kShown) : nullptr;
    CCollectionData* topic = sibling ? sibling->AsCollection() : nullptr;
    // A note or another item that is no topic cannot receive anything, so there is no target then;
    // the search does not go on further up.
    if (!topic || !topic->IsTopicKind())
        return nullptr;
    // While filtered, only the next child itself: a hidden one between would be passed over.
    if (IsFiltering() && parent->IndexOf(sibling, 1) != index + 1)
        return nullptr;
    return topic;
}

// Locks two topics for the whole move, the outer one first.
class CMoveLocks
{
public:
    // The caller passes the topics in order of depth. One fixed order keeps two moves on the same
    // pair of topics from each holding the lock the other waits for.
    CMoveLocks(CElementData* outer, CElementData* inner) : m_outer(outer), m_inner(inner)
    {
        m_outer.Lock();
        m_inner.Lock();
    }
    ~CMoveLocks()
    {
        // Released in reverse order, the inner topic first.
        m_inner.Unlock();
        m_outer.Unlock();
    }
    CMoveLocks(const CMoveLocks&) = delete;
    CMoveLocks& operator=(const CMoveLocks&) = delete;

private:
    CElementLocker m_outer;
    CElementLocker m_inner;
};

// Moves the items into a topic at index, in their order (the first ends on the top line), each
// recorded for undo; answers the moved ones.
std::vector<CElementData*> MoveInto(const std::vector<CElementData*>& items, CCollectionData* into, int at, int undoCode)
{
    std::vector<CElementData*> moved;
    // All items go in at the same index, and each one pushes the earlier ones up. A, B and C moved
    // to 0 end with C at 0, B at 1 and A at 2, so A is on the top line again.
    for (CElementData* item : items) {
        // Recorded before the move, while the item is still in its old place. A refused move takes
        // the record back, and the item is missing from the answer.
        CUndo* record = RecordUndo(item, undoCode);
        if (!MoveToOtherTopic(item, into, at)) {
            if (record)
                RemoveUndoRecord(record, false);
            continue;
        }
        moved.push_back(item);
    }
    return moved;
}

// The filter's shown children of an item's topic, without the item.
bool HasOtherFilteredChild(CCollectionData* topic)
{
    // The item itself is not passed in: it is left out because the callers have removed its mark
    // before asking. Children the view hides are looked at too.
    for (int i = 0; i < topic->GetChildCount(1); ++i)
        if (CElementData* child = topic->GetChild(i, 1); child && child->IsFilterMarked())
            return true;
    return false;
}

void UnmarkWithUndo(CElementData* item)
{
    // An item without the mark gets no record, so undo does not put something into the filter that
    // was not in it.
    if (item->IsFilterMarked())
        RecordUndo(item, kUndoFilterRemoved);
    item->UnmarkVisitor(nullptr);
}

void MarkAncestors(CElementData* item)
{
    // Ends below the root, as a topic without a parent is not marked. For an item in B, in A, in
    // the root, B is marked and then A. An ancestor already marked is passed over but does not end
    // the climb, since one further up may still lack the mark.
    for (CCollectionData* up = item->GetParent(); up && up->GetParent(); up = up->GetParent())
        if (!up->IsFilterMarked()) {
            RecordUndo(up, kUndoFilterPlaced);
            up->MarkVisitor(nullptr);
        }
}

// Ancestors left without a filtered child leave the filter too.
void UnmarkEmptyAncestors(CElementData* item)
{
    // Goes from the nearest topic outwards, because each one has to lose its mark before its own
    // parent is judged. For an item in B, in A: once B is left without marked children it is
    // unmarked, and A is then checked without it. The first topic that still has a marked child
    // ends the climb, and those above keep their marks.
    for (CCollectionData* up = item->GetParent(); up && up->GetParent(); up = up->GetParent()) {
        if (HasOtherFilteredChild(up))
            break;
        UnmarkWithUndo(up);
    }
}

int MarkChildVisitor(CElementData* element, void*, int)
{
    // Elements that carry the mark already get no record, so undoing the step leaves them in the
    // filter.
    if (!element->IsFilterMarked()) {
        RecordUndo(element, kUndoFilterPlaced);
        element->MarkVisitor(nullptr);
    }
    return 1;
}

int UnmarkChildVisitor(CElementData* element, void*, int)
{
    UnmarkWithUndo(element);
    return 1;
}

// An expanded topic with children that a filter operation asks about.
CCollectionData* AskingTopic(CElementData* item, bool batch, bool visibleOnly)
{
    CCollectionData* topic = item ? item->AsCollection() : nullptr;
    // Null means that no question is asked and the caller treats the item on its own: in a batch,
    // for a database, and for a collapsed topic.
    if (batch || !topic || topic->AsDatabase() || !topic->IsExpandedInCurrentMode())
        return nullptr;
    // For a removal with the filter on, only shown children count; otherwise any child does. A
    // topic with three hidden children and no shown one then raises no question on removal, but
    // does on placing.
    const bool hasChildren = visibleOnly && IsFiltering() ? topic->GetLastVisibleChild(kShown) >= 0
                                                          : topic->GetChildCount(1) > 0;
    return hasChildren ? topic : nullptr;
}

class CFilterUndo : public ITopicSelector
{
public:
    // Sets or clears the mark through the visitor alone, without climbing to the ancestors and
    // without recording anything new.
    bool PlaceInSearchFilter(CElementData* item, bool place) override
    {
        // The ancestors marked with the item have records of their own in the same step.
        if (place)
            item->MarkVisitor(nullptr);
        else
            item->UnmarkVisitor(nullptr);
        return true;
    }
};

void RunCloseFile(int) { RunCloseFileCommand(GetCommandScope()); }

void UpdateCloseFile(int, CItemCommandState& state) { state.enabled = CanCloseFileCommand(GetCommandScope()); }

const CMainCommand kSelectionCommands[] = {
    {ID_FILE_CLOSE, &RunCloseFile, &UpdateCloseFile},
};

} // namespace

std::span<const CMainCommand> SelectionCommands() { return kSelectionCommands; }

bool ApplyStyleToSelection(const CCommandScope& scope, int command)
{
    if (!HasSelection(scope))
        return false;
    const CStyleCommand* style = nullptr;
    for (const CStyleCommand& entry : kStyles)
        if (entry.command == command)
            style = &entry;
    // A command that is not in the table answers false before anything is touched.
    if (!style)
        return false;
    // Declared before the redraw lock and therefore destroyed after it, so the caption edit begins
    // again once the lock has gone.
    CEditPause pause(scope);
    CRedrawLock freeze(scope.lines);
    LogUserAction(style->trace);
    BeginUndoStep();
    for (CElementData* item : Items(SelectedRefs(scope))) {
        if (item->IsReadOnly(false))
            continue;
        // Recorded while the item still has its old style. Each item is flipped from its own
        // state, so a bold and a plain one swap instead of ending up alike.
        RecordUndo(item, style->undoCode);
        (item->*style->set)(!(item->*style->get)());
        RefreshLine(scope, item);
    }
    EndUndoStep();
    return true;
}

bool ToggleAttributeOnSelection(const CCommandScope& scope, int command)
{
    // Other commands are refused here, so the loop below can take everything that is not ReadOnly
    // for PinUp.
    if (!HasSelection(scope) || (command != ItemCmd::ReadOnly && command != ItemCmd::PinUp))
        return false;
    CEditPause pause(scope);
    CRedrawLock freeze(scope.lines);
    bool handled = false;
    BeginUndoStep();
    for (CElementData* item : Items(SelectedRefs(scope))) {
        // No item is skipped for being read-only, since this command also has to take that state
        // away.
        if (command == ItemCmd::ReadOnly) {
            RecordUndo(item, kUndoReadOnly);
            item->SetReadOnly(!item->IsReadOnly(false));
        } else {
            item->TogglePinup();
        }
        RefreshLine(scope, item);
        // Stays false when none of the selected items exists any more.
        handled = true;
    }
    EndUndoStep();
    return handled;
}

bool SetSelectionBackgroundColor(const CCommandScope& scope, int command)
{
    LogUserAction("Edit color");
    // With a right-clicked item the selection is not what is meant, and false says that nothing
    // was done here. The range test also keeps the colour index below from going out of bounds.
    if (!HasSelection(scope) || GetContextMenuElement() || command < ID_COLOR_FIRST || command > ID_COLOR_LAST)
        return false;
    const std::vector<CElementRef> refs = SelectedRefs(scope);
    // A refusal still answers true: the command was meant for the selection and is dealt with.
    if (!AskOkCancel(FormatText("Set background color for %d selected items?", int(refs.size()))))
        return true;
    CRedrawLock freeze(scope.lines);
    BeginUndoStep();
    for (CElementData* item : Items(refs)) {
        if (item->IsReadOnly(false))
            continue;
        RecordUndo(item, kUndoBackground);
        // The colour index is the distance from the first colour command: ID_COLOR_FIRST gives 0,
        // three commands further gives 3.
        item->SetBackgroundColor(command - ID_COLOR_FIRST);
        RefreshLine(scope, item);
    }
    EndUndoStep();
    scope.lines->MultiSelection().Clear();
    InvalidateList(scope);
    return true;
}

bool SetSelectionCaptionColor(const CCommandScope& scope, int index)
{
    if (!HasSelection(scope))
        return false;
    LogUserAction("Edit color for multiselected items");
    for (CElementData* item : Items(SelectedRefs(scope)))
        if (!item->IsReadOnly(false)) {
            item->SetCaptionColor(index);
            RefreshLine(scope, item);
        }
    return true;
}

int SetSelectionTickler(const CCommandScope& scope, const CTime* due)
{
    if (!HasSelection(scope))
        return 0;
    LogUserAction("Edit tickler for multiselected items");
    int count = 0;
    for (CElementData* item : Items(SelectedRefs(scope))) {
        // Read-only items are counted too, so the answer tells how many items were reached and not
        // how many were changed.
        ++count;
        if (!item->IsReadOnly(false)) {
            item->SetTicklerTime(due);
            RefreshLine(scope, item);
        }
    }
    return count;
}

bool CanPromoteSelection(const CCommandScope& scope)
{
    CCollectionData* parent = SelectionParent(scope);
    if (!parent || parent->IsReadOnly(false))
        return false;
    const std::vector<CElementData*> items = Items(SelectedRefs(scope));
    CCollectionData* grand = parent->GetParent();
    // A topic without a parent of its own has no place to promote into. For columns only the first
    // item is tested.
    if (items.empty() || items.front()->AsColumn() || !grand)
        return false;
    // One item that may not pass refuses the whole selection.
    for (CElementData* item : items)
        if (!MayPass(parent, item, grand))
            return false;
    return true;
}

bool CanDemoteSelection(const CCommandScope& scope)
{
    CCollectionData* parent = SelectionParent(scope);
    // The target is looked up above the first selected line only, so the lines have to form one
    // unbroken run. Promote needs no such rule, because its target is the parent's parent for all
    // of them.
    if (!parent || !scope.lines->MultiSelection().IsContiguous(false) || parent->IsReadOnly(false))
        return false;
    CCollectionData* target = DemoteTarget(scope);
    if (!target || target->IsReadOnly(false))
        return false;
    for (CElementData* item : Items(SelectedRefs(scope)))
        if (!MayPass(parent, item, target))
            return false;
    return true;
}

void PromoteOrDemote(const CCommandScope& scope, int command)
{
    const bool promote = command == ID_PROMOTE;
    // The same tests that enable the command run again here. After them scope.lines, the parent
    // and the receiving topic are known to exist and are used without further tests.
    if (promote ? !CanPromoteSelection(scope) : !CanDemoteSelection(scope))
        return;
    CRedrawLock freeze(scope.lines);
    CEditPause pause(scope);
    const std::vector<CElementData*> items = Items(SelectedRefs(scope));
    const char* question = promote ? "Promote %d selected items?" : "Demote %d selected items?";
    if (!AskOkCancel(FormatText(question, int(items.size()))))
        return;
    CCollectionData* parent = SelectionParent(scope);
    // Settled before anything moves, because DemoteTarget works from the place of the first
    // selected item.
    CCollectionData* into = promote ? parent->GetParent() : DemoteTarget(scope);
    // A weak reference, so that Get can tell after the moves whether the item that was current
    // still exists.
    CElementRef current(GetCurrentTarget());
    std::vector<CElementData*> moved;
    {
        COurWaitCursor wait(promote ? "Promoting..." : "Demoting...");
        // For a promote the receiving topic is the outer one and the old parent lies inside it;
        // for a demote it is the other way round.
        CMoveLocks locks(promote ? static_cast<CElementData*>(into) : parent, promote ? parent : into);
        BeginUndoStep();
        // Promoted items land just below their topic, demoted ones at the target's bottom.
        const int at = promote ? into->IndexOf(parent, 1) : 0;
        // Example for a promote: with the old topic at 3 in its parent, the items go in at 3 and
        // push the topic up, so they end on the lines just below it.
        moved = MoveInto(items, into, at, promote ? kUndoPromote : kUndoDemote);
        EndUndoStep();
        // Sorted once all items are in. A sort between two moves could shift the children and make
        // the fixed index point somewhere else.
        ApplyAutoSort(into, false);
        // In a collapsed topic the demoted items would drop out of sight. The selector expands it
        // if it has a line there; otherwise only its state is set.
        if (!promote && !moved.empty() && !into->IsExpandedInCurrentMode()) {
            if (scope.lines->FindElementLine(into, 0) >= 0)
                scope.lines->Expand(into);
            else
                into->SetExpanded(true);
        }
    }
    // The old entries go first, then the moved items are handed over for the new selection.
    scope.lines->MultiSelection().Clear();
    ReselectMoved(scope, moved, current.Get());
}

namespace {

// Closes a data file with saving (a file being saved only has its saving hurried) or releases an
// item's bound file.
void CloseFileOrBinding(CElementData* item, const std::function<void(CFileData*)>& beforeClose)
{
    if (CFileData* file = item->AsFile()) {
        // The root data file has no parent and is left alone, as is a file that is not loaded.
        if (!file->GetParent() || !file->IsLoaded())
            return;
        // Called for data files only, and before either outcome, so also for a file that is merely
        // hurried along. An empty function is allowed.
        if (beforeClose)
            beforeClose(file);
        if (file->IsBeingSaved())
            ElementsHost().dataFiles.Get().RaiseSavingPriority(file);
        else
            file->Close(true);
    } else if (!item->GetExternalFilePath().empty()) {
        item->CloseForExternalFile();
    }
}

bool IsOpenForClose(CElementData* item)
{
    // A file being saved does not count as open, so on its own it does not raise the question
    // about the files inside a topic.
    if (CFileData* file = item->AsFile())
        return file->IsLoaded() && !file->IsBeingSaved();
    return item->HasState(State::ExternalInForce);
}

int CountOpenForClose(CElementData* item, void* count, int)
{
    if (IsOpenForClose(item))
        ++*static_cast<int*>(count);
    return 1;
}

int CollectOpenForClose(CElementData* item, void* found, int)
{
    // Uses the same test as CountOpenForClose, so the files collected are of the kind that was
    // counted for the question.
    if (IsOpenForClose(item))
        static_cast<std::vector<CElementRef>*>(found)->emplace_back(item);
    return 1;
}

int CountClosePermitted(CElementData* item, void* count, int)
{
    // Asks for permission and not for an open state; CanCloseFileCommand uses it to enable the
    // command.
    if (item->CanDo(Op::Close))
        ++*static_cast<int*>(count);
    return 1;
}

// The current item (as its parent shows it), or the right-clicked one.
CElementData* CloseFileTarget(bool& fromContextMenu)
{
    fromContextMenu = false;
    if (CElementData* context = GetContextMenuElement()) {
        fromContextMenu = true;
        return context;
    }
    CElementData* current = CElementData::CurrentElement;
    // An item without a parent is taken as it is, since no parent can show it in a grid.
    return current && current->GetParent() ? ResolveGridChild(current) : current;
}

} // namespace

void CloseSelectedFiles(const CCommandScope& scope, const std::function<void(CFileData*)>& beforeClose)
{
    CRedrawLock freeze(scope.lines);
    // Weak references, because closing a file may take selected items inside it along before their
    // turn comes.
    for (const CElementRef& ref : SelectedRefs(scope)) {
        CElementData* item = ref.Get();
        if (!item) {
            ASSERT(item != nullptr);
            continue;
        }
        CloseFileOrBinding(item, beforeClose);
        RefreshLine(scope, item);
    }
}

void RunCloseFileCommand(const CCommandScope& scope, const std::function<void(CFileData*)>& beforeClose)
{
    LogUserAction("Close File");
    if (HasMultiSelection()) {
        CloseSelectedFiles(scope, beforeClose);
        return;
    }
    bool fromContextMenu = false;
    CElementData* target = CloseFileTarget(fromContextMenu);
    if (!target)
        return;
    // A right-clicked item is meant itself: there is no question about files inside it and no
    // climb to a file around it.
    if (!fromContextMenu) {
        CCollectionData* topic = target->AsCollection();
        int open = 0;
        // Only an expanded topic is searched, but then at every depth. A collapsed one goes
        // straight to the climb below.
        if (topic && topic->IsExpandedInCurrentMode())
            topic->ForEachChild(2, CountOpenForClose, &open, FEC_CHILDREN | FEC_RECURSIVE);
        if (open > 0) {
            uint32_t options = FEC_CHILDREN;
            if (!topic->ApplyToChildrenConfirmed(2, "Close files?", FEC_CHILDREN | FEC_RECURSIVE, options,
                                                 CountOpenForClose))
                return;
            std::vector<CElementRef> chosen;
            // Collected first and closed afterwards, because closing changes the tree that is
            // being walked. The mask lets only the children and recursion choices through, so the
            // topic itself is not collected.
            topic->ForEachChild(2, CollectOpenForClose, &chosen, int(options & (FEC_CHILDREN | FEC_RECURSIVE)));
            CRedrawLock freeze(scope.lines);
            for (const CElementRef& ref : chosen)
                if (CElementData* item = ref.Get()) {
                    CloseFileOrBinding(item, beforeClose);
                    RefreshLine(scope, item);
                }
            return;
        }
        // Climbs to the nearest loaded data file or item bound to an external file. From a note in
        // a plain topic of a loaded file, the steps are note, topic, file.
        while (target && !(target->AsFile() && target->AsFile()->IsLoaded()) &&
               target->GetExternalFilePath().empty())
            target = target->GetParent();
        if (!target)
            return;
    }
    if (!target->GetParent())
        return;  // the root data file stays open
    // Matters for a right-clicked item, which did not go through the climb and may have nothing to
    // close.
    if (!target->AsFile() && target->GetExternalFilePath().empty())
        return;
    CloseFileOrBinding(target, beforeClose);
    RefreshLine(scope, target);
}

bool CanCloseFileCommand(const CCommandScope&)
{
    // The selected items are not looked at here; CloseFileOrBinding passes over those that have
    // nothing to close.
    if (HasMultiSelection())
        return true;
    bool fromContextMenu = false;
    CElementData* target = CloseFileTarget(fromContextMenu);
    if (!target)
        return false;
    // For a plain topic or the root, one descendant that permits closing is enough. If there is
    // none, or the topic is collapsed, the chain of questions below decides.
    if (!fromContextMenu && (target->GetTypeCode() == ET_TOPIC || !target->GetParent())) {
        CCollectionData* topic = target->AsCollection();
        int permitted = 0;
        if (topic && topic->IsExpandedInCurrentMode())
            topic->ForEachChild(2, CountClosePermitted, &permitted, FEC_CHILDREN | FEC_RECURSIVE);
        if (permitted > 0)
            return true;
    }
    // The item, its parent and that one's parent are asked until one answers.
    bool allowed = false;
    CElementData* asked = target;
    // Three levels at most. If none of them answers, the result of the last call stands.
    for (int level = 0; level < 3 && asked; ++level, asked = asked->GetParent()) {
        bool answered = false;
        allowed = asked->IsOperationAllowed({Op::Close, nullptr, 0}, &answered);
        if (answered)
            break;
    }
    return allowed;
}

// Answers 1 when something was placed and 0 for a null item, a refused question or an item without
// a parent. AddSelectionToFilter moves on to the next line only after 1.
int PlaceItemIntoFilter(const CCommandScope& scope, CElementData* item, bool batch)
{
    if (!item)
        return 0;
    if (CCollectionData* topic = AskingTopic(item, batch, false)) {
        const bool hasParent = topic->GetParent() != nullptr;
        uint32_t options = FEC_CHILDREN;
        // The topic itself is offered only if it has a parent, in keeping with MarkAncestors,
        // which leaves the root unmarked.
        const int offered = (hasParent ? FEC_SELF_FIRST : 0) | FEC_CHILDREN | FEC_RECURSIVE;
        if (!topic->ApplyToChildrenConfirmed(kShown, "Place into filter?", offered, options))
            return 0;
        COurWaitCursor wait("Adding to filter...");
        CRedrawLock freeze(scope.lines);
        BeginUndoStep();
        // Choosing all levels includes what lies in collapsed topics; for the direct children
        // alone no such flag is added.
        const int deep = (options & FEC_RECURSIVE) ? FEC_COLLAPSED_TOO : 0;
        topic->ForEachChild(1, MarkChildVisitor, nullptr, int(options) | deep | FEC_KEEP_UNDO);
        MarkAncestors(topic);
        EndUndoStep();
        return 1;
    }
    if (!item->GetParent())
        return 0;
    COurWaitCursor wait("Adding to filter...");
    CRedrawLock freeze(scope.lines);
    // In a batch the step belongs to the caller, and ending it here would split the operation into
    // several undo steps.
    if (!batch)
        BeginUndoStep();
    if (!item->IsFilterMarked())
        RecordUndo(item, kUndoFilterPlaced);
    if (CCollectionData* topic = item->AsCollection()) {
        // Reached without a question, for a collapsed topic or in a batch: the contents are marked
        // together with the topic.
        MarkSubtree(topic, true);
        item->MarkVisitor(nullptr);
        // Expanded so that its contents can be seen. A batch leaves collapsed topics as they are,
        // and forms and empty topics are left out too.
        if (!batch && !topic->AsForm() && topic->GetChildCount(1) > 0 && !topic->IsExpandedInCurrentMode()) {
            if (scope.lines && scope.lines->FindElementLine(topic, 0) >= 0)
                scope.lines->Expand(topic);
            else
                topic->SetExpanded(true);
        }
    } else {
        item->MarkVisitor(nullptr);
    }
    MarkAncestors(item);
    if (!batch)
        EndUndoStep();
    return 1;
}

int RemoveItemFromFilter(const CCommandScope& scope, CElementData* item, bool batch)
{
    if (!item)
        return 0;
    if (CCollectionData* topic = AskingTopic(item, batch, true)) {
        const bool hasParent = topic->GetParent() != nullptr;
        uint32_t options = FEC_CHILDREN;
        // Unlike placing, removing does not offer all levels, only the shown children and, below
        // the root, the topic itself.
        const int offered = (hasParent ? FEC_SELF_FIRST : 0) | FEC_CHILDREN;
        if (!topic->ApplyToChildrenConfirmed(kShown, "Remove from filter?", offered, options))
            return 0;
        COurWaitCursor wait("Removing from filter...");
        CRedrawLock freeze(scope.lines);
        BeginUndoStep();
        // The topic has to lose its mark before its ancestors are checked, or its parent would
        // still find a marked child. If only the children are chosen, the topic stays in the
        // filter.
        if ((options & FEC_SELF_FIRST) && hasParent) {
            UnmarkWithUndo(topic);
            UnmarkEmptyAncestors(topic);
        } else {
            topic->ForEachChild(kShown, UnmarkChildVisitor, nullptr, FEC_CHILDREN | FEC_KEEP_UNDO);
        }
        EndUndoStep();
        return 1;
    }
    if (!item->GetParent())
        return 0;
    COurWaitCursor wait("Removing from filter...");
    CRedrawLock freeze(scope.lines);
    if (!batch)
        BeginUndoStep();
    UnmarkWithUndo(item);
    UnmarkEmptyAncestors(item);
    if (!batch)
        EndUndoStep();
    return 1;
}

void AddSelectionToFilter(const CCommandScope& scope)
{
    MarkBusy();
    if (HasSelection(scope)) {
        const std::vector<CElementRef> refs = SelectedRefs(scope);
        if (!AskOkCancel(FormatText("Add %d selected items to filter?", int(refs.size()))))
            return;
        COurWaitCursor wait("Adding to filter...");
        CRedrawLock freeze(scope.lines);
        BeginUndoStep();
        // The batch flag suppresses the question for each item, as the one above covers them all.
        for (CElementData* item : Items(refs))
            PlaceItemIntoFilter(scope, item, true);
        // What now carries the mark leaves the selection: what is left is still to be added.
        for (CElementData* item : Items(refs))
            if (item->IsFilterMarked())
                if (const int line = scope.lines->FindElementLine(item, 1); line >= 0) {
                    scope.lines->MultiSelection().Remove(line);
                    scope.lines->List().InvalidateLine(line);
                }
        EndUndoStep();
        return;
    }
    CElementData* item = GetCurrentTarget();
    if (!item || PlaceItemIntoFilter(scope, item, false) == 0)
        return;
    CCollectionData* topic = item->AsCollection();
    // Behind an expanded topic the current item stays where it is. In the other cases the next
    // line becomes current, so that repeated use of the command runs down the list.
    if (topic && topic->IsExpandedInCurrentMode() && topic->GetChildCount(1) > 0)
        return;
    if (!scope.lines)
        return;
    const int line = scope.lines->FindElementLine(item, 0);
    // With no element on the following line the current item stays.
    if (CElementData* next = line >= 0 ? scope.lines->GetElementAt(line + 1) : nullptr)
        next->MakeCurrent(false, false, 0);
}

void RemoveSelectionFromFilter(const CCommandScope& scope)
{
    if (HasSelection(scope)) {
        const std::vector<CElementRef> refs = SelectedRefs(scope);
        if (!AskOkCancel(FormatText("Remove %d selected items from filter?", int(refs.size()))))
            return;
        COurWaitCursor wait("Removing from filter...");
        CRedrawLock freeze(scope.lines);
        BeginUndoStep();
        // Each reference is resolved when its turn comes, so an item that has gone in the meantime
        // is passed over.
        for (const CElementRef& ref : refs)
            if (CElementData* item = ref.Get())
                RemoveItemFromFilter(scope, item, true);
        EndUndoStep();
        scope.lines->MultiSelection().Clear();
    } else {
        // Without a selection the right-clicked item comes before the current one.
        CElementData* context = GetContextMenuElement();
        RemoveItemFromFilter(scope, context ? context : GetCurrentTarget(), false);
    }
    // Both branches end here; the whole list is redrawn, since a removal can also take ancestors
    // out of the filter.
    InvalidateList(scope);
}

void InstallSelectionFilterUndo()
{
    // Static, because the slot is given its address, which has to stay valid after this function
    // returns.
    static CFilterUndo filterUndo;
    TopicsHost().selector.Install(&filterUndo);
}
