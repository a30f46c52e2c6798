// The Calendar pages of Tools | Options with a calendar open: the day view's hours dragged on the
// bar at both ends with real X input, OK, and the open calendar's daily view on the new hours;
// every page shows its labels whole.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

#include "app/OptionsPages.h"
#include "app/ui/OptionsDlg.h"
#include "calendar_views/ui/CalendarOptionsPages.h"
#include "calendar_views/ui/CalendarWindowTest.h"
#include "calendar_views/ui/DailyView.h"
#include "calendar_views/ui/TimeSlider.h"
#include "support/ClippedControls.h"
#include "support/DialogSteps.h"
#include "support/ScreenCapture.h"
#include "support/WxTestLoop.h"

namespace {

constexpr int kGeneralPage = 49, kViewsPage = 50, kPrintPage = 52, kAlarmPage = 53;

class CalendarOptionsPagesTest : public CalendarWindowTest
{
protected:
    void SetUp() override
    {
        m_savedSettings = CalendarSettings();
        SetUpCalendars();
        for (int page = 0; page < kOptionsPageCount; ++page)
            RegisterOptionsPage(page, {});
        RegisterCalendarOptionsPages();
        OpenCalendarWindow("kv-calendar-options");
        AddCalendar(CCalDate(17, 6, 2026));
    }
    void TearDown() override
    {
        for (int page : {kGeneralPage, kViewsPage, kPrintPage, kAlarmPage})
            RegisterOptionsPage(page, {});
        CloseItemWindow();
        RestoreCalendars();
        CalendarSettings() = m_savedSettings;
    }
    CCalendarView* Open()
    {
        auto* view = dynamic_cast<CCalendarView*>(m_calendar->CreateView());
        EXPECT_NE(view, nullptr);
        if (view) {
            EXPECT_TRUE(WaitUntilPlaced(view));
            RunEventsFor(300);
        }
        return view;
    }
    // Steps that press the button at a client point of the window, move to another and let go.
    static std::vector<DialogStep> Drag(std::function<wxWindow*()> window, std::function<wxPoint()> from,
                                        std::function<wxPoint()> to)
    {
        auto start = std::make_shared<wxPoint>();
        auto end = std::make_shared<wxPoint>();
        return {DialogStep([window, from, start] {
                    *start = window()->ClientToScreen(from());
                    return PointerMoveTo(*start);
                }),
                DialogStep([start] { return wxGetMousePosition() == *start; }, "mousedown 1"),
                DialogStep([window, to, end] {
                    *end = window()->ClientToScreen(to());
                    return PointerMoveTo(*end + wxPoint(0, -2));
                }),
                DialogStep([end] { return PointerMoveTo(*end); }),
                DialogStep([end] { return wxGetMousePosition() == *end; }, "mouseup 1")};
    }

    static wxWindow* FindButton(wxWindow* parent, const wxString& label)
    {
        for (wxWindow* child : parent->GetChildren()) {
            if (auto* button = dynamic_cast<wxButton*>(child); button && button->GetLabelText() == label)
                return button;
            if (wxWindow* found = FindButton(child, label))
                return found;
        }
        return nullptr;
    }

    CCalendarSettings m_savedSettings;
};

TEST_F(CalendarOptionsPagesTest, TheDayHoursDraggedAndOkShowThemInTheOpenCalendar)
{
    CCalendarView* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetTimeSlider(), nullptr);
    EXPECT_EQ(view->GetTimeSlider()->GetTimeRange().firstHour, 9);
    EXPECT_EQ(view->GetTimeSlider()->GetTimeRange().range, 480);

    CGlobalOptionsDialog dialog(nullptr, kViewsPage);
    COptionsPage* page = dialog.GetPage(kViewsPage);
    ASSERT_NE(page, nullptr);
    auto* chooser = dynamic_cast<CTimeChooserPage*>(page->FindWindow(102));
    ASSERT_NE(chooser, nullptr);
    auto* start = dynamic_cast<wxStaticText*>(page->FindWindow(289));
    auto* end = dynamic_cast<wxStaticText*>(page->FindWindow(274));
    ASSERT_TRUE(start && end);
    const auto window = [chooser]() -> wxWindow* { return chooser; };
    const auto at = [chooser](int minutes) { return wxPoint(chooser->GetClientSize().x - 8, chooser->ValueToY(minutes)); };
    // The bottom of the bar from 17:00 down to 20:00, its top from 9:00 up to 7:00, then OK.
    std::vector<DialogStep> steps;
    for (DialogStep& step : Drag(window, [at] { return at(1020); }, [at] { return at(1200); }))
        steps.push_back(std::move(step));
    for (DialogStep& step : Drag(window, [at] { return at(540); }, [at] { return at(420); }))
        steps.push_back(std::move(step));
    steps.push_back(DialogStep([&] {
        SaveCaptureIfAsked(CaptureScreen(dialog.GetScreenRect()), "KV_SHOT_CALOPTIONS");
        return std::string();
    }));
    steps.push_back(DialogStep([&] {
        wxWindow* ok = FindButton(&dialog, "OK");
        return ok ? ClickCentreOf(ok) : std::string();
    }));
    std::string shownStart, shownEnd;
    chooser->Bind(wxEVT_SLIDER, [&](wxCommandEvent& e) {
        shownStart = start->GetLabel().utf8_string();
        shownEnd = end->GetLabel().utf8_string();
        e.Skip();
    });
    ASSERT_EQ(RunDialogSteps(dialog, steps), wxID_OK);

    EXPECT_EQ(chooser->GetHours().beginMinutes, 420);
    EXPECT_EQ(chooser->GetHours().endMinutes, 1200);
    EXPECT_EQ(shownStart, "7:00");
    EXPECT_EQ(shownEnd, "20:00");
    EXPECT_EQ(CalendarSettings().dayBegin, 7 * 3600);
    EXPECT_EQ(CalendarSettings().daySpan, 13 * 3600 - 1);
    // The open calendar's daily view follows.
    const TimeSliderRange& range = view->GetTimeSlider()->GetTimeRange();
    EXPECT_EQ(range.firstHour, 7);
    EXPECT_EQ(range.lastHour, 19);
    EXPECT_EQ(range.range, 13 * 60);
    RunEventsFor(200);
    SaveCaptureIfAsked(CaptureScreen(wxRect(0, 0, 920, 800)), "KV_SHOT_CALVIEW_HOURS");
}

TEST_F(CalendarOptionsPagesTest, NoLabelOfTheCalendarPagesIsCut)
{
    CGlobalOptionsDialog dialog(nullptr, kGeneralPage);
    dialog.GetTree()->ExpandAll();
    dialog.Show();
    ASSERT_TRUE(WaitUntilPlaced(&dialog));
    for (int number : {kGeneralPage, kViewsPage, kPrintPage, kAlarmPage}) {
        ASSERT_NE(dialog.GetPage(number), nullptr) << number;
        ASSERT_TRUE(dialog.SelectPage(number)) << number;
        RunEventsFor(100);
        const std::vector<std::string> clipped = ClippedControls(&dialog);
        EXPECT_TRUE(clipped.empty()) << "page " << number << ": " << ::testing::PrintToString(clipped);
        if (const char* variable = std::getenv("KV_SHOT_CALPAGES")) {
            SaveCaptureIfAsked(CaptureScreen(dialog.GetScreenRect()),
                               "KV_SHOT_CALPAGES");
            rename(variable, (std::string(variable) + "." + std::to_string(number) + ".png").c_str());
        }
    }
    dialog.Hide();
}

} // namespace
