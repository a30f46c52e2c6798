#pragma once
// The selector: the list of the item tree on the list engine, and the pane window that holds it,
// follows the active item and rebuilds the list when asked.

#include <wx/panel.h>

#include "selector/SelectorLines.h"
#include "selector/ui/XListBox.h"

class CCollectionData;

class CSelector : public XListBox, public ISelectorList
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
    bool FocusesWholeLine() const override { return false; }
    int DrawItemIcon(wxDC& dc, int line, int x, int y) override;
    bool OnIconClicked(int line, int icon) override;
    void OnLineClicked(int line, bool ctrl, bool shift) override;
    void OnLineOpened(int line) override;
    void OnShiftMove(int line) override;
    std::string GetIconTipText(int line, int icon) override;

private:
    CSelectorLines m_lines;
    bool m_mouseClick = false;
    bool m_shiftMove = false;
    bool m_measuringCaption = false;
};

class CSelectorBox : public wxPanel
{
public:
    // Control ids of the box and the list.
    enum { ID_SELECTOR_BOX = 12, ID_SELECTOR_LIST = 755 };

    CSelectorBox();
    ~CSelectorBox() override;
    bool Create(wxWindow* parent, const wxRect& rect);

    CSelector& Selector() { return *m_selector; }
    void RequestRebuild() { m_selector->Lines().RequestRebuild(); }
    void Rebuild();
    // Follows the active item: a pending rebuild, the current line, the marked lines.
    void SyncSelection();
    bool SyncSelectionIfBuilt();
    void RemoveElementLine(CElementData* element);

private:
    void OnIdle(wxIdleEvent& event);

    CSelector* m_selector = nullptr;
    CElementData* m_builtRoot = nullptr;
};

// The selector box the program's main window shows (null while there is none).
CSelectorBox* GetMainSelectorBox();
// Makes the main window's selector box inside its selector pane (the main window's pane maker).
wxWindow* CreateSelectorPane(wxWindow* pane);
