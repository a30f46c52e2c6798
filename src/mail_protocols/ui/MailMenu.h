#pragma once
// The account part of the e-mail delivery menu (the main window's "Deli&ver Now" popup): "&Send
// All" for a dial-up default account, "&Receive All" for two accounts or more, one entry for each
// account, the default account's entry drawn bold.

#include <vector>

#include "foundation/CommandIds.h"
#include "mail_protocols/MailAccount.h"

class CBuiltMenu;
class CMainFrame;

constexpr int kDeliverAndReceive = 898;
constexpr int kSendAll = ID_SEND_OUTGOING_MAIL;
constexpr int kReceiveAll = 915;
constexpr int kLastAccountCommand = 20580;

// Takes out every entry from the end down to position fixedEntries - 1 (the popup's fixed entries
// but their last, the separator before the accounts).
void RemoveAccountMenuItems(CBuiltMenu& menu, int fixedEntries);
// RemoveAccountMenuItems, then the account part for these accounts (at most 100, the commands
// 20481 to 20580).
void BuildEMailMenu(CBuiltMenu& menu, int fixedEntries, const std::vector<MailAccountPtr>& accounts,
                    const CMailAccount* defaultAccount);

// The main window's popup for g_pMailAccounts, shown anew when it changed. User-interface thread;
// nothing without a main window or its popup.
void RemoveAccountMenuItems(CMainFrame* frame);
void BuildEMailMenu(CMainFrame* frame);
// BuildEMailMenu when the popup does not show the accounts as they stand (a new skill level or
// menu layout rebuilt the menus); true when it did.
bool RefreshEMailMenu(CMainFrame* frame);
