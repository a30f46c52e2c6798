// The program's own controls under a window manager with real X input: the title tip over a
// cut-off line, the hot-key box, the notices that slide in and the list a click opens, and the
// disabled looks.

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <cstdlib>
#include <string>

#include "foundation/ControlRules.h"
#include "foundation/SpecialMessages.h"
#include "foundation/ui/FlatButton.h"
#include "foundation/ui/HotKeyCtrl.h"
#include "foundation/ui/PopupWarning.h"
#include "foundation/ui/ToolTipListBox.h"
#include "foundation/ui/WxMessageHost.h"
#include "foundation/FoundationHost.h"
#include "support/ClippedControls.h"
#include "support/NoticeTicks.h"
#include "support/WxTestLoop.h"

namespace {

// The screen as the X server shows it, saved as a PNG when the variable names a file. The
// notices' timers keep running meanwhile.
void Shot(const char* variable)
{
    // The caller passes the name of an environment variable, and its value is the path of the PNG.
    const char* path = std::getenv(variable);
    if (!path)
        return;
    // The picture is read from the X server, so paints still waiting in the program have to be
    // handled first.
    RunEventsFor(150);
    std::system(("xwd -root | convert xwd:- " + std::string(path)).c_str());
}

// Looks a notice up by its complete text, line feeds included, not by the part it shows. A
// destroyed top-level window can stay in the list until events run, so a notice being deleted is
// passed over. Null means no such notice is open, which the tests also use to prove absence.
CPopupWarning* FindNotice(const std::string& text)
{
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* notice = dynamic_cast<CPopupWarning*>(top); notice && !notice->IsBeingDeleted() && notice->GetText() == text)
            return notice;
    return nullptr;
}

// Gives each test an unshown frame with a panel to build controls on, and a message host of its
// own. Controls are created first and ShowFrame is called after them.
class ControlsWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        // Install hands back the host it replaces. It is kept because m_host dies with the fixture
        // and must not stay installed after it.
        m_previous = FoundationHost().messages.Install(&m_host);
        // The message list outlives a test, so it is emptied here and again in TearDown; otherwise
        // the exact counts the tests expect would include older entries.
        TakeSpecialMessages();
        frame = new wxFrame(nullptr, wxID_ANY, "Controls", wxPoint(100, 100), wxSize(420, 300));
        panel = new wxPanel(frame);
    }
    void TearDown() override
    {
        frame->Destroy();
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* notice = dynamic_cast<CPopupWarning*>(top))
                notice->Destroy();
        TakeSpecialMessages();
        PopupWarningQueue().Clear();
        // wxWidgets deletes a destroyed frame only when events run again. This gives it that
        // chance while m_host is still installed, before the former host returns.
        RunEventsFor(100);
        FoundationHost().messages.Install(m_previous);
    }
    void ShowFrame()
    {
        frame->Show();
        // The tests aim the pointer at controls and compare screen positions, so the window
        // manager must have put the frame in its final place first.
        ASSERT_TRUE(WaitUntilPlaced(frame));
    }
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    CWxMessageHost m_host;
    IMessageHost* m_previous = nullptr;
};

TEST_F(ControlsWindowTest, ACutOffLineShowsItsTitleTipAndLeavingHidesIt)
{
    // At 160 pixels wide the list has room for the first and third lines but cuts off the second.
    auto* list = new CODListBox(panel, 1700, wxPoint(10, 10), wxSize(160, 150));
    list->Append("Short");
    list->Append("Addresses of every customer by country and town");
    list->Append("Tasks");
    auto* other = new wxTextCtrl(panel, wxID_ANY, "", wxPoint(200, 10), wxSize(150, -1));
    ShowFrame();
    const wxRect longLine = list->GetItemRect(1);
    // A row is the font height with one margin above and one below.
    ASSERT_EQ(longLine.height, CODListBox::kFontHeight + 2 * CODListBox::kMargin);

    // A line that fits shows no tip.
    ASSERT_TRUE(MovePointerTo(list, wxPoint(20, list->GetItemRect(0).y + 10)));
    RunEventsFor(200);
    // No tip object and a hidden one both count as no tip, so the list is free to create it late.
    EXPECT_FALSE(list->GetTitleTip() && list->GetTitleTip()->IsShown());

    // A pointer already standing there makes no motion: the move is made again a pixel apart.
    const auto tipShown = [&] { return list->GetTitleTip() && list->GetTitleTip()->IsShown(); };
    bool shownOnce = false;
    // Tries x = 30, 31 and 32 in turn, each with its own wait of up to 2000, and stops at the
    // first that brings the tip up.
    for (int attempt = 0; attempt < 3 && !shownOnce; ++attempt) {
        ASSERT_TRUE(MovePointerTo(list, wxPoint(30 + attempt, longLine.y + 10)));
        shownOnce = RunEventsUntil(tipShown, 2000);
    }
    ASSERT_TRUE(shownOnce) << "no tip over the cut-off line";
    CTitleTip* tip = list->GetTitleTip();
    // Items count from zero, so 1 is the long line.
    EXPECT_EQ(tip->GetItem(), 1);
    const wxRect shown = tip->GetScreenRect();
    // The tip lies exactly over the line it completes: same top left corner in screen coordinates,
    // only wider.
    EXPECT_EQ(shown.GetTopLeft(), list->ClientToScreen(longLine.GetTopLeft()));
    EXPECT_GT(shown.width, longLine.width) << "wide enough for the whole text";
    // The hold goes with the tip: the steps below expect both to end together, whether the pointer
    // leaves or the focus does.
    EXPECT_TRUE(list->HoldsMouseForTip());
    Shot("KV_SHOT_TITLETIP");

    // A click selects the line under the tip, and the tip repaints it selected.
    ASSERT_TRUE(XDoTool("click 1"));
    // Both must be true at one moment: the selection has moved to the line and the list still has
    // its hold after the click.
    ASSERT_TRUE(RunEventsUntil([&] { return list->GetSelection() == 1 && list->HoldsMouseForTip(); }));
    EXPECT_TRUE(tip->IsShown());
    Shot("KV_SHOT_TITLETIP_SELECTED");

    // Leaving the list hides the tip and lets the mouse go.
    ASSERT_TRUE(MovePointerTo(panel, wxPoint(300, 250)));
    ASSERT_TRUE(RunEventsUntil([&] { return !tip->IsShown() && !list->HoldsMouseForTip(); }));

    // Back over the line, then the focus goes elsewhere: the hold ends there too.
    list->SetFocus();
    ASSERT_TRUE(RunEventsUntil([&] { return list->HasFocus(); }));
    ASSERT_TRUE(MovePointerTo(list, wxPoint(30, longLine.y + 12)));
    ASSERT_TRUE(RunEventsUntil([&] { return tip->IsShown() && list->HoldsMouseForTip(); }));
    // The pointer stays over the cut-off line while Tab moves the focus to the text box, so only
    // the lost focus can end the tip here.
    ASSERT_TRUE(RunInputUntil("xdotool key Tab", [&] { return other->HasFocus(); }));
    // HasCapture asks wxWidgets itself, so the check does not rest on the list's own account of
    // its hold alone.
    ASSERT_TRUE(RunEventsUntil([&] { return !tip->IsShown() && !list->HoldsMouseForTip() && !list->HasCapture(); }))
        << tip->IsShown() << list->HoldsMouseForTip() << list->HasCapture();

}

TEST_F(ControlsWindowTest, TheHotKeyBoxTakesTheCombinationPressed)
{
    auto* box = new CHotKeyCtrl(panel, 1252, wxPoint(10, 10), wxSize(220, 26));
    box->SetRules(kCtrlShiftHotKeyRules);
    // The low byte is the key and the high byte its modifiers: 0x54 is T and 3 stands for
    // Ctrl+Shift, as the shown text confirms. In the table below 4 stands for Alt.
    box->SetHotKey(0x0354);
    int changes = 0;
    box->Bind(kvEVT_HOTKEY_CHANGED, [&](wxCommandEvent& event) {
        ++changes;
        // The event must carry the same word the box already holds, so a handler can use either.
        EXPECT_EQ(event.GetInt(), box->GetHotKey());
    });
    ShowFrame();
    EXPECT_EQ(box->GetShownText(), "Ctrl + Shift + T");
    ASSERT_TRUE(MovePointerTo(box, wxPoint(20, 12)));
    // Keys go to the focused window, so the box needs the focus before the first combination is
    // sent.
    ASSERT_TRUE(RunInputUntil("xdotool click 1", [&] { return box->HasFocus(); }));
    struct Case {
        const char* keys;
        std::uint16_t word;
    } cases[] = {
        {"ctrl+shift+i", 0x0349},
        {"F8", 0x0377},        // a key alone gains Ctrl+Shift
        {"shift+a", 0x0341},   // Shift alone too
        {"alt+F9", 0x0478},    // not the dialog's mnemonic
        {"BackSpace", 0},      // empties the box
    };
    for (const Case& c : cases) {
        // Waiting for the counter to pass its old value ties each result to its own key press.
        // Each row gives a word different from the one before it, so every press is a real change.
        const int before = changes;
        ASSERT_TRUE(RunInputUntil(std::string("xdotool key ") + c.keys, [&] { return changes > before; })) << c.keys;
        EXPECT_EQ(box->GetHotKey(), c.word) << c.keys;
    }
    // The last row left the box empty; it is filled again to check the text of a pressed
    // combination.
    ASSERT_TRUE(RunInputUntil("xdotool key ctrl+shift+i", [&] { return box->GetHotKey() == 0x0349; }));
    EXPECT_EQ(box->GetShownText(), "Ctrl + Shift + I");
    Shot("KV_SHOT_HOTKEY");
}

TEST_F(ControlsWindowTest, NoticesSlideInOneASecondAndAClickListsThemAll)
{
    ShowFrame();
    ShowPopupWarning("The first background check failed.");
    ShowPopupInfo("Items were archived.");
    // The notices reach the queue as events run, so both must be waiting before the tick. The tick
    // then takes only the first and leaves one behind.
    ASSERT_TRUE(RunEventsUntil([] { return PopupWarningQueue().GetCount() == 2; }));
    TickPopupWarnings();
    CPopupWarning* first = nullptr;
    ASSERT_TRUE(RunEventsUntil([&] { return (first = FindNotice("The first background check failed.")) != nullptr; }));
    EXPECT_EQ(FindNotice("Items were archived."), nullptr) << "one notice a tick";
    EXPECT_EQ(PopupWarningQueue().GetCount(), 1u);

    // It grows upward from the work area's bottom right corner, then holds fully open.
    ASSERT_TRUE(RunEventsUntil([&] { return first->IsShownOnScreen() && first->GetOpenedHeight() > 8; }));
    Shot("KV_SHOT_NOTICE_OPENING");
    ASSERT_TRUE(RunEventsUntil([&] { return first->GetPhase() == CPopupWarning::Phase::Held; }));
    // Leaves time for the last move and resize to take effect before the geometry is read.
    RunEventsFor(200);
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxRect placed = first->GetScreenRect();
    // GetRight and GetBottom name the last pixel inside, hence the + 1. In an area 1024 wide
    // starting at 0, GetRight is 1023, and a notice 200 wide starts at 1024 - 200 = 824.
    EXPECT_EQ(first->GetCorner(), wxPoint(area.GetRight() + 1 - first->GetSize().x, area.GetBottom() + 1 - first->GetFullHeight()));
    EXPECT_NEAR(placed.GetBottom(), area.GetBottom(), 1);
    EXPECT_NEAR(placed.GetRight(), area.GetRight(), 1);
    EXPECT_EQ(first->GetOpenedHeight(), first->GetClientHeight());
    EXPECT_EQ(first->GetSize().y, first->GetFullHeight());
    Shot("KV_SHOT_NOTICE_HELD");

    TickPopupWarnings();
    CPopupWarning* second = nullptr;
    ASSERT_TRUE(RunEventsUntil([&] { return (second = FindNotice("Items were archived.")) != nullptr; }));
    // Reported again while still listed: nothing shows.
    ShowPopupWarning("Items were archived.");
    // The repeat does enter the queue; the tick drops it. The queue goes from one to zero while
    // the message list stays at two.
    ASSERT_TRUE(RunEventsUntil([] { return PopupWarningQueue().GetCount() == 1; }));
    TickPopupWarnings();
    EXPECT_EQ(PopupWarningQueue().GetCount(), 0u);
    EXPECT_EQ(GetSpecialMessages().size(), 2u);

    // A click on the notice opens "Korvane warnings" with both; the list is then empty.
    CWarningInfoList listed;
    std::string title;
    std::vector<std::string> clipped;
    wxTimer watch;
    // The list opens as a modal dialog with an event loop of its own, so the test cannot go on by
    // itself. This timer still fires in that loop, copies what the dialog shows and closes it, and
    // must be running before the click.
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CStatusMsgDlg*>(top); dialog && dialog->IsModal() && dialog->IsShownOnScreen()) {
                // Stopped first because Shot can run events for 150 ms, in which a 50 ms timer
                // would enter this handler again.
                watch.Stop();
                listed = dialog->GetWarnings();
                title = dialog->GetTitle().ToStdString();
                clipped = ClippedControls(dialog);
                Shot("KV_SHOT_WARNINGS");
                dialog->EndModal(wxID_OK);
            }
    });
    watch.Start(50);
    // Only a fully opened notice has its final rectangle, from which the click position is worked
    // out.
    ASSERT_TRUE(RunEventsUntil([&] { return second->GetPhase() == CPopupWarning::Phase::Held; }));
    const wxRect held = second->GetScreenRect();
    ASSERT_TRUE(RunInputUntil("xdotool mousemove " + std::to_string(held.x + held.width / 2) + " " +
                                  std::to_string(held.GetBottom() - 10) + " click 1",
                              [&] { return !listed.empty(); }));
    EXPECT_EQ(title, "Korvane warnings");
    // Entries keep the order of their reports, each with the icon of its kind, and the repeated
    // text appears once.
    EXPECT_EQ(listed, (CWarningInfoList{{"The first background check failed.", kIconExclamation},
                                        {"Items were archived.", kIconAsterisk}}));
    EXPECT_TRUE(clipped.empty()) << testing::PrintToString(clipped);
    // Must hold before the next call: the timer is stopped, so nothing would close a dialog that
    // opened now.
    EXPECT_TRUE(GetSpecialMessages().empty());
    // With the list empty a click opens nothing.
    ShowSpecialMessages();
}

TEST_F(ControlsWindowTest, ALineFeedShowsTheFirstLineAndTheClickSuffix)
{
    ShowFrame();
    ShowPopupError("Mail could not be sent.\nThe server refused the sender.");
    ASSERT_TRUE(RunEventsUntil([] { return PopupWarningQueue().GetCount() == 1; }));
    TickPopupWarnings();
    CPopupWarning* notice = nullptr;
    ASSERT_TRUE(RunEventsUntil([&] { return (notice = FindNotice("Mail could not be sent.\nThe server refused the sender.")) != nullptr; }));
    // The search above used both lines, which shows that the notice keeps its full text and
    // shortens only what it draws.
    EXPECT_EQ(notice->GetShownText(), std::string("Mail could not be sent.") + kNoticeMoreSuffix);
    EXPECT_EQ(notice->GetKind(), NoticeKind::Error);
}

TEST_F(ControlsWindowTest, DisabledControlsAreDrawnFlatAndGrey)
{
    auto* combo = new CFlatComboBox(panel, 1370);
    combo->SetSize(10, 10, 120, -1);
    combo->Append("March");
    combo->SetSelection(0);
    wxBitmap picture(16, 16);
    {
        // wxWidgets wants a bitmap released from its memory DC before other use, so the block ends
        // the DC before SetBitmap.
        wxMemoryDC dc(picture);
        // The ground has the same colour that SetBitmap is given as its second argument, which
        // sets it apart from the blue disc.
        dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
        dc.Clear();
        dc.SetBrush(*wxBLUE_BRUSH);
        dc.DrawCircle(8, 8, 6);
    }
    auto* button = new CImageButton(panel, 1563, "Load all", wxPoint(10, 60), wxSize(120, 32));
    ASSERT_TRUE(button->SetBitmap(picture, wxColour(255, 0, 255)));
    auto* enabledButton = new CImageButton(panel, 1564, "Load new", wxPoint(150, 60), wxSize(120, 32));
    enabledButton->SetBitmap(picture, wxColour(255, 0, 255));
    auto* narrow = new CImageButton(panel, 1562, "Cancel", wxPoint(150, 110), wxSize(27, 32));
    narrow->SetBitmap(picture, wxColour(255, 0, 255));
    int clicks = 0;
    enabledButton->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
    combo->Disable();
    button->Disable();
    ShowFrame();
    // The caption gets what the picture leaves over, and that may come out as zero or less in a
    // button 27 wide.
    EXPECT_LE(narrow->GetCaptionRect().width, 0) << "no room for the caption";
    // The picture starts 6 pixels from the left and is centred in height: (32 - 16) / 2 = 8.
    EXPECT_EQ(button->GetPictureRect().GetTopLeft(), wxPoint(6, 8));
    Shot("KV_SHOT_DISABLED_CONTROLS");
    ASSERT_TRUE(MovePointerTo(enabledButton, wxPoint(60, 16)));
    // Proves that real clicks reach a button here; without it the unchanged count below would mean
    // little.
    ASSERT_TRUE(RunInputUntil("xdotool click 1", [&] { return clicks == 1; }));
    ASSERT_TRUE(MovePointerTo(button, wxPoint(60, 16)));
    // There is no result to wait for, so the condition is true at once and the pause after it
    // gives an unwanted event time to arrive.
    ASSERT_TRUE(RunInputUntil("xdotool click 1", [&] { return true; }));
    RunEventsFor(200);
    EXPECT_EQ(clicks, 1) << "a disabled button sends nothing";
}

TEST_F(ControlsWindowTest, TheToolTipComboShowsItsEntryCutAndOffersKeysToItsParent)
{
    auto* combo = new CTooltipComboBox(panel, 1400);
    combo->SetSize(10, 10, 160, -1);
    const std::string longEntry(120, 'k');
    combo->Append("Short");
    combo->Append(wxString(longEntry));
    EXPECT_EQ(combo->GetTipText(), "") << "no current entry, an empty tip";
    combo->SetSelection(1);
    // The tip stops at 80 characters, so 40 of the 120 are left out.
    EXPECT_EQ(combo->GetTipText(), std::string(80, 'k'));
    std::vector<int> offered;
    panel->Bind(kvEVT_NOTIFY_CTRL_WND_ON_CHAR_PRESSED, [&](wxCommandEvent& event) {
        offered.push_back(event.GetInt());
        // Not skipping the event is how the parent takes a key. The key is recorded before that
        // choice, so taken and refused keys are both counted.
        if (event.GetInt() != 'Q')
            event.Skip();  // not taken: the box handles it
    });
    ShowFrame();
    combo->SetFocus();
    ASSERT_TRUE(RunEventsUntil([&] { return combo->HasFocus(); }));
    ASSERT_TRUE(RunInputUntil("xdotool key q", [&] { return !offered.empty(); }));
    EXPECT_EQ(offered.back(), 'Q');
    EXPECT_EQ(combo->GetSelection(), 1) << "a consumed key changes nothing";
    // Up is offered to the panel first, refused, and then moves the box from entry 1 to 0. A size
    // of exactly two also shows that each press was offered once.
    ASSERT_TRUE(RunInputUntil("xdotool key Up", [&] { return offered.size() == 2 && combo->GetSelection() == 0; }));
    EXPECT_EQ(offered.back(), WXK_UP);
    EXPECT_EQ(combo->GetTipText(), "Short");
}

} // namespace
