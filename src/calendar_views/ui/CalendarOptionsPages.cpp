/*
 * Builds the five calendar pages of the options dialog and the time chooser control that one of
 * them holds. A page's constructor fills its controls from the live settings, and its OnOK copies
 * them back; the General and Calendar view pages then have the open calendar views take the
 * settings again. Two buttons write to the settings before OK: the monthly font and the model for
 * new tasks, so those pages keep a copy from the start, one to detect a change and the other to
 * undo it on Cancel. The chooser reports drags as slider events, which its page turns into the two
 * hour labels.
 */
#include "calendar_views/ui/CalendarOptionsPages.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstring>

#include "app/AppSettings.h"
#include "app/ui/OptionsDlg.h"
#include "calendar/CalData.h"
#include "calendar/CalDataTask.h"
#include "calendar/CalTopic.h"
#include "calendar/CalendarHost.h"
#include "calendar_views/CalendarViewSettings.h"
#include "calendar_views/ui/CalendarView.h"
#include "calendar_views/ui/DateWnd.h"
#include "commands/CommandSupport.h"
#include "commands/CommandsHost.h"
#include "foundation/DateUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/TipBox.h"
#include "foundation/UtilText.h"
#include "foundation/ui/TipBoxDlg.h"
#include "foundation/ui/WindowUtilWx.h"
#include "platform/ui/WxColour.h"
#include "platform/ui/WxText.h"
#include "selector/SelectorHost.h"
#include "selector/SelectorLines.h"
#include "selector/ui/ColorSet.h"

namespace {

constexpr int kGap = 6;
// The help topic behind the Help button of the alarm test's message.
constexpr int kHelpTopic = 152;
// The index OnPaint of the time chooser hands to ColorSetColour for its bar.
constexpr int kColorCalendarDailyText = 16;

// The page, as parent window, owns the label. The pointer is returned so that a caller can go on
// working with it, as the e-mail page does to wrap its long explanation.
wxStaticText* AddBoldText(wxWindow* page, wxSizer* sizer, int id, const char* text)
{
    auto* label = new wxStaticText(page, id, text);
    MakeLabelBold(label);
    sizer->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, kGap);
    return label;
}

// Puts a bold label and a drop-down list on one row. The value is the index of an entry, so the
// order of the items is part of what the settings mean.
wxChoice* AddChoice(wxWindow* page, wxSizer* sizer, int labelId, const char* label, int id,
                    std::initializer_list<const char*> items, int value)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* text = new wxStaticText(page, labelId, label);
    MakeLabelBold(text);
    auto* choice = new wxChoice(page, id);
    for (const char* item : items)
        choice->Append(item);
    // An index outside the list falls back to the first entry instead of leaving the list without
    // a selection. With three items a stored 3 or -1 shows entry 0, and OK then stores 0.
    choice->SetSelection(value >= 0 && value < int(choice->GetCount()) ? value : 0);
    row->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
    row->Add(choice, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(row, 0, wxALL, kGap);
    return choice;
}

void AddTipText(wxWindow* page, wxSizer* sizer, int id)
{
    // The size is fixed and automatic resizing is off, so a longer or shorter tip does not change
    // the size of the label and the page keeps its layout.
    auto* tip = new wxStaticText(page, id, CTipBoxTips::kGeneralHint, wxDefaultPosition, wxSize(360, 64),
                                 wxST_NO_AUTORESIZE);
    // The stretching space takes up the spare height and pushes the tip to the bottom of the page.
    sizer->AddStretchSpacer();
    sizer->Add(tip, 0, wxEXPAND | wxALL, kGap);
}

// Every open calendar view takes the settings again.
void RefreshCalendarViews(bool fontChanged)
{
    // The cast gives null for a calendar without a view or with a view of another class, and such
    // a calendar is skipped.
    for (CCalendarData* calendar : GetOpenCalendars())
        if (auto* view = dynamic_cast<CCalendarView*>(calendar->GetView()))
            view->ApplyCalendarOptions(fontChanged);
}

// ---- General ----------------------------------------------------------------------------------

class CCalendarGeneralPage : public COptionsPage
{
public:
    // The ids of the page and its controls; the tip texts are attached through the same ids.
    // Numbers such as 1625 and 1052 return in the other pages' lists, so an id identifies a
    // control just within its own page.
    enum {
        IDD = 23148, IDC_CONVERT = 296, IDC_HOLIDAYS = 1642, IDC_JEWISH = 269, IDC_CANADIAN = 283, IDC_US = 273,
        IDC_FIRST_DAY = 938, IDC_FIRST_WEEK = 939, IDC_SHOW_IN_SELECTOR = 1586, IDC_FIRST_DAY_LABEL = 1625,
        IDC_FIRST_WEEK_LABEL = 1624, IDC_SELECTOR_LABEL = 1627, IDC_TIP = 1052
    };

    // The tip helper is set up with the page before any control exists. Its tips are therefore
    // added at the end, when the controls are in place, and Attach comes last.
    explicit CCalendarGeneralPage(wxWindow* parent)
        : COptionsPage(parent, IDD, "General"), m_tipBox(this, IDC_TIP)
    {
        const CCalendarViewSettings& v = CalendarViewSettings();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_convert = AddBoldCheck(sizer, IDC_CONVERT, "When converting a Calendar into a Note use all data.",
                                 g_CalendarConvertUsesAllData, wxLEFT | wxRIGHT | wxTOP);
        sizer->Add(new wxStaticText(this, wxID_ANY,
                                    "If unchecked Calendar is converted according to\nTools | Options | Calendar | Print."),
                   0, wxLEFT | wxRIGHT | wxBOTTOM, 3 * kGap);
        AddBoldText(this, sizer, IDC_HOLIDAYS, "Holidays shown in Monthly/Weekly view");
        auto* holidays = new wxBoxSizer(wxHORIZONTAL);
        m_jewish = new wxCheckBox(this, IDC_JEWISH, "&Jewish");
        m_canadian = new wxCheckBox(this, IDC_CANADIAN, "&Canadian");
        m_us = new wxCheckBox(this, IDC_US, "&US");
        m_jewish->SetValue(v.jewishHolidays);
        m_canadian->SetValue(v.canadianHolidays);
        m_us->SetValue(v.usHolidays);
        for (wxCheckBox* box : {m_jewish, m_canadian, m_us})
            holidays->Add(box, 0, wxRIGHT, 3 * kGap);
        sizer->Add(holidays, 0, wxALL, kGap);
        // The entry's index is the stored value, Sunday 0 and Monday 1, so new entries can go at
        // the end but not in between.
        m_firstDay = AddChoice(this, sizer, IDC_FIRST_DAY_LABEL, "First Da&y of Week", IDC_FIRST_DAY,
                               {"Sunday", "Monday"}, v.firstDayOfWeek);
        m_firstWeek = AddChoice(this, sizer, IDC_FIRST_WEEK_LABEL, "First Week &of Year", IDC_FIRST_WEEK,
                                {"Contains Jan 1", "First is 4-day week", "First is full week "}, v.firstWeekOfYear);
        // The setting is a number but the list has two entries: zero shows "Alarmed tasks",
        // anything else "All tasks".
        m_showInSelector = AddChoice(this, sizer, IDC_SELECTOR_LABEL, "Show in selector", IDC_SHOW_IN_SELECTOR,
                                     {"Alarmed tasks", "All tasks"}, CalendarSettings().showTasksInSelector ? 1 : 0);
        AddTipText(this, sizer, IDC_TIP);
        SetSizerAndFit(sizer);

        m_tipBox.SetTip(IDC_JEWISH, "Enable displaying Jewish holidays in Monthly/Weekly view");
        m_tipBox.SetTip(IDC_CANADIAN, "Enable displaying Canadian holidays in Monthly/Weekly view");
        m_tipBox.SetTip(IDC_US, "Enable displaying the USA holidays in Monthly/Weekly view");
        m_tipBox.SetTip(IDC_FIRST_DAY, "Here you can choose whether the Week starts from Monday or from Sunday");
        m_tipBox.SetTip(IDC_FIRST_WEEK, "Here you can select the options for the first week of the year");
        m_tipBox.SetTip(IDC_SHOW_IN_SELECTOR, "Here you can specify which tasks should be shown in the Selector when "
                                              "the Calendar item is expanded");
        m_tipBox.SetTip(IDC_CONVERT,
                        "Check this option to allow converting a Calendar item into a Note containing all scheduled events");
        m_tipBox.Attach();
    }

    // Stores all the values first and only then applies them, because the selector and the views
    // are refreshed from the settings. Refreshing earlier would show the old choices.
    bool OnOK() override
    {
        CCalendarViewSettings& v = CalendarViewSettings();
        v.jewishHolidays = m_jewish->GetValue();
        v.canadianHolidays = m_canadian->GetValue();
        v.usHolidays = m_us->GetValue();
        g_CalendarConvertUsesAllData = m_convert->GetValue();
        // GetSelection gives -1 when nothing is selected. The clamp turns that into 0, so the
        // stored day stays within 0 to 6 even where the assertion does not stop the program.
        const int firstDay = m_firstDay->GetSelection();
        ASSERT(firstDay >= 0 && firstDay <= 6);
        v.firstDayOfWeek = std::clamp(firstDay, 0, 6);
        v.firstWeekOfYear = std::max(0, m_firstWeek->GetSelection());
        const int shown = m_showInSelector->GetSelection() == 1 ? 1 : 0;
        // The comparison has to come before the next assignment, which overwrites the old value.
        // Without a change the selector's calendar items are not rebuilt.
        const bool selectorChanged = shown != CalendarSettings().showTasksInSelector;
        CalendarSettings().showTasksInSelector = shown;
        ApplyCalendarViewSettings();
        if (selectorChanged)
            ApplyShowTasksInSelector();
        CSelectorLines* lines = CommandsHost().window.Get().GetSelectorLines();
        // The lock lives until the function returns, so it spans both the rebuilding of the
        // selector's items and the refresh of the views.
        CRedrawLock lock(lines);
        if (selectorChanged)
            RebuildCalendarSelectorItems(lines);
        // This page has no font control, so the views are told that the font is the same.
        RefreshCalendarViews(false);
        return true;
    }

private:
    CTipBoxHelper m_tipBox;
    // These controls are children of the page and are destroyed with it by wxWidgets; the page
    // must not delete them.
    wxCheckBox *m_convert, *m_jewish, *m_canadian, *m_us;
    wxChoice *m_firstDay, *m_firstWeek, *m_showInSelector;
};

// ---- Calendar views ---------------------------------------------------------------------------

class CCalendarOptionsPage : public COptionsPage
{
public:
    enum {
        IDD = 1142, IDC_FRAME = 291, IDC_SLIDER = 102, IDC_START = 289, IDC_END = 274, IDC_HOURS_LABEL = 1625,
        IDC_INTERVAL_LABEL = 1624, IDC_INTERVAL = 262, IDC_SIDE_BY_SIDE = 302, IDC_TICKLERS_TOP = 264,
        IDC_SHOW_TEXT = 299, IDC_SHOW_BARS = 284, IDC_FONT = 268, IDC_TIP = 1052
    };

    // Keeps the task font as it was when the page opened. The font button writes its choice
    // straight into the application settings, so OnOK could not otherwise tell whether the font
    // had changed.
    explicit CCalendarOptionsPage(wxWindow* parent)
        : COptionsPage(parent, IDD, "Calendar view"), m_tipBox(this, IDC_TIP), m_fontAtStart(theAppSettings.taskFont)
    {
        const CCalendarViewSettings& v = CalendarViewSettings();
        // The settings hold the day as a begin and a span, while the slider works with a begin and
        // an end in minutes. StoreDayHours makes the way back in OnOK.
        const CDayHours hours = DayHoursFromSettings(CalendarSettings().dayBegin, CalendarSettings().daySpan);
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        auto* left = new wxBoxSizer(wxVERTICAL);
        AddBoldText(this, left, IDC_HOURS_LABEL, "Day view hrs");
        // The bracketed text is replaced by ShowHours before the constructor ends, and so is that
        // of the end label.
        m_start = new wxStaticText(this, IDC_START, "[start time]");
        left->Add(m_start, 0, wxLEFT | wxTOP, kGap);
        m_slider = new CTimeChooserPage(this, IDC_SLIDER, wxDefaultPosition, wxSize(60, 240));
        m_slider->SetHours(hours);
        left->Add(m_slider, 0, wxLEFT | wxTOP, kGap);
        m_end = new wxStaticText(this, IDC_END, "[end time]");
        left->Add(m_end, 0, wxLEFT | wxTOP | wxBOTTOM, kGap);
        sizer->Add(left, 0, wxRIGHT, kGap);

        auto* right = new wxBoxSizer(wxVERTICAL);
        m_interval = AddChoice(this, right, IDC_INTERVAL_LABEL, "Day view time &interval", IDC_INTERVAL,
                               {"15 Min.", "30 Min.", "1 Hr."}, v.intervalIndex);
        m_sideBySide = AddBoldCheck(right, IDC_SIDE_BY_SIDE, "Show Monthly view to the left of Day &view", v.sideBySide);
        m_ticklersTop = AddBoldCheck(right, IDC_TICKLERS_TOP, "Place &ticklers at top of Day view",
                                     theAppSettings.shouldTicklersGoOnTop != 0);
        m_showText = AddBoldCheck(right, IDC_SHOW_TEXT, "Show appointments graphically in &Monthly view", v.showText);
        m_showBars = AddBoldCheck(right, IDC_SHOW_BARS, "Show &events graphically in Monthly view", v.showBars);
        auto* font = new wxButton(this, IDC_FONT, "Monthly &Font ....");
        right->Add(font, 0, wxALL, kGap);
        AddTipText(this, right, IDC_TIP);
        sizer->Add(right, 1, wxEXPAND);
        SetSizerAndFit(sizer);
        // SetHours sends no slider event, so the labels need this first call; later ones come from
        // the event bound below.
        ShowHours();

        // The chooser sends this event while its bar is being dragged and again when the drag
        // ends, which keeps the labels in step with the mouse.
        m_slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { ShowHours(); });
        font->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            // The dialog works on a copy, so a cancelled choice leaves the setting alone. The
            // colour is there because the call takes one, and its value is dropped afterwards.
            LOGFONT chosen = theAppSettings.taskFont;
            COLORREF colour = 0;
            if (SelectorHost().fontChooser.Get().ChooseFont(chosen, colour, 0, this))
                theAppSettings.taskFont = chosen;
        });

        const char* sliderTip = "Drag the colored bar up or down to change the time range or drag the top or bottom "
                                "of the bar to lengthen or shorten the time range.";
        m_tipBox.SetTip(IDC_FRAME, sliderTip);
        m_tipBox.SetTip(IDC_SLIDER, sliderTip);
        m_tipBox.SetTip(IDC_SIDE_BY_SIDE, "Check this option to display the Monthly/Weekly view to the left of the Daily view.");
        m_tipBox.SetTip(IDC_TICKLERS_TOP,
                        "Check this option to place the Tickler items at the top of the day view instead of the bottom");
        m_tipBox.SetTip(IDC_SHOW_TEXT, "Check this option to display text of scheduled events in Monthly view");
        m_tipBox.SetTip(IDC_SHOW_BARS,
                        "Check this option to show the small rectangle markers that represent which portion of the day "
                        "is scheduled. For example, if you have three one hour appointments you will see three small "
                        "rectangles. If the appointments are adjacent in time, the rectangles will flow together into "
                        "one long rectangle.");
        m_tipBox.SetTip(IDC_FONT, "Click to set the font used in the Monthly/Weekly view of the Calendar");
        m_tipBox.SetTip(IDC_INTERVAL, "Here you can select the Daily view time interval. For example, if you work 9am "
                                      "to 6pm, you can set the Daily view to reflect this.");
        m_tipBox.Attach();
    }

    // Writes the controls back and refreshes the open views last, once the interval, the hours and
    // the tickler position are stored.
    bool OnOK() override
    {
        CCalendarViewSettings& v = CalendarViewSettings();
        // The range matches the three entries of the list; a missing selection of -1 becomes 0,
        // the 15 minute interval.
        v.intervalIndex = std::clamp(m_interval->GetSelection(), 0, 2);
        v.showBars = m_showBars->GetValue();
        v.showText = m_showText->GetValue();
        v.sideBySide = m_sideBySide->GetValue();
        // The begin and span settings are passed in to be filled from the slider's hours.
        StoreDayHours(m_slider->GetHours(), CalendarSettings().dayBegin, CalendarSettings().daySpan);
        theAppSettings.shouldTicklersGoOnTop = m_ticklersTop->GetValue() ? 1 : 0;
        // The two structures are compared byte by byte, so a difference in any field, be it size,
        // weight or face name, counts as a new font.
        const bool fontChanged = std::memcmp(&m_fontAtStart, &theAppSettings.taskFont, sizeof(LOGFONT)) != 0;
        RefreshCalendarViews(fontChanged);
        return true;
    }

private:
    // Reads the hours from the slider and not from the event, so the same code serves the first
    // display and the drags.
    void ShowHours()
    {
        const CDayHours hours = m_slider->GetHours();
        m_start->SetLabel(FormatDayMinutes(hours.beginMinutes));
        m_end->SetLabel(FormatDayMinutes(hours.endMinutes));
    }

    CTipBoxHelper m_tipBox;
    // The font at the time the page was built; it is never written again, as OnOK compares against
    // it.
    LOGFONT m_fontAtStart;
    CTimeChooserPage* m_slider;
    wxStaticText *m_start, *m_end;
    wxChoice* m_interval;
    wxCheckBox *m_sideBySide, *m_ticklersTop, *m_showText, *m_showBars;
};

// ---- Alarm ------------------------------------------------------------------------------------

// The task highlighted in the calendar view of the current item; null when there is none.
CTask* HighlightedTaskOfCurrentItem()
{
    // Follows the chain from the selector to its current item, its calendar and that calendar's
    // view. A missing link, or an item that is not a calendar, passes null on to the next test, so
    // the single return at the end covers all these cases.
    CSelectorLines* lines = CommandsHost().window.Get().GetSelectorLines();
    CElementData* current = lines ? lines->GetCurrentElement() : nullptr;
    auto* topic = dynamic_cast<CCalTopic*>(current);
    CCalendarData* calendar = topic ? topic->GetCalendar() : nullptr;
    auto* view = calendar ? dynamic_cast<CCalendarView*>(calendar->GetView()) : nullptr;
    return view ? view->GetCurrentTask(false) : nullptr;
}

// The alarm settings. Most controls wait for OK, but the Default Alarm button changes the model
// for new tasks at once, which is why this page also handles Cancel.
class CCalAlrmOptionsPage : public COptionsPage
{
public:
    enum {
        IDD = 23065, IDC_BEEPS_LABEL = 1625, IDC_BEEPS = 263, IDC_TEST = 935, IDC_BROWSE = 1212, IDC_REPEAT = 1136,
        IDC_TICKLERS = 265, IDC_SHOW_CALENDAR = 1134, IDC_BLINK = 1135, IDC_EXEC = 1137, IDC_UNFINISHED = 267,
        IDC_DEFAULT_ALARM = 285, IDC_TIP = CTipBoxHelper::kTipTextId
    };

    // The model for new tasks is saved here, before the Default Alarm button can be pressed, so
    // that OnCancel has something to return to.
    explicit CCalAlrmOptionsPage(wxWindow* parent)
        : COptionsPage(parent, IDD, "Alarm"), m_tipBox(this, IDC_TIP), m_modelAtStart(TakeNewTaskModel(CalendarSettings()))
    {
        const CCalendarSettings& s = CalendarSettings();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        AddBoldText(this, sizer, IDC_BEEPS_LABEL, "B&eeps: (or file to play)");
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        // One field serves two purposes, a number of beeps or the name of a sound file, and is
        // kept as text. It is converted from UTF-8 here and back to UTF-8 in OnOK and OnTest; the
        // two directions must match.
        m_beeps = new wxTextCtrl(this, IDC_BEEPS, wxString::FromUTF8(s.alarmBeeps), wxDefaultPosition, wxSize(220, -1));
        auto* test = new wxButton(this, IDC_TEST, "Test");
        auto* browse = new wxButton(this, IDC_BROWSE, "Browse...");
        row->Add(m_beeps, 1, wxALIGN_CENTER_VERTICAL);
        row->Add(test, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        row->Add(browse, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, kGap);
        sizer->Add(row, 0, wxEXPAND | wxALL, kGap);
        m_repeat = AddBoldCheck(sizer, IDC_REPEAT, "&Repeat alarm every 5 minutes", s.repeatAlarm);
        m_ticklers = AddBoldCheck(sizer, IDC_TICKLERS, "Sho&w Text Ticklers on Startup (they will be placed in Filter)",
                                  theAppSettings.ticklerAlarmOnStartup);
        m_showCalendar = AddBoldCheck(sizer, IDC_SHOW_CALENDAR, "W&hen an alarm occurs display the calendar",
                                      theAppSettings.showCalendarOnAlarm != 0);
        m_blink = AddBoldCheck(sizer, IDC_BLINK, "&When an alarm occurs  blink Korvane task bar button", s.alarmTaskBarBlink);
        m_exec = AddBoldCheck(sizer, IDC_EXEC, "When an alarm occurs run the program selected for the task", s.execTask);
        m_unfinished = AddBoldCheck(sizer, IDC_UNFINISHED, "Show due calendar events on Startup",
                                    s.showUnfinishedTaskOnStartup);
        // The box is hidden but still holds the stored value, so OnOK writes the setting back
        // unchanged. Removing the box means removing that assignment too.
        m_unfinished->Hide();
        auto* defaultAlarm = new wxButton(this, IDC_DEFAULT_ALARM, "Default &Alarm ...");
        sizer->Add(defaultAlarm, 0, wxALL, kGap);
        AddTipText(this, sizer, IDC_TIP);
        SetSizerAndFit(sizer);

        test->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnTest(); });
        browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            // The field's present text is offered as the file name. A cancelled dialog leaves the
            // field as it was, and a chosen file reaches the settings with OK.
            wxFileDialog dialog(this, "Open", wxString(), m_beeps->GetValue(), "Wave files [*.wav]|*.wav|All files [*.*]|*.*",
                                wxFD_OPEN | wxFD_FILE_MUST_EXIST);
            if (dialog.ShowModal() == wxID_OK)
                m_beeps->SetValue(dialog.GetPath());
        });
        defaultAlarm->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
            // The task is looked up when the button is pressed, not when the page opens, and
            // without one the user is told to select it first.
            CTask* task = HighlightedTaskOfCurrentItem();
            if (!task) {
                SafeMessageBox("Select a Calendar item and task first.", Msg::Ok | Msg::IconExclamation);
                return;
            }
            // No and Cancel have the same result here: the model stays as it is. Yes copies the
            // task's alarm into the live settings immediately, without waiting for OK.
            if (SafeMessageBox("Use highlighted task as model for new tasks?", Msg::YesNoCancel | Msg::IconQuestion) ==
                Msg::IdYes)
                CopyTaskAlarmToModel(*task, CalendarSettings());
        });

        m_tipBox.SetTip(IDC_BEEPS, "Here you can set the number of beeps given during an alarm or selection a WAV audio "
                                   "file to be played on Alarm. Click \"Test\" to test the alarm sound.");
        m_tipBox.SetTip(IDC_TEST, "Click Test to test the alarm sound.");
        m_tipBox.SetTip(IDC_BROWSE, "Browse for the sound file to be played on alarm.");
        m_tipBox.SetTip(IDC_REPEAT, "Uncheck this option if you don't want the alarm to be repeated every 5 minutes");
        m_tipBox.SetTip(IDC_TICKLERS, "Enable this option to place Text Ticklers into the search filter upon starting Korvane.");
        m_tipBox.SetTip(IDC_UNFINISHED, "Check this option to display a list of due calendar events on startup");
        m_tipBox.SetTip(IDC_SHOW_CALENDAR,
                        "Check this option to have the Calendar window brought up to view when an alarm occurs.");
        m_tipBox.SetTip(IDC_BLINK,
                        "Check this option to enable blinking the Korvane task bar button on alarm to attract attention");
        m_tipBox.SetTip(IDC_EXEC, "Check this option to allow Korvane executing applications on alarm");
        m_tipBox.SetTip(IDC_DEFAULT_ALARM,
                        "Click this button to use the current event settings default for all new calendar events (an "
                        "event with the desired settings should be selected in the Calendar window before proceeding)");
        m_tipBox.Attach();
    }

    // Stores the controls' values and refreshes nothing. The model for new tasks is not mentioned
    // because the Default Alarm button has already changed it.
    bool OnOK() override
    {
        CCalendarSettings& s = CalendarSettings();
        s.alarmBeeps = m_beeps->GetValue().utf8_string();
        s.repeatAlarm = m_repeat->GetValue();
        theAppSettings.ticklerAlarmOnStartup = m_ticklers->GetValue();
        theAppSettings.showCalendarOnAlarm = m_showCalendar->GetValue() ? 1 : 0;
        s.alarmTaskBarBlink = m_blink->GetValue();
        s.execTask = m_exec->GetValue();
        s.showUnfinishedTaskOnStartup = m_unfinished->GetValue();
        return true;
    }

    // Undoes the one change made before OK, the model for new tasks. The other controls of this
    // page write in OnOK alone, so they have nothing to take back.
    void OnCancel() override { RestoreNewTaskModel(m_modelAtStart, CalendarSettings()); }

private:
    // Plays what the field holds at the moment, so a sound can be tried before it is stored.
    // RunAlarmTest gets the sounds and the pause as callbacks and decides itself which to call.
    void OnTest()
    {
        CAlarmTestSounds sounds;
        sounds.warning = [] { CalendarHost().alarms.Get().PlayWarningSound(); };
        sounds.playFile = [](const std::string& path) { return CalendarHost().alarms.Get().PlaySoundFile(path); };
        // This is a blocking sleep of half a second, so the dialog handles no input until it is
        // over.
        sounds.pause = [] { wxMilliSleep(500); };
        const CAlarmTestResult result = RunAlarmTest(m_beeps->GetValue().utf8_string(), sounds);
        // With nothing to play, the result still carries a text for the user. The focus then goes
        // to the field that has to be filled in, and the second message is skipped.
        if (result.empty) {
            SafeMessageBox(result.text, Msg::Ok | Msg::IconExclamation);
            m_beeps->SetFocus();
            return;
        }
        CMessageOptions options;
        options.icon = Msg::IdiAsterisk;
        SafeAsk(result.text, {CMessageButton{"OK", Msg::IdOk, true}, CMessageButton{"&Help", Msg::IdHelp, false, kHelpTopic}},
                options);
    }

    CTipBoxHelper m_tipBox;
    // The model as it was when the page opened; OnCancel hands it back to the settings.
    CNewTaskModel m_modelAtStart;
    wxTextCtrl* m_beeps;
    wxCheckBox *m_repeat, *m_ticklers, *m_showCalendar, *m_blink, *m_exec, *m_unfinished;
};

// ---- Print ------------------------------------------------------------------------------------

class CCalPrintOptionsPage : public COptionsPage
{
public:
    enum {
        IDD = 23063, IDC_RANGE_LABEL = 1625, IDC_RANGE = 351, IDC_DONE = 287, IDC_TICKLERS = 288, IDC_DIARY = 1213,
        IDC_GRAPHIC = 434, IDC_TIP = CTipBoxHelper::kTipTextId
    };

    explicit CCalPrintOptionsPage(wxWindow* parent) : COptionsPage(parent, IDD, "Print"), m_tipBox(this, IDC_TIP)
    {
        const CCalendarSettings& s = CalendarSettings();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        // The stored range is the index in this list, from Year as 0 to Current View as 5.
        // Reordering the entries would change the meaning of a stored value.
        m_range = AddChoice(this, sizer, IDC_RANGE_LABEL, "&Range", IDC_RANGE,
                            {"Year", "Month", "Week", "Day", "All", "Current View"}, s.printWhat);
        auto* explain = new wxStaticText(
            this, wxID_ANY,
            "Select Range to print the corresponding period of time. The particular period is determined by the day "
            "shown in the Daily view (i.e. if you choose to print Month and the day in Daily view is 12/25, then the "
            "December events will be printed out regardless of which month is shown in the Monthly view)");
        // The width is given in dialog units, so it follows the font of the dialog. Wrapping has
        // to happen before the sizer is fitted, because it changes the height of the text.
        explain->Wrap(ConvertDialogToPixels(wxSize(220, 0)).x);
        sizer->Add(explain, 0, wxLEFT | wxRIGHT | wxBOTTOM, kGap);
        m_done = AddBoldCheck(sizer, IDC_DONE, "Include &Done items", s.printDoneItems);
        m_ticklers = AddBoldCheck(sizer, IDC_TICKLERS, "Include Tickler &summary", s.printTicklerSummary);
        m_diary = AddBoldCheck(sizer, IDC_DIARY, "Inc&lude Diary items", s.printDiary);
        m_graphic = AddBoldCheck(sizer, IDC_GRAPHIC, "&Graphic Layout. ", s.printGraphicLayout, wxLEFT | wxRIGHT | wxTOP);
        sizer->Add(new wxStaticText(this, wxID_ANY, "Check for printing in the wall calendar format."), 0,
                   wxLEFT | wxRIGHT | wxBOTTOM, 3 * kGap);
        AddTipText(this, sizer, IDC_TIP);
        SetSizerAndFit(sizer);

        m_tipBox.SetTip(IDC_RANGE, "Select Year, Month, Week or Day to print the corresponding period of time. The "
                                   "particular period is determined by the day shown in the Daily view (i.e. if you "
                                   "choose to print Month and the day in Daily view is 12/25, then the December events "
                                   "will be printed out regardless of which month is shown in the Monthly view)");
        m_tipBox.SetTip(IDC_DONE, "Check to include Done items into printout");
        m_tipBox.SetTip(IDC_TICKLERS, "Check to print a separate listing of ticklers");
        m_tipBox.SetTip(IDC_DIARY, "Check to print a separate listing of Diary entries");
        m_tipBox.SetTip(IDC_GRAPHIC, "Check for printing in the wall calendar format");
        m_tipBox.Attach();
    }

    bool OnOK() override
    {
        CCalendarSettings& s = CalendarSettings();
        // The limits are the first and last index of the range list, so an entry added there needs
        // a higher limit here. A missing selection of -1 is stored as 0, Year.
        s.printWhat = std::clamp(m_range->GetSelection(), 0, 5);
        s.printDoneItems = m_done->GetValue();
        s.printTicklerSummary = m_ticklers->GetValue();
        s.printDiary = m_diary->GetValue();
        s.printGraphicLayout = m_graphic->GetValue();
        return true;
    }

private:
    CTipBoxHelper m_tipBox;
    wxChoice* m_range;
    wxCheckBox *m_done, *m_ticklers, *m_diary, *m_graphic;
};

// ---- E-mail Task ------------------------------------------------------------------------------

class CdEMailTaskOptions : public COptionsPage
{
public:
    enum {
        IDD = 23050, IDC_SEND = 1315, IDC_ADDRESS = 239, IDC_SUBJECT = 1002, IDC_BODY = 1003, IDC_RESET = 1129,
        IDC_ADDRESS_LABEL = 1625, IDC_SUBJECT_LABEL = 1624, IDC_BODY_LABEL = 1627, IDC_EXPLAIN = 1628, IDC_TIP = 1052
    };
    static constexpr const char* kDefaultSubject = "Korvane Calendar Notification";
    // The reset button puts this text into the edit. It has the CR LF line ends that OnOK also
    // produces.
    static constexpr const char* kDefaultBody = "@Task\r\n@Time";

    explicit CdEMailTaskOptions(wxWindow* parent)
        : COptionsPage(parent, IDD, "E-mail Task options"), m_tipBox(this, IDC_TIP)
    {
        const CCalendarSettings& s = CalendarSettings();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_send = AddBoldCheck(sizer, IDC_SEND, "&When an alarm occurs send Task info to", s.eMailTask);
        // Adds a bold label and an edit below it. A style of 0 gives a single line of default
        // size, while any other style, here the multi-line one, gets 200 by 40 dialog units. The
        // text is converted from the code page, and OnOK converts it back the same way.
        const auto addEdit = [&](int labelId, const char* label, int id, const std::string& value, long style) {
            AddBoldText(this, sizer, labelId, label);
            auto* edit = new wxTextCtrl(this, id, CodePageToWx(value), wxDefaultPosition,
                                        style ? ConvertDialogToPixels(wxSize(200, 40)) : wxDefaultSize, style);
            sizer->Add(edit, 0, wxEXPAND | wxLEFT | wxRIGHT, kGap);
            return edit;
        };
        m_address = addEdit(IDC_ADDRESS_LABEL, "E-mail &address", IDC_ADDRESS, s.eMailTaskAddress, 0);
        m_subject = addEdit(IDC_SUBJECT_LABEL, "&Subject", IDC_SUBJECT, s.eMailTaskSubject, 0);
        m_body = addEdit(IDC_BODY_LABEL, "&Message body", IDC_BODY, s.eMailTaskMessageBody, wxTE_MULTILINE);
        AddBoldText(this, sizer, IDC_EXPLAIN,
                    "Use \"@TASK\" to include the text of the task and \"@TIME\" to include the alarm time.")
            ->Wrap(ConvertDialogToPixels(wxSize(220, 0)).x);
        auto* reset = new wxButton(this, IDC_RESET, "&Reset the Default Settings");
        sizer->Add(reset, 0, wxALL, kGap);
        AddTipText(this, sizer, IDC_TIP);
        SetSizerAndFit(sizer);

        m_send->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateEdits(); });
        // Reset fills the controls and leaves the settings alone until OK. Setting a check box
        // from code sends no event in wxWidgets, so UpdateEdits has to be called by hand to
        // disable the edits.
        reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            m_send->SetValue(false);
            m_address->ChangeValue(wxString());
            m_subject->ChangeValue(kDefaultSubject);
            m_body->ChangeValue(CodePageToWx(kDefaultBody));
            UpdateEdits();
        });
        // Brings the edits in line with the stored check mark before the page is first shown.
        UpdateEdits();
        m_tipBox.SetTip(IDC_SEND, "Check to send an e-mail message with the task's text when its alarm occurs");
        m_tipBox.SetTip(IDC_ADDRESS, "The address the alarm messages go to");
        m_tipBox.SetTip(IDC_SUBJECT, "The subject of the alarm messages");
        m_tipBox.SetTip(IDC_BODY, "The text of the alarm messages: @TASK stands for the task, @TIME for the alarm time");
        m_tipBox.Attach();
    }

    bool OnOK() override
    {
        CCalendarSettings& s = CalendarSettings();
        s.eMailTask = m_send->GetValue();
        // The texts are stored even when sending is switched off, so they are still there when it
        // is switched on again.
        s.eMailTaskAddress = WxToCodePage(m_address->GetValue());
        s.eMailTaskSubject = WxToCodePage(m_subject->GetValue());
        // Stored with CR LF line ends, whichever the edit gives back.
        std::string body = WxToCodePage(m_body->GetValue());
        // All carriage returns go first, leaving plain line feeds: "a\r\nb" becomes "a\nb" before
        // ToCRLF runs. Both kinds of input thus start from the same form, and no line can end up
        // with two carriage returns.
        std::erase(body, '\r');
        ToCRLF(body);
        s.eMailTaskMessageBody = body;
        return true;
    }

private:
    // The edits can be changed only while sending is switched on. Disabling them keeps their text.
    void UpdateEdits()
    {
        const bool on = m_send->GetValue();
        for (wxTextCtrl* edit : {m_address, m_subject, m_body})
            edit->Enable(on);
    }

    CTipBoxHelper m_tipBox;
    wxCheckBox* m_send;
    wxTextCtrl *m_address, *m_subject, *m_body;
};

} // namespace

// ---- The time chooser -------------------------------------------------------------------------

namespace {
// The pixels on the left that are kept for the hour labels; the bar takes the rest of the width.
constexpr int kChooserLabels = 30;
}

CTimeChooserPage::CTimeChooserPage(wxWindow* parent, int id, const wxPoint& position, const wxSize& size)
{
    // The buffered paint DC in OnPaint requires this background style. In return OnPaint has to
    // clear the whole client area itself, since no one else does.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, position, size, wxBORDER_NONE | wxWANTS_CHARS, "TimeChooser");
    SetMinSize(size);
    // The scale counts minutes: 1440 for a day of 24 x 60, moved in steps of 15, with a bar at
    // least 15 long.
    m_model.scale.range = 1440;
    m_model.scale.step = 15;
    m_model.minimumLength = 15;
    // The margin is left free at both ends of the scale. A control smaller than the two margins
    // gets a height of 0, not a negative one.
    m_model.scale.scaleHeight = std::max(0, size.y - 2 * m_model.scale.margin);
    // The chooser has a single slab, number 0, which the rest of the class relies on. It begins as
    // 540 to 1020, 9:00 to 17:00, until SetHours replaces it.
    m_model.AddSlab(540, 1020, 0);
    m_model.SetPosition(0);
    Bind(wxEVT_PAINT, &CTimeChooserPage::OnPaint, this);
    // The scale's height must follow the window, as both drawing and mouse positions are converted
    // through it. Skip lets the default handling of the size event go on.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        m_model.scale.scaleHeight = std::max(0, GetClientSize().y - 2 * m_model.scale.margin);
        Refresh(false);
        e.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        SetFocus();
        Handle(m_model.ButtonDown(e.GetY()));
        // A press keeps the slab current so that the next drag moves it.
        m_model.SetPosition(0);
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        // A release without a drag or capture belongs to a press made elsewhere and is ignored.
        // The capture is tested as well, so that it is given back even if the model has no drag
        // any more.
        if (m_model.GetDragMode() != kDragNone || HasCapture())
            Handle(m_model.ButtonUp(e.GetY()));
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        // During a drag the movement goes to the model and the cursor is left alone; otherwise the
        // cursor shows whether a press at this height would take hold of the bar.
        if (m_model.GetDragMode() != kDragNone) {
            Handle(m_model.MouseMove(e.GetY()));
            return;
        }
        SetCursor(m_model.CursorAt(e.GetY()) == kCursorArrow ? wxNullCursor : wxCursor(wxCURSOR_SIZENS));
    });
    // wxWidgets expects a window that captures the mouse to handle this event. The drag is ended
    // as if the button had been released at the slab's present end, because the event carries no
    // position.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        SlabMouseResult result = m_model.ButtonUp(m_model.scale.ValueToY(m_model.GetSlab(0).end));
        // The capture is already gone, so Handle must not be asked to release it.
        result.release = false;
        Handle(result);
    });
}

// Accepts hours in any state: both are limited to 0 to 1440 and put in order, so 1200 and 300
// become 300 to 1200. It repaints but sends no event, which leaves the caller to update its own
// display.
void CTimeChooserPage::SetHours(const CDayHours& hours)
{
    Slab& slab = m_model.GetSlab(0);
    slab.start = std::clamp(hours.beginMinutes, 0, 1440);
    slab.end = std::clamp(hours.endMinutes, 0, 1440);
    if (slab.end < slab.start)
        std::swap(slab.start, slab.end);
    Refresh(false);
}

CDayHours CTimeChooserPage::GetHours() const
{
    const Slab& slab = m_model.GetSlab(0);
    CDayHours hours;
    // The smaller value is taken as the begin and both are limited to the day, so callers get
    // ordered hours whatever the slab holds at the moment.
    hours.beginMinutes = std::clamp(std::min(slab.start, slab.end), 0, 1440);
    hours.endMinutes = std::clamp(std::max(slab.start, slab.end), 0, 1440);
    return hours;
}

// Carries out what the model reports after a mouse action: the capture, the event to the page and
// the repaint. The mouse handlers pass their results through here, so the model itself needs no
// window.
void CTimeChooserPage::Handle(const SlabMouseResult& result)
{
    // The tests keep captures and releases in pairs; wxWidgets does not allow releasing a mouse
    // that the window has not captured.
    if (result.capture && !HasCapture())
        CaptureMouse();
    if (result.release && HasCapture())
        ReleaseMouse();
    if (result.dragMoved || result.dragEnded) {
        // The event is processed before the call returns, and the model has moved the slab by
        // then. A handler that calls GetHours therefore sees the new hours.
        wxCommandEvent event(wxEVT_SLIDER, GetId());
        event.SetEventObject(this);
        ProcessWindowEvent(event);
    }
    Refresh(false);
}

void CTimeChooserPage::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
    // The width is held at 0 when the control is narrower than the label column.
    wxRect bar(kChooserLabels, 0, std::max(0, size.x - kChooserLabels), size.y);
    dc.SetPen(wxPen(text));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(bar);
    wxFont font(wxFontInfo(6).Family(wxFONTFAMILY_SWISS));
    dc.SetFont(font);
    dc.SetTextForeground(text);
    const bool clock24 = GetDateTimeSettings()->clock24;
    for (const HourLabel& label : ComputeHourLabels(m_model.scale, ComputeTimeSliderRange(0, 86399))) {
        // The end of the scale can be hour 24, which the remainder turns into 0. On the 12-hour
        // clock 0 reads "12a", 12 reads "12p" and 13 reads "1p"; on the 24-hour clock they read 0,
        // 12 and 13.
        const int hour = label.hour % 24;
        const wxString hourText = clock24 ? wxString::Format("%d", hour)
                                          : wxString::Format(hour >= 12 ? "%dp" : "%da", hour % 12 == 0 ? 12 : hour % 12);
        dc.DrawText(hourText, 2, label.y - 1);
    }
    const Slab& slab = m_model.GetSlab(0);
    // The same conversion from minutes to pixels serves the labels, so the bar's edges line up
    // with the hours beside it.
    const int top = m_model.scale.ValueToY(slab.start);
    const int bottom = m_model.scale.ValueToY(slab.end);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ColorSetColour(kColorCalendarDailyText)));
    // The bar is one pixel narrower on both sides to leave the frame visible. It is at least one
    // pixel high, so it can still be seen when begin and end fall on the same row.
    dc.DrawRectangle(bar.x + 1, top, std::max(0, bar.width - 2), std::max(1, bottom - top));
}

// Registers a factory for each page under the numbers 49 to 53.
void RegisterCalendarOptionsPages()
{
    // A page is built when its factory is called, so it shows the settings of that moment and not
    // those at registration. The parent window passed in owns the new page.
    RegisterOptionsPage(49, [](wxWindow* parent) { return new CCalendarGeneralPage(parent); });
    RegisterOptionsPage(50, [](wxWindow* parent) { return new CCalendarOptionsPage(parent); });
    RegisterOptionsPage(51, [](wxWindow* parent) { return new CdEMailTaskOptions(parent); });
    RegisterOptionsPage(52, [](wxWindow* parent) { return new CCalPrintOptionsPage(parent); });
    RegisterOptionsPage(53, [](wxWindow* parent) { return new CCalAlrmOptionsPage(parent); });
}
