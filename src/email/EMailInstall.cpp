#include "email/EMailInstall.h"

#include "app/AppHost.h"
#include "email/EMailData.h"
#include "email/HeaderVisibility.h"
#include "email/NewEMail.h"
#include "email/ReceivedFiling.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "topics/TopicsHost.h"

namespace {

class CEMailHeaderAnswers final : public ITopicEMailHeaders
{
public:
    bool IsHeaderShown(CElementData& field) override { return IsEMailHeaderShown(field); }
};

class CEMailMenuAnswer final : public IEMailMenuUpdate
{
public:
    bool UpdateEMailMenu(CBuiltMenu& menu) override { return ::UpdateEMailMenu(menu, CurrentEMailMenuState()); }
};

class CEMailItemSettings final : public IEMailItemSettings
{
public:
    void ExchangeEMailItemSettings(CSettingsIniFile& file) override { ExchangeEMailHeaderKeys(file); }
};

class CNewEMailAnswer final : public INewEMailMaker
{
public:
    bool CreateEMailMessage(const std::string& recipients, const std::string& cc, const std::string& subject,
                            const std::string& account, CElementData* source, std::uint32_t options,
                            CElementData* dataTopic, bool sendNow) override
    {
        return ::CreateEMailMessage({recipients, cc, subject, account, source, options, dataTopic, sendNow});
    }
};

} // namespace

void InstallEMail()
{
    static CNewEMailAnswer newEMail;
    AppHost().newEMail.Install(&newEMail);
    static CEMailHeaderAnswers headers;
    static CEMailItemSettings settings;
    static CEMailMenuAnswer menu;
    AppHost().emailMenu.Install(&menu);
    TopicsHost().emailHeaders.Install(&headers);
    AppHost().emailItemSettings.Install(&settings);
    MailProtocolsHost().receivedMail.Install(&GetReceivedMailStore());
    RegisterEMail();
}
