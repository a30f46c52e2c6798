#include "search/ui/SearchOptionsTree.h"

#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/settings.h>

#include "foundation/AppUtil.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kStateImageSize = 15;

wxBitmap CheckBoxImage(bool checked)
{
    wxBitmap bitmap(kStateImageSize, kStateImageSize);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(wxColour(64, 64, 64)));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(1, 1, 13, 13);
    if (checked) {
        dc.SetPen(wxPen(*wxBLACK, 2));
        dc.DrawLine(4, 7, 6, 10);
        dc.DrawLine(6, 10, 11, 4);
    }
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

} // namespace

CSearchOptionsTree::CSearchOptionsTree(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : wxTreeCtrl(parent, id, pos, size, wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN)
{
    if (!CreateStateImages()) TraceOut("CSearchOptionsTree::PreSubclassWindow failed\n");
    Bind(wxEVT_LEFT_DOWN, &CSearchOptionsTree::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CSearchOptionsTree::OnLeftDouble, this);
    Bind(wxEVT_KEY_DOWN, &CSearchOptionsTree::OnKeyDown, this);
    // Activation (Enter, double click) is ours.
    Bind(wxEVT_TREE_ITEM_ACTIVATED, [](wxTreeEvent&) {});
}

bool CSearchOptionsTree::CreateStateImages()
{
    // Image 0 stays unused: state 1 is the empty box, state 2 the checked one.
    auto* images = new wxImageList(kStateImageSize, kStateImageSize, true, 3);
    const wxColour mask = *wxWHITE;
    if (images->Add(CheckBoxImage(false), mask) < 0 || images->Add(CheckBoxImage(false), mask) < 0 ||
        images->Add(CheckBoxImage(true), mask) < 0) {
        delete images;
        return false;
    }
    AssignStateImageList(images);
    return true;
}

int CSearchOptionsTree::RowOf(const wxTreeItemId& item) const
{
    for (std::size_t row = 0; row < m_items.size(); ++row)
        if (m_items[row] == item) return int(row);
    return -1;
}

void CSearchOptionsTree::Fill(uint32_t first, uint32_t second)
{
    m_state.Fill(first, second);
    Freeze();
    DeleteAllItems();
    m_items.assign(kSearchOptionRowCount, wxTreeItemId());
    const wxTreeItemId root = AddRoot("");
    const CSearchOptionRow* rows = SearchOptionTable();
    for (int row = 0; row < kSearchOptionRowCount; ++row) {
        const int parent = m_state.GetParent(row);
        m_items[std::size_t(row)] = AppendItem(parent < 0 ? root : m_items[std::size_t(parent)], CodePageToWx(rows[row].caption));
    }
    for (int row = 0; row < kSearchOptionRowCount; ++row)
        if (m_state.HasChildren(row)) Expand(m_items[std::size_t(row)]);
    ShowStates();
    Thaw();
    ScrollTo(m_items[0]);
}

void CSearchOptionsTree::ShowStates()
{
    for (int row = 0; row < int(m_items.size()); ++row)
        if (m_items[std::size_t(row)].IsOk()) SetItemState(m_items[std::size_t(row)], m_state.IsChecked(row) ? 2 : 1);
}

void CSearchOptionsTree::Notify()
{
    if (m_changed) CallAfter([this] {
        if (m_changed) m_changed();
    });
}

void CSearchOptionsTree::SetItemCheck(int row, int mode, bool notify)
{
    if (!m_state.SetItemCheck(row, CSearchOptionsState::CheckMode(mode), notify)) return;
    ShowStates();
    if (notify) Notify();
}

void CSearchOptionsTree::SetCheckByMask(uint32_t mask, bool check, bool select)
{
    const int row = FindItemByMask(mask);
    if (row < 0) return;
    if (select) {
        const wxTreeItemId item = m_items[std::size_t(row)];
        Expand(item);
        ScrollTo(item);
        SelectItem(item);
    }
    SetItemCheck(row, check ? CSearchOptionsState::Check : CSearchOptionsState::Uncheck, select);
}

void CSearchOptionsTree::OnLeftDown(wxMouseEvent& event)
{
    int flags = 0;
    const wxTreeItemId item = HitTest(event.GetPosition(), flags);
    const int row = RowOf(item);
    if (row < 0 || (flags & wxTREE_HITTEST_ONITEMBUTTON) ||
        !(flags & (wxTREE_HITTEST_ONITEMSTATEICON | wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMICON))) {
        event.Skip();
        return;
    }
    SetFocus();
    SelectItem(item);
    const long now = event.GetTimestamp();
    const bool secondPress = row == m_lastPressRow && now - m_lastPressTime >= 0 &&
                             now - m_lastPressTime <= wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
    m_lastPressTime = now;
    m_lastPressRow = row;
    if (!secondPress) SetItemCheck(row, CSearchOptionsState::Toggle, true);
}

void CSearchOptionsTree::OnLeftDouble(wxMouseEvent& event)
{
    int flags = 0;
    const int row = RowOf(HitTest(event.GetPosition(), flags));
    if (row < 0 || (flags & wxTREE_HITTEST_ONITEMBUTTON)) {
        event.Skip();
        return;
    }
    m_lastPressRow = -1;
    m_state.DoubleClick(row);
    ShowStates();
    Notify();
}

void CSearchOptionsTree::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_SPACE && !event.HasAnyModifiers()) {
        const int row = RowOf(GetFocusedItem().IsOk() ? GetFocusedItem() : GetSelection());
        if (row >= 0) SetItemCheck(row, CSearchOptionsState::Toggle, true);
        return;
    }
    event.Skip();
}
