/*
 * Runs print jobs against a recording printer system and checks what reaches it: where items land,
 * when pages break, which margins are refused, who makes the copies and what a failure or a cancel
 * leaves behind. A job goes from StartJob through the items to EndJob, whose result tells whether
 * the document was completed. PrintItems plays the part of the item code in between. The
 * environment supplies the geometry, while messages, recorded documents, the housekeeping pause
 * and thePrintAbort are shared state that the tests set or inspect.
 */
#include "printing/PrintJob.h"

#include "PrintingFixture.h"
#include "app/Housekeeping.h"
#include "document/DocCmd.h"
#include "foundation/FontUtil.h"

namespace {

// Where an item began: its page and the cursor.
struct Place
{
    int page, x, y;
    bool operator==(const Place&) const = default;
};

class PrintJobTest : public PrintingFixture
{
protected:
    // The Office printer: 100 dpi letter (850 x 1100), no unprintable strips.
    CPrintEnvironment& Office(int slot = 0)
    {
        CPrintEnvironment& e = Slot(slot);
        // A later call for the same slot keeps the margins already set on it; some tests set a
        // margin through one call and start the job through another.
        EnsurePrinter(e);
        return e;
    }
    // Prints count items of height pixels each, as item code does.
    std::vector<Place> PrintItems(CPrintContext& job, int count, int height)
    {
        std::vector<Place> places;
        // A false from EnsureSpace or AdvanceParagraph ends the loop, so the number of places
        // tells how many items were begun, including one whose page failed afterwards.
        for (int i = 1; i <= count; ++i) {
            if (!job.EnsureSpace())
                break;
            places.push_back({job.GetPageCount(), job.x, job.y});
            job.GetDC().TextOut(job.x, job.y, "item " + std::to_string(i));
            // The drawn height is added first, then PadItemHeight makes up what the item lacks to
            // the minimum: 30 pixels get 70 more where the minimum is one inch.
            job.y += height;
            job.PadItemHeight(height);
            if (!job.AdvanceParagraph(false))
                break;
        }
        return places;
    }
    const CRecordingPrinterSystem::Document& LastDocument()
    {
        // An empty document is returned when nothing was recorded, because back() must not be
        // called on an empty list.
        static const CRecordingPrinterSystem::Document none;
        return printers.documents.empty() ? none : printers.documents.back();
    }
};

TEST_F(PrintJobTest, LabelsFillTheColumnsDownwardAndItem31StartsPageTwo)
{
    CPrintEnvironment& e = Office(3);
    e.layoutType = PRINT_LAYOUT_LABELS;
    e.across = 3;
    e.down = 10;
    e.labelWidth = 2.5f;
    e.labelHeight = 1.0f;
    e.verticalPitch = 1.0f;
    e.horizontalPitch = 2.75f;
    e.leftMargin = 0.25f;
    e.topMargin = 0.5f;
    e.bottomMargin = 0.5f;
    CPrintJob job(&e);
    ASSERT_TRUE(job.StartJob("Labels", false));
    const std::vector<Place> places = PrintItems(job, 31, 20);
    ASSERT_TRUE(job.EndJob());
    // Ends the test here if items are missing, since the checks below index up to place 30.
    ASSERT_EQ(places.size(), 31u);
    // At 100 dpi the first label starts at the margins, 25 and 50. Rows follow every 100 pixels,
    // so the tenth is at 50 + 9 * 100 = 950. The next column is one pitch of 275 to the right:
    // item 11 starts at x 300 and item 21 at 575. 3 * 10 labels fill the page.
    EXPECT_EQ(places[0], (Place{1, 25, 50}));
    EXPECT_EQ(places[1], (Place{1, 25, 150}));
    EXPECT_EQ(places[9], (Place{1, 25, 950}));
    EXPECT_EQ(places[10], (Place{1, 300, 50}));
    EXPECT_EQ(places[29], (Place{1, 575, 950}));
    EXPECT_EQ(places[30], (Place{2, 25, 50}));
    ASSERT_EQ(LastDocument().pageTexts.size(), 2u);
    EXPECT_EQ(LastDocument().pageTexts[1], std::vector<std::string>{"item 31"});
}

TEST_F(PrintJobTest, ColumnsOfHalfAnInchAreTheNarrowestAccepted)
{
    // The body is 7.5 inches wide; three columns with gutters of 3 inches leave 0.5 each.
    const std::pair<float, bool> cases[] = {{3.0f, true}, {3.015f, false}};
    // With 3.015 each column would have (7.5 - 6.03) / 3 = 0.49 inch, just below the limit.
    for (const auto& [gutter, accepted] : cases) {
        SCOPED_TRACE(gutter);
        messages.clear();
        CPrintEnvironment& e = Office(8);
        e.across = 3;
        e.gutter = gutter;
        CPrintJob job(&e);
        EXPECT_EQ(job.StartJob("Columns", false), accepted);
        if (accepted) {
            // StartJob writes the computed cell into the environment: the width, a pitch of width
            // plus gutter, 0.5 + 3.0, and a single row.
            EXPECT_FLOAT_EQ(e.labelWidth, 0.5f);
            EXPECT_FLOAT_EQ(e.horizontalPitch, 3.5f);
            EXPECT_EQ(e.down, 1);
            EXPECT_EQ(job.right - job.left, 50);
            EXPECT_EQ(job.bottom - job.top, 1100 - 60 - 70);
            EXPECT_TRUE(messages.empty());
            EXPECT_TRUE(job.EndJob());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], "Set the gutter and number of columns so that the useful space is not less "
                                   "than 0.5\" wide");
            // A refused start must leave no pause behind; a job that does start holds one until it
            // ends or fails.
            EXPECT_EQ(GetHousekeepingPause(), 0);
        }
    }
}

TEST_F(PrintJobTest, ItemsShareAPageWithTheirMinimumHeightAndSpacing)
{
    // Body from 60 to 1030: each item takes 30 + 70 of padding + 100 of spacing.
    CPrintEnvironment& e = Office(2);
    CPrintJob job(&e);
    ASSERT_TRUE(job.StartJob("Notes", false));
    const std::vector<Place> places = PrintItems(job, 7, 30);
    ASSERT_TRUE(job.EndJob());
    // Items start every 200 pixels from 60. The fifth starts at 860 and still fits, but a sixth
    // would start at 1060, below the body's end at 1030, so it opens page 2.
    const std::vector<Place> expected = {{1, 50, 60},  {1, 50, 260}, {1, 50, 460}, {1, 50, 660},
                                         {1, 50, 860}, {2, 50, 60},  {2, 50, 260}};
    EXPECT_EQ(places, expected);

    // Without sharing every item gets a page, unpadded.
    CPrintJob single(&Office(0));
    ASSERT_TRUE(single.StartJob("Default", false));
    EXPECT_EQ(PrintItems(single, 3, 30), (std::vector<Place>{{1, 50, 60}, {2, 50, 60}, {3, 50, 60}}));
    EXPECT_TRUE(single.EndJob());
}

TEST_F(PrintJobTest, NoEmptyPageIsEverMade)
{
    CPrintJob job(&Office());
    ASSERT_TRUE(job.StartJob("", false));
    EXPECT_EQ(job.GetDocumentName(), "Korvane");
    // Nothing has moved the cursor yet, so the call succeeds without starting another page. Once y
    // has moved, the next call makes page 2, and the one after that again finds an unused page.
    EXPECT_TRUE(job.NewPage());
    EXPECT_EQ(job.GetPageCount(), 1);
    job.y += 10;
    EXPECT_TRUE(job.NewPage());
    EXPECT_TRUE(job.NewPage());
    EXPECT_EQ(job.GetPageCount(), 2);
    EXPECT_TRUE(job.EndJob());
    EXPECT_EQ(LastDocument().pageTexts.size(), 2u);

    CPrintJob nothing(&Office());
    ASSERT_TRUE(nothing.StartJob("Nothing", false));
    EXPECT_TRUE(nothing.EndJob());
    EXPECT_EQ(LastDocument().name, "Nothing");
    // A job that draws nothing still ends as a document of one page.
    EXPECT_EQ(LastDocument().pageTexts.size(), 1u);
}

TEST_F(PrintJobTest, APageHeaderIsDrawnOnEveryPage)
{
    ThePageHeader().printPageHeader = 1;
    CPrintJob job(&Office());
    ASSERT_TRUE(job.StartJob("Three", false));
    PrintItems(job, 3, 10);
    ASSERT_TRUE(job.EndJob());
    const auto& pages = LastDocument().pageTexts;
    ASSERT_EQ(pages.size(), 3u);
    // The header is the first text of its page, so it is drawn before the item.
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(pages[static_cast<size_t>(page - 1)].front(), "page " + std::to_string(page));
}

TEST_F(PrintJobTest, TheHeaderMovesTheBodyOnlyWhenTheMarginIsTooSmall)
{
    // Size 14 at 96 dpi is 15 pixels at 100: 0.15 inch, plus a tenth.
    CPageHeaderSettings& header = ThePageHeader();
    header.printPageHeader = 1;
    header.onTop = true;
    header.fontSize = 14;
    // The header needs 0.15 + 0.1 = 0.25 inch, which is 25 pixels. A margin of 0.6 has room and
    // stays at 60, 0.2 is raised to 25, and 0.25 fits exactly.
    const std::pair<float, int> cases[] = {{0.6f, 60}, {0.2f, 25}, {0.25f, 25}};
    for (const auto& [margin, bodyTop] : cases) {
        CPrintEnvironment& e = Office();
        e.topMargin = margin;
        CPrintJob job(&e);
        ASSERT_TRUE(job.StartJob("Header", false));
        EXPECT_EQ(job.GetBodyRect().top, bodyTop) << margin;
        EXPECT_EQ(job.top, bodyTop);
        EXPECT_TRUE(job.EndJob());
    }
    header.onTop = false;
    Office().bottomMargin = 0.2f;
    CPrintJob job(&Office());
    ASSERT_TRUE(job.StartJob("Bottom", false));
    // At the foot the same 25 pixels are kept free, where the margin of 0.2 inch alone would give
    // 20.
    EXPECT_EQ(job.GetBodyRect().bottom, 1100 - 25);
    EXPECT_TRUE(job.EndJob());
}

TEST_F(PrintJobTest, MarginsInsideTheUnprintableStripsAreRefusedWithTheStrips)
{
    printers.printers[0].margins = {64, 0, 0, 0}; // a quarter inch at the left (25 px)
    const std::pair<int, const char*> cases[] = {
        {0, "Left:    0.25 \"\nRight:   0.00 \""},
        {1, "Left:    0.64 cm\nRight:   0.00 cm"},
    };
    for (const auto& [metric, strips] : cases) {
        // The setting changes only the units of the message: 64 tenths of a millimetre read as
        // 0.25 inch or as 0.64 cm.
        SetMetricDisplay(metric);
        messages.clear();
        CPrintEnvironment& e = Office();
        // 0.2 inch is 20 pixels, inside the strip of 25, so this margin cannot be printed.
        e.leftMargin = 0.2f;
        CPrintJob job(&e);
        EXPECT_FALSE(job.StartJob("Strips", false));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("Current printer cannot print outside these margins: \n"), std::string::npos);
        EXPECT_NE(messages[0].find(strips), std::string::npos) << messages[0];
    }
    // The refusal comes before any document is recorded.
    EXPECT_TRUE(printers.documents.empty());
}

TEST_F(PrintJobTest, ImpossibleMarginsAreRefusedWithTheirMessage)
{
    struct Case
    {
        float left, right, top, bottom;
        const char* message;
    };
    // The page is 8.5 by 11 inches. The first two sums, 9 and 12, exceed it. The last two leave
    // 0.5 inch across and 0.4 inch down; both are under one inch and share a message.
    const Case cases[] = {
        {5.0f, 4.0f, 0.5f, 0.5f, "The sum of left and right margins is larger than the page width."},
        {0.5f, 0.5f, 6.0f, 6.0f, "The sum of top and bottom margins is larger than the page height."},
        {4.0f, 4.0f, 0.5f, 0.5f, "Set the margins so that the useful space is not less than 1 inch width"},
        {0.5f, 0.5f, 5.3f, 5.3f, "Set the margins so that the useful space is not less than 1 inch width"},
    };
    for (const Case& c : cases) {
        messages.clear();
        CPrintEnvironment& e = Office();
        // All four margins are set in every round because the slot still holds those of the case
        // before.
        e.leftMargin = c.left;
        e.rightMargin = c.right;
        e.topMargin = c.top;
        e.bottomMargin = c.bottom;
        CPrintJob job(&e);
        EXPECT_FALSE(job.StartJob("Margins", false));
        ASSERT_EQ(messages.size(), 1u);
        // A search that may only match at position 0 is a test for the beginning, so text after it
        // is not compared.
        EXPECT_EQ(messages[0].rfind(c.message, 0), 0u) << messages[0];
        RECT margins;
        // The same margins are refused when they are computed directly, without starting a job.
        EXPECT_FALSE(job.ComputeMargins(margins, false));
    }
    EXPECT_EQ(GetHousekeepingPause(), 0);
}

TEST_F(PrintJobTest, AFailedOutputIsReportedNotEndedNormally)
{
    // This failure appears only at the end of the document: the job starts and the items print,
    // then EndJob reports the error and returns false.
    printers.endDocResult = SP_OUTOFDISK;
    CPrintJob job(&Office());
    ASSERT_TRUE(job.StartJob("Full disk", false));
    EXPECT_EQ(GetHousekeepingPause(), 1);
    PrintItems(job, 2, 10);
    EXPECT_FALSE(job.EndJob());
    EXPECT_EQ(GetHousekeepingPause(), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Not enough disk space is currently available for spooling.\nPrint job was terminated.");
    EXPECT_TRUE(printers.documents.empty());

    // The first failure is switched off so that only the page error can stop the second job.
    printers.endDocResult = 0;
    printers.failEndPageAt = 1;
    messages.clear();
    CPrintJob second(&Office());
    ASSERT_TRUE(second.StartJob("Broken page", false));
    // The place is noted before AdvanceParagraph ends the page and fails, so one item is counted
    // and not none. The message and the release of the pause follow at once, before EndJob is
    // called.
    EXPECT_EQ(PrintItems(second, 3, 10).size(), 1u);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(GetHousekeepingPause(), 0);
    EXPECT_FALSE(second.EndJob());
}

TEST_F(PrintJobTest, ACancelStopsTheNextPageAndReleasesTheJob)
{
    CPrintJob job(&Office());
    ASSERT_TRUE(job.StartJob("Cancelled", false));
    job.y += 10;
    // The flag is global, and the job looks at it when it is asked to move on, so the cancel takes
    // effect at the next call and not here.
    thePrintAbort = true;
    EXPECT_FALSE(job.AdvanceParagraph(false));
    EXPECT_FALSE(job.NewPage());
    // The pause is gone after the first refusals already, so a cancelled job does not hold it
    // until EndJob.
    EXPECT_EQ(GetHousekeepingPause(), 0);
    EXPECT_FALSE(job.EndJob());
    EXPECT_TRUE(printers.documents.empty());
}

TEST_F(PrintJobTest, APrinterThatCannotBeMadeIsTriedOnceMoreWithoutADialog)
{
    // StartJob makes two attempts. A hundred failures use up both, with a message for each; the
    // single failure set further down costs one message and the second attempt succeeds.
    printers.failCreate = 100;
    CPrintJob job(&Office());
    EXPECT_FALSE(job.StartJob("Never", false));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].rfind("Unable to print due to change of settings.", 0), 0u);

    printers.failCreate = 1;
    messages.clear();
    CPrintJob retried(&Office());
    EXPECT_TRUE(retried.StartJob("Second try", false));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(retried.EndJob());
}

TEST_F(PrintJobTest, CopiesGoToThePrinterOnlyWhenItMakesThemForAWholeJob)
{
    struct Case
    {
        int slot;
        int copies;
        bool printerCopies; // the device mode asks the printer for them
        int copiesLeft;     // what the caller repeats
    };
    const Case cases[] = {
        {0, 2, true, 1},   // Default: one item a page, Office makes 5
        {0, 6, false, 6},  // more than the printer makes
        {2, 2, false, 2},  // Notes share pages
        {0, 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copies);
        CPrintEnvironment& e = Office(c.slot);
        e.copies = c.copies;
        CPrintJob job(&e);
        ASSERT_TRUE(job.StartJob("Copies", false));
        EXPECT_TRUE(job.EndJob());
        EXPECT_EQ(LastDocument().copies, c.printerCopies ? c.copies : 1);
        // When the printer makes the copies, the count drops from 2 to 1 and the caller does not
        // repeat them. Otherwise it stays, for example at 6, and the caller prints the job that
        // many times.
        EXPECT_EQ(e.copies, c.copiesLeft);
        // The device mode is back at one copy after the job, or the next job using it would ask
        // the printer for the old number.
        EXPECT_EQ(e.devMode->dmCopies, 1);
    }
}

TEST_F(PrintJobTest, TheMeasuringPassHasTheCellsButNoPages)
{
    CPrintEnvironment& e = Office(8);
    CPrintJob job(&e);
    ASSERT_TRUE(job.StartMeasure(false));
    EXPECT_TRUE(job.IsMeasuring());
    // 750 / 4 = 187.5, cut to 187 pixels.
    EXPECT_EQ(job.right - job.left, 187); // (7.5 in) / 4 columns
    EXPECT_EQ(GetHousekeepingPause(), 0);
    // No page is begun, so the count stays 0 while the cells still advance: the slot does not
    // share cells between items, and the second one moves to the next column at 50 + 187 = 237.
    EXPECT_EQ(PrintItems(job, 2, 10), (std::vector<Place>{{0, 50, 60}, {0, 237, 60}}));
    EXPECT_TRUE(job.EndJob());
    EXPECT_EQ(printers.documents.size(), 0u);
    // Fonts are scaled from the screen's 96 dpi to the printer's 100, so a height of 48 would
    // become 50.
    EXPECT_EQ(job.GetBodyFont().lfHeight, MulDiv(theDefaultFont.lfHeight, 100, 96));
}

TEST_F(PrintJobTest, APreviewKeepsItsPagesForThePreviewWindow)
{
    struct Window : IPrintPreviewWindow
    {
        int pages = 0;
        void SetPageCount(int count) override { pages = count; }
    } window;
    CPrintJob job(&Office());
    job.SetPreviewWindow(&window);
    ASSERT_TRUE(job.StartJob("Preview", false, true));
    EXPECT_TRUE(job.IsPreview());
    PrintItems(job, 3, 10);
    EXPECT_TRUE(job.IsPageVisible());
    EXPECT_TRUE(job.EndJob());
    EXPECT_EQ(window.pages, 3);
    EXPECT_TRUE(printers.documents.empty()); // nothing reaches the printer
    // Ownership of the recorded pages passes to the caller, so they can outlive the job that drew
    // them.
    std::unique_ptr<IPrinterDevice> pages = job.TakeDevice();
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->GetPageCount(), 3);
}

TEST_F(PrintJobTest, ScreenPointsBecomeDeviceUnitsInsideTheCell)
{
    CPrintJob job(&Slot(1));
    // The slot has not been opened yet, so the job itself attaches the printer chosen here.
    printers.defaultPrinter = 1; // 600 dpi
    ASSERT_TRUE(job.StartJob("Screen", false));
    const POINT p = job.ScreenToDevice(POINT{96, 48});
    // 96 screen pixels are one inch, 600 printer pixels, and 48 are half of that; the cell's
    // corner is then added.
    EXPECT_EQ(p.x, 600 + job.left);
    EXPECT_EQ(p.y, 300 + job.top);
    float height = 0, width = 0;
    EXPECT_TRUE(job.GetPaperSizeInches(height, width));
    EXPECT_NEAR(height, 11.69f, 0.01f); // A4
    EXPECT_TRUE(job.EndJob());
}

} // namespace
