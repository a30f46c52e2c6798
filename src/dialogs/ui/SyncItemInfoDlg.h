#pragma once
// The sync item info dialog: one sync record's numbers and marks, and a root record's history;
// and the main window's command 1196 that shows it for the current item.

#include <wx/dialog.h>

class CSyncItem;
class CMainFrame;
class wxListCtrl;

class CDlg_SyncItemInfo : public wxDialog
{
public:
    enum { IDD = 1189 };
    enum {
        IDC_SYNC_BASE_ID = 1197,
        IDC_ID = 1191,
        IDC_MOD_COUNTER = 1192,
        IDC_MOVE_COUNTER = 1193,
        IDC_AMBIGUOUS_DEL = 1196,
        IDC_AMBIGUOUS_MOD = 1194,
        IDC_AMBIGUOUS_MOVE = 1195,
        IDC_HISTORY = 1206,
        IDC_HISTORY_LABEL = 1207,
    };
    static constexpr int kHelpTopic = 206;

    explicit CDlg_SyncItemInfo(wxWindow* parent);
    // The record to show (not owned); set before the dialog opens.
    void SetSyncItem(const CSyncItem* record) { m_record = record; }
    int ShowModal() override;

private:
    void Fill();

    const CSyncItem* m_record = nullptr;
    wxListCtrl* m_history = nullptr;
};

// 1196: the current item's sync record in the dialog, or a notice that it has none.
void InstallSyncItemInfoCommand(CMainFrame& frame);
