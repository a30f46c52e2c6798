#pragma once
// "Tickler Manager": sets, changes or removes the tickler of an item, or edits the tickler task
// of a calendar's view; the main window's Add Tickler command and a click on a tickler icon run it.

#include <wx/dialog.h>

#include "dialogs/TicklerManager.h"

class CDateWnd;
class CElementData;
class CMainFrame;
class wxCheckBox;
class wxCommandEvent;
class wxStaticText;
class wxTextCtrl;
class wxTimePickerCtrl;

class CDlgTicklerManager : public wxDialog
{
public:
    enum {
        IDD = 1195,
        IDC_NOTE = 1205,
        IDC_HIDE = 1322,
        IDC_MOVE_TOP = 1332,
        IDC_INCLUDE = 1333,
        IDC_TIME = 1342,
        IDC_NO_TIME = 1343,
        IDC_DATE = 595,
        IDC_REMOVE = 1133,
    };

    CDlgTicklerManager(wxWindow* parent, CElementData* item);

    const CTicklerManagerState& GetState() const { return m_state; }
    CDateWnd* GetDateWindow() const { return m_date; }

private:
    void UpdateControls();
    void OnOk();
    void OnRemoveTickler();
    void OnDateChange(wxCommandEvent& event);

    CTicklerManagerState m_state;
    CDateWnd* m_date = nullptr;
    wxTimePickerCtrl* m_time = nullptr;
    wxCheckBox* m_noTime = nullptr;
    wxCheckBox* m_hide = nullptr;
    wxCheckBox* m_moveTop = nullptr;
    wxCheckBox* m_include = nullptr;
    wxStaticText* m_noteLabel = nullptr;
    wxTextCtrl* m_note = nullptr;
    wxWindow* m_remove = nullptr;
};

// The Add Tickler command (1234) over the main window.
void InstallTicklerCommand(CMainFrame& frame);
// Runs the manager on the item and carries out its choice (the command and the tickler icon).
void RunTicklerManager(CElementData* item);
