#pragma once
// The selector's lines: which item stands on which line of the list, how the lines of the tree
// are built (the root, then below every expanded topic its shown children from the highest child
// index down), how an item's line is found, expanded, collapsed and marked for repainting. The
// list window implements ISelectorList; tests use a plain vector.

#include <atomic>
#include <cstdint>
#include <vector>

#include "selector/MultiSelection.h"

class CCollectionData;
class CElementData;

// The list that shows the lines (the selector window, or a test double).
class ISelectorList
{
public:
    virtual ~ISelectorList() = default;
    virtual int GetLineCount() const = 0;
    virtual CElementData* GetLineElement(int line) const = 0; // null outside the list
    // Inserts lines before index (at the end for the line count); false when the list refused.
    virtual bool InsertLines(int index, const std::vector<CElementData*>& elements) = 0;
    virtual void DeleteLines(int first, int count) = 0;
    virtual void DeleteAllLines() = 0;
    virtual int GetCurLine() const = 0; // -1 when none
    virtual void SetCurLineDirect(int line) = 0;
    virtual int GetTopLine() const = 0;
    virtual void SetTopLine(int line) = 0;
    virtual int GetVisibleLineCount() const = 0; // lines that fit into the client area
    virtual void InvalidateLine(int line) = 0;
    virtual void InvalidateAll() = 0;
    // The redraw lock: false locks, true unlocks; the last unlock repaints once.
    virtual bool LockRedraw(bool unlock) = 0;
    // Moves an in-place edit to its line again after the line changed.
    virtual void UpdateEditPosition() {}
    // Scrolls the current line to the place ScrollTopForCurrentLine gives; false when it gives
    // none.
    virtual bool ScrollCurrentLineTo(int offset, int extent) = 0;
    // The width of a text in the list's font with the style bits (DLF_*); 8 pixels a byte
    // where there is no font.
    virtual int MeasureText(const std::string& text, uint8_t style)
    {
        (void)style;
        return int(text.size()) * 8;
    }
    // The width in pixels a line may fill; 300 where there is no window.
    virtual int GetLineWidth() const { return 300; }
    // Forgets what the press in hand began (a drag or caption edit it may become); nothing
    // where there is no window.
    virtual void CancelMouseMode() {}
    // The text of the caption edit and the start of its selection (a byte offset); false when
    // no caption is being edited, as where there is no window.
    virtual bool GetEditText(std::string& /*text*/, int& /*selectionStart*/) const { return false; }
};

// The top line that shows the current line `current` on a page of `page` lines where it stood
// `offset` lines below the top of a page of offset + extent lines (extent 0 or less: of this
// page's size), the difference of the two pages shared above and below; the current line stays
// on the page. -1 for a negative offset, no current line or a page without a whole line.
int ScrollTopForCurrentLine(int current, int page, int offset, int extent);

// The state-word bit of an item whose selector line must be repainted.
uint32_t SelectorRepaintMark();

class CSelectorLines
{
public:
    explicit CSelectorLines(ISelectorList& list);

    ISelectorList& List() { return m_list; }
    CMultieSelection& MultiSelection() { return m_multi; }

    // Builds every line from the root: each item forgets its line, then the root and the
    // children of expanded topics get theirs. Answers the number of lines.
    int Rebuild(CElementData* root);
    // Gives an item and, when it is an expanded topic, its shown descendants lines after the
    // line given (-1: at the top); answers the number of lines inserted.
    int AddElementLines(CElementData* element, int afterLine);
    // Removes the lines of an item's shown descendants and, with removeOwn, its own line.
    void RemoveElementLines(CElementData* element, bool removeOwn);
    // The line of an item destroyed or taken out of the tree is deleted (with its subtree).
    void ForgetElement(CElementData* element);
    // A child just inserted into a shown, expanded topic gets its lines at its place.
    void InsertChildLines(CElementData* child);

    // Expanding and collapsing a topic that has a line; answers the expanded state afterwards.
    bool Expand(CCollectionData* topic);
    bool Collapse(CCollectionData* topic);
    bool ToggleExpand(CCollectionData* topic);
    // Opening a topic's line (a double click) toggles it; the root of an empty filter stays open
    // and says so instead.
    bool OpenTopic(CCollectionData* topic);

    // Modes: 0 from the last found line, 1 from one above the top visible line, 2 from the first
    // line, 3 around the last found line searching backward first; -1 when not shown.
    int FindElementLine(CElementData* element, int mode);
    int FindVisibleElementLine(CElementData* element, int mode);
    CElementData* GetElementAt(int line) const;
    CElementData* GetCurrentElement() const;

    // Marks the item's line for repainting from any thread; on the user-interface thread a forced
    // refresh (or a topic whose line shows hot spots) repaints the visible line at once.
    void RefreshElement(CElementData* element, bool force);
    void MarkSubtreeLinesDirty(CElementData* element);
    // Repaints the marked visible lines; answers how many were repainted.
    int RepaintDirtyLines();

    // A full rebuild is due at the next synchronisation (tree changes that move many lines); an
    // offset or extent of 0 or more becomes the pending scroll's (-1 keeps it).
    void RequestRebuild(int offset = -1, int extent = -1);
    // The next synchronisation, after it moved the current line, scrolls it by the pending
    // offset and extent (ISelectorList::ScrollCurrentLineTo) and forgets them; true when the top
    // line was set.
    bool ApplyPendingScroll();
    int GetPendingScrollOffset() const { return m_pendingOffset; }
    int GetPendingScrollExtent() const { return m_pendingExtent; }
    bool IsRebuildPending() const { return m_rebuildPending; }
    // The top line now, or after the rebuild when one is due.
    void SetTopLineAfterRebuild(int line);
    void ClearRebuildPending() { m_rebuildPending = false; }
    // The children of a shown topic changed their order: its lines are made again.
    void ReorderChildLines(CElementData* topic);
    // Gives an item a line, expanding its ancestors; answers its line or -1.
    int ShowElement(CElementData* element);
    // The current caption column of the active item (0 = the first); it is kept below the
    // item's column count whenever the current line changes.
    int GetCurrentColumn() const { return m_currentColumn; }
    void SetCurrentColumn(int column) { m_currentColumn = column < 0 ? 0 : column; }
    void ClampCurrentColumn(CElementData* active);

    // Select All: every shown sibling of the active item selected, expanded ones collapsed first;
    // false when the active item has no parent (the command then goes on to others).
    bool SelectAll(CElementData* active);

private:
    void ForgetLinesBelow(CElementData* element);
    void CollectLines(CElementData* element, std::vector<CElementData*>& out);
    void CollectChildLines(CCollectionData* topic, std::vector<CElementData*>& out);
    int InsertCollected(int afterLine, std::vector<CElementData*>& lines);
    int SearchForward(CElementData* element, int from, int to);
    int SearchBackward(CElementData* element, int from, int to);
    int VisibleBottom() const;
    int SubtreeEnd(int line) const; // the first line after the subtree shown from line

    ISelectorList& m_list;
    CMultieSelection m_multi;
    int m_lastFound = 0;
    int m_currentColumn = 0;
    std::atomic<bool> m_rebuildPending{true};
    std::atomic<int> m_pendingOffset{-1};
    std::atomic<int> m_pendingExtent{-1};
    int m_requestedTop = -1;
};

// The element model's selector concern and the filter mode's host, answered by a selector's
// lines: refresh, forget, redraw lock, show. Installed while a selector exists; null removes it.
void InstallSelectorLines(CSelectorLines* lines);
