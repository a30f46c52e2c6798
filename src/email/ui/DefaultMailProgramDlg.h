#pragma once
// The start-up offer to become the desktop's mail program, with "&Don't ask me again".

#include <wx/dialog.h>

class wxCheckBox;

// What the offer says; the news program's offer has texts of its own.
struct CDefaultProgramTexts {
    const char* caption = "Set Korvane as default e-mail program";
    const char* question = "Do you want to set Korvane as your default email program?";
    int helpTopic = 209;
};

class CDefaultMailProgramDlg : public wxDialog
{
public:
    enum { IDC_DONT_ASK = 1001 };

    explicit CDefaultMailProgramDlg(wxWindow* parent, const CDefaultProgramTexts& texts = {});
    bool DontAskAgain() const;

private:
    wxCheckBox* m_dontAsk = nullptr;
};

// Runs the dialog modally: true for OK; dontAsk gets the box either way.
bool RunDefaultMailProgramDlg(bool& dontAsk, const CDefaultProgramTexts& texts = {});
