#include "dialogs/ui/BackupReminderDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>

CBackupReminderDlg::CBackupReminderDlg(wxWindow* parent, int choice, int days)
    : wxDialog(parent, IDD, "Korvane"), m_choice(std::clamp(choice, 0, 2)), m_days(days)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY,
                                 "Backing up data is important if your data is important.\n"
                                 "Did you backup your data recently?"),
                0, wxALL, 10);
    m_radios[0] = new wxRadioButton(this, IDC_YES, "Yes", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    column->Add(m_radios[0], 0, wxLEFT | wxRIGHT, 20);
    auto* remindRow = new wxBoxSizer(wxHORIZONTAL);
    m_radios[1] = new wxRadioButton(this, IDC_REMIND_IN, "Remind me in");
    m_daysEdit = new wxSpinCtrl(this, IDC_DAYS, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                                999, std::clamp(days, 1, 999));
    remindRow->Add(m_radios[1], 0, wxALIGN_CENTER_VERTICAL);
    remindRow->Add(m_daysEdit, 0, wxLEFT | wxRIGHT, 6);
    remindRow->Add(new wxStaticText(this, wxID_ANY, "days"), 0, wxALIGN_CENTER_VERTICAL);
    column->Add(remindRow, 0, wxLEFT | wxRIGHT | wxTOP, 20);
    m_radios[2] = new wxRadioButton(this, IDC_NEVER, "Don't show this message again");
    column->Add(m_radios[2], 0, wxLEFT | wxRIGHT | wxTOP, 20);
    m_radios[m_choice]->SetValue(true);
    column->Add(CreateButtonSizer(wxOK), 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizerAndFit(column);
    CentreOnParent();
}

bool CBackupReminderDlg::TransferDataFromWindow()
{
    for (int i = 0; i < 3; ++i)
        if (m_radios[i]->GetValue())
            m_choice = i;
    m_days = m_daysEdit->GetValue();
    return true;
}

bool ShowBackupReminderDialog(int& choice, int& days)
{
    CBackupReminderDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, choice, days);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    choice = dialog.m_choice;
    days = dialog.m_days;
    return true;
}
