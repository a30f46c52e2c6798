// Random bytes as the settings file's news sections: the news settings read from it, written to
// another file and read again give the same accounts and options.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "deliveries_news/NewsOptions.h"
#include "foundation/IniFile.h"
#include "platform/CodePage.h"

namespace {

struct CNewsSettingsFuzz : fuzz::CFuzzProcess
{
    // The last argument of setenv is 1, so a bus address inherited from the user's session is
    // replaced too.
    CNewsSettingsFuzz() : fuzz::CFuzzProcess("kv_newssettings_fuzz")
    {
        // No desktop keyring: the passwords go to the store file of the process's folder.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kv-no-bus", 1);
    }
};

// The object is built at the first call and then shared, so the bus address is set before any
// settings are read and all inputs use the same folder.
CNewsSettingsFuzz& Process()
{
    static CNewsSettingsFuzz process;
    return process;
}

// The file's first argument gives the direction: false here to read, true where the test writes.
// Exchange gets false both times.
void Read(const fuzz::fs::path& path, CNewsOptions& options)
{
    CSettingsIniFile file(false, path.c_str());
    options.Exchange(file, false);
}

// Compares field by field, and the password is not among them. A new stored field has to be added
// here, or its loss in the round trip goes unnoticed.
bool SameAccount(const CNewsAccount& a, const CNewsAccount& b)
{
    return a.m_strAccountName == b.m_strAccountName && a.m_strUserName == b.m_strUserName &&
           a.m_strEMailAddress == b.m_strEMailAddress && a.m_strReplyAddress == b.m_strReplyAddress &&
           a.m_strConnection == b.m_strConnection && a.m_nRASConnection == b.m_nRASConnection &&
           a.m_nWait4DialUpConnection == b.m_nWait4DialUpConnection && a.m_strNNTPServer == b.m_strNNTPServer &&
           a.m_nNNTPLogon == b.m_nNNTPLogon && a.m_strNNTPUser == b.m_strNNTPUser && a.m_nRemPass == b.m_nRemPass &&
           a.m_nUseSPA == b.m_nUseSPA && a.m_nIncludeInAll == b.m_nIncludeInAll && a.m_nAutocheck == b.m_nAutocheck &&
           a.m_nCheckFreq == b.m_nCheckFreq && a.m_nPort == b.m_nPort && a.m_nTimeout == b.m_nTimeout &&
           a.m_nDefault == b.m_nDefault && a.m_nNNTPUseSSL == b.m_nNNTPUseSSL;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Begin(data, size);
    CNewsSettingsFuzz& process = Process();
    const fuzz::fs::path input = process.folder / "KV.INI";
    const fuzz::fs::path output = process.folder / "KV2.INI";
    fuzz::WriteBytes(input, data, size);

    CNewsOptions read;
    Read(input, read);
    // Strictly less means sorted without regard to case and free of duplicates: "News" next to
    // "news" compares as 0 and fails. With no account or one, the loop does not run.
    for (int i = 1; i < read.GetAccountCount(); ++i)
        fuzz::Check(CompareNoCase(read.GetAccount(i - 1)->m_strAccountName, read.GetAccount(i)->m_strAccountName) < 0);
    {
        // Save is checked on its own, so a failed write shows here and not as a difference later;
        // the block closes the file object before the file is read again.
        CSettingsIniFile file(true, output.c_str());
        read.Exchange(file, false);
        fuzz::Check(file.Save());
    }
    // A fresh object, so that a value missing from the second file cannot be hidden by one left in
    // memory.
    CNewsOptions again;
    Read(output, again);
    fuzz::Check(again.GetAccountCount() == read.GetAccountCount());
    for (int i = 0; i < read.GetAccountCount() && i < again.GetAccountCount(); ++i)
        fuzz::Check(SameAccount(*read.GetAccount(i), *again.GetAccount(i)));
    fuzz::Check(again.m_nMaxHeaders == read.m_nMaxHeaders && again.m_strSound == read.m_strSound &&
                again.m_strTextBeforeReply == read.m_strTextBeforeReply &&
                again.m_strTextAfterReply == read.m_strTextAfterReply);
    return 0;
}
