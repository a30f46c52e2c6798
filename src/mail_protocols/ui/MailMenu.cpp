/*
 * Builds the account part of the delivery menu behind the popup's fixed entries. The functions on
 * CBuiltMenu only edit a list of entries; those on CMainFrame find the window's popup, apply the
 * edit and show the bar anew if something changed. RefreshEMailMenu edits a copy and compares it
 * with the live menu, which makes it fit for repeated calls.
 */
#include "mail_protocols/ui/MailMenu.h"

#include "app/MenuMgr.h"
#include "app/ui/MainFRM.h"
#include "foundation/UtilText.h"
#include "mail_protocols/MailReceive.h"

namespace {

std::string AccountCaption(const std::string& name)
{
    // "Work" becomes "&Work", while "W&ork" keeps the mnemonic it has.
    return FindMnemonic(name) < 0 ? "&" + name : name;
}

} // namespace

void RemoveAccountMenuItems(CBuiltMenu& menu, int fixedEntries)
{
    // With 5 fixed entries 4 stay: the fifth is the separator, which BuildEMailMenu appends again
    // when there are accounts. With 0 or 1 the menu is emptied.
    const size_t keep = fixedEntries > 1 ? size_t(fixedEntries - 1) : 0;
    if (menu.entries.size() > keep)
        menu.entries.resize(keep);
}

void BuildEMailMenu(CBuiltMenu& menu, int fixedEntries, const std::vector<MailAccountPtr>& accounts,
                    const CMailAccount* defaultAccount)
{
    RemoveAccountMenuItems(menu, fixedEntries);
    if (accounts.empty())
        return;
    menu.AppendSeparator();
    bool sendAll = false;
    if (defaultAccount) {
        auto lock = defaultAccount->LockSettings();
        sendAll = defaultAccount->m_strRASConnection != kNoDialUpConnection && defaultAccount->m_nWait4DialUpConnection;
    }
    if (sendAll)
        menu.AppendItem("&Send All", 0, kSendAll);
    if (accounts.size() >= 2) {
        menu.AppendItem("&Receive All\tCtrl+Shift+F12", 0, kReceiveAll);
        menu.AppendSeparator();
    } else if (sendAll) {
        // A single account without "&Send All" needs no second separator, as the one above already
        // precedes it.
        menu.AppendSeparator();
    }
    // Caps the entries at the command range; accounts past it get no entry.
    const size_t count = std::min<size_t>(accounts.size(), kLastAccountCommand - kReceiveFirstAccount + 1);
    for (size_t i = 0; i < count; ++i) {
        std::string name;
        {
            // The lock covers just the copy of the name, not the menu work.
            auto lock = accounts[i]->LockSettings();
            name = accounts[i]->m_strName;
        }
        menu.AppendItem(AccountCaption(name), 0, uint32_t(kReceiveFirstAccount + int(i)));
        // Compared by identity, so two accounts of the same name are not both marked.
        menu.entries.back().isDefault = accounts[i].get() == defaultAccount;
    }
}

void RemoveAccountMenuItems(CMainFrame* frame)
{
    CBuiltMenu* menu = frame ? frame->GetMenuMgr().GetDeliverNowMenu() : nullptr;
    if (!menu)
        return;
    const size_t before = menu->entries.size();
    RemoveAccountMenuItems(*menu, frame->GetMenuMgr().GetDeliverNowFixedCount());
    // A new bar moves the window's contents: only a change makes one.
    if (menu->entries.size() != before)
        frame->ShowMenuBar();
}

void BuildEMailMenu(CMainFrame* frame) { RefreshEMailMenu(frame); }

bool RefreshEMailMenu(CMainFrame* frame)
{
    CBuiltMenu* menu = frame ? frame->GetMenuMgr().GetDeliverNowMenu() : nullptr;
    if (!menu)
        return false;
    // Built on a copy, so the live menu stays untouched when nothing changed.
    CBuiltMenu wanted = *menu;
    const MailAccountPtr defaultAccount = g_pDefaultMailAccount();
    BuildEMailMenu(wanted, frame->GetMenuMgr().GetDeliverNowFixedCount(), g_pMailAccounts.GetAll(),
                   defaultAccount.get());
    if (wanted.entries == menu->entries)
        return false;
    menu->entries = std::move(wanted.entries);
    frame->ShowMenuBar();
    return true;
}
