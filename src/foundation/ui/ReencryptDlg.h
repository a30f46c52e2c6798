#pragma once
// The question whether an item that was decrypted for reading is to be encrypted again.

#include <wx/dialog.h>

class wxCheckBox;

class CAskForReencryptionDlg : public wxDialog
{
public:
    enum { IDD = 23122, IDC_ICON = 1342, IDC_DONT_ASK = 1343, kHelpTopic = 71 };

    explicit CAskForReencryptionDlg(wxWindow* parent);
    // wxID_YES or wxID_NO (also for Escape and the close box).
    int DoModal();

    bool m_dontAsk = false;

private:
    wxCheckBox* m_dontAskBox;
};
