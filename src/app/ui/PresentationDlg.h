#pragma once
// The presentation's windows: the start dialog (1582), the stepping window (1579) with
// "<< Prev", "Next >>" and "Stop", the stepping timer and the command that starts and stops it.

#include <wx/dialog.h>

#include <functional>

struct CPresentationOptions;
class CMainFrame;
class wxButton;

class CPresentationStart : public wxDialog
{
public:
    enum { IDD = 1582, IDC_MANUAL = 1001, IDC_AUTOMATIC = 1002, IDC_SECONDS = 1003, IDC_CYCLE = 1004 };
    CPresentationStart(wxWindow* parent, CPresentationOptions& options);
    // Tests answer the dialog when it shows; the hook returns the answer (wxID_OK or wxID_CANCEL).
    static void SetShowHook(std::function<int(CPresentationStart&)> hook);
    int RunModal();
    bool TransferDataFromWindow() override;

private:
    CPresentationOptions& m_options;
};

class CPresentationDlg : public wxDialog
{
public:
    enum { IDD = 1579, IDC_PREV = 1001, IDC_NEXT = 1002, IDC_STOP = 1003 };
    CPresentationDlg(wxWindow* parent, std::function<void(int command)> onButton);
    // The buttons follow what the presentation can do now.
    void UpdateButtons();

private:
    wxButton* m_prev;
    wxButton* m_next;
};

// Command 1561 of the main window, and Pause and Escape while a presentation runs.
void AddPresentationCommand(CMainFrame& frame);
// A key of the user-interface thread: true when the presentation used it.
bool OnPresentationKey(int keyCode);
