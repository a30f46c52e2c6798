/*
 * Runs the real main window and checks its status bar, its command routing and its position
 * indicators. Worker threads take a pane or send text while the test thread runs the event loop,
 * so each effect is awaited with RunEventsUntil and not read straight after the call. The command
 * tests move the keyboard focus between windows, post a command and count which handler ran. The
 * last test feeds the indicators from the global current element and a selection callback, both of
 * which it takes away again before the objects behind them are destroyed.
 */
#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/AppSettings.h"
#include "app/BarSettings.h"
#include "app/Closing.h"
#include "app/CommandRouting.h"
#include "app/ui/MainFRM.h"
#include "app/ui/OurStatusBar.h"
#include "datafiles/FilePasswords.h"
#include "foundation/FoundationHost.h"
#include "foundation/ProgressCtrl.h"
#include "foundation/Threads.h"
#include "platform/ui/WxCommandId.h"
#include "MainFrameFixture.h"
#include "support/ScratchDataFolder.h"
#include "support/WxTestLoop.h"
#include "topics/CollData.h"

namespace {

using MainFrameStatusTest = CMainFrameTest;

// Takes a pane with a progress bar, moves it along, and gives it back when told to end.
class CPaneWorker : public ThKvw
{
public:
    // Ends the thread before the members it uses are destroyed. This also covers a test that
    // leaves early through a failed ASSERT, where nobody else sets finish.
    ~CPaneWorker() override
    {
        finish = true;
        Join();
    }
    std::atomic<bool> finish{false};
    std::atomic<int> pane{0};

protected:
    int Run() override
    {
        // The pane number is stored before the progress is set, so a non-zero value tells the test
        // that the pane exists, not that its text has arrived. Zero is the value for no pane yet.
        pane = AddStatusPane(true);
        if (XProgressCtrl* progress = GetProgressCtrl()) {
            progress->SetText("Saving test.kvb");
            progress->SetPos(40);
        }
        // Looks every 10 ms for either way to end: the test's own flag or a stop request made
        // through the base class.
        while (!finish && !IsStopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        RemoveStatusPane();
        return 0;
    }
};

} // namespace

TEST_F(MainFrameStatusTest, AWorkersPaneAppearsWithItsProgressAndGoes)
{
    XStatusBar* bar = m_frame->GetOurStatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(&FoundationHost().statusBar.Get(), bar);
    EXPECT_EQ(bar->GetPaneWidth(1), 0);

    auto worker = std::make_unique<CPaneWorker>();
    ASSERT_TRUE(worker->Start());
    // The event loop runs while the test waits, so work the worker leaves to the window thread can
    // be done. The first pane handed to a worker is 1; pane 0 carries the messages.
    ASSERT_TRUE(RunEventsUntil([&] { return worker->pane != 0; }));
    ASSERT_EQ(worker->pane, 1);
    EXPECT_TRUE(bar->IsWorkerPaneUsed(1));
    EXPECT_GT(bar->GetPaneWidth(1), 20);
    wxRect field;
    ASSERT_TRUE(bar->GetFieldRect(1, field));
    EXPECT_NEAR(field.width, bar->GetPaneWidth(1), 4);  // the field less its borders
    // The progress is drawn by a window of the user-interface thread lying on the pane.
    wxWindow* progress = bar->FindWindow(1);
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(RunEventsUntil([&] { return progress->GetRect().Intersects(field); }));

    worker->finish = true;
    // The pane is seen to go while the worker object still exists, so it is Run that gave it back
    // and not the destructor.
    ASSERT_TRUE(RunEventsUntil([&] { return !bar->IsWorkerPaneUsed(1); }));
    worker.reset();
    RunEventsFor(50);
    EXPECT_EQ(bar->GetPaneWidth(1), 0);
    EXPECT_EQ(bar->FindWindow(1), nullptr);
}

TEST_F(MainFrameStatusTest, TextFromAWorkerReachesTheMessagePane)
{
    XStatusBar* bar = m_frame->GetOurStatusBar();
    // The window thread stands still in join while this call is made, so the call has to return
    // without waiting for that thread; the text arrives only when events run afterwards.
    std::thread worker([bar] { bar->SetPaneTextSafe("Receiving mail ...", 0); });
    worker.join();
    EXPECT_TRUE(RunEventsUntil([&] { return bar->GetStatusText(0) == "Receiving mail ..."; }));
}

namespace {

// A window that handles one command and records its updates.
class CHandlingWindow : public wxTextCtrl
{
public:
    // The count lives in the test and is held by reference, so no command may reach this window
    // once the test's variables are gone.
    CHandlingWindow(wxWindow* parent, int command, int& runs) : wxTextCtrl(parent, wxID_ANY), m_runs(runs)
    {
        // Bound to the id of this one command: any other command passes this window by and goes on
        // along the route.
        Bind(wxEVT_MENU, [this](wxCommandEvent&) { ++m_runs; }, CommandToWxId(static_cast<std::uint32_t>(command)));
    }

private:
    int& m_runs;
};

} // namespace

TEST_F(MainFrameStatusTest, TheFocusedWindowTakesACommandBeforeTheMainWindowAndOnlyWhileAccepting)
{
    constexpr int kCommand = 741;
    int frameRuns = 0, focusRuns = 0;
    m_frame->SetCommandHandler(kCommand, [&] { ++frameRuns; });
    auto* focused = new CHandlingWindow(m_frame->GetWorkspace(), kCommand, focusRuns);
    focused->SetSize(10, 10, 200, 30);
    focused->SetFocus();
    ASSERT_TRUE(RunEventsUntil([&] { return wxWindow::FindFocus() == focused; }));

    m_frame->PostCommand(kCommand);
    ASSERT_TRUE(RunEventsUntil([&] { return focusRuns == 1; }));
    EXPECT_EQ(frameRuns, 0);

    // The workspace has no handler for the command, so with the focus there the same command goes
    // on to the frame's handler and focusRuns stays behind.
    m_frame->GetWorkspace()->SetFocus();
    RunEventsFor(50);
    m_frame->PostCommand(kCommand);
    ASSERT_TRUE(RunEventsUntil([&] { return frameRuns == 1; }));

    // Before the start-up has finished a command that no focused window takes is swallowed.
    SetStartupFinished(false);
    m_frame->PostCommand(kCommand);
    RunEventsFor(100);
    // The flag is put back before the check, so the other tests find the program started whatever
    // the result. The count of 1 is still the run from the step before.
    SetStartupFinished(true);
    EXPECT_EQ(frameRuns, 1);
}

TEST_F(MainFrameStatusTest, CtrlShiftLSendsGoToLinkFromAnyWindowOfTheProgram)
{
    int links = 0;
    m_frame->SetCommandHandler(929, [&] { ++links; });
    auto* edit = new wxTextCtrl(m_frame->GetWorkspace(), wxID_ANY);
    edit->SetSize(10, 10, 200, 30);
    // The keys sent by xdotool go to the window that has the display's focus, so the frame comes
    // forward before the field takes the focus inside it.
    m_frame->Raise();
    edit->SetFocus();
    ASSERT_TRUE(RunEventsUntil([&] { return wxWindow::FindFocus() == edit; }));
    ASSERT_TRUE(XDoTool("key ctrl+shift+l"));
    EXPECT_TRUE(RunEventsUntil([&] { return links == 1; }));
    EXPECT_TRUE(edit->GetValue().empty()) << "the key is consumed";
}

TEST_F(MainFrameStatusTest, IndicatorsShowTheCurrentItemsPlaceAndTheSelection)
{
    auto shown = [this](int pane) { return m_frame->GetOurStatusBar()->GetStatusText(pane).Strip(wxString::both); };
    CCollectionData root;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(root.AppendChild(new CCollectionData), INSERT_OK);
    struct Case { CElementData* current; const char* position; };
    // Children are counted from the bottom: of the three, index 2 is the first line and index 0
    // the last, so GetChild(0, 1) shows as 3 of 3. The root itself has no place among them and
    // shows a word instead.
    const Case cases[] = {
        {root.GetChild(2, 1), "1 of 3"}, // the topic's top line
        {root.GetChild(0, 1), "3 of 3"},
        {&root, "Overview"},
    };
    for (const Case& c : cases) {
        CElementData::CurrentElement = c.current;
        m_frame->UpdateIndicators();
        EXPECT_EQ(shown(PANE_POSITION), c.position);
    }
    EXPECT_EQ(shown(PANE_STATE), "ALL");

    // With two elements selected the pane gives the size of the selection, 2 of 3, in place of the
    // current element's own position.
    std::vector<CElementData*> selected{root.GetChild(0, 1), root.GetChild(1, 1)};
    m_frame->SetSelectionSource([&] { return selected; });
    CElementData::CurrentElement = root.GetChild(1, 1);
    m_frame->UpdateIndicators();
    EXPECT_EQ(shown(PANE_POSITION), "selected 2 of 3");
    // The source refers to a local vector and the current element is a child of a local root, so
    // both are cleared before these go out of scope.
    m_frame->SetSelectionSource({});
    CElementData::CurrentElement = nullptr;
}
