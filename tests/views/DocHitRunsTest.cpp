// Search hits cut the plain-text runs of a note view while the search filter marks them.

#include <gtest/gtest.h>

#include "views/ViewTestSupport.h"
#include "views/ViewsHost.h"

namespace {

// Marks every place of a fixed word.
class CWordHits final : public ISearchHitMarks
{
public:
    bool AreHitsMarked() override { return on; }
    // Fills out with a flat list of begin and end offsets, the end being one past the hit. The
    // search resumes one character after each hit's start, so overlapping hits would be listed
    // too.
    void FindHitRanges(std::vector<int>& out, const char* text, int length, CElementData*) override
    {
        out.clear();
        const std::string all(text, static_cast<std::size_t>(length));
        for (std::size_t at = all.find(word); at != std::string::npos; at = all.find(word, at + 1)) {
            out.push_back(static_cast<int>(at));
            out.push_back(static_cast<int>(at + word.size()));
        }
        ++calls;
    }
    bool on = true;
    std::string word = "key";
    int calls = 0;
};

class HitRuns : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        ViewsHost().searchHits.Install(&hits);
        note.SetFilterMarkRaw(true);
    }
    // The host was given the address of the hits member, so it must let go of it before the
    // fixture is destroyed.
    void TearDown() override
    {
        ViewsHost().searchHits.Uninstall();
        ViewTest::TearDown();
    }
    // The runs of the whole text, each as "text" or "[text]" when inside a hit.
    std::string Runs()
    {
        std::string out;
        int start = 0, length = 0;
        // start and length carry the previous run into the next call, and IsRunInHit answers for
        // the run just returned.
        while (view.NextRun(&start, &length, -1)) {
            const std::string run = R(note.GetTextRef().substr(static_cast<size_t>(start), static_cast<size_t>(length)));
            out += view.IsRunInHit() ? "[" + run + "]" : run;
            out += '|';
        }
        return out;
    }
    CWordHits hits;
};

TEST_F(HitRuns, PlainTextEndsAtHitEdges)
{
    // The hits lie at 2 to 5 and 8 to 11, so "keyed" splits into a marked "key" and a plain "ed".
    Open("a key b\rkeyed$", 20);
    EXPECT_EQ(Runs(), "a |[key]| b|\r|[key]|ed|$|");
    EXPECT_GT(hits.calls, 0);
    EXPECT_EQ(view.m_hitRanges, (std::vector<int>{2, 5, 8, 11}));
}

TEST_F(HitRuns, NoMarksWhenTheFilterIsOffTheItemIsNotShownOrTheViewEdits)
{
    // Each row breaks just one condition for marking, so each must suppress the marks by itself.
    struct Case
    {
        const char* name;
        bool filterOn, filterMarked, activeEditor, suspended;
    } cases[] = {
        {"filter off", false, true, false, false},
        {"item not in the filter", true, false, false, false},
        {"active editor", true, true, true, false},
        {"suspended", true, true, false, true},
    };
    for (const Case& c : cases) {
        hits.on = c.filterOn;
        note.SetFilterMarkRaw(c.filterMarked);
        view.m_activeEditor = c.activeEditor;
        CDocLayout::theHitMarkingSuspended = c.suspended ? 1 : 0;
        Open("a key b$", 20);
        EXPECT_EQ(Runs(), "a key b|$|") << c.name;
    }
    // This flag is static and outlives the fixture; left set, it would suppress the marks in later
    // tests.
    CDocLayout::theHitMarkingSuspended = 0;
    view.m_activeEditor = false;
}

} // namespace
