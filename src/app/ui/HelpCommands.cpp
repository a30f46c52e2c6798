/*
 * Connects the main window's help, update and web site commands to free functions and services.
 * The handlers capture nothing, so they hold no reference to the frame and look up the update
 * service and the message host when they run.
 */
#include "app/ui/HelpCommands.h"

#include <wx/event.h>

#include "app/HelpTopics.h"
#include "app/UpdateCheck.h"
#include "app/ui/MainFRM.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/FoundationHost.h"
#include "foundation/HelpTopic.h"
#include "foundation/Messages.h"
#include "platform/Desktop.h"

void AddHelpCommands(CMainFrame& frame)
{
    frame.SetCommandHandler(ID_HELP, [] { ShowHelpTopic(); });
    frame.SetCommandHandler(ID_DEFAULT_HELP, [] { ShowHelpTopic(); });
    frame.SetCommandHandler(ID_HELP_CONTENTS, [] { OnHelpContents(); });
    frame.SetCommandHandler(ID_HELP_TROUBLESHOOTING, [] { OnHelpTroubleshooting(); });
    frame.SetCommandHandler(ID_HELP_WHATS_NEW, [] { OnHelpWhatsNew(); });
    // The help pages come with the program; nothing is downloaded in their place.
    frame.SetCommandHandler(ID_UPDATE_HELP_FILE, [] {
        FoundationHost().messages.Get().ShowMessage("The help pages are installed with Korvane and are updated with its package.",
                                     Msg::IconInformation);
    });
    // The second function answers the update events of the menu item, so the command is enabled or
    // greyed by what the service says at that moment.
    frame.SetCommandHandler(ID_CHECK_FOR_UPDATES, [] { GetUpdateService().OnCheckForUpdatesCommand(); },
                            [](wxUpdateUIEvent& event) { event.Enable(GetUpdateService().IsCheckCommandEnabled()); });
    frame.SetCommandHandler(ID_MAKER_WEB_SITE, [] {
        LogUserAction("Go to Web Page");
        // The address is asked for on each use.
        OpenWithDesktop(GetUpdateSite());
    });
}
