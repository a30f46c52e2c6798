/*
 * Edits an item's tickler in a modal dialog built around one CTicklerManagerState.
 * OpenTicklerManager supplies the state before the controls are made, the controls show it, and
 * OnOk writes them back and stores the choices in the application settings for the next opening.
 * Creating the tickler is left to RunTicklerManager, which passes the state on after OK, whereas a
 * removal is carried out inside the dialog.
 */
#include "dialogs/ui/TicklerManagerDlg.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/datetime.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include "app/AppSettings.h"
#include "app/ui/MainFRM.h"
#include "calendar_views/ui/CalendarView.h"
#include "calendar_views/ui/DateWnd.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "foundation/HelpTopic.h"
#include "foundation/ui/MenuCheck.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kAddTickler = 1234;

// The values are matched to the members of CTicklerChoices by position, so the order here must
// follow that type.
CTicklerChoices LastChoices()
{
    const CAppSettings& s = theAppSettings;
    return {s.ticklerHide != 0, s.ticklerMoveTop != 0, s.ticklerIncludeInCalendar != 0, s.ticklerShowTime != 0};
}

// Null when the item is no calendar or has no open calendar view; the cast passes a null view
// through. The item itself must not be null, which the constructor checks before calling.
CTask* CurrentViewTask(CElementData* item)
{
    if (!item->AsCalendar()) return nullptr;
    auto* view = dynamic_cast<CCalendarView*>(item->GetView());
    return view ? view->GetCurrentTask(false) : nullptr;
}

} // namespace

CDlgTicklerManager::CDlgTicklerManager(wxWindow* parent, CElementData* item)
    : wxDialog(parent, IDD, "Tickler Manager")
{
    // This comes first because the date, time, note and check boxes below take their starting
    // values from the state.
    m_state = OpenTicklerManager(item, item ? CurrentViewTask(item) : nullptr, LastChoices(),
                                 CTime::GetCurrentTime());

    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_date = new CDateWnd;
    m_date->Create(0, wxRect(0, 0, 240, 200), this, IDC_DATE);
    // As wide as its bar's controls, whose lists are wider here than the template's places.
    int width = 240;
    // Widens the date window to its rightmost visible control: a right edge at 300 gives a width
    // of 302, while anything ending before 238 leaves 240.
    if (wxWindow* bar = m_date->GetBar())
        for (wxWindow* child : bar->GetChildren())
            if (child->IsShown()) width = std::max(width, child->GetRect().GetRight() + 2);
    m_date->SetSize(width, 200);
    // The sizer works from the minimum size, so without this line the width found above could be
    // lost in the layout.
    m_date->SetMinSize(wxSize(width, 200));
    m_date->SetCurrentDate(m_state.dueDate, false);
    top->Add(m_date, 0, wxALL, 8);

    auto* options = new wxBoxSizer(wxVERTICAL);
    auto* timeRow = new wxBoxSizer(wxHORIZONTAL);
    timeRow->Add(new wxStaticText(this, wxID_ANY, "&Time:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    // Without a stored time the picker starts at the present time, so clearing None offers a
    // usable value.
    wxDateTime shown = wxDateTime::Now();
    if (m_state.timeShown) shown.SetHour(m_state.hour).SetMinute(m_state.minute).SetSecond(m_state.second);
    m_time = new wxTimePickerCtrl(this, IDC_TIME, shown);
    timeRow->Add(m_time, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_noTime = new wxCheckBox(this, IDC_NO_TIME, "&None");
    m_noTime->SetValue(!m_state.timeShown);
    timeRow->Add(m_noTime, 0, wxALIGN_CENTER_VERTICAL);
    options->Add(timeRow, 0, wxBOTTOM, 10);
    m_hide = new wxCheckBox(this, IDC_HIDE, "&Hide item under Ticklers topic until due");
    m_moveTop = new wxCheckBox(this, IDC_MOVE_TOP, "When due move to &top of Selector");
    m_include = new wxCheckBox(this, IDC_INCLUDE, "&Include in main Calendar");
    for (wxCheckBox* box : {m_hide, m_moveTop, m_include}) options->Add(box, 0, wxBOTTOM, 6);
    m_noteLabel = new wxStaticText(this, wxID_ANY, "&Note:");
    options->Add(m_noteLabel, 0, wxTOP, 4);
    m_note = new wxTextCtrl(this, IDC_NOTE, CodePageToWx(m_state.note), wxDefaultPosition, wxSize(260, 60),
                            wxTE_MULTILINE);
    options->Add(m_note, 1, wxEXPAND | wxTOP, 2);
    top->Add(options, 1, wxEXPAND | wxALL, 8);
    column->Add(top, 1, wxEXPAND);

    auto* buttons = NewOkCancelRow(this, wxID_HELP);
    m_remove = new wxButton(this, IDC_REMOVE, "&Remove tickler");
    // Position 0 puts the remove button ahead of the buttons already in the row.
    buttons->Insert(0, m_remove, 0, wxALL, 4);
    column->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(column);

    m_hide->SetValue(m_state.hide);
    m_moveTop->SetValue(m_state.moveTop);
    m_include->SetValue(m_state.includeInCalendar);
    SetHelpTopic(142);
    UpdateControls();

    m_noTime->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_time->Enable(!m_noTime->GetValue()); });
    // The box is copied to the state at once because UpdateControls works out what to enable from
    // the state, not from the check boxes. The other boxes are read in OnOk.
    m_include->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_state.includeInCalendar = m_include->GetValue();
        UpdateControls();
    });
    Bind(kvEVT_DATEWND_NOTIFY, &CDlgTicklerManager::OnDateChange, this, IDC_DATE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemoveTickler(); }, IDC_REMOVE);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpTopic(); }, wxID_HELP);
    CentreOnParent();
    m_date->SetFocus();
}

// The time picker follows the None box directly, since timeShown in the state is not updated until
// OnOk.
void CDlgTicklerManager::UpdateControls()
{
    const CTicklerControls controls = GetTicklerControls(m_state);
    m_note->Enable(controls.note);
    m_noteLabel->Enable(controls.note);
    m_hide->Enable(controls.hide);
    m_moveTop->Enable(controls.moveTop);
    m_include->Enable(controls.include);
    m_remove->Enable(controls.remove);
    m_time->Enable(!m_noTime->GetValue());
}

void CDlgTicklerManager::OnDateChange(wxCommandEvent&) { m_state.dueDate = m_date->GetCurrentDate(); }

void CDlgTicklerManager::OnOk()
{
    // With None checked the picker is not read, and the state keeps its earlier hour, minute and
    // second beside a false timeShown.
    m_state.timeShown = !m_noTime->GetValue();
    if (m_state.timeShown) m_time->GetTime(&m_state.hour, &m_state.minute, &m_state.second);
    // Read again here, so the state holds the date on display even if no change notice arrived.
    m_state.dueDate = m_date->GetCurrentDate();
    m_state.hide = m_hide->GetValue();
    m_state.moveTop = m_moveTop->GetValue();
    m_state.includeInCalendar = m_include->GetValue();
    m_state.note = WxToCodePage(m_note->GetValue());
    // The settings are written on OK alone; a cancel or a removal leaves the choices for the next
    // opening as they were.
    const CTicklerChoices choices = TicklerChoicesOf(m_state);
    CAppSettings& s = theAppSettings;
    s.ticklerShowTime = choices.showTime;
    s.ticklerHide = choices.hide;
    s.ticklerMoveTop = choices.moveTop;
    s.ticklerIncludeInCalendar = choices.includeInCalendar;
    EndModal(wxID_OK);
}

// The removal is done before the dialog closes. It ends with kTicklerRemoved because wxID_OK would
// make RunTicklerManager create a tickler again.
void CDlgTicklerManager::OnRemoveTickler()
{
    RemoveTickler(m_state);
    EndModal(kTicklerRemoved);
}

// Does nothing for a null or read-only item, so callers may pass the current element as it is. The
// item's own view becomes the parent, or the top window when it has none.
void RunTicklerManager(CElementData* item)
{
    if (!item || item->IsReadOnly(true)) return;
    wxWindow* parent = item->GetView();
    if (!parent) parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    CDlgTicklerManager dialog(parent, item);
    if (dialog.ShowModal() == wxID_OK) CreateTicklerTask(dialog.GetState());
}

void InstallTicklerCommand(CMainFrame& frame)
{
    frame.SetCommandHandler(
        kAddTickler,
        [] {
            LogUserAction("Add Calendar Tickler");
            RunTicklerManager(CElementData::CurrentElement);
        },
        [](wxUpdateUIEvent& event) {
            // There may be no current element, so both the enabling and the check mark test for
            // it. The mark shows that the item already has a tickler.
            CElementData* item = CElementData::CurrentElement;
            event.Enable(item && !item->IsInsideFolderLink() && !item->IsReadOnlyQuick());
            if (CanShowCheck(event))
                event.Check(item && item->GetTickler() != nullptr);
        });
}
