#include "sync/ui/ConduitUiWx.h"

#include <wx/timer.h>
#include <wx/window.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/ui/MainFRM.h"
#include "sync/ConduitCommands.h"
#include "sync/SyncHost.h"

namespace {

class CWxConduitUi final : public IConduitUi, public wxTimer
{
public:
    explicit CWxConduitUi(CMainFrame& frame) : m_frame(frame) {}

    void BringMainWindowToFront() override { m_frame.BringToFront(); }
    // A modal dialog disables the main window while it is open.
    bool IsMainWindowDisabled() override { return !m_frame.IsEnabled(); }
    void CallLater(int ms, std::function<void()> call) override
    {
        m_calls.push_back(std::move(call));
        if (!IsRunning())
            StartOnce(ms);
    }
    void Notify() override
    {
        std::vector<std::function<void()>> due;
        due.swap(m_calls);
        for (auto& call : due)
            call();
    }

private:
    CMainFrame& m_frame;
    std::vector<std::function<void()>> m_calls;
};

} // namespace

void InstallConduitUi(CMainFrame& frame)
{
    static std::unique_ptr<CWxConduitUi> ui;
    SyncHost().conduitUi.Install(nullptr);
    ui = std::make_unique<CWxConduitUi>(frame);
    SyncHost().conduitUi.Install(ui.get());
    // The timer goes with the window, while the toolkit still runs.
    frame.Bind(wxEVT_DESTROY, [&frame](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == &frame && ui) {
            SyncHost().conduitUi.Install(nullptr);
            ui.reset();
        }
        event.Skip();
    });
}
