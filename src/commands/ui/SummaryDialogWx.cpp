/*
 * Edits the summary settings in a modal dialog and hands back a changed copy. The constructor
 * fills the controls from the settings and GetOptions reads them back, while
 * EditSummaryOptionsInDialog writes to the caller's settings only after OK. The phrase box and its
 * include option are enabled and disabled with the check box for starting at a phrase.
 */
#include "commands/ui/SummaryDialogWx.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "commands/SummaryCommands.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kMaxLine = 32264;
constexpr int kMaxLevel = 32767;

// Clamps the value before wxSpinCtrl gets it, so settings outside the range still open the dialog:
// a lineFrom of 0 shows as 1. GetOptions then returns the clamped number, even when the user
// touches nothing.
wxSpinCtrl* NumberBox(wxWindow* parent, int value, int low, int high)
{
    return new wxSpinCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, low, high,
                          std::clamp(value, low, high));
}

} // namespace

CSummaryDialog::CSummaryDialog(wxWindow* parent, const CSummarySettings& options)
    : wxDialog(parent, IDD, "Create Summary"), m_options(options)
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    // Controls laid out by a wxStaticBoxSizer are created as children of its box, which wxWidgets
    // recommends over making them siblings of it.
    auto* range = new wxStaticBoxSizer(wxHORIZONTAL, this, "Range");
    m_lineFrom = NumberBox(range->GetStaticBox(), options.lineFrom, 1, kMaxLine);
    m_lineThru = NumberBox(range->GetStaticBox(), options.lineThru, 1, kMaxLine);
    range->Add(new wxStaticText(range->GetStaticBox(), wxID_ANY, "&Line #"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    range->Add(m_lineFrom, 0, wxALL, 4);
    range->Add(new wxStaticText(range->GetStaticBox(), wxID_ANY, "&Thru #"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    range->Add(m_lineThru, 0, wxALL, 4);
    top->Add(range, 0, wxEXPAND | wxALL, 8);

    m_doCaptions = new wxCheckBox(this, wxID_ANY, "Do &Captions");
    m_doCaptions->SetValue(options.doCaptions);
    m_doBodyText = new wxCheckBox(this, wxID_ANY, "Do &Body Text");
    m_doBodyText->SetValue(options.doBodyText);
    top->Add(m_doCaptions, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(m_doBodyText, 0, wxLEFT | wxRIGHT | wxTOP, 8);

    auto* phrase = new wxBoxSizer(wxHORIZONTAL);
    m_byMarker = new wxCheckBox(this, wxID_ANY, "&Starting at Phrase");
    m_byMarker->SetValue(options.byMarker);
    m_marker = new wxTextCtrl(this, wxID_ANY, CodePageToWx(options.marker));
    phrase->Add(m_byMarker, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    phrase->Add(m_marker, 1, wxEXPAND);
    top->Add(phrase, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    m_includeMarker = new wxCheckBox(this, wxID_ANY, "&Include Phrase into Summary");
    m_includeMarker->SetValue(options.includeMarker);
    top->Add(m_includeMarker, 0, wxLEFT | wxRIGHT | wxTOP, 8);

    auto* level = new wxBoxSizer(wxHORIZONTAL);
    m_maxIndentLevel = NumberBox(this, options.maxIndentLevel, 0, kMaxLevel);
    level->Add(new wxStaticText(this, wxID_ANY, "&Maximum Indentation Level"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    level->Add(m_maxIndentLevel, 0);
    top->Add(level, 0, wxLEFT | wxRIGHT | wxTOP, 8);

    top->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
    // SetValue sends no check box event, so the enabling is worked out once by hand after the
    // handler is bound.
    m_byMarker->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdatePhrase(); });
    UpdatePhrase();
    CentreOnParent();
}

// Disabling greys the two controls but keeps their contents, so GetOptions still returns the
// phrase when byMarker is off.
void CSummaryDialog::UpdatePhrase()
{
    m_marker->Enable(m_byMarker->GetValue());
    m_includeMarker->Enable(m_byMarker->GetValue());
}

CSummarySettings CSummaryDialog::GetOptions() const
{
    // Starting from the copy taken at construction keeps the value of a setting that has no
    // control here.
    CSummarySettings options = m_options;
    options.lineFrom = m_lineFrom->GetValue();
    // The range never runs backwards: from 10 thru 4 comes out as 10 thru 10.
    options.lineThru = std::max(m_lineFrom->GetValue(), m_lineThru->GetValue());
    options.doCaptions = m_doCaptions->GetValue();
    options.doBodyText = m_doBodyText->GetValue();
    options.byMarker = m_byMarker->GetValue();
    options.marker = WxToCodePage(m_marker->GetValue());
    options.includeMarker = m_includeMarker->GetValue();
    options.maxIndentLevel = m_maxIndentLevel->GetValue();
    return options;
}

bool EditSummaryOptionsInDialog(CSummarySettings& options)
{
    CSummaryDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, options);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    options = dialog.GetOptions();
    return true;
}
