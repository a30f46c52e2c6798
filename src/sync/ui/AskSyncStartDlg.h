#pragma once
// The confirmation asked before a Syncbase is synchronised from its sync icon (dialog 23106).

#include <wx/dialog.h>

class wxCheckBox;

class CAskForSelectorSyncStart : public wxDialog
{
public:
    enum { IDD = 23106, IDC_ICON = 1342, IDC_DONT_ASK = 1343 };
    static constexpr int kHelpTopic = 206;

    explicit CAskForSelectorSyncStart(wxWindow* parent);
    // After Yes: whether "Don't ask me again" was ticked.
    bool DontAskAgain() const;

private:
    wxCheckBox* m_dontAsk = nullptr;
};

class CMainFrame;
// The Syncbase commands and the sync icon's click in the main window.
void InstallSyncCommands(CMainFrame& frame);
