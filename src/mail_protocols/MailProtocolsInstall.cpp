#include "mail_protocols/MailProtocolsInstall.h"

#include "app/AppHost.h"
#include "foundation/IniFile.h"
#include "mail_protocols/MailAccount.h"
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
        return ::BuildPlainMessage(to, subject, body);
    }
};

} // namespace

void InstallMailProtocols()
{
    static CMailAccountSettingsHost settings;
    AppHost().mailAccountSettings.Install(&settings);
    static CAlarmMail alarmMail;
    AppHost().alarmMail.Install(&alarmMail);
}
