/*
 * Checks the pixel layout of a shown main window: selector pane, splitter, workspace and label
 * strip, at the start, after mouse drags, after a resize and with the selector on top. A plain
 * list box fills the selector pane, so no real selector is needed. SetUp plays through the
 * start-up and ends with a layout, which gives the tests a selector 220 pixels wide to count from.
 * Sizes that follow from window or mouse events are waited for by running the event loop.
 */
#include <gtest/gtest.h>

#include <wx/listbox.h>

#include <cstdlib>
#include <string>

#include "app/AppSettings.h"
#include "app/BarSettings.h"
#include "app/Closing.h"
#include "app/ui/MainFRM.h"
#include "app/ui/MarkWindow.h"
#include "datafiles/FilePasswords.h"
#include "support/ScratchDataFolder.h"
#include "support/WxTestLoop.h"

namespace {

// A list box in place of the selector; no contexts pane and no commands of the folders above.
class CTestFrameParts : public IMainFrameParts
{
public:
    wxWindow* MakeSelectorWindow(wxWindow* pane) override
    {
        // The window name is what the layout test searches for below the pane.
        return new wxListBox(pane, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                             "testSelector");
    }
    wxWindow* MakeContextPane(wxWindow*) override { return nullptr; }
    void InstallCommands(CMainFrame&) override {}
    int ChooseToolbarButton(wxWindow*, const std::vector<int>&) override { return -1; }
};

class MainFrameLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        ASSERT_TRUE(m_scratch.Create("kvlayout"));
        theBarSettings = CBarSettings{};
        theAppSettings = CAppSettings{};
        ResetCloseDownForTest();  // a frame of an earlier test ran the closing routine
        // Cleared before the frame exists, so that its creation and first size events run as
        // during a start-up.
        SetStartupFinished(false);
        m_frame = new CMainFrame(&m_parts);
        m_frame->GetLayoutSettings().stillSelectorWidth = 220;
        m_frame->SetSize(wxSize(900, 640));
        m_frame->Show();
        ASSERT_TRUE(RunEventsUntil([this] { return m_frame->IsShownOnScreen(); }));
        WaitForUiQuiet(); // the window manager has placed it
        RunEventsFor(300);
        // As at the end of the start-up: the first layout comes with the window's real size.
        SetStartupFinished(true);
        m_frame->LayoutPanes();
        RunEventsFor(200);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        // Destroy may put off the deletion of a top-level window to the event loop. Running it
        // here lets the frame go while m_parts, which it was given by address, still exists.
        RunEventsFor(50);
        // The flag is global; a test that failed early in SetUp would otherwise leave it false for
        // the next ones.
        SetStartupFinished(true);
        m_scratch.Remove();
    }

    // Looks the window up anew on each call and gives null when there is none, which is how a test
    // sees that the labels are gone.
    CMarkWindow* Labels() const
    {
        return dynamic_cast<CMarkWindow*>(wxWindow::FindWindowByName("kvScreenLabels", m_frame));
    }

    CScratchDataFolder m_scratch;
    CTestFrameParts m_parts;
    CMainFrame* m_frame = nullptr;
};

} // namespace

TEST_F(MainFrameLayoutTest, SelectorSplitterAndWorkspaceShareTheWorkArea)
{
    wxWindow* pane = m_frame->GetSelectorPane();
    wxWindow* workspace = m_frame->GetWorkspace();
    wxWindow* splitter = m_frame->FindWindow(ID_MAIN_SPLITTER);
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(pane->GetSize().x, 220);
    EXPECT_EQ(splitter->GetPosition().x, 220);
    // The splitter takes 3 pixels: 220 + 3 = 223.
    EXPECT_EQ(workspace->GetPosition().x, 223);
    // GetRight is the last column inside the rectangle, so one more must equal the width of the
    // parent: the workspace reaches its edge without a gap.
    EXPECT_EQ(workspace->GetRect().GetRight() + 1, workspace->GetParent()->GetClientSize().x);

    wxWindow* selector = wxWindow::FindWindowByName("testSelector", pane);
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(RunEventsUntil([&] { return selector->GetSize() == pane->GetClientSize(); }));

    CMarkWindow* labels = Labels();
    ASSERT_NE(labels, nullptr);
    EXPECT_EQ(pane->GetPosition().y, kScreenLabelsHeight);
    EXPECT_EQ(labels->GetSelectorSpan(), 220);
}

TEST_F(MainFrameLayoutTest, DraggingTheSplitterWithTheMouseResizesTheSelector)
{
    wxWindow* splitter = m_frame->FindWindow(ID_MAIN_SPLITTER);
    ASSERT_NE(splitter, nullptr);
    // The bar's near edge goes where the pointer is; the bar itself moves on the drop.
    const wxPoint grab = splitter->ClientToScreen(wxPoint(0, 200));
    // Takes screen coordinates, hence the ClientToScreen for the grab point.
    auto moveTo = [](const wxPoint& point) {
        return XDoTool("mousemove " + std::to_string(point.x) + " " + std::to_string(point.y));
    };
    ASSERT_TRUE(moveTo(grab));
    ASSERT_TRUE(XDoTool("mousedown 1"));
    // Events run between the steps so that the window sees a press, two moves and a release, and
    // not just the final position.
    RunEventsFor(100);
    ASSERT_TRUE(moveTo(grab + wxPoint(60, 0)));
    RunEventsFor(100);
    ASSERT_TRUE(moveTo(grab + wxPoint(120, 0)));
    RunEventsFor(100);
    // The pointer is already 120 pixels to the right, yet the width stays until the button is
    // released.
    EXPECT_EQ(m_frame->GetSelectorPane()->GetSize().x, 220);
    ASSERT_TRUE(XDoTool("mouseup 1"));
    // 220 + 120 = 340, and with the bar's 3 pixels the workspace starts at 343.
    ASSERT_TRUE(RunEventsUntil([&] { return m_frame->GetSelectorPane()->GetSize().x == 340; }))
        << m_frame->GetSelectorPane()->GetSize().x;
    EXPECT_EQ(m_frame->GetLayoutSettings().stillSelectorWidth, 340);
    EXPECT_EQ(m_frame->GetWorkspace()->GetPosition().x, 343);

    // A drag to the far left collapses the selector to 4 pixels.
    ASSERT_TRUE(MovePointerTo(splitter, wxPoint(1, 200)));
    ASSERT_TRUE(XDoTool("mousedown 1"));
    RunEventsFor(100);
    // One pixel right of the pane's left edge, far less than a usable width. The height of the
    // first grab still fits, as the bar moved only sideways.
    ASSERT_TRUE(moveTo(wxPoint(m_frame->GetSelectorPane()->GetScreenPosition().x + 1, grab.y)));
    RunEventsFor(100);
    ASSERT_TRUE(XDoTool("mouseup 1"));
    EXPECT_TRUE(RunEventsUntil([&] { return m_frame->GetSelectorPane()->GetSize().x == kCollapsedSelectorSize; }))
        << m_frame->GetSelectorPane()->GetSize().x;
    EXPECT_EQ(m_frame->GetLayoutSettings().stillSelectorType, SELECTOR_COLLAPSED);
}

TEST_F(MainFrameLayoutTest, AWiderWindowKeepsTheSelectorsShareAndLabelsGoWithTheSelectorOnTop)
{
    // Measured, not assumed, because borders and the window manager decide how much of the frame's
    // size is left inside.
    const int before = m_frame->GetWorkspace()->GetParent()->GetClientSize().x;
    m_frame->SetSize(wxSize(900 + 400, 640));
    ASSERT_TRUE(RunEventsUntil([&] { return m_frame->GetWorkspace()->GetParent()->GetClientSize().x > before; }));
    RunEventsFor(100);
    const int after = m_frame->GetWorkspace()->GetParent()->GetClientSize().x;
    // The selector grows in proportion: if the area went from 900 to 1300, 220 would become 317.8.
    // The tolerance of 1 allows for whole pixels.
    EXPECT_NEAR(m_frame->GetSelectorPane()->GetSize().x, 220.0 * after / before, 1.0);

    m_frame->GetLayoutSettings().selectorLocation = SELECTOR_TOP;
    m_frame->LayoutPanes();
    // No events run after LayoutPanes, so the label window has to be gone by the time that call
    // returns.
    EXPECT_EQ(Labels(), nullptr);
    EXPECT_EQ(m_frame->GetSelectorPane()->GetPosition().y, 0);
    EXPECT_EQ(m_frame->GetWorkspace()->GetPosition().x, 0);
}
