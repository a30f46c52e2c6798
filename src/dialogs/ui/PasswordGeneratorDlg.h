#pragma once
// The password generator: every press of the space bar adds a random character; closing copies
// the password to the clipboard.

#include <wx/dialog.h>

#include <string>

class wxCheckBox;
class wxTextCtrl;

class CPasswordGeneratorDlg : public wxDialog
{
public:
    enum { IDD = 1593, IDC_PASSWORD = 1022, IDC_LETTERS_ONLY = 1647, IDC_LOWER_CASE_ONLY = 1648, IDC_HELP = 1706 };
    static constexpr int kHelpTopic = 72;

    explicit CPasswordGeneratorDlg(wxWindow* parent);

    const std::string& GetPassword() const { return m_password; }

private:
    void OnOptionChanged();
    void OnClose();

    std::string m_password;
    wxTextCtrl* m_edit;
    wxCheckBox* m_lettersOnly;
    wxCheckBox* m_lowerCaseOnly;
};
