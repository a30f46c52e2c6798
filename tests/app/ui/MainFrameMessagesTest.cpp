#include <gtest/gtest.h>

#include "MainFrameFixture.h"
#include "foundation/CommandIds.h"
#include "platform/HotKeys.h"
#include "platform/X11HotKeys.h"
#include "platform/ui/WxCommandId.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Xlib defines None, Bool and Status as macros: after the rest.
#include <X11/Xlib.h>

namespace {

// A window of the workspace that counts the locate-caret commands it gets.
class CLocateCounter : public wxWindow
{
public:
    CLocateCounter(wxWindow* parent, int x) : wxWindow(parent, wxID_ANY, wxPoint(x, 10), wxSize(100, 80))
    {
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
            if (WxIdToCommand(event.GetId()) == ID_LOCATE_CARET)
                ++located;
        });
    }
    int located = 0;
};

} // namespace

class MainFrameMessagesTest : public CMainFrameTest
{
protected:
    void SetUp() override
    {
        CMainFrameTest::SetUp();
        m_first = new CLocateCounter(m_frame->GetWorkspace(), 10);
        m_second = new CLocateCounter(m_frame->GetWorkspace(), 200);
        m_frame->SetCommandHandler(ID_LOCATE_CARET, [this] { ++m_routed; });
        // Whatever the display sent so far, the program counts as active afterwards.
        Activate(true);
        Activate(true);
        ASSERT_TRUE(m_frame->IsProgramActive());
    }
    void Activate(bool on)
    {
        wxActivateEvent event(wxEVT_ACTIVATE, on);
        event.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(event);
        RunEventsFor(100);
    }
    void ResetCounts() { m_first->located = m_second->located = m_routed = 0; }

    CLocateCounter* m_first = nullptr;
    CLocateCounter* m_second = nullptr;
    int m_routed = 0;
};

// Leaving for another program remembers the focus; coming back returns it, and the window that
// has it alone is asked to show its caret (the command is not routed on).
TEST_F(MainFrameMessagesTest, ComingBackReturnsTheFocusAndLocatesItsCaret)
{
    m_first->SetFocus();
    RunEventsFor(100);
    Activate(false);
    EXPECT_FALSE(m_frame->IsProgramActive());
    m_second->SetFocus();
    ResetCounts();
    Activate(true);
    EXPECT_TRUE(m_frame->IsProgramActive());
    EXPECT_EQ(m_first->located, 1);
    EXPECT_EQ(m_second->located, 0);
    EXPECT_EQ(m_routed, 0);
    EXPECT_TRUE(RunEventsUntil([this] { return wxWindow::FindFocus() == m_first; }, 1000));

    // An activation that does not change the program's state does nothing.
    ResetCounts();
    Activate(true);
    EXPECT_EQ(m_first->located + m_second->located + m_routed, 0);
}

// A click that activates the window puts the focus where it was clicked and asks for no caret.
TEST_F(MainFrameMessagesTest, AnActivatingClickKeepsItsFocusAndLocatesNothing)
{
    m_first->SetFocus();
    RunEventsFor(100);
    Activate(false);
    ResetCounts();
    wxActivateEvent event(wxEVT_ACTIVATE, true);
    event.SetEventObject(m_frame);
    m_frame->ProcessWindowEvent(event);
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetEventObject(m_second);
    m_second->ProcessWindowEvent(click);
    m_second->SetFocus();
    RunEventsFor(150);
    EXPECT_TRUE(m_frame->IsProgramActive());
    EXPECT_EQ(m_first->located + m_second->located + m_routed, 0);
    EXPECT_TRUE(RunEventsUntil([this] { return wxWindow::FindFocus() == m_second; }, 1000));
}

// The display's input focus goes to another client's window and comes back to the main window.
TEST_F(MainFrameMessagesTest, TheDisplaysFocusLeavingAndComingBackActivatesTheProgram)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window other = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 50, 50, 0, 0, 0);
    XMapWindow(display, other);
    XSync(display, False);
    m_first->SetFocus();
    RunEventsFor(200);
    std::string frame;
    if (FILE* found = popen(("xdotool search --onlyvisible --pid " + std::to_string(getpid()) + " --name '^Korvane$' 2>/dev/null").c_str(), "r")) {
        char id[64] = {};
        if (std::fgets(id, sizeof id, found))
            frame = std::to_string(std::atol(id));
        pclose(found);
    }
    ASSERT_FALSE(frame.empty());
    ASSERT_TRUE(XDoTool("windowfocus --sync " + frame));
    RunEventsFor(200);
    ASSERT_TRUE(m_frame->IsProgramActive());

    XSetInputFocus(display, other, RevertToParent, CurrentTime);
    XSync(display, False);
    EXPECT_TRUE(RunEventsUntil([this] { return !m_frame->IsProgramActive(); }, 2000));
    ResetCounts();
    ASSERT_TRUE(XDoTool("windowfocus --sync " + frame));
    EXPECT_TRUE(RunEventsUntil([this] { return m_frame->IsProgramActive() && m_first->located == 1; }, 2000));
    EXPECT_EQ(m_second->located, 0);
    XDestroyWindow(display, other);
    XCloseDisplay(display);
}

// The hot key that brings the program forward shows a hidden main window, by real keys.
TEST_F(MainFrameMessagesTest, TheActivateHotKeyShowsTheHiddenWindow)
{
    ASSERT_TRUE(m_frame->GetHotKeys().Register(2, 'I', MOD_CONTROL | MOD_SHIFT));
    m_frame->Hide();
    RunEventsFor(100);
    ASSERT_TRUE(XDoTool("key ctrl+shift+i"));
    EXPECT_TRUE(RunEventsUntil([this] { return m_frame->IsShown(); }, 3000));
}

// With RunInSysTray the window is hidden on close only where an icon can bring it back; without
// a notification area it stays on the screen.
TEST_F(MainFrameMessagesTest, ClosingIntoTheNotificationAreaKeepsTheWindowWithoutOne)
{
    theAppSettings.runInSysTray = true;
    ASSERT_FALSE(m_frame->IsAppTrayIconShown());
    m_frame->Close();
    RunEventsFor(200);
    EXPECT_FALSE(HasCloseDownRun());
    EXPECT_TRUE(m_frame->IsShown());
    theAppSettings.runInSysTray = false;
}
