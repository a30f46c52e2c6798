// A calendar printed by the print engine into a PDF file through the desktop's "Print to File",
// read back with poppler's tools: the list layout over pages with its tickler and diary
// summaries, and the wall-calendar month that the monthly view draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>

#include "calendar/CalData.h"
#include "calendar/CalendarHost.h"
#include "calendar_views/ui/CalendarView.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppServices.h"
#include "foundation/DateUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Threads.h"
#include "printing/PageHeader.h"
#include "printing/PrintEnvironments.h"
#include "printing/PrintJob.h"
#include "printing/PrintingHost.h"
#include "printing/ui/GtkPrinters.h"
#include "support/PdfPrinting.h"
#include "support/PdfText.h"
#include "support/ScratchDataFolder.h"
#include "topics/CollData.h"
#include "views/ui/DocView.h"
#include "views/ui/WxMeasureContext.h"

namespace {

// Pins today to the day that the fixture also makes current. Without it, output that depends on
// today, such as a tickler not done yet, would change with the date of the run.
struct CJuneToday : IAppServicesHost {
    CCalDate GetToday() override { return CCalDate(15, 6, 2026); }
};

// Compares whole words, so "1" does not match "15". Repeats on one page collapse into one entry,
// and a missing word gives an empty set.
std::set<int> PagesOf(const std::vector<PdfWord>& words, const std::string& text)
{
    std::set<int> pages;
    for (const PdfWord& w : words)
        if (w.text == text) pages.insert(w.page);
    return pages;
}

// The first match in the order of the list, or null. The pointer refers into the vector, so it is
// good only until that vector is assigned again.
const PdfWord* Find(const std::vector<PdfWord>& words, const std::string& text)
{
    for (const PdfWord& w : words)
        if (w.text == text) return &w;
    return nullptr;
}

// Prints one calendar named Office through the real print engine. The hosts, the date formats and
// the calendar settings are shared by the whole process, so SetUp keeps what it replaces and
// TearDown puts it back or resets it.
class CalendarPdf : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.Create("kvcalpdf"));
        // A fixed time zone with summer time keeps local hours the same on any machine; tzset
        // makes the C library take up the new value.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
        RegisterDocumentModel();
        RegisterCalendars();
        SetThreadContext(&m_context);
        m_previousServices = FoundationHost().appServices.Install(&m_today);
        m_previousViews = CalendarHost().views.Install(&CalendarViewsHost());
        // A copy, taken before the next line replaces the settings, so that TearDown can restore
        // them.
        m_dates = *GetDateTimeSettings();
        // The expected texts depend on these formats: d.M.yyyy is what makes the tickler's date
        // read 12.6.2026.
        SetDateTimeSettings(BuildDateTimeSettings("d.M.yyyy", "dddd, d. MMMM yyyy", 1, ".", true, false, "", "", ":"));
        CalendarSettings() = CCalendarSettings();
        InstallPdfPrinting(Pdf());
        m_frame = new wxFrame(nullptr, wxID_ANY, "kv-calendar-pdf");
        wxTheApp->SetTopWindow(m_frame);
        calendar = new CCalendarData;
        calendar->SetCaption("Office");
        ASSERT_GE(root.AppendChild(calendar), 0);
        calendar->SetCurrentDate(CCalDate(15, 6, 2026));
    }
    void TearDown() override
    {
        // The application must let go of the frame before it is destroyed.
        wxTheApp->SetTopWindow(nullptr);
        m_frame->Destroy();
        // The calendar is deleted while the hosts, the date settings and the thread context it was
        // made under are still in place.
        root.DeleteAllChildren();
        RemovePdfPrinting();
        CalendarSettings() = CCalendarSettings();
        SetDateTimeSettings(m_dates);
        CalendarHost().views.Install(m_previousViews);
        FoundationHost().appServices.Install(m_previousServices);
        // KV_KEEP_PDF names a place to copy the PDF to for a look by eye. The copy has to come
        // before the scratch folder is removed.
        if (const char* keep = std::getenv("KV_KEEP_PDF"))
            std::system(("cp '" + Pdf() + "' '" + keep + "'").c_str());
        m_scratch.Remove();
        SetThreadContext(nullptr);
    }
    std::string Pdf() const { return m_scratch.Path() + "calendar.pdf"; }
    CPrintEnvironment& ToFile() { return PrintToFileEnvironment(0, {true, true}); }
    // Adds a task in June 2026. A normal one lasts an hour (3600 seconds); a tickler ends at the
    // moment it starts and carries the flag as well.
    void Add(const std::string& text, int day, int hour, bool tickler = false)
    {
        const CTime start(2026, 6, day, hour, 0, 0);
        auto* task = new CTask(start, start + (tickler ? 0 : 3600));
        task->SetText(text);
        if (tickler) task->SetFlags(task->GetFlags() | TF_TICKLER);
        calendar->AddTask(task, false);
    }
    // Each call prints to the same path, so a second print in one test replaces the first. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value. The file
    // is read only after EndJob.
    std::vector<PdfWord> PrintAndRead()
    {
        CPrintJob job(&ToFile());
        EXPECT_TRUE(job.StartJob("Office", false));
        EXPECT_TRUE(calendar->Print(job));
        EXPECT_TRUE(job.EndJob());
        return ReadPdfWords(Pdf());
    }

    CScratchDataFolder m_scratch;
    CGlobalData m_context;
    CJuneToday m_today;
    IAppServicesHost* m_previousServices = nullptr;
    ICalendarViews* m_previousViews = nullptr;
    DateTimeSettings m_dates;
    wxFrame* m_frame = nullptr;
    CCollectionData root;
    // Released through root, which takes it in during SetUp.
    CCalendarData* calendar = nullptr;
};

TEST_F(CalendarPdf, TheListRunsOverPagesWithItsTicklerAndDiarySummaries)
{
    CCalendarSettings& settings = CalendarSettings();
    settings.printGraphicLayout = false;
    // With 1 the month is printed; the tests below use 0 for the year and 2 for the week.
    settings.printWhat = 1;
    settings.printTicklerSummary = true;
    settings.printDiary = true;
    // Three tasks on each of 30 days give 90 entries, more than one page holds. The names carry
    // day and hour, as in Task30x10, so each can be found on its own.
    for (int day = 1; day <= 30; ++day)
        for (int hour = 8; hour < 11; ++hour)
            Add("Task" + std::to_string(day) + "x" + std::to_string(hour), day, hour);
    // The 12th lies before today, the 15th, so the tickler is overdue and shows up under today
    // too.
    Add("Renewal", 12, 0, true);
    calendar->GetDiary().SetText(CCalDate(20, 6, 2026), "Summer\r\nparty");

    const std::vector<PdfWord> words = PrintAndRead();
    const std::string all = CommandOutput("pdftotext -layout '" + Pdf() + "' - | head -40");
    ASSERT_GE(PdfPages(Pdf()), 2) << all;
    EXPECT_EQ(PagesOf(words, "Office"), std::set<int>{1}) << "the caption heads the first page";
    EXPECT_EQ(PagesOf(words, "June,"), std::set<int>{1});
    EXPECT_EQ(PagesOf(words, "Task1x8"), std::set<int>{1});
    // Exactly one page must hold the last task; this also makes it valid to read the set's first
    // element below.
    ASSERT_EQ(PagesOf(words, "Task30x10").size(), 1u);
    EXPECT_GT(*PagesOf(words, "Task30x10").begin(), 1) << "the list goes on over the next page";
    // A line: the day, the time column, the text, left to right on one baseline.
    const PdfWord* day = Find(words, "01");
    // Every day has a task at 8:00; Find returns the first of these times, the one that belongs to
    // the first day.
    const PdfWord* time = Find(words, "8:00");
    const PdfWord* text = Find(words, "Task1x8");
    ASSERT_TRUE(day && time && text) << all;
    EXPECT_LT(day->xMax, time->xMin);
    EXPECT_LT(time->xMax, text->xMin);
    EXPECT_NEAR(day->yMin, text->yMin, 2);
    EXPECT_FALSE(PagesOf(words, "Tklr").empty());
    // The summaries after the last day.
    const PdfWord* tickler = Find(words, "Tickler");
    const PdfWord* diary = Find(words, "Diary");
    ASSERT_TRUE(tickler && diary) << CommandOutput("pdftotext '" + Pdf() + "' - | tail -20");
    EXPECT_GE(tickler->page, text->page);
    const PdfWord* last = Find(words, "Task30x10");
    // Heights compare only within one page, so a later page counts as after the last task whatever
    // its height.
    EXPECT_TRUE(tickler->page > last->page || tickler->yMin > last->yMin);
    // Counts the words themselves, because PagesOf would merge two of them that share a page.
    EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const PdfWord& w) { return w.text == "Renewal"; }), 3)
        << "its day, today (not done yet) and the summary";
    EXPECT_FALSE(PagesOf(words, "12.6.2026").empty()) << "the tickler's short date";
    EXPECT_FALSE(PagesOf(words, "party").empty());
    const PdfWord* party = Find(words, "party");
    const PdfWord* summer = Find(words, "Summer");
    ASSERT_TRUE(party && summer);
    EXPECT_GT(party->yMin, summer->yMin) << "the diary's CR LF breaks the line";
}

TEST_F(CalendarPdf, TheWallCalendarDrawsTheMonthWithItsTasks)
{
    CCalendarSettings& settings = CalendarSettings();
    settings.printGraphicLayout = true;
    settings.printWhat = 1;
    Add("Dentist", 9, 10);
    Add("Payday", 25, 9);

    const std::vector<PdfWord> words = PrintAndRead();
    const std::string all = CommandOutput("pdftotext -layout '" + Pdf() + "' - | head -60");
    ASSERT_EQ(PdfPages(Pdf()), 1) << all;
    EXPECT_FALSE(PagesOf(words, "June,").empty()) << all;
    const PdfWord* dentist = Find(words, "Dentist");
    const PdfWord* payday = Find(words, "Payday");
    ASSERT_TRUE(dentist && payday) << all;
    // Week rows: the 25th lies two or more rows below the 9th.
    EXPECT_GT(payday->yMin, dentist->yMax);
    // Both ends of the month and the two days with tasks.
    for (int day : {1, 9, 25, 30})
        EXPECT_FALSE(PagesOf(words, std::to_string(day)).empty()) << day << "\n" << all;
}

TEST_F(CalendarPdf, AYearPrintsAMonthAPageAndAWeekOneRow)
{
    CalendarSettings().printGraphicLayout = true;
    CalendarSettings().printWhat = 0;
    Add("Dentist", 9, 10);
    std::vector<PdfWord> words = PrintAndRead();
    ASSERT_EQ(PdfPages(Pdf()), 12);
    const char* months[] = {"January,", "February,", "March,", "April,", "May,", "June,", "July,",
                            "August,", "September,", "October,", "November,", "December,"};
    // Page numbers start at 1, so January at index 0 belongs on page 1 and December on page 12.
    // The comma is part of the word as it is read back.
    for (int m = 0; m < 12; ++m)
        EXPECT_TRUE(PagesOf(words, months[m]).count(m + 1)) << months[m];
    // Exactly page 6: the task may not appear on the page of a neighbouring month either.
    EXPECT_EQ(PagesOf(words, "Dentist"), std::set<int>{6});

    // The week of 9 June: Sunday 7 to Saturday 13, one row.
    CalendarSettings().printWhat = 2;
    // The current date picks the week that is printed. The 9th is a Tuesday, so the week runs from
    // the 7th to the 13th.
    calendar->SetCurrentDate(CCalDate(9, 6, 2026));
    words = PrintAndRead();
    ASSERT_EQ(PdfPages(Pdf()), 1);
    EXPECT_NE(Find(words, "Dentist"), nullptr);
    for (const char* day : {"7", "13"})
        EXPECT_NE(Find(words, day), nullptr) << day;
    // The 20th is the Saturday of the following week, so finding it would mean a second row.
    EXPECT_EQ(Find(words, "20"), nullptr) << "no other week";
}

// Pixels of the PDF's first page whose red, green and blue are far apart.
int ColouredPixels(const std::string& pdf)
{
    // Without an output name pdftoppm writes the picture to standard output. A low resolution is
    // enough to count colour and keeps the data small.
    const std::string ppm = CommandOutput("pdftoppm -r 40 -f 1 -l 1 '" + pdf + "' 2>/dev/null");
    // P6, width, height, maximum, then the pixels.
    std::istringstream header(ppm);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    header >> magic >> width >> height >> maximum;
    // Missing or unreadable output gives -1, which keeps a failed tool apart from a page that has
    // no colour.
    if (magic != "P6" || width <= 0 || height <= 0)
        return -1;
    // One whitespace byte separates the maximum from the pixels. After "P6\n340 440\n255\n" the
    // read position is 14, on the last line break, so the pixels start at 15.
    const size_t start = size_t(header.tellg()) + 1;
    int coloured = 0;
    // Three bytes make a pixel; the bound leaves out an incomplete one at the end.
    for (size_t at = start; at + 2 < ppm.size(); at += 3) {
        // Through unsigned char, since a plain char may be signed and would turn 255 into -1.
        const int r = static_cast<unsigned char>(ppm[at]), g = static_cast<unsigned char>(ppm[at + 1]),
                  b = static_cast<unsigned char>(ppm[at + 2]);
        // Greys have equal parts and give 0, pure red gives 255. A faint tint such as 200, 150,
        // 150 gives 50 and is not counted.
        coloured += std::max({r, g, b}) - std::min({r, g, b}) > 80 ? 1 : 0;
    }
    return coloured;
}

TEST_F(CalendarPdf, TheBlackAndWhiteOptionLeavesTheMonthWithoutColour)
{
    CCalendarSettings& settings = CalendarSettings();
    settings.printGraphicLayout = true;
    settings.printWhat = 1;
    // A red task over three days: a bar across its days.
    const CTime start(2026, 6, 9, 9, 0, 0);
    auto* task = new CTask(start, start + 3 * 24 * 3600);
    task->SetText("Conference");
    // The old colour bits are cleared first, otherwise they would mix with the new number into
    // another colour.
    task->SetFlags((task->GetFlags() & ~TF_COLOR_MASK) | 9);
    calendar->AddTask(task, false);
    // The same month is printed both ways. The pass in colour shows that the zero of the first
    // pass comes from the option and not from a page that had no colour to begin with.
    for (bool blackAndWhite : {true, false}) {
        // PrintAndRead fetches the environment of the same slot again, so the option has to be set
        // there and not on a copy.
        ToFile().colorsAsBlack = blackAndWhite;
        PrintAndRead();
        const int coloured = ColouredPixels(Pdf());
        ASSERT_GE(coloured, 0) << "pdftoppm read the page";
        if (blackAndWhite)
            EXPECT_EQ(coloured, 0);
        else
            EXPECT_GT(coloured, 20) << "the bar keeps the task's colour";
    }
    ToFile().colorsAsBlack = true;
}

} // namespace
