/*
 * Checks the questions asked before the program closes and the close-down itself. One host object
 * serves as both the closing services and the mail questions: tests set its flags, and it records
 * the stops, posted commands, settings saves and event dispatches. Message boxes are answered from
 * m_answer and m_buttonAnswer, and their texts collect in m_asked. IsReadyForClose asks and saves,
 * while CloseDown ends the workers and releases the tree; the tests drive the two separately. The
 * start-up flag, the limits and the close-down state live outside the fixture, so SetUp sets them
 * afresh for each test.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "AppFixture.h"
#include "AppRootFiles.h"
#include "app/AppHost.h"
#include "app/Closing.h"
#include "datafiles/FileData.h"
#include "datafiles/FilePasswords.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "platform/SafeFile.h"
#include "platform/UiBridge.h"
#include "support/ElementHosts.h"
#include "support/FileSizeLimit.h"
#include "support/TestMessageHost.h"
#include "topics/CollData.h"

namespace {

// The checks' state a test sets, and the stops the accepted questions made.
class CTestClosingHost : public IClosingHost, public IMailExitQuestions
{
public:
    bool IsMailTransferRunning() override { return mailRunning; }
    void StopMailTransfer() override { stops.push_back("mail"); }
    bool IsUploadRunning() override { return uploadRunning; }
    void CancelUpload() override { stops.push_back("upload"); }
    bool IsUpdateCheckRunning() override { return updateRunning; }
    void StopUpdateCheck() override { stops.push_back("update"); }
    bool AllOutgoingMailSent() override { return !unsentOutgoing; }
    // Only recorded, so no command runs during a test.
    void PostCommand(int command) override { posted.push_back(command); }
    // The counter shows whether a second CloseDown saves again; the flag tells how the latest save
    // was made, and must be read here because the deferral is gone once CloseDown returns.
    void SaveSettings() override
    {
        ++settingsSaved;
        // The settings files' flushes to the disk are left to the background.
        settingsFlushesDeferred = CDeferredFlushes::OfThisThread() != nullptr;
    }
    // A count above zero shows that the window thread kept handling events while it waited.
    void DispatchEvents() override { ++dispatches; }

    bool mailRunning = false, uploadRunning = false, updateRunning = false, unsentOutgoing = false;
    std::vector<std::string> stops;
    std::vector<int> posted;
    int settingsSaved = 0;
    bool settingsFlushesDeferred = false;
    int dispatches = 0;
};

class ClosingTest : public AppModelTest
{
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        BindTestUiThread();
        m_loop = std::make_unique<CTestUiLoop>();
        InstallElementHosts(&m_rootHost);
        AppHost().closing.Install(&m_host);
        AppHost().mailAtExit.Install(&m_host);
        // CloseDown refuses to run until start-up has finished, so without this line the
        // close-down tests would get false.
        SetStartupFinished(true);
        ResetCloseDownForTest();
        // Puts the limits back to their defaults, as one test below shortens them.
        SetCloseDownLimits({});

        m_root = MakeRootWithFiles(m_scratch.Path(), {"a.kvb", "b.kvb"}, m_files);
        m_rootHost.root = m_root.get();
        // The answer is read when the question comes, so a test can change m_answer between two
        // calls without setting the callback again.
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            m_asked.push_back(text);
            return m_answer;
        };
        m_messages.askWithButtons = [this](const std::string& text, const std::vector<CMessageButton>&) {
            m_asked.push_back(text);
            return m_buttonAnswer;
        };
    }
    void TearDown() override
    {
        // Every pointer in m_files must still be alive here. A test whose CloseDown releases the
        // tree has to empty the list first.
        for (CFileData* file : m_files)
            if (file->IsLoaded())
                file->Close(false);
        m_root->Close(false);
        m_root.reset();
        AppHost().closing.Uninstall();
        AppHost().mailAtExit.Uninstall();
        RestoreElementHosts();
        ResetCloseDownForTest();
        SetStartupFinished(false);
        ForgetAllPasswords();
        m_loop.reset();
        AppModelTest::TearDown();
    }

    // Children of a data file as its file on disk holds them: closed unsaved and loaded again.
    int ChildrenOnDisk(CFileData* file)
    {
        file->Close(false);
        // A failed load gives -1, which cannot be mistaken for the 0 of an empty file.
        if (file->LoadWithProgress(OF_NO_CREATE) != 0)
            return -1;
        return file->GetChildCount();
    }

    std::unique_ptr<CTestUiLoop> m_loop;
    CRootHost m_rootHost;
    CTestClosingHost m_host;
    CTestMessageHost m_messages;
    std::unique_ptr<CRootFileData> m_root;
    std::vector<CFileData*> m_files;
    std::vector<std::string> m_asked;
    // These defaults turn down the questions about running work and about a failed save. For
    // unsent mail it is the other way round: No lets the program close.
    int m_answer = Msg::IdNo;
    int m_buttonAnswer = Msg::IdCancel;
};

} // namespace

TEST_F(ClosingTest, ReadyForCloseSavesEveryChangedDataFile)
{
    for (CFileData* file : m_files)
        file->AppendChild(new CCollectionData);
    // Changed files are saved without a question, so the list of asked texts stays empty.
    EXPECT_TRUE(IsReadyForClose());
    EXPECT_TRUE(m_asked.empty());
    EXPECT_EQ(ChildrenOnDisk(m_files[0]), 1);
    EXPECT_EQ(ChildrenOnDisk(m_files[1]), 1);
}

TEST_F(ClosingTest, AFailedSaveAsksAndCancelKeepsTheProgramAndItsChanges)
{
    m_files[0]->AppendChild(new CCollectionData);
    {
        // Saves fail while this object lives. Its block ends before the last IsReadyForClose,
        // which can then write the file.
        CFileSizeLimit full(16);
        m_buttonAnswer = Msg::IdCancel;
        EXPECT_FALSE(IsReadyForClose());
        ASSERT_FALSE(m_asked.empty());  // after the data file's own error message
        EXPECT_EQ(m_asked.back(), "Some files were not saved correctly. Quit anyway?");
        EXPECT_TRUE(m_files[0]->IsModified(true));
        // Accepting the loss lets the close go on but does not mark the file as saved, which is
        // why the later call still has something to write.
        m_buttonAnswer = Msg::IdYes;  // "&Quit"
        EXPECT_TRUE(IsReadyForClose());
    }
    // Nothing was lost: the change is still there to be saved.
    EXPECT_TRUE(IsReadyForClose());
    EXPECT_EQ(ChildrenOnDisk(m_files[0]), 1);
}

TEST_F(ClosingTest, ARefusedQuestionStopsTheChecksAndAnAcceptedOneStopsItsWork)
{
    struct Case
    {
        // A pointer to the host's flag lets one loop cover the three kinds of work; the flag is
        // set through it on the current host.
        bool CTestClosingHost::*running;
        const char* question;
        const char* stop;
    };
    const Case cases[] = {
        {&CTestClosingHost::mailRunning, "Korvane is now sending or receiving E-mail messages.\nQuit anyway?", "mail"},
        {&CTestClosingHost::uploadRunning, "Korvane is now uploading a file to a remote site.\nQuit anyway?", "upload"},
        {&CTestClosingHost::updateRunning, "Korvane is now checking the update site for updates.\nQuit anyway?",
         "update"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stop);
        // Assigning a fresh value clears the flags and the recorded stops, while the object keeps
        // its address, so the installed pointers stay valid.
        m_host = CTestClosingHost{};
        m_host.*c.running = true;
        m_asked.clear();
        // An unsaved change shows whether a call got as far as saving: it must survive the refusal
        // and be gone after the acceptance.
        m_files[1]->AppendChild(new CCollectionData);

        m_answer = Msg::IdNo;
        EXPECT_FALSE(IsReadyForClose());
        ASSERT_EQ(m_asked.size(), 1u);
        EXPECT_EQ(m_asked[0], c.question);
        EXPECT_TRUE(m_host.stops.empty());
        EXPECT_TRUE(m_files[1]->IsModified(true)) << "a refused close saves nothing";

        m_answer = Msg::IdYes;
        EXPECT_TRUE(IsReadyForClose());
        // The flag is still set after the stop, so the single entry shows that the work is stopped
        // once, and that the refused call before stopped nothing.
        EXPECT_EQ(m_host.stops, std::vector<std::string>{c.stop});
        EXPECT_FALSE(m_files[1]->IsModified(true));
    }
}

TEST_F(ClosingTest, UnsentOutgoingMailDeliveredOnYesKeepsTheProgramRunning)
{
    m_host.unsentOutgoing = true;
    m_answer = Msg::IdYes;
    EXPECT_FALSE(IsReadyForClose());
    // 911 is the command that sends all outgoing mail. The close is refused on Yes because the
    // program has to keep running to deliver it.
    EXPECT_EQ(m_host.posted, std::vector<int>{911});
    m_answer = Msg::IdNo;
    EXPECT_TRUE(IsReadyForClose());
}

namespace {

// Ends when asked to stop, or only after `stubbornMs` when it ignores the request.
class CSlowWorker : public ThKvw
{
public:
    explicit CSlowWorker(int stubbornMs) : m_stubbornMs(stubbornMs) {}
    // Run uses members of this class, so the thread has to be joined here, before they are
    // destroyed, and not in the base destructor.
    ~CSlowWorker() override { Join(); }
    std::string GetThreadClassName() const override { return "CSlowWorker"; }

protected:
    int Run() override
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_stubbornMs);
        while (std::chrono::steady_clock::now() < end && (m_stubbornMs > 0 || !IsStopRequested()))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        finished = true;
        return 0;
    }

public:
    // Set at the end of its work (the thread itself leaves the list a moment later).
    std::atomic<bool> finished{false};

private:
    int m_stubbornMs;
};

} // namespace

TEST_F(ClosingTest, CloseDownRunsOnceAndReleasesTheTreeAfterTheWorkersEnd)
{
    CSlowWorker worker(0);
    ASSERT_TRUE(worker.Start());
    EXPECT_TRUE(CloseDown());
    EXPECT_TRUE(worker.finished);
    EXPECT_EQ(m_root->GetChildCount(), 0);
    EXPECT_EQ(m_host.settingsSaved, 1);
    EXPECT_TRUE(m_host.settingsFlushesDeferred) << "the window thread waited for the disk";
    // The deferral covers only the close-down; afterwards this thread's flushes are no longer put
    // off.
    EXPECT_EQ(CDeferredFlushes::OfThisThread(), nullptr);
    EXPECT_TRUE(IsAppClosingDown());
    // The second call answers false and does no work, so the settings are not saved twice.
    EXPECT_FALSE(CloseDown());
    EXPECT_EQ(m_host.settingsSaved, 1);
    // TearDown calls IsLoaded on each entry, which would now read freed memory.
    m_files.clear();  // deleted with the tree
}

TEST_F(ClosingTest, AWorkerThatOutlivesTheBoundIsNamedAndLeavesTheTreeAlone)
{
    // The limits are far shorter than the worker's 3000 ms, so CloseDown has to give up on it: it
    // returns within 2 seconds while the worker is still running.
    SetCloseDownLimits({300, 100, 1000});
    CSlowWorker worker(3000);
    ASSERT_TRUE(worker.Start());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(CloseDown());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(worker.IsRunning());
    EXPECT_GT(m_host.dispatches, 0);
    // Both files stay in the tree, since a thread that is still running might be using them.
    // m_files therefore remains valid for TearDown.
    EXPECT_EQ(m_root->GetChildCount(), 2);
    // The name comes from GetThreadClassName, so the log tells which worker held up the close.
    EXPECT_NE(m_scratch.LogText().find("CSlowWorker"), std::string::npos) << m_scratch.LogText();
    // Waits out the worker's remaining time, so that it has ended before TearDown frees the tree.
    worker.Join();
}

TEST_F(ClosingTest, CloseDownDoesNothingBeforeTheStartUpHasFinished)
{
    SetStartupFinished(false);
    EXPECT_FALSE(CloseDown());
    // A call refused this early does not count as the one run.
    EXPECT_FALSE(HasCloseDownRun());
    EXPECT_EQ(m_host.settingsSaved, 0);
}
