#include "foundation/ui/UPDialog.h"

#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "platform/UiBridge.h"
#include "platform/ui/WxText.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <chrono>

namespace {

bool WaitWhileRunning(const CUPDialogRecord::Shared& shared, int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (shared.running.load() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !shared.running.load();
}

} // namespace

CUPDialog::CUPDialog(wxWindow* parent, UPDialogFunc function, void* userData, const std::string& caption, bool cancellable)
    : m_parent(parent), m_cancellable(cancellable), m_caption(caption.substr(0, 255)), m_userData(userData),
      m_function(function)
{
}

CUPDialog::~CUPDialog() { EndRun(); }

void CUPDialog::EndRun()
{
    if (!m_shared)
        return;
    m_shared->terminationRequested = true;
    if (m_thread.joinable()) {
        while (!WaitWhileRunning(*m_shared, 500))
            TraceOut("CUPDialog waits for its function to stop\n");
        m_thread.join();
    }
    m_shared.reset();
}

int CUPDialog::DoModal()
{
    EndRun();
    m_shared = std::make_shared<CUPDialogRecord::Shared>();
    auto shared = m_shared;

    wxDialog dialog(m_parent, IDD, "Dialog");
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(&dialog, IDC_TEXT, wxEmptyString, wxDefaultPosition, wxSize(300, -1));
    auto* gauge = new wxGauge(&dialog, IDC_PROGRESS, 100);
    auto* cancel = new wxButton(&dialog, IDC_CANCEL, "&Cancel");
    top->Add(text, 0, wxALL | wxEXPAND, 8);
    top->Add(gauge, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);
    top->Add(cancel, 0, wxALIGN_CENTRE | wxALL, 8);
    dialog.SetSizerAndFit(top);
    dialog.SetTitle(CodePageToWx(m_caption));
    dialog.SetEscapeId(IDC_CANCEL);
    gauge->SetValue(0);
    if (!m_cancellable) {
        cancel->Disable();
        dialog.EnableCloseButton(false);
    }

    shared->showProgress = [gauge](int pos) { gauge->SetValue(std::clamp(pos, 0, gauge->GetRange())); };
    shared->showText = [text](const std::string& s) { text->SetLabel(CodePageToWx(s)); };

    auto cancelRun = [&, shared](wxCommandEvent&) {
        if (!m_cancellable)
            return;
        shared->terminationRequested = true;
        text->SetLabel("Termination Initiated..");
        cancel->Disable();
        dialog.EnableCloseButton(false);
        if (!WaitWhileRunning(*shared, 500)) {
            text->SetLabel("Termination Complete ..Shutting Down !!");
            WaitWhileRunning(*shared, 500);
        }
        dialog.EndModal(CancelledWhileRunning);
    };
    dialog.Bind(wxEVT_BUTTON, cancelRun, IDC_CANCEL);
    dialog.Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent&) {
        wxCommandEvent dummy;
        cancelRun(dummy);
    });

    UPDialogFunc function = m_function;
    void* userData = m_userData;
    try {
        shared->running = true; // set before the thread starts, so a quick cancel waits for it
        m_thread = std::thread([shared, function, userData] {
            int result = Failed;
            if (!shared->terminationRequested) {
                CUPDialogRecord record(shared, userData);
                result = function && function(record) == 1 ? Succeeded : Failed;
            }
            bool terminated = shared->terminationRequested.load();
            shared->running = false;
            if (!terminated)
                PostToUiThread([shared, result] {
                    if (shared->showText) // the dialog still shows
                        shared->finish(result);
                });
        });
    } catch (const std::system_error&) {
        shared->running = false;
        return Failed;
    }
    shared->finish = [&dialog](int result) { dialog.EndModal(result); };

    int result = dialog.ShowModal();
    shared->showProgress = nullptr;
    shared->showText = nullptr;
    shared->finish = nullptr;
    EndRun();
    return result;
}
