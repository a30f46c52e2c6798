#pragma once
// "Set up Image Compression": the JPEG quality of scanned pictures (ImageCompression, 10..100)
// and whether this dialog shows after each scan (ShowUIAfterScan). OK stores both into the
// application settings; Cancel stores nothing.

#include <wx/dialog.h>

class wxCheckBox;
class wxTextCtrl;
struct CAppSettings;

class CImgQualityDlg : public wxDialog
{
public:
    enum { IDD = 1281, IDC_SHOW_AFTER_SCAN = 1243, IDC_QUALITY = 1244, kHelpTopic = 65 };

    // No parent: the dialog is owned by the top window of the moment.
    explicit CImgQualityDlg(wxWindow* parent = nullptr, CAppSettings* settings = nullptr);

    // wxID_OK when the values were stored, wxID_CANCEL otherwise.
    int DoModal();

    wxTextCtrl* GetQualityEdit() const { return m_edit; }
    wxCheckBox* GetShowCheck() const { return m_check; }

    int m_quality = 75;
    bool m_showAfterScan = false;

private:
    void OnOk();

    CAppSettings& m_settings;
    wxTextCtrl* m_edit = nullptr;
    wxCheckBox* m_check = nullptr;
};

// Stores the dialog's values: the quality forced into 10..100.
void StoreImageCompressionSettings(CAppSettings& settings, int quality, bool showAfterScan);
