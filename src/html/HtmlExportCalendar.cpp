// A calendar's pages: a frameset of the data page and the three bar pages, and the data page
// that declares the tasks, their repeats and the diary as script calls.
#include <cstdio>

#include "calendar/CalData.h"
#include "calendar/CalDataRecurrence.h"
#include "calendar/CalDataTask.h"
#include "foundation/ColorPalette.h"
#include "html/HtmlExport.h"
#include "html/HtmlExportFormat.h"
#include "html/HtmlExportHost.h"
#include "html/HtmlExportItems.h"
#include "html/HtmlExportScripts.h"

namespace {


// Callers pass masked bits such as mask & 0x40, and a nonzero result converts to true, so the bit
// need not be shifted down first.
const char* Bool(bool value) { return value ? "true" : "false"; }

// Bit shift of the mask is Sunday and the six bits above it run on to Saturday. With shift 0, mask
// 0x22 has bits 1 and 5 set, so Mon and Fri are written as true and the other five days as false.
std::string DayFlags(uint16_t mask, int shift)
{
    static const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::string out = "\n";
    for (int d = 0; d < 7; ++d)
        out += FormatPageText(" oReccur.%s=%s;", kDays[d], Bool(mask & (1u << (d + shift))));
    return out;
}

// Returns script statements that run in order and share the variable oReccur: the constructor
// first, then the flags set on that object, and addReccurance last, once the object is complete. A
// task without a repeat gives an empty string.
std::string RecurrenceCalls(const CTask& task)
{
    const CTaskRecurrence* recurrence = task.GetRecurrence();
    if (!recurrence)
        return std::string();
    const CTime start = task.GetStart();
    const CCalDate& until = recurrence->Until();
    // A script Date counts months from 0, so both months drop by one here, while addReccurance
    // below gets the month unchanged. A start on 15 March 2024 becomes new Date(2024, 2, 15) but
    // addReccurance(2024, 3, 15, oReccur).
    const std::string dates = FormatPageText("new Date(%d, %d, %d), new Date(%d, %d, %d)", start.GetYear(),
                                     start.GetMonth() - 1, start.GetDay(), until.Year(), until.Month() - 1, until.Day());
    const std::string add =
        FormatPageText("\n addReccurance(%d, %d, %d, oReccur);", start.GetYear(), start.GetMonth(), start.GetDay());
    const int every = recurrence->Interval();
    const uint16_t mask = recurrence->Mask();
    switch (recurrence->Kind()) {
    case 0:
        return FormatPageText("\n oReccur = new recDaily(%s, %d);", dates.c_str(), every) + add;
    case 1:
        return FormatPageText("\n oReccur = new recWeekly(%s, %d);", dates.c_str(), every) + DayFlags(mask, 0) + add;
    // The mask holds two fields here: bits 0 to 4 are Week1 to Week5 and bits 5 to 11 are Sunday
    // to Saturday, hence the shift of 5. Mask 0x42 has bits 1 and 6 set, which makes Week2 and Mon
    // true.
    case 2: {
        std::string weeks = "\n";
        for (int w = 0; w < 5; ++w)
            weeks += FormatPageText(" oReccur.Week%d=%s;", w + 1, Bool(mask & (1u << w)));
        return FormatPageText("\n oReccur = new recMonthly(%s, %d);", dates.c_str(), every) + weeks + "\n" +
               DayFlags(mask, 5) + add;
    }
    case 3:
        return FormatPageText("\n oReccur = new recDayOfMonth(%s, %d, %d);", dates.c_str(), int(mask & 0x1F), every) + add;
    case 4:
        // The low four bits and the five above them are passed as separate numbers. Mask 0x193
        // gives 3 and then 25.
        return FormatPageText("\n oReccur = new recYearly(%s, %d, %d, %d);", dates.c_str(), int(mask & 0x0F),
                      int((mask >> 4) & 0x1F), every) + add;
    // An unknown kind adds no script at all, so the task is still written, only without a repeat.
    default:
        return std::string();
    }
}

} // namespace

// Builds the frameset text, gathers tasks, diary entries, colours and the current date into one
// fill, and then writes both pages. The number goes into both file names and into the DataBar
// link, so all three must agree.
void ExportCalendarHtml(CCalendarData& calendar, CHTMLExport& exporter, int number)
{
    const std::string& charset = exporter.GetCharsetLine();
    // The first row is 0px high, which keeps the data page out of sight while its script still
    // loads. The three bar pages have no number in their names, so every calendar's frameset
    // points to the same ones.
    const std::string frameset =
        FormatPageText("<html><head>\n%s</head>\n<FRAMESET id='MainFrameset' ROWS='0px, 50px, *, *'>\n <FRAME id='DataBar' "
               "SRC='calendardata%d.htm' NORESIZE frameborder=0>\n <FRAME id='TopBar' SRC='TopBar.htm' NORESIZE >\n "
               "<FRAME id='MonthBar' SRC='MonthBar.htm'>\n <FRAME id='DayBar' SRC='DayBar.htm'>\n</FRAMESET>\n</html>\n",
               charset.c_str(), number);

    CCalendarDataFill fill;
    for (const CTask* task : calendar.GetTaskList().Tasks()) {
        const uint32_t flags = task->GetFlags();
        if (flags & TF_EMPTY)
            continue;
        const int colorIndex = int(flags & TF_COLOR_MASK);
        // Only indexes 0 to 15 are looked up in the palette; a higher value takes the colour set's
        // default task colour.
        const COLORREF color = colorIndex < 16 ? GetPaletteColor(colorIndex) : HtmlSlotColor("Calendar Default Task Color");
        const CTime start = task->GetStart(), end = task->GetEnd();
        // Tasks with this flag get 0 for all four time numbers, whatever hours their start and end
        // hold.
        const bool allDay = flags & TF_TICKLER;
        fill.tasks += FormatPageText("\n newTask(%d, %d, %d, '%s', '%s', %d, %d, %d, %d, %s, %s, %s, %s);", start.GetYear(),
                             start.GetMonth(), start.GetDay(), JsEscape(task->GetText()).c_str(),
                             HtmlColor(color).c_str(), allDay ? 0 : start.GetHour(), allDay ? 0 : start.GetMinute(),
                             allDay ? 0 : end.GetHour(), allDay ? 0 : end.GetMinute(), Bool(flags & TF_DONE),
                             Bool(flags & TF_MONTHLY), Bool(flags & TF_ALARM), Bool(task->GetExec() != nullptr));
        // Must directly follow the task's own newTask call: the repeat statements carry the start
        // date but nothing else that tells which task they belong to.
        fill.tasks += RecurrenceCalls(*task);
    }
    CDiaryArray& diary = calendar.GetDiary();
    for (int i = 0; i < diary.GetSize(); ++i) {
        const COneDayDiaryEntry* entry = diary.GetAt(i);
        // Days with no entry or with empty text get no newDiary call.
        if (!entry || entry->GetText().empty())
            continue;
        const CCalDate& date = entry->GetDate();
        fill.diary += FormatPageText("\n newDiary(%d, %d, %d, '%s');", date.Year(), date.Month(), date.Day(),
                             JsEscape(entry->GetText()).c_str());
    }
    fill.highlight = HtmlColor(HtmlSlotColor("Calendar Highlight"));
    fill.highlightText = HtmlColor(HtmlSlotColor("Calendar Highlight Text"));
    fill.background = HtmlColor(HtmlHost().exportHost.Get().GetSystemColor(HtmlSysColor::ButtonFace));
    fill.ticklerBackground = HtmlColor(HtmlSlotColor("Calendar Tickler Background"));
    const CCalDate current = calendar.GetCurrentDate();
    fill.startYear = current.Year();
    fill.startMonth = current.Month();
    fill.startDay = current.Day();
    fill.charsetLine = charset;
    // The data page is written only after the frameset that loads it was written. A failure is
    // reported by WriteExportFile itself, as nothing is returned from here.
    if (exporter.WriteExportFile(FormatPageText("%d.htm", number), frameset))
        exporter.WriteExportFile(FormatPageText("calendardata%d.htm", number), CalendarDataPage(fill));
}
