/*
 * Edits the program's colour settings in place and shows the result at once. A click in the page's
 * palette writes its cell index to theAppSettings.colorSlots for the selected row, repaints the
 * windows and searches for conflicts again. CCustColorPal changes the shared palette and
 * description tables in the same direct way and reports colour changes to the page through a
 * callback. Undo rests on m_copy, the snapshot taken before the page's controls exist: OnCancel
 * restores it whole, a cancelled palette dialog only its palette and descriptions.
 */
#include "selector/ui/ColorOptionsPage.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdint>

#include "foundation/AppUtil.h"
#include "foundation/ColorPalette.h"
#include "foundation/HelpTopic.h"
#include "foundation/ui/ColorPalette.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"
#include "selector/ui/ColorSet.h"

namespace {

constexpr int kGap = 6;
constexpr int kHelpTopic = 257;
constexpr int kPaletteWidth = 216, kPaletteHeight = 41;

CColorPalette* MakePalette(wxWindow* parent, int id, bool editable)
{
    auto* palette = new CColorPalette;
    palette->m_bShowDefault = true;
    palette->m_bEditable = editable;
    palette->Create(0, 0, kPaletteWidth, kPaletteHeight, parent, id, true);
    palette->SetMinSize(palette->GetSize());
    return palette;
}

KvColor ToKvColor(const wxColour& colour) { return RGB(colour.Red(), colour.Green(), colour.Blue()); }

} // namespace

// ---- CdColorPage -------------------------------------------------------------------------------

CdColorPage::CdColorPage(wxWindow* parent) : COptionsPage(parent, IDD, "Color"), m_copy(CColorSetSnapshot::Take())
{
    m_elements = new wxListBox(this, IDC_ELEMENTS, wxDefaultPosition, wxSize(220, 200), 0, nullptr, wxLB_SINGLE);
    // Rows that are not listed are skipped, so a list position is not a row number; the row
    // travels as the item's client data. If row 4 were left out, item 4 would carry row 5.
    for (int row = 0; row < kColorSlotCount; ++row)
        if (IsColorSlotListed(row))
            m_elements->Append(GetColorSlotName(row), reinterpret_cast<void*>(intptr_t(row)));
    m_palette = MakePalette(this, IDC_PALETTE, false);
    m_conflictsCaption = new wxStaticText(this, IDC_CONFLICTS_CAPTION, "These items should not be of the same color:");
    m_conflicts = new wxListBox(this, IDC_CONFLICTS, wxDefaultPosition, wxSize(-1, 80), 0, nullptr, wxLB_SINGLE);
    m_conflictsText = new wxStaticText(this, IDC_CONFLICTS_TEXT,
                                       "When some colors are incompatible Korvane can detect possible conflicts. To "
                                       "resolve this problem you should change the indicated improper color.");
    m_conflictsText->Wrap(440);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, "Screen &Elements"), 0, wxBOTTOM, kGap / 2);
    left->Add(m_elements, 1, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(m_palette, 0, wxBOTTOM, kGap);
    right->Add(new wxButton(this, IDC_USE_DEFAULTS, "Use &Defaults"), 0, wxEXPAND | wxBOTTOM, kGap);
    right->Add(new wxButton(this, IDC_CUSTOMIZE, "&Customize Palette..."), 0, wxEXPAND);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(left, 1, wxEXPAND | wxRIGHT, kGap);
    top->Add(right, 0);
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(top, 1, wxEXPAND | wxALL, kGap);
    all->Add(m_conflictsCaption, 0, wxLEFT | wxRIGHT, kGap);
    all->Add(m_conflicts, 0, wxEXPAND | wxLEFT | wxRIGHT, kGap);
    all->Add(m_conflictsText, 0, wxALL, kGap);
    SetSizerAndFit(all);

    Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowSelectedRow(); }, IDC_ELEMENTS);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AssignPaletteSelection(); }, IDC_PALETTE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { UseDefaults(); }, IDC_USE_DEFAULTS);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CustomizePalette(); }, IDC_CUSTOMIZE);
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        const int selection = m_conflicts->GetSelection();
        if (selection == wxNOT_FOUND)
            return;
        // The conflict list stores no row data: the row is read back from the line's text,
        // converted to the code page in which FindColorConflicts made it.
        const int row = ConflictSecondRow(WxToCodePage(m_conflicts->GetString(unsigned(selection))));
        if (row >= 0)
            SelectRow(row);
    }, IDC_CONFLICTS);

    if (!m_elements->IsEmpty())
        m_elements->SetSelection(0);
    ShowSelectedRow();
    CheckColorConflicts();
}

int CdColorPage::GetSelectedRow() const
{
    const int selection = m_elements->GetSelection();
    if (selection == wxNOT_FOUND)
        return -1;
    return int(reinterpret_cast<intptr_t>(m_elements->GetClientData(unsigned(selection))));
}

void CdColorPage::ShowSelectedRow()
{
    const int row = GetSelectedRow();
    if (row < 0)
        return;
    // The default cell shows the system colour of this row, so it has to be set anew for each row
    // shown.
    m_palette->SetDefaultColor(ToKvColor(wxSystemSettings::GetColour(ColorSetSystemColour(row))),
                               kPaletteDefaultCell);
    // An index beyond the default cell is displayed as the default cell and a negative one as cell
    // 0; the stored setting stays as it is.
    m_palette->SetSelection(std::clamp(theAppSettings.colorSlots[row], 0, int(kPaletteDefaultCell)));
    m_palette->RedrawNow();
}

void CdColorPage::SelectRow(int row)
{
    for (unsigned item = 0; item < m_elements->GetCount(); ++item)
        if (int(reinterpret_cast<intptr_t>(m_elements->GetClientData(item))) == row) {
            m_elements->SetSelection(int(item));
            ShowSelectedRow();
            return;
        }
}

// With no row or no valid cell nothing is stored, but the repaint and the conflict search still
// run: callers also come here after the palette's colours changed under unchanged indexes.
void CdColorPage::AssignPaletteSelection()
{
    LogUserAction("Edit colors (Tools - Options - Color)");
    const int row = GetSelectedRow();
    const int index = m_palette->GetSelection();
    if (row >= 0 && index >= 0 && index <= kPaletteDefaultCell)
        theAppSettings.colorSlots[row] = index;
    ApplyColorSetToWindows();
    CheckColorConflicts();
}

void CdColorPage::OnPaletteColorChanged()
{
    LogUserAction("Edit palette color (Tools - Options - Color)");
    AssignPaletteSelection();
    m_palette->RedrawNow();
}

void CdColorPage::UseDefaults()
{
    ResetColorSlotsToDefaults();
    ShowSelectedRow();
    ApplyColorSetToWindows();
    CheckColorConflicts();
}

void CdColorPage::CheckColorConflicts()
{
    m_conflicts->Clear();
    // Colours are compared as painted, so a row on its system colour can clash with one on a
    // palette cell.
    for (const std::string& line : FindColorConflicts([](int row) { return ColorSetColorRef(row); }))
        m_conflicts->Append(CodePageToWx(line));
    const bool show = !m_conflicts->IsEmpty();
    m_conflicts->Show(show);
    m_conflictsCaption->Show(show);
    m_conflictsText->Show(show);
    // Hidden controls take no room in a sizer; the new layout gives that room to the element list,
    // or takes it back.
    Layout();
}

void CdColorPage::CustomizePalette()
{
    CCustColorPal dialog(this, m_palette->GetSelection(), [this] { OnPaletteColorChanged(); });
    // The dialog has already written to the shared tables. The palette and descriptions go back to
    // their state when the page was made, which also drops edits accepted in an earlier run of
    // this dialog; the rest of the snapshot is taken fresh, so row choices made since then stay.
    if (dialog.ShowModal() != wxID_OK) {
        CColorSetSnapshot kept = CColorSetSnapshot::Take();
        std::copy(std::begin(m_copy.palette), std::end(m_copy.palette), kept.palette);
        kept.descriptions = m_copy.descriptions;
        kept.Restore();
        m_palette->RedrawNow();
    }
    // Runs after Cancel too, since the windows must be repainted with the restored colours. The
    // page's own selection is used; the cell last chosen in the dialog is not carried over.
    AssignPaletteSelection();
    SetHelpTopic(kHelpTopic);
}

void CdColorPage::OnCancel()
{
    m_copy.Restore();
    ApplyColorSetToWindows();
}

// ---- CCustColorPal ---------------------------------------------------------------------------

CCustColorPal::CCustColorPal(wxWindow* parent, int selection, std::function<void()> paletteChanged)
    : wxDialog(parent, IDD, "Customize Color Palette"), m_paletteChanged(std::move(paletteChanged))
{
    m_palette = MakePalette(this, IDC_PALETTE, true);
    m_palette->SetDefaultColor(ToKvColor(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)), kPaletteDefaultCell);
    m_palette->SetSelection(std::clamp(selection, 0, int(kPaletteDefaultCell)));
    m_description = new wxTextCtrl(this, IDC_DESCRIPTION, CodePageToWx(PaletteColorDescriptions[size_t(Cell())]));
    for (int i = 0; i < kPaletteColorCount; ++i)
        m_snapshot[i] = GetPaletteColor(i);

    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(m_palette, 0, wxALL, kGap);
    all->Add(new wxStaticText(this, wxID_ANY, "Description"), 0, wxLEFT | wxRIGHT, kGap);
    all->Add(m_description, 0, wxEXPAND | wxALL, kGap);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_USE_DEFAULTS, "Use &Defaults"), 0, wxRIGHT, kGap);
    buttons->AddStretchSpacer();
    buttons->Add(NewOkCancelRow(this, {.helpId = wxID_HELP, .okText = "&OK", .cancelText = "&Cancel", .okDefault = false}));
    all->Add(buttons, 0, wxEXPAND | wxALL, kGap);
    SetSizerAndFit(all);
    SetHelpTopic(kHelpTopic);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCellChosen(); }, IDC_PALETTE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { UseDefaults(); }, IDC_USE_DEFAULTS);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(kHelpTopic);
        ShowHelpTopic();
    }, wxID_HELP);
    // Each edit of the text goes straight into the shared table; after Cancel, CustomizePalette
    // puts the old descriptions back.
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        PaletteColorDescriptions[size_t(Cell())] = WxToCodePage(m_description->GetValue());
    }, IDC_DESCRIPTION);
    m_description->SetFocus();
    m_description->SelectAll();
}

// The clamp turns a negative selection into cell 0, so the result can index the descriptions,
// which need an entry for the default cell too.
int CCustColorPal::Cell() const { return std::clamp(m_palette->GetSelection(), 0, int(kPaletteDefaultCell)); }

void CCustColorPal::OnCellChosen()
{
    LogUserAction("Edit colors (Tools - Options - Color)");
    // ChangeValue, unlike SetValue, sends no wxEVT_TEXT, so loading a description does not write
    // it back.
    m_description->ChangeValue(CodePageToWx(PaletteColorDescriptions[size_t(Cell())]));
    bool changed = false;
    // The handler is not told whether a colour was edited, so all are compared. The loop runs to
    // the end to renew every baseline; stopping at the first difference would report the others
    // again at the next click.
    for (int i = 0; i < kPaletteColorCount; ++i)
        if (GetPaletteColor(i) != m_snapshot[i]) {
            changed = true;
            m_snapshot[i] = GetPaletteColor(i);
        }
    if (changed && m_paletteChanged)
        m_paletteChanged();
}

void CCustColorPal::UseDefaults()
{
    ResetPaletteAndDescriptions();
    m_palette->RedrawNow();
    // Reloads the description and, if the reset altered a colour, calls the page.
    OnCellChosen();
}

void CCustColorPal::OnOk()
{
    PaletteColorDescriptions[size_t(Cell())] = WxToCodePage(m_description->GetValue());
    EndModal(wxID_OK);
}

void RegisterColorOptionsPage()
{
    RegisterOptionsPage(CdColorPage::kPageNumber, [](wxWindow* parent) { return new CdColorPage(parent); });
}
