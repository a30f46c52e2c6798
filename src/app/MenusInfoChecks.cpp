/*
 * Keeps one check mark per table row and a tree derived from the rows' depths, all indexed by the
 * row's position in the table. Fill builds marks, parents and children together; later changes go
 * through Set, which records just the rows whose mark really changed. MakeTable turns the marks
 * back into shown flags, and CheckShownRows can then bring the marks in line with rows the table
 * kept shown.
 */
#include "app/MenusInfoChecks.h"

#include <algorithm>

#include "foundation/AppUtil.h"

void CMenuChecks::Fill(const CMenusInfo& table)
{
    const int count = table.GetCount();
    m_checked.assign(static_cast<std::size_t>(count), false);
    m_parent.assign(static_cast<std::size_t>(count), -1);
    m_children.assign(static_cast<std::size_t>(count), {});
    // The latest row at each depth of the branch being read, or -1 where there is none.
    int last[5] = {-1, -1, -1, -1, -1};
    for (int i = 0; i < count; ++i) {
        const MENU_ROW& row = table.GetRows()[i];
        int depth = row.depth;
        if (depth < 0 || depth > 4) {
            ReportAssertFailure(__FILE__, __LINE__);
            depth = std::clamp(depth, 0, 4);
        }
        int parent = -1;
        // A skipped depth is bridged: a row at depth 3 straight after one at depth 1 takes that
        // row as its parent.
        for (int d = depth - 1; d >= 0 && parent < 0; --d)
            parent = last[d];
        m_parent[static_cast<std::size_t>(i)] = parent;
        if (parent >= 0)
            m_children[static_cast<std::size_t>(parent)].push_back(i);
        m_checked[static_cast<std::size_t>(i)] = row.shown != 0;
        last[depth] = i;
        // Without this reset, a later row that skips a depth would hang from a row of the branch
        // just left.
        for (int d = depth + 1; d < 5; ++d)
            last[d] = -1;
    }
}

void CMenuChecks::Set(int row, bool checked, std::vector<int>& changed)
{
    if (IsChecked(row) == checked)
        return;
    m_checked[static_cast<std::size_t>(row)] = checked;
    changed.push_back(row);
}

void CMenuChecks::SetSubtree(int row, bool checked, std::vector<int>& changed)
{
    Set(row, checked, changed);
    for (int child : GetChildren(row))
        SetSubtree(child, checked, changed);
}

std::vector<int> CMenuChecks::SetChecked(int row, bool checked)
{
    std::vector<int> changed;
    if (row < 0 || row >= GetCount()) {
        ReportAssertFailure(__FILE__, __LINE__);
        return changed;
    }
    SetSubtree(row, checked, changed);
    // Unchecking stops climbing at the first ancestor that still has a checked child; checking
    // goes on to the root.
    for (int up = GetParent(row); up >= 0; up = GetParent(up)) {
        if (checked) {
            Set(up, true, changed);
            continue;
        }
        const auto& children = GetChildren(up);
        if (std::any_of(children.begin(), children.end(), [this](int child) { return IsChecked(child); }))
            break;
        Set(up, false, changed);
    }
    return changed;
}

std::vector<int> CMenuChecks::EnableAll()
{
    std::vector<int> changed;
    for (int i = 0; i < GetCount(); ++i)
        Set(i, true, changed);
    return changed;
}

CMenusInfo CMenuChecks::MakeTable() const
{
    CMenusInfo table;
    const int count = std::min(table.GetCount(), GetCount());
    for (int i = 0; i < count; ++i)
        table.SetShown(i, IsChecked(i));
    return table;
}

std::vector<int> CMenuChecks::CheckShownRows(const CMenusInfo& table)
{
    std::vector<int> changed;
    const int count = std::min(table.GetCount(), GetCount());
    for (int i = 0; i < count; ++i)
        if (table.GetRows()[i].shown && !IsChecked(i))
            Set(i, true, changed);
    return changed;
}
