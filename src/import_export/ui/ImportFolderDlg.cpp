/*
 * Asks how a folder is to be imported: with subfolders or not, which files to convert, and what
 * becomes of the rest. It works on its own copy of the choice, which the controls show at the
 * start and OK writes back.
 */
#include "import_export/ui/ImportFolderDlg.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

CImportFolderDlg::CImportFolderDlg(wxWindow* parent, const CFolderImportChoice& choice)
    : wxDialog(parent, IDD, "Import", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE), m_choice(choice)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_subfolders = new wxCheckBox(this, IDC_SUBFOLDERS, "Import &subfolders");
    m_importFiles = new wxCheckBox(this, IDC_IMPORT_FILES, "Import &files if possible");
    sizer->Add(m_subfolders, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(m_importFiles, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Non-imported files");
    wxWindow* box = group->GetStaticBox();
    // wxRB_GROUP starts the group, and the next two buttons join it, so one excludes the others.
    m_radios[0] = new wxRadioButton(box, IDC_AS_ATTACHMENTS, "Insert as &Attachments", wxDefaultPosition,
                                    wxDefaultSize, wxRB_GROUP);
    m_radios[1] = new wxRadioButton(box, IDC_AS_FILE_LINKS, "Insert as File &Links");
    m_radios[2] = new wxRadioButton(box, IDC_IGNORE, "&Ignore such files");
    for (wxRadioButton* radio : m_radios)
        group->Add(radio, 0, wxALL, 4);
    sizer->Add(group, 0, wxEXPAND | wxALL, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);

    m_subfolders->SetValue(m_choice.subfolders);
    m_importFiles->SetValue(m_choice.importFiles);
    // The stored value serves as the index of the button. One outside 0 to 2, such as -1 or 5,
    // selects button 2, "Ignore such files".
    const int radio = m_choice.nonImported >= 0 && m_choice.nonImported < 3 ? m_choice.nonImported : 2;
    m_radios[radio]->SetValue(true);
    m_subfolders->SetFocus();
}

// wxDialog calls this on OK, so after Cancel m_choice still holds what the caller passed in.
// Ignore is also the result if neither of the first two buttons is set.
bool CImportFolderDlg::TransferDataFromWindow()
{
    m_choice.subfolders = m_subfolders->GetValue();
    m_choice.importFiles = m_importFiles->GetValue();
    m_choice.nonImported = m_radios[0]->GetValue()   ? CFolderImportChoice::Attachments
                           : m_radios[1]->GetValue() ? CFolderImportChoice::FileLinks
                                                     : CFolderImportChoice::Ignore;
    return true;
}
