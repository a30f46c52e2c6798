/*
 * Moves the current item through the tree, opens and closes topics, and hands paragraph indents to
 * the note's view. Paging and field stepping share WalkStart and ShownChildAfter: one gives the
 * index to start from, the other the next index in the chosen direction. Paging stops at the end
 * of the children, while field stepping wraps round. Expand/Collapse All sets the marks on the
 * whole subtree first and then lets the selector rebuild its lines from them.
 */
#include "commands/NavigationCommands.h"

#include "commands/CommandFrame.h"
#include "commands/CommandSupport.h"
#include "commands/CommandsHost.h"
#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "elements/ElemTypes.h"
#include "foundation/AppUtil.h"
#include "foundation/BusyMark.h"
#include "foundation/WaitCursor.h"
#include "selector/SelectorLines.h"
#include "topics/CollData.h"

namespace {

// The selector's order of the children: mode 3 counts what the selector shows.
constexpr int kShownMode = 3;

// The bookmark commands act on the item whose menu was opened, else on the current item.
void RunBookmark(int command)
{
    CElementData* target = GetContextOrCurrentTarget();
    if (!target)
        return;
    if (command == ID_SET_BOOKMARK) {
        target->ToggleBookmark();
        return;
    }
    const bool next = command == ID_NEXT_BOOKMARK;
    LogUserAction(next ? "Find next bookmark" : "Find previous bookmark");
    target->FindBookmarks(next);
}

void UpdateSetBookmark(int, CItemCommandState& state)
{
    // The check mark does not depend on the enabled state: a read-only item with a bookmark is
    // shown checked but disabled.
    CElementData* target = GetContextOrCurrentTarget();
    state.enabled = target && !target->IsReadOnly(false) && target->GetTypeCode() != ET_DIVIDER;
    state.checked = target && target->HasAttr(Attr::Bookmark);
}

// A topic's line opens or closes its children; another item's window comes to the top.
void RunToggleChildren(int)
{
    CElementData* item = GetCurrentTarget();
    if (!item)
        return;
    TraceCommand("Expand/Collapse ", item);
    CCollectionData* topic = item->AsCollection();
    const CCommandScope scope = GetCommandScope();
    // The selector opens or closes a topic that has a line in it. A topic without a line, or with
    // no selector at all, just has its expanded flag flipped.
    if (topic && scope.lines && scope.lines->FindElementLine(topic, 0) >= 0)
        scope.lines->OpenTopic(topic);
    else if (topic)
        topic->SetExpanded(!topic->IsExpanded());
    else
        item->ShowItem();
}

// The current topic (or the current item's) with everything below it opened, or closed.
void RunExpandCollapseAll(int)
{
    LogUserAction("Expand/Collapse All");
    CCollectionData* topic = CurrentTopicOf(GetCurrentTarget());
    const CCommandScope scope = GetCommandScope();
    if (!topic || !scope.lines || scope.lines->FindElementLine(topic, 2) < 0)
        return;
    // The direction is read before any mark changes, because the marking below overwrites the
    // topic's own state.
    const bool expand = !topic->IsExpandedInCurrentMode();
    COurWaitCursor wait(expand ? "Expanding all..." : "Collapsing all...");
    // Editing in the item and in the selector line is ended before the lines below are removed, so
    // no edit is left open on a line that goes away.
    if (CElementData* current = CElementData::CurrentElement)
        current->ExitEditMode();
    CRedrawLock freeze(scope.lines);
    ICommandSelector& selector = CommandsHost().selector.Get();
    if (selector.IsEditingInPlace())
        selector.EndEdit();
    scope.lines->RemoveElementLines(topic, false);
    if (expand) {
        MarkExpandedDeep(topic);
        // MarkExpandedDeep has marked the topic itself expanded as well. That mark is taken back
        // so that Expand receives a closed topic whose descendants already carry their final
        // marks.
        topic->SetExpanded(false);
        scope.lines->Expand(topic);
    } else {
        MarkCollapsedDeep(topic);
    }
    topic->MakeCurrent(false, false, 0);
}

void RunPageThroughWindows(int command)
{
    const bool down = command == ID_BROWSE_PAGE_DOWN;
    LogUserAction(down ? "Page Down" : "Page Up");
    CCollectionData* topic = CurrentTopicOf(CElementData::CurrentElement);
    if (!topic)
        return;
    if (PageThroughWindows(topic, down))
        topic->RedrawView();
}

// The item of the selector line above or below the current one becomes current.
void RunBrowse(int command)
{
    const bool down = command == ID_BROWSE_DOWN;
    LogUserAction(down ? "Browse Down" : "Browse Up");
    CElementData* current = CElementData::CurrentElement;
    const CCommandScope scope = GetCommandScope();
    const int line = current && scope.lines ? scope.lines->FindElementLine(current, 0) : -1;
    CElementData* next = line >= 0 ? scope.lines->GetElementAt(down ? line + 1 : line - 1) : nullptr;
    if (!next)
        return;
    if (down || next->IsPinnedUp())
        next->MakeCurrent(false, false, 0);
    else
        next->Activate();
    MarkBusy();
}

void RunNextField(int command)
{
    const bool next = command == ID_NEXT_FIELD;
    CCollectionData* topic = CurrentTopicOf(CElementData::CurrentElement);
    if (!topic)
        return;
    TraceCommand(next ? "Move to next field of " : "Move to previous field of ", topic);
    // Read before MakeCurrent, so that it tells which pane the user was working in; edit mode is
    // requested for the new field just when that was the item window.
    const bool inView = IsItemViewActive();
    CElementData* field = NextFieldOf(topic, next);
    if (!field)
        return;
    field->MakeCurrent(false, false, 0);
    if (inView)
        RequestEnterEditMode(true);
}

// The note's own view indents the paragraph at its caret.
void RunParagraphIndent(int command)
{
    CElementData* current = CElementData::CurrentElement;
    CDocData* note = current ? current->AsDocument() : nullptr;
    if (!note)
        return;
    const bool indent = command == ID_INDENT_PARAGRAPH;
    TraceCommand(indent ? "Indent paragraph in " : "Unindent paragraph in ", note);
    // The command is posted, not run here, so the indent has not happened yet when this function
    // returns. A note without a view gets nothing.
    if (note->GetView())
        ElementsHost().application.Get().PostCommand(indent ? ID_AUTO_INDENT : ID_AUTO_UNINDENT);
}

void UpdateParagraphIndent(int, CItemCommandState& state)
{
    CElementData* current = CElementData::CurrentElement;
    state.enabled = current && current->AsDocument() && !current->GetReadOnlySource() && IsItemViewActive();
}

// One function serves both directions and tells them apart by the id it receives. An id it does
// not compare with falls to the other branch, so a new row pointing at RunBrowse would browse up.
// Rows with a null updater have no enabling test here, which is why their functions check for a
// missing item or topic themselves.
const CMainCommand kNavigationCommands[] = {
    {ID_SET_BOOKMARK, &RunBookmark, &UpdateSetBookmark, true},
    {ID_NEXT_BOOKMARK, &RunBookmark, nullptr},
    {ID_PREVIOUS_BOOKMARK, &RunBookmark, nullptr},
    {ID_TOGGLE_CHILDREN, &RunToggleChildren, nullptr},
    {ID_EXPAND_COLLAPSE_ALL, &RunExpandCollapseAll, nullptr},
    {ID_BROWSE_PAGE_DOWN, &RunPageThroughWindows, nullptr},
    {ID_BROWSE_PAGE_UP, &RunPageThroughWindows, nullptr},
    {ID_BROWSE_UP, &RunBrowse, nullptr},
    {ID_BROWSE_DOWN, &RunBrowse, nullptr},
    {ID_NEXT_FIELD, &RunNextField, nullptr},
    {ID_PREVIOUS_FIELD, &RunNextField, nullptr},
    {ID_INDENT_PARAGRAPH, &RunParagraphIndent, &UpdateParagraphIndent},
    {ID_UNINDENT_PARAGRAPH, &RunParagraphIndent, &UpdateParagraphIndent},
};

// The child after index in the selector's order: below it (down) or above it, -1 at the end.
int ShownChildAfter(CCollectionData* topic, int index, bool down, bool wrap)
{
    // The top line of a topic has the highest index, so moving down means going to lower indexes.
    // With five children, down visits 4, 3, 2, 1, 0.
    return down ? topic->GetPrevVisibleChild(index, kShownMode, wrap) : topic->GetNextVisibleChild(index, kShownMode, wrap);
}

// Where a walk through the topic's children starts: the child leading to the current item, or
// above the first child (down) or below the last one when the topic itself is current.
int WalkStart(CCollectionData* topic, bool down)
{
    // The start is a position the walk steps away from, not one it visits. With five children and
    // the topic itself current, down starts at 5 and first reaches 4, while up starts at -1 and
    // first reaches 0.
    const int focus = topic->GetFocusChildIndex(kShownMode);
    if (focus >= 0 && CElementData::CurrentElement != topic)
        return focus;
    return down ? topic->GetChildCount(kShownMode) : -1;
}

} // namespace

CCollectionData* CurrentTopicOf(CElementData* item)
{
    if (!item)
        return nullptr;
    return item->AsCollection() ? item->AsCollection() : item->GetParent();
}

void MarkExpandedDeep(CCollectionData* topic)
{
    // The children of an unloaded file are not walked, and its own mark is left untouched.
    if (CFileData* file = topic->AsFile(); file && !file->IsLoaded())
        return;
    const int count = topic->GetChildCount(1);
    // For a topic that is no form this starts false and the loop is skipped. For a form it stays
    // true until a child is missing or is not a field.
    bool onlyFields = topic->AsForm() != nullptr;
    for (int i = 0; onlyFields && i < count; ++i)
        onlyFields = topic->GetChild(i, 1) && topic->GetChild(i, 1)->IsFormFieldKind();
    if (count == 0 || onlyFields) {
        topic->SetExpanded(false);
        return;
    }
    topic->SetExpanded(true);
    for (int i = count - 1; i >= 0; --i)
        if (CElementData* child = topic->GetChild(i, 1); child && child->AsCollection())
            MarkExpandedDeep(child->AsCollection());
}

// Works from the deepest topics upwards and closes the given topic last, whereas MarkExpandedDeep
// marks a topic before its children.
void MarkCollapsedDeep(CCollectionData* topic)
{
    for (int i = topic->GetChildCount(1) - 1; i >= 0; --i)
        if (CElementData* child = topic->GetChild(i, 1); child && child->AsCollection())
            MarkCollapsedDeep(child->AsCollection());
    topic->SetExpanded(false);
}

CElementData* PageThroughWindows(CCollectionData* topic, bool down)
{
    CElementData* last = nullptr;
    // With four children, the current item under index 3 and a window open for 2 but not for 1,
    // paging down passes 2 and makes 1 current. If 1 and 0 have windows too, the walk runs out and
    // 0 becomes current.
    for (int i = ShownChildAfter(topic, WalkStart(topic, down), down, false); i >= 0;
         i = ShownChildAfter(topic, i, down, false)) {
        last = topic->GetChild(i, kShownMode);
        if (last && !last->GetView())
            break;
    }
    if (last)
        last->MakeCurrent(false, false, 0);
    return last;
}

CElementData* NextFieldOf(CCollectionData* topic, bool next)
{
    const int start = WalkStart(topic, next);
    const bool form = topic->AsForm() != nullptr;
    // The test against start cannot end the walk when the topic itself is current, since 5 or -1
    // is no child's index; this count does. With five children and a start at 2, down tries 1, 0,
    // 4, 3 and stops on coming back to 2.
    int left = topic->GetChildCount(kShownMode); // once round
    for (int i = ShownChildAfter(topic, start, next, true); i >= 0 && i != start && left-- > 0;
         i = ShownChildAfter(topic, i, next, true)) {
        CElementData* child = topic->GetChild(i, kShownMode);
        // A database's record form steps through its columns.
        if (child && (!form || child->IsFormFieldKind() || child->AsColumn()))
            return child;
    }
    return nullptr;
}

std::span<const CMainCommand> NavigationCommands() { return kNavigationCommands; }
