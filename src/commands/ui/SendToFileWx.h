#pragma once
// The "Send to File" dialog (1268) of Send to File and Move to File.

#include <wx/dialog.h>

#include "commands/SendToFile.h"

class wxButton;
class wxCheckBox;
class wxListCtrl;

class CFileWriteMoveDialog : public wxDialog
{
public:
    enum { IDD = 1268, IDC_LEAVE_COPY = 1343, IDC_RECIPIENTS = 1239 };
    CFileWriteMoveDialog(wxWindow* parent, const CSendToFileRequest& request);

    // The paths of the selected lines in list order, and the box's state.
    void GetAnswer(CSendToFileRequest& request) const;

private:
    void UpdateOk();
    void OnActivated(long line);

    std::vector<CSendRecipient> m_lines;
    wxListCtrl* m_list = nullptr;
    wxCheckBox* m_leaveCopy = nullptr;
    wxButton* m_ok = nullptr;
    long m_activated = -1;
};

// Runs the dialog over the main window; false when cancelled or nothing was chosen.
bool ChooseRecipientsInDialog(CSendToFileRequest& request);
