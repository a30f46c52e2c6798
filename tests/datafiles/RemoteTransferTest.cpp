#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "datafiles/RemoteLock.h"
#include "datafiles/RemoteTransfer.h"
#include "datafiles/RemoteTransferSite.h"
#include "support/LoopbackServer.h"
#include "support/ScratchDataFolder.h"
#include "support/TestMessageHost.h"
#include "foundation/Threads.h"
#include "platform/UiBridge.h"

namespace {

// What the progress dialog would have been told.
class CRecordingProgress : public IRemoteTransferProgress
{
public:
    void Post(TransferProgressCode code, int64_t number, const std::string& text) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (code == TP_BYTES) blocks.push_back(number);
        if (code == TP_ERROR) errors.push_back(text);
        if (code == TP_TOTAL) total = number;
    }
    void OnWorkerDone(bool) override {}

    std::mutex m_mutex;
    std::vector<int64_t> blocks;
    std::vector<std::string> errors;
    int64_t total = -1;
};

class RemoteTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.Create("kvremote"));
        ClearCancelAllTransfers();
        SetRemoteIdentificationName("alice");
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_shown.push_back(text);
            return m_answer;
        };
    }
    void TearDown() override
    {
        JoinAdoptedWorkers();
        SetRemoteIdentificationName("");
        m_folder.Remove();
    }

    CRemoteRequestPtr Make(const std::string& url, std::string& local, bool noQuestion = true)
    {
        auto request = CRemoteFileRequest::Create(url, "kvuser", "kvpass", local, uint16_t(m_server.Port()), true,
                                                  noQuestion, false, true, false);
        if (request) request->m_pProgress = &m_progress;
        return request;
    }
    std::string Local(const std::string& name) const { return m_folder.Path() + name; }

    CScratchDataFolder m_folder;
    CLoopbackServer m_server;
    CTestMessageHost m_messages;
    CRecordingProgress m_progress;
    std::mutex m_mutex;
    std::vector<std::string> m_shown;
    int m_answer = Msg::IdYes;
};

TEST(RemoteAddress, ParsesSchemesLoginAndPort)
{
    CRemoteAddress a;
    ASSERT_TRUE(a.Parse("ftp://user:secret@example.org:2121/dir/name.kvb"));
    EXPECT_EQ(a.service, CRemoteAddress::FTP);
    EXPECT_EQ(a.host, "example.org");
    EXPECT_EQ(a.port, 2121);
    EXPECT_EQ(a.user, "user");
    EXPECT_EQ(a.password, "secret");
    EXPECT_EQ(a.objectPath, "/dir/name.kvb");

    ASSERT_TRUE(a.Parse("https://example.org"));
    EXPECT_TRUE(a.secure);
    EXPECT_EQ(a.port, 443);
    EXPECT_EQ(a.objectPath, "/");
    ASSERT_TRUE(a.Parse("ftps://example.org\\a\\b.kvb"));
    EXPECT_EQ(a.objectPath, "/a/b.kvb");
    for (const char* bad : {"file:///etc/passwd", "ftp://", "ftp://host:99999/x", "ftp://host:12a/x", "example.org/x"})
        EXPECT_FALSE(a.Parse(bad)) << bad;
}

// A machine listing: files and folders with their facts, the folder itself and its parent left
// out, line ends of either kind, and lines without facts or names dropped.
TEST(RemoteListing, ReadsFilesAndFoldersWithTheirFacts)
{
    const std::vector<CRemoteEntry> entries = ReadFolderListing(
        "type=cdir;modify=20240102030405; /pub\r\n"
        "type=pdir; ..\r\n"
        "Type=File;Size=1234;Modify=20240102030405; data file.kvb\r\n"
        "type=dir;modify=2023; old\n"
        "noname\n"
        "type=file; \n"
        "size=7; plain");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "data file.kvb");
    EXPECT_FALSE(entries[0].isFolder);
    EXPECT_EQ(entries[0].size, 1234);
    EXPECT_EQ(entries[0].modified, 1704164645u);
    EXPECT_EQ(entries[1].name, "old");
    EXPECT_TRUE(entries[1].isFolder);
    EXPECT_EQ(entries[1].modified, 0u) << "a time of too few digits is none";
    EXPECT_EQ(entries[2].name, "plain");
    EXPECT_EQ(entries[2].size, 7);
}

// A site without MLSD lists its folders Unix-style: names with blanks, links without their
// targets, folders, and a time without a year in the year that keeps it at most a day ahead.
TEST(RemoteListing, ReadsAUnixListing)
{
    const uint32_t now = 1798675200u; // 31 Dec 2026 00:00 UTC
    const std::vector<CRemoteEntry> entries = ReadUnixListing(
        "total 12\r\n"
        "-rw-r--r--    1 0        0             354 Dec 30 08:57 data file.kvb\r\n"
        "drwxr-xr-x    2 ftp      ftp          4096 Jan 01 10:00 master.log.lck\n"
        "-rw-r--r--    1 0        0               6 Mar 05  2019 old.kvb\n"
        "lrwxrwxrwx    1 0        0               9 Dec 31 00:00 link -> data.kvb\n"
        "drwxr-xr-x    2 0        0            4096 Dec 31 00:00 ..\n"
        "-rw-r--r--    1 0        0               6 Foo 05  2019 badmonth\n"
        "-rw-r--r--    1 0        0             six Dec 05  2019 badsize\n"
        "-rw-r--r--    1 0        0               6 Dec 05 25:00 badtime\n",
        now);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "data file.kvb");
    EXPECT_EQ(entries[0].size, 354);
    EXPECT_EQ(entries[0].modified, 1798621020u);
    EXPECT_FALSE(entries[0].isFolder);
    EXPECT_EQ(entries[1].name, "master.log.lck");
    EXPECT_TRUE(entries[1].isFolder);
    EXPECT_EQ(entries[1].modified, 1767261600u) << "1 Jan of this year";
    EXPECT_EQ(entries[2].name, "old.kvb");
    EXPECT_EQ(entries[2].modified, 1551744000u);
    EXPECT_EQ(entries[3].name, "link");
    // Just after the new year, 31 December is last year's.
    const std::vector<CRemoteEntry> late = ReadUnixListing("-rw-r--r-- 1 0 0 6 Dec 31 23:00 eve\n", 1798763400u);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].modified, 1798758000u);
}

TEST(RemoteCache, NamesAreHashedPerAddress)
{
    CScratchDataFolder folder;
    ASSERT_TRUE(folder.Create("kvcache"));
    const std::string a = GetRemoteCachePath("ftp://one.example/data.kvb");
    const std::string b = GetRemoteCachePath("ftp://two.example/data.kvb");
    const std::string evil = GetRemoteCachePath("ftp://host/..\\..\\etc");
    EXPECT_NE(a, b);
    EXPECT_EQ(a, GetRemoteCachePath("ftp://one.example/data.kvb"));
    for (const std::string& path : {a, b, evil}) {
        EXPECT_EQ(path.rfind(GetRemoteCacheFolder(), 0), 0u) << path;
        EXPECT_EQ(path.find('/', GetRemoteCacheFolder().size()), std::string::npos) << path;
        EXPECT_EQ(path.find("..", GetRemoteCacheFolder().size()), std::string::npos) << path;
    }
    EXPECT_NE(a.find("_data.kvb"), std::string::npos);
    folder.Remove();
}

TEST_F(RemoteTransferTest, DownloadsInBlocksAndKeepsTheRemoteTime)
{
    ASSERT_TRUE(m_server.Start("ftp"));
    const std::string body(3000, 'x');
    m_server.Write("/dir/data.kvb", body);
    std::string local = Local("copy.kvb");
    auto request = Make(m_server.Url("ftp", "/dir/data.kvb"), local);
    ASSERT_TRUE(request);
    ASSERT_TRUE(request->StartDownload(false));
    EXPECT_EQ(CScratchDataFolder::ReadFile(local), body);
    EXPECT_EQ(request->m_nBytes, 3000);
    EXPECT_NE(request->m_timeRemote, 0u);
    EXPECT_EQ(m_progress.total, 3000);
    EXPECT_EQ(m_progress.blocks, (std::vector<int64_t>{1024, 1024, 952}));
    EXPECT_EQ(GetRunningTransferCount(), 0);
}

TEST_F(RemoteTransferTest, UploadCreatesFoldersWithoutAskingAndSendsBlocks)
{
    ASSERT_TRUE(m_server.Start("ftp"));
    std::string local = Local("out.kvb");
    CScratchDataFolder::WriteFile(local, std::string(3000, 'y'));
    auto request = Make(m_server.Url("ftp", "/new/deeper/out.kvb"), local, false);
    ASSERT_TRUE(request->StartUpload(false, true, false));
    EXPECT_EQ(m_server.Read("/new/deeper/out.kvb"), std::string(3000, 'y'));
    EXPECT_FALSE(m_server.Exists("/new/deeper/out.tkv"));
    EXPECT_TRUE(m_shown.empty());
    EXPECT_EQ(m_progress.blocks, (std::vector<int64_t>{1024, 1024, 952}));
    EXPECT_NE(request->m_timeRemote, 0u);
}

// Files sent in one request all reach the site's port, not only the first.
TEST_F(RemoteTransferTest, EveryFileOfAnUploadGoesToTheSitesPort)
{
    ASSERT_TRUE(m_server.Start("ftp"));
    std::string page = Local("page.htm"), picture = Local("pic.png");
    CScratchDataFolder::WriteFile(page, "<p>x</p>");
    CScratchDataFolder::WriteFile(picture, std::string(200, 'p'));
    auto request = Make(m_server.Url("ftp", "/site/page.htm"), page);
    ASSERT_TRUE(request);
    request->AddRequest(m_server.Url("ftp", "/site/pic.png"), picture, uint16_t(m_server.Port()), true, true, false,
                        false);
    ASSERT_TRUE(request->StartUpload(false, true, false));
    EXPECT_EQ(m_server.Read("/site/page.htm"), "<p>x</p>");
    EXPECT_EQ(m_server.Read("/site/pic.png"), std::string(200, 'p'));
}

TEST_F(RemoteTransferTest, OverwriteQuestionAndConflictCheck)
{
    ASSERT_TRUE(m_server.Start("ftp"));
    std::string local = Local("out.kvb");
    CScratchDataFolder::WriteFile(local, "new");
    m_server.Write("/out.kvb", "old");

    // Asked before overwriting; No keeps the site's copy.
    m_answer = Msg::IdNo;
    auto ask = Make(m_server.Url("ftp", "/out.kvb"), local, false);
    EXPECT_FALSE(ask->StartUpload(false, false, false));
    EXPECT_EQ(m_server.Read("/out.kvb"), "old");
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_NE(m_shown[0].find("already exists on 127.0.0.1"), std::string::npos);
    EXPECT_EQ(m_progress.errors.back(), "File transfer canceled");

    // A changed site copy (time unknown to us) asks the conflict question.
    m_shown.clear();
    auto conflict = Make(m_server.Url("ftp", "/out.kvb"), local, true);
    conflict->m_bConflictCheck = 1;
    conflict->m_timeRemote = 12345;
    EXPECT_FALSE(conflict->StartUpload(false, true, false));
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0], "File on the Remote Site was changed by another user.\nOverwrite it?");
    EXPECT_EQ(m_server.Read("/out.kvb"), "old");

    // An empty site copy is overwritten without a question.
    m_shown.clear();
    m_server.Write("/out.kvb", "");
    auto empty = Make(m_server.Url("ftp", "/out.kvb"), local, false);
    EXPECT_TRUE(empty->StartUpload(false, false, false));
    EXPECT_TRUE(m_shown.empty());
    EXPECT_EQ(m_server.Read("/out.kvb"), "new");
}

TEST_F(RemoteTransferTest, LockedUploadAndSharedDownload)
{
    ASSERT_TRUE(m_server.Start("ftp"));
    std::string local = Local("out.kvb");
    CScratchDataFolder::WriteFile(local, "mine");
    m_server.Write("/s/out.log", "bob");
    auto refused = Make(m_server.Url("ftp", "/s/out.kvb"), local);
    EXPECT_FALSE(refused->StartUpload(false, true, true));
    EXPECT_FALSE(m_server.Exists("/s/out.kvb"));
    EXPECT_EQ(m_server.Read("/s/out.log"), "bob");

    m_server.Write("/s/out.log", "alice");
    auto allowed = Make(m_server.Url("ftp", "/s/out.kvb"), local);
    EXPECT_TRUE(allowed->StartUpload(false, true, true));
    EXPECT_EQ(m_server.Read("/s/out.kvb"), "mine");

    // A shared download whose site time is the one known takes the lock and keeps the copy.
    std::string copy = Local("copy.kvb");
    CScratchDataFolder::WriteFile(copy, "local edit");
    auto shared = Make(m_server.Url("ftp", "/s/out.kvb"), copy);
    shared->m_bShared = 1;
    shared->m_timeRemote = allowed->m_timeRemote;
    EXPECT_TRUE(shared->StartDownload(false));
    EXPECT_EQ(CScratchDataFolder::ReadFile(copy), "local edit");
    EXPECT_EQ(m_server.Read("/s/out.log"), "alice");

    m_server.Write("/s/out.log", "bob");
    auto held = Make(m_server.Url("ftp", "/s/out.kvb"), copy);
    held->m_bShared = 1;
    EXPECT_FALSE(held->StartDownload(false));
    ASSERT_FALSE(m_progress.errors.empty());
    EXPECT_EQ(m_progress.errors.back(), "This file cannot be accessed and may be opened by bob");
}

TEST_F(RemoteTransferTest, ADroppedConnectionLosesNoCopy)
{
    ASSERT_TRUE(m_server.Start("ftp", 1500));
    const std::string siteBody(4000, 's');
    m_server.Write("/data.kvb", siteBody);

    // Upload: the site's copy stays whole.
    std::string local = Local("data.kvb");
    CScratchDataFolder::WriteFile(local, std::string(4000, 'l'));
    auto upload = Make(m_server.Url("ftp", "/data.kvb"), local);
    EXPECT_FALSE(upload->StartUpload(false, true, false));
    EXPECT_EQ(m_server.Read("/data.kvb"), siteBody);

    // Download: the local copy stays as it was.
    auto download = Make(m_server.Url("ftp", "/data.kvb"), local);
    EXPECT_FALSE(download->StartDownload(false));
    EXPECT_EQ(CScratchDataFolder::ReadFile(local), std::string(4000, 'l'));
    EXPECT_FALSE(m_progress.errors.empty());
}

TEST_F(RemoteTransferTest, HttpDownloads)
{
    ASSERT_TRUE(m_server.Start("http"));
    m_server.Write("/page.kvb", std::string(2000, 'h'));
    std::string local = Local("page.kvb");
    auto ok = Make(m_server.Url("http", "/page.kvb"), local);
    ASSERT_TRUE(ok->StartDownload(false));
    EXPECT_EQ(CScratchDataFolder::ReadFile(local), std::string(2000, 'h'));

    // 404: false, nothing shown, the copy untouched.
    auto missing = Make(m_server.Url("http", "/none.kvb"), local);
    m_progress.errors.clear();
    EXPECT_FALSE(missing->StartDownload(false));
    EXPECT_TRUE(m_progress.errors.empty());
    EXPECT_TRUE(m_shown.empty());
    EXPECT_EQ(CScratchDataFolder::ReadFile(local), std::string(2000, 'h'));

    // A body that stops short is a failure and replaces nothing.
    m_server.Write("/other.kvb", std::string(4000, 'o'));
    auto shortBody = Make(m_server.Url("http", "/short/other.kvb"), local);
    EXPECT_FALSE(shortBody->StartDownload(false));
    EXPECT_EQ(CScratchDataFolder::ReadFile(local), std::string(2000, 'h'));
}

TEST_F(RemoteTransferTest, BadAddressesAndBackgroundEnd)
{
    std::string local;
    EXPECT_FALSE(CRemoteFileRequest::Create("gopher://x/y", "", "", local, 21, false, true, false, true, false));
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0], "Please specify a valid URL");
    EXPECT_TRUE(local.empty());

    ASSERT_TRUE(m_server.Start("ftp"));
    m_server.Write("/bg.kvb", "background");
    struct FinishHost : IRemoteTransferHost
    {
        std::atomic<int> finished{0};
        std::atomic<bool> cancelled{true};
        void OnTransferFinished(CRemoteFileRequest* request, bool wasCancelled) override
        {
            cancelled = wasCancelled;
            DeleteRemoteRequest(request);
            ++finished;
        }
    } host;
    IRemoteTransferHost* previous = DataFilesHost().remoteTransfers.Install(&host);
    auto request = Make(m_server.Url("ftp", "/bg.kvb"), local);
    EXPECT_EQ(local.rfind(GetRemoteCacheFolder(), 0), 0u); // an empty path became the cache path
    ASSERT_TRUE(request.release()->StartDownload(true));
    JoinAdoptedWorkers();
    EXPECT_EQ(host.finished.load(), 1);
    EXPECT_FALSE(host.cancelled.load());
    EXPECT_EQ(CScratchDataFolder::ReadFile(local), "background");
    DataFilesHost().remoteTransfers.Install(previous);
}

} // namespace

// The proxy setting changes on the user-interface thread while a background download runs (to a
// proxy that answers nothing): the worker logs in with the answers its start took there and never
// asks the host itself.
TEST_F(RemoteTransferTest, AProxyChangedWhileATransferRunsIsNotReadByTheWorker)
{
    CTestUiLoop loop;
    ASSERT_TRUE(m_server.Start("ftp"));
    m_server.Write("/proxy.kvb", "through no proxy");
    struct ProxyHost : IRemoteTransferHost
    {
        std::string GetFtpProxy() override { return Asked(ftpProxy); }
        std::string GetHttpProxy() override { return Asked(httpProxy); }
        std::string Asked(const std::string& proxy)
        {
            if (!IsUiThread()) ++askedByWorker;
            return proxy;
        }
        void OnTransferFinished(CRemoteFileRequest* request, bool wasCancelled) override
        {
            cancelled = wasCancelled;
            DeleteRemoteRequest(request);
            finished = true;
        }
        std::string ftpProxy, httpProxy;
        std::atomic<int> askedByWorker{0};
        bool finished = false;
        bool cancelled = true;
    } host;
    IRemoteTransferHost* previous = DataFilesHost().remoteTransfers.Install(&host);
    std::string local;
    auto request = Make(m_server.Url("ftp", "/proxy.kvb"), local);
    ASSERT_TRUE(request);
    ASSERT_TRUE(request.release()->StartDownload(true));
    int writes = 0;
    EXPECT_TRUE(loop.RunUntil(
        [&] {
            host.ftpProxy = host.httpProxy = "127.0.0.1:" + std::to_string(1 + ++writes % 2);
            return host.finished;
        },
        60000));
    JoinAdoptedWorkers();
    DataFilesHost().remoteTransfers.Install(previous);
    EXPECT_GT(writes, 0);
    EXPECT_EQ(host.askedByWorker.load(), 0);
    EXPECT_FALSE(host.cancelled);
    EXPECT_EQ(CScratchDataFolder::ReadFile(local), "through no proxy");
}

TEST_F(RemoteTransferTest, ALocalCopyThatCannotBeMadeIsReportedForEitherProtocol)
{
    for (const char* kind : {"ftp", "http"}) {
        CLoopbackServer server;
        ASSERT_TRUE(server.Start(kind));
        server.Write("/blocked.kvb", std::string(3000, 'b'));
        // The copy's folder would have to be made below a plain file.
        CScratchDataFolder::WriteFile(Local("plain"), "x");
        std::string local = Local("plain/blocked.kvb");
        auto request = CRemoteFileRequest::Create(server.Url(kind, "/blocked.kvb"), "kvuser", "kvpass", local,
                                                  uint16_t(server.Port()), true, true, false, true, false);
        ASSERT_TRUE(request) << kind;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_shown.clear();
        }
        EXPECT_FALSE(request->StartDownload(false)) << kind;
        std::lock_guard<std::mutex> lock(m_mutex);
        ASSERT_EQ(m_shown.size(), 1u) << kind;
        EXPECT_NE(m_shown[0].find("Error opening file"), std::string::npos) << kind << ": " << m_shown[0];
        EXPECT_EQ(CScratchDataFolder::ReadFile(Local("plain")), "x") << kind;
    }
}
