/*
 * Provides the window of a database element and its sort dialog. CDatabaseView adds the database
 * commands to the collection window; each handler looks up the database when it runs and does
 * nothing without one. CDlgSort lets the user name a field and a direction, and CWxDatabaseDialogs
 * runs it and copies the result out. RegisterDatabaseViews also registers the column views.
 */
#include "database/ui/DatabaseView.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/ui/AppWindowUtil.h"
#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "database/DatabaseHost.h"
#include "database/ui/ColumnView.h"
#include "foundation/AppUtil.h"
#include "foundation/HelpTopic.h"
#include "foundation/ui/MenuCheck.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"

namespace {

enum : int {
    kNewRecord = 780,
    kSortDatabase = 781,
    kSort = 800,
    kSwitchView = 827,
    kNextField = 838,
    kPreviousField = 839,
};

class CWxDatabaseDialogs final : public IDatabaseDialogs
{
public:
    // The field is both input, as the preset, and output; the direction passed in is not read. On
    // Cancel both keep the caller's values.
    bool RunSortDialog(CDatabaseData& database, std::string& field, bool& ascending) override
    {
        CDlgSort dialog(database, field, DialogParentWindow());
        if (dialog.ShowModal() != wxID_OK)
            return false;
        field = dialog.GetFieldName();
        ascending = dialog.IsAscending();
        return true;
    }
};

} // namespace

void RegisterDatabaseViews()
{
    RegisterElementViewMaker(ET_DATABASE, []() -> CElementView* { return new CDatabaseView; });
    RegisterColumnViews();
}

IDatabaseDialogs& WxDatabaseDialogs()
{
    static CWxDatabaseDialogs dialogs;
    return dialogs;
}

// ---- the view ------------------------------------------------------------------------------

CDatabaseData* CDatabaseView::GetDatabase() const { return m_element ? m_element->AsDatabase() : nullptr; }

wxWindow* CDatabaseView::CreateClientWindow()
{
    // The base class makes the window first; the commands are then bound to this view.
    wxWindow* client = CCollectionView::CreateClientWindow();
    BindCommands();
    return client;
}

void CDatabaseView::BindCommands()
{
    // The run action is copied into the handler, because this helper and its arguments are gone
    // once BindCommands returns while the handler lives on.
    auto onCommand = [this](int command, auto&& run) {
        Bind(
            wxEVT_MENU,
            [this, run](wxCommandEvent&) {
                if (CDatabaseData* database = GetDatabase())
                    run(*database);
            },
            CommandToWxId(std::uint32_t(command)));
    };
    onCommand(kNewRecord, [](CDatabaseData& database) {
        LogUserAction("New database record");
        database.NewRecordCommand();
    });
    // Two command ids lead to the same sort, so both get the same handler.
    for (const int sort : {kSortDatabase, kSort})
        onCommand(sort, [](CDatabaseData& database) {
            LogUserAction("Sort database");
            database.SortRecords();
        });
    onCommand(kSwitchView, [](CDatabaseData& database) {
        LogUserAction("View database records");
        database.ToggleRecordViewCommand();
    });

    for (const int command : {kNewRecord, kSortDatabase, kSort})
        Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, CommandToWxId(std::uint32_t(command)));
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) {
            CDatabaseData* database = GetDatabase();
            event.Enable(database != nullptr);
            // The check mark is touched only where CanShowCheck allows it for this event; the
            // enabled state is set either way.
            if (CanShowCheck(event))
                event.Check(database && database->IsRecordView());
        },
        CommandToWxId(kSwitchView));
    // These two items take their wording from the database, so the text is refreshed with each
    // update event.
    for (const int command : {kNextField, kPreviousField})
        Bind(
            wxEVT_UPDATE_UI,
            [this, command](wxUpdateUIEvent& event) {
                CDatabaseData* database = GetDatabase();
                event.Enable(database != nullptr);
                if (database)
                    event.SetText(CodePageToWx(database->GetNextPreviousText(command == kNextField)));
            },
            CommandToWxId(std::uint32_t(command)));
}

// ---- the sort dialog -------------------------------------------------------------------------

namespace {

// The first entry that begins with the text, letter case aside, as a combo box's string search.
int FindEntryStartingWith(wxComboBox* box, const wxString& start)
{
    // Both sides are lowered, so "na" finds "Name". If several entries fit, the first in list
    // order wins.
    const wxString wanted = start.Lower();
    for (unsigned i = 0; i < box->GetCount(); ++i)
        if (box->GetString(i).Lower().StartsWith(wanted))
            return int(i);
    return wxNOT_FOUND;
}

} // namespace

CDlgSort::CDlgSort(CDatabaseData& database, const std::string& field, wxWindow* parent)
    : wxDialog(parent, 129, "Sort Database"), m_field(field), m_database(&database)
{
    SetHelpTopic(kHelpTopic);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* fieldRow = new wxBoxSizer(wxHORIZONTAL);
    fieldRow->Add(new wxStaticText(this, wxID_ANY, "&Field Name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    // The box is not read-only: a typed name is accepted too and need not match a caption.
    m_fieldBox = new wxComboBox(this, IDC_FIELD, wxString(), wxDefaultPosition, wxSize(220, -1));
    fieldRow->Add(m_fieldBox, 1, wxEXPAND);
    top->Add(fieldRow, 0, wxEXPAND | wxALL, 10);

    m_ascendingButton = new wxRadioButton(this, IDC_ASCENDING, "&Ascending", wxDefaultPosition, wxDefaultSize,
                                          wxRB_GROUP);
    m_descendingButton = new wxRadioButton(this, IDC_DESCENDING, "&Descending");
    top->Add(m_ascendingButton, 0, wxLEFT | wxRIGHT, 10);
    top->Add(m_descendingButton, 0, wxLEFT | wxRIGHT | wxTOP, 10);

    top->Add(NewOkCancelRow(this, wxID_HELP), 0, wxALIGN_RIGHT | wxALL, 6);
    SetSizerAndFit(top);

    // Entries follow the column order, and the presets below search them, so the list has to be
    // filled first.
    for (int i = 0; i < database.GetColumnCount(); ++i)
        m_fieldBox->Append(CodePageToWx(database.GetColumn(i)->GetCaption()));
    // The current column is preselected by an exact, case-sensitive match of the caption.
    const int current = m_fieldBox->FindString(CodePageToWx(database.GetCurrentColumnCaption()), true);
    if (current != wxNOT_FOUND)
        m_fieldBox->SetSelection(current);
    // A field given by the caller overrides the current column if an entry begins with it. The
    // empty test matters: every string starts with an empty one, so entry 0 would be selected.
    if (!m_field.empty())
        if (const int preset = FindEntryStartingWith(m_fieldBox, CodePageToWx(m_field)); preset != wxNOT_FOUND)
            m_fieldBox->SetSelection(preset);
    (m_ascending ? m_ascendingButton : m_descendingButton)->SetValue(true);

    m_ascendingButton->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_ascending = 1; });
    m_descendingButton->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_ascending = 0; });
    // The Help button is found by its id, so this must come after NewOkCancelRow has made the row.
    // The topic is set again right before showing, in case it has changed since the dialog opened.
    FindWindow(wxID_HELP)->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        SetHelpTopic(kHelpTopic);
        ShowHelpTopic();
    });
    Bind(wxEVT_BUTTON, &CDlgSort::OnOk, this, wxID_OK);
    CentreOnParent();
}

void CDlgSort::OnOk(wxCommandEvent& event)
{
    // The text must be copied while the dialog is still open; Skip then lets wxDialog's own OK
    // handling close it. Without Skip the dialog would stay open.
    m_field = WxToCodePage(m_fieldBox->GetValue());
    event.Skip();
}
