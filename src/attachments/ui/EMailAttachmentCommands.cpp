/*
 * Adds the command that saves an e-mail's attachments to the main window, with one handler to run
 * it and one to enable it. Both find the e-mail through the same target lookup.
 */
#include "attachments/ui/EMailAttachmentCommands.h"

#include <string>

#include <wx/event.h>

#include "app/ui/MainFRM.h"
#include "attachments/ReceivedAttachmentItems.h"
#include "commands/CommandFrame.h"
#include "document/DocumentHost.h"
#include "email/EMailData.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"

namespace {

CEMailData* TargetEMail()
{
    CElementData* target = GetContextOrCurrentTarget();
    return target ? target->AsEMail() : nullptr;
}

void SaveAllAttachments()
{
    CEMailData* mail = TargetEMail();
    if (!mail)
        return;
    LogUserAction("Save All Attachments");
    // The folder dialog lets other code run while it is open. The reference shows afterwards
    // whether the e-mail still exists, before mail is used again.
    CElementRef watch(mail);
    // The note editor's command asks the same question and shares its remembered folder.
    std::string folder;
    if (!DocumentHost().attachmentDialogs.Get().ChooseFolder(folder) || !watch.Get())
        return;
    SaveAllAttachmentItems(*mail, folder);
}

} // namespace

void InstallEMailAttachmentCommands(CMainFrame& frame)
{
    frame.SetCommandHandler(
        ID_SAVE_ALL_ATTACHMENTS,
        [] {
            SaveAllAttachments();
            // Cleared last, because the command finds its e-mail through the context element.
            ClearContextMenuElement();
        },
        [](wxUpdateUIEvent& event) {
            CEMailData* mail = TargetEMail();
            event.Enable(mail && mail->HasAttachmentItem());
        });
}
