/*
 * Connects a frame command to the web page item in context: the frame's handlers go through the
 * command row to RunOnTarget, which asks that item to show its browser window.
 */
#include "html/ui/CallBrowserCommand.h"

#include "app/ui/MainFRM.h"
#include "commands/CommandFrame.h"
#include "foundation/AppUtil.h"
#include "html/HtmlData.h"

// The log entry is written first, even when the item is null or no web page and the result is
// false.
bool RunCallBrowserCommand(CElementData* item)
{
    LogUserAction("Call Browser");
    CHtmlData* page = item ? item->AsHtml() : nullptr;
    return page && page->ShowInBrowser();
}

namespace {

void RunOnTarget(int) { RunCallBrowserCommand(GetContextOrCurrentTarget()); }
void UpdateOnTarget(int, CItemCommandState& state)
{
    // Enabled whatever the target is; on another kind of item the command ends after its log
    // entry.
    state = CItemCommandState{};
    state.enabled = true;
}

const CMainCommand kCallBrowser{kCallBrowserCommand, &RunOnTarget, &UpdateOnTarget};

} // namespace

void InstallCallBrowserCommand(CMainFrame& frame)
{
    frame.SetCommandHandler(
        kCallBrowserCommand, [] { RunMainCommand(kCallBrowser); },
        [](wxUpdateUIEvent& event) { event.Enable(UpdateMainCommand(kCallBrowser).enabled); });
}
