#pragma once
// The automatic-archiving options of a data file and the confirmation before a run.

#include <wx/dialog.h>

#include "datafiles/FileData.h"

class wxCheckBox;
class wxTextCtrl;

class CAutoArchiveOptionsDlg : public wxDialog
{
public:
    enum {
        IDD = 1583,
        IDC_ALLOW = 1586,
        IDC_SIZE = 1587,
        IDC_AGE = 1588,
        IDC_EVERY = 1605,
        IDC_KEEP_MARKED = 1708,
        IDC_PATH = 1700,
        IDC_BROWSE = 1129,
        IDC_NO_RUN_AFTER_LOAD = 1707,
    };
    static constexpr int kHelpTopic = 165;

    CAutoArchiveOptionsDlg(wxWindow* parent, const CFileData::AutoArchiveSettings& settings);
    CFileData::AutoArchiveSettings m_settings;

private:
    bool TransferDataFromWindow() override;
    void EnableOptions();
    void OnBrowse();

    wxCheckBox* m_allow;
    wxTextCtrl* m_size;
    wxTextCtrl* m_age;
    wxTextCtrl* m_every;
    wxCheckBox* m_keepMarked;
    wxTextCtrl* m_path;
    wxCheckBox* m_noRunAfterLoad;
};

class CdAutoArchivingConfirm : public wxDialog
{
public:
    enum { IDD = 1608, IDC_TEXT = 1709, IDC_PREFERENCES = 1129, IDC_DONT_SHOW = 1603 };

    CdAutoArchivingConfirm(wxWindow* parent, CFileData* file);
    bool DontShowAgain() const;

private:
    CFileData* m_file;
    wxCheckBox* m_dontShow;
};

// Runs the options dialog on the file's fields (an empty location shown as the derived one); OK
// stores them all and marks the file changed. True after OK.
bool ShowAutoArchiveOptions(CFileData* file);
// The question before an automatic run, asked only while "AskAutoArchive" is on; true to run.
bool ConfirmAutoArchiveWithDialog(CFileData* file);
