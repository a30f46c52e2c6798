/*
 * Binds command 798 to the pickup of local mail and greys it out whenever an update event finds
 * eMailStack empty.
 */
#include "email/ui/LocalMailCommand.h"

#include "app/AppSettings.h"
#include "app/ui/MainFRM.h"
#include "email/LocalMail.h"

namespace {

constexpr int kGetLocalMailCommand = 798;

} // namespace

void InstallLocalMailCommand(CMainFrame& frame)
{
    frame.SetCommandHandler(
        kGetLocalMailCommand, [] { LocalMail().OnGetLocalMail(); },
        [](wxUpdateUIEvent& event) { event.Enable(!theAppSettings.eMailStack.empty()); });
}
