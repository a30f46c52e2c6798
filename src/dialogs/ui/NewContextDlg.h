#pragma once
// A context's name and its two options, for a new context or an existing one ("Context
// Properties"); the context changes only on OK.

#include "elements/ElemData.h"
#include "foundation/ui/FixPosDialog.h"

class CFileData;
class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

class CNewContextDlg : public CFixPosDialog
{
public:
    // OK keeps its resource id 1: with wxID_OK GTK would give it the stock mnemonic "O", which
    // "Do not &open ..." then shares, so Alt+O only moved the focus.
    enum { IDD = 23159, IDC_OK = 1, IDC_NAME = 1649, IDC_STORE_AUTOMATICALLY = 1189, IDC_STORE_MANUALLY = 1190,
           IDC_NO_FILES = 1715 };
    static constexpr int kHelpTopic = 39;

    // file: the root data file whose other contexts the name must differ from.
    CNewContextDlg(wxWindow* parent, CElementData::CContextID& context, bool isNew, const CFileData* file);

private:
    bool Validate() override;
    void UpdateOk();

    CElementData::CContextID& m_context;
    const CFileData* m_file;
    wxTextCtrl* m_name;
    wxRadioButton* m_manually;
    wxCheckBox* m_noFiles;
    wxButton* m_ok;
};

// Runs the dialog; true after OK with the context changed.
bool EditContextDialog(wxWindow* parent, CElementData::CContextID& context, bool isNew, const CFileData* file);
