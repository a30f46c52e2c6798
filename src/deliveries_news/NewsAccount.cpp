#include "deliveries_news/NewsAccount.h"

#include <sys/stat.h>

#include <ctime>

#include "datafiles/RemoteTransferSite.h"
#include "deliveries_news/MailSorterParts.h"
#include "deliveries_news/NewsgroupsArray.h"
#include "foundation/AppUtil.h"
#include "foundation/IniFile.h"
#include "foundation/Messages.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailSecretStore.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/SafeFile.h"

namespace {

std::string SettingsFolderOf(const CSettingsIniFile& file)
{
    std::string folder = FolderOf(file.GetPath());
    return folder.empty() ? GetDataFolder() : folder;
}

// The password lives in the password store under the account's name, never in the file. A
// password that an older file kept there (enciphered) is read once; the next writing, which
// writes the account's section whole, drops it.
void ExchangeNewsPassword(CSettingsIniFile& file, const std::string& account, int remember, std::string& password)
{
    CMailPasswordStore store(SettingsFolderOf(file), g_strStoredPasswordKey);
    if (file.IsWriteMode()) {
        if (remember && !password.empty())
            store.Store(account, EMailPasswordKind::News, password);
        else
            store.Forget(account, EMailPasswordKind::News);
        return;
    }
    WipeSecret(password);
    std::string legacy;
    file.ExchangeString("NNTPPass", legacy, "");
    if (!remember) {
        WipeSecret(legacy);
        return;
    }
    if (!store.Lookup(account, EMailPasswordKind::News, password) && !legacy.empty())
        password = DecryptStoredPassword(legacy, g_strStoredPasswordKey.c_str(), true);
    WipeSecret(legacy);
}

bool IsPlainNameByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}

bool NewsgroupItemExists(const std::string& account, const std::string& name)
{
    return DeliveriesNewsHost().newsgroups.Get().HasNewsgroupItem(account, name);
}

void ShowListFileError(const std::string& text) { SafeMessageBox(text, Msg::IconStop); }

} // namespace

CNewsAccount::CNewsAccount(const CNewsAccount& other) { CopyFrom(other); }

CNewsAccount::~CNewsAccount() { WipeSecret(m_strNNTPPass); }

void CNewsAccount::CopyFrom(const CNewsAccount& other)
{
    if (&other == this) return;
    m_strAccountName = other.m_strAccountName;
    m_strUserName = other.m_strUserName;
    m_strEMailAddress = other.m_strEMailAddress;
    m_strReplyAddress = other.m_strReplyAddress;
    m_strConnection = other.m_strConnection;
    m_nRASConnection = other.m_nRASConnection;
    m_nWait4DialUpConnection = other.m_nWait4DialUpConnection;
    m_strNNTPServer = other.m_strNNTPServer;
    m_nNNTPLogon = other.m_nNNTPLogon;
    m_strNNTPUser = other.m_strNNTPUser;
    WipeSecret(m_strNNTPPass);
    m_strNNTPPass = other.m_strNNTPPass;
    m_nRemPass = other.m_nRemPass;
    m_nUseSPA = other.m_nUseSPA;
    m_nIncludeInAll = other.m_nIncludeInAll;
    m_nAutocheck = other.m_nAutocheck;
    m_nCheckFreq = other.m_nCheckFreq;
    m_nPort = other.m_nPort;
    m_nTimeout = other.m_nTimeout;
    m_nDefault = other.m_nDefault;
    m_nNNTPUseSSL = other.m_nNNTPUseSSL;
    m_nSourceIndex = other.m_nSourceIndex;
    m_lastCheck = other.m_lastCheck;
}

bool CNewsAccount::Exchange(CSettingsIniFile& file, bool otherInstance)
{
    file.ExchangeString("AccountName", m_strAccountName, "");
    if (m_strAccountName.empty()) return false;
    file.ExchangeString("UserName", m_strUserName, "");
    file.ExchangeString("EMailAddress", m_strEMailAddress, "");
    file.ExchangeString("ReplyAddress", m_strReplyAddress, "");
    file.ExchangeString("Connection", m_strConnection, "");
    file.ExchangeInt("RASConnection", m_nRASConnection, 0);
    file.ExchangeInt("Wait4DialUpConnection", m_nWait4DialUpConnection, 0);
    file.ExchangeString("NNTPServer", m_strNNTPServer, "");
    file.ExchangeInt("NNTPLogon", m_nNNTPLogon, 0);
    file.ExchangeString("NNTPUser", m_strNNTPUser, "");
    // RemPass decides whether the password is kept, so it is read before the password.
    const bool writing = file.IsWriteMode();
    if (!writing) file.ExchangeInt("RemPass", m_nRemPass, 1);
    ExchangeNewsPassword(file, m_strAccountName, m_nRemPass, m_strNNTPPass);
    if (writing) file.ExchangeInt("RemPass", m_nRemPass, 1);
    file.ExchangeInt("UseSPA", m_nUseSPA, 0);
    file.ExchangeInt("IncludeInAll", m_nIncludeInAll, 1);
    file.ExchangeInt("Autocheck", m_nAutocheck, 0);
    if (!writing && otherInstance) m_nAutocheck = 0;
    file.ExchangeInt("CheckFreq", m_nCheckFreq, 30);
    file.ExchangeWord("Port", m_nPort, 119);
    file.ExchangeDWord("Timeout", m_nTimeout, 30000);
    file.ExchangeInt("Default", m_nDefault, 0);
    file.ExchangeInt("NNTPUseSSL", m_nNNTPUseSSL, 0);
    return true;
}

bool CNewsAccount::IsAutoCheckDue(std::int64_t now)
{
    if (!m_nAutocheck) return false;
    if (now == 0) now = static_cast<std::int64_t>(std::time(nullptr));
    if (m_lastCheck == 0) {
        if (m_nCheckFreq == 0) return true;
        m_lastCheck = now - ((static_cast<std::int64_t>(m_nCheckFreq) - 1) * 60 + 50);
        return false;
    }
    return (now - m_lastCheck) / 60 >= m_nCheckFreq;
}

std::string NewsgroupsListFileName(const std::string& server)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string name;
    name.reserve(server.size() + 4);
    for (std::size_t i = 0; i < server.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(server[i]);
        if (IsPlainNameByte(c) && !(i == 0 && c == '.')) {
            name += static_cast<char>(c);
        } else {
            name += '%';
            name += kHex[c >> 4];
            name += kHex[c & 0xF];
        }
    }
    return name + ".gps";
}

std::string GetNewsgroupsListPath(const std::string& server) { return GetDataFolder() + NewsgroupsListFileName(server); }

std::string CNewsAccount::GetNewsgroupsListPath() const { return ::GetNewsgroupsListPath(m_strNNTPServer); }

bool CNewsAccount::HasNewsgroupsListFile() const
{
    if (m_strNNTPServer.empty()) return false;
    struct stat info{};
    return ::stat(GetNewsgroupsListPath().c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool CNewsAccount::ReadNewsgroupsListFile(CNewsgroupsArray& list) const
{
    list.DeleteAll();
    if (m_strNNTPServer.empty()) return false;
    const std::string path = GetNewsgroupsListPath();
    CFile file;
    CFileException error;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite, &error)) {
        ShowListFileError("Error reading file " + path);
        return false;
    }
    bool read = false;
    try {
        CArchive ar(&file, CArchive::load, 4096);
        try {
            list.ReadRecords(ar);
            ar.Close();
            read = true;
        } catch (...) {
            ar.Abort();
            throw;
        }
    } catch (const CArchiveException&) {
        ShowListFileError("Archive exception");
    } catch (const CFileException&) {
        ShowListFileError("Error reading file " + path);
    }
    file.Abort();
    for (int i = 0; i < list.GetSize(); ++i)
        if (NewsgroupItemExists(m_strAccountName, list[i]->m_name)) list[i]->m_subscribed = 1;
    return read;
}

bool CNewsAccount::WriteNewsgroupsListFile(CNewsgroupsArray& list) const
{
    if (m_strNNTPServer.empty()) return false;
    const std::string path = GetNewsgroupsListPath();
    for (int i = 0; i < list.GetSize(); ++i)
        if (NewsgroupItemExists(m_strAccountName, list[i]->m_name)) list[i]->m_subscribed = 1;
    CSafeFile out(path);
    // A copy of what the server lists, made again by a download: replaced whole, not flushed.
    out.SetDurable(false);
    try {
        if (!out.Create()) {
            ShowListFileError("Error writing file " + path);
            return false;
        }
        CArchive ar(&out.File(), CArchive::store, 4096);
        try {
            list.WriteRecords(ar);
            ar.Close();
        } catch (...) {
            ar.Abort();
            throw;
        }
        if (!out.Commit()) {
            ShowListFileError("Error writing file " + path);
            return false;
        }
        return true;
    } catch (const CArchiveException&) {
        ShowListFileError("Archive exception");
    } catch (const CFileException&) {
        ShowListFileError("Error writing file " + path);
    }
    return false;
}
