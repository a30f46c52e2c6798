#pragma once
// The dialogs of workgroup synchronisation: the Workgroup Syncbase dialog (setting up a master
// Syncbase file or a Workgroup Syncbase, later its properties), the list of failed attempts, and
// the question before an interactive synchronisation.

#include <wx/dialog.h>

#include <memory>
#include <string>

#include "sync/SyncCommands.h"

class CWorkgroupSyncBase;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxListCtrl;
class wxRadioButton;
class wxStaticBox;
class wxSizer;
class wxStaticText;
class wxTextCtrl;

class CDlg_WorkgroupSBProperties : public wxDialog
{
public:
    enum {
        IDD = 1252, IDC_PATH = 1216, IDC_MANUAL = 1217, IDC_AUTOMATIC = 1218, IDC_INTERVAL = 1219, IDC_CAPTION = 1220,
        IDC_COLLISIONS = 1221, IDC_UNIT = 1222, IDC_SYNC_ON_CLOSE = 1338, IDC_SERVER = 1546, IDC_WORKSTATION = 1547,
        IDC_SERVER_TEXT = 1701, IDC_WORKSTATION_TEXT = 1702, IDC_NOTE_TEXT = 1703, IDC_INTRO_TEXT = 1704,
        IDC_PATH_GROUP = 1717, IDC_SCHEDULE_GROUP = 1718, IDC_BROWSE = 1129
    };
    static constexpr int kHelpTopic = 206;

    // edited: the Workgroup Syncbase whose properties are shown, null in the setup mode. The
    // values are read from m_values when the dialog opens.
    CDlg_WorkgroupSBProperties(wxWindow* parent, CWorkgroupSyncBase* edited);
    ~CDlg_WorkgroupSBProperties() override;

    // wxID_OK or wxID_CANCEL; after OK m_values holds what the user chose.
    int DoModal();

    CWorkgroupSetup m_values;
    bool m_bAllowRemote = true; // the browse button may choose a file on a remote site

    // The steps of the user's clicks (tests drive them too).
    void UpdateControls();
    bool TakeValues();
    bool OnOk();
    void OnBrowse();
    CWorkgroupSyncBase* GetEdited() const { return m_pEdited; }

private:
    void BuildControls();
    void AddKindChoice(wxSizer* column, int width);
    void AddPathGroup(wxSizer* column);
    void AddCaptionRow(wxSizer* column, int width);
    void AddScheduleGroup(wxSizer* column);
    wxButton* AddButtonRow(wxSizer* column);
    void BindControls();
    void ShowValues();

    CWorkgroupSyncBase* m_pEdited;
    wxTextCtrl* m_path = nullptr;
    wxTextCtrl* m_caption = nullptr;
    wxRadioButton* m_manual = nullptr;
    wxRadioButton* m_automatic = nullptr;
    wxTextCtrl* m_interval = nullptr;
    wxChoice* m_unit = nullptr;
    wxCheckBox* m_syncOnClose = nullptr;
    wxRadioButton* m_server = nullptr;
    wxRadioButton* m_workstation = nullptr;
    wxStaticBox* m_pathGroup = nullptr;
    wxStaticBox* m_scheduleGroup = nullptr;
    wxButton* m_collisions = nullptr;
};

// "Collisions": the failed attempts of a Workgroup Syncbase, oldest first.
class CDlg_SyncNetCollisions : public wxDialog
{
public:
    enum { IDD = 1253, IDC_LIST = 1005 };
    static constexpr int kHelpTopic = 206;

    CDlg_SyncNetCollisions(wxWindow* parent, CWorkgroupSyncBase* item);
    wxListCtrl* GetList() const { return m_list; }

private:
    wxListCtrl* m_list;
};

// "Confirm Synchronization" before the user's synchronisation with the master Syncbase.
class CAskForWorkgroupSyncStart : public wxDialog
{
public:
    enum { IDD = 1378, IDC_ICON = 1342, IDC_DONT_ASK = 1343 };
    static constexpr int kHelpTopic = 206;

    explicit CAskForWorkgroupSyncStart(wxWindow* parent);
    // wxID_YES or wxID_NO.
    int DoModal();
    bool m_bDontAsk = false;

private:
    wxCheckBox* m_dontAsk;
};
