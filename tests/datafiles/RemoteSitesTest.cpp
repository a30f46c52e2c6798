#include <gtest/gtest.h>

#include <cstdint>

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

namespace {

TEST(RemoteSiteAddress, ComposedFromTheBrowsersFields)
{
    struct Case
    {
        bool http;
        const char* folder;
        const char* name;
        const char* address;
    } cases[] = {
        {false, "/pub", "data", "ftp://srv/pub/data.kvb"},
        {false, "/", "data", "ftp://srv/data.kvb"},
        {false, "pub", "data.old", "ftp://srv/pub/data.old"},
        {false, "", "a.kvb", "ftp://srv/a.kvb"},
        {true, "/x/y", "page.kvb", "http://srv/x/y/page.kvb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComposeSiteAddress(c.http, "srv", c.http ? 80 : 21, c.folder, c.name, ".kvb"), c.address)
            << c.folder << c.name;
    EXPECT_EQ(ComposeSiteAddress(false, "srv", 2121, "/", "a.kvb", ".kvb"), "ftp://srv:2121/a.kvb");
}

TEST(RemoteSiteAddress, SplitForTheBrowser)
{
    CSiteAddressParts parts;
    ASSERT_TRUE(SplitSiteAddress("ftp://srv:2121/pub/sub/data.kvb", 21, parts));
    EXPECT_EQ(parts.host, "srv");
    EXPECT_EQ(parts.folder, "/pub/sub");
    EXPECT_EQ(parts.fileName, "data.kvb");
    EXPECT_EQ(parts.port, 2121);
    ASSERT_TRUE(SplitSiteAddress("ftp://srv/data.kvb", 2200, parts));
    EXPECT_EQ(parts.folder, "/");
    EXPECT_EQ(parts.port, 2200); // the record's own port wins unless it is 21 or 0
    ASSERT_TRUE(SplitSiteAddress("http://srv/p.kvb", 0, parts));
    EXPECT_TRUE(parts.http);
    EXPECT_EQ(parts.port, 80);
    EXPECT_FALSE(SplitSiteAddress("srv/p.kvb", 21, parts));
    EXPECT_EQ(ParentSiteFolder("/pub/sub"), "/pub");
    EXPECT_EQ(ParentSiteFolder("/pub"), "/");
}

TEST(RemoteSiteAddress, SizesInGroupsOfThree)
{
    const std::pair<int64_t, const char*> cases[] = {{0, "0"},
                                                     {999, "999"},
                                                     {1000, "1 000"},
                                                     {1234567, "1 234 567"},
                                                     {-1000, "-1 000"},
                                                     {INT64_MIN, "-9 223 372 036 854 775 808"}};
    for (const auto& [number, text] : cases) EXPECT_EQ(GroupDigits(number), text);
}

TEST(RemoteSyncQuestion, NameAndPlaceAreShortened)
{
    const std::string name31(31, 'n');
    const std::string text = FormatSyncQuestion(name31, "/srv/share/master.kvb");
    EXPECT_EQ(text, "You have selected automatic synchronization for \"" + std::string(27, 'n') +
                        "...\" Syncbase at /srv/share/master.kvb.");
    EXPECT_NE(FormatSyncQuestion(std::string(30, 'm'), "x").find("\"" + std::string(30, 'm') + "\""),
              std::string::npos);
    const std::string longPlace = "/" + std::string(40, 'a') + "/" + std::string(40, 'b') + "/master.kvb";
    const std::string shortened = FormatSyncQuestion("S", longPlace);
    const size_t at = shortened.find(" at ") + 4;
    EXPECT_LE(shortened.size() - at - 1, 50u);
    EXPECT_NE(shortened.find("..."), std::string::npos);
}

} // namespace
