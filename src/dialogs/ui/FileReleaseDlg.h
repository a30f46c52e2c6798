#pragma once
// "Release the File": whether a data file is released after idle minutes, and how.

#include <wx/dialog.h>

class wxCheckBox;
class wxRadioButton;
class wxSpinCtrl;
struct CFileReleaseRequest;

class CFileCloseIdleDialog : public wxDialog
{
public:
    enum { IDD = 1188, IDC_AUTO_RELEASE = 1000, IDC_MINUTES = 1001, IDC_CLOSE = 1189, IDC_READ_ONLY = 1190 };
    static constexpr int kHelpTopic = 166;

    CFileCloseIdleDialog(wxWindow* parent, const CFileReleaseRequest& request);
    // The choices after OK.
    void GetChoices(CFileReleaseRequest& request) const;

private:
    wxCheckBox* m_release;
    wxSpinCtrl* m_minutes;
    wxRadioButton* m_close;
    wxRadioButton* m_readOnly;
};

// The dialog run modally on the request; true after OK with the choices in it.
bool AskReleaseSettingsWithDialog(CFileReleaseRequest& request);
