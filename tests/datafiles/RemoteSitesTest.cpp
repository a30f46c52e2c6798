#include <gtest/gtest.h>

#include "datafiles/RemoteSites.h"
#include "foundation/IniFile.h"
#include "platform/Registry.h"
#include "support/ScratchDataFolder.h"

namespace {

CRemoteConnection Site(const std::string& server, const std::string& user = "", const std::string& password = "")
{
    CRemoteConnection c;
    c.m_strServer = server;
    c.m_strUserID = user;
    c.m_strPassword = password;
    c.m_bAnonymousLogin = user.empty();
    c.m_bSavePassword = !password.empty();
    return c;
}

TEST(RemoteSites, MostRecentFirstAndAtMostTwenty)
{
    CRemoteConnectionArray sites;
    EXPECT_FALSE(sites.Remember(Site("")));
    for (int i = 0; i < 21; ++i) sites.Remember(Site("site" + std::to_string(i)));
    ASSERT_EQ(sites.GetSize(), 20u);
    EXPECT_EQ(sites[0].m_strServer, "site20");
    EXPECT_EQ(sites[19].m_strServer, "site1"); // the oldest went

    CRemoteConnection again = Site("site5", "joe");
    again.m_nPort = 2121;
    EXPECT_FALSE(sites.Remember(again));
    EXPECT_EQ(sites[15].m_strServer, "site5"); // kept its place
    EXPECT_EQ(sites.Find("site5")->m_nPort, 2121);
    EXPECT_EQ(sites.Find("SITE5"), nullptr);
}

TEST(RemoteSites, SettingsRoundTripKeepsPasswordsOutOfTheFile)
{
    CScratchDataFolder folder;
    ASSERT_TRUE(folder.Create("kvsites"));
    SetRegistryStorePath(folder.Path() + "registry");
    CRemoteConnectionArray sites;
    CRemoteConnection saved = Site("ftp.example.org", "joe", "s3cret");
    saved.m_nPort = 2121;
    saved.m_bPassiveMode = 1;
    sites.Remember(saved);
    CRemoteConnection unsaved = Site("other.example.org", "ann", "typed");
    unsaved.m_bSavePassword = 0;
    sites.Remember(unsaved);
    sites.Remember(Site("anon.example.org"));
    const std::string path = folder.Path() + "KV.INI";
    {
        CSettingsIniFile out(true, path.c_str());
        ExchangeRemoteConnections(sites, out);
        ASSERT_TRUE(out.Save());
    }
    const std::string text = CScratchDataFolder::ReadFile(path);
    EXPECT_EQ(text.find("s3cret"), std::string::npos);
    EXPECT_EQ(text.find("typed"), std::string::npos);
    EXPECT_NE(text.find("[RemoteServer_ftp.example.org]"), std::string::npos);

    CRemoteConnectionArray read;
    CSettingsIniFile in(false, path.c_str());
    ExchangeRemoteConnections(read, in);
    ASSERT_EQ(read.GetSize(), 3u);
    EXPECT_EQ(read[0].m_strServer, "anon.example.org");
    EXPECT_TRUE(read[0].m_bAnonymousLogin);
    const CRemoteConnection* back = read.Find("ftp.example.org");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_strUserID, "joe");
    EXPECT_EQ(back->m_strPassword, "s3cret");
    EXPECT_EQ(back->m_nPort, 2121);
    EXPECT_EQ(back->m_bPassiveMode, 1);
    EXPECT_TRUE(read.Find("other.example.org")->m_strPassword.empty());
    SetRegistryStorePath("");
    folder.Remove();
}

} // namespace
