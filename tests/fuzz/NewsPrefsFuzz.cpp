// Random bytes as Thunderbird's prefs.js read for news accounts: every account names its server
// and a port in range, and never takes secure password authentication.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "deliveries_news/NewsAccount.h"
#include "deliveries_news/NewsAccountImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& account : ReadThunderbirdNewsPrefs(text)) {
        fuzz::Check(!account->m_strNNTPServer.empty() && !account->m_strAccountName.empty());
        fuzz::Check(account->m_nPort >= 1);
        fuzz::Check(account->m_nUseSPA == 0);
        fuzz::Check(account->m_nNNTPLogon == (account->m_strNNTPUser.empty() ? 0 : 1));
    }
    return 0;
}
