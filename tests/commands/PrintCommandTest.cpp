/*
 * Runs the print command against a test printing host and checks three things: the text that
 * reached the printer, the trace written to the log in the data folder, and the return value. The
 * fixture gives a scratch data folder, fixed text metrics and print environments, so the results
 * depend on no real printer. A run takes its items from the selection or the current item, asks
 * the host's dialog, then prints copy by copy and traces each step. Runs append to one log, so a
 * test that runs the command more than once either removes the log in between or expects the sum
 * of the traces.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "MainCommandFixture.h"
#include "commands/CommandsHost.h"
#include "commands/PrintCommand.h"
#include "commands/SummaryCommands.h"
#include "support/ScratchDataFolder.h"
#include "support/TestPrintContext.h"
#include "topics/TopicsHost.h"
#include "views/DCPool.h"
#include "views/DocViewHosts.h"

namespace {

class PrintCommand : public MainCommandTest
{
protected:
    void SetUp() override
    {
        MainCommandTest::SetUp();
        // The log is written below the data folder, so without the scratch folder nothing else is
        // set up; a fatal failure here also keeps the test body from running.
        ASSERT_TRUE(m_scratch.Create("kvprint"));
        TheDCPool().SetMeasuringContext(std::make_unique<CFixedMetricsContext>(96));
        RegisterNoteViews();
        AllocatePrintEnvironments();
    }
    void TearDown() override
    {
        // The environments and the two document host slots are reached through global functions
        // and would outlast the test, so they are released here, before the scratch folder and the
        // base fixture go.
        FreePrintEnvironments();
        DocumentHost().editor.Uninstall();
        DocumentHost().viewLink.Uninstall();
        m_scratch.Remove();
        MainCommandTest::TearDown();
    }
    // The trace's lines without their time stamps; a stamp must be the C library's 24 characters.
    std::vector<std::string> TraceLines()
    {
        std::ifstream in(GetDataFolder() + kPrinterLogName, std::ios::binary);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line)) {
            // The separator takes 3 characters and the stamp 24. "Printing copy #1" has 16, so its
            // full line has 43: 43 - 16 - 3 = 24, and the line is then cut back to 16. A line
            // without a separator, such as the empty one, is kept whole.
            const size_t at = line.find(" @ ");
            if (at != std::string::npos) {
                EXPECT_EQ(line.size() - at - 3, 24u) << line;
                line.resize(at);
            }
            lines.push_back(line);
        }
        return lines;
    }
    CDocData* Note(const std::string& caption, const std::string& text)
    {
        CDocData* note = AddNote(root, caption);
        note->SetText(text, false);
        return note;
    }
    std::string Printed() const
    {
        std::string all;
        // The bar after each text keeps the borders visible: two items give "first|second|", which
        // a single item "firstsecond" could not.
        for (const std::string& text : printing.lastTexts)
            all += text + "|";
        return all;
    }

    CScratchDataFolder m_scratch;
    CTestPrintingHost printing;
    // Declared after printing, because it holds its address; members are destroyed in reverse
    // order, so the host is uninstalled before the object goes.
    CScopedHost<IPrintingHost> installed{ElementsHost().printing, &printing};
};

TEST_F(PrintCommand, ThreeItemsInTwoCopiesLeaveTheTraceOfEachStep)
{
    CDocData* a = Note("a", "first");
    CDocData* b = Note("b", "second");
    CDocData* c = Note("c", "third");
    MakeCurrent(a);
    selector.selected = {a, b, c};
    printing.dialogCopies = 2;
    ASSERT_TRUE(OnFilePrint());
    const std::string type = " item type: " + a->GetTypeName();
    // Four lines lead in, each of the two copies adds one line for itself and one for each of its
    // three items, and one line closes: 4 + 2 * 4 + 1 = 13. The first nCopies is 1 because it is
    // traced before the dialog answers with 2.
    const std::vector<std::string> expected = {
        "Print handler started",
        "",
        "Calling dialog (rangeWindows: 2; nCopies: 1)",
        "Printing confirmed (rangeWindows: 2; nCopies: 2)",
        "Printing copy #1 (rangeWindows: 2; nCopies: 2)",
        "Printing copy #1" + type + " (rangeWindows: 2; nCopies: 2)",
        "Printing copy #1" + type + " (rangeWindows: 2; nCopies: 2)",
        "Printing copy #1" + type + " (rangeWindows: 2; nCopies: 2)",
        "Printing copy #2 (rangeWindows: 2; nCopies: 2)",
        "Printing copy #2" + type + " (rangeWindows: 2; nCopies: 2)",
        "Printing copy #2" + type + " (rangeWindows: 2; nCopies: 2)",
        "Printing copy #2" + type + " (rangeWindows: 2; nCopies: 2)",
        "Normal termination",
    };
    EXPECT_EQ(TraceLines(), expected);
    EXPECT_EQ(a->GetTypeName(), "Note");
    // In selection order, once a copy.
    EXPECT_EQ(Printed(), "first|second|third|first|second|third|");
    EXPECT_TRUE(printing.lastEnded);
    EXPECT_EQ(printing.lastTitle, "") << "no job label with several items";
}

TEST_F(PrintCommand, EndingsOfARun)
{
    // Each row sets what the host answers at the start, at the end and at a new page, where a
    // failNewPageAt of 0 means no failure, and names the return value and last trace line that
    // follow. Only the row with all steps succeeding returns true.
    struct Case
    {
        const char* name;
        bool start, end;
        int failNewPageAt;
        bool printed;
        const char* last; // the trace's last line
    } cases[] = {
        {"cancelled in the dialog", false, true, 0, false, "Printing cancelled"},
        {"the output failed", true, false, 0, false, "Printing failed"},
        // The second item finds no new page: the job is aborted, nothing more is traced.
        {"an item failed", true, true, 1, false, "Printing copy #1 item type: Note (rangeWindows: 2; nCopies: 1)"},
        {"normal", true, true, 0, true, "Normal termination"},
    };
    CDocData* a = Note("a", "first");
    CDocData* b = Note("b", "second");
    MakeCurrent(a);
    for (const Case& c : cases) {
        // Runs append, so without this a case that wrote nothing would pass the check for
        // emptiness and be judged by the last line of the case before.
        std::remove((GetDataFolder() + kPrinterLogName).c_str());
        selector.selected = {a, b};
        printing.startAnswer = c.start;
        printing.endAnswer = c.end;
        printing.failNewPageAt = c.failNewPageAt;
        EXPECT_EQ(OnFilePrint(), c.printed) << c.name;
        const std::vector<std::string> lines = TraceLines();
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines.back(), c.last) << c.name;
        // A cancelled dialog and a failed end are not aborts; only the failure in the middle of
        // the job is.
        EXPECT_EQ(printing.lastAborted, c.failNewPageAt != 0) << c.name;
    }
}

TEST_F(PrintCommand, OneItemPrintsWithItsLabelAndKeepsItsEnvironment)
{
    CDocData* a = Note("Shopping list", "milk");
    MakeCurrent(a);
    // The current environment starts at 7 and the item has 3, so the checks below can tell which
    // of the two won: the current one becomes 3 and the item's is not overwritten by 7.
    SetCurrentEnvironment(7);
    a->SetPrintEnvironmentIndex(3);
    ASSERT_TRUE(OnFilePrint());
    EXPECT_EQ(printing.lastTitle, "Shopping list");
    EXPECT_EQ(GetCurrentEnvironmentIndex(), 3) << "the item's environment became the current one";
    EXPECT_EQ(a->GetPrintEnvironmentIndex(), 3);
    EXPECT_EQ(Printed(), "milk|");
    // A note wrapped to the window is hinted at in the print dialog.
    EXPECT_EQ(printing.hint, a->GetWrapMode() == DOC_WRAP_SCREEN ? kWrapToScreenHint : "");
}

TEST_F(PrintCommand, NoPrinterNoJob)
{
    CDocData* a = Note("a", "first");
    MakeCurrent(a);
    printing.printer = false;
    std::vector<std::string> shown;
    messages.showMessage = [&](const std::string& text, unsigned) {
        shown.push_back(text);
        return Msg::IdOk;
    };
    EXPECT_FALSE(OnFilePrint());
    // The printer is looked for before any print context is made, so the message is all the user
    // gets.
    EXPECT_EQ(printing.contextsMade, 0);
    EXPECT_EQ(shown, std::vector<std::string>{"No default printer was found."});
}

// The log is a trace of every run: a run appends, it never replaces what earlier runs wrote.
TEST_F(PrintCommand, EachRunIsAppendedToTheLog)
{
    CDocData* a = Note("a", "first");
    MakeCurrent(a);
    printing.printer = false;
    messages.showMessage = [](const std::string&, unsigned) { return Msg::IdOk; };
    const std::string log = GetDataFolder() + kPrinterLogName;
    std::remove(log.c_str());
    // The stream is a temporary, closed at the end of this statement, so the line is in the file
    // before the first run opens it.
    std::ofstream(log, std::ios::binary) << "earlier run\n";
    EXPECT_FALSE(OnFilePrint());
    EXPECT_FALSE(OnFilePrint());
    // A run without a printer leaves two lines, the start line and an empty one, so one old line
    // and two runs give 1 + 2 * 2 = 5.
    EXPECT_EQ(TraceLines(), (std::vector<std::string>{"earlier run", "Print handler started", "", "Print handler started", ""}));
}

TEST_F(PrintCommand, TheRootPrintsWithoutAParentRange)
{
    CDocData* a = Note("a", "first");
    (void)a;
    MakeCurrent(root);
    ASSERT_TRUE(OnFilePrint());
    const std::vector<std::string> lines = TraceLines();
    // Guards the index below: the first copy line comes fifth, after the start line, the empty
    // line and the two dialog lines.
    ASSERT_GE(lines.size(), 5u);
    // The root has no parent to take a range from, so rangeWindows is 0 here, where the notes
    // below it gave 2.
    EXPECT_EQ(lines[4], "Printing copy #1 (rangeWindows: 0; nCopies: 1)");
    EXPECT_EQ(Printed(), "first|");
}

// The summary goes on below the topic's heading on the same page, though each item starts a
// page of its own; its notes print no heading of their own (neither the summary's caption nor
// the topic's again).
TEST_F(PrintCommand, ACollapsedTopicPrintsItsHeadingAndASummaryThatLeavesNoTrace)
{
    // With one item to a page the notes would spread over several pages, so the single page
    // checked below shows that the summary does not follow this setting.
    GetPrintEnvironment(0)->multipleItemsPerPage = false;
    GetPrintEnvironment(0)->resistSplitting = true;
    CScopedHost<ITopicNoteMaking> making(TopicsHost().noteMaking, &CommandsNoteMaking());
    printing.captions = true;
    CCollectionData* topic = AddTopic(root, "Projects", false);
    AddNote(topic, "alpha")->SetText("alpha text", false);
    AddNote(topic, "beta")->SetText("beta text", false);
    MakeCurrent(topic);
    // The lines are recorded before printing and compared afterwards, which shows that the summary
    // made for the job is not left in the tree.
    const std::vector<std::string> rootBefore = Lines(root), topicBefore = Lines(topic);
    ASSERT_TRUE(OnFilePrint());
    ASSERT_FALSE(printing.lastTexts.empty());
    EXPECT_EQ(printing.lastTexts.front(), "Projects") << "the heading first";
    const std::string printed = Printed();
    for (const char* part : {"alpha", "alpha text", "beta", "beta text"})
        EXPECT_NE(printed.find(part), std::string::npos) << part << " in " << printed;
    EXPECT_EQ(printed.find("The result of conversion into a Note"), std::string::npos) << printed;
    // The heading itself stands at position 0, so a search from position 1 finds it only if it was
    // printed a second time.
    EXPECT_EQ(printed.find("Projects", 1), std::string::npos) << "one heading: " << printed;
    EXPECT_EQ(printing.lastPages, 1);
    EXPECT_EQ(Lines(root), rootBefore);
    EXPECT_EQ(Lines(topic), topicBefore);
}

TEST_F(PrintCommand, AnExpandedTopicPrintsItsChildrenFromTheTopAndAnEmptyOneItsCaption)
{
    CCollectionData* topic = AddTopic(root, "Week", true);
    AddNote(topic, "one")->SetText("monday", false);
    AddNote(topic, "two")->SetText("tuesday", false);
    AddTopic(topic, "Empty", true);
    MakeCurrent(topic);
    ASSERT_TRUE(OnFilePrint());
    // The top line is the child appended last.
    EXPECT_EQ(Printed(), "Empty|tuesday|monday|");
    EXPECT_EQ(topic->CountPrintItems(false), 3);
}

// An item of the web page's type (its own folder lies above the commands): inserted as a note,
// as the topic here knows no web pages, then answering as a web page.
class CWebPageStandIn : public CDocData
{
public:
    std::string GetTypeName() const override { return "Web Page"; }
    int GetTypeCode() const override { return code; }
    int code = ET_NOTE;
};

// The browser views of web pages: whether the item has one, and the pages printed by them.
class CBrowserPrinting : public ICommandPrinting
{
public:
    bool HasBrowserView(CElementData* item) override { return item == withView; }
    void PrintThroughBrowser(CElementData* item) override { printed.push_back(item); }

    CElementData* withView = nullptr;
    std::vector<CElementData*> printed;
};

TEST_F(PrintCommand, AWebPagePrintsThroughItsOpenBrowserViewOrNotAtAll)
{
    CBrowserPrinting browsers;
    CScopedHost<ICommandPrinting> installed(CommandsHost().printing, &browsers);
    auto* page = new CWebPageStandIn;
    page->SetCaption("Page");
    ASSERT_EQ(root->AppendChild(page), INSERT_OK);
    page->code = ET_WEB_PAGE;
    CDocData* other = Note("other", "text");
    MakeCurrent(page);
    // Several lines selected: the current web page still decides.
    for (bool several : {false, true}) {
        SCOPED_TRACE(several ? "several selected" : "one item");
        // With nothing in the selection the current item, the page, is the one to print.
        selector.selected = several ? std::vector<CElementData*>{page, other} : std::vector<CElementData*>{};
        std::remove((GetDataFolder() + kPrinterLogName).c_str());
        browsers.withView = nullptr;
        browsers.printed.clear();
        // Without a browser view the command returns false and traces only the finishing line; the
        // starting line appears only when a view does the printing.
        EXPECT_FALSE(OnFilePrint());
        EXPECT_EQ(TraceLines(), (std::vector<std::string>{"Print handler started", "", "HTML data printing finished"}));
        EXPECT_TRUE(browsers.printed.empty());

        std::remove((GetDataFolder() + kPrinterLogName).c_str());
        browsers.withView = page;
        EXPECT_TRUE(OnFilePrint());
        EXPECT_EQ(TraceLines(), (std::vector<std::string>{"Print handler started", "", "HTML data printing started",
                                                          "HTML data printing finished"}));
        EXPECT_EQ(browsers.printed, std::vector<CElementData*>{page});
        EXPECT_EQ(printing.contextsMade, 0) << "no print job of the program's own";
    }
}

} // namespace
