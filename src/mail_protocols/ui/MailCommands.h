#pragma once
// The application's delivery commands (898 send and receive, 911 "&Send All", 915 "&Receive All",
// 20480-20580 the accounts) and the handlers of the transfers' end messages, with the
// send-and-receive request they keep between the two.

class CMainFrame;
class wxWindow;

// What the enable rule of the delivery commands reads.
struct CDeliverCommandState
{
    bool hasDefaultAccount = false;
    bool receiving = false;
    bool sending = false;
    bool sendAndReceive = false;
    bool anyIncludedInReceiveAll = false;
    bool allQueuesEmpty = true;
};
bool IsDeliverCommandEnabled(int command, const CDeliverCommandState& state);
CDeliverCommandState CurrentDeliverCommandState();

// Starts the command's transfer; false (not handled) without a default account.
bool OnDeliverEMailNow(int command);
// KVM_RECEIVE_EMAIL_END: error is set when an account's receive failed and was reported or the
// thread did not start.
void OnReceiveEMailEnd(bool error);
// KVM_SEND_EMAIL_END.
void OnSendEMailEnd();
// The send-and-receive request of 898 and 915, pending until its receive ends.
bool IsSendAndReceivePending();

// The commands' handlers on the main window, its e-mail menu built; the window's end ends the
// choice list.
void InstallMailCommands(CMainFrame& frame);
// The main window the mail windows belong to, or null.
CMainFrame* GetMailMainFrame();
// The parent of the mail windows: the main window, else the application's top window when it is
// shown, else none.
wxWindow* GetMailWindowParent();
