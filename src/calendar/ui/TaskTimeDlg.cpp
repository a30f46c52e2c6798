#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <memory>

#include "calendar/CalDataTask.h"
#include "calendar/Exec.h"
#include "calendar/TaskTimeSelection.h"
#include "calendar/ui/TaskDlgs.h"
#include "foundation/FoundationHost.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"

namespace {

enum : int {
    IDC_RECURRENT = 1521,
    IDC_EXECUTABLE = 1129,
    IDC_NOTE = 1519,
    IDC_START_DATE = 1511,
    IDC_START_TIME = 1514,
    IDC_END_DATE = 1512,
    IDC_END_TIME = 1513,
    IDC_DONE = 1515,
    IDC_EMAIL = 1582,
    IDC_SHOW_IN_SELECTOR = 1583,
    IDC_ALARM = 1516,
    IDC_REGULAR = 1713,
    IDC_TICKLER = 1715,
    IDC_MULTI_DAY = 1714,
    IDC_END_GROUP = 1580,
    IDC_START_GROUP = 1581,
    IDC_WARNING_DATE = 1343,
    IDC_WARNING_TIME = 1344,
    IDC_HELP = wxID_HELP, // 57670 lies above the toolkit's id range
};

class CdCalTaskTimeSelect : public wxDialog
{
public:
    CdCalTaskTimeSelect(wxWindow* parent, const CCalDate& occurrence, const CTask& task, const CTask* edited,
                        CTaskList* list, bool handheld)
        : wxDialog(parent, 1347, "Task properties"), m_occurrence(occurrence), m_task(task), m_edited(edited), m_list(list),
          m_handheld(handheld)
    {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxStaticText(this, wxID_ANY, "Task note"), 0, wxLEFT | wxTOP, 8);
        m_note = new wxTextCtrl(this, IDC_NOTE, wxString(), wxDefaultPosition, wxSize(460, 48), wxTE_MULTILINE);
        column->Add(m_note, 0, wxEXPAND | wxALL, 8);
        auto* body = new wxBoxSizer(wxHORIZONTAL);
        auto* left = new wxBoxSizer(wxVERTICAL);
        auto* types = new wxStaticBoxSizer(wxHORIZONTAL, this, "Task type");
        m_regular = new wxRadioButton(this, IDC_REGULAR, "&Regular", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        m_tickler = new wxRadioButton(this, IDC_TICKLER, "&Tickler");
        m_multiDay = new wxRadioButton(this, IDC_MULTI_DAY, "&Multi day");
        for (wxRadioButton* button : {m_regular, m_tickler, m_multiDay}) types->Add(button, 0, wxALL, 4);
        left->Add(types, 0, wxEXPAND | wxBOTTOM, 6);
        m_startGroup = new wxStaticBoxSizer(wxHORIZONTAL, this, "Select starting date and time for the event");
        m_startDate = new wxDatePickerCtrl(m_startGroup->GetStaticBox(), IDC_START_DATE);
        m_startTime = new wxTimePickerCtrl(m_startGroup->GetStaticBox(), IDC_START_TIME);
        m_startGroup->Add(m_startDate, 0, wxALL, 4);
        m_startGroup->Add(m_startTime, 0, wxALL, 4);
        left->Add(m_startGroup, 0, wxEXPAND | wxBOTTOM, 6);
        m_endGroup = new wxStaticBoxSizer(wxHORIZONTAL, this, "Select ending date and time for the event");
        m_endDate = new wxDatePickerCtrl(m_endGroup->GetStaticBox(), IDC_END_DATE);
        m_endTime = new wxTimePickerCtrl(m_endGroup->GetStaticBox(), IDC_END_TIME);
        m_endGroup->Add(m_endDate, 0, wxALL, 4);
        m_endGroup->Add(m_endTime, 0, wxALL, 4);
        left->Add(m_endGroup, 0, wxEXPAND);
        body->Add(left, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
        auto* right = new wxBoxSizer(wxVERTICAL);
        right->Add(new wxButton(this, IDC_EXECUTABLE, "&Executable"), 0, wxEXPAND | wxBOTTOM, 4);
        right->Add(new wxButton(this, IDC_RECURRENT, "&Recurrent"), 0, wxEXPAND | wxBOTTOM, 8);
        m_alarm = new wxCheckBox(this, IDC_ALARM, "Alarm");
        m_done = new wxCheckBox(this, IDC_DONE, "Done");
        m_email = new wxCheckBox(this, IDC_EMAIL, "Send task by E-mail on Alarm");
        m_showInSelector = new wxCheckBox(this, IDC_SHOW_IN_SELECTOR, "Display Task In Selector on Alarm");
        for (wxCheckBox* box : {m_alarm, m_done, m_email, m_showInSelector}) right->Add(box, 0, wxBOTTOM, 4);
        body->Add(right, 0, wxRIGHT, 8);
        column->Add(body, 0, wxEXPAND);
        column->Add(NewOkCancelRow(this, IDC_HELP), 0, wxALIGN_RIGHT | wxALL, 4);
        SetSizer(column);

        m_selection.Fill(m_task, m_occurrence);
        ShowSelection();
        SetHelpTopic(134);
        Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpTopic(); }, IDC_HELP);
        m_note->SetFocus();

        for (int id : {IDC_REGULAR, IDC_TICKLER, IDC_MULTI_DAY})
            Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ReadControls(); LayoutByType(); }, id);
        Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            ReadControls();
            m_selection.OnDoneClicked(m_done->GetValue(), m_task.IsRepeating());
            ShowSelection();
        }, IDC_DONE);
        for (int id : {IDC_START_DATE, IDC_END_DATE})
            Bind(wxEVT_DATE_CHANGED, [this, id](wxDateEvent&) { PickerChanged(id); }, id);
        for (int id : {IDC_START_TIME, IDC_END_TIME})
            Bind(wxEVT_TIME_CHANGED, [this, id](wxDateEvent&) { PickerChanged(id); }, id);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Recurrent(); }, IDC_RECURRENT);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Executable(); }, IDC_EXECUTABLE);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            ReadControls();
            m_selection.Apply(m_task, m_occurrence);
            EndModal(wxID_OK);
        }, wxID_OK);
        // The toolkit learns the window manager's frame of a first dialog only as it shows: the
        // fitting size is set again then, and the dialog centred with its real size.
        Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
            event.Skip();
            if (event.IsShown())
                CallAfter([this] { CentreOnParent(); });
        });
        CentreOnParent();
    }

    const CTask& GetTask() const { return m_task; }

private:
    CTime PickedStart() const
    {
        return CombineDayAndTime(FromWxDateTime(m_startDate->GetValue()), FromWxDateTime(m_startTime->GetValue()));
    }
    CTime PickedEnd() const
    {
        return CombineDayAndTime(FromWxDateTime(m_endDate->GetValue()), FromWxDateTime(m_endTime->GetValue()));
    }
    void PickerChanged(int id)
    {
        if (id == IDC_START_DATE || id == IDC_START_TIME) {
            m_selection.MoveStart(PickedStart());
        } else if (!m_selection.SetEnd(PickedEnd())) {
            wxBell();
        }
        ShowTimes();
    }
    void ShowTimes()
    {
        m_startDate->SetValue(ToWxDateTime(m_selection.start));
        m_startTime->SetValue(ToWxDateTime(m_selection.start));
        m_endDate->SetValue(ToWxDateTime(m_selection.end));
        m_endTime->SetValue(ToWxDateTime(m_selection.end));
    }
    void ShowSelection()
    {
        m_note->ChangeValue(CodePageToWx(m_selection.note));
        m_regular->SetValue(m_selection.type == TT_REGULAR);
        m_tickler->SetValue(m_selection.type == TT_TICKLER);
        m_multiDay->SetValue(m_selection.type == TT_MULTI_DAY);
        m_alarm->SetValue(m_selection.alarm);
        m_done->SetValue(m_selection.done);
        m_email->SetValue(m_selection.eMail);
        m_showInSelector->SetValue(m_selection.showInSelector);
        ShowTimes();
        LayoutByType();
    }
    void LayoutByType()
    {
        const int type = m_selection.type;
        m_startTime->Show(type != TT_TICKLER);
        m_endTime->Show(type != TT_TICKLER);
        m_endGroup->GetStaticBox()->Show(type != TT_TICKLER);
        m_endDate->Show(type == TT_MULTI_DAY);
        m_startGroup->GetStaticBox()->SetLabel(type == TT_TICKLER ? "Select starting date for the event"
                                                                 : "Select starting date and time for the event");
        m_endGroup->GetStaticBox()->SetLabel(type == TT_MULTI_DAY ? "Select ending date and time for the event"
                                                                  : "Select ending time for the event");
        SetMinSize(wxDefaultSize);
        GetSizer()->SetSizeHints(this);
    }
    void ReadControls()
    {
        m_selection.note = WxToCodePage(m_note->GetValue());
        m_selection.type = m_tickler->GetValue() ? TT_TICKLER : m_multiDay->GetValue() ? TT_MULTI_DAY : TT_REGULAR;
        m_selection.alarm = m_alarm->GetValue();
        m_selection.done = m_done->GetValue();
        m_selection.eMail = m_email->GetValue();
        m_selection.showInSelector = m_showInSelector->GetValue();
    }
    void Recurrent()
    {
        ReadControls();
        m_selection.Apply(m_task, m_occurrence);
        CTask copy(m_task);
        if (EditRecurrence(this, copy, m_edited, m_list, m_handheld)) m_task = copy;
        m_selection.Fill(m_task, m_occurrence);
        ShowSelection();
    }
    void Executable()
    {
        ReadControls();
        m_selection.Apply(m_task, m_occurrence);
        CExec exec;
        if (m_task.GetExec()) exec = *m_task.GetExec();
        std::string text = m_task.IsEmpty() ? "Untitled" : m_task.GetText();
        const int answer = EditExecTaskOptions(this, text, exec);
        if (answer == 1 || answer == 1133) {
            m_task.SetText(text);
            m_task.SetExec(answer == 1 ? std::make_unique<CExec>(exec) : nullptr);
        }
        m_selection.Fill(m_task, m_occurrence);
        ShowSelection();
    }

    CCalDate m_occurrence;
    CTask m_task; // the working task; the caller's changes only on OK
    const CTask* m_edited;
    CTaskList* m_list;
    bool m_handheld;
    CTaskTimeSelection m_selection;
    wxTextCtrl* m_note;
    wxRadioButton *m_regular, *m_tickler, *m_multiDay;
    wxStaticBoxSizer *m_startGroup, *m_endGroup;
    wxDatePickerCtrl *m_startDate, *m_endDate;
    wxTimePickerCtrl *m_startTime, *m_endTime;
    wxCheckBox *m_alarm, *m_done, *m_email, *m_showInSelector;
};

class CdCalTaskCustomWarningSelect : public wxDialog
{
public:
    CdCalTaskCustomWarningSelect(wxWindow* parent, CTime alarm, long length)
        : wxDialog(parent, 23083, "Customize Warning"), m_alarm(alarm), m_warning(alarm + (-length))
    {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(this, wxID_ANY, "Warning"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
        m_date = new wxDatePickerCtrl(this, IDC_WARNING_DATE, ToWxDateTime(m_warning));
        m_time = new wxTimePickerCtrl(this, IDC_WARNING_TIME, ToWxDateTime(m_warning));
        row->Add(m_date, 0, wxALL, 4);
        row->Add(m_time, 0, wxALL, 4);
        auto* buttons = NewOkCancelRow(this, {.helpId = IDC_HELP, .okDefault = false});
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(row, 0, wxALL, 8);
        column->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
        SetSizerAndFit(column);
        SetHelpTopic(141);
        Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpTopic(); }, IDC_HELP);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            const CTime chosen = CombineDayAndTime(FromWxDateTime(m_date->GetValue()), FromWxDateTime(m_time->GetValue()));
            if (!IsWarningTimeValid(chosen, m_alarm)) {
                CQuestion question = CQuestion::FromStyle(
                    "Warning time can not be later than the alarm time. Please specify the valid warning time.",
                    Msg::Ok | Msg::IconStop);
                question.options.title = "Customize Warning";
                FoundationHost().messages.Get().Ask(question);
                return;
            }
            m_warning = chosen;
            EndModal(wxID_OK);
        }, wxID_OK);
        CentreOnParent();
    }
    CTime GetWarning() const { return m_warning; }

private:
    CTime m_alarm, m_warning;
    wxDatePickerCtrl* m_date;
    wxTimePickerCtrl* m_time;
};

} // namespace

wxDateTime ToWxDateTime(CTime time) { return wxDateTime(static_cast<time_t>(time.GetTime())); }

CTime FromWxDateTime(const wxDateTime& time)
{
    return time.IsValid() ? CTime(static_cast<DWORD>(time.GetTicks())) : CTime();
}

bool EditTaskProperties(wxWindow* parent, const CCalDate& occurrence, CTask& working, const CTask* edited,
                        CTaskList* list, bool handheld)
{
    CdCalTaskTimeSelect dialog(parent ? parent : wxTheApp->GetTopWindow(), occurrence, working, edited, list, handheld);
    if (dialog.ShowModal() != wxID_OK) return false;
    working = dialog.GetTask();
    return true;
}

bool AskCustomWarning(wxWindow* parent, CTime alarm, long length, CTime& warning)
{
    CdCalTaskCustomWarningSelect dialog(parent ? parent : wxTheApp->GetTopWindow(), alarm, length);
    if (dialog.ShowModal() != wxID_OK) return false;
    warning = dialog.GetWarning();
    return true;
}
