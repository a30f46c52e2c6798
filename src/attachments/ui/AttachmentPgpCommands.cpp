/*
 * Encrypts or decrypts the file of an Attachment item with PGP and connects both commands to the
 * main frame. The handlers take their item from TargetItem; RunAttachmentPgpCommand repeats the
 * checks it depends on, so it can also be called directly.
 */
#include "attachments/ui/AttachmentPgpCommands.h"

#include <wx/event.h>

#include "app/ui/MainFRM.h"
#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "commands/CommandFrame.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/Messages.h"

namespace {

CAttachmentData* TargetItem()
{
    CElementData* target = GetContextOrCurrentTarget();
    return target ? target->AsAttachment() : nullptr;
}

} // namespace

bool RunAttachmentPgpCommand(CAttachmentData& item, bool encrypt)
{
    LogUserAction(encrypt ? "PGP encrypt attachment" : "PGP decrypt attachment");
    CSelectorFileAttachment* file = item.GetAttachment();
    if (!file || item.IsReadOnlyQuick())
        return false;
    // Comes after the read-only test, so a read-only item without bytes ends silently instead of
    // showing the message.
    if (!file->HasData()) {
        SafeMessageBox(kNoAttachmentDataMessage, Msg::IconStop);
        return false;
    }
    if (!file->PgpProcess(encrypt))
        return false;
    ElementsHost().selector.Get().RefreshSelectorLine(&item);
    return true;
}

bool IsAttachmentPgpCommandEnabled(CAttachmentData* item)
{
    return item && item->GetAttachment() && !item->IsReadOnlyQuick() &&
           !ElementsHost().selector.Get().SelectorHasMultiSelection();
}

void InstallAttachmentPgpCommands(CMainFrame& frame)
{
    // The handlers run after this loop has ended, so each one captures its command by value.
    for (const int command : {ID_PGP_ENCRYPT_ATTACHMENT, ID_PGP_DECRYPT_ATTACHMENT})
        frame.SetCommandHandler(
            command,
            [command] {
                if (CAttachmentData* item = TargetItem())
                    RunAttachmentPgpCommand(*item, command == ID_PGP_ENCRYPT_ATTACHMENT);
                // Cleared after TargetItem has used it, and also when no item was found, so that a
                // later command does not act on an old menu target.
                ClearContextMenuElement();
            },
            [](wxUpdateUIEvent& event) { event.Enable(IsAttachmentPgpCommandEnabled(TargetItem())); });
}
