#pragma once
// The two sort dialogs of topics. "Sort": the key, direction and marker text of a one-time sort
// (the marker text is live only while the marker key is chosen). "Auto Sort": whether a topic keeps
// its children sorted, by which key and direction (live only while automatic sorting is checked).
// Both answer whether the first item stays where it is.

#include <wx/dialog.h>

#include "topics/TopicsHost.h"

class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

class CSortDialog : public wxDialog
{
public:
    // The Help button is wxID_HELP: 57670 is no valid window id.
    enum {
        IDD = 189,
        IDC_CAPTION = 352,
        IDC_SIZE = 353,
        IDC_DATE = 354,
        IDC_TYPE = 355,
        IDC_MARKER = 357,
        IDC_DUE_DATE = 356,
        IDC_MARKER_TEXT = 379,
        IDC_ASCENDING = 366,
        IDC_DESCENDING = 371,
        IDC_EXCLUDE_FIRST = 1336,
        IDC_HELP = wxID_HELP
    };
    static constexpr int kHelpTopic = 187;

    CSortDialog(const CSortDialogRequest& request, wxWindow* parent);
    ~CSortDialog() override;

    // Preset from the caller, read back after OK.
    CSortDialogRequest m_request;

private:
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
    void EnableMarkerText();

    wxRadioButton* m_keys[6] = {};
    wxTextCtrl* m_markerText = nullptr;
    wxRadioButton* m_ascending = nullptr;
    wxRadioButton* m_descending = nullptr;
    wxCheckBox* m_excludeFirst = nullptr;
    int m_previousHelpTopic;
};

// Runs the dialog over the main window; true after OK with the choice in the request.
bool ShowSortDialog(CSortDialogRequest& request);

class CAutoSortDlg : public wxDialog
{
public:
    // The Help button is wxID_HELP: 57670 is no valid window id.
    enum {
        IDD = 23073,
        IDC_AUTO_SORT = 1335,
        IDC_CAPTION = 352,
        IDC_SIZE = 353,
        IDC_DATE = 354,
        IDC_TYPE = 355,
        IDC_DUE_DATE = 356,
        IDC_ASCENDING = 366,
        IDC_DESCENDING = 371,
        IDC_EXCLUDE_FIRST = 1336,
        IDC_HELP = wxID_HELP
    };
    static constexpr int kHelpTopic = 189;
    static constexpr int kHelpButtonTopic = 187;

    CAutoSortDlg(const CAutoSortRequest& request, wxWindow* parent);
    ~CAutoSortDlg() override;

    // Preset from the caller, read back after OK.
    CAutoSortRequest m_request;

private:
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
    void EnableKeyButtons();

    wxCheckBox* m_autoSort = nullptr;
    wxRadioButton* m_keys[5] = {};
    wxRadioButton* m_ascending = nullptr;
    wxRadioButton* m_descending = nullptr;
    wxCheckBox* m_excludeFirst = nullptr;
    int m_previousHelpTopic;
};

// Runs the dialog over the main window; true after OK with the choice in the request.
bool ShowAutoSortDialog(CAutoSortRequest& request);
