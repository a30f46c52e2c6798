/*
 * Prints notes into a recording print context and checks which text landed on which page, in what
 * order and at what position. A test opens a text in the note and its view, takes a context that
 * has started its job, calls note.Print on it and reads the recorded draw calls back. The page
 * settings live in a print environment that SetUp allocates anew, so a test may change its fields
 * without touching the next test. Page measuring, the print dialog's scope and a note without a
 * view are covered by the last tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/ScopedHost.h"
#include "support/TestPrintContext.h"
#include "views/ViewTestSupport.h"

namespace {

class DocPrint : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // The environments must exist before the lookup below. The pointer is borrowed from them
        // and is no longer valid once TearDown has freed them.
        AllocatePrintEnvironments();
        environment = GetPrintEnvironment(0);
    }
    void TearDown() override
    {
        FreePrintEnvironments();
        ViewTest::TearDown();
    }
    // The texts of a page run together (runs of a line come one by one).
    static std::string PageText(const CTestPrintContext& job, int page)
    {
        std::string all;
        for (const std::string& text : job.TextsOnPage(page))
            all += text;
        return all;
    }
    // A job at 600 pixels per inch on letter paper with a half-inch margin.
    CTestPrintContext Job()
    {
        // The context is built from the fixture's environment, so a test has to change fields such
        // as printRange before it calls Job.
        CTestPrintContext job(*environment);
        job.StartJob("note", false);
        return job;
    }

    // Declared before the member that installs it: members are destroyed in reverse order, so the
    // installation ends while this host still exists.
    CTestPrintingHost printing;
    CScopedHost<IPrintingHost> installed{ElementsHost().printing, &printing};
    CPrintEnvironment* environment = nullptr;
};

TEST_F(DocPrint, ALongNoteRunsOverThreePagesInOrder)
{
    std::string text;
    for (int i = 0; i < 130; ++i)
        text += "line " + std::to_string(i) + "\r";
    Open(text + "$", 40, 5);
    CTestPrintContext job = Job();
    ASSERT_TRUE(note.Print(job));
    EXPECT_EQ(job.GetPageCount(), 3);
    // rfind with start 0 can match only at the very beginning, so this asks whether page 1 starts
    // with these two lines.
    EXPECT_EQ(PageText(job, 1).rfind("line 0line 1", 0), 0u);
    EXPECT_NE(PageText(job, 3).find("line 129"), std::string::npos);
    std::string all;
    for (int page = 1; page <= 3; ++page)
        all += PageText(job, page);
    std::string expected;
    for (int i = 0; i < 130; ++i)
        expected += "line " + std::to_string(i);
    // The carriage returns that end the lines are not drawn, which is why the expected text has
    // none.
    EXPECT_EQ(all, expected) << "every line once, in order";
    // The view has its screen lines back.
    EXPECT_EQ(view.m_lines.GetSize(), 131);
    EXPECT_EQ(LineText(0), "line 0\r");
}

// A wrapped line draws only its own part of a run: the runs drawn give each word once, and
// none passes the cell's right edge.
TEST_F(DocPrint, WrappedLinesDrawOnlyTheirOwnPartOfARun)
{
    std::string words;
    for (int i = 0; i < 300; ++i)
        words += "word" + std::to_string(i) + " ";
    const struct {
        const char* shape;
        std::string text;
    } cases[] = {
        {"one run", words},
        {"a run after a font change inside a line", "lead {F---B:-}" + words + "{F---:-}end"},
        {"a run after a tab", "\t" + words},
        {"a word longer than the line", std::string(1500, 'x') + " " + words},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        Open(c.text + "\r$", 40, 5);
        CTestPrintContext job = Job();
        ASSERT_TRUE(note.Print(job));
        std::string drawn;
        for (const CRecordingDrawContext::Call& call : job.dc.calls) {
            if (call.kind != CRecordingDrawContext::Call::Text)
                continue;
            drawn += call.text;
            std::string ink = call.text;
            // Blanks at the end of a run leave no ink and may hang over the right edge, so they
            // are cut off before measuring.
            while (!ink.empty() && ink.back() == ' ')
                ink.pop_back();
            // The extent depends on the selected font, so the run is measured in the font it was
            // drawn with, not in the one the job left behind.
            job.dc.SelectFont(call.font);
            EXPECT_LE(call.x + job.dc.TextExtent(ink), job.right) << "\"" << ink << "\"";
        }
        // The expected text is the note's own in readable notation, less the font commands, which
        // are not drawn.
        std::string expected = R(note.GetTextRef());
        for (const char* command : {"{F---B:-}", "{F---:-}"})
            if (const size_t at = expected.find(command); at != std::string::npos)
                expected.erase(at, std::strlen(command));
        // Tabs, line ends and the end mark are not compared as text, and blanks are ignored on
        // both sides; the words must still come once and in order.
        const auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '$'; };
        expected.erase(std::remove_if(expected.begin(), expected.end(), blank), expected.end());
        drawn.erase(std::remove_if(drawn.begin(), drawn.end(), blank), drawn.end());
        EXPECT_EQ(drawn, expected);
    }
}

TEST_F(DocPrint, PrintCommandsSwitchPrintingAndEjectPages)
{
    struct Case
    {
        const char* text;
        const char* page1;
        const char* page2;
    } cases[] = {
        {"one\r{P0}two\r{P1}three$", "onethree", ""},
        {"one\r{PE}two$", "one", "two"},
        // An eject while printing is off does nothing.
        {"one\r{P0}{PE}two\r{P1}three$", "onethree", ""},
    };
    for (const Case& c : cases) {
        Open(c.text, 40, 5);
        CTestPrintContext job = Job();
        ASSERT_TRUE(note.Print(job)) << c.text;
        EXPECT_EQ(PageText(job, 1), c.page1) << c.text;
        // An empty expected text also covers a job that has no second page.
        EXPECT_EQ(PageText(job, 2), c.page2) << c.text;
    }
    // The printed height leaves the print-off range out: as high as the two printed lines.
    Open("one\r{P0}two\r{P1}three$", 40, 5);
    CTestPrintContext off = Job();
    ASSERT_TRUE(note.Print(off));
    Open("one\rthree$", 40, 5);
    CTestPrintContext plain = Job();
    ASSERT_TRUE(note.Print(plain));
    EXPECT_EQ(off.y, plain.y);
}

TEST_F(DocPrint, OnlyTheSelectionPrintsAndTheNoteStaysAsItWas)
{
    Open("first\rsecond\rthird$", 40, 5);
    const std::string before = note.GetTextRef();
    // "first" and its carriage return take 0 to 5, so 6 up to 12 covers exactly "second".
    note.SetAnchor(6);
    note.SetCaretRaw(12);
    environment->printRange = PRINT_RANGE_SELECTION;
    CTestPrintContext job = Job();
    ASSERT_TRUE(note.Print(job));
    EXPECT_EQ(PageText(job, 1), "second");
    EXPECT_EQ(note.GetTextRef(), before);
    EXPECT_EQ(note.GetCaret(), 12);
    EXPECT_EQ(note.GetAnchor(), 6);

    // Without a selection the whole note prints.
    note.SetAnchor(-1);
    CTestPrintContext whole = Job();
    ASSERT_TRUE(note.Print(whole));
    EXPECT_EQ(PageText(whole, 1), "firstsecondthird");
}

TEST_F(DocPrint, TheScreensTabStopIsReplayedOnPaper)
{
    // Tab stops at 1 and 2 inches. On the screen twelve characters reach the first stop, so the
    // tab goes to the second; at 200 pixels per inch the same characters stop short of the first.
    Open("{LL000000100 200 }abcdefghijkl\tX$", 40, 5);
    // 1700 by 2200 pixels at 200 per inch is letter paper, and 100 pixels are half an inch.
    CTestPrintContext job(*environment, 200, 1700, 2200, 100);
    job.StartJob("tabs", false);
    ASSERT_TRUE(note.Print(job));
    const std::vector<CRecordingDrawContext::Call>& calls = job.dc.calls;
    const auto x = std::find_if(calls.begin(), calls.end(), [](const auto& call) { return call.text == "X"; });
    ASSERT_NE(x, calls.end());
    // The second stop at 2 inches is 400 pixels at this resolution; the first would have given
    // 200.
    EXPECT_EQ(x->x, job.left + 400);
}

TEST_F(DocPrint, ResistingSplitsMovesAnItemThatDoesNotFitToTheNextPage)
{
    environment->multipleItemsPerPage = true;
    // Without spacing and minimum height the text alone decides what fits: 40 lines go on a page,
    // 80 do not.
    environment->itemSpacing = 0;
    environment->minItemHeight = 0;
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + "\r";
    for (const bool resist : {false, true}) {
        environment->resistSplitting = resist;
        Open(text + "$", 40, 5);
        CTestPrintContext job = Job();
        ASSERT_TRUE(note.Print(job));
        ASSERT_TRUE(note.Print(job)); // the second copy no longer fits below the first
        EXPECT_EQ(job.GetPageCount(), 2) << resist;
        // Split: the second copy starts on page 1; resisted: page 2 starts with it.
        EXPECT_EQ(PageText(job, 2).rfind("line 0line 1", 0) == 0, resist) << resist;
    }
}

TEST_F(DocPrint, TheHeadingPrintsBeforeTheText)
{
    printing.captions = true;
    note.SetCaption("My note");
    Open("body$", 40, 5);
    CTestPrintContext job = Job();
    ASSERT_TRUE(note.Print(job));
    // The calls are compared in drawing order, so a heading drawn after the body would fail.
    EXPECT_EQ(job.dc.Texts(), (std::vector<std::string>{"My note", "body"}));
}

TEST_F(DocPrint, MeasuringFindsThePageStartsOfThePageLayout)
{
    std::string text = "first page\r{PE}";
    for (int i = 0; i < 70; ++i)
        text += "line " + std::to_string(i) + "\r";
    Open(text + "$", 40, 5, 2);
    view.ComputePageBreaks();
    std::vector<int> starts;
    for (int n = 0; n < view.m_lines.GetSize(); ++n)
        if (view.m_lines[n].pageStart)
            starts.push_back(n);
    ASSERT_EQ(starts.size(), 3u); // the first page, the one after the eject, the overflow
    EXPECT_EQ(starts[0], 0);
    EXPECT_EQ(starts[1], 2);
    EXPECT_EQ(printing.contextsMade, 1);
    EXPECT_TRUE(printing.lastEnded) << "the measuring pass ended normally";
}

TEST_F(DocPrint, ANoteWithoutAViewPrintsThroughOneMadeForThePass)
{
    // This note is never opened in the fixture's view, so Print has to supply a layout itself and
    // remove it afterwards.
    ViewNote other;
    other.Set("alone$");
    CTestPrintContext job = Job();
    ASSERT_TRUE(other.Print(job));
    EXPECT_EQ(PageText(job, 1), "alone");
    EXPECT_EQ(FindNoteLayout(&other), nullptr) << "the pass's view went with it";
}

TEST_F(DocPrint, TheSelectionIsOfferedToThePrintDialog)
{
    Open("first second$", 40, 5);
    CPrintScope scope;
    note.InitPrintScope(scope);
    // No selection yet: the choice is greyed and the scope stays on the selected items. With a
    // selection the two checks swap.
    EXPECT_FALSE(scope.selectionEnabled);
    EXPECT_TRUE(scope.selectedItemsChecked);
    note.SetAnchor(0);
    note.SetCaretRaw(5);
    note.InitPrintScope(scope);
    EXPECT_TRUE(scope.selectionEnabled && scope.selectionChecked);
    EXPECT_FALSE(scope.selectedItemsChecked);
}

} // namespace
