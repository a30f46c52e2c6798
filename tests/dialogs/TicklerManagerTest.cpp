// The tickler manager: what it opens with for an item or a calendar's tickler task, which boxes it
// enables, and what CreateTicklerTask and Remove leave in the tree and the main calendar.
#include <ctime>
#include <string>
#include <vector>

#include "calendar/CalData.h"
#include "calendar/CalDataTask.h"
#include "dialogs/TicklerManager.h"
#include "elements/ElemTickler.h"
#include "support/TestMessageHost.h"
#include "topics/TopicFixture.h"

namespace {

// Gives each test a topic under root, a fixed time to open at and a host that collects message
// texts. There is no main calendar until a test calls AddMainCalendar, because several cases
// depend on its absence.
class TicklerManagerTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        // Copied into a string at once, since the setenv below may invalidate what getenv
        // returned. Unset and empty are treated alike, and TearDown unsets the variable for both.
        m_tz = std::getenv("TZ") ? std::getenv("TZ") : "";
        // With a fixed zone the hours and dates in the tests don't depend on the machine. tzset
        // makes the C library take up the change.
        setenv("TZ", "UTC0", 1);
        tzset();
        RegisterCalendars();
        // The pointer is global and could still name a calendar of an earlier test.
        g_pMainCalendar = nullptr;
        item = NewTopic("Call Bob");
        root->AppendChild(item);
        // Answering OK at once keeps a test from waiting for a user, and the text is kept for the
        // checks.
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            messages.push_back(text);
            return Msg::IdOk;
        };
    }
    void TearDown() override
    {
        // The calendar hangs in the tree under root, so the pointer is cleared before the base
        // class tears down.
        g_pMainCalendar = nullptr;
        TopicTest::TearDown();
        if (m_tz.empty()) unsetenv("TZ"); else setenv("TZ", m_tz.c_str(), 1);
        tzset();
    }
    CCalendarData* AddMainCalendar()
    {
        auto* calendar = new CCalendarData;
        calendar->SetCaption("Main");
        root->AppendChild(calendar);
        g_pMainCalendar = calendar;
        return calendar;
    }
    // The result is a snapshot of pointers into the calendar's task list. CreateTicklerTask can
    // replace a task, so the tests ask again after calling it instead of keeping an old result.
    static std::vector<CTask*> Ticklers(CCalendarData* calendar)
    {
        std::vector<CTask*> out;
        for (CTask* task : calendar->GetTaskList().Tasks())
            if (task->IsTickler()) out.push_back(task);
        return out;
    }

    const CTime now{2026, 6, 15, 9, 5, 0};
    CCollectionData* item = nullptr;
    std::vector<std::string> messages;
    std::string m_tz;
    CTestMessageHost m_messages;
};

// The braces passed to OpenTicklerManager hold the last choices in the order hide, move to top,
// include in calendar, show time.
TEST_F(TicklerManagerTest, OpeningCases)
{
    // No calendar: the include box is off and disabled, whatever was chosen last.
    CTicklerManagerState state = OpenTicklerManager(item, nullptr, {false, true, true, false}, now);
    EXPECT_FALSE(state.includeInCalendar);
    EXPECT_EQ(state.note, "Call Bob");
    EXPECT_FALSE(state.timeShown) << "a new tickler without TicklerShowTime shows none";
    EXPECT_EQ(state.dueDate, CCalDate(15, 6, 2026));
    // The note box goes with the include box: both are off here, and the note is enabled later
    // once a calendar is included. Remove is off because the item has no tickler yet.
    CTicklerControls controls = GetTicklerControls(state);
    EXPECT_FALSE(controls.include);
    EXPECT_FALSE(controls.note);
    EXPECT_FALSE(controls.remove);
    EXPECT_TRUE(controls.hide);
    EXPECT_TRUE(controls.moveTop);
    EXPECT_TRUE(state.moveTop);

    // A new tickler with TicklerShowTime shows the time it opens at.
    state = OpenTicklerManager(item, nullptr, {false, false, false, true}, now);
    EXPECT_TRUE(state.timeShown);
    // Hour and minute are packed into one number, so 9:05 becomes 905.
    EXPECT_EQ(state.hour * 100 + state.minute, 905);

    // Existing ticklers: midnight shows none, 14:30 its time; moveTop comes from the tickler.
    struct Case { CTime due; bool moveTop; bool shown; int hhmm; };
    for (const Case& c : {Case{CTime(2026, 7, 1, 0, 0, 0), false, false, 0}, Case{CTime(2026, 7, 1, 14, 30, 0), true, true, 1430}}) {
        CElemTickler tickler;
        tickler.due = c.due;
        tickler.moveToTop = c.moveTop;
        item->SetTickler(&tickler);
        // The remembered choices for moving and for the time are the opposite of what is expected,
        // so the checks pass only if both values come from the tickler.
        state = OpenTicklerManager(item, nullptr, {false, !c.moveTop, false, !c.shown}, now);
        EXPECT_TRUE(state.hasTickler);
        EXPECT_TRUE(GetTicklerControls(state).remove);
        EXPECT_EQ(state.moveTop, c.moveTop);
        EXPECT_EQ(state.dueDate, CCalDate(1, 7, 2026));
        EXPECT_EQ(state.timeShown, c.shown);
        if (c.shown) {
            EXPECT_EQ(state.hour * 100 + state.minute, c.hhmm);
        }
        // Date and time put together again must give the original moment, midnight included,
        // although no time is shown for it.
        EXPECT_EQ(state.GetDueTime().GetTime(), c.due.GetTime());
    }
}

TEST_F(TicklerManagerTest, ItemsThatCannotMoveOrAreHiddenAlready)
{
    AddMainCalendar();
    // An item inside Tickler Items: hide on and disabled.
    CElemTickler tickler;
    tickler.due = CTime(2026, 7, 1, 0, 0, 0);
    item->SetTickler(&tickler);
    ASSERT_TRUE(item->MoveToTicklerItems());
    // All choices are empty, so the hide mark can only come from where the item lies. The include
    // box is enabled because this test has a main calendar.
    CTicklerManagerState state = OpenTicklerManager(item, nullptr, {}, now);
    EXPECT_TRUE(state.hide);
    EXPECT_TRUE(state.alreadyHidden);
    EXPECT_FALSE(GetTicklerControls(state).hide);
    EXPECT_TRUE(GetTicklerControls(state).include);

    // An item without a parent topic cannot move to the top.
    CCollectionData loose;
    loose.SetCaption("loose");
    // Moving to the top was chosen last time, but an item that was never appended has no parent to
    // move in, so both the mark and the box go off.
    state = OpenTicklerManager(&loose, nullptr, {false, true, false, false}, now);
    EXPECT_FALSE(state.canMoveTop);
    EXPECT_FALSE(state.moveTop);
    EXPECT_FALSE(GetTicklerControls(state).moveTop);
}

TEST_F(TicklerManagerTest, CreateAddsTheTaskOnceAndMovesTheItem)
{
    CCalendarData* calendar = AddMainCalendar();
    CTicklerManagerState state = OpenTicklerManager(item, nullptr, {true, true, true, true}, now);
    ASSERT_TRUE(state.includeInCalendar);
    EXPECT_TRUE(GetTicklerControls(state).note);
    // From here on the state is changed the way a user would change the dialog's fields. The time
    // was already switched on by the fourth choice.
    state.note = "Phone Bob back";
    state.dueDate = CCalDate(20, 6, 2026);
    state.hour = 14, state.minute = 30, state.second = 0;
    // Set beforehand so that the later check proves CreateTicklerTask clears it.
    item->SetTodo(true);
    ASSERT_TRUE(CreateTicklerTask(state));

    const CTime due(2026, 6, 20, 14, 30, 0);
    CTime itemDue;
    ASSERT_TRUE(item->GetTicklerTime(itemDue));
    EXPECT_EQ(itemDue.GetTime(), due.GetTime());
    EXPECT_FALSE(item->HasAttr(Attr::Todo));
    // The task refers to its item by this id, so it must not be 0 once a task exists; the task is
    // compared with it below.
    ASSERT_NE(item->GetLinkId(), 0u);
    // Hiding puts the item into this topic. It is an ASSERT because the next lines use the
    // pointer.
    ASSERT_NE(CCollectionData::g_pTicklerItems, nullptr);
    EXPECT_EQ(CCollectionData::g_pTicklerItems->GetCaption(), "Tickler Items");
    EXPECT_EQ(item->GetParent(), CCollectionData::g_pTicklerItems);

    std::vector<CTask*> tasks = Ticklers(calendar);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0]->GetText(), "Phone Bob back");
    EXPECT_EQ(tasks[0]->GetStart().GetTime(), due.GetTime());
    EXPECT_EQ(tasks[0]->GetLinkId(), item->GetLinkId());
    // The mask picks four flags: tickler and alarm must be set, empty and done clear. Other flags
    // are not looked at.
    EXPECT_EQ(tasks[0]->GetFlags() & (TF_TICKLER | TF_ALARM | TF_EMPTY | TF_DONE), TF_TICKLER | TF_ALARM);

    // The same choice again finds the equal task and adds none.
    state = OpenTicklerManager(item, nullptr, {true, true, true, true}, now);
    // Opening returns a new state, so the changes of the first round have to be entered again
    // before the tasks can match.
    state.note = "Phone Bob back";
    state.dueDate = CCalDate(20, 6, 2026);
    state.hour = 14, state.minute = 30, state.second = 0;
    ASSERT_TRUE(CreateTicklerTask(state));
    EXPECT_EQ(Ticklers(calendar).size(), 1u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(TicklerManagerTest, EditingACalendarsTicklerTaskReplacesIt)
{
    CCalendarData* calendar = AddMainCalendar();
    // Only the include choice is on, so the item stays where it is and its caption becomes the
    // task's text.
    ASSERT_TRUE(CreateTicklerTask(OpenTicklerManager(item, nullptr, {false, false, true, false}, now)));
    ASSERT_EQ(Ticklers(calendar).size(), 1u);
    CTask* task = Ticklers(calendar)[0];

    // The choices ask for hiding and moving and against including, and all three come out the
    // other way: editing a task ignores what was chosen last.
    CTicklerManagerState state = OpenTicklerManager(calendar, task, {true, true, false, false}, now);
    EXPECT_TRUE(state.editingTask);
    EXPECT_TRUE(state.includeInCalendar);
    EXPECT_FALSE(state.hide);
    EXPECT_FALSE(state.moveTop);
    // The element passed in is the calendar, whose caption is Main, so this text must come from
    // the task.
    EXPECT_EQ(state.note, "Call Bob");
    const CTicklerControls controls = GetTicklerControls(state);
    EXPECT_FALSE(controls.hide || controls.moveTop || controls.include);
    EXPECT_TRUE(controls.note);
    state.note = "Call Bob at noon";
    // The task was created without a time, so showing it is switched on together with setting
    // noon.
    state.timeShown = true;
    state.hour = 12, state.minute = 0;
    ASSERT_TRUE(CreateTicklerTask(state));
    ASSERT_EQ(Ticklers(calendar).size(), 1u);
    // Read from the list again, because the task fetched before the edit has been replaced.
    EXPECT_EQ(Ticklers(calendar)[0]->GetText(), "Call Bob at noon");
    EXPECT_EQ(Ticklers(calendar)[0]->GetStart().GetHour(), 12);
    EXPECT_EQ(calendar->GetTickler(), nullptr) << "the calendar item gets no tickler of its own";
}

TEST_F(TicklerManagerTest, RemoveLeavesTheItemAndNoCalendarGivesTheMessage)
{
    CElemTickler tickler;
    tickler.due = CTime(2026, 7, 1, 0, 0, 0);
    item->SetTickler(&tickler);
    CTicklerManagerState state = OpenTicklerManager(item, nullptr, {true, false, false, false}, now);
    // Hide is among the choices of this state, but removing must not act on it: the item stays
    // under root and no topic for hidden items appears.
    RemoveTickler(state);
    EXPECT_EQ(item->GetTickler(), nullptr);
    EXPECT_EQ(item->GetParent(), root);
    EXPECT_EQ(CCollectionData::g_pTicklerItems, nullptr);
    // The same state is asked without opening again, so the box must go off right after the
    // removal.
    EXPECT_FALSE(GetTicklerControls(state).remove);

    // The calendar went while the dialog was open: the message, and no tickler.
    state = OpenTicklerManager(item, nullptr, {false, false, true, false}, now);
    // Forced on, since opening without a calendar has just switched it off.
    state.includeInCalendar = true;
    EXPECT_FALSE(CreateTicklerTask(state));
    // The missing calendar must be noticed before the item is touched, so a failed call leaves no
    // tickler behind.
    EXPECT_EQ(item->GetTickler(), nullptr);
    EXPECT_EQ(messages, (std::vector<std::string>{"Calendar not found. Insert a new Calendar first via Insert | Calendar."}));
}

} // namespace
