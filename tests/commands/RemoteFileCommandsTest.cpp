/*
 * Tests inserting data files that live on a remote site and cancelling a running transfer, with a
 * loopback FTP server in place of a real one. A test browser supplies the address, the command
 * makes the file in the local cache, sends it to the server and inserts an item whose remote
 * record names the address. The fixture installs its own transfer host and keeps the registry in
 * the scratch folder; workers must be joined and their pending calls run before that host is taken
 * out again.
 */
#include <gtest/gtest.h>

#include "DataFileCommandFixture.h"
#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "commands/RemoteFileCommands.h"
#include "datafiles/RemoteLock.h"
#include "datafiles/RemoteTransferSite.h"
#include "platform/Registry.h"
#include "support/LoopbackServer.h"
#include "support/RemoteTransferTestHost.h"
#include "foundation/Threads.h"

namespace {

// The site browser as a test answers it: the address it would have chosen, or cancel.
class CTestSiteBrowser : public ICommandFiles
{
public:
    // Installing returns the host that was there before, which the destructor puts back, so the
    // browser answers only during its own lifetime.
    CTestSiteBrowser() : m_previous(CommandsHost().files.Install(this)) {}
    ~CTestSiteBrowser() override { CommandsHost().files.Install(m_previous); }
    bool ChooseRemoteFile(const char* title, const char*, CRemoteFile& record) override
    {
        // The title is recorded before the address is looked at, so a cancelled call is counted as
        // well. An empty address stands for Cancel, and one that cannot be parsed is answered in
        // the same way.
        titles.push_back(title);
        if (address.empty() || !record.ParseUrl(address))
            return false;
        // As the browser's fields and OK leave it.
        record.m_strUserID = "kvuser";
        record.m_bAnonymousLogin = 0;
        record.m_nPort = port;
        record.m_bPassiveMode = 1;
        record.m_bConfirmed = 1;
        return true;
    }
    std::string address;
    uint16_t port = 21;
    std::vector<std::string> titles;

private:
    ICommandFiles* m_previous;
};

class RemoteFileCommandsTest : public DataFileCommandTest
{
protected:
    void SetUp() override
    {
        DataFileCommandTest::SetUp();
        m_host.loop = m_loop.get();
        m_previousHost = DataFilesHost().remoteTransfers.Install(&m_host);
        // The registry store lies in the scratch folder, so the test neither reads nor changes the
        // settings of the user running it.
        SetRegistryStorePath(m_scratch.Path() + "registry");
        SetRemoteIdentificationName("alice");
        ClearCancelAllTransfers();
        CElementData::CurrentElement = m_topic;
    }
    void TearDown() override
    {
        // Workers are joined first so that nothing more can be posted, then the loop delivers what
        // they left, and only then is the host they report to replaced. In another order a late
        // call could reach a host that is gone.
        JoinAdoptedWorkers();
        m_loop->RunPending();
        DataFilesHost().remoteTransfers.Install(m_previousHost);
        SetRemoteIdentificationName("");
        SetRegistryStorePath("");
        DataFileCommandTest::TearDown();
    }

    void Run(int command)
    {
        const CMainCommand* entry = FindMainCommand(command);
        // ASSERT_NE only leaves this function; the test that called Run goes on and fails at its
        // own checks.
        ASSERT_NE(entry, nullptr);
        RunMainCommand(*entry);
    }

    // The data-file items of the tree whose remote record names the address.
    static CFileData* FindRemote(CElementData* in, const std::string& address)
    {
        // For an item that is no topic this is null and the loop does not start. Otherwise each
        // child is tested first and then searched below, so the first match in depth-first order
        // is returned, or null if there is none.
        CCollectionData* topic = in->AsCollection();
        for (int i = 0; topic && i < topic->GetChildCount(); ++i) {
            CElementData* child = topic->GetChildAt(i);
            CFileData* file = child->AsFile();
            if (file && file->GetRemoteFile() && file->GetRemoteFile()->m_strURL == address)
                return file;
            if (CFileData* below = FindRemote(child, address))
                return below;
        }
        return nullptr;
    }

    CTestRemoteHost m_host;
    IRemoteTransferHost* m_previousHost = nullptr;
    CTestSiteBrowser m_browser;
    CLoopbackServer m_server;
};

TEST_F(RemoteFileCommandsTest, ANewFileOnTheWebIsMadeInTheCacheSentToTheSiteAndInserted)
{
    ASSERT_TRUE(m_server.Start("ftp"));
    m_browser.port = uint16_t(m_server.Port());
    m_browser.address = m_server.Url("ftp", "/web.kvb");
    Run(ID_INSERT_FILE_ON_WEB);
    ASSERT_EQ(m_browser.titles, std::vector<std::string>{"Insert File Data on Web"});
    const std::string stored = m_server.Url("ftp", "/web.kvb");
    CFileData* file = FindRemote(m_root.get(), stored);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->IsLoaded());
    EXPECT_FALSE(file->IsShared());
    // The item opens the local copy, whose path is derived from the address, so the same address
    // leads to the same cache file.
    EXPECT_EQ(file->GetFullPath(), GetRemoteCachePath(stored));
    EXPECT_TRUE(m_server.Exists("/web.kvb")) << "the new file went to the site";

    // The shared kind; a cancelled browser makes nothing.
    m_browser.address = m_server.Url("ftp", "/team.kvb");
    Run(ID_INSERT_SHARED_FILE_ON_WEB);
    CFileData* shared = FindRemote(m_root.get(), m_server.Url("ftp", "/team.kvb"));
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->IsShared());
    EXPECT_TRUE(m_server.Exists("/team.kvb"));
    m_browser.address.clear();
    // Counts the children of both places together, so an item added to either by the cancelled
    // command would show.
    const int children = m_topic->GetChildCount() + m_open->GetChildCount();
    Run(ID_INSERT_FILE_ON_WEB);
    EXPECT_EQ(m_topic->GetChildCount() + m_open->GetChildCount(), children);
}

TEST_F(RemoteFileCommandsTest, CancelStopsTheCurrentFilesRunningTransferOnly)
{
    const CMainCommand* cancel = FindMainCommand(ID_CANCEL_REMOTE_TRANSFER);
    ASSERT_NE(cancel, nullptr);
    m_open->SetRemoteFile(CRemoteFile::FromUrl("ftp://127.0.0.1:21/open.kvb"));
    CElementData::CurrentElement = m_open;
    EXPECT_FALSE(UpdateMainCommand(*cancel).enabled) << "no transfer runs";

    std::string local = m_scratch.Path() + "open.kvb";
    CRemoteRequestPtr request = CRemoteFileRequest::Create("ftp://127.0.0.1:21/open.kvb", "kvuser", "kvpass", local, 21,
                                                           true, true, false, false, false);
    // The record gets a plain pointer while request keeps the object alive.
    m_open->GetRemoteFile()->m_pRequest = request.get();
    CElementData::CurrentElement = m_topic;
    // The request is set now, but the command looks at the current item, so it stays disabled
    // until m_open is current.
    EXPECT_FALSE(UpdateMainCommand(*cancel).enabled) << "the current item is not the file";
    CElementData::CurrentElement = m_open;
    EXPECT_TRUE(UpdateMainCommand(*cancel).enabled);
    RunMainCommand(*cancel);
    EXPECT_TRUE(request->IsCancelled());
    // The item outlives this function and request does not, so the pointer is cleared before it
    // would dangle during TearDown.
    m_open->GetRemoteFile()->m_pRequest = nullptr;
}

} // namespace
