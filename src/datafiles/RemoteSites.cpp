#include "datafiles/RemoteSites.h"

#include "datafiles/RemoteTransferSite.h"
#include "foundation/IniFile.h"
#include "platform/Registry.h"

CRemoteConnectionArray theRemoteConnections;

namespace {

const char kSiteKey[] = "Software\\Korvane\\Remote Sites";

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
    WipeSecret(value->data);
    return password;
}

} // namespace

CRemoteConnection::~CRemoteConnection() { WipeSecret(m_strPassword); }

CRemoteConnection* CRemoteConnectionArray::Find(const std::string& server)
{
    for (auto& entry : m_entries)
        if (entry->m_strServer == server) return entry.get();
    return nullptr;
}

bool CRemoteConnectionArray::Remember(const CRemoteConnection& connection)
{
    if (connection.m_strServer.empty()) return false;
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
        if (!file.HasSection("LastRemoteConnections")) return;
        connections.RemoveAll();
        file.SelectSection("LastRemoteConnections");
        int count = 0;
        file.ExchangeInt("NumberOfConnections", count, 0);
        std::vector<CRemoteConnection> read;
        for (int i = 0; i < count && read.size() < CRemoteConnectionArray::kMaxSites; ++i) {
            file.SelectSection("LastRemoteConnections");
            CRemoteConnection c;
            file.ExchangeString(("Server" + std::to_string(i)).c_str(), c.m_strServer, "");
            if (c.m_strServer.empty()) continue;
            const std::string section = "RemoteServer_" + c.m_strServer;
            if (file.HasSection(section.c_str())) {
                file.SelectSection(section.c_str());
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
        for (auto it = read.rbegin(); it != read.rend(); ++it) connections.Remember(*it);
        return;
    }
    file.SelectSection("LastRemoteConnections");
    int count = int(connections.GetSize());
    file.ExchangeInt("NumberOfConnections", count, 0);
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
        StoreSitePassword(c);
    }
}
