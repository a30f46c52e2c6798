/*
 * Keeps the list of remembered sites, moves it between memory, settings file and private store,
 * and composes and splits the addresses the site browser shows. ExchangeRemoteConnections works in
 * both directions: reading rebuilds the list through Remember, writing stores the list section
 * first and then one section per site. Passwords take a separate way through StoreSitePassword and
 * LoadSitePassword, keyed by the server name. The address and text functions at the end hold no
 * state.
 */
#include "datafiles/RemoteSites.h"

#include "datafiles/RemoteTransferSite.h"
#include "foundation/IniFile.h"
#include "foundation/UtilFiles.h"
#include "platform/Registry.h"

// User-interface thread only: the settings and the remote site dialog.
CRemoteConnectionArray theRemoteConnections;

namespace {

const char kSiteKey[] = "Software\\Korvane\\Remote Sites";

// The stored password is deleted whenever it should not be kept, so turning off saving, choosing
// anonymous login or emptying the password also clears what an earlier run stored.
void StoreSitePassword(const CRemoteConnection& c)
{
    CRegistryStore& store = GetRegistryStore();
    if (c.m_bSavePassword && !c.m_bAnonymousLogin && !c.m_strPassword.empty())
        store.SetValue(kSiteKey, c.m_strServer, CRegValue::Text(c.m_strPassword));
    else
        store.DeleteValue(kSiteKey, c.m_strServer);
}

std::string LoadSitePassword(const std::string& server)
{
    std::optional<CRegValue> value = GetRegistryStore().GetValue(kSiteKey, server);
    if (!value || value->type != RegType::String) return {};
    std::string password = value->data;
    // The copy in the store's answer is wiped here; the returned string is the caller's to wipe.
    WipeSecret(value->data);
    return password;
}

} // namespace

CRemoteConnection::~CRemoteConnection() { WipeSecret(m_strPassword); }

CRemoteConnection* CRemoteConnectionArray::Find(const std::string& server)
{
    // The comparison is exact, so names that differ in case are separate entries. The pointer
    // stays good when others are inserted, as the vector holds pointers, but not after the entry
    // is dropped.
    for (auto& entry : m_entries)
        if (entry->m_strServer == server) return entry.get();
    return nullptr;
}

bool CRemoteConnectionArray::Remember(const CRemoteConnection& connection)
{
    if (connection.m_strServer.empty()) return false;
    // Copying the whole record also copies its password, so it is wiped again when it is not to be
    // saved. The false result here means updated, not failed.
    if (CRemoteConnection* known = Find(connection.m_strServer)) {
        *known = connection;
        if (!known->m_bSavePassword) WipeSecret(known->m_strPassword);
        return false;
    }
    auto entry = std::make_unique<CRemoteConnection>(connection);
    if (!entry->m_bSavePassword) WipeSecret(entry->m_strPassword);
    m_entries.insert(m_entries.begin(), std::move(entry));
    if (m_entries.size() > kMaxSites) m_entries.resize(kMaxSites);
    return true;
}

void ExchangeRemoteConnections(CRemoteConnectionArray& connections, CSettingsIniFile& file)
{
    if (!file.IsWriteMode()) {
        // Without the section the present list stays as it is; with it, the list is replaced.
        if (!file.HasSection("LastRemoteConnections")) return;
        connections.RemoveAll();
        file.SelectSection("LastRemoteConnections");
        int count = 0;
        file.ExchangeInt("NumberOfConnections", count, 0);
        std::vector<CRemoteConnection> read;
        for (int i = 0; i < count && read.size() < CRemoteConnectionArray::kMaxSites; ++i) {
            // Selected again in each round, because the round before may have left a site's own
            // section selected.
            file.SelectSection("LastRemoteConnections");
            CRemoteConnection c;
            file.ExchangeString(("Server" + std::to_string(i)).c_str(), c.m_strServer, "");
            // A blank entry is skipped and does not count towards the limit of sites.
            if (c.m_strServer.empty()) continue;
            const std::string section = "RemoteServer_" + c.m_strServer;
            if (file.HasSection(section.c_str())) {
                file.SelectSection(section.c_str());
                // This value is read and dropped: the name from the list remains the key.
                std::string server;
                file.ExchangeString("Server", server, "");
                file.ExchangeString("UserID", c.m_strUserID, "");
                file.ExchangeInt("nPort", c.m_nPort, 21);
                file.ExchangeByte("PassiveMode", c.m_bPassiveMode, 0);
                file.ExchangeByte("AnonymousLogin", c.m_bAnonymousLogin, 1);
                file.ExchangeByte("SavePassword", c.m_bSavePassword, 0);
                // An older file's enciphered "Password" is not taken: the site asks once more.
                if (c.m_bSavePassword && !c.m_bAnonymousLogin) c.m_strPassword = LoadSitePassword(c.m_strServer);
            }
            read.push_back(c);
        }
        // Remember puts new entries first, so going backwards keeps the file's order: A, B, C are
        // added as C, B, A and end as A, B, C. For A, B, A the result is B, A, with the values of
        // the first A.
        for (auto it = read.rbegin(); it != read.rend(); ++it) connections.Remember(*it);
        return;
    }
    file.SelectSection("LastRemoteConnections");
    int count = int(connections.GetSize());
    file.ExchangeInt("NumberOfConnections", count, 0);
    // The server lines are all written before any site section is selected; in one loop, the later
    // ones would land in a site's section.
    for (size_t i = 0; i < connections.GetSize(); ++i) {
        std::string server = connections[i].m_strServer;
        file.ExchangeString(("Server" + std::to_string(i)).c_str(), server, "");
    }
    for (size_t i = 0; i < connections.GetSize(); ++i) {
        CRemoteConnection& c = connections[i];
        file.SelectSection(("RemoteServer_" + c.m_strServer).c_str());
        file.ExchangeString("Server", c.m_strServer, "");
        file.ExchangeString("UserID", c.m_strUserID, "");
        file.ExchangeInt("nPort", c.m_nPort, 21);
        file.ExchangeByte("PassiveMode", c.m_bPassiveMode, 0);
        file.ExchangeByte("AnonymousLogin", c.m_bAnonymousLogin, 1);
        file.ExchangeByte("SavePassword", c.m_bSavePassword, 0);
        file.MarkExchanged(("RemoteServer_" + c.m_strServer).c_str(), "Password");
        // The password goes to the private store only; the line above names its key without
        // passing a value.
        StoreSitePassword(c);
    }
}

// ---- The site browser's address rules ----

std::string ComposeSiteAddress(bool http, const std::string& server, int port, const std::string& folder,
                               const std::string& fileName, const std::string& defaultExt)
{
    std::string address = http ? "http://" : "ftp://";
    address += server;
    // Server, port 2121, folder "/pub" and name "a" with extension ".kvb" end in
    // ":2121/pub/a.kvb"; port 21 would be left out for FTP, and so would 0.
    if (port > 0 && port != (http ? 80 : 21)) address += ":" + std::to_string(port);
    if (folder.empty() || folder[0] != '/') address += "/";
    address += folder;
    if (folder.size() > 1) address += "/";
    std::string name = fileName;
    if (name.find('.') == std::string::npos) name += defaultExt;
    return address + name;
}

bool SplitSiteAddress(const std::string& address, uint16_t recordPort, CSiteAddressParts& parts)
{
    CRemoteAddress parsed;
    // On a bad address parts keeps its old contents.
    if (!parsed.Parse(address)) return false;
    parts = CSiteAddressParts();
    parts.http = parsed.service == CRemoteAddress::HTTP;
    parts.host = parsed.host;
    const std::string& path = parsed.objectPath;
    const size_t slash = path.rfind('/');
    // "/pub/a.kvb" gives folder "/pub" and name "a.kvb"; "/a.kvb" has its only slash at 0 and
    // gives folder "/".
    parts.folder = slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
    parts.fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    if (parts.folder.empty()) parts.folder = "/";
    parts.port = recordPort != 21 && recordPort != 0 ? recordPort : parsed.port;
    return true;
}

std::string ParentSiteFolder(const std::string& folder)
{
    const size_t slash = folder.rfind('/');
    // "/a/b" gives "/a"; "/a" and "/" both give "/", so going up stops at the root.
    return slash == std::string::npos || slash == 0 ? "/" : folder.substr(0, slash);
}

std::string GroupDigits(int64_t number)
{
    // The magnitude in unsigned arithmetic: the smallest int64_t has no positive counterpart.
    const uint64_t magnitude = number < 0 ? 0 - uint64_t(number) : uint64_t(number);
    std::string digits = std::to_string(magnitude);
    // Blanks go in from the right, so earlier positions stay valid: for "1234567" at 4, then at 1.
    // Three digits or fewer start at 0 or below and get none.
    for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(size_t(at), " ");
    return number < 0 ? "-" + digits : digits;
}

std::string FormatSyncQuestion(const std::string& name, const std::string& location)
{
    // A name of 30 characters is shown whole; one of 31 becomes 27 plus three dots, again 30.
    const std::string shownName = "\"" + (name.size() > 30 ? name.substr(0, 27) + "..." : name) + "\"";
    std::string shownLocation;
    if (!CompactPath(location, shownLocation, 51)) shownLocation = location;
    return "You have selected automatic synchronization for " + shownName + " Syncbase at " + shownLocation + ".";
}
