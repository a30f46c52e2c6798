#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>

#include "datafiles/AutoClose.h"
#include "datafiles/DataFileTestSupport.h"
#include "datafiles/FileList.h"
#include "datafiles/RemoteFile.h"
#include "datafiles/RemoteLock.h"
#include "datafiles/RemoteTransfer.h"
#include "datafiles/RemoteTransferSite.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/PlatformHost.h"
#include "platform/Registry.h"
#include "support/LoopbackServer.h"
#include "support/RemoteTransferTestHost.h"
#include "support/ScriptMessageHost.h"
#include "support/ScratchDataFolder.h"
#include "foundation/Threads.h"

namespace {

namespace fs = std::filesystem;

class RemoteFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_ui = datafile_test::BindUiThreadAndKinds();
        m_folder = datafile_test::MakeTestDataFolder("kvrem_");
        SetRegistryStorePath((m_folder / "registry").string());
        m_host.loop = m_ui.get();
        m_previousHost = DataFilesHost().remoteTransfers.Install(&m_host);
        SetRemoteIdentificationName("alice");
        ClearCancelAllTransfers();
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            if (text.find("to the remote site?") != std::string::npos) {
                ++m_saveQuestions;
                return Msg::IdYes;
            }
            m_shown.push_back(text);
            return m_answer;
        };
    }
    void TearDown() override
    {
        JoinAdoptedWorkers();
        m_ui->RunPending();
        DataFilesHost().remoteTransfers.Install(m_previousHost);
        SetRemoteIdentificationName("");
        SetRegistryStorePath("");
        PlatformHost().uiPoster.Uninstall();
        fs::remove_all(m_folder);
    }

    // A data file with one topic, its bytes put on the site at path.
    // generation 8 writes format 83, one the loading converts.
    void PutDataFileOnSite(const std::string& path, const std::string& caption, int generation = 9)
    {
        CFileData file;
        ASSERT_EQ(file.CreateNew(true, "made.kvb"), 0);
        file.SetFormatGeneration(generation);
        auto* topic = new CCollectionData;
        topic->SetCaption(caption);
        file.AppendChild(topic);
        file.SetModified(false);
        ASSERT_EQ(file.Save(true), 0);
        file.Close(false);
        m_server.Write(path, CScratchDataFolder::ReadFile((m_folder / "made.kvb").string()));
        fs::remove(m_folder / "made.kvb");
    }

    // The captions of the file on the site.
    std::vector<std::string> SiteCaptions(const std::string& path)
    {
        CScratchDataFolder::WriteFile((m_folder / "check.kvb").string(), m_server.Read(path));
        CFileData reader;
        reader.SetPath("check.kvb");
        std::vector<std::string> out;
        if (reader.LoadWithProgress(OF_NO_CREATE) == 0)
            for (int i = 0; i < reader.GetChildCount(); ++i) out.push_back(reader.GetChildAt(i)->GetCaption());
        reader.Close(false);
        return out;
    }

    std::unique_ptr<CRemoteFile> Record(const std::string& path)
    {
        auto record = CRemoteFile::FromUrl(m_server.Url("ftp", path));
        record->m_strUserID = "kvuser";
        record->m_bAnonymousLogin = 0;
        record->m_nPort = uint16_t(m_server.Port());
        record->m_bPassiveMode = 1;
        return record;
    }

    fs::path m_folder;
    std::unique_ptr<CTestUiLoop> m_ui;
    CLoopbackServer m_server;
    CTestRemoteHost m_host;
    IRemoteTransferHost* m_previousHost = nullptr;
    CTestMessageHost m_messages;
    std::vector<std::string> m_shown;
    int m_answer = Msg::IdYes;
    int m_saveQuestions = 0; // "Save file ... to the remote site?", answered Yes
};

TEST(RemoteFileRecord, ParseUrlTakesTheLoginOutOfTheAddress)
{
    struct Case
    {
        const char* address;
        bool accepted;
        const char* url;
        const char* user;
        const char* password;
        int anonymous;
    } cases[] = {
        {"ftp://joe:pw@host/dir/a.kvb", true, "ftp://host/dir/a.kvb", "joe", "pw", 0},
        {"ftp://host:2121/a.kvb", true, "ftp://host:2121/a.kvb", "", "", 1},
        {"ftp://joe@host/a.kvb", true, "ftp://joe@host/a.kvb", "", "", 1},
        {"ftps://joe:pw@host:990/a.kvb", true, "ftps://host:990/a.kvb", "joe", "pw", 0},
        {"https://host/a.kvb", true, "https://host/a.kvb", "", "", 1},
        // The login ends at the last "@" before the path.
        {"http://site.example:8080/notes@2024.kvb", true, "http://site.example:8080/notes@2024.kvb", "", "", 1},
        {"ftp://user:p@ss@files.example/", true, "ftp://files.example/", "user", "p@ss", 0},
        {"FTP://host/a.kvb", false, "", "", "", 1},
        {"host/a.kvb", false, "", "", "", 1},
    };
    for (const Case& c : cases) {
        CRemoteFile record;
        EXPECT_EQ(record.ParseUrl(c.address), c.accepted) << c.address;
        EXPECT_EQ(record.m_strURL, c.url) << c.address;
        EXPECT_EQ(record.m_strUserID, c.user) << c.address;
        EXPECT_EQ(record.m_strPassword, c.password) << c.address;
        EXPECT_EQ(record.m_bAnonymousLogin, c.anonymous) << c.address;
        EXPECT_EQ(CRemoteFile::FromUrl(c.address) != nullptr, c.accepted) << c.address;
        // The transfer reads the same host and login from the address.
        CRemoteAddress whole, kept;
        if (c.accepted && whole.Parse(c.address) && kept.Parse(record.m_strURL)) {
            EXPECT_EQ(whole.host, kept.host) << c.address;
            if (!c.anonymous) {
                EXPECT_EQ(whole.password, c.password) << c.address;
            }
        }
    }
}

TEST_F(RemoteFileTest, StoredFormCarriesNoPassword)
{
    CRemoteFile record;
    record.ParseUrl("ftp://joe:secret@host/a.kvb");
    record.m_nSavePassword = 1;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        record.Serialize(ar);
    }
    const std::string bytes(reinterpret_cast<const char*>(file.GetData()), size_t(file.GetLength()));
    EXPECT_EQ(bytes.find("secret"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat(GetRegistryStore().GetPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);

    file.Seek(0, CFile::begin);
    CRemoteFile read;
    {
        CArchive ar(&file, CArchive::load);
        read.Serialize(ar);
    }
    EXPECT_EQ(read.m_strPassword, "secret"); // from the private store

    // Not remembered: the password is in neither place.
    record.m_nSavePassword = 0;
    record.ForgetStoredPassword();
    CMemFile plain;
    {
        CArchive ar(&plain, CArchive::store);
        record.Serialize(ar);
    }
    plain.Seek(0, CFile::begin);
    CRemoteFile unsaved;
    {
        CArchive ar(&plain, CArchive::load);
        unsaved.Serialize(ar);
    }
    EXPECT_TRUE(unsaved.m_strPassword.empty());
    EXPECT_FALSE(unsaved.LoadStoredPassword());
}

TEST_F(RemoteFileTest, APasswordInTheFileNeverReachesThePrivateStore)
{
    // The record as a file of another program or person carries it: the password in the clear.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << int32_t(2) << std::string("ftp://host/a.kvb") << int32_t(0) << int32_t(1) << std::string("planted")
           << std::string("joe") << int32_t(0) << int32_t(0) << uint16_t(21);
    }
    auto readRecord = [&] {
        file.Seek(0, CFile::begin);
        auto record = std::make_unique<CRemoteFile>();
        CArchive ar(&file, CArchive::load);
        record->Serialize(ar);
        return record;
    };
    CRemoteFile site;
    site.ParseUrl("ftp://host/a.kvb");
    site.m_strUserID = "joe";
    auto stored = [&] {
        CRemoteFile probe = site;
        return probe.LoadStoredPassword() ? probe.m_strPassword : std::string("(none)");
    };

    // Nothing stored: the record keeps the file's password, the store stays empty, also after a save.
    auto record = readRecord();
    EXPECT_EQ(record->m_strPassword, "planted");
    EXPECT_EQ(stored(), "(none)");
    CMemFile saved;
    {
        CArchive ar(&saved, CArchive::store);
        record->Serialize(ar);
    }
    EXPECT_EQ(stored(), "(none)");

    // The user's own stored password stays and is the one used.
    site.m_strPassword = "mine";
    site.StorePassword();
    record = readRecord();
    EXPECT_EQ(record->m_strPassword, "mine");
    EXPECT_EQ(stored(), "mine");
}

TEST_F(RemoteFileTest, DownloadEditSaveUploadsWithItsLock)
{
    ASSERT_TRUE(m_server.Start("ftp"));
    PutDataFileOnSite("/shared/site.kvb", "From the site");
    auto item = std::make_unique<CFileData>();
    item->SetRemoteFile(Record("/shared/site.kvb"));
    CRemoteFile* record = item->GetRemoteFile();

    std::string local;
    ASSERT_TRUE(record->Connect(local, false, true, true));
    EXPECT_EQ(local.rfind(GetRemoteCacheFolder(), 0), 0u);
    EXPECT_EQ(m_server.Read("/shared/site.log"), "alice");
    EXPECT_EQ(m_host.logins, 1);
    EXPECT_TRUE(record->m_strPassword.empty()); // not remembered: gone after the operation
    EXPECT_EQ(record->m_nTransferState, CRemoteFile::RFS_IDLE);

    item->SetPath(local);
    ASSERT_EQ(item->LoadWithProgress(OF_NO_CREATE), 0);
    ASSERT_EQ(item->GetChildCount(), 1);
    auto* added = new CCollectionData;
    added->SetCaption("Edited here");
    item->AppendChild(added);
    item->SetModified(false);
    ASSERT_EQ(item->Save(true), 0);
    EXPECT_EQ(m_host.logins, 2); // asked again
    EXPECT_EQ(m_saveQuestions, 1);
    EXPECT_EQ(SiteCaptions("/shared/site.kvb"), (std::vector<std::string>{"From the site", "Edited here"}));
    EXPECT_TRUE(record->m_bInSync);
    EXPECT_FALSE(record->m_bUploadFailed);
    EXPECT_FALSE(m_server.Exists("/shared/site.tkv"));
    item->Close(false);
}

// The upload question of a save: a ticked answer is kept, and the next save uploads without it.
TEST_F(RemoteFileTest, TickedUploadAnswerIsKeptForTheNextSave)
{
    ASSERT_TRUE(m_server.Start("ftp"));
    m_host.rememberAnswer = 1;
    PutDataFileOnSite("/shared/kept.kvb", "From the site");
    auto item = std::make_unique<CFileData>();
    item->SetRemoteFile(Record("/shared/kept.kvb"));
    CRemoteFile* record = item->GetRemoteFile();
    std::string local;
    ASSERT_TRUE(record->Connect(local, false, true, true));
    item->SetPath(local);
    ASSERT_EQ(item->LoadWithProgress(OF_NO_CREATE), 0);

    CTestKeptAnswers kept;
    CScriptMessageHost script({{"to the remote site?", Msg::IdYes, true}});
    for (const char* caption : {"First", "Second"}) {
        auto* added = new CCollectionData;
        added->SetCaption(caption);
        item->AppendChild(added);
        ASSERT_EQ(item->Save(true), 0) << caption;
    }
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_NE(script.asked[0].text.find("kept.kvb"), std::string::npos);
    EXPECT_EQ(script.asked[0].style, int(Msg::YesNoCancel | Msg::IconQuestion));
    EXPECT_EQ(kept.kept, (std::map<std::string, int>{{"RemoteFile_askToSave", Msg::IdYes}}));
    EXPECT_EQ(SiteCaptions("/shared/kept.kvb"), (std::vector<std::string>{"From the site", "First", "Second"}));
    item->Close(false);
}

TEST_F(RemoteFileTest, AFailedUploadIsNotASaveAndTheNextSaveRetries)
{
    ASSERT_TRUE(m_server.Start("ftp"));
    PutDataFileOnSite("/site.kvb", "Original");
    m_host.rememberAnswer = 1; // one login for the whole test
    auto item = std::make_unique<CFileData>();
    item->SetRemoteFile(Record("/site.kvb"));
    CRemoteFile* record = item->GetRemoteFile();
    std::string local;
    ASSERT_TRUE(record->Connect(local, false, false, true));
    item->SetPath(local);
    ASSERT_EQ(item->LoadWithProgress(OF_NO_CREATE), 0);

    // Someone else changed the site's copy: the conflict question, answered No.
    PutDataFileOnSite("/site.kvb", "Theirs");
    m_server.Age("/site.kvb", 120);
    auto* added = new CCollectionData;
    added->SetCaption("Mine");
    item->AppendChild(added);
    item->SetModified(false);
    m_answer = Msg::IdNo;
    EXPECT_EQ(item->Save(true), 1);
    EXPECT_TRUE(record->m_bUploadFailed);
    EXPECT_FALSE(record->m_bInSync);
    EXPECT_EQ(SiteCaptions("/site.kvb"), (std::vector<std::string>{"Theirs"}));
    EXPECT_TRUE(RemoteCopyNotSent(item.get()));

    // Nothing changed since, yet the next save sends the copy.
    m_answer = Msg::IdYes;
    EXPECT_EQ(item->Save(true), 0);
    EXPECT_EQ(SiteCaptions("/site.kvb"), (std::vector<std::string>{"Original", "Mine"}));
    EXPECT_TRUE(record->m_bInSync);
    EXPECT_EQ(m_host.logins, 1);
    item->Close(false);
}

TEST_F(RemoteFileTest, ADownloadPastItsLimitStopsAndKeepsNothingOfIt)
{
    ASSERT_TRUE(m_server.Start("http"));
    m_server.Write("/big.kvb", std::string(100000, 'b'));
    auto record = CRemoteFile::FromUrl(m_server.Url("http", "/big.kvb"));
    record->m_nPort = uint16_t(m_server.Port());
    record->m_nMaxDownloadBytes = 10000;
    std::string local;
    EXPECT_FALSE(record->Connect(local, false, false, true));
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0], "The file is larger than 10000 bytes and was not downloaded.");
    EXPECT_EQ(fs::exists(local) ? fs::file_size(local) : 0u, 0u) << "no part of the download is kept";

    record->m_nMaxDownloadBytes = 100000;
    ASSERT_TRUE(record->Connect(local, false, false, true));
    EXPECT_EQ(fs::file_size(local), 100000u);
}

TEST_F(RemoteFileTest, BackgroundOpenLoadsTheFileAndAnOpenAddressIsNotFetchedTwice)
{
    ASSERT_TRUE(m_server.Start("ftp"));
    PutDataFileOnSite("/bg.kvb", "Background");
    m_host.rememberAnswer = 1;
    auto item = std::make_unique<CFileData>();
    item->SetRemoteFile(Record("/bg.kvb"));
    CRemoteFile* record = item->GetRemoteFile();
    std::string local;
    ASSERT_TRUE(record->Connect(local, true, false, false));
    item->SetPath(local);
    ASSERT_NE(record->m_pRequest, nullptr);
    EXPECT_TRUE(record->IsDownloading());
    ASSERT_TRUE(m_ui->RunUntil([&] { return record->m_pRequest == nullptr; }, 20000));
    EXPECT_TRUE(item->IsLoaded());
    ASSERT_EQ(item->GetChildCount(), 1);
    EXPECT_EQ(item->GetChildAt(0)->GetCaption(), "Background");
    EXPECT_EQ(record->m_nTransferState, CRemoteFile::RFS_IDLE);

    CRemoteFile second = *record;
    std::string elsewhere;
    EXPECT_FALSE(second.Connect(elsewhere, false, false, false));
    item->Close(false);
}

TEST_F(RemoteFileTest, AFetchedCopyOfAnOlderFormatLoadsOnlyWhenTheUserAgrees)
{
    ASSERT_TRUE(m_server.Start("ftp"));
    m_host.rememberAnswer = 1;
    struct Case {
        int generation;
        int answer;
        bool asked, loaded;
    } cases[] = {{8, Msg::IdOk, true, true}, {8, Msg::IdCancel, true, false}, {9, Msg::IdCancel, false, true}};
    for (const Case& c : cases) {
        PutDataFileOnSite("/old.kvb", "Old", c.generation);
        auto item = std::make_unique<CFileData>();
        item->SetRemoteFile(Record("/old.kvb"));
        CRemoteFile* record = item->GetRemoteFile();
        std::string local;
        ASSERT_TRUE(record->Connect(local, true, false, false));
        item->SetPath(local);
        m_shown.clear();
        m_answer = c.answer;
        ASSERT_TRUE(m_ui->RunUntil([&] { return record->m_pRequest == nullptr; }, 20000));
        const std::string question = local + "\n\nYour data will be converted into a newer format and cannot be read by "
                                              "earlier versions of Korvane";
        EXPECT_EQ(std::count(m_shown.begin(), m_shown.end(), question), c.asked ? 1 : 0) << c.generation;
        EXPECT_EQ(item->IsLoaded(), c.loaded) << c.generation << " " << c.answer;
        EXPECT_EQ(item->GetChildCount(), c.loaded ? 1 : 0);
        EXPECT_EQ(record->m_nTransferState, CRemoteFile::RFS_IDLE);
        item->Close(false);
    }
}

TEST_F(RemoteFileTest, ABackgroundFetchForWritingReloadsTheFileWhenItEnds)
{
    ASSERT_TRUE(m_server.Start("ftp"));
    m_host.rememberAnswer = 1;
    PutDataFileOnSite("/bgw.kvb", "Before");
    CCollectionData shelf;
    auto* item = new CFileData;
    shelf.AppendChild(item);
    item->SetRemoteFile(Record("/bgw.kvb"));
    CRemoteFile* record = item->GetRemoteFile();
    std::string local;
    ASSERT_TRUE(record->Connect(local, false, false, false));
    item->SetPath(local);
    ASSERT_EQ(item->LoadWithProgress(OF_NO_CREATE), 0);
    ASSERT_TRUE(item->ReleaseWriteAccess());
    item->SetExpanded(true);

    PutDataFileOnSite("/bgw.kvb", "Changed elsewhere");
    EXPECT_EQ(item->RegainWriteAccess(true), FE_CANCELED);
    ASSERT_NE(record->m_pRequest, nullptr);
    // Meanwhile the items shown are the old ones, and read-only.
    EXPECT_EQ(item->GetChildAt(0)->GetCaption(), "Before");
    EXPECT_EQ(item->GetReadOnlyCode(), 1);
    ASSERT_TRUE(m_ui->RunUntil([&] { return record->m_pRequest == nullptr; }, 20000));
    ASSERT_EQ(item->GetChildCount(), 1);
    EXPECT_EQ(item->GetChildAt(0)->GetCaption(), "Changed elsewhere");
    EXPECT_FALSE(item->IsReadOnlyMode());
    EXPECT_TRUE(item->IsExpanded());
    EXPECT_TRUE(record->m_bInSync);
    EXPECT_EQ(record->m_nTransferState, CRemoteFile::RFS_IDLE);

    // A fetch that fails keeps the items in memory.
    ASSERT_TRUE(item->ReleaseWriteAccess());
    fs::remove(m_server.Root() + "/bgw.kvb");
    EXPECT_EQ(item->RegainWriteAccess(true), FE_CANCELED);
    ASSERT_TRUE(m_ui->RunUntil([&] { return record->m_pRequest == nullptr; }, 20000));
    ASSERT_EQ(item->GetChildCount(), 1);
    EXPECT_EQ(item->GetChildAt(0)->GetCaption(), "Changed elsewhere");
    EXPECT_TRUE(item->IsLoaded());
    item->Close(false);
}

TEST_F(RemoteFileTest, ClearRemoteCacheKeepsCopiesNotOnTheSite)
{
    auto sent = std::make_unique<CFileData>();
    sent->SetRemoteFile(CRemoteFile::FromUrl("ftp://host/sent.kvb"));
    auto unsent = std::make_unique<CFileData>();
    unsent->SetRemoteFile(CRemoteFile::FromUrl("ftp://host/unsent.kvb"));
    unsent->GetRemoteFile()->m_bInSync = 0;
    const std::string sentPath = GetRemoteCachePath("ftp://host/sent.kvb");
    const std::string unsentPath = GetRemoteCachePath("ftp://host/unsent.kvb");
    sent->SetPath(sentPath);
    unsent->SetPath(unsentPath);
    CScratchDataFolder::WriteFile(sentPath, "a");
    CScratchDataFolder::WriteFile(unsentPath, "b");
    chmod(unsentPath.c_str(), 0444);
    ClearRemoteCache();
    EXPECT_FALSE(fs::exists(sentPath));
    EXPECT_EQ(CScratchDataFolder::ReadFile(unsentPath), "b");
    unsent->GetRemoteFile()->m_bInSync = 1;
    ClearRemoteCache();
    EXPECT_FALSE(fs::exists(unsentPath));
}

TEST_F(RemoteFileTest, LockRefreshIsDueAfterThreeMinutesAndWarnsWhileTheLockHolds)
{
    CRemoteFile http;
    http.ParseUrl("http://host/a.kvb");
    EXPECT_FALSE(http.RefreshLockIfDue());
    http.m_timeLastRefresh = CTime::GetCurrentTime();
    EXPECT_TRUE(http.RefreshLockIfDue()); // not due: true whatever the address

    struct Case
    {
        int minutesSinceContact;
        const char* shown; // null: nothing shown
    } cases[] = {{10, "If you don't reconnect in 20 min."}, {30, nullptr}};
    for (const Case& c : cases) {
        CRemoteFile record;
        record.ParseUrl("ftp://host/a.kvb");
        record.m_timeLastRefresh = CTime::GetCurrentTime() + (-60LL * c.minutesSinceContact - 5);
        const CTime before = record.m_timeLastRefresh;
        m_shown.clear();
        record.OnLockRefreshed(-1);
        if (c.shown) {
            ASSERT_EQ(m_shown.size(), 1u);
            EXPECT_NE(m_shown[0].find(c.shown), std::string::npos) << m_shown[0];
        } else {
            EXPECT_TRUE(m_shown.empty());
        }
        EXPECT_EQ(record.m_timeLastRefresh, before);
        record.OnLockRefreshed(1);
        EXPECT_GT(record.m_timeLastRefresh, before);
    }
}

TEST_F(RemoteFileTest, RefreshThreadRewritesTheLockAndReleaseRemovesIt)
{
    ASSERT_TRUE(m_server.Start("ftp"));
    m_server.Write("/s/data.kvb", "x");
    auto item = std::make_unique<CFileData>();
    item->SetRemoteFile(Record("/s/data.kvb"));
    item->SetPath((m_folder / "data.kvb").string());
    CScratchDataFolder::WriteFile((m_folder / "data.kvb").string(), "x");
    CRemoteFile* record = item->GetRemoteFile();
    record->m_strLocalPath = item->GetFullPath();
    record->m_nSavePassword = 1;
    record->m_strPassword = "kvpass";

    struct Seen : CTestRemoteHost
    {
        std::string path;
        int result = 99;
        std::atomic<int> proxyAskedByWorker{0};
        void OnLockRefreshed(const std::string& localPath, int r) override
        {
            path = localPath;
            result = r;
        }
        // The options' proxy is asked where the refresh starts, never on its worker.
        std::string GetFtpProxy() override
        {
            if (!IsUiThread()) ++proxyAskedByWorker;
            return {};
        }
    } seen;
    seen.loop = m_ui.get();
    DataFilesHost().remoteTransfers.Install(&seen);
    ASSERT_TRUE(record->RefreshLockIfDue());
    ASSERT_TRUE(m_ui->RunUntil([&] { return seen.result != 99; }, 20000));
    EXPECT_EQ(seen.result, 1);
    EXPECT_EQ(seen.path, item->GetFullPath());
    EXPECT_EQ(m_server.Read("/s/data.log"), "alice");

    ASSERT_TRUE(record->ReleaseLock());
    JoinAdoptedWorkers();
    EXPECT_FALSE(m_server.Exists("/s/data.log"));
    EXPECT_EQ(seen.proxyAskedByWorker.load(), 0);
    DataFilesHost().remoteTransfers.Install(&m_host);
}

// A release that meets another member's guard (the other is trying for the lock just then) still
// removes its own lock: else the other finds the file in use until the lock is out of date.
TEST_F(RemoteFileTest, AReleaseWhileAnotherTakerHoldsTheGuardRemovesItsOwnLock)
{
    ASSERT_TRUE(m_server.Start("ftp"));
    m_server.Write("/s/data.kvb", "x");
    auto item = std::make_unique<CFileData>();
    item->SetRemoteFile(Record("/s/data.kvb"));
    CRemoteFile* record = item->GetRemoteFile();
    record->m_nSavePassword = 1;
    record->m_strPassword = "kvpass";
    m_server.Write("/s/data.log", "alice");
    std::filesystem::create_directory(m_server.Root() + "/s/data.log.lck");

    ASSERT_TRUE(record->ReleaseLock());
    JoinAdoptedWorkers();
    EXPECT_FALSE(m_server.Exists("/s/data.log"));
    EXPECT_TRUE(m_server.Exists("/s/data.log.lck")) << "the other taker's guard is theirs";

    // Another member's lock stays.
    m_server.Write("/s/data.log", "bob");
    ASSERT_TRUE(record->ReleaseLock());
    JoinAdoptedWorkers();
    EXPECT_EQ(m_server.Read("/s/data.log"), "bob");
}

TEST_F(RemoteFileTest, AnIdleRemoteFileIsSentAndThenUnloadedOrMadeReadOnly)
{
    ASSERT_TRUE(m_server.Start("ftp"));
    m_host.rememberAnswer = 1;
    struct Case {
        uint8_t mode;
        bool loadedAfter; // loaded in read-only mode, else unloaded
    } cases[] = {{1, false}, {2, true}};
    for (const Case& c : cases) {
        PutDataFileOnSite("/idle.kvb", "Idle");
        CCollectionData shelf;
        auto* item = new CFileData;
        shelf.AppendChild(item);
        item->SetRemoteFile(Record("/idle.kvb"));
        CRemoteFile* record = item->GetRemoteFile();
        std::string local;
        ASSERT_TRUE(record->Connect(local, false, false, false));
        item->SetPath(local);
        ASSERT_EQ(item->LoadWithProgress(OF_NO_CREATE), 0);
        auto* added = new CCollectionData;
        added->SetCaption("Added");
        item->AppendChild(added);
        item->SetReleaseSettings(c.mode, 3);
        const time_t now = time(nullptr);
        item->SetLastChangeTime(CTime(DWORD(now - 600)));
        ASSERT_TRUE(AutoCloseInactiveFiles(now));
        ASSERT_TRUE(m_ui->RunUntil(
            [&] { return !record->m_pRequest && record->m_nTransferState == CRemoteFile::RFS_IDLE; }, 20000));
        EXPECT_EQ(item->IsLoaded(), c.loadedAfter) << int(c.mode);
        EXPECT_EQ(item->IsReadOnlyMode(), c.loadedAfter) << int(c.mode);
        EXPECT_FALSE(item->IsHandleOpen());
        EXPECT_TRUE(record->m_bInSync);
        EXPECT_EQ(SiteCaptions("/idle.kvb"), (std::vector<std::string>{"Idle", "Added"})) << int(c.mode);
        if (c.loadedAfter) {
            // Another editor changes the site's copy; a change here fetches it before writing.
            PutDataFileOnSite("/idle.kvb", "Changed elsewhere");
            EXPECT_EQ(item->RegainWriteAccess(false), 0);
            EXPECT_FALSE(item->IsReadOnlyMode());
            ASSERT_EQ(item->GetChildCount(), 1);
            EXPECT_EQ(item->GetChildAt(0)->GetCaption(), "Changed elsewhere");
        }
        item->Close(false);
    }
}

} // namespace
