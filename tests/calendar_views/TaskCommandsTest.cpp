// The task commands' rules: the delete question's buttons, the link of a task, warning rows and
// colours.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include "calendar/CalDataRecurrence.h"
#include "calendar/CalDataTask.h"
#include "calendar_views/TaskCommands.h"

namespace {

// Checks the rules behind the task commands on tasks built in memory: which buttons the delete
// question offers, how links are found and removed, which warnings and colours apply, and what a
// new or linked task starts with. The fixture fixes the time zone before each test and supplies a
// task builder and a printer for button lists. Flags are changed by adding a bit to the existing
// ones, so that the task's other settings survive. Commands that edit a task do so in place, which
// makes the order of checks matter.
class TaskCommandsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Central European Time with its summer-time rules, so local times come out the same on
        // any machine. The C library reads the variable on tzset, and both must come before the
        // first time is built.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    // An ordinary task from 10:00 to 11:00 in June 2026; only the recurrence test needs another
    // day.
    static CTask Task(const char* text, int day = 17)
    {
        CTask task(CTime(2026, 6, day, 10, 0, 0), CTime(2026, 6, day, 11, 0, 0));
        task.SetText(text);
        return task;
    }
    // Writes each button as caption:id with a star on the default, so one string comparison covers
    // order, ids and default together.
    static std::string Captions(const std::vector<CMessageButton>& buttons)
    {
        std::string out;
        for (const CMessageButton& b : buttons)
            out += (out.empty() ? "" : "|") + b.caption + ":" + std::to_string(b.id) + (b.isDefault ? "*" : "");
        return out;
    }
};

TEST_F(TaskCommandsTest, DeleteQuestionButtonsByTask)
{
    CTask plain = Task("Plain");
    EXPECT_EQ(Captions(DeleteTaskButtons(plain, CCalDate(17, 6, 2026))), "&Yes:6*|&No:2|&Help:57670");
    CTask linked = Task("Linked");
    linked.SetLinkIdValue(77);
    // A linked task moves the default from Yes to the button that removes just the link.
    EXPECT_EQ(Captions(DeleteTaskButtons(linked, CCalDate(17, 6, 2026))), "&Yes:6|&Link Only:7*|&No:2|&Help:57670");
    EXPECT_EQ(DeleteTaskButtons(linked, CCalDate(17, 6, 2026)).back().helpTopic, 136);
    // A daily series begun on the 15th: "Only this date" on a later day, not on its first.
    CTask series = Task("Daily", 15);
    // SetRecurrence takes ownership of the rule, so it is filled in first and must not be used
    // after the move.
    auto rule = std::make_unique<CTaskRecurrence>();
    rule->SetRule(RK_DAYS, 1, 0);
    rule->SetUntil(CCalDate(31, 12, 2035));
    series.SetRecurrence(std::move(rule));
    EXPECT_EQ(Captions(DeleteTaskButtons(series, CCalDate(17, 6, 2026))), "&Yes:6*|&Only this date:5|&No:2|&Help:57670");
    EXPECT_EQ(Captions(DeleteTaskButtons(series, CCalDate(15, 6, 2026))), "&Yes:6*|&No:2|&Help:57670");
    EXPECT_EQ(Captions(DeleteTaskButtons(series, CCalDate(14, 6, 2026))), "&Yes:6*|&No:2|&Help:57670")
        << "a date the series does not reach";
}

TEST_F(TaskCommandsTest, LinksAreTheIdOrTheFirstBracketAndTheNextOneAfterIt)
{
    // Removal cuts out the brackets and what they hold, nothing else: the blanks on both sides
    // stay, hence the two in "Call  now". A line break inside the brackets is dropped from the
    // link text.
    const struct { const char* text; bool has; const char* link; const char* removed; } cases[] = {
        {"Call [Bob] now", true, "Bob", "Call  now"},
        {"[a] and [b]", true, "a", " and [b]"},      // the first "[" and the next "]", not the last
        {"x ] y [z] w", true, "z", "x ] y  w"},       // a "]" before the "[" does not count
        {"open [ only", false, "", "open [ only"},
        {"close ] only", false, "", "close ] only"},
        {"[multi\nline]", true, "multiline", ""},
    };
    for (const auto& c : cases) {
        CTask task = Task(c.text);
        // This has to run before RemoveTaskLink, which changes the task's text. Both must give the
        // same answer, so a removal reports true exactly when there was a link.
        EXPECT_EQ(HasTaskLink(task), c.has) << c.text;
        EXPECT_EQ(BracketedLinkText(c.text), c.link) << c.text;
        EXPECT_EQ(RemoveTaskLink(task), c.has) << c.text;
        EXPECT_EQ(task.GetText(), c.removed) << c.text;
        EXPECT_FALSE(task.IsEmpty()) << "the task stays a task: " << c.text;
    }
    // A link id goes first and leaves the text alone.
    CTask both = Task("See [Bob]");
    both.SetLinkIdValue(9);
    EXPECT_TRUE(RemoveTaskLink(both));
    // Zero means no link id. The bracketed link is still in the text, so one call removes one
    // link, not both.
    EXPECT_EQ(both.GetLinkId(), 0u);
    EXPECT_EQ(both.GetText(), "See [Bob]");
    // An empty slot has no link to offer.
    CTask slot = Task("[x]");
    slot.SetFlags(slot.GetFlags() | TF_EMPTY);
    EXPECT_FALSE(HasTaskLink(slot));
}

TEST_F(TaskCommandsTest, WarningRowsAndTicklers)
{
    CTask task = Task("Task");
    CTask tickler = Task("Tickler");
    tickler.SetFlags(tickler.GetFlags() | TF_TICKLER);
    // The empty text alone sets this one apart from the ordinary task, and it is enough to rule
    // out every row.
    CTask slot = Task("");
    for (int row = 0; row < kWarningRowCount; ++row) {
        EXPECT_TRUE(WarningRowApplies(task, row)) << row;
        // Ticklers accept rows 0 and 1 and those from 12 on; the rows between are for ordinary
        // tasks only.
        EXPECT_EQ(WarningRowApplies(tickler, row), row <= 1 || row >= 12) << row;
        EXPECT_FALSE(WarningRowApplies(slot, row)) << row;
    }
    EXPECT_FALSE(WarningRowApplies(task, 16));
    EXPECT_TRUE(ApplyWarningRow(task, 10));
    EXPECT_EQ(task.GetWarningUnit(), WU_HOURS);
    EXPECT_EQ(task.GetWarningCount(), 4);
    EXPECT_STREQ(WarningRow(10).text, "4 Hours");
    // A refused row returns false, so callers can tell it from an applied one.
    EXPECT_FALSE(ApplyWarningRow(tickler, 11)) << "8 hours is no warning for a tickler";
    EXPECT_TRUE(ApplyWarningRow(tickler, 15));
    EXPECT_EQ(tickler.GetWarningUnit(), WU_WEEKS);
    EXPECT_EQ(tickler.GetWarningCount(), 1);
    // Row 0 clears the warning that the row before it set.
    EXPECT_TRUE(ApplyWarningRow(tickler, 0));
    EXPECT_EQ(tickler.GetWarningUnit(), WU_NONE);
}

TEST_F(TaskCommandsTest, ColourCommands)
{
    EXPECT_EQ(ColorIndexOfCommand(12288), 0);
    EXPECT_EQ(ColorIndexOfCommand(12288 + 15), 15);
    // The command right after the sixteen colours, 12288 + 16, selects the default colour, which
    // is stored as index 16.
    EXPECT_EQ(ColorIndexOfCommand(12304), kDefaultTaskColorIndex);
    CTask task = Task("Task");
    const std::uint32_t others = task.GetFlags() & ~TF_COLOR_MASK;
    SetTaskColorIndex(task, 9);
    EXPECT_EQ(task.GetFlags() & TF_COLOR_MASK, 9u);
    // Index 9 is still set here. The old colour bits must be cleared first, as merely adding 16 to
    // them would leave 25.
    SetTaskColorIndex(task, ColorIndexOfCommand(12304));
    EXPECT_EQ(task.GetFlags() & TF_COLOR_MASK, 16u);
    EXPECT_EQ(task.GetFlags() & ~TF_COLOR_MASK, others) << "the other flags stay";
}

} // namespace

namespace {

// The settings a new task falls back on: a warning 15 minutes ahead and the alarm flag.
CTask NewTaskDefaults()
{
    CTask defaults;
    defaults.SetWarning(WU_MINUTES, 15);
    defaults.SetFlags(defaults.GetFlags() | TF_ALARM);
    return defaults;
}

} // namespace

TEST_F(TaskCommandsTest, NewTaskFromASlotATaskOrNothing)
{
    const CTask defaults = NewTaskDefaults();
    // No template: the day's begin (seconds cut to the minute), one hour, never a tickler.
    CTask fresh = NewTaskFromTemplate(nullptr, CCalDate(17, 6, 2026), 9 * 3600 + 30 * 60 + 25, 4, defaults);
    // The begin is given as seconds into the day: 34225 is 09:30:25, and the odd 25 seconds are
    // dropped.
    EXPECT_EQ(fresh.GetStart(), CTime(2026, 6, 17, 9, 30, 0));
    EXPECT_EQ(fresh.GetEnd(), CTime(2026, 6, 17, 10, 30, 0));
    EXPECT_FALSE(fresh.IsTickler());
    EXPECT_FALSE(fresh.IsEmpty());
    EXPECT_EQ(fresh.GetText(), "New Task");
    EXPECT_EQ(fresh.GetFlags() & TF_COLOR_MASK, 4u);
    EXPECT_EQ(fresh.GetWarningUnit(), WU_MINUTES);
    EXPECT_EQ(fresh.GetWarningCount(), 15);
    EXPECT_TRUE(fresh.GetFlags() & TF_ALARM);

    // An empty 14:00 slot gives its times.
    CTask slot(CTime(2026, 6, 17, 14, 0, 0), CTime(2026, 6, 17, 14, 30, 0));
    slot.SetFlags(slot.GetFlags() | TF_EMPTY);
    CTask fromSlot = NewTaskFromTemplate(&slot, CCalDate(17, 6, 2026), 9 * 3600, 4, defaults);
    // The slot's own times win over the 09:00 begin passed in, and its half hour is kept instead
    // of the default hour.
    EXPECT_EQ(fromSlot.GetStart(), slot.GetStart());
    EXPECT_EQ(fromSlot.GetEnd(), slot.GetEnd());
    EXPECT_FALSE(fromSlot.IsEmpty());
    EXPECT_EQ(fromSlot.GetText(), "New Task");

    // A tickler template stays a tickler and gets no warning.
    CTask tickler = Task("Call back");
    tickler.SetFlags(tickler.GetFlags() | TF_TICKLER);
    CTask fromTickler = NewTaskFromTemplate(&tickler, CCalDate(17, 6, 2026), 9 * 3600, 4, defaults);
    EXPECT_TRUE(fromTickler.IsTickler());
    // The defaults carry a 15-minute warning, which must not reach a tickler.
    EXPECT_EQ(fromTickler.GetWarningUnit(), WU_NONE);
    // Only the kind is taken over from the template, not its text "Call back".
    EXPECT_EQ(fromTickler.GetText(), "New Task");
}

TEST_F(TaskCommandsTest, LinkedCopyOfASlotBecomesAnUntitledTask)
{
    const CTask defaults = NewTaskDefaults();
    CTask slot(CTime(2026, 6, 17, 14, 0, 0), CTime(2026, 6, 17, 14, 30, 0));
    slot.SetFlags(slot.GetFlags() | TF_EMPTY);
    CTask linkedSlot = LinkedTaskCopy(slot, 4242, 3, defaults);
    EXPECT_EQ(linkedSlot.GetLinkId(), 4242u);
    EXPECT_FALSE(linkedSlot.IsEmpty());
    // A copied slot has no text of its own and gets a different title from a new task. Colour and
    // warning come from the arguments, as the slot has none worth keeping.
    EXPECT_EQ(linkedSlot.GetText(), "Untitled");
    EXPECT_EQ(linkedSlot.GetFlags() & TF_COLOR_MASK, 3u);
    EXPECT_EQ(linkedSlot.GetWarningCount(), 15);

    // A real task keeps its text and settings, only the id changes.
    CTask lunch = Task("Lunch");
    lunch.SetLinkIdValue(7);
    CTask linkedLunch = LinkedTaskCopy(lunch, 4242, 3, defaults);
    // The new id replaces the old link 7. Colour 3 and the defaults are passed here too but must
    // have no effect.
    EXPECT_EQ(linkedLunch.GetLinkId(), 4242u);
    EXPECT_EQ(linkedLunch.GetText(), "Lunch");
    EXPECT_EQ(linkedLunch.GetWarningUnit(), lunch.GetWarningUnit());
    EXPECT_EQ(linkedLunch.GetFlags() & TF_COLOR_MASK, lunch.GetFlags() & TF_COLOR_MASK);
}
