// The Calendar pages of Tools | Options with a calendar open: the day view's hours dragged on the
// bar at both ends with real X input, OK, and the open calendar's daily view on the new hours;
// every page shows its labels whole.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/OptionsPages.h"
#include "selector/SelectorHost.h"
#include "app/ui/OptionsDlg.h"
#include "calendar_views/ui/CalendarOptionsPages.h"
#include "calendar_views/ui/CalendarWindowTest.h"
#include "calendar_views/ui/DailyView.h"
#include "calendar_views/ui/MonthlyView.h"
#include "calendar_views/ui/TimeSlider.h"
#include "support/ClippedControls.h"
#include "support/DialogSteps.h"
#include "support/ScreenCapture.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"

namespace {

// Drives the Calendar pages of the options dialog beside an open calendar and checks both what is
// stored and what the open window shows. Each test runs on a fixture that registers the pages,
// opens a calendar on 17 June 2026 and afterwards restores the shared settings the pages write to.
// A page is fetched from the dialog by its number, and its controls by window id. Some tests run
// the dialog modally with real pointer and key input; others set the controls directly and call
// OnOK or OnCancel on the page.
constexpr int kGeneralPage = 49, kViewsPage = 50, kEMailTaskPage = 51, kPrintPage = 52, kAlarmPage = 53;

class CalendarOptionsPagesTest : public CalendarWindowTest
{
protected:
    void SetUp() override
    {
        // Copied before SetUpCalendars runs, so TearDown gives back the values from before the
        // fixture or the test touched them. Both are process-wide objects that later tests would
        // otherwise inherit.
        m_savedSettings = CalendarSettings();
        m_savedFont = theAppSettings.taskFont;
        SetUpCalendars();
        // Every slot is emptied before the Calendar pages are registered. In the opposite order
        // this loop would wipe the pages just registered.
        for (int page = 0; page < kOptionsPageCount; ++page)
            RegisterOptionsPage(page, {});
        RegisterCalendarOptionsPages();
        OpenCalendarWindow("kv-calendar-options");
        AddCalendar(CCalDate(17, 6, 2026));
    }
    void TearDown() override
    {
        for (int page : {kGeneralPage, kViewsPage, kEMailTaskPage, kPrintPage, kAlarmPage})
            RegisterOptionsPage(page, {});
        CloseItemWindow();
        RestoreCalendars();
        CalendarSettings() = m_savedSettings;
        theAppSettings.taskFont = m_savedFont;
    }
    CCalendarView* Open()
    {
        // The cast gives null when CreateView returns nothing or another kind of window. The
        // failure is then recorded without stopping the test, so callers check the result before
        // using it.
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
        // The steps run long after Drag has returned, so the two screen points live in shared
        // pointers: one step writes a point and later steps read it. Working the point out when
        // its step runs also means the window is already placed by then.
        auto start = std::make_shared<wxPoint>();
        auto end = std::make_shared<wxPoint>();
        return {DialogStep([window, from, start] {
                    *start = window()->ClientToScreen(from());
                    return PointerMoveTo(*start);
                }),
                DialogStep([start] { return wxGetMousePosition() == *start; }, "mousedown 1"),
                DialogStep([window, to, end] {
                    *end = window()->ClientToScreen(to());
                    // The pointer stops two pixels above the target and then moves onto it, so the
                    // window gets a motion that ends exactly on the wanted point. The release
                    // waits until the pointer is really there; sent earlier, it could end the drag
                    // at a value short of the target.
                    return PointerMoveTo(*end + wxPoint(0, -2));
                }),
                DialogStep([end] { return PointerMoveTo(*end); }),
                DialogStep([end] { return wxGetMousePosition() == *end; }, "mouseup 1")};
    }

    static wxWindow* FindButton(wxWindow* parent, const wxString& label)
    {
        // Searches depth first, testing each child before its own children. GetLabelText drops
        // mnemonic marks, so a button labelled "&OK" is found as "OK". Without a match the result
        // is null.
        for (wxWindow* child : parent->GetChildren()) {
            if (auto* button = dynamic_cast<wxButton*>(child); button && button->GetLabelText() == label)
                return button;
            if (wxWindow* found = FindButton(child, label))
                return found;
        }
        return nullptr;
    }

    CCalendarSettings m_savedSettings;
    LOGFONT m_savedFont{};
};

// The font chooser answers a 20-point face.
struct CChosenFont : ISelectorFontChooser {
    // Counts the calls, so a test can tell that one press of the button asked for a font exactly
    // once.
    int asked = 0;
    bool ChooseFont(LOGFONT& font, COLORREF&, unsigned, wxWindow*) override
    {
        ++asked;
        font = LOGFONT{};
        // A negative lfHeight is a character height in pixels. At 96 dots per inch, 20 points are
        // 20 * 96 / 72 = 26.7, rounded to 27.
        font.lfHeight = -27;
        std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "DejaVu Serif");
        return true;
    }
};

TEST_F(CalendarOptionsPagesTest, TheDayHoursDraggedAndOkShowThemInTheOpenCalendar)
{
    CCalendarView* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetTimeSlider(), nullptr);
    // The starting range is pinned down first: 480 minutes are the eight hours from 9:00 to 17:00.
    // The changed range at the end can then come only from the drags.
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
    // Takes minutes after midnight and gives a client point 8 pixels inside the right edge.
    // ValueToY is asked at each call, so the second drag uses the bar as the first one left it.
    const auto at = [chooser](int minutes) { return wxPoint(chooser->GetClientSize().x - 8, chooser->ValueToY(minutes)); };
    // The bottom of the bar from 17:00 down to 20:00, its top from 9:00 up to 7:00, then OK.
    std::vector<DialogStep> steps;
    // 1020 is 17 * 60 and 1200 is 20 * 60. The temporary vector lives until the loop ends, so its
    // steps can be moved out one at a time.
    for (DialogStep& step : Drag(window, [at] { return at(1020); }, [at] { return at(1200); }))
        steps.push_back(std::move(step));
    // 540 minutes are 9:00 and 420 are 7:00.
    for (DialogStep& step : Drag(window, [at] { return at(540); }, [at] { return at(420); }))
        steps.push_back(std::move(step));
    // This step sends no input, hence the empty string. It stands before the click on OK because
    // the dialog is gone from the screen afterwards.
    steps.push_back(DialogStep([&] {
        SaveCaptureIfAsked(CaptureScreen(dialog.GetScreenRect()), "KV_SHOT_CALOPTIONS");
        return std::string();
    }));
    steps.push_back(DialogStep([&] {
        wxWindow* ok = FindButton(&dialog, "OK");
        return ok ? ClickCentreOf(ok) : std::string();
    }));
    std::string shownStart, shownEnd;
    // The label texts are noted at every slider event and compared after the dialog has closed.
    // Skip passes the event on; without it this handler would swallow the event and the page's own
    // handling of the drag would not run.
    chooser->Bind(wxEVT_SLIDER, [&](wxCommandEvent& e) {
        shownStart = start->GetLabel().utf8_string();
        shownEnd = end->GetLabel().utf8_string();
        e.Skip();
    });
    // The dialog's return code shows that it was closed by the OK button. The dialog object itself
    // lives until the end of the test, so the chooser can still be read below.
    ASSERT_EQ(RunDialogSteps(dialog, steps), wxID_OK);

    EXPECT_EQ(chooser->GetHours().beginMinutes, 420);
    EXPECT_EQ(chooser->GetHours().endMinutes, 1200);
    EXPECT_EQ(shownStart, "7:00");
    EXPECT_EQ(shownEnd, "20:00");
    // The settings count in seconds. The span is one second short of 13 hours: 25200 + 46799 =
    // 71999, which is 19:59:59. That is why the slider's last hour below is 19 and not 20, while
    // its range is the full 780 minutes.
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

// E-mail Task: the box enables the three edits, Reset gives the defaults back, OK stores what the
// user clicked and typed.
TEST_F(CalendarOptionsPagesTest, EMailTaskBoxResetAndOkByRealInput)
{
    // A reference to the live settings, filled before the dialog is made so that the page opens
    // with the old values. The checks after OK read the same object.
    CCalendarSettings& s = CalendarSettings();
    s.eMailTask = false;
    s.eMailTaskAddress = "old@example.org";
    s.eMailTaskSubject = "Old";
    s.eMailTaskMessageBody = "Old body";
    CGlobalOptionsDialog dialog(nullptr, kEMailTaskPage);
    COptionsPage* page = dialog.GetPage(kEMailTaskPage);
    ASSERT_NE(page, nullptr);
    const auto control = [page](int id) { return page->FindWindow(id); };
    const auto text = [page](int id) { return static_cast<wxTextCtrl*>(page->FindWindow(id))->GetValue().utf8_string(); };
    // The text helper dereferences what FindWindow returns, so a missing control has to end the
    // test here.
    ASSERT_TRUE(control(1315) && control(239) && control(1002) && control(1003) && control(1129));
    EXPECT_EQ(text(239), "old@example.org");
    EXPECT_FALSE(control(239)->IsEnabled());
    bool enabledByClick = false, defaultsBack = false;
    std::string resetBody;
    // Each step pairs a condition with an input: the input is sent once the effect of the previous
    // one is visible. Clicks and typing therefore cannot overtake the enabling and disabling of
    // the edits.
    const std::vector<DialogStep> steps = {
        DialogStep([&] { return control(1315)->IsShownOnScreen(); }, [&] { return ClickCentreOf(control(1315)); }),
        DialogStep([&] { return control(1003)->IsEnabled(); },
                   [&] {
                       // The step's condition has already waited for the third edit, so the other
                       // two are recorded here. They cannot be checked after the dialog closes,
                       // because Reset disables them again.
                       enabledByClick = control(239)->IsEnabled() && control(1002)->IsEnabled();
                       return ClickCentreOf(control(1129));
                   }),
        DialogStep([&] { return !control(239)->IsEnabled(); },
                   [&] {
                       resetBody = text(1003);
                       // Carriage returns are removed, so the comparison below holds whichever
                       // line ending the edit hands back. The stored body is checked separately
                       // and must have "\r\n".
                       std::erase(resetBody, '\r');
                       defaultsBack = text(239).empty() && text(1002) == "Korvane Calendar Notification" &&
                                      !static_cast<wxCheckBox*>(control(1315))->GetValue();
                       // Reset cleared the box and with it disabled the edits, so the box is
                       // clicked a second time before the address can be typed.
                       return ClickCentreOf(control(1315));
                   }),
        DialogStep([&] { return control(239)->IsEnabled(); }, [&] { return ClickCentreOf(control(239)); }),
        DialogStep([&] { return control(239)->HasFocus(); }, "type --delay 20 anne@example.org"),
        DialogStep([&] { return text(239) == "anne@example.org"; },
                   [&] {
                       wxWindow* ok = FindButton(&dialog, "OK");
                       return ok ? ClickCentreOf(ok) : std::string();
                   }),
    };
    ASSERT_EQ(RunDialogSteps(dialog, steps), wxID_OK);
    EXPECT_TRUE(enabledByClick);
    EXPECT_TRUE(defaultsBack);
    EXPECT_EQ(resetBody, "@Task\n@Time");
    EXPECT_TRUE(s.eMailTask);
    EXPECT_EQ(s.eMailTaskAddress, "anne@example.org");
    EXPECT_EQ(s.eMailTaskSubject, "Korvane Calendar Notification");
    EXPECT_EQ(s.eMailTaskMessageBody, "@Task\r\n@Time");
}

TEST_F(CalendarOptionsPagesTest, NoLabelOfTheCalendarPagesIsCut)
{
    CGlobalOptionsDialog dialog(nullptr, kGeneralPage);
    dialog.GetTree()->ExpandAll();
    // Shown without a modal loop, so the test can walk through the pages itself.
    dialog.Show();
    ASSERT_TRUE(WaitUntilPlaced(&dialog));
    for (int number : {kGeneralPage, kViewsPage, kEMailTaskPage, kPrintPage, kAlarmPage}) {
        ASSERT_NE(dialog.GetPage(number), nullptr) << number;
        ASSERT_TRUE(dialog.SelectPage(number)) << number;
        RunEventsFor(100);
        const std::vector<std::string> clipped = ClippedControls(&dialog);
        EXPECT_TRUE(clipped.empty()) << "page " << number << ": " << ::testing::PrintToString(clipped);
        // Each capture goes to the one path named by the variable and is then renamed with its
        // page number, so that the next page does not overwrite it. With /tmp/pages as the path,
        // page 49 ends up in /tmp/pages.49.png.
        if (const char* variable = std::getenv("KV_SHOT_CALPAGES")) {
            SaveCaptureIfAsked(CaptureScreen(dialog.GetScreenRect()),
                               "KV_SHOT_CALPAGES");
            rename(variable, (std::string(variable) + "." + std::to_string(number) + ".png").c_str());
        }
    }
    dialog.Hide();
}

// General: the holidays, Sunday first and "Show in selector" reach the open calendar on OK.
TEST_F(CalendarOptionsPagesTest, GeneralOkReachesTheOpenCalendarAndItsSelectorItems)
{
    // With the value 1 a task without an alarm gets a Selector item too, which the count of at
    // least one below confirms. The drop to zero after OK is then a real change.
    CalendarSettings().showTasksInSelector = 1;
    ApplyShowTasksInSelector();
    auto* quiet = new CTask(CTime(2026, 6, 18, 10, 0, 0), CTime(2026, 6, 18, 11, 0, 0));
    quiet->SetText("quiet");
    ASSERT_TRUE(m_calendar->AddTask(quiet, false));
    CCalendarView* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(CDateWnd::GetFirstDayOfWeek(), 1);
    // 1 June 2026 is a Monday and the grid begins a full week before it, on 25 May. With Sunday as
    // first day, 1 June falls in the week of 31 May, so the grid begins on 24 May.
    EXPECT_EQ(view->GetDateWindow()->GetFirstGridDay(), CCalDate(25, 5, 2026)) << "a Monday";
    const int itemsBefore = m_calendar->CountTaskItems();
    EXPECT_GE(itemsBefore, 1);

    CGlobalOptionsDialog dialog(nullptr, kGeneralPage);
    COptionsPage* page = dialog.GetPage(kGeneralPage);
    ASSERT_NE(page, nullptr);
    // SetValue and SetSelection send no events, so the values count only when OnOK reads the
    // controls.
    dynamic_cast<wxCheckBox*>(page->FindWindow(269))->SetValue(true);
    dynamic_cast<wxChoice*>(page->FindWindow(938))->SetSelection(0);
    dynamic_cast<wxChoice*>(page->FindWindow(1586))->SetSelection(0);
    EXPECT_TRUE(page->OnOK());
    EXPECT_EQ(CalendarSettings().showTasksInSelector, 0);
    EXPECT_EQ(CalendarViewSettings().firstDayOfWeek, 0);
    EXPECT_EQ(CDateWnd::GetFirstDayOfWeek(), 0);
    EXPECT_EQ(CalendarHolidaySets(), 5u);
    // Alarmed tasks only: the quiet task has no item any more.
    EXPECT_EQ(m_calendar->CountTaskItems(), 0);
    // The grid is laid out again with Sunday weeks.
    EXPECT_EQ(view->GetDateWindow()->GetFirstGridDay(), CCalDate(24, 5, 2026)) << "a Sunday";
    // TearDown restores the stored value but does not apply it, so the items are brought back here
    // while the calendar still exists.
    CalendarSettings().showTasksInSelector = 1;
    ApplyShowTasksInSelector();
}

// Alarm: Test with "0" says it is no sound file; Default Alarm without a calendar asks for one;
// Cancel puts the model of new tasks back; OK stores the fields.
TEST_F(CalendarOptionsPagesTest, AlarmPageTestDefaultAlarmCancelAndOk)
{
    CTestMessageHost messages;
    std::vector<std::string> shown;
    messages.showMessage = [&](const std::string& text, unsigned) {
        shown.push_back(text);
        return Msg::IdOk;
    };
    // Both message routes write to the same list, so its size counts every message whichever route
    // it took. Answering at once keeps a real dialog from blocking the test.
    messages.askWithButtons = [&](const std::string& text, const std::vector<CMessageButton>&) {
        shown.push_back(text);
        return Msg::IdOk;
    };
    CGlobalOptionsDialog dialog(nullptr, kAlarmPage);
    COptionsPage* page = dialog.GetPage(kAlarmPage);
    ASSERT_NE(page, nullptr);
    auto* beeps = dynamic_cast<wxTextCtrl*>(page->FindWindow(263));
    ASSERT_NE(beeps, nullptr);
    EXPECT_EQ(beeps->GetValue(), "3");
    // The event is processed before ProcessEvent returns, so a message caused by the press is
    // already in the list on the next line.
    const auto press = [page](int id) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(page->FindWindow(id));
        page->FindWindow(id)->GetEventHandler()->ProcessEvent(event);
    };
    beeps->SetValue("0");
    press(935);
    ASSERT_EQ(shown.size(), 1u);
    // A search from the end limited to position 0 is a test for the beginning of the text;
    // whatever follows the sentence is not compared.
    EXPECT_EQ(shown[0].rfind("The file you entered is not a valid sound file.", 0), 0u) << shown[0];
    beeps->SetValue("");
    press(935);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].rfind("Enter a value into the \"Beeps\" edit box:", 0), 0u) << shown[1];
    press(285);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2], "Select a Calendar item and task first.");

    // A model changed while the page is open goes back on Cancel.
    const unsigned before = CalendarSettings().defTaskWarnType;
    CTask model(CTime(2026, 6, 17, 10, 0, 0), CTime(2026, 6, 17, 11, 0, 0));
    model.SetWarning(WU_DAYS, 2);
    CopyTaskAlarmToModel(model, CalendarSettings());
    EXPECT_EQ(CalendarSettings().defTaskWarnType, unsigned(WU_DAYS));
    // CopyTaskAlarmToModel wrote straight into the live settings, so the page must put back the
    // state it had kept from before.
    page->OnCancel();
    EXPECT_EQ(CalendarSettings().defTaskWarnType, before);

    beeps->SetValue("5");
    dynamic_cast<wxCheckBox*>(page->FindWindow(1136))->SetValue(false);
    dynamic_cast<wxCheckBox*>(page->FindWindow(1137))->SetValue(true);
    EXPECT_TRUE(page->OnOK());
    EXPECT_EQ(CalendarSettings().alarmBeeps, "5");
    EXPECT_FALSE(CalendarSettings().repeatAlarm);
    EXPECT_TRUE(CalendarSettings().execTask);
}

// The monthly font is stored when it is chosen; Cancel keeps it, OK gives it to the open view.
TEST_F(CalendarOptionsPagesTest, TheMonthlyFontIsStoredAtOnce)
{
    CCalendarView* view = Open();
    ASSERT_NE(view, nullptr);
    CChosenFont chooser;
    // Install hands back the chooser that was there. It has to be put back before the local
    // chooser goes out of scope, or the host would keep a dangling pointer.
    ISelectorFontChooser* previous = SelectorHost().fontChooser.Install(&chooser);
    {
        CGlobalOptionsDialog dialog(nullptr, kViewsPage);
        COptionsPage* page = dialog.GetPage(kViewsPage);
        ASSERT_NE(page, nullptr);
        wxCommandEvent event(wxEVT_BUTTON, 268);
        event.SetEventObject(page->FindWindow(268));
        page->FindWindow(268)->GetEventHandler()->ProcessEvent(event);
        EXPECT_EQ(chooser.asked, 1);
        EXPECT_STREQ(theAppSettings.taskFont.lfFaceName, "DejaVu Serif");
        // The face name is compared before and after OnCancel: the choice is already in the
        // settings, so there is nothing for Cancel to undo. The open view is checked only after
        // OnOK.
        page->OnCancel();
        EXPECT_STREQ(theAppSettings.taskFont.lfFaceName, "DejaVu Serif");
        EXPECT_TRUE(page->OnOK());
    }
    SelectorHost().fontChooser.Install(previous);
    EXPECT_EQ(view->GetDateWindow()->GetNormalFont().GetFaceName(), "DejaVu Serif");
}

} // namespace
