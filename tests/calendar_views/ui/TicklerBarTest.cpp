// The tickler bar in a frame that answers its command as the main window does: a click on a cell
// sets the current note's tickler through command 1548, the enabling update reports it back and
// frames the cell, the clear box removes it.

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <cstdlib>
#include <ctime>

#include "calendar_views/TicklerCells.h"
#include "calendar_views/ui/TicklerBar.h"
#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "commands/TestCommandSelector.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/CommandIds.h"
#include "foundation/DateUtil.h"
#include "foundation/Threads.h"
#include "platform/ui/WxCommandId.h"
#include "support/ScreenCapture.h"
#include "support/DialogSteps.h"
#include "support/WxTestLoop.h"
#include "topics/CollData.h"
#include "support/ElementHosts.h"

namespace {

class RootAnswer : public IElementHost
{
public:
    CTestRootFile root;
};

// The main window's side of the bar: the time of its command, and the report of the item's.
class CBarWindow : public ICommandWindow
{
public:
    CTicklerBar* bar = nullptr;
    bool GetTicklerBoxTime(CTime& due, bool& none) override
    {
        due = bar->TakeSelectedTime();
        none = due.GetTime() == 0;
        return true;
    }
    void ShowTicklerTime(const CTime* due) override { bar->ShowTicklerTime(due ? *due : CTime()); }
};

class TicklerBarTest : public testing::Test
{
protected:
    void SetUp() override
    {
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
        SetThreadContext(&m_context);
        RegisterDocumentModel();
        m_root = new CCollectionData;
        m_host.root = m_root;
        ElementsHost().application.Install(&m_host);
        m_note = new CDocData;
        m_note->SetCaption("Call the garage");
        ASSERT_GE(m_root->AppendChild(m_note), 0);
        CElementData::CurrentElement = m_note;
        m_previousWindow = CommandsHost().window.Install(&m_window);

        m_frame = new wxFrame(nullptr, wxID_ANY, "kv-tickler-bar-" + std::to_string(::getpid()), wxPoint(0, 0),
                              wxSize(400, 120));
        TicklerBarData data;
        data.firstEightHours = 1;
        m_bar = new CTicklerBar(m_frame, ID_SET_SELECTION_TICKLER, wxRect(10, 10, 30 * 3 * 3 + 20, 21), data);
        // Wednesday 17 June 2026, 10:40.
        m_bar->SetClock([] { return CTime(2026, 6, 17, 10, 40, 0); });
        m_window.bar = m_bar;
        // As the main window: command 1548 and its enabling go to the main commands.
        const CMainCommand* command = FindMainCommand(ID_SET_SELECTION_TICKLER);
        ASSERT_NE(command, nullptr);
        const int id = CommandToWxId(ID_SET_SELECTION_TICKLER);
        m_frame->Bind(wxEVT_MENU, [command](wxCommandEvent&) { RunMainCommand(*command); }, id);
        m_frame->Bind(wxEVT_UPDATE_UI, [command](wxUpdateUIEvent& event) {
            event.Enable(UpdateMainCommand(*command).enabled);
        }, id);
        m_frame->Show();
        ASSERT_TRUE(WaitUntilPlaced(m_frame));
        RunEventsFor(200);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        RunEventsFor(50);
        CommandsHost().window.Install(m_previousWindow);
        CElementData::CurrentElement = nullptr;
        delete m_root;
        ElementsHost().application.Uninstall();
        SetThreadContext(nullptr);
    }
    // The screen point of a client x in the middle of the bar's height.
    wxPoint At(int x) const { return m_bar->ClientToScreen(wxPoint(x, m_bar->GetClientSize().y / 2)); }
    wxPoint CellPoint(int k) const
    {
        const wxSize client = m_bar->GetClientSize();
        const TicklerGeometry g = ComputeTicklerGeometry(client.x, client.y, m_bar->GetData());
        return At(k * g.cellWidth + g.cellWidth / 2);
    }

    CGlobalData m_context;
    CInstalledTestSelector m_selector;
    RootAnswer m_host;
    CBarWindow m_window;
    ICommandWindow* m_previousWindow = nullptr;
    CCollectionData* m_root = nullptr;
    CDocData* m_note = nullptr;
    wxFrame* m_frame = nullptr;
    CTicklerBar* m_bar = nullptr;
};

TEST_F(TicklerBarTest, AClickSetsTheNotesTicklerAndTheClearBoxRemovesIt)
{
    EXPECT_EQ(m_bar->GetClientSize().y % 2, 1) << "the height is odd";
    // The tip of the first day cell after the eight hours.
    ASSERT_TRUE(RunStepsUntil({PointerMoveTo(CellPoint(8)), DialogStep(PointerIsAt(CellPoint(8)), "mousemove_relative 1 0")},
                              [&] { return !m_bar->GetTipText().empty(); }));
    EXPECT_EQ(m_bar->GetTipText().rfind("Set tickler to Thu, ", 0), 0u) << m_bar->GetTipText();
    EXPECT_NE(m_bar->GetTipText().find(", 1 day from now"), std::string::npos) << m_bar->GetTipText();

    // Cell 9: Friday 19 June at midnight becomes the note's tickler.
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(CellPoint(9)), [&] {
        CTime due;
        return m_note->GetTicklerTime(due) && due == CTime(2026, 6, 19, 0, 0, 0);
    }));
    // The enabling update reports the note's tickler back: the bar holds it.
    ASSERT_TRUE(RunEventsUntil([&] { return m_bar->GetTicklerTime() == CTime(2026, 6, 19, 0, 0, 0); }));
    SaveCaptureIfAsked(CaptureScreen(wxRect(0, 0, 420, 140)), "KV_SHOT_TICKLER_BAR");

    // An hour cell: now 10:00 plus three hours.
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(CellPoint(2)), [&] {
        CTime due;
        return m_note->GetTicklerTime(due) && due == CTime(2026, 6, 17, 13, 0, 0);
    }));

    // The clear box removes it; the tip names the box.
    const TicklerGeometry g = ComputeTicklerGeometry(m_bar->GetClientSize().x, m_bar->GetClientSize().y, m_bar->GetData());
    ASSERT_TRUE(RunStepsUntil(ClickAtScreen(At((g.clearLeft + g.clearRight) / 2)), [&] {
        CTime due;
        return !m_note->GetTicklerTime(due);
    }));
    EXPECT_EQ(m_bar->GetTipText(), "Clear Tickler");
    ASSERT_TRUE(RunEventsUntil([&] { return m_bar->GetTicklerTime().GetTime() == 0; }));
}

} // namespace
