#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "app/AppSettings.h"
#include "app/AppRootFiles.h"
#include "app/BarSettings.h"
#include "app/Closing.h"
#include "app/ui/MainFRM.h"
#include "datafiles/FileData.h"
#include "datafiles/FilePasswords.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "foundation/ui/PopupWarning.h"
#include "support/ElementHosts.h"
#include "support/ScratchDataFolder.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"
#include "topics/CollData.h"

namespace {

// A root data file holding two data files, each changed since its last save.
class MainFrameCloseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        ASSERT_TRUE(m_scratch.Create("kvclose"));
        theBarSettings = CBarSettings{};
        theAppSettings = CAppSettings{};
        ResetCloseDownForTest();
        SetCloseDownLimits({});
        BindTestUiThread();
        InstallElementHosts(&m_rootHost);
        std::vector<CFileData*> files;
        m_root = MakeRootWithFiles(m_scratch.Path(), {"a.kvb", "b.kvb"}, files);
        m_rootHost.root = m_root.get();
        for (CFileData* file : files) {
            file->AppendChild(new CCollectionData);
            m_paths.push_back(file->GetFullPath());
        }
        m_frame = new CMainFrame;
        m_frame->Show();
        ASSERT_TRUE(RunEventsUntil([this] { return m_frame->IsShownOnScreen(); }));
        WaitForUiQuiet(); // the window manager has placed it
        m_frameGone = false;
        m_frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
            if (event.GetEventObject() == m_frame)
                m_frameGone = true;
            event.Skip();
        });
    }
    void TearDown() override
    {
        if (m_frame && !m_frameGone)
            m_frame->Destroy();
        RunEventsFor(50);
        m_rootHost.root = nullptr;
        if (m_root)
            m_root->Close(false);
        m_root.reset();
        RestoreElementHosts();
        ResetCloseDownForTest();
        SetCloseDownLimits({});
        m_scratch.Remove();
    }

    // The host must not answer a root that is gone: loading a file asks it.
    void ReleaseRoot()
    {
        m_rootHost.root = nullptr;
        m_root.reset();
    }

    // The children a data file's file holds, read by a fresh item after the program let go.
    static int ChildrenOnDisk(const std::string& path)
    {
        CFileData file;
        file.SetPath(path);
        if (file.LoadWithProgress(OF_NO_CREATE) != 0)
            return -1;
        const int count = file.GetChildCount();
        file.Close(false);
        return count;
    }

    CScratchDataFolder m_scratch;
    CRootHost m_rootHost;
    CTestMessageHost m_messages;
    std::unique_ptr<CRootFileData> m_root;
    std::vector<std::string> m_paths;
    CMainFrame* m_frame = nullptr;
    bool m_frameGone = false;
};

// Ignores the request to stop for a while.
class CStubbornWorker : public ThKvw
{
public:
    ~CStubbornWorker() override { Join(); }
    std::string GetThreadClassName() const override { return "CStubbornWorker"; }

protected:
    int Run() override
    {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        return 0;
    }
};

} // namespace

TEST_F(MainFrameCloseTest, ClosingSavesBothChangedDataFilesAndTheWindowGoes)
{
    ASSERT_TRUE(m_frame->Close());
    ASSERT_TRUE(RunEventsUntil([this] { return m_frameGone; }));
    EXPECT_TRUE(HasCloseDownRun());
    ReleaseRoot();  // its children went with the closing routine
    for (const std::string& path : m_paths)
        EXPECT_EQ(ChildrenOnDisk(path), 1) << path;
}

TEST_F(MainFrameCloseTest, NoticesStillWaitingGoWithTheClosedWindow)
{
    PopupWarningQueue().Clear();
    PopupWarningQueue().Add("The first notice", NoticeKind::Warning);
    PopupWarningQueue().Add("The second notice", NoticeKind::Error);
    ASSERT_TRUE(m_frame->Close());
    ASSERT_TRUE(RunEventsUntil([this] { return m_frameGone; }));
    EXPECT_EQ(PopupWarningQueue().GetCount(), 0u);
}

TEST_F(MainFrameCloseTest, AWindowDestroyedWithoutItsCloseStillSavesBothFiles)
{
    PopupWarningQueue().Add("A notice", NoticeKind::Information);
    m_frame->Destroy();
    ASSERT_TRUE(RunEventsUntil([this] { return m_frameGone; }));
    EXPECT_EQ(PopupWarningQueue().GetCount(), 0u) << "the waiting notice went with the window";
    ReleaseRoot();
    for (const std::string& path : m_paths)
        EXPECT_EQ(ChildrenOnDisk(path), 1) << path;
}

TEST_F(MainFrameCloseTest, AWorkerStillRunningIsWaitedForWithinTheBound)
{
    SetCloseDownLimits({500, 100, 1000});
    CStubbornWorker worker;
    ASSERT_TRUE(worker.Start());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(m_frame->Close());
    // The limits add up to 1.6 s; a wait without end would run past the loop's 10 s. The margin
    // between them keeps a loaded machine from failing the test.
    ASSERT_TRUE(RunEventsUntil([this] { return m_frameGone; }, 10000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(6000));
    EXPECT_TRUE(worker.IsRunning());
    EXPECT_NE(m_scratch.LogText().find("CStubbornWorker"), std::string::npos);
    // The tree stays while the worker may use it; the data files were saved before.
    EXPECT_EQ(m_root->GetChildCount(), 2);
    worker.Join();
}
