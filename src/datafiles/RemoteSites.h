#pragma once
// The sites the site browser remembers (most recent first, at most 20) with their login
// settings, their exchange with the settings file, and the browser's address rules. A
// remembered password is kept in the platform's private store, never in the settings file or
// its backup copies.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSettingsIniFile;

struct CRemoteConnection
{
    CRemoteConnection() = default;
    CRemoteConnection(const CRemoteConnection&) = default;
    CRemoteConnection& operator=(const CRemoteConnection&) = default;
    ~CRemoteConnection();

    std::string m_strServer; // as typed in the server box: the key of the entry
    std::string m_strUserID;
    std::string m_strPassword; // in memory only while m_bSavePassword is set
    uint8_t m_bSavePassword = 0;
    uint8_t m_bAnonymousLogin = 1;
    int32_t m_nPort = 21;
    uint8_t m_bPassiveMode = 0;
    std::string m_strDirectory; // for this run only
};

class CRemoteConnectionArray
{
public:
    static constexpr size_t kMaxSites = 20;

    size_t GetSize() const { return m_entries.size(); }
    CRemoteConnection& operator[](size_t i) { return *m_entries[i]; }
    const CRemoteConnection& operator[](size_t i) const { return *m_entries[i]; }
    // The entry whose server is exactly server, or null.
    CRemoteConnection* Find(const std::string& server);
    // An entry of the same server takes the values and keeps its place; a new one goes first and
    // the 21st is dropped. An empty server is not remembered. Answers whether an entry was added.
    bool Remember(const CRemoteConnection& connection);
    void RemoveAll() { m_entries.clear(); }

private:
    std::vector<std::unique_ptr<CRemoteConnection>> m_entries;
};

extern CRemoteConnectionArray theRemoteConnections;

// Reads (file in read mode) or writes the sections "LastRemoteConnections" and "RemoteServer_"
// + site; passwords go to and come from the private store.
void ExchangeRemoteConnections(CRemoteConnectionArray& connections, CSettingsIniFile& file);

// The site browser's address rules.
// "ftp://" or "http://", the server (with ":" and the port unless it is the scheme's default,
// since transfers take the port from the address), "/" unless the folder begins with one, the
// folder, "/" when the folder is longer than one character, then the file name (with defaultExt
// added to a name without ".").
std::string ComposeSiteAddress(bool http, const std::string& server, int port, const std::string& folder,
                               const std::string& fileName, const std::string& defaultExt);
// A record's address as the browser shows it: the folder before the last "/" ("/" for none),
// the file name after it, and the port (the record's unless it is 21 or 0).
struct CSiteAddressParts
{
    bool http = false;
    std::string host, folder, fileName;
    int32_t port = 21;
};
bool SplitSiteAddress(const std::string& address, uint16_t recordPort, CSiteAddressParts& parts);
// The parent of a browser folder: the part before the last "/", "/" when that is the first.
std::string ParentSiteFolder(const std::string& folder);
// 1234567 -> "1 234 567".
std::string GroupDigits(int64_t number);

// The automatic synchronisation question's text for a Syncbase and its master file's place.
std::string FormatSyncQuestion(const std::string& name, const std::string& location);
