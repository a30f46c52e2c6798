/*
 * Supplies the tree walks, topic moves and selector updates that commands build on. Child indexes
 * run from the bottom line up, so the highest index is the top line; the walks and the insertion
 * positions both depend on this. Work on the selector's lines is skipped when the scope has none,
 * while the tree itself is still changed.
 */
#include "commands/CommandSupport.h"

#include <cstdio>

#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "elements/ElementsHost.h"
#include "selector/SelectorLines.h"
#include "topics/CollData.h"

CCommandScope GetCommandScope()
{
    CCommandScope scope;
    scope.lines = CommandsHost().window.Get().GetSelectorLines();
    return scope;
}

bool IsItemViewActive() { return ElementsHost().application.Get().GetActivePane() == 2; }

bool IsInside(const CElementData* element, const CElementData* ancestor)
{
    if (!element || !ancestor)
        return false;
    // The walk starts at the parent, which is why an element is not inside itself.
    for (const CElementData* e = element->GetParentElement(); e; e = e->GetParentElement())
        if (e == ancestor)
            return true;
    return false;
}

std::vector<CElementData*> SelectedElements(const CCommandScope& scope)
{
    std::vector<CElementData*> items;
    if (scope.lines && scope.lines->MultiSelection().HasMultiSelection())
        for (const auto& entry : scope.lines->MultiSelection().Entries())
            if (CElementData* item = entry.element.Get())
                items.push_back(item);
    return items;
}

std::vector<CElementData*> ShownChildren(CCollectionData* topic)
{
    std::vector<CElementData*> children;
    for (int i = topic->GetLastVisibleChild(2); i >= 0; i = topic->GetPrevVisibleChild(i, 2))
        if (CElementData* child = topic->GetChild(i, 2))
            children.push_back(child);
    return children;
}

int CountShownLinesBelow(CCollectionData* topic)
{
    int lines = 0;
    for (CElementData* child : ShownChildren(topic)) {
        ++lines;
        CCollectionData* sub = child->AsCollection();
        // With three shown children, one of them expanded over two of its own, the result is 5.
        // Topics that have parts as children count as one line.
        if (sub && !sub->HasPartsAsChildren() && sub->IsExpandedInCurrentMode())
            lines += CountShownLinesBelow(sub);
    }
    return lines;
}

CElementData* RecycleBinOf(CCollectionData* topic)
{
    if (!topic)
        return nullptr;
    if (topic->AsRecycleBin())
        return topic;
    return topic->FindRecycleBinAncestor();
}

bool MoveToOtherTopic(CElementData* item, CCollectionData* into, int index)
{
    CCollectionData* from = item->GetParent();
    if (!from || !into || from == into)
        return false;
    // Read before the removal, because both the recycle information and the way back need the
    // former place.
    const int fromIndex = from->IndexOf(item, 1);
    if (into->IsInOrIsRecycleBin())
        item->MakeRecycleInfo(from, fromIndex);
    from->RemoveChildWithClones(item, false);
    // An index beyond the end is cut to the child count: 9 in a topic of four children becomes 4,
    // the top.
    const int at = index < 0 ? into->GetChildCount(1) : std::min(index, into->GetChildCount(1));
    if (into->InsertChildWithClones(at, item, false, 1, 1) < INSERT_NO_SELECTOR_ROOM && !item->GetParentElement()) {
        // Refused (a full topic, a kind it does not hold): back to the former place.
        from->InsertChildWithClones(std::min(fromIndex, from->GetChildCount(1)), item, false, 1, 0);
        return false;
    }
    return item->GetParent() == into;
}

void CollapseTopic(const CCommandScope& scope, CCollectionData* topic)
{
    if (scope.lines && scope.lines->FindElementLine(topic, 0) >= 0)
        scope.lines->Collapse(topic);
    // Filter mode keeps its own expanded bit, so collapsing in one mode leaves the other mode's
    // state alone.
    const uint32_t bit = ElementsHost().application.Get().IsFilterModeOn() ? CCollectionData::DS_EXPANDED_FILTER : CCollectionData::DS_EXPANDED;
    topic->SetDisplayState(topic->GetDisplayState() & ~bit);
}

CRedrawLock::CRedrawLock(CSelectorLines* lines) : m_lines(lines)
{
    // False stops the drawing and true in the destructor resumes it.
    if (m_lines)
        m_lines->List().LockRedraw(false);
}

CRedrawLock::~CRedrawLock()
{
    if (m_lines)
        m_lines->List().LockRedraw(true);
}

void ReselectMoved(const CCommandScope& scope, const std::vector<CElementData*>& moved, CElementData* current)
{
    if (!scope.lines)
        return;
    CSelectorLines& lines = *scope.lines;
    if (moved.size() > 1) {
        // SelectSingle starts a new selection with the first item, and Extend adds the others. A
        // single moved item leaves the multi-selection untouched.
        lines.MultiSelection().SelectSingle(lines.FindElementLine(moved.front(), 1));
        for (size_t i = 1; i < moved.size(); ++i)
            lines.MultiSelection().Extend(lines.FindElementLine(moved[i], 1), false);
    }
    if (current && current->GetParentElement()) {
        current->MakeCurrent(false, false, 0);
        const int line = lines.FindElementLine(current, 0);
        if (line >= 0)
            lines.List().SetCurLineDirect(line);
    }
}

std::string FormatText(const char* format, int number)
{
    char text[512];
    // The format must hold exactly one int conversion; text beyond 511 characters is cut off.
    std::snprintf(text, sizeof text, format, number);
    return text;
}

std::string FormatText(const char* format, const std::string& text)
{
    char out[1024];
    std::snprintf(out, sizeof out, format, text.c_str());
    return out;
}
