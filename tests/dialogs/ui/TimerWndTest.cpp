#include "dialogs/ui/TimerWnd.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/timectrl.h>

#include <string>

#include "dialogs/ui/DialogInput.h"
#include "platform/ui/WxClipboard.h"
#include "support/WxTestLoop.h"

namespace {

int TimerWindowCount()
{
    int count = 0;
    for (wxWindow* top : wxTopLevelWindows)
        if (top->GetId() == CTimer::IDD && !top->IsBeingDeleted())
            ++count;
    return count;
}

// The window of the open timer, found by its caption, clicked at a control's centre.
std::string ClickOn(CTimer* timer, int control)
{
    return "W=$(xdotool search --sync --onlyvisible --name '^Timer$' | head -1); xdotool mousemove --window $W " +
           ControlCentre(timer->FindWindow(control)) + " click 1";
}

class TimerWindow : public testing::Test
{
protected:
    void SetUp() override { InstallWxClipboard(); }
    void TearDown() override
    {
        if (CTimer* timer = GetTimerWindow())
            timer->Destroy();
        RunEventsUntil([] { return GetTimerWindow() == nullptr; });
    }
};

// Start and Stop by real clicks hold the second reached; Copy puts it on the clipboard; Escape
// closes the one window, which a second command does not duplicate.
TEST_F(TimerWindow, StartStopAndCopyByRealClicks)
{
    ASSERT_TRUE(ShowTimerWindow(true));
    CTimer* timer = GetTimerWindow();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(ShowTimerWindow(true));
    EXPECT_EQ(GetTimerWindow(), timer);
    EXPECT_EQ(TimerWindowCount(), 1);
    ASSERT_TRUE(RunEventsUntil([&] { return timer->IsShownOnScreen(); }));
    WaitForUiQuiet(); // the window manager has placed it
    RunEventsFor(500);
    EXPECT_EQ(timer->GetDisplay()->GetText(), "00:00:00.0");

    ASSERT_TRUE(RunInputUntil(ClickOn(timer, CTimer::IDC_START), [&] { return timer->GetState().IsRunning(); }));
    EXPECT_EQ(timer->FindWindow(CTimer::IDC_START)->GetLabel(), "&Stop");
    ASSERT_TRUE(RunEventsUntil([&] { return timer->GetDisplay()->GetText() >= "00:00:01.3"; }))
        << timer->GetDisplay()->GetText();
    ASSERT_TRUE(RunInputUntil(ClickOn(timer, CTimer::IDC_START), [&] { return !timer->GetState().IsRunning(); }));
    const std::string held = timer->GetDisplay()->GetText();
    EXPECT_EQ(held.substr(8), ".0") << "the value is held to the second: " << held;
    EXPECT_GE(held, "00:00:01.0");
    RunEventsFor(1200);
    EXPECT_EQ(timer->GetDisplay()->GetText(), held) << "stopped";

    ASSERT_TRUE(RunInputUntil(ClickOn(timer, CTimer::IDC_COPY), [&] { return ClipboardText() == held.substr(0, 8); }))
        << ClipboardText();

    ASSERT_TRUE(RunInputUntil(ClickOn(timer, CTimer::IDC_RESET), [&] {
        return timer->GetDisplay()->GetText() == "00:00:00.0";
    }));
    ASSERT_TRUE(RunInputUntil(ClickOn(timer, CTimer::IDC_RESET) + " sleep 0.3 key Escape",
                              [] { return GetTimerWindow() == nullptr; }));
    // The window itself goes when the events after its closing have run.
    EXPECT_TRUE(RunEventsUntil([] { return TimerWindowCount() == 0; })) << TimerWindowCount();
}

// A count-down switched on by a real click ends in the blinking alarm above other windows; Stop
// takes the normal colour back; the switch and length outlive the window.
TEST_F(TimerWindow, ACountdownBlinksRedAtZeroAndItsSettingsOutliveTheWindow)
{
    ASSERT_TRUE(ShowTimerWindow(true));
    CTimer* timer = GetTimerWindow();
    ASSERT_TRUE(RunEventsUntil([&] { return timer->IsShownOnScreen(); }));
    WaitForUiQuiet(); // the window manager has placed it
    RunEventsFor(500);
    auto* length = static_cast<wxTimePickerCtrl*>(timer->FindWindow(CTimer::IDC_LENGTH));
    EXPECT_FALSE(length->IsEnabled());
    length->SetTime(0, 0, 2);
    ASSERT_TRUE(RunInputUntil(ClickOn(timer, CTimer::IDC_COUNTDOWN), [&] { return timer->GetState().IsCountdown(); }));
    EXPECT_TRUE(length->IsEnabled());
    ASSERT_TRUE(RunInputUntil(ClickOn(timer, CTimer::IDC_RESET), [&] {
        return timer->GetDisplay()->GetText() == "00:00:02.0";
    }));
    const wxColour normal = timer->GetDisplay()->lit;
    ASSERT_TRUE(RunInputUntil(ClickOn(timer, CTimer::IDC_START), [&] { return timer->GetState().IsRunning(); }));
    ASSERT_TRUE(RunEventsUntil([&] { return timer->GetDisplay()->lit == wxColour(255, 0, 0); }, 6000))
        << "no red step of the alarm";
    EXPECT_EQ(timer->GetDisplay()->GetText().substr(0, 9), "00:00:00.") << "less than a second left";
    EXPECT_TRUE(timer->HasFlag(wxSTAY_ON_TOP));
    ASSERT_TRUE(RunInputUntil(ClickOn(timer, CTimer::IDC_START), [&] { return !timer->GetState().IsRunning(); }));
    EXPECT_EQ(timer->GetDisplay()->lit, normal);

    timer->Close();
    ASSERT_TRUE(RunEventsUntil([] { return GetTimerWindow() == nullptr; }));
    ASSERT_TRUE(ShowTimerWindow(true));
    timer = GetTimerWindow();
    int hours = -1, minutes = -1, seconds = -1;
    static_cast<wxTimePickerCtrl*>(timer->FindWindow(CTimer::IDC_LENGTH))->GetTime(&hours, &minutes, &seconds);
    EXPECT_EQ(seconds, 2);
    EXPECT_TRUE(static_cast<wxCheckBox*>(timer->FindWindow(CTimer::IDC_COUNTDOWN))->GetValue());
    EXPECT_EQ(timer->GetDisplay()->GetText(), "00:00:02.0");
}

// Lit segments in the lit colour, the other segments of each place a third as bright, a blank
// place an unlit 8; the metrics of the first painting stay after a resize.
TEST(StaticCounter, DrawsLitAndUnlitSegmentsAndKeepsItsFirstMetrics)
{
    wxFrame frame(nullptr, wxID_ANY, "counter");
    auto* counter = new CStaticCounter(&frame, 1592, wxSize(120, 50));
    counter->showBar = false;
    counter->SetText(" 1");
    wxBitmap bitmap(120, 50);
    {
        wxMemoryDC dc(bitmap);
        counter->Draw(dc, wxSize(120, 50));
    }
    const CCounterMetrics metrics = counter->GetMetrics();
    ASSERT_EQ(metrics.thickness, 3);
    ASSERT_EQ(metrics.length, 17);
    const wxImage image = bitmap.ConvertToImage();
    auto colourAt = [&](int x, int y) { return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); };
    const int second = metrics.length + 4 * metrics.thickness;
    const int middleOfA = (2 * 3 + 17) / 2;
    const wxColour dim(100 / 3, 255 / 3, 100 / 3);
    EXPECT_EQ(colourAt(middleOfA, 3), dim) << "segment a of the blank place";
    EXPECT_EQ(colourAt(second + middleOfA, 3), dim) << "segment a is not part of a 1";
    EXPECT_EQ(colourAt(second + 3 + 17, 12), counter->lit) << "segment b of the 1";
    EXPECT_EQ(colourAt(110, 45), *wxBLACK) << "the background";

    counter->SetSize(240, 100);
    wxBitmap larger(240, 100);
    {
        wxMemoryDC dc(larger);
        counter->Draw(dc, wxSize(240, 100));
    }
    EXPECT_EQ(counter->GetMetrics().length, 17);
}

} // namespace
