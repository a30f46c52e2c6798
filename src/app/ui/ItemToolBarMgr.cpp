/*
 * Keeps one rebar whose bands follow the active item. RequestUpdate only marks work; the next
 * Update plans which parts are wanted, creates or removes the bands, and lays the rebar out, or
 * destroys it when no part is left. The font boxes and the palette send their choices as menu
 * commands to the top-level window and then return the focus to the active pane. Layout is guarded
 * by a flag shared by all managers and by a lock count in each one.
 */
#include "app/ui/ItemToolBarMgr.h"

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/fontenum.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include <algorithm>

#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "app/ui/ToolBarMgr.h"
#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/ui/ColorPalette.h"
#include "foundation/ui/FormatBarBoxes.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kItemRebarId = 1513;
// The band ids also serve as the window ids of the toolbar, the palette and the information text;
// the palette's events are bound by that id.
constexpr int kItemToolbarBandId = 1509;
constexpr int kPaletteBandId = 1512;
constexpr int kInfoBandId = 1515;
constexpr const char* kFontSizes[] = {"4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13", "14",
                                      "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"};

// User-interface thread only.
// One guard for every item toolbar: layouts do not nest.
bool g_anyInLayout = false;

// The horizontal and vertical dialog base units of the window's font.
wxSize DialogUnits(wxWindow* window) { return window->ConvertDialogToPixels(wxSize(4, 8)); }

// The main window (or a pinned-up window) receives the command of a box or of the palette.
void SendBarCommand(wxWindow* bar, int commandId)
{
    wxWindow* top = wxGetTopLevelParent(bar);
    if (!top)
        return;
    wxCommandEvent command(wxEVT_MENU, CommandToWxId(static_cast<std::uint32_t>(commandId)));
    // Handlers see the top-level window as the sender, not the box or the palette.
    command.SetEventObject(top);
    // ProcessWindowEvent returns only after the handlers have run, so the focus leaves the box
    // once the command is done.
    top->ProcessWindowEvent(command);
    ElementsHost().application.Get().FocusActivePane();
}

// The box's window id doubles as its command id.
void SendBoxCommand(wxWindow* box) { SendBarCommand(box, box->GetId()); }

// The names are filled when the box is first used; the sizes at once as well, since GTK's
// arrow of an empty box takes no click.
void FillFontNames(wxWindow* box)
{
    wxArrayString faces = wxFontEnumerator::GetFacenames();
    faces.Sort();
    std::vector<std::string> names;
    // On Windows a leading "@" marks the vertical-writing variant of a font that is listed under
    // its plain name as well.
    for (const wxString& face : faces)
        if (!face.StartsWith("@"))
            names.push_back(WxToCodePage(face));
    FillAttributeBox(box, names);
}

void FillFontSizes(wxWindow* box) { FillAttributeBox(box, std::vector<std::string>(std::begin(kFontSizes), std::end(kFontSizes))); }

} // namespace

// Box, entry and items are one control seen through three interfaces; both combo classes pass
// themselves three times. The handlers belong to the box and go with it, so the plain pointers
// they capture last long enough.
void AttachAttributeEdit(wxWindow* box, wxTextEntry* entry, wxItemContainer* items)
{
    // Shared by the focus and key handlers, and kept alive by them after this function returns.
    auto remembered = std::make_shared<wxString>();
    box->Bind(wxEVT_SET_FOCUS, [box, entry, remembered](wxFocusEvent& event) {
        event.Skip();
        *remembered = entry->GetValue();
        if (box->GetId() == kFontNameBoxId)
            FillFontNames(box);
        else
            FillFontSizes(box);
        // The whole text is selected, so that what is typed replaces it; after the click that
        // brought the focus has placed the cursor.
        box->CallAfter([entry] { entry->SelectAll(); });
    });
    // The hook sees a key before the edit field does. Enter and Escape end here, so the dialog or
    // window does not act on them too; any other key is skipped on, or typing would not reach the
    // field.
    box->Bind(wxEVT_CHAR_HOOK, [box, entry, items, remembered](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if (key == WXK_ESCAPE) {
            // The selection is cleared first because that can change the text; the remembered text
            // is then put back without a text event.
            items->SetSelection(wxNOT_FOUND);
            entry->ChangeValue(*remembered);
        } else if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER) {
            event.Skip();
            return;
        }
        SendBoxCommand(box);
    });
    box->Bind(wxEVT_COMBOBOX, [box](wxCommandEvent&) { SendBoxCommand(box); });
}

CAttributeCombo::CAttributeCombo(wxWindow* parent, int id, int width)
    : wxComboBox(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1), 0, nullptr, wxCB_DROPDOWN | wxTE_PROCESS_ENTER)
{
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    AttachAttributeEdit(this, this, this);
}

CFontCombo::CFontCombo(wxWindow* parent, int id, int width)
    : wxOwnerDrawnComboBox(parent, id, wxString(), wxDefaultPosition, wxSize(width, -1), 0, nullptr,
                           wxCB_DROPDOWN | wxCB_SORT | wxTE_PROCESS_ENTER)
{
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    AttachAttributeEdit(this, this, this);
}

// The sample is 8 points high in the item's own face, whatever the size of the font the names are
// drawn in.
wxFont CFontCombo::SampleFont(size_t item) const
{
    return wxFont(wxFontInfo(8).FaceName(GetString(static_cast<unsigned>(item))));
}

// Besides returning the row's height, the taller of name and sample, this widens the two column
// widths. OnDrawItem and ShowPopup depend on that side effect.
wxCoord CFontCombo::OnMeasureItem(size_t item) const
{
    wxClientDC dc(const_cast<CFontCombo*>(this));
    dc.SetFont(GetFont());
    int nameWidth = 0, nameHeight = 0, descent = 0, leading = 0;
    dc.GetTextExtent(GetString(static_cast<unsigned>(item)), &nameWidth, &nameHeight, &descent, &leading);
    // The widths are mutable because wxWidgets calls this as a const method. They only grow, so
    // the columns fit the widest item measured so far.
    m_widestName = std::max(m_widestName, nameWidth);
    dc.SetFont(SampleFont(item));
    int sampleWidth = 0, sampleHeight = 0, sampleDescent = 0, sampleLeading = 0;
    dc.GetTextExtent(kSample, &sampleWidth, &sampleHeight, &sampleDescent, &sampleLeading);
    m_widestSample = std::max(m_widestSample, sampleWidth);
    return std::max(nameHeight + leading, sampleHeight + sampleLeading);
}

wxCoord CFontCombo::OnMeasureItemWidth(size_t item) const
{
    // Called for its effect on the widths; the height is dropped.
    OnMeasureItem(item);
    // With a widest name of 120 and a widest sample of 80 pixels this gives 5 + 120 + 15 + 80 =
    // 220.
    return 5 + m_widestName + 15 + m_widestSample;
}

void CFontCombo::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    if (item == wxNOT_FOUND)
        return;
    const bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
    const wxString name = GetString(static_cast<unsigned>(item));
    dc.SetFont(GetFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT));
    const int nameHeight = dc.GetTextExtent(name).y;
    // Centred in the row: a name 14 pixels high in a row of 20 starts 3 pixels down.
    dc.DrawText(name, rect.x + 5, rect.y + (rect.height - nameHeight) / 2);
    if (flags & wxODCB_PAINTING_CONTROL)
        return;  // the edit field shows the name only
    dc.SetFont(SampleFont(static_cast<size_t>(item)));
    const int sampleHeight = dc.GetTextExtent(kSample).y;
    // Starts after the widest name and not after this one, so the samples line up.
    dc.DrawText(kSample, rect.x + 5 + m_widestName + 15, rect.y + (rect.height - sampleHeight) / 2);
}

void CFontCombo::ShowPopup()
{
    // Every item is measured before the list opens, so that the minimum width and the sample
    // column are right from the first row drawn.
    for (unsigned i = 0; i < GetCount(); ++i)
        OnMeasureItem(i);
    // A box that lies on no display is measured against the first one.
    const int screenRight = wxDisplay(wxDisplay::GetFromWindow(this) == wxNOT_FOUND
                                          ? 0u
                                          : static_cast<unsigned>(wxDisplay::GetFromWindow(this)))
                                .GetGeometry()
                                .GetRight();
    SetPopupMinWidth(FontListWidth(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X), m_widestSample, m_widestName + 5,
                                   ClientToScreen(wxPoint(0, 0)).x, screenRight));
    wxOwnerDrawnComboBox::ShowPopup();
}

CItemToolBarMgr::CItemToolBarMgr(std::function<CElementData*()> item) : m_item(std::move(item)) {}

CItemToolBarMgr::~CItemToolBarMgr() = default; // the windows belong to their owner

// Only lowers the count and lays nothing out. An update requested under the lock stays pending,
// and the next Update after the last unlock carries it out. An end without a begin asserts and
// leaves the count alone.
void CItemToolBarMgr::EndUpdateLock()
{
    if (m_updateLock <= 0) {
        ASSERT_FAILED();
        return;
    }
    --m_updateLock;
}

void CItemToolBarMgr::Update(wxWindow* owner, int left, int top, int right)
{
    // Returning before the request is cleared keeps it for a later call.
    if (g_anyInLayout || m_updateLock > 0)
        return;
    g_anyInLayout = m_inLayout = true;
    bool rebuild = false;
    CElementData* item = nullptr;
    if (m_updateRequest) {
        // The item is looked up only on request, and one given to SetElement goes before the
        // owner's. Without a request the bands stay as they are and only the layout is done again.
        item = m_override ? m_override : (m_item ? m_item() : nullptr);
        const CItemToolbarPlan plan = PlanItemToolbarUpdate(m_shown, item, theAppSettings.showContextBar != 0);
        rebuild = plan.rebuildButtons;
        m_shown = plan.next;
        m_updateRequest = 0;
    }
    if (m_shown.parts) {
        if (!m_rebar) {
            m_rebar = new CRebar(owner);
            m_rebar->SetId(kItemRebarId);
            // A colour picked in the palette is the colour command of whatever the user works in.
            m_rebar->Bind(
                wxEVT_BUTTON,
                [this](wxCommandEvent& event) {
                    if (m_palette && event.GetEventObject() == m_palette)
                        SendBarCommand(m_palette, ID_SET_SELECTION_COLOR);
                },
                kPaletteBandId);
        }
        // Each step compares its bit in m_shown.parts with what exists, so running them all when
        // nothing changed creates nothing.
        BringInfoBarInLine();
        BringPaletteInLine();
        BringFontSizeInLine();
        BringFontNameInLine();
        BringToolbarInLine(item, rebuild);
        // The first pass settles the minimum height that SetSize uses; the second arranges the
        // bands in the new width.
        m_rebar->LayoutBands();
        m_rebar->SetSize(left, top, std::max(0, right - left), m_rebar->GetMinSize().y);
        m_rebar->LayoutBands();
    }
    // Tested again and not as an else, because a toolbar or palette that could not be made clears
    // its bit above and may leave no part at all.
    if (!m_shown.parts)
        DestroyAll();
    g_anyInLayout = m_inLayout = false;
}

// Does nothing for a null window. The band goes before the window it shows, and the caller's
// pointer is cleared through the reference.
void CItemToolBarMgr::RemoveBand(wxWindow*& window, int bandId)
{
    if (!window)
        return;
    m_rebar->DeleteBand(bandId);
    window->Destroy();
    window = nullptr;
}

void CItemToolBarMgr::BindHideMenu(wxWindow* window)
{
    window->Bind(wxEVT_RIGHT_UP, [window](wxMouseEvent& event) {
        wxMenu menu;
        // The menu can live on the stack because PopupMenu returns only after it is closed.
        AppendHideContextMenu(menu);
        window->PopupMenu(&menu, event.GetPosition());
    });
}

void CItemToolBarMgr::BringToolbarInLine(CElementData* item, bool rebuild)
{
    const bool wanted = (m_shown.parts & ITB_TOOLBAR) != 0;
    // A toolbar that is still wanted is kept unless the plan asks for new buttons.
    if (wanted && m_toolbar && !rebuild)
        return;
    if (m_toolbar) {
        // RemoveBand takes a reference to a wxWindow pointer, which m_toolbar cannot bind to;
        // hence the copy, and the separate reset.
        wxWindow* toolbar = m_toolbar;
        RemoveBand(toolbar, kItemToolbarBandId);
        m_toolbar = nullptr;
    }
    if (!wanted || !item)
        return;
    m_toolbar = new XToolBar(m_rebar, nullptr, kItemToolbarBandId);
    m_toolbar->SetId(kItemToolbarBandId);
    for (int i = 0; i < item->GetItemToolbarButtonCount(); ++i)
        if (const CItemToolbarButton* button = item->GetItemToolbarButton(i))
            m_toolbar->AddButton(static_cast<std::uint32_t>(button->command), button->image, button->name);
    // An item kind with a strip of its own shows its pictures.
    if (const int strip = item->GetItemToolbarBitmap(); strip != kMainToolbarStrip)
        m_toolbar->SetPictures([strip](int image) {
            wxBitmap picture;
            AppHost().itemToolbarStrips.Get().GetStripPicture(strip, image, picture);
            return picture;
        });
    // Clearing the bit lets Update drop the whole rebar if the toolbar was the only part.
    if (m_toolbar->GetButtonCount() == 0) {
        TraceOut("Failed to create item toolbar!\n");
        m_toolbar->Destroy();
        m_toolbar = nullptr;
        m_shown.parts &= ~ITB_TOOLBAR;
        return;
    }
    const wxSize needed = m_toolbar->GetNeededSize();
    m_toolbar->SetSize(needed);
    m_rebar->AddBand(m_toolbar, kItemToolbarBandId, needed.y, false, true);
    m_rebar->SetBandSize(kItemToolbarBandId, needed.x, needed.y);
}

void CItemToolBarMgr::BringFontNameInLine()
{
    BringBoxInLine(m_fontName, ITB_FONT_NAME, kFontNameBoxId, [this] {
        // Multiplying before dividing keeps the fraction: at 7 pixels a unit, 7 * 71 / 4 gives
        // 124.
        return new CFontCombo(m_rebar, kFontNameBoxId, DialogUnits(m_rebar).x * 71 / 4);
    });
}

void CItemToolBarMgr::BringFontSizeInLine()
{
    BringBoxInLine(m_fontSize, ITB_FONT_SIZE, kFontSizeBoxId, [this] {
        auto* box = new CAttributeCombo(m_rebar, kFontSizeBoxId, DialogUnits(m_rebar).x * 5);
        // GTK's box needs room for its button besides the digits.
        box->SetSize(std::max(box->GetSize().x, box->GetBestSize().x), -1);
        FillFontSizes(box);
        return box;
    });
}

// An existing box that is still wanted is left untouched, so its text and focus survive an update.
// The create function runs only when a box has to be made.
void CItemToolBarMgr::BringBoxInLine(wxWindow*& box, int part, int id, const std::function<wxWindow*()>& create)
{
    if (!(m_shown.parts & part)) {
        RemoveBand(box, id);
        return;
    }
    if (box)
        return;
    box = create();
    m_rebar->AddBand(box, id, box->GetSize().y, false, true);
    m_rebar->SetBandSize(id, box->GetSize().x, box->GetSize().y);
}

void CItemToolBarMgr::BringPaletteInLine()
{
    if (!(m_shown.parts & ITB_PALETTE)) {
        if (m_palette) {
            m_rebar->DeleteBand(kPaletteBandId);
            m_palette->Destroy();
            m_palette = nullptr;
        }
        return;
    }
    if (m_palette)
        return;
    const wxSize units = DialogUnits(m_rebar);
    auto* palette = new CColorPalette;
    // With units of 8 by 16 pixels the palette is made 128 wide and 20 high.
    if (!palette->Create(0, 0, units.x * 16, units.y * 10 / 8, m_rebar, kPaletteBandId, true)) {
        TraceOut("Failed to create item color palette\n");
        // Create failed, so no window exists that the rebar would destroy; the object is deleted
        // directly.
        delete palette;
        m_shown.parts &= ~ITB_PALETTE;
        return;
    }
    m_palette = palette;
    BindHideMenu(palette);
    m_rebar->AddBand(palette, kPaletteBandId, palette->GetSize().y, false, true);
    m_rebar->SetBandSize(kPaletteBandId, units.x * 16, palette->GetSize().y);
}

// The information band exists as long as the rebar does, at width 0 until SetInfoText gives it
// text. When the item asks for no text the label is emptied, but the window stays.
void CItemToolBarMgr::BringInfoBarInLine()
{
    if (!m_infoBar) {
        m_infoBar = new wxStaticText(m_rebar, kInfoBandId, wxString(), wxDefaultPosition, wxDefaultSize,
                                     wxST_NO_AUTORESIZE);
        BindHideMenu(m_infoBar);
        m_rebar->AddBand(m_infoBar, kInfoBandId, m_infoBar->GetBestSize().y + 6, false, true);
        m_rebar->SetBandSize(kInfoBandId, 0, m_infoBar->GetBestSize().y + 6);
    }
    if (!(m_shown.parts & ITB_INFO_TEXT))
        m_infoBar->SetLabel(wxString());
}

void CItemToolBarMgr::SetInfoText(const std::string& text)
{
    // Text set before the first layout is dropped, not remembered.
    if (!m_infoBar || !m_rebar)
        return;
    m_infoBar->SetLabel(CodePageToWx(text));
    // Text 90 pixels wide gets a band of 94; empty text closes the band to 0.
    const int width = text.empty() ? 0 : m_infoBar->GetTextExtent(m_infoBar->GetLabel()).x + 4;
    m_rebar->SetBandSize(kInfoBandId, width, m_infoBar->GetBestSize().y + 6);
    m_rebar->LayoutBands();
}

// The request and the item from SetElement are forgotten too. Update comes here whenever nothing
// is shown, so a new item needs SetElement and RequestUpdate before the next Update. The lock
// count is kept.
void CItemToolBarMgr::DestroyAll()
{
    if (m_rebar)
        m_rebar->Destroy(); // with every band's window
    m_rebar = nullptr;
    m_toolbar = nullptr;
    m_fontName = m_fontSize = nullptr;
    m_palette = nullptr;
    m_infoBar = nullptr;
    m_updateRequest = 0;
    m_shown = CItemToolbarShown();
    m_override = nullptr;
}

wxRect CItemToolBarMgr::GetItemRebarRect() const { return m_rebar ? m_rebar->GetRect() : wxRect(); }

void AppendHideContextMenu(wxMenu& menu)
{
    if (menu.GetMenuItemCount() > 0)
        menu.AppendSeparator();
    menu.Append(CommandToWxId(ID_HIDE_CONTEXT_TOOLBAR), "&Hide Context Toolbar");
}
