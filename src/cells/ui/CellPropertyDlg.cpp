/*
 * Lets the user edit a cell format through seven combo boxes with a live example. The property
 * given beforehand is turned into choices that fill the boxes, and on OK the boxes are read back
 * into choices and applied to the same property. Between the two, a change in a box runs
 * UpdateExample, which reads the boxes again, enables those the format uses and redraws the
 * sample. The property itself changes only on OK, so the caller must set it and the sample text
 * before showing the dialog and fetch the property afterwards.
 */
#include "cells/ui/CellPropertyDlg.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "foundation/ui/FontDialog.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"

namespace {

wxArrayString ToWx(const std::vector<std::string>& texts)
{
    wxArrayString list;
    for (const std::string& text : texts)
        list.Add(CodePageToWx(text));
    return list;
}

// The names keep the order of the rows, so the box's selection is the row's index.
std::vector<std::string> FormatNames()
{
    std::vector<std::string> names;
    for (const CCellFormatRow& row : CellFormatRows())
        names.push_back(row.name);
    return names;
}

// Each digit stands at its own index, so the selection is directly the number of digits, 0 to 9.
std::vector<std::string> DigitNames()
{
    std::vector<std::string> names;
    for (char c = '0'; c <= '9'; ++c)
        names.push_back(std::string(1, c));
    return names;
}

// Editable boxes are narrow because they take a symbol; the others only let the user pick from the
// list. The parent window owns and deletes the box.
wxComboBox* MakeBox(wxWindow* parent, int id, const std::vector<std::string>& items, bool editable)
{
    return new wxComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxSize(editable ? 70 : 170, -1), ToWx(items),
                          editable ? 0 : wxCB_READONLY);
}

void AddRow(wxFlexGridSizer* grid, wxWindow* parent, const char* label, wxWindow* control)
{
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 0, wxEXPAND);
}

} // namespace

CdCellProperty::CdCellProperty(wxWindow* parent) : wxDialog(parent, wxID_ANY, "Cell Properties")
{
    m_format = MakeBox(this, IDC_FORMAT, FormatNames(), false);
    m_decimalSymbol = MakeBox(this, IDC_DECIMAL_SYMBOL, CellDecimalSymbols(), true);
    m_decimals = MakeBox(this, IDC_DECIMALS, DigitNames(), false);
    m_grouping = MakeBox(this, IDC_GROUPING, CellGroupingNames(), false);
    m_groupingSymbol = MakeBox(this, IDC_GROUPING_SYMBOL, {","}, true);
    m_currency = MakeBox(this, IDC_CURRENCY, CellCurrencyNames(), false);
    m_alignment = MakeBox(this, IDC_ALIGNMENT, CellAlignmentNames(), false);

    auto* grid = new wxFlexGridSizer(2, 6, 10);
    grid->AddGrowableCol(1);
    AddRow(grid, this, "Cell Format", m_format);
    AddRow(grid, this, "Decimal symbol:", m_decimalSymbol);
    AddRow(grid, this, "Number of digits after decimal", m_decimals);
    AddRow(grid, this, "Digit grouping", m_grouping);
    AddRow(grid, this, "Digit grouping symbol", m_groupingSymbol);
    AddRow(grid, this, "Currency Symbol", m_currency);
    AddRow(grid, this, "Horizontal Align", m_alignment);

    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Example");
    // The text is a child of the box's own window, as wxWidgets wants for controls inside a static
    // box sizer.
    m_exampleText = new wxStaticText(box->GetStaticBox(), IDC_EXAMPLE, wxEmptyString);
    box->Add(m_exampleText, 0, wxALL | wxALIGN_LEFT, 6);
    box->SetMinSize(wxSize(280, 50));

    auto* buttons = NewOkCancelRow(this);

    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(grid, 0, wxALL | wxEXPAND, 10);
    all->Add(box, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
    all->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 6);
    SetSizerAndFit(all);

    for (wxComboBox* combo : {m_format, m_decimals, m_grouping, m_currency, m_alignment})
        combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { UpdateExample(); });
    // These two can also be typed in, which sends text events and no selection event, so both are
    // bound.
    for (wxComboBox* combo : {m_decimalSymbol, m_groupingSymbol}) {
        combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { UpdateExample(); });
        combo->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateExample(); });
    }
    CentreOnParent();
}

// wxWidgets calls this when the dialog is initialised, after the caller has set the property and
// the sample.
bool CdCellProperty::TransferDataToWindow()
{
    const CCellFormatChoices choices = ChoicesFromProperty(m_property);
    // SetValue sends a text event at once. Without the flag the example would be built from boxes
    // that are only half filled; it is built once below instead.
    m_filling = true;
    m_format->SetSelection(choices.format);
    m_decimalSymbol->SetValue(CodePageToWx(choices.decimalSymbol));
    m_decimals->SetSelection(choices.decimals);
    m_grouping->SetSelection(choices.grouping);
    m_groupingSymbol->SetValue(CodePageToWx(choices.groupingSymbol));
    m_currency->SetSelection(choices.currency);
    m_alignment->SetSelection(choices.alignment);
    m_filling = false;
    UpdateExample();
    return true;
}

// A box with nothing selected gives -1, which is passed on as it is.
CCellFormatChoices CdCellProperty::ReadControls() const
{
    CCellFormatChoices choices;
    choices.format = m_format->GetSelection();
    choices.decimals = m_decimals->GetSelection();
    choices.grouping = m_grouping->GetSelection();
    choices.currency = m_currency->GetSelection();
    choices.alignment = m_alignment->GetSelection();
    choices.decimalSymbol = WxToCodePage(m_decimalSymbol->GetValue());
    choices.groupingSymbol = WxToCodePage(m_groupingSymbol->GetValue());
    return choices;
}

// Runs on OK only, so after Cancel GetProperty still gives what SetProperty put in.
bool CdCellProperty::TransferDataFromWindow()
{
    ApplyChoices(ReadControls(), m_property);
    return true;
}

void CdCellProperty::UpdateExample()
{
    if (m_filling)
        return;
    const CCellFormatChoices choices = ReadControls();
    const CCellFormatEnables enables = EnablesForFormat(choices.format);
    m_decimalSymbol->Enable(enables.decimals);
    m_decimals->Enable(enables.decimals);
    m_grouping->Enable(enables.grouping);
    m_groupingSymbol->Enable(enables.grouping);
    m_currency->Enable(enables.currency);

    // Built from the choices and not by changing m_property, which must keep its former format
    // until OK.
    m_example = BuildCellFormatExample(m_property, choices, m_sample);
    // Falls back to 96 when the window reports no resolution.
    const int ppi = GetDPI().y > 0 ? GetDPI().y : 96;
    m_exampleText->SetFont(FontFromLogFont(CellExampleFont(m_example.font, ppi), ppi));
    m_exampleText->SetLabel(CodePageToWx(m_example.text));
    // The example sits at the left or the right edge of its group.
    if (wxSizer* group = m_exampleText->GetContainingSizer()) {
        if (wxSizerItem* item = group->GetItem(m_exampleText)) {
            // Both alignment bits are cleared before one is set; the border flags of the item
            // stay.
            item->SetFlag((item->GetFlag() & ~(wxALIGN_LEFT | wxALIGN_RIGHT)) |
                          (m_example.rightAligned ? wxALIGN_RIGHT : wxALIGN_LEFT));
            // Font and text may have changed the size, so the sizer gets the new one before it
            // lays out again.
            item->SetMinSize(m_exampleText->GetBestSize());
        }
        group->Layout();
    }
    m_exampleText->Refresh();
}
