/*
 * Delivery commands start transfers here, and the transfers' end messages come back here to decide
 * what follows. "Send and receive" sets g_sendAndReceive and starts the send; OnSendEMailEnd then
 * starts the receive, and OnReceiveEMailEnd clears the flag, takes in local mail and reports an
 * empty result. "&Receive All" sets the same flag but enters the chain at the receive.
 * InstallMailCommands connects all this to the main window and keeps the account menu current
 * while no menu is open.
 */
#include "mail_protocols/ui/MailCommands.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/menu.h>

#include <algorithm>

#include "app/App.h"
#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "app/MenuMgr.h"
#include "app/ui/MainFRM.h"
#include "app/ui/MenuBarView.h"
#include "commands/CommandsHost.h"
#include "datafiles/FileList.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "mail_protocols/MailIncoming.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "mail_protocols/MailReceive.h"
#include "mail_protocols/MailSend.h"
#include "mail_protocols/ui/EMailMessagesDlg.h"
#include "mail_protocols/ui/MailMenu.h"
#include "mail_protocols/ui/MailProgress.h"

namespace {

// User-interface thread only.
bool g_sendAndReceive = false;
// Null until InstallMailCommands and again once that window is destroyed.
CMainFrame* g_frame = nullptr;
// Menus open now: the bar is not replaced under them.
int g_openMenus = 0;

void StartReceiving(int request, bool receiveAll)
{
    // Clears the counts of the run before, so that they don't show until the first account sets
    // its own.
    g_ReceiveProgress.Reset();
    StartReceiveMessages(request, false, receiveAll);
}

void StartSending() { StartSendMessages(); }

} // namespace

bool IsDeliverCommandEnabled(int command, const CDeliverCommandState& state)
{
    // The pending request blocks too: it bridges the gap between the end of the send and the start
    // of the receive, when neither transfer need be running.
    if (!state.hasDefaultAccount || state.receiving || state.sending || state.sendAndReceive)
        return false;
    // Send and receive follows the rule of receive all, so a filled queue alone does not enable
    // it.
    switch (command) {
    case kDeliverAndReceive:
    case kReceiveAll: return state.anyIncludedInReceiveAll;
    case kSendAll: return !state.allQueuesEmpty;
    default: return command >= kReceiveAllAccounts && command <= kLastAccountCommand;
    }
}

CDeliverCommandState CurrentDeliverCommandState()
{
    CDeliverCommandState state;
    state.hasDefaultAccount = g_pDefaultMailAccount() != nullptr;
    state.receiving = g_bReceivingMail;
    state.sending = IsSendingMail();
    state.sendAndReceive = g_sendAndReceive;
    for (const MailAccountPtr& account : g_pMailAccounts.GetAll()) {
        // Held for one account at a time, just while its setting is read.
        auto lock = account->LockSettings();
        state.anyIncludedInReceiveAll = state.anyIncludedInReceiveAll || account->m_nIncludeIntoReceiveAll != 0;
    }
    state.allQueuesEmpty = AllSendingQueuesEmpty();
    return state;
}

bool OnDeliverEMailNow(int command)
{
    LogUserAction("Deliver e-mail now");
    if (!g_pDefaultMailAccount())
        return false;
    MailProtocolsHost().receivedMail.Get().AllowInBoxQuestion();
    // The map would be rebuilt with every filed message.
    CommandsHost().map.Get().CloseMap();
    switch (command) {
    case kDeliverAndReceive:
        // Set before the send starts, so that the send's end finds it and goes on to the receive.
        g_sendAndReceive = true;
        StartSending();
        break;
    case kSendAll:
        StartSending();
        break;
    case kReceiveAll:
        // Set though nothing is sent: it makes the receive's end take in local mail and tell the
        // user when there are no messages. A receive started by an account command leaves it clear
        // and ends without either.
        g_sendAndReceive = true;
        StartReceiving(kReceiveAllAccounts, true);
        break;
    default:
        if (command < kReceiveAllAccounts || command > kLastAccountCommand)
            return false;
        StartReceiving(command, false);
        break;
    }
    return true;
}

void OnReceiveEMailEnd(bool error)
{
    HideReceiveProgress();
    if (!g_sendAndReceive)
        return;
    // Cleared before the message boxes below: they run an event loop, in which the update handlers
    // would still find the request pending and keep the commands disabled.
    g_sendAndReceive = false;
    // The local mail file comes in after the user's receive, unless the program has it open as a
    // data file.
    int local = 0;
    const CAppSettings& settings = theAppSettings;
    if (LocalMailOn()) {
        if (FindOpenFile(settings.eMailStack, true))
            SafeMessageBox("The local mail file is open. Close it to be able to receive local mail.",
                           Msg::Ok | Msg::IconInformation);
        else
            local = AppHost().localMail.Get().ReceiveLocalMail(true);
    }
    // Nothing new arrived, nothing failed and the choice list did not already show the messages.
    if (!g_bNewMailArrived && local <= 0 && !error && !g_bMessagesSkipped)
        SafeMessageBox("You have no messages.", Msg::Ok | Msg::IconInformation);
}

void OnSendEMailEnd()
{
    // The request stays set here; only the receive's end clears it.
    DeleteSendProgress();
    if (g_sendAndReceive)
        StartReceiving(kReceiveAllAccounts, true);
}

bool IsSendAndReceivePending() { return g_sendAndReceive; }

CMainFrame* GetMailMainFrame() { return g_frame; }

wxWindow* GetMailWindowParent()
{
    if (g_frame)
        return g_frame;
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    // A hidden or dying window is passed over, since a child made under it would be hidden or
    // destroyed with it.
    return top && top->IsShown() && !top->IsBeingDeleted() ? top : nullptr;
}

void InstallMailCommands(CMainFrame& frame)
{
    g_frame = &frame;
    frame.Bind(wxEVT_DESTROY, [&frame](wxWindowDestroyEvent& event) {
        event.Skip();
        // Destroy events of child windows travel up to the frame as well; only its own may clear
        // g_frame.
        if (event.GetWindow() != &frame)
            return;
        EndOpenEMailList();
        if (g_frame == &frame)
            g_frame = nullptr;
    });
    // Makes one update handler for each command. The command is captured by value, and the state
    // is gathered anew at each update event.
    auto update = [](int command) {
        return [command](wxUpdateUIEvent& event) { event.Enable(IsDeliverCommandEnabled(command, CurrentDeliverCommandState())); };
    };
    for (int command : {kDeliverAndReceive, kSendAll, kReceiveAll})
        frame.SetCommandHandler(command, [command] { OnDeliverEMailNow(command); }, update(command));
    for (int command = kReceiveAllAccounts; command <= kLastAccountCommand; ++command)
        frame.SetCommandHandler(command, [command] { OnDeliverEMailNow(command); }, update(command));
    frame.Bind(wxEVT_MENU_OPEN, [&frame](wxMenuEvent& event) {
        event.Skip();
        ++g_openMenus;
        // The default account's entry is bold as its menu opens.
        ShowDefaultEntriesBold(frame.GetMenuMgr().GetDeliverNowMenu(), event.GetMenu());
    });
    frame.Bind(wxEVT_MENU_CLOSE, [](wxMenuEvent& event) {
        event.Skip();
        // Kept from going below 0 by a close whose opening was not counted; a negative count would
        // fail the test for 0 in the idle handler and stop the refresh.
        g_openMenus = std::max(0, g_openMenus - 1);
    });
    // The menus are built anew by a skill level or a menu layout: the accounts come back.
    frame.Bind(wxEVT_IDLE, [&frame](wxIdleEvent& event) {
        event.Skip();
        // Idle events come often, but the bar is shown anew only when the entries differ.
        if (g_openMenus == 0)
            RefreshEMailMenu(&frame);
    });
    BuildEMailMenu(&frame);
}
