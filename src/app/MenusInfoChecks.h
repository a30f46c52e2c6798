#pragma once
// The check marks of the menu table as the Menu options page shows them: one mark per row in a
// tree by depth. A mark set runs down to the row's descendants and up to its ancestors; a mark
// cleared runs down and takes every ancestor left without a checked child.

#include <vector>

#include "app/MenusInfo.h"

class CMenuChecks
{
public:
    CMenuChecks() = default;
    explicit CMenuChecks(const CMenusInfo& table) { Fill(table); }

    // Marks and tree from the table's rows and shown flags; rows deeper than 4 are reported and
    // hang from the deepest row above them.
    void Fill(const CMenusInfo& table);

    int GetCount() const { return static_cast<int>(m_checked.size()); }
    bool IsChecked(int row) const { return m_checked[static_cast<std::size_t>(row)]; }
    int GetParent(int row) const { return m_parent[static_cast<std::size_t>(row)]; }
    const std::vector<int>& GetChildren(int row) const { return m_children[static_cast<std::size_t>(row)]; }

    // Checks or unchecks the row with the runs above; answers the rows whose mark changed.
    std::vector<int> SetChecked(int row, bool checked);
    std::vector<int> Toggle(int row) { return SetChecked(row, !IsChecked(row)); }
    // Checks every unchecked row; answers the rows that changed (none: nothing to apply).
    std::vector<int> EnableAll();

    // A fresh built-in table with each row shown as its mark says (rows of level 0 always).
    CMenusInfo MakeTable() const;
    // Checks again the unchecked rows the table shows anyway; answers the rows that changed.
    std::vector<int> CheckShownRows(const CMenusInfo& table);

private:
    void Set(int row, bool checked, std::vector<int>& changed);
    void SetSubtree(int row, bool checked, std::vector<int>& changed);

    std::vector<bool> m_checked;
    std::vector<int> m_parent;
    std::vector<std::vector<int>> m_children;
};
