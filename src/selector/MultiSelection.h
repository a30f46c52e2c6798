#pragma once
// The selector's multi-selection: selected lines that all show children of one topic, in
// ascending line order, with an anchor (the fixed end of a Shift range) and a caret (the line
// touched last). Entries hold weak references, so an item destroyed by another path while it is
// selected drops out instead of dangling.

#include <vector>

#include "elements/ElemData.h"

class CSelectorLines;

class CMultieSelection
{
public:
    struct CSingleSelection {
        int line = -1;
        CElementRef element;
    };

    explicit CMultieSelection(CSelectorLines& lines) : m_lines(lines) {}
    virtual ~CMultieSelection() = default;
    CMultieSelection(const CMultieSelection&) = delete;
    CMultieSelection& operator=(const CMultieSelection&) = delete;

    void Clear();
    void SelectSingle(int line);
    bool Toggle(int line);
    // Ctrl-click (shift false) and Shift-click or Shift with a key (shift true).
    bool Extend(int line, bool shift);
    void Remove(int line);
    int IndexOfLine(int line) const;
    bool IsContiguous(bool withRange);
    void CollapseIfExpanded(CElementData* element);

    bool IsElementSelected(const CElementData* element);
    bool IsLineSelected(int line);
    bool HasMultiSelection() { return Count() > 1; }
    // Entries whose items still exist (destroyed ones are dropped first).
    const std::vector<CSingleSelection>& Entries();
    int Count() { return int(Entries().size()); }
    CElementData* GetParent() const { return m_parent.Get(); }
    int GetAnchor() const { return m_anchor; }
    int GetCaret() const { return m_caret; }
    // Line numbers after lines were inserted (delta > 0) or deleted (delta < 0) below a line.
    void ShiftLines(int afterLine, int delta);
    // Entries on deleted lines [first, end) leave without touching the caret's other meaning.
    void DropLines(int first, int end);

private:
    void DropVanished();
    bool SharesParent(CElementData* element) const;
    void AddSiblingsBetween(int startLine, int targetLine);

    CSelectorLines& m_lines;
    std::vector<CSingleSelection> m_entries;
    CElementRef m_parent;
    bool m_hasParent = false;
    int m_anchor = -1;
    int m_caret = -1;

public:
    bool m_bEditFlag = false; // scratch flag of the bulk operations
};
