// A calendar on paper and as a note: the range to print, the day list with its tickler and diary
// summaries, the conversion into notes (also the first step of its exports), and the split at a
// date into two calendars.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "calendar/CalAlarmState.h"
#include "calendar/CalData.h"
#include "calendar/CalendarHost.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "elements/PrintContext.h"
#include "foundation/AppUtil.h"
#include "foundation/DateUtil.h"
#include "foundation/Messages.h"
#include "foundation/UtilText.h"
#include "foundation/WaitCursor.h"
#include "topics/Undo.h"
#include "views/ItemCreation.h"

// User-interface thread only (the convert command).
bool g_CalendarConvertUsesAllData = true;

namespace {

constexpr int kUndoChangeIntoNote = 6;
constexpr std::size_t kNoteBuffer = 102400;
// 101376 characters. MakeRoom tests this before a line is added, so a long line may run past it;
// the string then simply grows.
constexpr std::size_t kNoteSplitAt = kNoteBuffer - 1024;
// The literals are in pieces because F is a hexadecimal digit: written as one, "\x01F" would be
// read as a single escape.
const char kUnderline[] = "\x01" "F---U:-" "\x02";
const char kBold[] = "\x01" "F---B:-" "\x02";
const char kReset[] = "\x01" "F---:-" "\x02";
const char kConvertError[] = "An error has occured while converting the Calendar into a Note.\nPlease try again.";
const char kDayColumnSample[] = "00 XXX ";

CCalDate FirstOfMonth(const CCalDate& date) { return CCalDate(1, date.Month(), date.Year()); }

// Going to the 1st before adding the month avoids days the next month lacks: 31 January becomes 1
// January, then 1 February.
CCalDate FirstOfNextMonth(const CCalDate& date)
{
    CCalDate next = FirstOfMonth(date);
    next.AddMonths(1);
    return next;
}

// 0 is the first day of a printed week; GetPrintRange counts back to it.
int Weekday(const CCalDate& date) { return DayNumber(date) % 7; }

std::string TimeOfDay(CTime time) { return FormatTimeOfDay(std::time_t(time.GetTime())); }

// "12:22 - 12:22" in the user's time form and a blank: the width of the time column (the blank
// keeps the widest times off the text, as the day column's own blank does).
std::string TimeColumnSample()
{
    const CTime sample(2000, 1, 1, 12, 22, 0);
    return TimeOfDay(sample) + " - " + TimeOfDay(sample) + " ";
}

std::string TimeColumnText(const CTask& task, const CCalDate& day)
{
    if (task.IsTickler()) return "Tklr";
    return TimeOfDay(task.GetStartTimeOn(day)) + " - " + TimeOfDay(task.GetEndTimeOn(day));
}

std::string PadTo(std::string text, std::size_t width)
{
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// The pair goes first, so "a\r\nb" becomes "a b" with one blank and not two.
std::string OneLine(std::string text)
{
    ReplaceAll(text, "\r\n", " ", true);
    ReplaceAll(text, "\r", " ", true);
    ReplaceAll(text, "\n", " ", true);
    return text;
}

// Colours 0 to 15 become the letters A to P; 16 and above give '-', which kReset has in the same
// place.
std::string ColorCommand(const CTask& task)
{
    const unsigned colour = task.GetFlags() & TF_COLOR_MASK;
    const char letter = colour >= 16 ? '-' : char('A' + colour);
    return std::string("\x01" "F--") + letter + ":-\x02";
}

// The notes a conversion fills: one buffer, cut into numbered notes of a topic when it runs long.
class CNoteWriter
{
public:
    explicit CNoteWriter(CCalendarData& calendar) : m_calendar(calendar) { m_text.reserve(kNoteBuffer); }
    // Destroys whatever was not handed over, which is how a failed conversion cleans up after an
    // early return. Finish and FinishNote clear the pointers they give away, so nothing is deleted
    // twice. Undo is suspended because these elements never reached the user.
    ~CNoteWriter()
    {
        ++UndoSuspendCount;
        delete m_note;
        delete m_topic;
        --UndoSuspendCount;
    }

    bool Start()
    {
        m_note = new CDocData;
        m_note->CopyFrom(m_calendar, false, false); // caption and user attributes
        return true;
    }
    std::string& Text() { return m_text; }
    bool IsSplit() const { return m_topic != nullptr; }

    // Before a line: a full buffer becomes a note of the topic and a new note is begun.
    bool MakeRoom()
    {
        // The first overflow makes the topic, which takes over the calendar's caption while the
        // note written so far becomes "1". The number is raised before use, so the next note is
        // "2". On false the conversion has to be given up.
        if (m_text.size() <= kNoteSplitAt) return true;
        if (!m_topic) {
            m_topic = NewTopicElement();
            if (!m_topic) return false;
            m_topic->SetCaption(m_calendar.GetCaption());
            m_note->SetCaption("1");
        }
        if (!FinishNote()) return false;
        return BeginNote(std::to_string(++m_number));
    }
    // The summary in its own note once the text was split.
    bool BeginSummaryNote()
    {
        // Without a topic the summary simply goes on in the one note.
        if (!m_topic) return true;
        return FinishNote() && BeginNote("Tickler Summary");
    }
    // The note, or the topic of notes; the caller owns it.
    CElementData* Finish()
    {
        // On null the writer still owns what it made and deletes it in its destructor.
        if (!m_topic) {
            m_note->SetText(m_text, false);
            CElementData* note = m_note;
            m_note = nullptr;
            return note;
        }
        if (!m_text.empty() && !FinishNote()) return nullptr;
        CElementData* topic = m_topic;
        m_topic = nullptr;
        return topic;
    }

private:
    // Only a successful insertion passes the note to the topic; on failure m_note stays set and
    // the destructor deletes it. The text is cleared either way, so the buffer is ready for the
    // next note.
    bool FinishNote()
    {
        m_note->SetText(m_text, false);
        m_text.clear();
        if (m_topic->InsertChildWithClones(0, m_note, false) < INSERT_NO_SELECTOR_ROOM) return false;
        m_note = nullptr;
        return true;
    }
    bool BeginNote(const std::string& caption)
    {
        m_note = NewDocumentElement();
        if (!m_note) return false;
        m_note->SetCaption(caption);
        return true;
    }

    CCalendarData& m_calendar;
    std::string m_text;
    // Owned here until the topic or the caller takes it; null in between.
    CDocData* m_note = nullptr;
    CCollectionData* m_topic = nullptr;
    int m_number = 1;
};

// ---- Paper ------------------------------------------------------------------------------------

// One page's text cursor over the context: lines that move down and continue on new pages.
class CPrintLines
{
public:
    explicit CPrintLines(CPrintContext& context) : m_context(context) {}

    // The line height follows the font, so call this before Ensure: the room is reckoned with the
    // font selected last.
    void UseFont(bool bold, bool underline)
    {
        m_bold = bold;
        m_underline = underline;
        SelectFont();
    }
    int LineHeight() const { return m_lineHeight; }
    // The page's context: a new page brings a new one.
    IDrawContext& DC() { return m_context.GetDC(); }
    int Left() const { return m_context.left; }
    int Width() const { return m_context.right - m_context.left; }
    int Y() const { return m_context.y; }
    int Used() const { return m_used; }

    // Room for lines more on this page, else a new one; false when the job ended.
    bool Ensure(int lines)
    {
        // With bottom 1000, line height 40 and y 900, two lines end at 980 and fit; three would
        // reach 1020 and ask for a new page.
        if (m_context.y + lines * m_lineHeight <= m_context.bottom) return true;
        // Without this a block taller than a page would ask for new pages without end.
        if (m_context.y == m_context.top) return true; // nothing fits better on a fresh page
        if (!m_context.NewPage()) return false;
        // The new page has a new context, which knows nothing of the font chosen on the old one.
        SelectFont();
        return true;
    }
    void Text(int x, const std::string& text) { DC().TextOut(m_context.left + x, m_context.y, text); }
    void Down(int lines = 1)
    {
        // Makes no check against the bottom; callers ask Ensure first.
        m_context.y += lines * m_lineHeight;
        m_used += lines * m_lineHeight;
    }
    // The text wrapped into width from x, line after line; false when the job ended.
    bool Wrapped(int x, int width, const std::string& text)
    {
        for (const std::string& paragraph : SplitLines(text)) {
            std::size_t at = 0;
            // The test stands at the end so that an empty paragraph still takes one line.
            do {
                const std::string rest = paragraph.substr(at);
                int fit = FitTextToWidth(DC(), width, rest.data(), int(rest.size()), nullptr, nullptr, FIT_WORDS_ELSE_CHARS);
                // At least one character is taken even when none fits, or the loop would not move
                // on. Only an empty paragraph gives 0.
                fit = std::clamp(fit, rest.empty() ? 0 : 1, int(rest.size()));
                if (!Ensure(1)) return false;
                Text(x, rest.substr(0, std::size_t(fit)));
                Down();
                // Blanks at the break are skipped: for "abc def" with 3 characters fitting, at
                // goes to 3, then 4, and the next line starts with "def".
                at += std::size_t(fit);
                while (at < paragraph.size() && paragraph[at] == ' ') ++at;
            } while (at < paragraph.size());
        }
        return true;
    }

private:
    void SelectFont()
    {
        LOGFONT font = m_context.GetBodyFont();
        font.lfWeight = m_bold ? FW_BOLD : FW_NORMAL;
        font.lfUnderline = m_underline ? 1 : 0;
        IDrawContext& dc = DC();
        dc.SelectFont(font);
        const TEXTMETRIC tm = dc.ReadTextMetrics();
        // Never below 1, so the reckoning in Ensure and Down always moves forward.
        m_lineHeight = std::max(1, int(tm.tmHeight + tm.tmExternalLeading));
        dc.SetTextColor(RGB(0, 0, 0));
        dc.SetBackgroundTransparent(true);
    }
    // CR, LF and the pair each end one line, and the result has at least one entry: "a\r\nb\n"
    // gives "a", "b" and an empty line.
    static std::vector<std::string> SplitLines(const std::string& text)
    {
        std::vector<std::string> lines(1);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' || text[i] == '\n') {
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                lines.emplace_back();
            } else {
                lines.back() += text[i];
            }
        }
        return lines;
    }

    CPrintContext& m_context;
    bool m_bold = false;
    bool m_underline = false;
    int m_lineHeight = 1;
    // Height moved through Down over all pages, while y is the place on the current one.
    int m_used = 0;
};

// The tickler picture: a small flag as tall as a line.
void DrawTicklerMark(CPrintLines& lines, int x)
{
    // For a height of 24 the pole is 2 wide and 18 tall, the cloth 12 by 8, starting 4 to the
    // right and 3 down. It ends at 16, clear of the text that the tickler summary sets one line
    // height in.
    const int h = lines.LineHeight();
    IDrawContext& dc = lines.DC();
    const int left = lines.Left() + x + h / 6, top = lines.Y() + h / 8;
    dc.FillRect({left, top, left + std::max(1, h / 12), top + h * 3 / 4}, RGB(0, 0, 0));
    dc.FillRect({left, top, left + h / 2, top + h / 3}, RGB(0, 0, 0));
}

// The diary entries of [from, to - 1 day]; true when nothing failed.
bool PrintDiarySummary(CPrintLines& lines, const CDiaryArray& diary, const CCalDate& from, const CCalDate& to)
{
    int first = 0, last = -1;
    // to is the first day after the range, hence to - 1. With no entry in the range not even the
    // heading is printed, and that counts as success.
    if (!diary.GetIndexRange(from, to - 1, first, last) || last < first) return true;
    lines.UseFont(true, true);
    if (!lines.Ensure(3)) return false;
    lines.Down();
    const std::string heading = "Diary Summary";
    lines.Text(0, heading);
    lines.Down();
    lines.UseFont(true, false);
    lines.Text(0, from.Format("%d %B %Y") + " - " + (to - 1).Format("%d %B %Y"));
    lines.Down(2);
    for (int i = first; i <= last; ++i) {
        const COneDayDiaryEntry* entry = diary.GetAt(i);
        lines.UseFont(true, false);
        // Two lines, so a date is not left at the foot of a page with its text on the next.
        if (!lines.Ensure(2)) return false;
        lines.Text(0, entry->GetDate().Format("%d %B %Y"));
        lines.Down();
        lines.UseFont(false, false);
        if (!lines.Wrapped(lines.LineHeight(), lines.Width() - lines.LineHeight(), entry->GetText())) return false;
        lines.Down();
    }
    return true;
}

} // namespace

// ---- The range -------------------------------------------------------------------------------

void CCalendarData::GetPrintRange(CCalDate& from, CCalDate& to, int kind, bool useSelection)
{
    // Answers a half-open range: to is the first day not printed. Kind 0 widens to whole years, 1
    // to months, 2 to weeks, 3 takes the days as they are, and 4 covers all the data in whole
    // months. Kind 1 with 15 March gives 1 March to 1 April.
    if (kind == 4) {
        // Empty dates mean "none met yet" in the tests below, so values passed in must not
        // survive.
        from = to = CCalDate();
        for (const CTask* task : m_tasks.Tasks()) {
            if (task->IsEmpty()) continue;
            // Only start dates count: later occurrences of a repeating task do not stretch the
            // range.
            if (from.IsEmpty() || task->GetStartDate() < from) from = task->GetStartDate();
            if (to.IsEmpty() || task->GetStartDate() > to) to = task->GetStartDate();
        }
        if (m_diary.GetSize() > 0) {
            // Taking the first and last entries relies on the diary being kept in date order.
            const CCalDate firstDay = m_diary.GetAt(0)->GetDate();
            const CCalDate lastDay = m_diary.GetAt(m_diary.GetSize() - 1)->GetDate();
            if (from.IsEmpty() || firstDay < from) from = firstDay;
            if (to.IsEmpty() || lastDay > to) to = lastDay;
        }
        if (from.IsEmpty()) from = to = m_currentDate;
        kind = 1;
    } else if (useSelection && !m_selectionFirst.IsEmpty() && !m_selectionLast.IsEmpty()) {
        // The selection's two ends may stand in either order.
        from = std::min(m_selectionFirst, m_selectionLast);
        to = std::max(m_selectionFirst, m_selectionLast);
    } else {
        from = to = m_currentDate;
    }
    switch (kind) {
    case 0:
        from = CCalDate(1, 1, from.Year());
        to = CCalDate(1, 1, to.Year() + 1);
        break;
    case 1:
        from = FirstOfMonth(from);
        to = FirstOfNextMonth(to);
        break;
    case 2:
        from -= Weekday(from);
        // A weekday of 3 takes 3 days off from and adds 4 to to, one full week for a single day.
        // On weekday 0 from stays and to gets 7.
        to += 7 - Weekday(to);
        break;
    default:
        ASSERT(kind == 3);
        to += 1;
        break;
    }
}

namespace {

// PrintWhat with "current view" resolved from the view state the calendar keeps.
int ResolvedPrintKind(const CCalendarData& calendar)
{
    const int kind = CalendarSettings().printWhat;
    if (kind >= 0 && kind <= 4) return kind;
    return calendar.IsWeekMode() ? 2 : 1;
}

// The wall-calendar pages of the monthly view: 1 printed, 0 failed, -1 when the view cannot draw
// here (the list prints instead).
int PrintWallCalendar(CCalendarData& calendar, CPrintContext& context, CPrintLines& lines, const CCalDate& from,
                      const CCalDate& to)
{
    const bool weekMode = ResolvedPrintKind(calendar) == 2;
    ICalendarViews& views = CalendarHost().views.Get();
    bool first = true;
    for (CCalDate period = from; period < to;) {
        // The first period below the heading when half the page is free, each later one on a page.
        const bool used = context.y > context.top;
        // After a period y is set to the bottom, so each later one finds the page used and turns
        // it. A false from NewPage ends the whole job.
        if (used && (!first || context.bottom - context.y < (context.bottom - context.top) / 2) && !context.NewPage())
            return 0;
        const RECT free{context.left, context.y, context.right, context.bottom};
        if (!views.PrintWallCalendar(calendar, context, period, weekMode, free)) {
            // Only before anything is drawn may the list take over; later it would print the same
            // days again, so a failure is then reported as 0.
            if (first) return -1;
            return 0;
        }
        first = false;
        context.y = context.bottom;
        // Kind 3 does not come here, so period starts on a week's or a month's first day and these
        // steps end exactly at to.
        const CCalDate next = weekMode ? period + 7 : FirstOfNextMonth(period);
        if (CalendarSettings().printDiary) {
            if (!context.NewPage()) return 0;
            if (!PrintDiarySummary(lines, calendar.GetDiary(), period, next)) return 0;
        }
        period = next;
    }
    context.PadItemHeight(lines.Used());
    return context.AdvanceParagraph(false) ? 1 : 0;
}

} // namespace

void CCalendarData::InitPrintScope(CPrintScope& scope)
{
    // Comes before the selection is read, so that the view's state is taken over first.
    CalendarHost().views.Get().TakeViewState(*this);
    if (m_selectionFirst.IsEmpty() || m_selectionLast.IsEmpty()) return;
    scope.selectionEnabled = true;
    // A one-day selection only makes the choice available; a longer one is also chosen beforehand.
    if (m_selectionFirst != m_selectionLast) {
        scope.selectionChecked = true;
        scope.selectedItemsChecked = false;
    }
}

int CCalendarData::PrintItem(CPrintContext& context)
{
    CalendarHost().views.Get().TakeViewState(*this);
    const bool useSelection = context.GetEnvironment().printRange == PRINT_RANGE_SELECTION;
    CCalDate from, to;
    GetPrintRange(from, to, ResolvedPrintKind(*this), useSelection);
    return PrintRange(context, from, to) ? 1 : 0;
}

bool CCalendarData::PrintRange(CPrintContext& context, const CCalDate& from, const CCalDate& to)
{
    // After the heading the wall calendar is tried, unless single days are printed. Its answer of
    // -1 leads on to the list: tasks by day, then ticklers, then the diary. Every false on the way
    // means that printing stopped.
    if (!context.EnsureSpace() || !PrintHeading(context, nullptr)) return false;
    const CCalendarSettings& settings = CalendarSettings();
    CPrintLines lines(context);
    if (ResolvedPrintKind(*this) != 3 && settings.printGraphicLayout) {
        const int wall = PrintWallCalendar(*this, context, lines, from, to);
        if (wall >= 0) return wall != 0;
    }
    bool hasTasks = false;
    for (const CTask* task : m_tasks.Tasks()) hasTasks = hasTasks || !task->IsEmpty();
    std::vector<CTask*> ticklers;
    if (hasTasks) {
        lines.UseFont(false, false);
        // The columns are measured once in the plain font and kept for all days, so times and
        // texts line up across pages.
        const int dayWidth = lines.DC().TextExtent(kDayColumnSample);
        const int timeWidth = lines.DC().TextExtent(TimeColumnSample());
        int month = -1;
        COurWaitCursor wait("Printing Calendar ...");
        for (CCalDate day = from; day < to; ++day) {
            std::vector<CTask*> dayTasks;
            // dayTasks is new for each day, but ticklers gathers over the whole range for the
            // summary below.
            CollectDayTasks(day, dayTasks, ticklers);
            if (dayTasks.empty()) continue;
            if (day.Month() != month) {
                month = day.Month();
                lines.UseFont(true, true);
                // Three lines: the blank above, the month and the blank below it.
                if (!lines.Ensure(3)) return false;
                if (lines.Used() > 0) lines.Down();
                lines.Text(0, day.Format("%B, '%y"));
                lines.Down(2);
            }
            bool firstLine = true;
            for (CTask* task : dayTasks) {
                lines.UseFont(firstLine, false);
                // Room is asked before the columns are drawn; otherwise Wrapped could turn the
                // page between a day with its time and the text that belongs to them.
                if (!lines.Ensure(1)) return false;
                if (firstLine) lines.Text(0, day.Format("%d %a"));
                lines.UseFont(false, false);
                lines.Text(dayWidth, TimeColumnText(*task, day));
                const std::string text = std::string(task->IsRepeating() ? "(recur) " : "") + task->GetText();
                const int x = dayWidth + timeWidth;
                if (!lines.Wrapped(x, std::max(1, lines.Width() - x), text)) return false;
                firstLine = false;
            }
        }
        if (settings.printTicklerSummary && !ticklers.empty()) {
            lines.UseFont(true, true);
            if (!lines.Ensure(3)) return false;
            lines.Down();
            lines.Text(0, "Tickler Summary");
            lines.Down(2);
            lines.UseFont(false, false);
            const int mark = lines.LineHeight();
            // The sample date's width and a fifth more, as other dates may be wider: 100 becomes
            // 120.
            const int dateWidth = lines.DC().TextExtent(FormatDate(CCalDate(28, 12, 2000), false) + " ") * 6 / 5;
            for (CTask* tickler : ticklers) {
                if (!lines.Ensure(1)) return false;
                DrawTicklerMark(lines, 0);
                lines.Text(mark, FormatDate(tickler->GetStartDate(), false));
                const int x = mark + dateWidth;
                if (!lines.Wrapped(x, std::max(1, lines.Width() - x), tickler->GetText())) return false;
            }
        }
    }
    // Stands outside the task block, so a calendar with nothing but diary entries still prints
    // them.
    if (settings.printDiary && !PrintDiarySummary(lines, m_diary, from, to)) return false;
    context.PadItemHeight(lines.Used());
    return context.AdvanceParagraph(false);
}

// Adds the tasks of one day to day in the order the view shows them, and open single ticklers to
// ticklers. day should come in empty; ticklers is meant to be handed on from day to day. The
// summary setting decides whether it is filled at all.
void CCalendarData::CollectDayTasks(const CCalDate& date, std::vector<CTask*>& day, std::vector<CTask*>& ticklers)
{
    const CCalendarSettings& settings = CalendarSettings();
    const CCalDate today = GetToday();
    for (CTaskList::Position at = m_tasks.FindTaskOn(date, m_tasks.Begin()); at != m_tasks.End();
         at = m_tasks.FindTaskOn(date, std::next(at))) {
        CTask* task = *at;
        if (task->IsEmpty()) continue;
        if (task->IsDoneOn(date) && !settings.printDoneItems) continue;
        if (task->IsTickler() && !task->IsRepeating()) {
            if (settings.printTicklerSummary && !(task->GetFlags() & TF_DONE) &&
                std::find(ticklers.begin(), ticklers.end(), task) == ticklers.end()) {
                // Sorted by start; the strict comparison puts a tickler behind those with the same
                // start. The search above it keeps one that turns up on several days from being
                // listed twice.
                const auto later = std::find_if(ticklers.begin(), ticklers.end(),
                                                [task](const CTask* t) { return t->GetStart() > task->GetStart(); });
                ticklers.insert(later, task);
            }
            // A single tickler can be found on days other than its own; it is listed on its start
            // date and on today only. It has already gone into the summary by then.
            if (task->GetStartDate() != date && date != today) continue;
        }
        ICalendarViews& views = CalendarHost().views.Get();
        // Goes before the first task that sorts after it, so tasks that compare equal keep the
        // order of the list.
        const auto place = std::find_if(day.begin(), day.end(), [&](const CTask* t) {
            return views.CompareOnDay(*task, *t, date) < 0;
        });
        day.insert(place, task);
    }
}

// ---- The note --------------------------------------------------------------------------------

CElementData* CCalendarData::ConvertToNote()
{
    CalendarHost().views.Get().TakeViewState(*this);
    const bool useAll = g_CalendarConvertUsesAllData;
    // A selection of one day, or none, has equal ends and leaves the choice to the current date.
    const bool useSelection = !useAll && m_selectionFirst != m_selectionLast;
    CCalDate from, to;
    GetPrintRange(from, to, useAll ? 4 : ResolvedPrintKind(*this), useSelection);

    const CCalendarSettings& settings = CalendarSettings();
    CNoteWriter writer(*this);
    if (!writer.Start()) return nullptr;
    COurWaitCursor wait("Converting Calendar into Note ...");
    const std::string timeSample = TimeColumnSample();
    // sizeof counts the closing zero: 8 - 1 gives 7 characters. This layout pads with blanks,
    // where the printed one measures widths.
    const std::size_t dayWidth = sizeof kDayColumnSample - 1;
    std::vector<CTask*> ticklers;
    int month = -1;
    for (CCalDate day = from; day < to; ++day) {
        wait.SetText("Converting Calendar into Note ... " + day.Format("%m-%d-%y"));
        std::vector<CTask*> dayTasks;
        CollectDayTasks(day, dayTasks, ticklers);
        if (dayTasks.empty()) continue;
        if (day.Month() != month) {
            month = day.Month();
            writer.Text() += std::string("\r") + kUnderline + day.Format("%B, '%y") + kReset + "\r\r";
        }
        bool firstLine = true;
        for (CTask* task : dayTasks) {
            // Asked before each task, so a task's line is never divided between two notes.
            if (!writer.MakeRoom()) return nullptr;
            std::string& text = writer.Text();
            text += firstLine ? PadTo(day.Format("%d %a"), dayWidth) : std::string(dayWidth, ' ');
            text += PadTo(TimeColumnText(*task, day), timeSample.size());
            text += ColorCommand(*task);
            if (task->IsDoneOn(day)) text += "(done) ";
            if (task->IsRepeating()) text += "(recur) ";
            // Line ends inside the text become blanks, or later lines would fall into the day
            // column. The reset ends the task's colour.
            text += OneLine(task->GetText()) + kReset + "\r";
            firstLine = false;
        }
    }
    if (settings.printTicklerSummary && !ticklers.empty()) {
        // Once the text was split this closes the running note and starts one for the summary;
        // MakeRoom may cut that one again.
        if (!writer.BeginSummaryNote()) return nullptr;
        writer.Text() += std::string("\r") + kUnderline + "Tickler Summary" + kReset + "\r\r";
        const CCalDate today = GetToday();
        for (CTask* tickler : ticklers) {
            if (!writer.MakeRoom()) return nullptr;
            std::string& text = writer.Text();
            text += kBold + FormatDate(tickler->GetStartDate(), false) + kReset + " ";
            if (tickler->IsDoneOn(today)) text += "(done) ";
            text += tickler->GetText() + "\r";
        }
    }
    return writer.Finish();
}

// 1 means the request was dealt with, also when the calendar is read-only or the conversion failed
// with a message; 0 is left for a calendar without a parent. The new element goes in before the
// old one comes out, so a failure leaves the calendar in place.
int CCalendarData::ConvertInto(int typeCode, int arg)
{
    if (typeCode != ET_NOTE) return CCollectionData::ConvertInto(typeCode, arg);
    if (IsReadOnly(true)) return 1;
    CCollectionData* parent = GetParent();
    if (!parent) return 0;
    CElementData* result = ConvertToNote();
    if (!result) {
        SafeMessageBox(kConvertError, Msg::Ok | Msg::IconExclamation);
        return 1;
    }
    result->SetStamp(GetStamp());
    const int index = parent->IndexOf(this, 1);
    bool recorded = false;
    {
        // The lock covers the insertion and the undo record and is released before the calendar is
        // removed.
        CElementAutoLock parentLock(parent);
        if (parent->InsertChildWithClones(index, result, false) < INSERT_NO_SELECTOR_ROOM) {
            // The insertion failed, so the note still belongs to this method; it is deleted
            // without a trace in undo.
            ++UndoSuspendCount;
            delete result;
            --UndoSuspendCount;
            SafeMessageBox(kConvertError, Msg::Ok | Msg::IconExclamation);
            return 1;
        }
        result->SetChanged(true, true);
        recorded = CreateUndoRecord(this, parent, index, kUndoChangeIntoNote, false, nullptr) != nullptr;
    }
    ClearRedoList();
    // Comes after the undo record, which needs the calendar, its parent and its index. Nothing of
    // this object may be used after the call.
    parent->RemoveChildWithClones(this, !recorded);
    return 1;
}

bool CCalendarData::ExportAsText(std::string& out, uint32_t flags)
{
    // The export is that of a temporary note, or of a topic of notes when the text was split. The
    // range follows g_CalendarConvertUsesAllData, as for the convert command.
    std::unique_ptr<CElementData> note(ConvertToNote());
    if (!note) return false;
    note->SetLayoutFlagsRaw(GetLayoutFlags());
    const bool written = note->ExportAsText(out, flags);
    ++UndoSuspendCount;
    // Deleted here by hand: at the end of the method the destructor would run with undo no longer
    // suspended.
    note.reset();
    --UndoSuspendCount;
    return written;
}

bool CCalendarData::ExportHtmlTable(std::string& out)
{
    // The same path as ExportAsText, with the same handling of the temporary element.
    std::unique_ptr<CElementData> note(ConvertToNote());
    if (!note) return false;
    note->SetLayoutFlagsRaw(GetLayoutFlags());
    const bool written = note->ExportHtmlTable(out);
    ++UndoSuspendCount;
    note.reset();
    --UndoSuspendCount;
    return written;
}

// ---- Splitting -------------------------------------------------------------------------------

void CCalendarData::SplitBefore(const CCalDate& date)
{
    CCollectionData* parent = GetParent();
    ASSERT(parent);
    if (!parent) return;
    // The current alarm may belong to a task that is about to leave this calendar and be deleted.
    if (g_pAlarmCalendar == this) ClearCurrentAlarm();
    BeginBulkChange(true);
    auto made = std::make_unique<CCalendarData>();
    made->SetCaption(GetCaption() + " - before " + FormatDate(date, false));
    // Walks a copy, because Remove changes the list.
    const std::vector<CTask*> tasks(m_tasks.Tasks().begin(), m_tasks.Tasks().end());
    std::vector<CTask*> moved; // taken out of this list; they go back when the new calendar cannot be placed
    for (CTask* task : tasks) {
        // Tasks on the date itself stay. Split at 1 June, a single task of 31 May moves and one of
        // 1 June does not. Diary entries are not divided.
        if (task->IsEmpty() || task->GetStartDate() >= date) continue;
        if (task->IsRepeating()) {
            made->m_tasks.InsertSorted(new CTask(*task));
            // A repeating task that still occurs from the date on stays here as well, so both
            // calendars have it; one that ended earlier is only in the new calendar.
            if (task->FirstOccurrenceOnOrAfter(date) >= date) continue;
            m_tasks.Remove(task);
            moved.push_back(task);
            continue;
        }
        m_tasks.Remove(task);
        moved.push_back(task);
        made->m_tasks.InsertSorted(new CTask(*task));
    }
    const int index = parent->IndexOf(this, 1);
    CCalendarData* placed = made.get();
    // made keeps ownership until the parent has accepted the calendar. If it is refused, made
    // deletes the new calendar with its copies, and the originals go back into this list.
    if (parent->InsertChildWithClones(index + 1, placed, false) >= INSERT_NO_SELECTOR_ROOM) {
        made.release();
        // Their copies live in the placed calendar, so the originals can go now and not earlier.
        for (CTask* task : moved) delete task;
        placed->AddTaskItems();
        placed->SetChanged(true, true);
    } else {
        for (CTask* task : moved) m_tasks.InsertSorted(task);
    }
    // Reached on both outcomes, so the bulk change begun above is always closed.
    EndBulkChange(true);
    SetChanged(true, true);
}
