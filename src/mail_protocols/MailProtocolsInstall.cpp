#include "mail_protocols/MailProtocolsInstall.h"

#include "app/AppHost.h"
#include "foundation/IniFile.h"
#include "mail_protocols/MailAccount.h"

namespace {

class CMailAccountSettingsHost final : public IMailAccountSettings
{
public:
    void ExchangeMailAccountSettings(CSettingsIniFile& file) override { ExchangeMailAccountsSettings(file); }
};

} // namespace

void InstallMailProtocols()
{
    static CMailAccountSettingsHost settings;
    AppHost().mailAccountSettings.Install(&settings);
}
