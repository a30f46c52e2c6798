/*
 * Prints the caption of a single note into a recording draw context and checks heights, texts,
 * colours and page breaks. SetUp allocates the print environments and builds a root with one note;
 * a job can be made after that, as it is built from environment 0. PrintCaption works in two ways:
 * given an int it measures and draws nothing, given null it draws and moves the job's y, and both
 * must agree on the height. The tests steer it through the fields of the installed printing host.
 * The last test leaves printing aside and checks how the environment index is stored.
 */
#include "ElemFixture.h"

#include "support/ScopedHost.h"
#include "support/TestPrintContext.h"

namespace {

class ElemPrint : public ElementTest
{
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        AllocatePrintEnvironments();
        printing.captions = true;
        root.SetCaption("Root");
        item = root.Add(new TestNote);
    }
    void TearDown() override
    {
        FreePrintEnvironments();
        ElementTest::TearDown();
    }
    CTestPrintContext Job()
    {
        CTestPrintContext job(*GetPrintEnvironment(0));
        job.StartJob("test", false);
        return job;
    }
    // One caption line's height at the job's resolution, as the caption font measures.
    int CaptionLine(CTestPrintContext& job)
    {
        // The metrics below are those of the font selected last, so the caption font has to be
        // selected first.
        job.dc.SelectFont(item->GetCaptionPrintFont(job.dc.PixelsPerInchY()));
        const TEXTMETRIC tm = job.dc.ReadTextMetrics();
        return tm.tmHeight + tm.tmExternalLeading;
    }

    CTestPrintingHost printing;
    // Declared after the host it points to: members are destroyed in reverse order, so the host
    // outlives its installation.
    CScopedHost<IPrintingHost> installed{ElementsHost().printing, &printing};
    TestTopic root;
    CElementData* item = nullptr;
};

TEST_F(ElemPrint, CaptionMeasuresWhatItPrints)
{
    struct Case
    {
        const char* caption;
        int lines;
    } cases[] = {
        {"Heading", 1},
        // Long enough to wrap on a 7.5-inch body: words move to the next line.
        {"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho sigma tau "
         "upsilon phi chi psi omega alpha beta gamma delta epsilon zeta",
         2},
    };
    for (const Case& c : cases) {
        item->SetCaption(c.caption);
        CTestPrintContext job = Job();
        const int line = CaptionLine(job);
        const int ppi = job.dc.PixelsPerInchY();
        int measured = 0;
        EXPECT_EQ(item->PrintCaption(job, &measured), 1) << c.caption;
        // Besides the text lines there is a fixed extra height that grows with the resolution. At
        // 600 units per inch it would be 600 / 32 + 600 / 4 = 18 + 150 = 168.
        EXPECT_EQ(measured, c.lines * line + ppi / 32 + ppi / 4) << c.caption;
        EXPECT_TRUE(job.dc.calls.empty()) << "measuring draws nothing: " << c.caption;
        EXPECT_EQ(job.y, job.top) << c.caption;

        const int before = job.y;
        EXPECT_EQ(item->PrintCaption(job, nullptr), 1) << c.caption;
        // Page layout relies on this: the cursor moves by exactly the height measured before.
        EXPECT_EQ(job.y - before, measured) << c.caption;
        const std::vector<std::string> texts = job.dc.Texts();
        ASSERT_EQ(int(texts.size()), c.lines) << c.caption;
        // A wrapped line loses the space it broke at, so joining the lines with one space gives
        // the caption back.
        std::string joined;
        for (const std::string& text : texts)
            joined += (joined.empty() ? "" : " ") + text;
        EXPECT_EQ(joined, c.caption);
        // The black rule under the heading, across the cell.
        const CRecordingDrawContext::Call& rule = job.dc.calls.back();
        EXPECT_EQ(rule.kind, CRecordingDrawContext::Call::Fill);
        EXPECT_EQ(rule.colour, RGB(0, 0, 0));
        EXPECT_EQ(rule.rect.left, job.left);
        EXPECT_EQ(rule.rect.right, job.right);
        // The rule is the last call because it is drawn after the text.
        EXPECT_EQ(rule.rect.bottom - rule.rect.top, ppi / 16);
    }
}

TEST_F(ElemPrint, CaptionNearThePageEnd)
{
    struct Case
    {
        int roomLeft;      // device units between the cursor and the cell's bottom
        bool newPageFails;
        int result;
        int pages;
        bool printed;
    } cases[] = {
        {2000, false, 1, 1, true}, // room for an inch: printed where it is
        {500, false, 1, 2, true},  // less than an inch: a new page first
        {500, true, 0, 1, false},  // and none can be started: the page ran out
        {0, false, 1, 1, true},    // at the cell's top already (NewPage keeps the page)
    };
    item->SetCaption("Heading");
    for (const Case& c : cases) {
        CTestPrintContext job = Job();
        // Counts page starts from 1, so 1 makes the first attempt fail and 0 lets them succeed.
        job.failNewPageAt = c.newPageFails ? 1 : 0;
        // A roomLeft of 0 stands for a cursor at the cell's top, not at its bottom.
        job.y = c.roomLeft ? job.bottom - c.roomLeft : job.top;
        if (!c.roomLeft)
            job.bottom = job.top + 400; // a cell shorter than an inch
        EXPECT_EQ(item->PrintCaption(job, nullptr), c.result) << c.roomLeft;
        EXPECT_EQ(job.GetPageCount(), c.pages) << c.roomLeft;
        EXPECT_EQ(!job.dc.Texts().empty(), c.printed) << c.roomLeft;
        // The text on page 2 shows that the break came before the caption and not after it.
        if (c.pages == 2)
            EXPECT_EQ(job.TextsOnPage(2), std::vector<std::string>{"Heading"});
    }
}

TEST_F(ElemPrint, NothingPrintsWithoutACaptionOrWithCaptionsOff)
{
    item->SetCaption("");
    CTestPrintContext job = Job();
    int measured = 0;
    // 1 tells the caller to go on, even with nothing to print; 0 is kept for a page that ran out.
    EXPECT_EQ(item->PrintCaption(job, &measured), 1);
    EXPECT_EQ(item->PrintCaption(job, nullptr), 1);
    item->SetCaption("Heading");
    printing.captions = false;
    EXPECT_EQ(item->PrintCaption(job, &measured), 1);
    EXPECT_EQ(item->PrintCaption(job, nullptr), 1);
    EXPECT_EQ(measured, 0);
    EXPECT_TRUE(job.dc.calls.empty());
    EXPECT_EQ(job.y, job.top);
}

TEST_F(ElemPrint, CaptionInkAndStyle)
{
    item->SetCaption("Heading");
    item->SetCaptionColorIndex(9); // palette red
    item->SetBold(true);
    // Lets the caption's own colour through; set to true below, it overrides the palette red with
    // black.
    printing.black = false;
    CTestPrintContext job = Job();
    ASSERT_EQ(item->PrintCaption(job, nullptr), 1);
    const CRecordingDrawContext::Call& text = job.dc.calls.front();
    EXPECT_EQ(text.colour, RGB(255, 0, 0));
    EXPECT_EQ(text.font.lfWeight, FW_BOLD);
    printing.black = true;
    CTestPrintContext black = Job();
    ASSERT_EQ(item->PrintCaption(black, nullptr), 1);
    EXPECT_EQ(black.dc.calls.front().colour, RGB(0, 0, 0));
}

TEST_F(ElemPrint, EnvironmentIndexSharesTheIconByteWithoutChangingTheIcon)
{
    item->SetIcon(7);
    // Both values are non-zero, so a setter that overwrote the whole byte would show. The index is
    // set over the icon here, and the icon over the index below.
    item->SetPrintEnvironmentIndex(13);
    EXPECT_EQ(item->GetIcon(), 7);
    EXPECT_EQ(item->GetPrintEnvironmentIndex(), 13);
    item->SetIcon(2);
    EXPECT_EQ(item->GetPrintEnvironmentIndex(), 13);
    // Both halves of the byte must also survive writing and reading.
    const std::unique_ptr<TestNote> copy = Read<TestNote>(Write(*item, 93), 93);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetPrintEnvironmentIndex(), 13);
    EXPECT_EQ(copy->GetIcon(), 2);
}

} // namespace
