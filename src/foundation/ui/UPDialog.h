#pragma once
// A modal progress dialog that runs one function on a thread of its own and lets the user cancel.

#include "foundation/UPDialogRecord.h"

#include <memory>
#include <string>
#include <thread>

class wxWindow;

class CUPDialog
{
public:
    enum { IDD = 145, IDC_TEXT = 1026, IDC_PROGRESS = 1018, IDC_CANCEL = 2 };
    enum Result { Succeeded = 1, Failed = 2, CancelledWhileRunning = 65538 };

    CUPDialog(wxWindow* parent, UPDialogFunc function, void* userData, const std::string& caption, bool cancellable);
    ~CUPDialog();
    CUPDialog(const CUPDialog&) = delete;
    CUPDialog& operator=(const CUPDialog&) = delete;

    // Returns only once the function has ended, so its user data is never used after this.
    int DoModal();

    // Waits for the function of a cancelled run to end, tracing every half second.
    void EndRun();

private:
    wxWindow* m_parent;
    bool m_cancellable;
    std::string m_caption;
    void* m_userData;
    UPDialogFunc m_function;
    std::shared_ptr<CUPDialogRecord::Shared> m_shared;
    std::thread m_thread;
};
