/*
 * Builds and runs the modal property dialogs of a database column; ShowColumnProperties picks one
 * by the column's kind. Each constructor creates the controls, loads them from the column and
 * binds the handlers. The general and date dialogs then call UpdateControls, which works out from
 * the switches what is enabled or visible, and call it again after each click on a switch. Apart
 * from the font button, the column is written only on OK: the handler gathers the control values,
 * hands them to an Apply function and ends the modal loop itself. The dialogs hold the column by
 * reference, so it must outlive them.
 */
#include "database/ui/ColumnPropertyDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include "app/ui/AppWindowUtil.h"
#include "database/ColumnData.h"
#include "foundation/CalDate.h"
#include "foundation/Messages.h"
#include "platform/ui/WxText.h"

namespace {

// Control text is a wxString, while the column's caption and default text are code-page strings;
// CodePageToWx is the way back.
std::string FromWx(const wxString& text) { return WxToCodePage(text); }

// Returns the edit control because its use differs: the general and date dialogs read it back on
// OK, the check-box dialog makes it read-only.
wxTextCtrl* AddHeader(wxDialog* dialog, wxSizer* sizer, const CColumnData& column)
{
    sizer->Add(new wxStaticText(dialog, wxID_ANY, "Column Header"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* header = new wxTextCtrl(dialog, IDC_COLUMN_HEADER, CodePageToWx(column.GetCaption()), wxDefaultPosition,
                                  wxSize(260, -1));
    sizer->Add(header, 0, wxEXPAND | wxALL, 10);
    return header;
}

// The font button calls ChooseCellFont straight away, outside the values gathered on OK. Its
// handler keeps a reference to the column, not a copy.
void AddButtons(wxDialog* dialog, wxSizer* sizer, bool withFont, CColumnData& column)
{
    if (withFont) {
        auto* font = new wxButton(dialog, IDC_COLUMN_FONT, "Set font && color for column...");
        sizer->Add(font, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
        // Without cells there is nothing to set.
        font->Bind(wxEVT_BUTTON, [&column](wxCommandEvent&) {
            if (column.GetCellCount() > 0)
                CommandsHost().fieldValues.Get().ChooseCellFont(&column);
        });
    }
    sizer->Add(dialog->CreateSeparatedButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
}

// An invalid date is shown as today, so the picker starts with a usable one. wxDateTime counts
// months from 0: March is 3 in CCalDate and 2 here.
wxDateTime WxDate(const CCalDate& date)
{
    return date.IsValid() ? wxDateTime(wxDateTime::wxDateTime_t(date.Day()), wxDateTime::Month(date.Month() - 1),
                                       date.Year())
                          : wxDateTime::Today();
}

} // namespace

// ---- general ---------------------------------------------------------------------------------

CdColumnProperty::CdColumnProperty(wxWindow* parent, CColumnData& column)
    : wxDialog(parent, IDD_COLUMN_PROPERTY, "Column Properties"),
      m_column(column),
      m_textLike(IsTextLikeColumnKind(column.GetKind())),
      m_time(column.GetKind() == FK_TIME)
{
    const CColumnPropertyChoice choice = ReadColumnProperties(column);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_header = AddHeader(this, sizer, column);
    // wxRB_GROUP starts the group and the next two buttons join it, so checking one clears the
    // others.
    m_regular = new wxRadioButton(this, IDC_REGULAR_COLUMN, "Regular column", wxDefaultPosition, wxDefaultSize,
                                  wxRB_GROUP);
    m_unique = new wxRadioButton(this, IDC_UNIQUE_KEY, "Unique key");
    m_incremental = new wxRadioButton(this, IDC_INCREMENTAL, "Incremental Value");
    for (wxRadioButton* radio : {m_regular, m_unique, m_incremental})
        sizer->Add(radio, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    m_enableDefault = new wxCheckBox(this, IDC_ENABLE_DEFAULT, "Enable Default Value");
    sizer->Add(m_enableDefault, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    m_defaultText = new wxTextCtrl(this, IDC_DEFAULT_TEXT, CodePageToWx(choice.defaultText));
    sizer->Add(m_defaultText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    m_defaultTime = new wxTimePickerCtrl(this, IDC_DEFAULT_TIME);
    sizer->Add(m_defaultTime, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    m_allowNulls = new wxCheckBox(this, IDC_ALLOW_NULLS, "Allow Nulls");
    // The box stays hidden, but it is still loaded from the column and read in OnOk, which carries
    // the stored setting through unchanged.
    m_allowNulls->Hide();
    AddButtons(this, sizer, true, column);
    SetSizerAndFit(sizer);

    m_allowNulls->SetValue(choice.allowNulls);
    (choice.radio == CColumnPropertyChoice::UniqueKey     ? m_unique
     : choice.radio == CColumnPropertyChoice::Incremental ? m_incremental
                                                          : m_regular)
        ->SetValue(true);
    m_enableDefault->SetValue(choice.enableDefault);
    // Without a stored default time the picker keeps the time it was created with.
    if (m_time) {
        std::time_t time = 0;
        if (column.GetDefaultProperty().GetTimeValue(time))
            m_defaultTime->SetValue(wxDateTime(time));
    }
    // Radio and check-box events are command events and travel up to the parent, so the dialog can
    // bind them by id.
    for (int id : {int(IDC_REGULAR_COLUMN), int(IDC_UNIQUE_KEY), int(IDC_INCREMENTAL)})
        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateControls(); }, id);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateControls(); }, IDC_ENABLE_DEFAULT);
    Bind(wxEVT_BUTTON, &CdColumnProperty::OnOk, this, wxID_OK);
    // SetValue sends no event, so the state loaded above has to be applied by hand once.
    UpdateControls();
}

// Safe to call repeatedly: it derives everything from the radio buttons, the default switch and
// the two kind flags. It raises no events itself, so it cannot re-enter through the bindings.
void CdColumnProperty::UpdateControls()
{
    // Columns that are not text-like have their radio buttons hidden and count as regular whatever
    // those buttons hold.
    const bool regular = m_regular->GetValue() || !m_textLike;
    // A unique key or incremental column takes no default. The tick is removed, not just greyed,
    // because OnOk reads the box even when it is disabled; going back to Regular does not restore
    // it.
    if (!regular)
        m_enableDefault->SetValue(false);
    m_enableDefault->Enable(regular);
    for (wxWindow* window : {static_cast<wxWindow*>(m_regular), static_cast<wxWindow*>(m_unique),
                             static_cast<wxWindow*>(m_incremental), static_cast<wxWindow*>(m_defaultText)})
        window->Show(m_textLike);
    // Must be read after the tick may have been removed above, or the default fields would stay
    // editable for a unique key.
    const bool editable = regular && m_enableDefault->GetValue();
    m_defaultText->Enable(editable);
    m_defaultTime->Show(m_time);
    m_defaultTime->Enable(editable);
    m_allowNulls->Enable(regular);
    // Showing and hiding controls changes the space needed, so the sizer is laid out again and the
    // dialog shrunk or grown to match.
    Layout();
    GetSizer()->Fit(this);
}

// Replaces wxDialog's own OK handling: the event is not skipped, so the dialog closes only through
// EndModal below.
void CdColumnProperty::OnOk(wxCommandEvent&)
{
    CColumnPropertyChoice choice;
    choice.header = FromWx(m_header->GetValue());
    // The kind is tested first for the same reason as in UpdateControls: the hidden buttons must
    // not turn, say, a time column into a unique key.
    choice.radio = !m_textLike                    ? CColumnPropertyChoice::Regular
                   : m_unique->GetValue()         ? CColumnPropertyChoice::UniqueKey
                   : m_incremental->GetValue()    ? CColumnPropertyChoice::Incremental
                                                  : CColumnPropertyChoice::Regular;
    choice.enableDefault = m_enableDefault->GetValue();
    choice.defaultText = FromWx(m_defaultText->GetValue());
    choice.allowNulls = m_allowNulls->GetValue();
    // The warning appears only if the choice renumbers the column. Any answer but OK returns with
    // the dialog still open and the column untouched, so this test must stay ahead of all writes.
    if (ChoiceRenumbers(m_column, choice) &&
        SafeMessageBox("Warning: all data in the selected column will be deleted!",
                       Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return;
    // The gathered choice has no time filled in, so the picked time goes directly into the default
    // property before the rest is applied.
    if (m_time && choice.enableDefault)
        m_column.GetDefaultProperty().SetTimeValue(std::time_t(m_defaultTime->GetValue().GetTicks()), true);
    ApplyColumnProperties(m_column, choice);
    EndModal(wxID_OK);
}

// ---- date ------------------------------------------------------------------------------------

CdColumnPropertyDate::CdColumnPropertyDate(wxWindow* parent, CColumnData& column)
    : wxDialog(parent, IDD_COLUMN_PROPERTY_DATE, "Column Properties"), m_column(column)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_header = AddHeader(this, sizer, column);
    m_currentDate = new wxCheckBox(this, IDC_CURRENT_DATE, "New records in this column should contain current date");
    sizer->Add(m_currentDate, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    m_enableDefault = new wxCheckBox(this, IDC_ENABLE_DEFAULT, "Enable Default Value");
    sizer->Add(m_enableDefault, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    CCalDate date;
    const bool hasDate = column.GetDefaultProperty().GetDateValue(date);
    // With no stored default date an empty CCalDate is passed, and WxDate replaces it by today if
    // it is invalid.
    m_defaultDate = new wxDatePickerCtrl(this, IDC_DEFAULT_DATE, WxDate(hasDate ? date : CCalDate()));
    sizer->Add(m_defaultDate, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    AddButtons(this, sizer, true, column);
    SetSizerAndFit(sizer);

    m_enableDefault->SetValue(column.GetDefaultProperty().HasValueResolved());
    // If the column has both a default value and this option, the option wins: UpdateControls
    // below unticks the default.
    m_currentDate->SetValue((column.GetOptions() & CColumnData::CO_CURRENT_DATE) != 0);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateControls(); }, IDC_CURRENT_DATE);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateControls(); }, IDC_ENABLE_DEFAULT);
    Bind(wxEVT_BUTTON, &CdColumnPropertyDate::OnOk, this, wxID_OK);
    UpdateControls();
}

// Current date and a fixed default exclude each other, and the current date takes precedence. The
// date picker is usable only with the default ticked and the current date not.
void CdColumnPropertyDate::UpdateControls()
{
    const bool current = m_currentDate->GetValue();
    if (current)
        m_enableDefault->SetValue(false);
    m_enableDefault->Enable(!current);
    m_defaultDate->Enable(!current && m_enableDefault->GetValue());
}

void CdColumnPropertyDate::OnOk(wxCommandEvent&)
{
    const bool enable = m_enableDefault->GetValue();
    if (enable) {
        const wxDateTime picked = m_defaultDate->GetValue();
        // The reverse of WxDate's month shift: wxDateTime gives 2 for March, and CCalDate needs 3.
        m_column.GetDefaultProperty().SetDateValue(
            CCalDate(picked.GetDay(), int(picked.GetMonth()) + 1, picked.GetYear()), true);
    }
    // Runs after the date is stored. With the default switched off the picker's date is not
    // written; only the false flag is passed on.
    ApplyDateColumnProperties(m_column, FromWx(m_header->GetValue()), m_currentDate->GetValue(), enable);
    EndModal(wxID_OK);
}

// ---- check box -------------------------------------------------------------------------------

CdColumnPropertyCheck::CdColumnPropertyCheck(wxWindow* parent, CColumnData& column)
    : wxDialog(parent, IDD_COLUMN_PROPERTY_CHECK, "Column Properties"), m_column(column)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The header shows here but is not stored: the column's caption belongs to its other dialogs.
    AddHeader(this, sizer, column)->SetEditable(false);
    m_checked = new wxCheckBox(this, IDC_CHECKED_DEFAULT, "Checked by default");
    // The single setting of this dialog; no other control depends on it, so there is no
    // UpdateControls here.
    m_checked->SetValue(column.GetDefaultProperty().GetCheck());
    sizer->Add(m_checked, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    AddButtons(this, sizer, false, column);
    SetSizerAndFit(sizer);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            ApplyCheckColumnProperties(m_column, m_checked->GetValue());
            EndModal(wxID_OK);
        },
        wxID_OK);
}

// ---- the command -----------------------------------------------------------------------------

bool CWxDatabaseCommands::ShowColumnProperties(CColumnData& column)
{
    wxWindow* parent = DialogParentWindow();
    // Each dialog lives on the stack for the length of ShowModal, and true is returned only when
    // it ended with OK. A list column has no dialog here and goes to the field value commands
    // instead.
    switch (column.GetKind()) {
    case FK_DATE: {
        CdColumnPropertyDate dialog(parent, column);
        return dialog.ShowModal() == wxID_OK;
    }
    case FK_LIST:
        return CommandsHost().fieldValues.Get().EditListValues(&column);
    case FK_CHECK: {
        CdColumnPropertyCheck dialog(parent, column);
        return dialog.ShowModal() == wxID_OK;
    }
    case FK_IMAGE:
        // The image dialog comes with the images' own folder.
        return false;
    // All remaining kinds share the general dialog, which adapts itself through its text-like and
    // time flags.
    default: {
        CdColumnProperty dialog(parent, column);
        return dialog.ShowModal() == wxID_OK;
    }
    }
}
