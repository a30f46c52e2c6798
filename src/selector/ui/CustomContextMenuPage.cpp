/*
 * Builds an options page with a list of kinds on the left and, on the right, a list of commands
 * whose boxes show ticked, empty or mixed. The edits go into m_menu, copied from
 * theCustomContextMenu when the page is made; OnOK copies it back, so a page closed without OnOK
 * leaves the program's choices alone. Choosing kinds rebuilds m_lines from the copy, and the
 * command list draws straight from m_lines. A box click or Space takes the opposite way: the list
 * works out the new state and SetLinesState writes it to m_lines and the copy together.
 */
#include "selector/ui/CustomContextMenuPage.h"

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/vlbox.h>

#include <algorithm>

#include "app/BarSettings.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kGap = 6;
constexpr int kBox = 15;
constexpr int kBoxMargin = 3;

// The three boxes of the command lines, by state: mixed grey, empty, ticked.
wxBitmap MakeStateBox(int state)
{
    wxBitmap bitmap(kBox, kBox);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const wxColour frame(128, 128, 128);
    dc.SetPen(wxPen(frame));
    dc.SetBrush(state == CCustomMenuLine::Mixed ? wxBrush(wxColour(192, 192, 192)) : *wxWHITE_BRUSH);
    dc.DrawRectangle(1, 1, kBox - 2, kBox - 2);
    if (state == CCustomMenuLine::Shown) {
        dc.SetPen(wxPen(*wxBLACK, 2));
        dc.DrawLine(4, 7, 6, 10);
        dc.DrawLine(6, 10, 11, 4);
    }
    // The bitmap must leave the memory DC before it is used elsewhere; wxWidgets does not allow
    // drawing a bitmap that is still selected into another DC.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

} // namespace

// The command lines with their boxes. A click on a box toggles that line; Space sets every
// selected line to the value the first selected line decides.
class CCustomContextMenuList : public wxVListBox
{
public:
    explicit CCustomContextMenuList(CdCustomContextMenu& page)
        : wxVListBox(&page, CdCustomContextMenu::IDC_COMMANDS, wxDefaultPosition, wxSize(300, 240),
                     wxLB_MULTIPLE | wxBORDER_SUNKEN),
          m_page(page)
    {
        // The state value is the index into m_boxes, so the order of the pictures must follow the
        // state numbers that MakeStateBox tests.
        for (int state = 0; state < 3; ++state)
            m_boxes[state] = MakeStateBox(state);
        Bind(wxEVT_LEFT_DOWN, &CCustomContextMenuList::OnLeftDown, this);
        Bind(wxEVT_KEY_DOWN, &CCustomContextMenuList::OnKeyDown, this);
    }

    // The rectangle of a line's box in client coordinates.
    wxRect GetBoxRect(size_t line) const
    {
        // GetItemRect gives an empty rectangle for a line scrolled out of view, so the result is
        // of use for visible lines only. The centring must match OnDrawItem, or clicks miss the
        // drawn box: in a 19 pixel row the box starts (19 - 15) / 2 = 2 pixels down.
        const wxRect rect = GetItemRect(line);
        return wxRect(rect.x + kBoxMargin, rect.y + (rect.height - kBox) / 2, kBox, kBox);
    }

private:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override
    {
        const auto& lines = m_page.GetLines();
        // RebuildCommandList replaces m_lines before it sets the new item count, so the count can
        // briefly be larger than the vector.
        if (n >= lines.size())
            return;
        // Keeps the index inside the three pictures whatever number the line carries.
        const int state = std::clamp(lines[n].state, 0, 2);
        dc.DrawBitmap(m_boxes[state], rect.x + kBoxMargin, rect.y + (rect.height - kBox) / 2);
        dc.SetTextForeground(IsSelected(n) ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)
                                           : wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT));
        const wxString text = CodePageToWx(CCustomContextMenu::GetCommandText(lines[n].command));
        dc.DrawText(text, rect.x + kBox + 2 * kBoxMargin, rect.y + (rect.height - dc.GetCharHeight()) / 2);
    }
    // At least 19 pixels, which leaves two above and two below the box; a taller font makes the
    // row taller.
    wxCoord OnMeasureItem(size_t) const override { return std::max(kBox + 4, GetCharHeight() + 4); }

    void OnLeftDown(wxMouseEvent& event)
    {
        // A hit on the box is consumed, so the selection stays as it was and only this line
        // toggles. The focus then has to be set by hand, because the list's own click handling
        // does not run. Clicks beside the box are skipped on to that handling and select as usual.
        const int line = VirtualHitTest(event.GetY());
        if (line != wxNOT_FOUND && GetBoxRect(size_t(line)).Contains(event.GetPosition())) {
            const auto& lines = m_page.GetLines();
            if (size_t(line) < lines.size())
                m_page.SetLinesState({size_t(line)}, ToggledState(lines[size_t(line)].state));
            SetFocus();
            return;
        }
        event.Skip();
    }

    void OnKeyDown(wxKeyEvent& event)
    {
        if (GetItemCount() == 0 && MovesInTheList(event.GetKeyCode()))
            return; // the list control asserts on moves in an empty list
        if (event.GetKeyCode() != WXK_SPACE || event.HasAnyModifiers()) {
            event.Skip();
            return;
        }
        std::vector<size_t> selected;
        unsigned long cookie = 0;
        for (int line = GetFirstSelected(cookie); line != wxNOT_FOUND; line = GetNextSelected(cookie))
            selected.push_back(size_t(line));
        const auto& lines = m_page.GetLines();
        if (!selected.empty() && selected.front() < lines.size())
            m_page.SetLinesState(selected, ToggledState(lines[selected.front()].state));
    }

    static bool MovesInTheList(int key)
    {
        switch (key) {
        case WXK_SPACE: case WXK_HOME: case WXK_END: case WXK_UP: case WXK_DOWN: case WXK_LEFT: case WXK_RIGHT:
        case WXK_PAGEUP: case WXK_PAGEDOWN: case WXK_NUMPAD_HOME: case WXK_NUMPAD_END: case WXK_NUMPAD_UP:
        case WXK_NUMPAD_DOWN: case WXK_NUMPAD_PAGEUP: case WXK_NUMPAD_PAGEDOWN:
            return true;
        default:
            return false;
        }
    }

    CdCustomContextMenu& m_page;
    wxBitmap m_boxes[3];
};

CdCustomContextMenu::CdCustomContextMenu(wxWindow* parent)
    : COptionsPage(parent, IDD, "Custom Context Menu"), m_menu(theCustomContextMenu)
{
    m_elements = new wxListBox(this, IDC_ELEMENTS, wxDefaultPosition, wxSize(170, 240), 0, nullptr,
                               wxLB_EXTENDED | wxLB_NEEDED_SB);
    // Appended in kind order to an unsorted list box, so a position in the list is the kind's
    // index; SelectedKinds relies on that.
    for (int kind = 0; kind < m_menu.GetKindCount(); ++kind)
        m_elements->Append(CodePageToWx(m_menu.GetKind(kind).GetName()));
    m_commands = new CCustomContextMenuList(*this);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, "Program Menu items"), 0, wxBOTTOM, kGap / 2);
    left->Add(m_elements, 1, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, "Right-Click Menu items"), 0, wxBOTTOM, kGap / 2);
    right->Add(m_commands, 1, wxEXPAND);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(left, 0, wxEXPAND | wxRIGHT, kGap);
    lists->Add(right, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_ENABLE_ALL, "Enable &All"), 0, wxRIGHT, kGap);
    buttons->Add(new wxButton(this, IDC_RESTORE_DEFAULTS, "&Restore Defaults"));
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(lists, 1, wxEXPAND | wxALL, kGap);
    all->Add(buttons, 0, wxALL, kGap);
    SetSizerAndFit(all);

    m_elements->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { RebuildCommandList(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EnableAll(); }, IDC_ENABLE_ALL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RestoreDefaults(); }, IDC_RESTORE_DEFAULTS);
    // RebuildCommandList does nothing until this is set, so it has to come before the first call.
    m_initialised = true;
    RebuildCommandList();
}

wxVListBox* CdCustomContextMenu::GetCommandList() const { return m_commands; }

bool CdCustomContextMenu::OnOK()
{
    theCustomContextMenu = m_menu;
    return true;
}

void CdCustomContextMenu::EnableAll()
{
    m_menu.ShowAllCommands();
    RebuildCommandList();
}

void CdCustomContextMenu::RestoreDefaults()
{
    // The level is read at the time of the call, so calling this again after the level changed
    // gives the new level's defaults.
    m_menu.RestoreDefaults(theBarSettings.complexityLevel);
    RebuildCommandList();
}

std::vector<int> CdCustomContextMenu::SelectedKinds() const
{
    wxArrayInt selections;
    m_elements->GetSelections(selections);
    std::vector<int> kinds(selections.begin(), selections.end());
    // The order in which the list box reports its selections is not relied on; the result is
    // ascending.
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

void CdCustomContextMenu::RebuildCommandList()
{
    if (!m_initialised)
        return;
    // The lines are replaced first, then the old selection is dropped, since its indexes belonged
    // to the previous lines.
    m_lines = BuildCustomMenuLines(m_menu, SelectedKinds());
    m_commands->DeselectAll();
    m_commands->SetItemCount(m_lines.size());
    m_commands->Refresh();
}

void CdCustomContextMenu::SetLinesState(const std::vector<size_t>& lines, int state)
{
    // Changes the lines in place rather than rebuilding them, so the list keeps its selection and
    // scroll position. Indexes out of range and lines already in the state are skipped. A mixed
    // line set to Shown becomes shown in each selected kind; any state other than Shown hides the
    // command there.
    const std::vector<int> kinds = SelectedKinds();
    for (size_t line : lines) {
        if (line >= m_lines.size() || m_lines[line].state == state)
            continue;
        m_lines[line].state = state;
        SetCommandShownInKinds(m_menu, kinds, m_lines[line].command, state == CCustomMenuLine::Shown);
        m_commands->RefreshRow(line);
    }
}

void RegisterCustomContextMenuPage()
{
    // Each call of the factory makes a new page, which starts again from the program's current
    // choices.
    RegisterOptionsPage(CdCustomContextMenu::kPageNumber, [](wxWindow* parent) { return new CdCustomContextMenu(parent); });
}
