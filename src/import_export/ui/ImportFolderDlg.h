#pragma once
// "Import": the choices of a folder import (subfolders, files made items, the other files as
// attachments, as file links or left out).

#include <wx/dialog.h>

#include "import_export/ImportFolder.h"

class wxCheckBox;
class wxRadioButton;

class CImportFolderDlg : public wxDialog
{
public:
    enum {
        IDD = 1569,
        IDC_SUBFOLDERS = 1562,
        IDC_IMPORT_FILES = 1352,
        IDC_AS_ATTACHMENTS = 1189,
        IDC_AS_FILE_LINKS = 1190,
        IDC_IGNORE = 1551,
    };

    CImportFolderDlg(wxWindow* parent, const CFolderImportChoice& choice);
    // The choice after OK.
    const CFolderImportChoice& GetChoice() const { return m_choice; }
    bool TransferDataFromWindow() override;

private:
    CFolderImportChoice m_choice;
    wxCheckBox* m_subfolders = nullptr;
    wxCheckBox* m_importFiles = nullptr;
    wxRadioButton* m_radios[3] = {};
};
