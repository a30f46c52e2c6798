#pragma once
// The start-up offer to become the desktop's mail program, with "&Don't ask me again".

#include <wx/dialog.h>

class wxCheckBox;

class CDefaultMailProgramDlg : public wxDialog
{
public:
    enum { IDC_DONT_ASK = 1001 };

    explicit CDefaultMailProgramDlg(wxWindow* parent);
    bool DontAskAgain() const;

private:
    wxCheckBox* m_dontAsk = nullptr;
};

// Runs the dialog modally: true for OK; dontAsk gets the box either way.
bool RunDefaultMailProgramDlg(bool& dontAsk);
