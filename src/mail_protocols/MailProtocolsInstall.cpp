/*
 * Joins the mail code to the program in both directions. InstallMailProtocols hands the program's
 * host the account settings exchange and the alarm mail, and hands this folder's own host the
 * receive options. The adapters hold no state; each call is passed on or answered from the current
 * settings.
 */
#include "mail_protocols/MailProtocolsInstall.h"

#include "app/App.h"
#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "app/ThreadSettings.h"
#include "foundation/IniFile.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "mail_protocols/MailSend.h"

namespace {

class CMailAccountSettingsHost final : public IMailAccountSettings
{
public:
    void ExchangeMailAccountSettings(CSettingsIniFile& file) override { ExchangeMailAccountsSettings(file); }
};

// A task's alarm e-mail goes out from the default account.
class CAlarmMail final : public IAlarmMail
{
public:
    bool BuildPlainMessage(const std::string& to, const std::string& subject, const std::string& body) override
    {
        // The leading :: picks the free function; without it the method would call itself without
        // end.
        return ::BuildPlainMessage(to, subject, body);
    }
};

// The e-mail options a receive reads, from the program's settings.
class CMailReceiveSettingsHost final : public IMailReceiveSettings
{
public:
    CMailReceiveOptions GetOptions() override
    {
        CMailReceiveOptions options;
        const CApp* app = GetApp();
        // With no program object the receive counts as not in safe mode.
        options.safeMode = app && app->State().safeModeChosen;
        const CAppSettings& settings = ThreadAppSettings();
        options.showHeaderBeforeDownloading = settings.showHeaderBeforeDownloading != 0;
        options.listAllMessagesBeforeDownloading = settings.listAllMessagesBeforeDownloading != 0;
        options.showHeaderForBigMessages = settings.showHeaderForBigMessages != 0;
        options.messageSizeToShowTitle = settings.messageSizeToShowTitle;
        return options;
    }
};

} // namespace

void InstallMailProtocols()
{
    // The adapters are static because the hosts are given their addresses, which must stay valid
    // after this function returns.
    static CMailAccountSettingsHost settings;
    AppHost().mailAccountSettings.Install(&settings);
    static CAlarmMail alarmMail;
    AppHost().alarmMail.Install(&alarmMail);
    static CMailReceiveSettingsHost receiveSettings;
    MailProtocolsHost().receiveSettings.Install(&receiveSettings);
}
