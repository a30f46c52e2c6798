// Colorize Keywords with the program's dialogs: keywords typed into the keyword dialog by real
// keys colour the note behind the cancel dialog, and the settings keep the choice.
#include "topics/TopicFixture.h"

#include <atomic>
#include <memory>
#include <thread>

#include <wx/toplevel.h>

#include "app/AppSettings.h"
#include "app/ui/KeywordColoringUi.h"
#include "document/DocData.h"
#include "document/DocReadable.h"
#include "support/WxTestLoop.h"
#include "views/KeywordColoring.h"
#include "views/ViewsHost.h"

namespace {

// Runs the Colorize Keywords command on a note with its real dialogs, a second thread pressing the
// keys while the test's own thread runs the command and the events. WindowShown then tells by
// title when the cancel dialog has gone, and the test checks the note's text, its caption and the
// settings.
bool WindowShown(const wxString& title)
{
    for (wxWindow* top : wxTopLevelWindows)
        if (top->IsShown() && static_cast<wxTopLevelWindow*>(top)->GetTitle() == title)
            return true;
    return false;
}

class KeywordColoringUiTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        RegisterDocumentModel();
        note = new CDocData;
        note->SetCaption("List");
        note->InsertTextAt(0, "milk, bread and milk");
        root->AppendChild(note);
        // Install hands back the host it replaces, which TearDown puts back.
        m_previous = ViewsHost().keywordColoring.Install(&GetWxKeywordColoringHost());
        // Cleared so that the values checked at the end can come only from this run.
        theAppSettings.lastColorizeKeywords.clear();
        theAppSettings.colorizeKeywordsHistory.clear();
        theAppSettings.colorizeCountUniqueKeywords = false;
    }
    void TearDown() override
    {
        ViewsHost().keywordColoring.Install(m_previous);
        TopicTest::TearDown();
    }

    CDocData* note = nullptr;

private:
    IKeywordColoringHost* m_previous = nullptr;
};

TEST_F(KeywordColoringUiTest, KeywordsTypedIntoTheDialogColourTheNote)
{
    std::atomic<bool> done{false};
    // The command does not return while the keyword dialog is open, so the keys must come from
    // another thread.
    std::thread keys([&] {
        XDoTool("search --sync --onlyvisible --name '^Colorize Keywords$' windowfocus --sync %@ >/dev/null 2>&1");
        WaitForUiQuiet();
        // The keywords, Tab to the counting switch, Space ticks it, Return is OK.
        XDoTool("type --delay 30 'bread milk' && xdotool key --delay 80 Tab space >/dev/null 2>&1");
        if (const char* shot = std::getenv("KV_SHOT"))
            std::system(("xwd -root -silent > " + std::string(shot)).c_str());
        XDoTool("key Return >/dev/null 2>&1");
        for (int i = 0; i < 500 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    RunColorizeKeywordsCommand(note);
    // Kept in a variable so that the thread is joined before the result is checked.
    const bool ended = RunEventsUntil([] { return !WindowShown("Korvane"); }, 5000);
    // Set before the join; otherwise the thread would wait out its 500 steps of 10 ms.
    done = true;
    keys.join();
    EXPECT_TRUE(ended) << "the cancel dialog went away at the end of the run";
    // Both occurrences of "milk" carry one colour and "bread" another.
    EXPECT_EQ(R(note->GetTextRef()), "{F--C:-}milk{F---:-}, {F--J:-}bread{F---:-} and {F--C:-}milk{F---:-}$");
    // Three words are coloured, but "milk" counts once, which gives 2.
    EXPECT_EQ(note->GetCaption(), "List (2 unique keywords)");
    EXPECT_EQ(theAppSettings.lastColorizeKeywords, "bread milk");
    EXPECT_TRUE(theAppSettings.colorizeCountUniqueKeywords);
    EXPECT_NE(theAppSettings.colorizeKeywordsHistory.find("bread milk"), std::string::npos);
}

} // namespace
