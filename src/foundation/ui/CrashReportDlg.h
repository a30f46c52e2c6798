#pragma once
// Asked at start-up after an improper end: send a crash report, with a description?

#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

class CAskForCrashReportDlg : public wxDialog
{
public:
    enum { IDD = 1612, IDC_DESCRIPTION = 463, IDC_YES = 1, IDC_NO = 2 };

    explicit CAskForCrashReportDlg(wxWindow* parent);

    // IDC_YES or IDC_NO; on Yes m_description holds the text typed.
    int ShowModal() override;

    std::string m_description;

private:
    wxTextCtrl* m_edit;
};
