// "Show &Progress" at the top of the main window's E-mail menu: there while a transfer runs whose
// progress window can be shown, gone when it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/MenuMgr.h"
#include "email/EMailData.h"
#include "mail_protocols/MailIncoming.h"
#include "mail_protocols/MailProtocolsInstall.h"
#include "mail_protocols/MailSend.h"
#include "mail_protocols/ui/MailProgress.h"

namespace {

// The entry's type is compared too, because an entry that is not a command could hold the same
// number without being one that can be chosen.
bool HasCommand(const CBuiltMenu& menu, int command)
{
    return std::any_of(menu.entries.begin(), menu.entries.end(), [&](const CMenuEntry& entry) {
        return entry.type == CMenuEntry::Command && entry.command == uint32_t(command);
    });
}

// One menu is used for all cases, so each update starts from the result of the one before and has
// to remove the entry as well as add it.
TEST(EMailProgressMenu, ShowProgressFollowsTheTransfersThatHaveAProgressWindow)
{
    InstallMailProtocolsWindows();
    CBuiltMenu menu;
    // Stands for the entries that the menu has of its own; it must outlast every update.
    CMenuEntry receive;
    receive.text = "&Receive";
    receive.command = 1079;
    menu.entries.push_back(receive);

    struct Case {
        const char* name;
        bool receiving, sending, sendProgress, shown;
    };
    // A receive is enough by itself, while a send counts only when its progress object exists, as
    // the third row shows.
    const Case cases[] = {
        {"nothing runs", false, false, false, false},
        {"a receive runs", true, false, false, true},
        {"a send without its progress", false, true, false, false},
        {"a send with its progress", false, true, true, true},
        {"both", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_bReceivingMail = c.receiving;
        g_bSendingMail = c.sending;
        if (c.sendProgress)
            g_pSendProgress = std::make_unique<CEMailProgress>(CEMailProgress::Sending);
        const CEMailMenuState state = CurrentEMailMenuState();
        EXPECT_EQ(state.progressAvailable, c.shown);
        UpdateEMailMenu(menu, state);
        EXPECT_EQ(HasCommand(menu, 1356), c.shown);
        EXPECT_TRUE(HasCommand(menu, 1079)) << "the menu's own entries stay";
        // Dropped after each case so that the next one does not inherit a progress object it did
        // not ask for.
        g_pSendProgress.reset();
    }
    // The last case leaves both transfers running and the entry in the menu. Clearing the flags
    // puts the global state back and lets the final update show the entry's removal.
    g_bReceivingMail = false;
    g_bSendingMail = false;
    UpdateEMailMenu(menu, CurrentEMailMenuState());
    EXPECT_FALSE(HasCommand(menu, 1356));
}

} // namespace
