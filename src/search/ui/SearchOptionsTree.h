#pragma once
// The options tree of the search dialogs: the rows of SearchOptionTable with a check box each
// (two state images drawn here). Clicks, Space and double clicks change the rows by the rules of
// CSearchOptionsState; after every user change the dialog's handler runs once the change is
// done (message 3040, posted as a later call).

#include <wx/treectrl.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "search/SearchOptions.h"

class CSearchOptionsTree : public wxTreeCtrl
{
public:
    // Message 3040 of the dialogs.
    static constexpr int kChangedMessage = 3040;

    CSearchOptionsTree(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size);

    void Fill(uint32_t first, uint32_t second);
    void CollectMasks(uint32_t& first, uint32_t& second) const { m_state.CollectMasks(first, second); }
    // mode 0 check, 1 uncheck, 2 toggle.
    void SetItemCheck(int row, int mode, bool notify);
    int FindItemByMask(uint32_t mask) const { return m_state.FindItemByMask(mask); }
    // With select the row is expanded, scrolled to the top and selected, and the parent told.
    void SetCheckByMask(uint32_t mask, bool check, bool select);
    bool IsRowChecked(int row) const { return m_state.IsChecked(row); }
    wxTreeItemId GetRowItem(int row) const { return row >= 0 && row < int(m_items.size()) ? m_items[std::size_t(row)] : wxTreeItemId(); }
    int RowOf(const wxTreeItemId& item) const;
    // What message 3040 runs in the dialog.
    void SetChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

protected:
    virtual bool CreateStateImages();

private:
    void ShowStates();
    void Notify();
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDouble(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    CSearchOptionsState m_state;
    std::function<void()> m_changed;
    std::vector<wxTreeItemId> m_items;
    // The second press of a double click arrives as a press too; it must not toggle again.
    long m_lastPressTime = 0;
    int m_lastPressRow = -1;
};
