/*
 * Sends real key presses to a shown main window and checks who gets them: a command of the frame
 * or the focused window. A test registers counting handlers with SetCommandHandler, moves the
 * focus with Focus, then presses keys with Key, which also runs the event loop so that the results
 * are there to compare. The focus has to be settled before the first key, since the outcome
 * depends on which window holds it.
 */
#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/CommandRouting.h"
#include "MainFrameFixture.h"
#include "topics/CollData.h"

namespace {

// A window that, like the selector, takes every key it is given; or lets them all pass.
class CKeyWindow : public wxWindow
{
public:
    CKeyWindow(wxWindow* parent, bool takesKeys) : wxWindow(parent, wxID_ANY, wxPoint(10, 10), wxSize(200, 100), wxWANTS_CHARS)
    {
        Bind(wxEVT_KEY_DOWN, [this, takesKeys](wxKeyEvent& event) {
            const int key = event.GetKeyCode();
            // Modifiers arrive as key presses of their own. Recording the Ctrl of "ctrl+z" would
            // make the checks for an empty list fail although the accelerator worked.
            if (key != WXK_CONTROL && key != WXK_SHIFT && key != WXK_ALT)
                keys.push_back(key);
            if (!takesKeys)
                event.Skip();
        });
        Bind(wxEVT_CHAR, [takesKeys](wxKeyEvent& event) {
            if (!takesKeys)
                event.Skip();
        });
    }
    std::vector<int> keys;
};

} // namespace

class MainFrameKeysTest : public CMainFrameTest
{
protected:
    // At the highest level the menus hold every entry, with every shortcut text.
    std::string SettingsFileText() const override { return "\r\n[Misc]\r\nCurrentComplexityLevel=4\r\n"; }

    // Waits until the focus has really moved, as SetFocus may take effect only after further
    // events. A timeout is recorded as a failure, but the window is still returned.
    template <class Window> Window* Focus(Window* window)
    {
        m_frame->Raise();
        window->SetFocus();
        EXPECT_TRUE(RunEventsUntil([&] { return wxWindow::FindFocus() == window; }));
        return window;
    }
    // A failing ASSERT leaves only this helper; the calling test goes on with its next line.
    void Key(const std::string& keys)
    {
        ASSERT_TRUE(XDoTool("key " + keys));
        RunEventsFor(150);
    }
};

TEST_F(MainFrameKeysTest, MenuShortcutsRunTheirCommandsWhileAWindowThatTakesEveryKeyHasTheFocus)
{
    struct Case { const char* keys; int command; };
    const Case cases[] = {
        {"F7", 771}, {"F11", 773}, {"ctrl+z", 57643}, {"ctrl+shift+z", 57644}, {"ctrl+shift+j", 739},
        {"alt+Left", 104}, {"ctrl+alt+t", 805}, {"shift+Delete", 57635}, {"ctrl+Insert", 57634},
    };
    std::vector<int> runs;
    for (const Case& c : cases)
        m_frame->SetCommandHandler(c.command, [&runs, command = c.command] { runs.push_back(command); });
    CKeyWindow* selector = Focus(new CKeyWindow(m_frame->GetWorkspace(), true));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Emptied for each case, so the comparison demands exactly one run: F7 must give {771},
        // and a command run twice would give {771, 771} and fail.
        runs.clear();
        Key(c.keys);
        EXPECT_EQ(runs, std::vector<int>{c.command});
    }
    EXPECT_TRUE(selector->keys.empty()) << "an accelerator never reaches the focused window";
}

TEST_F(MainFrameKeysTest, ADisabledCommandDoesNotRunAndItsKeyIsUsedUp)
{
    int runs = 0;
    bool enabled = false;
    // The update handler reads the flag by reference, so setting it later enables the command
    // without registering it again.
    m_frame->SetCommandHandler(771, [&] { ++runs; }, [&](wxUpdateUIEvent& event) { event.Enable(enabled); });
    CKeyWindow* window = Focus(new CKeyWindow(m_frame->GetWorkspace(), false));
    Key("F7");
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(window->keys.empty());
    // The second press shows that F7 does lead to this command, so the zero above came from the
    // disabled state.
    enabled = true;
    Key("F7");
    EXPECT_EQ(runs, 1);
}

TEST_F(MainFrameKeysTest, KeysThatTypeOrEditTextStayWithTheFocusedWindowEvenWhenItLetsThemPass)
{
    // The menus show "Del", "F2 or Enter", "+" and "Shift+Plus"; none of them is an accelerator.
    int runs = 0;
    for (int command : {737, 852, 788, 1418, 1413})
        m_frame->SetCommandHandler(command, [&] { ++runs; });
    CKeyWindow* window = Focus(new CKeyWindow(m_frame->GetWorkspace(), false));
    for (const char* keys : {"Delete", "Return", "plus", "shift+plus"})
        Key(keys);
    EXPECT_EQ(runs, 0);
    auto received = [&](int key) { return std::count(window->keys.begin(), window->keys.end(), key) == 1; };
    EXPECT_TRUE(received(WXK_DELETE));
    EXPECT_TRUE(received(WXK_RETURN));
    Key("F2");
    EXPECT_EQ(runs, 1) << "F2 of \"F2 or Enter\" is one";
}

TEST_F(MainFrameKeysTest, AFocusedTextBoxTakesTheEditKeysBeforeTheItemCommands)
{
    int itemCommands = 0;
    for (int command : {57634, 57635, 57637, 57642})
        m_frame->SetCommandHandler(command, [&] { ++itemCommands; });
    auto* edit = new wxTextCtrl(m_frame->GetWorkspace(), wxID_ANY, "caption text", wxPoint(10, 10), wxSize(200, 30));
    Focus(edit);
    // With no selection at the start, ctrl+x can empty the box only if ctrl+a selected the text.
    // The paste then has to bring the same text back from the clipboard.
    edit->SetInsertionPointEnd();
    Key("ctrl+a");
    Key("ctrl+x");
    EXPECT_EQ(edit->GetValue(), "");
    Key("shift+Insert");
    EXPECT_EQ(edit->GetValue(), "caption text");
    EXPECT_EQ(itemCommands, 0);
}

TEST_F(MainFrameKeysTest, AnAcceleratorOrAMenuOfTheBarForgetsTheContextMenusItem)
{
    CCollectionData item;
    m_frame->SetCommandHandler(771, [] {});
    Focus(new CKeyWindow(m_frame->GetWorkspace(), true));
    SetContextElement(&item);
    Key("F7");
    EXPECT_EQ(GetContextElement(), nullptr);

    SetContextElement(&item);
    Focus(new CKeyWindow(m_frame->GetWorkspace(), false));
    ASSERT_TRUE(MovePointerTo(m_frame, wxPoint(400, 300)));
    Key("alt+f");
    Key("Escape");
    EXPECT_EQ(GetContextElement(), nullptr);
    // The item is a local of this test, so the global pointer must not outlive it, even when a
    // check above has failed.
    SetContextElement(nullptr);
}
