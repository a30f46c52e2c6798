#include "app/AppHost.h"

#include "foundation/AppUtil.h"
#include "foundation/IniFile.h"

// Made on first use and never destroyed: the closing routine may run while objects of namespace
// scope are destroyed.
CAppHost& AppHost()
{
    static auto* host = new CAppHost;
    return *host;
}

namespace {

// Joins the slots to the program's list at start-up.
[[maybe_unused]] const CAppHost& g_listed = AppHost();

} // namespace

void ISearchSettings::ExchangeSearchSettings(CSettingsIniFile& file)
{
    if (!file.IsWriteMode()) return;
    file.SelectSection("Search");
    file.SelectSection("SearchDlgHistory");
}

void ISearchSettings::ExchangeReplaceSettings(CSettingsIniFile& file)
{
    if (file.IsWriteMode())
        file.SelectSection("Replace");
}

void IMailAccountSettings::ExchangeMailAccountSettings(CSettingsIniFile& file)
{
    if (file.IsWriteMode())
        file.SelectSection("MailAccounts");
}

bool IAlarmMail::BuildPlainMessage(const std::string&, const std::string&, const std::string&)
{
    static bool logged = false;
    if (!logged) {
        logged = true;
        TraceOut("Calendar: the alarm e-mail is not sent; nothing sends mail.\n");
    }
    return false;
}

void IRecycleBinSettings::ExchangeRecycleBinSettings(CSettingsIniFile& file)
{
    if (file.IsWriteMode())
        file.SelectSection("Recycled Bin settings");
}
