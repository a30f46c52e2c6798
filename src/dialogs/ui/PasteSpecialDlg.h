#pragma once
// "Paste Special": the formats of the clipboard that items can be made of; OK answers the one
// chosen.

#include <wx/dialog.h>

#include <vector>

#include "commands/ClipboardCommands.h"

class wxListBox;
class wxStaticText;

class CPasteSpecialDlg : public wxDialog
{
public:
    enum { IDC_FORMATS = 1000, IDC_RESULT = 1001 };

    CPasteSpecialDlg(wxWindow* parent, const std::vector<CPasteSpecialEntry>& entries);

    // The entry chosen after OK, -1 before.
    int m_chosen = -1;

private:
    void ShowResult();
    bool TransferDataFromWindow() override;

    const std::vector<CPasteSpecialEntry>& m_entries;
    wxListBox* m_formats = nullptr;
    wxStaticText* m_result = nullptr;
};

// Runs the dialog for Insert From Clipboard; the entry chosen, -1 when cancelled.
int ChoosePasteSpecialFormat(const std::vector<CPasteSpecialEntry>& entries);
