/*
 * Gives the main frame's two send commands a handler that sends the open e-mail and one that keeps
 * enabled state and menu text current. SendableEMail decides whether a command is offered. OnSend
 * tests account, e-mail and confirmation itself and does not rely on that answer.
 */
#include "email/ui/SendCommands.h"

#include "app/ui/MainFRM.h"
#include "email/EMailData.h"
#include "email/Replies.h"
#include "foundation/AppUtil.h"
#include "foundation/WaitCursor.h"
#include "mail_protocols/MailAccount.h"

namespace {

constexpr int kSendCommand = 860;
constexpr int kSendAndStayCommand = 1242;

// The open e-mail when it may be sent by the command, else null.
CEMailData* SendableEMail(int command)
{
    if (!g_pDefaultMailAccount())
        return nullptr;
    CEMailData* email = GetActiveEMail();
    if (!email || !email->FindChildByCaption("To", 0, 1, true) || !email->ConfirmSend(true))
        return nullptr;
    // Plain Send also needs a writable parent and an e-mail outside a foreign recycle bin; the
    // staying variant does not.
    if (command == kSendCommand) {
        CCollectionData* parent = email->GetParent();
        if (!parent || parent->IsReadOnlyQuick() || email->IsInForeignRecycleBin())
            return nullptr;
    }
    return email;
}

void OnSend(bool stay)
{
    LogUserAction("Send e-mail");
    if (!g_pDefaultMailAccount())
        return;
    CEMailData* email = GetActiveEMail();
    if (!email)
        return;
    // Editing ends first, so that the confirmation and the sending see the e-mail after the edit.
    if (CElementData::CurrentElement)
        CElementData::CurrentElement->ExitEditMode();
    if (!email->ConfirmSend(false))
        return;
    COurWaitCursor wait("Sending e-mail ...");
    if (email->Send(stay))
        email->UnpinIfPinned();
}

} // namespace

void InstallSendCommands(CMainFrame& frame)
{
    frame.SetCommandHandler(kSendCommand, [] { OnSend(false); }, [](wxUpdateUIEvent& event) {
        CEMailData* email = SendableEMail(kSendCommand);
        event.Enable(email != nullptr);
        // Only menus get the caption; other sources, such as a toolbar, just have their enabled
        // state updated.
        if (event.GetEventObject() && event.GetEventObject()->IsKindOf(wxCLASSINFO(wxMenu)))
            event.SetText(email && email->IsSent() ? "&Send Again\tShift+F12" : "Send\tShift+F12");
    });
    frame.SetCommandHandler(kSendAndStayCommand, [] { OnSend(true); }, [](wxUpdateUIEvent& event) {
        CEMailData* email = SendableEMail(kSendAndStayCommand);
        event.Enable(email != nullptr);
        if (event.GetEventObject() && event.GetEventObject()->IsKindOf(wxCLASSINFO(wxMenu)))
            event.SetText(email && email->IsSent() ? "S&end && Stay Again" : "S&end && Stay");
    });
}
