#include "calendar/ui/TaskDlgs.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <climits>

#include "calendar/Exec.h"
#include "calendar/TaskProgram.h"
#include "foundation/AppUtil.h"
#include "foundation/DateUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "platform/ui/WxDialogButtons.h"
#include "platform/ui/WxText.h"

namespace {

enum : int {
    IDC_SNOOZE_COMBO = 1316,
    IDC_SNOOZE_ORIGINAL = 1317,
    IDC_SNOOZE_SNOOZED = 1320,
    IDC_EXEC_TEXT = 1318,
    IDC_EXEC_RUN = 1319,
    IDC_EXEC_PROGRAM = 1316,
    IDC_EXEC_BROWSE = 1129,
    IDC_EXEC_PARAMETERS = 1006,
    IDC_EXEC_LABEL_PARAMETERS = 1321,
    IDC_EXEC_OWN_FOLDER = 1317,
    IDC_EXEC_FOLDER = 1007,
    IDC_EXEC_LABEL_FOLDER = 1322,
    IDC_EXEC_REMOVE = 1133,
    IDC_EXEC_TEST = 1134,
    IDC_HELP = wxID_HELP, // 57670 lies above the toolkit's id range
};

wxWindow* Parent(wxWindow* parent) { return parent ? parent : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr); }

class CdExecTaskOptions : public wxDialog
{
public:
    CdExecTaskOptions(wxWindow* parent, const std::string& text, const CExec& exec)
        : wxDialog(parent, 23051, "Select the program to run on alarm"), m_exec(exec)
    {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxStaticText(this, wxID_ANY, "Here you can specify a program to run when the task alarm occurs"),
                    0, wxALL, 8);
        column->Add(new wxStaticText(this, wxID_ANY, "Task &text"), 0, wxLEFT | wxRIGHT, 8);
        m_text = new wxTextCtrl(this, IDC_EXEC_TEXT, CodePageToWx(text), wxDefaultPosition, wxSize(420, -1));
        column->Add(m_text, 0, wxEXPAND | wxALL, 8);
        auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "&When task alarm occurs");
        m_run = new wxCheckBox(this, IDC_EXEC_RUN, "&Run this program");
        group->Add(m_run, 0, wxALL, 4);
        auto* programRow = new wxBoxSizer(wxHORIZONTAL);
        m_program = new wxTextCtrl(this, IDC_EXEC_PROGRAM, CodePageToWx(exec.m_program));
        m_browse = new wxButton(this, IDC_EXEC_BROWSE, "&Browse ...");
        programRow->Add(m_program, 1, wxEXPAND | wxRIGHT, 4);
        programRow->Add(m_browse, 0);
        group->Add(programRow, 0, wxEXPAND | wxALL, 4);
        m_parametersLabel = new wxStaticText(this, IDC_EXEC_LABEL_PARAMETERS, "&Command line");
        group->Add(m_parametersLabel, 0, wxLEFT | wxRIGHT, 4);
        m_parameters = new wxTextCtrl(this, IDC_EXEC_PARAMETERS, CodePageToWx(exec.m_parameters));
        group->Add(m_parameters, 0, wxEXPAND | wxALL, 4);
        m_ownFolder = new wxCheckBox(this, IDC_EXEC_OWN_FOLDER, "Start in directory of program");
        group->Add(m_ownFolder, 0, wxALL, 4);
        m_folderLabel = new wxStaticText(this, IDC_EXEC_LABEL_FOLDER, "&Start in");
        group->Add(m_folderLabel, 0, wxLEFT | wxRIGHT, 4);
        m_folder = new wxTextCtrl(this, IDC_EXEC_FOLDER, wxString());
        group->Add(m_folder, 0, wxEXPAND | wxALL, 4);
        column->Add(group, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 4);
        buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 4);
        buttons->Add(new wxButton(this, IDC_EXEC_REMOVE, "Remove"), 0, wxALL, 4);
        buttons->Add(new wxButton(this, IDC_EXEC_TEST, "Test running"), 0, wxALL, 4);
        buttons->Add(new wxButton(this, IDC_HELP, "&Help"), 0, wxALL, 4);
        column->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
        SetSizerAndFit(column);

        SetHelpTopic(150);

        Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpTopic(); }, IDC_HELP);
        m_run->SetValue(exec.m_runOnAlarm);
        m_ownFolder->SetValue(exec.m_useProgramFolder);
        m_folder->ChangeValue(CodePageToWx(exec.m_useProgramFolder ? GetFolderPart(exec.m_program) : exec.m_startFolder));
        ApplyEnabling();
        m_text->SetFocus();

        Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyEnabling(); }, IDC_EXEC_RUN);
        Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { RefillFolder(); ApplyEnabling(); }, IDC_EXEC_OWN_FOLDER);
        m_program->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
            if (m_ownFolder->GetValue()) RefillFolder();
        });
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); }, IDC_EXEC_BROWSE);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            ReadControls();
            RunTaskProgram(&m_exec, true);
        }, IDC_EXEC_TEST);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            LogUserAction("Remove calendar's task executable event");
            ReadControls();
            EndModal(IDC_EXEC_REMOVE);
        }, IDC_EXEC_REMOVE);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            ReadControls();
            EndModal(wxID_OK);
        }, wxID_OK);
        CentreOnParent();
    }

    std::string GetText() const { return m_textValue; }
    const CExec& GetExec() const { return m_exec; }

private:
    void ApplyEnabling()
    {
        const bool run = m_run->GetValue();
        for (wxWindow* control : {static_cast<wxWindow*>(m_program), static_cast<wxWindow*>(m_browse),
                                  static_cast<wxWindow*>(m_parameters), static_cast<wxWindow*>(m_parametersLabel),
                                  static_cast<wxWindow*>(m_ownFolder)})
            control->Enable(run);
        const bool folder = run && !m_ownFolder->GetValue();
        m_folder->Enable(folder);
        m_folderLabel->Enable(folder);
    }
    void RefillFolder()
    {
        if (m_ownFolder->GetValue()) m_folder->ChangeValue(CodePageToWx(GetFolderPart(WxToCodePage(m_program->GetValue()))));
    }
    void Browse()
    {
        ReadControls();
        wxFileDialog chooser(this, "Browse", wxString(), CodePageToWx(m_exec.m_program),
                             "Applications (*.exe;*.bat;*.com)|*.exe;*.bat;*.com|Music (*.mp3;*.wav;*.mid)|*.mp3;*.wav;*.mid|"
                             "Images (*.jpg;*.bmp;*.gif;*.png)|*.jpg;*.bmp;*.gif;*.png|All Files (*.*)|*",
                             wxFD_OPEN);
        chooser.SetFilterIndex(3);
        if (chooser.ShowModal() != wxID_OK) return;
        m_program->SetValue(chooser.GetPath());
        RefillFolder();
    }
    void ReadControls()
    {
        m_textValue = WxToCodePage(m_text->GetValue());
        m_exec.m_runOnAlarm = m_run->GetValue();
        m_exec.m_program = WxToCodePage(m_program->GetValue());
        m_exec.m_parameters = WxToCodePage(m_parameters->GetValue());
        m_exec.m_useProgramFolder = m_ownFolder->GetValue();
        m_exec.m_startFolder = m_exec.m_useProgramFolder ? std::string() : WxToCodePage(m_folder->GetValue());
    }

    CExec m_exec;
    std::string m_textValue;
    wxTextCtrl* m_text;
    wxCheckBox* m_run;
    wxTextCtrl* m_program;
    wxButton* m_browse;
    wxStaticText* m_parametersLabel;
    wxTextCtrl* m_parameters;
    wxCheckBox* m_ownFolder;
    wxStaticText* m_folderLabel;
    wxTextCtrl* m_folder;
};

class CdSnoozeTask : public wxDialog
{
public:
    CdSnoozeTask(wxWindow* parent, CTime base, long offered)
        : wxDialog(parent, 23057, "Snooze Task"), m_base(base), m_span(offered)
    {
        auto* grid = new wxFlexGridSizer(3, 4, 8);
        grid->Add(new wxStaticText(this, wxID_ANY, "Initial Alarm Time"), 0, wxALIGN_CENTER_VERTICAL);
        m_original = new wxStaticText(this, IDC_SNOOZE_ORIGINAL, "Original ", wxDefaultPosition, wxSize(90, -1),
                                      wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
        grid->Add(m_original, 0, wxALIGN_CENTER_VERTICAL);
        grid->AddSpacer(0);
        grid->Add(new wxStaticText(this, wxID_ANY, "Snooze for"), 0, wxALIGN_CENTER_VERTICAL);
        wxArrayString minutes;
        for (const char* value : {"0", "1", "2", "3", "5", "7", "10", "15", "20", "30", "45", "60", "90", "120", "180"})
            minutes.Add(value);
        m_combo = new wxComboBox(this, IDC_SNOOZE_COMBO, wxString(), wxDefaultPosition, wxSize(90, -1), minutes, wxCB_DROPDOWN);
        grid->Add(m_combo, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxStaticText(this, wxID_ANY, "min"), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxStaticText(this, wxID_ANY, "Alarm Time including the Snooze Time"), 0, wxALIGN_CENTER_VERTICAL);
        m_snoozed = new wxStaticText(this, IDC_SNOOZE_SNOOZED, "Snoozed", wxDefaultPosition, wxSize(90, -1),
                                     wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
        grid->Add(m_snoozed, 0, wxALIGN_CENTER_VERTICAL);
        auto* buttons = NewOkCancelRow(this, IDC_HELP);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(grid, 0, wxALL, 12);
        column->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
        SetSizerAndFit(column);

        SetHelpTopic(141);

        Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpTopic(); }, IDC_HELP);
        m_combo->ChangeValue(wxString::Format("%ld", m_span / 60));
        UpdateTexts();
        m_initialised = true;
        m_combo->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { TakeMinutes(); });
        m_combo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { TakeMinutes(); });
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            long minutes = 0;
            if (!m_combo->GetValue().ToLong(&minutes) || minutes < 0 || minutes > 1073741823) {
                CQuestion question = CQuestion::FromStyle("Please enter an integer between 0 and 1073741823.",
                                                          Msg::Ok | Msg::IconStop);
                question.options.title = "Snooze Task";
                FoundationHost().messages.Get().Ask(question);
                m_combo->SetFocus();
                return;
            }
            m_span = minutes * 60;
            EndModal(wxID_OK);
        }, wxID_OK);
        CentreOnParent();
    }

    long GetSpan() const { return m_span; }

private:
    void TakeMinutes()
    {
        if (!m_initialised) return;
        long minutes = 0;
        const wxString text = m_combo->GetValue();
        if (!text.ToLong(&minutes) || minutes < 0 || minutes > 1073741823) return;
        m_span = minutes * 60;
        UpdateTexts();
    }
    void UpdateTexts()
    {
        m_original->SetLabel(CodePageToWx(SnoozeTimeText(m_base)));
        m_snoozed->SetLabel(CodePageToWx(SnoozeTimeText(m_base + m_span)));
    }

    CTime m_base;
    long m_span;
    bool m_initialised = false;
    wxStaticText* m_original;
    wxStaticText* m_snoozed;
    wxComboBox* m_combo;
};

} // namespace

std::string SnoozeTimeText(CTime time) { return FormatTimeOfDay(time.GetTime()); }

int EditExecTaskOptions(wxWindow* parent, std::string& text, CExec& exec)
{
    CdExecTaskOptions dialog(Parent(parent), text, exec);
    const int answer = dialog.ShowModal();
    if (answer == wxID_OK || answer == IDC_EXEC_REMOVE) {
        text = dialog.GetText();
        exec = dialog.GetExec();
    }
    return answer == wxID_OK ? 1 : answer == IDC_EXEC_REMOVE ? IDC_EXEC_REMOVE : 2;
}

bool AskSnoozeTask(wxWindow* parent, CTime base, long offered, long& chosen)
{
    CdSnoozeTask dialog(Parent(parent), base, offered);
    if (dialog.ShowModal() != wxID_OK) return false;
    chosen = dialog.GetSpan();
    return true;
}
