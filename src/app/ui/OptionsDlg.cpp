/*
 * Turns page makers registered by number into the windows of one modal dialog, with a tree whose
 * selection decides which page shows. AddEntries builds m_entries from the page table; the
 * constructor then measures captions and pages, lays out the window and selects the first page.
 * Tree events, SelectPage and a refused OK all lead to SelectEntry, which alone switches
 * m_current. OK walks the shown pages twice, checking and then storing, while Cancel and passed-on
 * messages reach every page made. The maker table and the open flag live outside any dialog.
 */
#include "app/ui/OptionsDlg.h"

#include "foundation/ui/WindowUtilWx.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "app/App.h"
#include "app/AppSettings.h"
#include "app/OptionsPages.h"
#include "app/ui/AppWindowUtil.h"
#include "app/ui/MainFRM.h"
#include "foundation/CommandIds.h"
#include "foundation/AppUtil.h"
#include "foundation/HelpTopic.h"
#include "platform/ui/WxDialogButtons.h"
#include "views/ui/DocDialogs.h"

namespace {

// The map is built on the first call, so a registration that runs during another file's static
// initialisation still finds it alive. Its order by key gives GetRegisteredOptionsPages its
// ascending numbers.
std::map<int, OptionsPageMaker>& Makers()
{
    static std::map<int, OptionsPageMaker> makers;
    return makers;
}

// User-interface thread only.
bool g_dialogOpen = false;

constexpr int kTreeWidth = 190;
constexpr int kMargin = 8;

// GetMetric answers -1 where the platform has no such metric, so 0 or less falls back to 24 pixels
// and the band keeps a height.
int CaptionHeight()
{
    const int height = wxSystemSettings::GetMetric(wxSYS_CAPTION_Y);
    return height > 0 ? height : 24;
}

// Leads from a tree item back to its place in m_entries. The tree owns the object and deletes it
// with the item; the index is final once AddEntries has renumbered the items.
class CEntryData : public wxTreeItemData
{
public:
    explicit CEntryData(int index) : index(index) {}
    int index;
};

} // namespace

// One line of the tree. Entries are held through unique_ptr so that plain pointers to them, such
// as m_current, stay good when the vector grows or shifts. The page is a child window, destroyed
// by its parent and not by the entry.
struct CGlobalOptionsDialog::Entry {
    const COptionsPageRow* row = nullptr;
    COptionsPage* page = nullptr; // none for a group node
    wxString caption;
    wxTreeItemId item;
    // Set when SelectEntry first shows the page and never cleared; OnOk checks and stores only
    // pages with it set.
    bool shown = false;
};

COptionsPage::COptionsPage(wxWindow* parent, int dialogId, const wxString& title)
    : wxPanel(parent, dialogId), m_title(title)
{
}

wxCheckBox* COptionsPage::AddBoldCheck(wxSizer* sizer, int id, const char* text, bool value, int sides)
{
    constexpr int kGap = 6;
    auto* box = new wxCheckBox(this, id, text);
    box->SetValue(value);
    MakeLabelBold(box);
    sizer->Add(box, 0, sides, kGap);
    return box;
}

// Climbs the parents because the page sits in the page area, not directly in the dialog. CallAfter
// lets the calling handler finish before any page reacts, and since the call is queued on the
// dialog it is dropped if the dialog is destroyed first.
void COptionsPage::PostToDialog(int message)
{
    for (wxWindow* up = GetParent(); up; up = up->GetParent())
        if (auto* dialog = dynamic_cast<CGlobalOptionsDialog*>(up)) {
            dialog->CallAfter([dialog, message] { dialog->PassToPages(message); });
            return;
        }
}

// Registering a number again replaces its maker. An empty maker stays in the map under its number,
// which is why the lookups test the maker as well as the key.
void RegisterOptionsPage(int number, OptionsPageMaker maker) { Makers()[number] = std::move(maker); }

std::vector<int> GetRegisteredOptionsPages()
{
    std::vector<int> numbers;
    for (const auto& [number, maker] : Makers())
        if (maker)
            numbers.push_back(number);
    return numbers;
}

COptionsPage* MakeRegisteredOptionsPage(int number, wxWindow* parent)
{
    const auto maker = Makers().find(number);
    return maker != Makers().end() && maker->second ? maker->second(parent) : nullptr;
}

bool IsOptionsDialogOpen() { return g_dialogOpen; }

CGlobalOptionsDialog::CGlobalOptionsDialog(wxWindow* parent, int firstPage)
    : wxDialog(parent, IDD, "Options", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_firstPage(firstPage >= kOptionsPageCount ? 0 : firstPage)
{
    m_tree = new wxTreeCtrl(this, IDC_TREE, wxDefaultPosition, wxSize(kTreeWidth, 300),
                            wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE);
    m_band = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxSize(-1, CaptionHeight()));
    // wxAutoBufferedPaintDC in PaintBand requires this style; it also keeps the system from
    // erasing the band before each paint.
    m_band->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_band->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { PaintBand(); });
    m_band->DisableFocusFromKeyboard(); // a painted caption: Tab passes it by
    m_pageArea = new wxPanel(this, wxID_ANY);
    m_hint = new wxStaticText(m_pageArea, IDC_HINT, "Click on the plus-sign for more options");
    m_hint->Hide();

    AddEntries();
    // Wide enough for every caption at its depth, with room for a vertical scroll bar.
    int treeWidth = kTreeWidth;
    // With an indent of 19, a scroll bar of 16 and a caption 150 wide at depth 2, needed is 150 +
    // 57 + 16 + 8 = 231, so the tree grows from 190 to 231.
    for (const auto& entry : m_entries) {
        int depth = 1;
        for (wxTreeItemId up = m_tree->GetItemParent(entry->item); up.IsOk() && up != m_tree->GetRootItem();
             up = m_tree->GetItemParent(up))
            ++depth;
        const int needed = m_tree->GetTextExtent(entry->caption).x + (depth + 1) * int(m_tree->GetIndent()) +
                           wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, m_tree) + kMargin;
        treeWidth = std::max(treeWidth, needed);
    }
    m_tree->SetMinSize(wxSize(treeWidth, 300));

    // The page area fits the widest and the tallest page; each page keeps its own size.
    wxSize largest(260, 200);
    // Width and height are taken separately: pages of 400 by 150 and 300 by 420 give an area of
    // 400 by 420, so changing pages never calls for a new layout.
    for (const auto& entry : m_entries)
        if (entry->page) {
            const wxSize best = entry->page->GetBestSize();
            largest.x = std::max(largest.x, best.x);
            largest.y = std::max(largest.y, best.y);
            entry->page->SetSize(best);
            entry->page->Move(0, 0);
        }
    m_pageArea->SetMinSize(largest);
    const wxSize hint = m_hint->GetBestSize();
    // Centres the hint: an area 400 wide and a hint 220 wide put it at x 90. A hint wider than the
    // area starts at 0 instead of at a negative place.
    m_hint->Move(std::max(0, (largest.x - hint.x) / 2), largest.y / 2 - hint.y / 2);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(m_band, 0, wxEXPAND);
    right->Add(m_pageArea, 1, wxEXPAND | wxTOP, kMargin / 2);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(m_tree, 0, wxEXPAND);
    columns->Add(right, 1, wxEXPAND | wxLEFT, kMargin / 2);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    // Not the stock ids: GTK's stock buttons bring mnemonics of their own, and Alt+C belongs to
    // the pages' labels.
    buttons->Add(NewOkCancelRow(this, {.okId = IDC_DIALOG_OK, .cancelId = IDC_DIALOG_CANCEL, .helpId = IDC_HELP,
                                       .okText = "&OK"}));
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(columns, 1, wxEXPAND | wxALL, kMargin);
    all->Add(new wxStaticLine(this, IDC_SEPARATOR), 0, wxEXPAND | wxLEFT | wxRIGHT, kMargin);
    all->Add(buttons, 0, wxEXPAND | wxALL, kMargin);
    // Comes after the minimum sizes are set, because it takes the window's smallest size from
    // them; the user cannot shrink the dialog below the largest page.
    SetSizerAndFit(all);

    // Bound after AddEntries, so that selection events raised while items are added or deleted do
    // not reach SelectEntry with indexes that are not yet final.
    Bind(wxEVT_TREE_SEL_CHANGED, &CGlobalOptionsDialog::OnSelChanged, this, IDC_TREE);
    Bind(wxEVT_TREE_ITEM_EXPANDED, [this](wxTreeEvent&) { UpdateHint(); }, IDC_TREE);
    Bind(wxEVT_TREE_ITEM_COLLAPSED, [this](wxTreeEvent&) { UpdateHint(); }, IDC_TREE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, IDC_DIALOG_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, IDC_DIALOG_CANCEL);
    SetEscapeId(IDC_DIALOG_CANCEL);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpTopic(); }, IDC_HELP);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });

    // The direct SelectEntry call makes the page current without relying on the tree's event. If
    // the event has already done it, the second call returns at once.
    for (const auto& entry : m_entries)
        if (entry->row->number == m_firstPage) {
            m_tree->SelectItem(entry->item);
            SelectEntry(entry.get());
        }
    CentreOnParent();
    m_tree->SetFocus();
}

// Defined here because destroying m_entries needs the complete Entry type, which the header only
// declares.
CGlobalOptionsDialog::~CGlobalOptionsDialog() = default;

// Takes the rows in table order, so a group has to stand before its children: a child whose group
// is not yet in added is reported and hung at the top level. A page row without a maker, or whose
// maker answers null, gets no entry.
void CGlobalOptionsDialog::AddEntries()
{
    const wxTreeItemId root = m_tree->AddRoot("Options");
    std::map<int, Entry*> added;
    for (const COptionsPageRow& row : GetOptionsPageRows()) {
        auto entry = std::make_unique<Entry>();
        entry->row = &row;
        if (!row.IsGroup()) {
            auto maker = Makers().find(row.number);
            if (maker == Makers().end() || !maker->second)
                continue;
            entry->page = maker->second(m_pageArea);
            if (!entry->page)
                continue;
            entry->page->Hide();
        }
        // A group has no page to ask for a title, so it takes the row's caption even with
        // ownCaption off.
        entry->caption = row.ownCaption || !entry->page ? wxString::FromUTF8(row.caption) : entry->page->GetTitle();
        wxTreeItemId parent = root;
        if (row.parent >= 0) {
            auto found = added.find(row.parent);
            if (found != added.end())
                parent = found->second->item;
            else
                ReportAssertFailure("OptionsDlg", 113);
        }
        entry->item = m_tree->AppendItem(parent, entry->caption, -1, -1, new CEntryData(int(m_entries.size())));
        added[row.number] = entry.get();
        m_entries.push_back(std::move(entry));
    }
    // A group none of whose pages was made here (their makers answered none) goes.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        Entry& entry = **it;
        if (!entry.page && !m_tree->ItemHasChildren(entry.item)) {
            // The tree item goes first, since its id is read from the entry that the next step
            // frees.
            m_tree->Delete(entry.item);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    // Erasing shifts the later entries: once entry 0 is gone, the item made with index 4 must
    // answer 3, or a click would open its neighbour.
    for (size_t i = 0; i < m_entries.size(); ++i)
        static_cast<CEntryData*>(m_tree->GetItemData(m_entries[i]->item))->index = int(i);
}

int CGlobalOptionsDialog::GetCurrentPage() const { return m_current ? m_current->row->number : -1; }

// Accepts a group's number as well as a page's. An unknown number answers false and leaves the
// selection as it was.
bool CGlobalOptionsDialog::SelectPage(int number)
{
    for (const auto& entry : m_entries)
        if (entry->row->number == number) {
            m_tree->SelectItem(entry->item);
            SelectEntry(entry.get());
            return true;
        }
    return false;
}

// Null means either that the number is not in the tree or that it belongs to a group.
COptionsPage* CGlobalOptionsDialog::GetPage(int number) const
{
    for (const auto& entry : m_entries)
        if (entry->row->number == number)
            return entry->page;
    return nullptr;
}

wxWindow* CGlobalOptionsDialog::GetHint() const { return m_hint; }

wxString CGlobalOptionsDialog::GetHeaderText() const { return m_current ? " " + m_current->caption : wxString(); }

void CGlobalOptionsDialog::OnSelChanged(wxTreeEvent& event)
{
    // The hidden root was added without data, so null is a normal answer here.
    auto* data = static_cast<CEntryData*>(m_tree->GetItemData(event.GetItem()));
    if (data && data->index >= 0 && data->index < int(m_entries.size()))
        SelectEntry(m_entries[data->index].get());
}

// The old page hears OnKillActive while it is still current and visible, and the new one is
// already visible when OnSetActive runs. The early return matters because one selection can arrive
// twice, by the tree's event and by a direct call.
void CGlobalOptionsDialog::SelectEntry(Entry* entry)
{
    if (entry == m_current)
        return;
    if (m_current && m_current->page) {
        m_current->page->OnKillActive();
        m_current->page->Hide();
    }
    m_current = entry;
    if (entry->page) {
        entry->page->Show();
        entry->shown = true;
        entry->page->OnSetActive();
        ShowNewFeatureMarks(entry->page);
    }
    UpdateHint();
    SetHelpTopic(entry->row->helpTopic);
    m_band->Refresh();
}

// Expanding or collapsing changes the answer without changing the selection, so the tree's events
// for both call this too.
void CGlobalOptionsDialog::UpdateHint()
{
    const bool show = m_current && !m_current->page && m_tree->ItemHasChildren(m_current->item) &&
                      !m_tree->IsExpanded(m_current->item);
    m_hint->Show(show);
}

void CGlobalOptionsDialog::PaintBand()
{
    wxAutoBufferedPaintDC dc(m_band);
    const wxSize size = m_band->GetClientSize();
    // While a page is shown the band is as wide as the page.
    const int width = m_current && m_current->page ? std::min(size.x, m_current->page->GetSize().x) : size.x;
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // A width of 640 gives 64 strips of 10 pixels; below 128 pixels a strip is 1 wide. At width 0
    // the loop does not run, so nothing is divided by zero.
    const int strip = std::max(1, width / 64);
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (int x = 0; x < width; x += strip) {
        // The band rises from black to nearly the face colour, fastest at the left: at width 640
        // the factor is 0 at x 0, 0.75 at x 320 and almost 1 at x 630.
        const double share = double(width - x) / width;
        const double factor = 1.0 - share * share;
        dc.SetBrush(wxBrush(wxColour(static_cast<unsigned char>(face.Red() * factor),
                                     static_cast<unsigned char>(face.Green() * factor),
                                     static_cast<unsigned char>(face.Blue() * factor))));
        dc.DrawRectangle(x, 0, std::min(strip, width - x), size.y);
    }
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.MakeBold();
    dc.SetFont(font);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // The caption starts on the dark end of the band: the light face colour keeps it readable
    // where the desktop's inactive-caption text colour is dark.
    dc.SetTextForeground(face);
    const wxString text = GetHeaderText();
    dc.DrawText(text, 0, (size.y - dc.GetTextExtent(text).y) / 2);
}

void CGlobalOptionsDialog::PassToPages(int message)
{
    for (const auto& entry : m_entries)
        if (entry->page)
            entry->page->OnOptionsMessage(message);
}

void CGlobalOptionsDialog::OnOk()
{
    // Every shown page checks its input before any stores, so that a refusal stores nothing.
    for (const bool store : {false, true})
        for (const auto& entry : m_entries) {
            if (!entry->page || !entry->shown)
                continue;
            // The first refusal in tree order ends the walk and keeps the dialog open. If OnOK
            // refuses in the second round, the pages before it have already stored.
            if (!(store ? entry->page->OnOK() : entry->page->OnValidate())) {
                m_tree->SelectItem(entry->item);
                SelectEntry(entry.get());
                // Asked for after SelectEntry, because a field on a hidden page cannot take the
                // focus. Taking it also clears it, so a later refusal that names no field does not
                // jump to an old one.
                if (wxWindow* field = entry->page->TakeRefusedField())
                    field->SetFocus();
                return;
            }
        }
    EndModal(wxID_OK);
}

// Reached by the button, Esc and the window's close box. Pages never shown are told too, since
// PassToPages may have reached them.
void CGlobalOptionsDialog::OnCancel()
{
    for (const auto& entry : m_entries)
        if (entry->page)
            entry->page->OnCancel();
    EndModal(wxID_CANCEL);
}

// Blocks until EndModal. AfterOptionsDialog runs after Cancel as well as OK, and the current page
// is read while the dialog object still exists.
int ShowOptionsDialog(int page, wxWindow* parent)
{
    CGlobalOptionsDialog dialog(parent, page);
    g_dialogOpen = true;
    const int result = dialog.ShowModal();
    g_dialogOpen = false;
    if (CApp* app = GetApp())
        app->AfterOptionsDialog();
    return result == wxID_OK ? dialog.GetCurrentPage() : -1;
}

void AddOptionsCommand(CMainFrame& frame)
{
    // The dialog reopens at the page last left with OK; what OK stored reaches the settings file
    // at once, so that a program that dies later keeps it.
    frame.SetCommandHandler(ID_OPTIONS, [&frame] {
        LogUserAction("Global options...");
        // Cancel answers -1 and returns below, leaving both the remembered page and the settings
        // file untouched.
        const int page = ShowOptionsDialog(theAppSettings.lastOptionPropSheet, &frame);
        if (page < 0)
            return;
        theAppSettings.lastOptionPropSheet = page;
        SaveIniSettings();
    });
}
