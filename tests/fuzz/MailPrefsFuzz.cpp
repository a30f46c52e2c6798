// Random bytes as another mail program's preferences: a Netscape preferences file, a Thunderbird
// prefs.js and its profiles.ini. Every account read names both servers; ports stay in range.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailAccountImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto account = ReadNetscapePreferences(text, "profile")) {
        fuzz::Check(!account->m_strPOP3Server.empty() && !account->m_strSMTPServer.empty());
        fuzz::Check(account->m_strName == "profile");
    }
    for (const auto& account : ReadThunderbirdPrefs(text)) {
        fuzz::Check(!account->m_strPOP3Server.empty() && !account->m_strSMTPServer.empty());
        fuzz::Check(account->m_nPOP3Port >= 1 && account->m_nSMTPPort >= 1);
        fuzz::Check(account->m_nPOP3RememberPassword == 0);
    }
    for (const std::string& folder : ReadThunderbirdProfiles(text, "/home/user/.thunderbird/"))
        fuzz::Check(!folder.empty());
    return 0;
}
