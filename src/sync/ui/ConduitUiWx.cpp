/*
 * Gives the conduit code a way to raise the main window, ask whether it is blocked, and run calls
 * later on the event loop. One object is both the interface and a one-shot timer: CallLater queues
 * work, Notify drains the queue, and a modal hook feeds the disabled test.
 */
#include "sync/ui/ConduitUiWx.h"

#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/ui/FrameBoundHost.h"
#include "app/ui/MainFRM.h"
#include "sync/ConduitCommands.h"
#include "sync/SyncHost.h"

namespace {

// Counts the modal dialogs open now: under GTK they grab the input without disabling the main
// window.
class CModalDialogCount final : public wxModalDialogHook
{
public:
    int open = 0;

protected:
    int Enter(wxDialog*) override
    {
        ++open;
        // wxID_NONE lets the dialog open normally; another value would become its ShowModal result
        // without showing it.
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { --open; }
};

class CWxConduitUi final : public IConduitUi, public wxTimer
{
public:
    explicit CWxConduitUi(CMainFrame& frame) : m_frame(frame) { m_modal.Register(); }
    ~CWxConduitUi() override { m_modal.Unregister(); }

    void BringMainWindowToFront() override { m_frame.BringToFront(); }
    bool IsMainWindowDisabled() override { return m_modal.open > 0 || !m_frame.IsEnabled(); }
    void CallLater(int ms, std::function<void()> call) override
    {
        m_calls.push_back(std::move(call));
        if (!IsRunning())
            StartOnce(ms);
    }
    void Notify() override
    {
        std::vector<std::function<void()>> due;
        // Swapping first lets a running call use CallLater: the new entry lands in the emptied
        // member list, not in the vector being looped over.
        due.swap(m_calls);
        for (auto& call : due)
            call();
    }

private:
    CMainFrame& m_frame;
    CModalDialogCount m_modal;
    std::vector<std::function<void()>> m_calls;
};

} // namespace

void InstallConduitUi(CMainFrame& frame)
{
    static std::unique_ptr<CWxConduitUi> ui;
    // The timer goes with the window, while the toolkit still runs.
    InstallForFrame(frame, SyncHost().conduitUi, ui, std::make_unique<CWxConduitUi>(frame));
}
