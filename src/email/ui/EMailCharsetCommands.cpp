/*
 * Gives the main window one command for each usable row of the encoding menu. Both handlers of a
 * command look up the target e-mail again when they run, so nothing but the row number is kept
 * between calls. Running a command sets that row on the e-mail; the update handler enables and
 * checks the entry.
 */
#include "email/ui/EMailCharsetCommands.h"

#include <wx/event.h>

#include "app/ui/MainFRM.h"
#include "commands/CommandFrame.h"
#include "email/EMailData.h"
#include "foundation/ui/MenuCheck.h"
#include "mail_protocols/MailCharsets.h"
#include "topics/CollData.h"

namespace {

constexpr int kFirstEncodingCommand = 4010;

// The e-mail itself, or the e-mail a header field belongs to.
CEMailData* TargetEMail()
{
    CElementData* target = GetContextOrCurrentTarget();
    if (!target)
        return nullptr;
    if (CEMailData* mail = target->AsEMail())
        return mail;
    // With a header field active, the parent's standing child is used instead.
    CCollectionData* parent = target->GetParent();
    CElementData* standing = parent ? ResolveGridChild(parent) : nullptr;
    return standing ? standing->AsEMail() : nullptr;
}

} // namespace

void InstallEMailCharsetCommands(CMainFrame& frame)
{
    // A row's number fixes its command: row 3 is 4013. Skipped rows keep their number, so later
    // ones don't shift.
    for (int row = 0; row < GetEncodingMenuCount(); ++row) {
        if (GetEncodingMenuCodePage(row) < 0)
            continue;
        frame.SetCommandHandler(
            kFirstEncodingCommand + row,
            [row] {
                CEMailData* mail = TargetEMail();
                // Cleared only after the target has been looked up.
                ClearContextMenuElement();
                if (mail)
                    mail->SetCharset(row);
            },
            [row](wxUpdateUIEvent& event) {
                CEMailData* mail = TargetEMail();
                event.Enable(mail != nullptr);
                if (CanShowCheck(event))
                    event.Check(mail && mail->IsEncodingRowChecked(row));
            });
    }
}
