// Workgroup attempts against a master data file on an FTP or HTTP site: vsftpd and the tests'
// pyftpdlib and HTTP servers on 127.0.0.1, started here. The download takes the site's lock, the
// run happens when it arrived, the upload goes under a temporary name, and failures are recorded
// with nothing lost on either side.
#include "SyncFixture.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <fstream>
#include <sstream>

#include "../datafiles/DataFileTestSupport.h"
#include "datafiles/DataFilesHost.h"
#include "datafiles/FileData.h"
#include "datafiles/RemoteFile.h"
#include "datafiles/RemoteLock.h"
#include "datafiles/RemoteTransfer.h"
#include "datafiles/RemoteTransferSite.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "support/LoopbackServer.h"
#include "support/RemoteTransferTestHost.h"
#include "support/RequiredTool.h"
#include "support/VsftpdServer.h"
#include "sync/SyncHost.h"
#include "sync/WorkgroupSyncBase.h"

namespace {

// The remote layer's end of a workgroup transfer, as the sync folder's install hands it on.
class CTestSyncTransfers : public IRemoteSyncTransfers
{
public:
    void OnSyncTransferDone(CRemoteFileRequest* request, bool failed) override
    {
        OnWorkgroupTransferDone(request, failed);
    }
};

// The exit wait on the test's loop; a test may make it give up at once, as Cancel would.
class CTestWorkgroupUi : public IWorkgroupSyncUi
{
public:
    bool WaitForTransfers(const std::function<bool()>& finished, int timeoutMs) override
    {
        ++waits;
        if (giveUp) return finished();
        return loop->RunUntil(finished, timeoutMs);
    }
    CTestUiLoop* loop = nullptr;
    bool giveUp = false;
    int waits = 0;
};

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class WorkgroupRemoteSyncTest : public SyncTest
{
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        m_loop = datafile_test::BindUiThreadAndKinds();
        RegisterWorkgroupSyncBases();
        SetDataFolder(m_folder);
        ClearCancelAllTransfers();
        SetRemoteIdentificationName("anna");
        m_remote.loop = m_loop.get();
        m_ui.loop = m_loop.get();
        DataFilesHost().remoteTransfers.Install(&m_remote);
        DataFilesHost().syncTransfers.Install(&m_transfers);
        SyncHost().workgroupUi.Install(&m_ui);
        theAppSettings.askForWorkgroupSyncStart = 0;
        m_masterFile = m_folder + "made-master.kvb";
    }
    void TearDown() override
    {
        // Whatever still runs ends before the hosts go.
        m_loop->RunUntil([] { return !IsTransferRunning() && !AnyPending(); }, 30000);
        JoinAdoptedWorkers();
        m_loop->RunPending();
        while (root->GetChildCount(0) > 0) {
            CElementData* child = root->GetChild(0, 0);
            if (CFileData* file = child->AsFile())
                file->Close(false);
            root->RemoveChild(child, true);
        }
        SyncHost().workgroupUi.Uninstall();
        DataFilesHost().syncTransfers.Uninstall();
        DataFilesHost().remoteTransfers.Uninstall();
        RegisterElementCreator(ET_WORKGROUP_SYNCBASE, nullptr);
        SetRemoteIdentificationName("");
        theAppSettings.askForWorkgroupSyncStart = 1;
        SetDataFolder(std::string());
        PlatformHost().uiPoster.Uninstall();
        SyncTest::TearDown();
    }
    static bool AnyPending()
    {
        for (CWorkgroupSyncBase* item : GetWorkgroupSyncBases())
            if (item->IsTransferPending())
                return true;
        return false;
    }

    // The bytes of a master data file holding a Syncbase "Team" with the notes.
    std::string MasterBytes(const std::vector<std::string>& notes, const std::string& longText = std::string())
    {
        std::filesystem::remove(m_masterFile);
        CFileData file;
        EXPECT_EQ(file.CreateNew(true, m_masterFile), 0);
        CCollectionData* base = NewTopic("Team");
        file.AppendChild(base);
        EXPECT_EQ(1, base->CreateSyncBase());
        for (const std::string& note : notes)
            base->AppendChild(Note(note, longText));
        EXPECT_EQ(file.Save(true), 0);
        EXPECT_TRUE(file.Close(false));
        return FileBytes(m_masterFile);
    }
    // The Syncbase of master bytes as a description of its tree.
    std::string MasterTree(const std::string& bytes)
    {
        const std::string path = m_folder + "read-master.kvb";
        std::ofstream(path, std::ios::binary) << bytes;
        CFileData file;
        file.SetPath(path);
        if (file.LoadWithProgress(OF_NO_CREATE) != 0)
            return "<unreadable>";
        std::string out;
        for (CElementData* child : file.GetChildArray())
            if (CCollectionData* t = child ? child->AsCollection() : nullptr; t && t->IsSyncbase())
                out = Describe(t);
        file.Close(false);
        return out;
    }
    // A member data file under the root with its Workgroup Syncbase on the site's address; the
    // result is its Sync Base ID, by which the attempts follow the item the runs replace.
    uint32_t MakeMember(const std::string& name, const std::string& url, uint16_t port)
    {
        auto* file = new CFileData;
        root->AppendChild(file);
        EXPECT_EQ(file->CreateNew(true, m_folder + name + ".kvb"), 0);
        auto* item = new CWorkgroupSyncBase;
        item->SetCaption("Team");
        item->SetMasterPath(url);
        auto remote = CRemoteFile::FromUrl(url);
        remote->m_nPort = port;
        remote->m_bPassiveMode = 1;
        item->SetRemoteDescription(std::move(remote));
        file->AppendChild(item);
        if (!item->GetSyncItem()) {
            EXPECT_EQ(1, item->CreateSyncBase());
        }
        return item->GetRootSyncBaseID();
    }
    static CWorkgroupSyncBase* Member(uint32_t id) { return FindWorkgroupBySyncBaseID(id); }
    // One attempt to its end: the transfers, the run and the freeing of the lock.
    bool Attempt(uint32_t id, bool interactive, const std::string& identification = "anna")
    {
        SetRemoteIdentificationName(identification);
        if (!Member(id)->StartSync(interactive))
            return false;
        return WaitForEnd(id);
    }
    bool WaitForEnd(uint32_t id)
    {
        return m_loop->RunUntil([id] { return Member(id) && !Member(id)->IsTransferPending(); }, 60000);
    }
    // A description with its items in sorted order.
    static std::string Sorted(const std::string& tree)
    {
        std::vector<std::string> parts;
        std::stringstream in(tree);
        for (std::string part; std::getline(in, part, ',');)
            parts.push_back(part);
        std::sort(parts.begin(), parts.end());
        std::string out;
        for (const std::string& part : parts)
            out += (out.empty() ? "" : ",") + part;
        return out;
    }
    static std::string LastFailure(uint32_t id)
    {
        const auto& failures = Member(id)->GetFailures();
        return failures.empty() ? std::string() : failures.back()->m_strMessage;
    }
    // Every file of the data folder's remote cache (the attempts' local copies go when they end).
    static std::vector<std::string> CacheFiles()
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(GetRemoteCacheFolder(), ec))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::unique_ptr<CTestUiLoop> m_loop;
    CTestRemoteHost m_remote;
    CTestSyncTransfers m_transfers;
    CTestWorkgroupUi m_ui;
    std::string m_masterFile;
};

#define REQUIRE_VSFTPD() KV_REQUIRE_TOOL(CVsftpdServer::Available(), "vsftpd")

TEST_F(WorkgroupRemoteSyncTest, TwoMembersConvergeThroughAMasterOnVsftpd)
{
    REQUIRE_VSFTPD();
    CVsftpdServer site;
    ASSERT_TRUE(site.Start()) << site.Error();
    site.Write("/master.kvb", MasterBytes({"agenda", "budget"}));
    const std::string url = site.Url("/master.kvb");
    const uint32_t anna = MakeMember("anna", url, site.Port());
    const uint32_t ben = MakeMember("ben", url, site.Port());

    Member(anna)->AppendChild(Note("from anna"));
    ASSERT_TRUE(Attempt(anna, false, "anna")) << LastFailure(anna);
    ASSERT_EQ(Describe(Member(anna)), "agenda,budget,from anna") << LastFailure(anna);
    EXPECT_EQ(MasterTree(site.Read("/master.kvb")), "agenda,budget,from anna");

    ASSERT_TRUE(Attempt(ben, false, "ben")) << LastFailure(ben);
    EXPECT_EQ(Describe(Member(ben)), "agenda,budget,from anna");
    // Both edit, one of them the same note.
    Edit(Child(Member(ben), "agenda"), "agenda by ben");
    Member(ben)->AppendChild(Note("from ben"));
    Edit(Child(Member(anna), "budget"), "budget by anna");
    Edit(Child(Member(anna), "agenda"), "agenda by anna");
    ASSERT_TRUE(Attempt(ben, false, "ben")) << LastFailure(ben);
    ASSERT_TRUE(Attempt(anna, false, "anna")) << LastFailure(anna);
    ASSERT_TRUE(Attempt(ben, false, "ben")) << LastFailure(ben);
    ASSERT_TRUE(Attempt(anna, true, "anna")) << LastFailure(anna);

    // The same items and texts on all three sides (the places of items both sides added since
    // they last met are each run's own).
    const std::string master = Sorted(MasterTree(site.Read("/master.kvb")));
    EXPECT_EQ(Sorted(Describe(Member(anna))), master);
    EXPECT_EQ(Sorted(Describe(Member(ben))), master);
    for (const char* text : {"agenda by ben", "agenda by anna", "budget=budget by anna", "from anna", "from ben"})
        EXPECT_NE(master.find(text), std::string::npos) << text << " in " << master;
    for (uint32_t id : {anna, ben}) {
        EXPECT_TRUE(Member(id)->GetFailures().empty()) << LastFailure(id);
        EXPECT_FALSE(Member(id)->HasLastAttemptFailed());
        EXPECT_EQ(Member(id)->GetMasterFileItem(), nullptr);
    }
    // The lock and the temporary name are gone from the site, the local copies from the disk.
    EXPECT_EQ(site.Listing(), "master.kvb");
    EXPECT_TRUE(CacheFiles().empty()) << CacheFiles().front();
    EXPECT_TRUE(shown.empty()) << shown.front();
}

// Two member processes, each with its own identification name, settings and data file, edit and
// synchronise through the master on vsftpd at the same time; the site's lock lets one in at a
// time, the other hears "is used now by" and tries again.
class WorkgroupRemoteMembersTest : public WorkgroupRemoteSyncTest
{
protected:
    void MakeMemberFile(const std::string& name, const std::string& url, uint16_t port)
    {
        CFileData file;
        ASSERT_EQ(file.CreateNew(true, m_folder + name + ".kvb"), 0);
        auto* item = new CWorkgroupSyncBase;
        item->SetCaption("Team");
        item->SetMasterPath(url);
        auto remote = CRemoteFile::FromUrl(url);
        remote->m_nPort = port;
        remote->m_bPassiveMode = 1;
        item->SetRemoteDescription(std::move(remote));
        file.AppendChild(item);
        if (!item->GetSyncItem())
            ASSERT_EQ(1, item->CreateSyncBase());
        ASSERT_EQ(file.Save(true), 0);
        ASSERT_TRUE(file.Close(false));
    }
    // One member's life in a child: rounds of a note of its own and an edit of a shared one,
    // each followed by an attempt, repeated while the other holds the master.
    [[noreturn]] void RunMember(const std::string& name, int rounds, int seed)
    {
        ::setenv("XDG_CONFIG_HOME", (m_folder + name + "-settings").c_str(), 1);
        ::mkdir((m_folder + name + "-settings").c_str(), 0700);
        int code = 0;
        {
            CTestUiLoop loop;
            m_remote.loop = &loop;
            m_ui.loop = &loop;
            SetRemoteIdentificationName(name);
            // Below the root, where the transfers' ends find the Syncbase.
            auto* file = new CFileData;
            file->SetPath(m_folder + name + ".kvb");
            if (file->LoadWithProgress(OF_NO_CREATE) != 0)
                ::_exit(10);
            root->AppendChild(file);
            auto item = [file]() -> CWorkgroupSyncBase* {
                for (CElementData* child : file->GetChildArray())
                    if (auto* wsb = dynamic_cast<CWorkgroupSyncBase*>(child))
                        return wsb;
                return nullptr;
            };
            std::mt19937 random{unsigned(seed)};
            for (int round = 0; round < std::max(rounds, 1) && code == 0; ++round) {
                if (!item()) {
                    code = 11;
                    break;
                }
                if (rounds > 0) {
                    CWorkgroupSyncBase* base = item();
                    base->AppendChild(Note(name + "-" + std::to_string(round)));
                    CElementData* shared = base->GetChild(int(random() % unsigned(base->GetChildCount(0))), 0);
                    if (CDocData* doc = shared->AsDocument()) {
                        doc->SetText(doc->GetTextRef() + "+" + name, false);
                        doc->SetChanged(true, true);
                    }
                }
                // The other member may hold the master for several rounds in a row: the tries go
                // on for a time, not a count, which a slow build (the thread checker) stretches.
                bool done = false;
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(200);
                while (!done && code == 0 && std::chrono::steady_clock::now() < giveUp) {
                    const size_t failures = item()->GetFailures().size();
                    const uint32_t id = item()->GetRootSyncBaseID();
                    if (!item()->StartSync(false) ||
                        !loop.RunUntil([id] { return Member(id) && !Member(id)->IsTransferPending(); }, 60000)) {
                        fprintf(stderr, "%s: round %d did not start or end its transfer\n", name.c_str(), round);
                        code = 12;
                        break;
                    }
                    done = item()->GetFailures().size() == failures;
                    if (!done && item()->GetFailures().back()->m_strMessage.find("is used now by") == std::string::npos) {
                        fprintf(stderr, "%s: %s\n", name.c_str(), item()->GetFailures().back()->m_strMessage.c_str());
                        code = 13;
                    }
                    if (!done)
                        ::usleep(20000); // the timer's next try, sooner
                }
                if (!done && code == 0) {
                    fprintf(stderr, "%s: round %d found the master in use for 200 s\n", name.c_str(), round);
                    code = 14;
                }
            }
            file->Close(false);
            JoinAdoptedWorkers();
        }
        ::_exit(code);
    }
    pid_t Start(const std::string& name, int rounds, int seed)
    {
        const pid_t pid = ::fork();
        if (pid == 0)
            RunMember(name, rounds, seed);
        return pid;
    }
    static int Wait(pid_t pid)
    {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    std::string MemberTree(const std::string& name)
    {
        CFileData file;
        file.SetPath(m_folder + name + ".kvb");
        if (file.LoadWithProgress(OF_NO_CREATE) != 0)
            return "<unreadable>";
        std::string out;
        for (CElementData* child : file.GetChildArray())
            if (auto* wsb = dynamic_cast<CWorkgroupSyncBase*>(child))
                out = Describe(wsb);
        file.Close(false);
        return out;
    }
};

TEST_F(WorkgroupRemoteMembersTest, TwoMemberProcessesConvergeThroughVsftpd)
{
    REQUIRE_VSFTPD();
    CVsftpdServer site;
    ASSERT_TRUE(site.Start()) << site.Error();
    site.Write("/master.kvb", MasterBytes({"plan", "budget"}));
    const std::string url = site.Url("/master.kvb");
    MakeMemberFile("anna", url, site.Port());
    MakeMemberFile("ben", url, site.Port());
    constexpr int kRounds = 4;
    const pid_t a = Start("anna", kRounds, 1);
    const pid_t b = Start("ben", kRounds, 2);
    ASSERT_EQ(Wait(a), 0);
    ASSERT_EQ(Wait(b), 0);
    for (const char* name : {"anna", "ben", "anna"})
        ASSERT_EQ(Wait(Start(name, 0, 3)), 0) << name;
    const std::string master = Sorted(MasterTree(site.Read("/master.kvb")));
    EXPECT_EQ(Sorted(MemberTree("anna")), master);
    EXPECT_EQ(Sorted(MemberTree("ben")), master);
    for (const char* name : {"anna", "ben"})
        for (int round = 0; round < kRounds; ++round) {
            const std::string caption = std::string(name) + "-" + std::to_string(round);
            EXPECT_NE(master.find(caption), std::string::npos) << caption << " in " << master;
        }
    EXPECT_EQ(site.Listing(), "master.kvb");
}

TEST_F(WorkgroupRemoteSyncTest, AMasterMissingOnTheSiteIsRecordedAndRetried)
{
    REQUIRE_VSFTPD();
    CVsftpdServer site;
    ASSERT_TRUE(site.Start()) << site.Error();
    const std::string url = site.Url("/master.kvb");
    const uint32_t anna = MakeMember("anna", url, site.Port());
    Member(anna)->AppendChild(Note("mine"));
    Member(anna)->SetAutomatic(true);
    ASSERT_TRUE(Member(anna)->StartSync(false)) << "the download started";
    EXPECT_TRUE(Member(anna)->IsTransferPending());
    // A pending transfer keeps the timer and any other start away.
    Member(anna)->SetNextSync(WorkgroupNow() + -60.0);
    OnWorkgroupTimer();
    EXPECT_FALSE(Member(anna)->StartSync(true));
    ASSERT_TRUE(WaitForEnd(anna));
    ASSERT_EQ(Member(anna)->GetFailures().size(), 1u);
    EXPECT_EQ(LastFailure(anna).rfind("Can't open remote Master Syncbase file \"" + url + "\" ", 0), 0u) << LastFailure(anna);
    EXPECT_TRUE(shown.empty()) << "no box for a timer attempt";
    EXPECT_EQ(Describe(Member(anna)), "mine");
    EXPECT_LT(WorkgroupNow() + 20.0, Member(anna)->GetNextSync()) << "retried in 30 seconds";
    EXPECT_LT(Member(anna)->GetNextSync(), WorkgroupNow() + 40.0);
    EXPECT_EQ(site.Listing(), "") << "the lock the download took is freed";

    // An interactive attempt shows the same report in a box.
    EXPECT_TRUE(Member(anna)->StartSync(true));
    ASSERT_TRUE(WaitForEnd(anna));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], LastFailure(anna));
}

TEST_F(WorkgroupRemoteSyncTest, ALockHeldByAnotherMemberIsUsedNowByAndRetried)
{
    REQUIRE_VSFTPD();
    CVsftpdServer site;
    ASSERT_TRUE(site.Start()) << site.Error();
    const std::string bytes = MasterBytes({"agenda"});
    site.Write("/master.kvb", bytes);
    site.Write("/master.log", "desk-7");
    const std::string url = site.Url("/master.kvb");
    const uint32_t anna = MakeMember("anna", url, site.Port());
    Member(anna)->AppendChild(Note("mine"));
    Member(anna)->SetAutomatic(true);
    ASSERT_TRUE(Attempt(anna, false));
    EXPECT_EQ(LastFailure(anna), "The Master Syncbase file \"" + url + "\" is used now by desk-7");
    EXPECT_FALSE(Member(anna)->HasLastAttemptFailed()) << "a busy master is retried by the timer";
    EXPECT_EQ(Describe(Member(anna)), "mine");
    EXPECT_EQ(site.Read("/master.kvb"), bytes);
    EXPECT_EQ(site.Read("/master.log"), "desk-7") << "another's lock is left alone";

    std::filesystem::remove(site.Path("/master.log"));
    ASSERT_TRUE(Attempt(anna, false));
    EXPECT_EQ(Describe(Member(anna)), "agenda,mine");
    EXPECT_EQ(MasterTree(site.Read("/master.kvb")), "agenda,mine");
    EXPECT_EQ(site.Listing(), "master.kvb");
}

TEST_F(WorkgroupRemoteSyncTest, ADownloadArrivingWhileTheMutexIsHeldRunsOnALaterTick)
{
    REQUIRE_VSFTPD();
    CVsftpdServer site;
    ASSERT_TRUE(site.Start()) << site.Error();
    site.Write("/master.kvb", MasterBytes({"agenda"}));
    const uint32_t anna = MakeMember("anna", site.Url("/master.kvb"), site.Port());
    Member(anna)->AppendChild(Note("mine"));
    ASSERT_TRUE(SyncMutex().Lock(0));
    ASSERT_TRUE(Member(anna)->StartSync(false));
    ASSERT_TRUE(m_loop->RunUntil([anna] { return Member(anna)->HasArrivedDownload(); }, 30000));
    EXPECT_TRUE(Member(anna)->IsTransferPending());
    EXPECT_EQ(Describe(Member(anna)), "mine") << "no run while another holds the mutex";
    OnWorkgroupTimer();
    EXPECT_TRUE(Member(anna)->HasArrivedDownload());
    SyncMutex().Unlock();
    OnWorkgroupTimer();
    ASSERT_TRUE(WaitForEnd(anna));
    EXPECT_EQ(Describe(Member(anna)), "agenda,mine");
    EXPECT_EQ(MasterTree(site.Read("/master.kvb")), "agenda,mine");
    EXPECT_EQ(site.Listing(), "master.kvb");
}

// A site that hangs up after this many bytes of one transfer.
constexpr long kDropAfter = 40000;

TEST_F(WorkgroupRemoteSyncTest, ADownloadCutMidwayLeavesBothSidesAndIsRecorded)
{
    CLoopbackServer site;
    ASSERT_TRUE(site.Start("ftp", kDropAfter));
    const std::string bytes = MasterBytes({"agenda"}, std::string(3 * kDropAfter, 'x'));
    ASSERT_GT(long(bytes.size()), kDropAfter);
    site.Write("/master.kvb", bytes);
    const std::string url = site.Url("ftp", "/master.kvb");
    const uint32_t anna = MakeMember("anna", url, uint16_t(site.Port()));
    Member(anna)->AppendChild(Note("mine"));
    ASSERT_TRUE(Attempt(anna, false));
    EXPECT_EQ(LastFailure(anna).rfind("Can't open remote Master Syncbase file \"" + url + "\" ", 0), 0u) << LastFailure(anna);
    EXPECT_EQ(Describe(Member(anna)), "mine");
    EXPECT_EQ(site.Read("/master.kvb"), bytes);
    EXPECT_FALSE(site.Exists("/master.log")) << "the lock is freed on a new connection";
    EXPECT_TRUE(CacheFiles().empty()) << "no part of the copy stays";
}

TEST_F(WorkgroupRemoteSyncTest, AnUploadCutMidwayLeavesTheSitesMasterAndLosesNothing)
{
    CLoopbackServer site;
    ASSERT_TRUE(site.Start("ftp", kDropAfter));
    const std::string bytes = MasterBytes({"agenda"});
    ASSERT_LT(long(bytes.size()), kDropAfter);
    site.Write("/master.kvb", bytes);
    const std::string url = site.Url("ftp", "/master.kvb");
    const uint32_t anna = MakeMember("anna", url, uint16_t(site.Port()));
    // The run's master outgrows what the site takes in one transfer.
    Member(anna)->AppendChild(Note("long", std::string(3 * kDropAfter, 'y')));
    ASSERT_TRUE(Attempt(anna, true));
    EXPECT_EQ(LastFailure(anna).rfind("Synchronization error: Can't save remote Master Syncbase file.", 0), 0u)
        << LastFailure(anna);
    ASSERT_EQ(shown.size(), 1u) << "the interactive attempt says so";
    EXPECT_EQ(shown[0], LastFailure(anna));
    EXPECT_EQ(site.Read("/master.kvb"), bytes) << "the site's master is whole and unchanged";
    EXPECT_EQ(Describe(Member(anna)).rfind("agenda,long=", 0), 0u);
    EXPECT_FALSE(Member(anna)->HasLastAttemptFailed());

    // The same files on a site that takes them: the next attempt brings both sides together.
    CLoopbackServer whole;
    ASSERT_TRUE(whole.Start("ftp"));
    whole.Write("/master.kvb", site.Read("/master.kvb"));
    const std::string wholeUrl = whole.Url("ftp", "/master.kvb");
    ASSERT_TRUE(Member(anna)->GetRemoteDescription()->ParseUrl(wholeUrl));
    Member(anna)->GetRemoteDescription()->m_nPort = uint16_t(whole.Port());
    Member(anna)->SetMasterPath(wholeUrl);
    ASSERT_TRUE(Attempt(anna, false));
    const std::string master = MasterTree(whole.Read("/master.kvb"));
    EXPECT_EQ(master.rfind("agenda,long=", 0), 0u) << master;
    EXPECT_EQ(Describe(Member(anna)), master);
    EXPECT_FALSE(whole.Exists("/master.log"));
}

TEST_F(WorkgroupRemoteSyncTest, AnHttpMastersRefusedUploadIsRecordedAndLosesNothing)
{
    CLoopbackServer site;
    ASSERT_TRUE(site.Start("http"));
    const std::string bytes = MasterBytes({"agenda"});
    site.Write("/master.kvb", bytes);
    const std::string url = site.Url("http", "/master.kvb");
    const uint32_t anna = MakeMember("anna", url, uint16_t(site.Port()));
    Member(anna)->AppendChild(Note("mine"));
    ASSERT_TRUE(Attempt(anna, true));
    const std::string refused = "Synchronization error, Can't save remote Master Syncbase file \"" + url + "\"\n";
    EXPECT_EQ(LastFailure(anna).rfind(refused, 0), 0u) << LastFailure(anna);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], LastFailure(anna));
    EXPECT_EQ(Describe(Member(anna)), "agenda,mine");
    EXPECT_EQ(site.Read("/master.kvb"), bytes);
    // Again from the timer: the member's note is not taken for deleted on the master's side.
    ASSERT_TRUE(Attempt(anna, false));
    EXPECT_EQ(Describe(Member(anna)), "agenda,mine");
    EXPECT_EQ(site.Read("/master.kvb"), bytes);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(WorkgroupRemoteSyncTest, ClosingWaitsForTheTransfersOrSaysTheMasterWasNotWritten)
{
    REQUIRE_VSFTPD();
    CVsftpdServer site;
    ASSERT_TRUE(site.Start()) << site.Error();
    site.Write("/master.kvb", MasterBytes({"agenda"}));
    const std::string url = site.Url("/master.kvb");
    const uint32_t anna = MakeMember("anna", url, site.Port());
    Member(anna)->SetSyncOnExit(true);
    Member(anna)->AppendChild(Note("before closing"));
    CElementData* file = Member(anna)->GetParent();
    // The close returns only when the whole attempt has ended.
    SyncWorkgroupsOnExit(file);
    EXPECT_EQ(m_ui.waits, 1);
    EXPECT_FALSE(Member(anna)->IsTransferPending());
    EXPECT_EQ(MasterTree(site.Read("/master.kvb")), "agenda,before closing");
    EXPECT_EQ(site.Listing(), "master.kvb");
    EXPECT_TRUE(shown.empty()) << shown.front();

    // Cancelled: the transfer stops, the user hears the master was not written.
    const std::string before = site.Read("/master.kvb");
    Member(anna)->AppendChild(Note("not sent"));
    m_ui.giveUp = true;
    SyncWorkgroupsOnExit(file);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "The Master Syncbase file \"" + url + "\" was not written.\nThe transfer did not end in time.");
    ASSERT_TRUE(WaitForEnd(anna));
    EXPECT_EQ(site.Read("/master.kvb"), before);
    EXPECT_NE(Describe(Member(anna)).find("not sent"), std::string::npos);
    EXPECT_EQ(site.Listing(), "master.kvb") << "the lock is freed after all";
}

} // namespace
