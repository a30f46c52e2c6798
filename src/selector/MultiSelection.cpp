/*
 * Keeps a multiple selection of list lines whose elements all share one parent. Each entry pairs a
 * line number with an element reference; entries stay in ascending line order, which the range
 * logic relies on. Extend handles a click and builds on Toggle, SelectSingle and
 * AddSiblingsBetween. Elements can vanish and lines can move between calls, so queries first drop
 * dead entries, while ShiftLines and DropLines keep the line numbers in step with the list.
 * Selecting several topics also collapses them.
 */
#include "selector/MultiSelection.h"

#include <algorithm>

#include "foundation/AppUtil.h"
#include "selector/SelectorLines.h"
#include "topics/CollData.h"

namespace {
constexpr int kVisibleMode = 2;
}

// The parent is released with the last entry, so the next selection may start under any parent.
// Anchor and caret are left as they are.
void CMultieSelection::DropVanished()
{
    std::erase_if(m_entries, [](const CSingleSelection& entry) { return entry.element.Get() == nullptr; });
    if (m_entries.empty()) {
        m_parent = nullptr;
        m_hasParent = false;
    }
}

const std::vector<CMultieSelection::CSingleSelection>& CMultieSelection::Entries()
{
    DropVanished();
    return m_entries;
}

void CMultieSelection::Clear()
{
    m_entries.clear();
    m_parent = nullptr;
    m_hasParent = false;
    m_anchor = m_caret = -1;
}

// A line without an element leaves the selection empty, with anchor and caret at -1.
void CMultieSelection::SelectSingle(int line)
{
    Clear();
    CElementData* element = m_lines.GetElementAt(line);
    if (!element)
        return;
    m_parent = element->GetParentElement();
    m_hasParent = true;
    m_entries.push_back({line, CElementRef(element)});
    m_anchor = m_caret = line;
}

bool CMultieSelection::SharesParent(CElementData* element) const
{
    if (!element)
        return false;
    // m_hasParent tells "no parent chosen yet" from a selected element that has no parent, since
    // m_parent is null in both cases.
    if (m_entries.empty() && !m_hasParent)
        return true;
    return element->GetParentElement() == m_parent.Get();
}

int CMultieSelection::IndexOfLine(int line) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].line == line)
            return int(i);
    return -1;
}

bool CMultieSelection::IsLineSelected(int line)
{
    DropVanished();
    return IndexOfLine(line) >= 0;
}

bool CMultieSelection::IsElementSelected(const CElementData* element)
{
    DropVanished();
    return element && std::any_of(m_entries.begin(), m_entries.end(),
                                  [&](const CSingleSelection& entry) { return entry.element.Get() == element; });
}

bool CMultieSelection::Toggle(int line)
{
    DropVanished();
    CElementData* element = m_lines.GetElementAt(line);
    if (!SharesParent(element))
        return false;
    // Set before the branch, so the caret also follows a line that is being deselected.
    m_caret = line;
    if (IndexOfLine(line) >= 0) {
        Remove(line);
        return true;
    }
    if (m_entries.empty()) {
        m_parent = element->GetParentElement();
        m_hasParent = true;
    }
    auto place = std::find_if(m_entries.begin(), m_entries.end(),
                              [&](const CSingleSelection& entry) { return entry.line > line; });
    m_entries.insert(place, CSingleSelection{line, CElementRef(element)});
    // The first entry may have stayed expanded while it was alone, so both collapse when the
    // second arrives. The references are copied first because collapsing can change m_entries. In
    // the other cases only the new entry needs it.
    if (m_entries.size() == 2) {
        CElementRef first = m_entries[0].element;
        CElementRef second = m_entries[1].element;
        CollapseIfExpanded(first.Get());
        CollapseIfExpanded(second.Get());
    } else {
        CollapseIfExpanded(element);
    }
    return true;
}

void CMultieSelection::Remove(int line)
{
    const int index = IndexOfLine(line);
    if (index < 0) {
        ASSERT_FAILED();
        return;
    }
    m_entries.erase(m_entries.begin() + index);
    m_caret = line;
    if (m_anchor == line)
        m_anchor = -1;
    if (m_entries.empty()) {
        m_parent = nullptr;
        m_hasParent = false;
    }
}

void CMultieSelection::ShiftLines(int afterLine, int delta)
{
    for (CSingleSelection& entry : m_entries)
        if (entry.line > afterLine)
            entry.line += delta;
    if (m_anchor > afterLine)
        m_anchor += delta;
    if (m_caret > afterLine)
        m_caret += delta;
}

void CMultieSelection::DropLines(int first, int end)
{
    std::erase_if(m_entries, [&](const CSingleSelection& entry) { return entry.line >= first && entry.line < end; });
    if (m_anchor >= first && m_anchor < end)
        m_anchor = -1;
    if (m_caret >= first && m_caret < end)
        m_caret = -1;
    if (m_entries.empty()) {
        m_parent = nullptr;
        m_hasParent = false;
    }
}

void CMultieSelection::CollapseIfExpanded(CElementData* element)
{
    CCollectionData* topic = element ? element->AsCollection() : nullptr;
    if (!topic || !topic->GetParentElement() || !topic->IsExpandedInCurrentMode())
        return;
    // A topic without a line in the list has no child lines to remove, so only its expanded state
    // changes.
    const int top = m_lines.FindElementLine(topic, 2);
    if (top < 0) {
        topic->SetExpanded(false);
        return;
    }
    // Removing the children's lines moves the entries, anchor and caret below them up.
    m_lines.Collapse(topic);
}

// Without withRange it asks whether two or more entries are adjacent siblings. With it a single
// entry is enough, but anchor and caret must also sit on the two ends of the run.
bool CMultieSelection::IsContiguous(bool withRange)
{
    DropVanished();
    CElementData* parentElement = m_parent.Get();
    CCollectionData* parent = parentElement ? parentElement->AsCollection() : nullptr;
    if (!parent || (!withRange && m_entries.size() <= 1))
        return false;
    if (withRange && (m_anchor < 0 || m_caret < 0 || (m_anchor == m_caret && m_entries.size() > 1)))
        return false;
    for (size_t i = 1; i < m_entries.size(); ++i) {
        CElementData* upper = m_entries[i - 1].element.Get();
        CElementData* lower = m_entries[i].element.Get();
        if (!upper || !lower || upper->GetParentElement() != parent || lower->GetParentElement() != parent)
            return false;
        // Lines run against child order, so the entry below must be the previous visible child.
        // With child 4 hidden, 5 followed by 3 still counts as adjacent.
        if (parent->IndexOf(lower, 1) != parent->GetPrevVisibleChild(parent->IndexOf(upper, 1), kVisibleMode))
            return false;
    }
    if (!withRange)
        return true;
    return std::min(m_anchor, m_caret) == m_entries.front().line &&
           std::max(m_anchor, m_caret) == m_entries.back().line;
}

// Leaves out the start and includes the target. From child 6 to child 3, all visible, it toggles
// 5, 4 and 3 in that order, so the caret ends on the target. Siblings already selected would be
// deselected, so callers start from the end of the run nearest the target.
void CMultieSelection::AddSiblingsBetween(int startLine, int targetLine)
{
    CElementData* start = m_lines.GetElementAt(startLine);
    CElementData* target = m_lines.GetElementAt(targetLine);
    CElementData* parentElement = start ? start->GetParentElement() : nullptr;
    CCollectionData* parent = parentElement ? parentElement->AsCollection() : nullptr;
    if (!parent || !target)
        return;
    CElementRef keepParent(parentElement);
    const int d = parent->IndexOf(start, 1);
    const int c = parent->IndexOf(target, 1);
    if (d < 0 || c < 0)
        return;
    // Collected before the first Toggle, because a toggle can collapse a topic and move lines.
    // Each line number is looked up again just before it is used.
    std::vector<CElementRef> siblings;
    if (d < c) {
        for (int k = parent->GetNextVisibleChild(d, kVisibleMode); k >= 0 && k <= c;
             k = parent->GetNextVisibleChild(k, kVisibleMode))
            siblings.emplace_back(parent->GetChild(k, 1));
    } else if (d > c) {
        for (int k = parent->GetPrevVisibleChild(d, kVisibleMode); k >= 0 && k >= c;
             k = parent->GetPrevVisibleChild(k, kVisibleMode))
            siblings.emplace_back(parent->GetChild(k, 1));
    }
    const int mode = d < c ? 3 : 0;
    for (const CElementRef& sibling : siblings) {
        const int line = m_lines.FindElementLine(sibling.Get(), mode);
        if (line >= 0)
            Toggle(line);
    }
}

bool CMultieSelection::Extend(int line, bool shift)
{
    DropVanished();
    if (line < 0 || line >= m_lines.List().GetLineCount() || !SharesParent(m_lines.GetElementAt(line)))
        return false;
    if (!shift) {
        m_anchor = line;
        Toggle(line);
    } else if (IsContiguous(true)) {
        const bool up = m_caret < m_anchor;
        const int runTop = std::min(m_anchor, m_caret);
        const int runBottom = std::max(m_anchor, m_caret);
        // A click inside the run shortens it from the caret's side. With anchor 8, caret 4 and a
        // click on 6, the entries above 6 go and 6 to 8 remain.
        if (const int j = IndexOfLine(line); j >= 0) {
            if (up)
                m_entries.erase(m_entries.begin(), m_entries.begin() + j);
            else
                m_entries.erase(m_entries.begin() + j + 1, m_entries.end());
            m_caret = line;
        } else {
            int nearEnd = line < runTop ? runTop : runBottom;
            // Crossing the anchor turns the run round. With anchor 8, caret 4 and a click on 10,
            // the selection restarts at 8 and grows down to 10.
            const bool otherSide = up ? line > m_anchor : line < m_anchor;
            if (otherSide) {
                const int anchor = m_anchor;
                SelectSingle(anchor);
                nearEnd = anchor;
            }
            AddSiblingsBetween(nearEnd, line);
        }
    } else if (m_caret != -1) {
        const int caret = m_caret;
        SelectSingle(caret);
        AddSiblingsBetween(caret, line);
    }
    // Reached when there was no caret to extend from, and also when a click without shift toggled
    // off the only entry, which is thereby selected again.
    if (m_entries.empty()) {
        m_anchor = line;
        Toggle(line);
    }
    return true;
}
