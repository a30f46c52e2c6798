#pragma once
// The selector: the list of the item tree on the list engine, and the pane window that holds it,
// follows the active item and rebuilds the list when asked.

#include <wx/panel.h>
#include <wx/timer.h>

#include "selector/SelectorKeys.h"
#include "selector/SelectorLines.h"
#include "selector/ui/XListBox.h"
#include "foundation/CommandIds.h"

class TFXDataTip;

class CCollectionData;
class COleDataSource;

class CSelector : public XListBox, public ISelectorList, public ISelectorKeyHost
{
public:
    CSelector();
    ~CSelector() override;
    bool Create(wxWindow* parent, wxWindowID id);

    CSelectorLines& Lines() { return m_lines; }
    CMultieSelection& MultiSelection() { return m_lines.MultiSelection(); }
    CElementData* GetElementAt(int line) const { return m_lines.GetElementAt(line); }
    CElementData* GetCurrentElement() const { return m_lines.GetCurrentElement(); }
    int FindElementLine(CElementData* element, int mode) { return m_lines.FindElementLine(element, mode); }
    void RefreshElement(CElementData* element, bool force) { m_lines.RefreshElement(element, force); }

    // ---- ISelectorList -------------------------------------------------------------------------
    int GetLineCount() const override { return XListBox::GetLineCount(); }
    CElementData* GetLineElement(int line) const override;
    bool InsertLines(int index, const std::vector<CElementData*>& elements) override;
    void DeleteLines(int first, int count) override { DeleteLineRange(first, count); }
    void DeleteAllLines() override { XListBox::DeleteAllLines(); }
    int GetCurLine() const override { return XListBox::GetCurLine(); }
    void SetCurLineDirect(int line) override { SetCurLineQuiet(line); }
    int GetTopLine() const override { return XListBox::GetTopLine(); }
    void SetTopLine(int line) override { XListBox::SetTopLine(line); }
    int GetVisibleLineCount() const override { return XListBox::GetVisibleLineCount(); }
    void InvalidateLine(int line) override { XListBox::InvalidateLine(line); }
    void InvalidateAll() override { Refresh(false); }
    bool LockRedraw(bool unlock) override { return XListBox::LockRedraw(unlock); }
    bool ScrollCurrentLineTo(int offset, int extent) override { return XListBox::ScrollCurrentLineTo(offset, extent); }
    int MeasureText(const std::string& text, uint8_t style) override { return MeasureStyledText(text, style); }
    int GetLineWidth() const override
    {
        const int width = GetClientSize().GetWidth();
        return width > 0 ? width : ISelectorList::GetLineWidth();
    }
    void CancelMouseMode() override;
    bool GetEditText(std::string& text, int& selectionStart) const override;

    // ---- The engine's questions ----------------------------------------------------------------
    std::string GetDisplayLine(int line) override;
    void FreeLineData(void* /*datum*/) override {} // items belong to their topics
    bool CanSelectLine(int line) override;
    std::string GetLineText(int line) override;
    bool SetLineText(int line, const std::string& text) override;
    wxRect GetEditRect() override;
    bool IsMultiLine() const override { return false; }
    bool IsElementSelected(const void* datum) override;
    bool IsLineSelected(int line) override;
    bool HasMultiSelection() override { return MultiSelection().HasMultiSelection(); }
    COLORREF GetBackgroundColor() const override;
    COLORREF GetTextColor() const override;
    // The edited item's caption colour, "Selector Text" for the default.
    COLORREF GetEditTextColor() const override;
    void DrawFocus(wxDC& dc, const wxRect& rect, bool selected) override;
    // The size bar of a sibling of the active item in the band's rightmost 100 pixels, while
    // "ShowSelectorSizeBar" is on.
    void DrawLineExtras(wxDC& dc, const RECT& band, int line) override;
    // Once after the active item moved to another topic: the size-bar strip is repainted.
    void RepaintSizeBarsIfDue();
    // The selector's size for the active item (FitSelectorSizeToActiveItem); true when it
    // changes, or with checkOnly would change.
    bool FitSizeToActiveItem(bool force, bool checkOnly);
    // Takes the colour set again: icons for the background's lightness, the box and every line.
    void ApplyColours();
    bool FocusesWholeLine() const override { return false; }
    int DrawItemIcon(wxDC& dc, int line, int x, int y) override;
    bool OnIconClicked(int line, int icon) override;
    void OnLineClicked(int line, bool ctrl, bool shift) override;
    void OnLineOpened(int line) override;
    void OnShiftMove(int line) override;
    std::string GetIconTipText(int line, int icon) override;
    TFXDataTip* GetDataTip() const { return m_dataTip; }

    // ---- Keys and mouse ------------------------------------------------------------------------
    bool HandleListKey(wxKeyEvent& event) override;
    void HandleLeftDown(wxMouseEvent& event) override;
    void HandleLeftDouble(wxMouseEvent& event) override;
    // The right button: the line is activated (a selected line keeps the multi-selection) and the
    // item's context menu opens unless the point lies right of the line's content.
    void HandleRightUp(wxMouseEvent& event);
    // The active item's menu at its line's top left corner, 10 pixels in.
    void ShowKeyboardContextMenu();
    int GetCurrentColumn() const { return m_lines.GetCurrentColumn(); }
    void SetCurrentColumn(int column) { m_lines.SetCurrentColumn(column); }
    // The caption column of a line under a client point, -1 when the point lies on none.
    int ColumnFromPoint(int line, const wxPoint& point);
    void SendCommand(int command) override;
    void BeginCaptionEdit() override { BeginEdit(); }
    // The Insert key: the main window's Insert menu, below the current line.
    void OpenInsertMenu() override;
    void RefreshCurrentLine() override { InvalidateLine(XListBox::GetCurLine()); }

    // ---- Caption editing ---------------------------------------------------------------------
    void BeginEdit(int initialKey = 0, bool keyIsKeyDown = false) override;
    void EndEdit() override;
    void CancelEdit() override;
    bool EndEditSplit(std::string& rest) override;
    // Selects the whole text of the edit, so that typing replaces the caption.
    void SelectWholeEdit();
    // Pastes the clipboard's text into the caption edit; Tabs in the result, which would make
    // columns, are offered to be replaced with spaces.
    void PasteIntoEdit();
    // Stamp commands 713-715: the stamp text replaces the edit's selection.
    void InsertStampIntoEdit(int command);
    // Spell-checks the edit's selected text with the misspelled-word dialog (command 61672); the
    // spelling command 784 checks the whole text when nothing is selected.
    void SpellCheckEdit(bool wholeWithoutSelection);
    // A caption check's word: the edit opens on the item's line at the caption column (or stays
    // open there) with the word's bytes [start, start + length) selected; false when it cannot.
    bool ShowSpellWord(CElementData* item, int column, long start, long length);
    bool OnEditKeyDown(int key, bool shift, bool ctrl) override;
    bool OnEditChar(int key) override;
    XEdit* CreateEditControl() override;
    bool IsColumnMode() const { return m_columnMode; }

    // ---- Clipboard -----------------------------------------------------------------------------
    // Kind 0 the selected items, 1 the current column's texts of every shown sibling, other kinds
    // the current column's texts of the selected items. A failure shows "Too many items.".
    bool CopySelection(int kind);
    // Copies as CopySelection and then deletes what was copied: the items (kind 0) or the
    // current column's texts (1 and 2, see DeleteSelectionTexts); false, keeping everything,
    // when the copy failed.
    bool CutSelection(int kind);
    // Removes the current column (kind 1: its text and one separator, so later columns move
    // left) or its text (kind 2) from the selected items' captions as one undo step. A read-only
    // item stops it and the captions changed before are put back. True when all were handled
    // and one changed.
    bool DeleteSelectionTexts(int kind);
    // Pastes the items of the clipboard's "Multi Selection Format" into the topic.
    bool PasteSelection(CCollectionData* topic);
    // The selected items from the top line down (the current item when none is selected).
    std::vector<CElementData*> SelectedItems();

    // ---- Drag and drop -------------------------------------------------------------------------
    // The item at a drop point, the drop code of the place and the topic that would receive the
    // drop; null when no line takes it (code 0 no line, -1 refused).
    CElementData* HitTestDrop(const wxPoint& point, int& line, int& code, CElementData*& target);
    // Whether a drop may land there; a refusal's reason goes to the status bar. Data from
    // elsewhere is judged by the formats it offers.
    bool CanDropHere(CElementData* element, int code, CElementData* target, const COleDataSource* offered = nullptr);
    // A drag over the list: the effect the drop would have (0 none, 1 copy, 2 move), with the
    // drop mark moved to the place.
    int DragOver(const wxPoint& point, int effect, const COleDataSource* offered = nullptr);
    bool CanLink(const COleDataSource& data) override;
    int DragEnter(const COleDataSource& data, const POINT& point) override;
    int DragOver(const COleDataSource& data, const POINT& point) override;
    void DragLeave() override;
    bool Drop(const COleDataSource& data, int effect, const POINT& point) override;
    int DragDelayElapsed(const COleDataSource& data, int effect, int allowed, const POINT& point) override;
    // Drops the item dragged from this selector, or outside data, at the point. False, after
    // "Drag NOT successful!" unless the drop was refused silently, when nothing was placed.
    bool DropAt(const wxPoint& point, int effect, const COleDataSource* outside);
    // The line where the running drag started, -1 when it did not start here.
    int GetDragLine() const { return m_dragLine; }

private:
    void InstallDropTarget();
    void HandleMotion(wxMouseEvent& event) override;
    void DetectDrag(wxMouseEvent& event);
    // The data tip of the point: a status icon's tip, else the full caption of a cut line.
    std::string DataTipText(const wxPoint& point);
    bool HasDragFeedback(int line) const override { return line >= 0 && line == m_markLine; }
    void DrawDragFeedback(wxImage& pixels, int line, int width) override;
    void RemoveDragFeedback() override;
    CDropPoint DropPointFor(int line, const wxPoint& point) const;
    // Drags the item of a line (a press on the current line that moved far enough).
    void StartItemDrag(int line);
    void SetDropMark(int line, int code, CElementData* topic = nullptr);
    void SelectPlaced(const std::vector<CElementData*>& placed);

    void AfterEditEnded(CElementData* item, bool changed);
    // Ends the edit and begins it again on the current line; caret: a character position, -1 the
    // end, or with caretX >= 0 the position under that x.
    void RestartEdit(long caret, int caretX = -1);
    void MoveEditToLine(int line, int column, long caret, int caretX = -1);
    void SplitTopicCaption(CElementData* item);
    // Joins from the caption edit: the edited item into the one on the line above, or the item
    // below into the edited one; editing goes on at the join.
    void JoinEditedIntoAbove(CElementData* item, int line);
    void JoinBelowIntoEdited(CElementData* item);
    // The caption edit's keys by group: what a key acts on is the edited item, its line and
    // column and the edit's caret and selection. Each returns whether the edit handles the key too.
    struct CEditKeyContext {
        XEdit* edit;
        CElementData* item;
        long from, caret, end;
        bool noSelection;
        int column, line, columnCount;
    };
    bool OnEditEnterKey(const CEditKeyContext& at, bool ctrl);
    bool OnEditTabKey(const CEditKeyContext& edited, bool shift, bool ctrl);
    bool OnEditUpDownKey(const CEditKeyContext& at, int key, bool shift, bool ctrl);
    bool OnEditLeftKey(const CEditKeyContext& at, bool ctrl);
    bool OnEditRightKey(const CEditKeyContext& at, bool ctrl);
    bool OnEditBackKey(const CEditKeyContext& at);
    bool OnEditDeleteKey(const CEditKeyContext& at);
    bool MergeEditedLines(CElementData* receiver, CElementData* source);
    bool IsLineEditable(int line);
    std::string TextBeforeCaret() const;

    CSelectorLines m_lines;
    CSelectorKeys m_keys{m_lines, *this};
    bool m_columnMode = false;
    bool m_beginGuard = false;
    bool m_mouseClick = false;
    bool m_shiftMove = false;
    bool m_measuringCaption = false;
    // The line pressed that may start a drag, and where; the running drag's start line and time.
    int m_pressLine = -1;
    // Counts the cancels of the mouse mode: a press whose icon click cancelled it ends there.
    unsigned m_mouseModeCancels = 0;
    // The topic whose icon a press opened or closed last, when, and how it was before: the two
    // presses of a double click on the icon open or close it once.
    CCollectionData* m_iconToggled = nullptr;
    DWORD m_iconToggleTick = 0;
    bool m_expandedBeforeIcon = false;
    wxPoint m_pressPoint;
    int m_singleOnRelease = -1; // a selected line pressed: selected alone unless it is dragged
    int m_dragLine = -1;
    // The drop mark shown: its line and code (-1: none).
    int m_markLine = -1;
    int m_markCode = 0;
    CElementData* m_markTopic = nullptr; // compared only: the topic that would take the drop
    TFXDataTip* m_dataTip = nullptr; // owned: a window of the list's frame
};

class CSelectorBox : public wxPanel
{
public:

    CSelectorBox();
    ~CSelectorBox() override;
    bool Create(wxWindow* parent, const wxRect& rect);

    CSelector& Selector() { return *m_selector; }
    // The offset and extent (0 or more) scroll the current line once rebuilt.
    void RequestRebuild(int offset = -1, int extent = -1) { m_selector->Lines().RequestRebuild(offset, extent); }
    void Rebuild();
    // Rebuilds when a rebuild is pending or the root changed since the last; false when the
    // lines stood.
    bool RebuildIfDue();
    // Follows the active item: a pending rebuild, the current line, the marked lines, and a
    // pending caption edit.
    void SyncSelection();
    void RequestCaptionEdit();
    bool IsCaptionEditPending() const { return m_captionEditPending; }
    void CancelCaptionEdit() { m_captionEditPending = false; }
    bool SyncSelectionIfBuilt();
    void RemoveElementLine(CElementData* element);

private:
    void OnIdle(wxIdleEvent& event);

    CSelector* m_selector = nullptr;
    CElementData* m_builtRoot = nullptr;
    // The active item the idle check last locked the redraw for (compared, never followed).
    const CElementData* m_idleFitChecked = nullptr;
    bool m_captionEditPending = false;
    wxTimer m_captionEditTimer; // the slow second click's edit is due after the double-click time
};

// The in-place edit of the selector made last serves the caption checks of the spelling
// dialog; a selector going away takes itself out.
void InstallSelectorSpellEditor(CSelector* selector);
void RemoveSelectorSpellEditor(CSelector* selector);
// The slow second click: an item armed for caption editing (null disarms) and whether its edit
// is due now (the double-click time has passed since arming).
void ArmClickToEdit(CElementData* element);
bool ClickToEditDue(CElementData* element);

// The selector box the program's main window shows (null while there is none).
CSelectorBox* GetMainSelectorBox();
// Makes the main window's selector box inside its selector pane (the main window's pane maker).
wxWindow* CreateSelectorPane(wxWindow* pane);
