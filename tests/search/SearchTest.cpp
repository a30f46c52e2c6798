// The search engine over small trees: word counts, narrowing, combining with an earlier
// result, pausing and resuming, barriers, queries and the report.

#include "SearchFixture.h"

#include <memory>

#include "datafiles/FileData.h"

namespace {

// A note that counts how often the search asks it.
class CCountingNote : public CDocData
{
public:
    // The count goes up before the base class decides, so a note that fails the match is counted
    // too, and the search gets the same answer as from a plain CDocData.
    int MatchSearch(CSearchQuery* search) override
    {
        ++tests;
        return CDocData::MatchSearch(search);
    }
    // Running count, read and set back to zero by TestsSince.
    int tests = 0;
};

// An item that builds the text it offers the search (no view of stored bytes).
class CBuiltTextItem : public CElementData
{
public:
    explicit CBuiltTextItem(const std::string& caption) { SetCaption(caption); }
    int GetTypeCode() const override { return ET_NOTE; }
    int GetSearchType() const override { return 0x20; } // the "Note" row
    // The word is joined from two pieces, giving "made from parts: quillmark", so a search for
    // "quillmark" can find it only in the text handed over here.
    void GetSearchText(std::string& out) override { out = "made from parts: quill" + std::string("mark"); }
};

// A topic that takes the item above, which the factory does not make.
class CHolder : public CCollectionData
{
public:
    explicit CHolder(const std::string& caption) { SetCaption(caption); }
    // Accepts every child without looking at it, which lets a test hang a hand-made item such as
    // CBuiltTextItem in the tree.
    bool CanAcceptChild(CElementData*) override { return true; }
};

// Adds to the base fixture a search with common settings and notes that count how often they are
// asked. The hit bits live in the items, not in the search, so cases that share a tree also share
// those bits.
class SearchEngineTest : public SearchTest
{
protected:
    // Each call gives a fresh search over root with no earlier result to narrow or combine with.
    // It looks in captions and texts unless the test changes that afterwards.
    std::unique_ptr<CSearch> NewSearch(uint16_t type = CSearchQuery::SF_EXACT)
    {
        auto search = std::make_unique<CSearch>(root, nullptr);
        search->SetLookIn(CSearchQuery::SF_CAPTIONS | CSearchQuery::SF_TEXTS);
        search->SetSearchType(type);
        return search;
    }
    CCountingNote* CountingNote(const std::string& caption)
    {
        auto* note = new CCountingNote;
        note->SetCaption(caption);
        root->AppendChild(note);
        return note;
    }
    // Sums the counts and zeroes them in the same step, so a call reports just the tests made
    // since the call before it.
    int TestsSince(const std::vector<CCountingNote*>& notes)
    {
        int total = 0;
        for (CCountingNote* note : notes) total += std::exchange(note->tests, 0);
        return total;
    }
};

// One query with the captions expected as hits and the expected best word count.
struct CNeuralCase
{
    const char* query;
    std::vector<std::string> hits;
    int level;
};

// The level is the highest number of query words found in one item, and the items that reach it
// are the hits. For "red green blue", A and C hold one word and B holds two, so B alone stays and
// the level is 2. With "blue", which no note holds, the level is 0 and nothing is a hit.
TEST_F(SearchEngineTest, NeuralKeepsTheItemsHoldingTheMostWords)
{
    Note(root, "A", "red");
    Note(root, "B", "red and green");
    // The expected lists name later notes first: "green" gives C before B, though B was added
    // earlier. The other tests here list their hits in the same order.
    Note(root, "C", "green");
    const CNeuralCase cases[] = {
        {"red green blue", {"B"}, 2},
        {"red green", {"B"}, 2},
        {"green", {"C", "B"}, 1},
        {"blue", {}, 0},
    };
    for (const CNeuralCase& c : cases) {
        auto search = NewSearch(CSearchQuery::SF_NEURAL);
        search->SetSearchString(c.query);
        search->Start(true, false);
        EXPECT_EQ(Hits(root), c.hits) << c.query;
        EXPECT_EQ(search->GetNeuralLevel(), c.level) << c.query;
    }
}

// A count kept modulo eight would turn the 9 words of "all" into 1, and "seven" with its 7 would
// win. The expected level of 9 shows that the full count survives.
TEST_F(SearchEngineTest, NeuralCountDoesNotWrapAtEightWords)
{
    Note(root, "all", "w1 w2 w3 w4 w5 w6 w7 w8 w9");
    Note(root, "seven", "w1 w2 w3 w4 w5 w6 w7");
    auto search = NewSearch(CSearchQuery::SF_NEURAL);
    search->SetSearchString("w1 w2 w3 w4 w5 w6 w7 w8 w9");
    search->Start(true, false);
    EXPECT_EQ(Hits(root), std::vector<std::string>{"all"});
    EXPECT_EQ(search->GetNeuralLevel(), 9);
}

// The search starts on the note itself, with no tree to walk. It must still go through the three
// words, keep the hit although the last word, "blue", is absent, and then stop running.
TEST_F(SearchEngineTest, NeuralOnASingleItemEndsAfterItsLastWord)
{
    CDocData* note = Note(root, "B", "red and green");
    CSearch search(note, nullptr);
    search.SetLookIn(CSearchQuery::SF_TEXTS);
    search.SetSearchType(CSearchQuery::SF_NEURAL);
    search.SetSearchString("red green blue");
    EXPECT_EQ(search.Start(true, false), 1);
    EXPECT_FALSE(search.IsRunning());
    EXPECT_EQ(search.GetNeuralLevel(), 2);
    EXPECT_TRUE(IsHit(note));
}

// A new key that contains the old one can match only where the old one did, so asking the earlier
// hits is enough. "wor" hits world, word and sword; "word" then asks those 3 and drops world.
// "owr" does not contain "wor", so the earlier misses could match and all 4 notes are asked.
TEST_F(SearchEngineTest, ALongerKeyTestsOnlyTheHitsOfTheShorterOne)
{
    const std::vector<CCountingNote*> notes = {CountingNote("world"), CountingNote("word"), CountingNote("sword"),
                                               CountingNote("other")};
    struct CCase
    {
        const char* first;
        const char* second;
        int tested;
        std::vector<std::string> hits;
    };
    const CCase cases[] = {
        {"wor", "word", 3, {"sword", "word"}}, // narrows
        {"word", "wor", 4, {"sword", "word", "world"}}, // a shorter key rescans
        {"wor", "xwor", 3, {}},                        // still holds the old key: narrows
        {"wor", "owr", 4, {}},                         // does not: rescans
    };
    for (const CCase& c : cases) {
        auto search = NewSearch();
        search->SetSearchString(c.first);
        search->Start(true, false);
        // Throws away the counts of the first search, so the check below sees the second one
        // alone.
        TestsSince(notes);
        search->SetSearchString(c.second);
        search->Start(true, false);
        EXPECT_EQ(TestsSince(notes), c.tested) << c.first << " -> " << c.second;
        EXPECT_EQ(Hits(root), c.hits) << c.first << " -> " << c.second;
        search->ApplyResults(false, false, false);
    }
}

TEST_F(SearchEngineTest, CombiningWithTheEarlierResult)
{
    Note(root, "a", "alpha");
    Note(root, "b", "beta");
    Note(root, "ab", "alpha beta");
    Note(root, "g", "gamma");
    struct CCase
    {
        // More than one entry means several calls before the second search, which shows how a
        // later call changes the setting left by an earlier one.
        std::vector<int> combine; // the calls of SetCombine, in order
        const char* second;
        std::vector<std::string> hits;
    };
    constexpr int W = CSearchQuery::SF_WITHIN, A = CSearchQuery::SF_ADD, I = CSearchQuery::SF_INVERT;
    const CCase cases[] = {
        {{W}, "beta", {"ab"}},
        {{A}, "beta", {"ab", "b", "a"}},
        {{I}, "alpha", {"g", "b"}},
        {{W | I}, "beta", {"a"}},            // earlier hits without the second text
        {{A | I}, "beta", {"g", "ab", "a"}}, // earlier hits or items without it
        {{I, I}, "alpha", {"ab", "a"}},      // invert alone toggles
        {{W, I}, "beta", {"a"}},             // and keeps the combination before it
        {{W, A}, "beta", {"ab", "b", "a"}},  // any other value replaces it
    };
    for (const CCase& c : cases) {
        auto search = NewSearch();
        search->SetSearchString("alpha");
        search->Start(true, false);
        std::string calls;
        for (int how : c.combine) {
            // Set after the first search has finished, so that one runs uncombined and its hits
            // are the earlier result.
            search->SetCombine(how);
            calls += std::to_string(how) + " ";
        }
        search->SetSearchString(c.second);
        search->Start(true, false);
        EXPECT_EQ(Hits(root), c.hits) << calls << c.second;
        search->ApplyResults(false, false, false);
    }
}

TEST_F(SearchEngineTest, APausedWalkEndsWithTheCountsOfAnUninterruptedOne)
{
    CCollectionData* topic = Topic(root, "topic");
    // Even numbers go under the topic and odd ones under root, so the walk has to enter and leave
    // a branch. Numbers 0, 3, 6 and 9 hold "none"; the other 8 hold the key twice, which makes a
    // lost or repeated item show in both the hits and the occurrences.
    for (int i = 0; i < 12; ++i) Note(i % 2 ? root : topic, "n" + std::to_string(i), i % 3 ? "key key" : "none");
    auto whole = NewSearch();
    whole->SetCountAll(true);
    whole->SetSearchString("key");
    const int hits = whole->Start(true, false);
    const int occurrences = whole->GetOccurrences();
    const std::vector<std::string> found = Hits(root);
    whole->ApplyResults(false, false, false);
    whole.reset();
    ASSERT_EQ(hits, 8);

    for (int every : {1, 2, 5}) {
        CPausingPoll poll(every);
        SearchHost().keyPoll.Install(&poll);
        auto search = NewSearch();
        search->SetCountAll(true);
        search->SetPollKeys(true);
        search->SetSearchString("key");
        int pauses = 0;
        int result = search->Start(false, false);
        // Calling Start again with the same arguments carries on with the paused walk. The limit
        // of 100 keeps the test from looping forever if the walk never ends.
        while (search->IsRunning() && pauses < 100) {
            ++pauses;
            result = search->Start(false, false);
        }
        // Without at least one pause the comparisons below would say nothing about resuming.
        EXPECT_GT(pauses, 0) << every;
        EXPECT_EQ(result, hits) << every;
        EXPECT_EQ(search->GetOccurrences(), occurrences) << every;
        EXPECT_EQ(Hits(root), found) << every;
        search->ApplyResults(false, false, false);
        // The host was given the address of poll, which dies at the end of this pass, so it is
        // taken out first.
        SearchHost().keyPoll.Uninstall();
    }
}

// All nine notes match "wor", but only n0, n3 and n6 also hold "worm". Notes passed before the
// pause were judged by the shorter key, so the walk has to come round to them again; otherwise a
// note with just "word" could stay a hit.
TEST_F(SearchEngineTest, ATextTypedDuringAPauseGoesRoundToTheAnchor)
{
    for (int i = 0; i < 9; ++i) Note(root, "n" + std::to_string(i), i % 3 ? "word" : "wordy worm");
    CPausingPoll poll(4);
    SearchHost().keyPoll.Install(&poll);
    auto search = NewSearch();
    search->SetPollKeys(true);
    search->SetSearchString("wor");
    search->Start(false, false);
    // The key must change in the middle of a walk; a finished one would test plain narrowing
    // instead.
    ASSERT_TRUE(search->IsRunning());
    search->SetSearchString("worm");
    while (search->IsRunning()) search->Start(false, false);
    EXPECT_EQ(search->GetHits(), 3);
    EXPECT_EQ(Hits(root), (std::vector<std::string>{"n6", "n3", "n0"}));
}

TEST_F(SearchEngineTest, ABarrierTopicIsNotEnteredAndTheReportNamesIt)
{
    CCollectionData* locked = Topic(root, "locked");
    // The flag is added to the attributes the topic already has, which stay as they were.
    locked->SetAttributesRaw(locked->GetAttributes() | Attr::SearchBarrier);
    CDocData* hidden = Note(locked, "hidden", "alpha");
    Note(root, "open", "alpha");
    auto search = NewSearch();
    search->SetSearchString("alpha");
    EXPECT_EQ(search->Start(true, false), 1);
    EXPECT_TRUE(IsHit(hidden)); // never asked: it keeps the bits of new items
    std::string report;
    BuildSearchReport(*search, false, report);
    EXPECT_EQ(report, "Searching \"Root\"\rNot Searching 1 Barrier(s)");
    search->SetRespectBarriers(false);
    // Restart follows the change of the barrier setting, so the next Start covers the tree anew
    // and finds the note behind the barrier as well: 2 hits instead of 1.
    search->Restart();
    EXPECT_EQ(search->Start(true, false), 2);
}

// The reports are built without running a search, so the counts come from the tree and the
// settings, not from a walk.
TEST_F(SearchEngineTest, ReportCountsWhatTheSearchDoesNotEnter)
{
    RegisterDataFileKinds();
    CCollectionData* locked = Topic(root, "locked");
    locked->SetAttributesRaw(locked->GetAttributes() | Attr::SearchBarrier);
    Note(locked, "inside");
    // With flags 0 no file flag is set, and the report lists that file as merely closed.
    auto closedFile = [&](const char* caption, uint32_t flags) {
        auto* file = new CFileData;
        file->SetCaption(caption);
        if (flags) file->SetFileFlag(flags, true);
        root->AppendChild(file);
    };
    closedFile("closed", 0);
    closedFile("shared", FDF_SHARED);
    closedFile("encrypted", FDF_ENCRYPTED);
    // Makes sure root took the topic and the three files, since the counts below depend on them.
    ASSERT_EQ(root->GetChildCount(), 4);
    struct CCase
    {
        bool barriers;
        uint32_t mask2;
        bool within;
        const char* text;
    };
    // With this bit cleared in the second mask, the report puts the three files into one count, "3
    // File(s)", instead of naming closed, shared and encrypted ones apart.
    constexpr uint32_t kNoFiles = CSearchQuery::kDefaultMask2 & ~0x40u;
    const CCase cases[] = {
        {true, CSearchQuery::kDefaultMask2, false,
         "Searching \"Root\"\rNot Searching 1 Barrier(s), 1 Closed File(s), 1 Shared File(s), 1 Encrypted File(s)"},
        {false, CSearchQuery::kDefaultMask2, false,
         "Searching \"Root\"\rNot Searching 1 Closed File(s), 1 Shared File(s), 1 Encrypted File(s)"},
        {false, kNoFiles, false, "Searching \"Root\"\rNot Searching 3 File(s)"},
        {true, CSearchQuery::kDefaultMask2, true, "Searching \"Root\"\r    (WITHIN FILTER)"}, // none marked
    };
    for (const CCase& c : cases) {
        auto search = NewSearch();
        search->SetRespectBarriers(c.barriers);
        search->SetTypeMasks(CSearchQuery::kDefaultMask1, c.mask2);
        std::string report;
        BuildSearchReport(*search, c.within, report);
        EXPECT_EQ(report, c.text);
    }
}

// Options share one line after a carriage return and two spaces, separated by commas. The filter
// note gets its own line with four spaces, and appears when the report is asked for within the
// filter.
TEST_F(SearchEngineTest, ReportOptionsAndFilter)
{
    Note(root, "n", "x");
    struct CCase
    {
        bool caseSensitive, wholeWords, styles, within;
        const char* text;
    };
    const CCase cases[] = {
        {false, false, false, false, "Searching \"Root\""},
        {true, false, false, false, "Searching \"Root\"\r  (CASE SENSITIVE)"},
        {true, true, true, false, "Searching \"Root\"\r  (CASE SENSITIVE), (WHOLE WORDS), (STYLES)"},
        {false, true, false, true, "Searching \"Root\"\r  (WHOLE WORDS)\r    (WITHIN FILTER)"},
    };
    for (const CCase& c : cases) {
        auto search = NewSearch();
        search->SetCaseSensitive(c.caseSensitive);
        search->SetWholeWords(c.wholeWords);
        if (c.styles) search->SetStyleCriteria(CSearchKey::STYLE_BOLD, "", -1);
        // The note is marked in every case, so the rows with within false show that a mark alone
        // adds no filter line.
        root->GetChild(0, 1)->SetFilterMark(true);
        std::string report;
        BuildSearchReport(*search, c.within, report);
        EXPECT_EQ(report, c.text);
    }
}

// A lone number means exactly that size, two numbers give a range, and a one-sided query leaves
// the other end at 0 or INT32_MAX. Thus "<10" gives 0 to 10 and "10 20" gives 10 to 20.
TEST_F(SearchEngineTest, SizeQueries)
{
    struct CCase
    {
        const char* query;
        bool valid;
        int32_t low, high;
    };
    const CCase cases[] = {
        {">10", true, 10, INT32_MAX}, {"<10", true, 0, 10},   {"=10", true, 10, 10},
        {"10", true, 10, 10},         {"10 20", true, 10, 20}, {">=10", false, 0, 0},
        {"<", false, 0, 0},
    };
    class CErrors : public ISearchOwner
    {
    public:
        void ShowQueryError(int position, int) override { last = position; }
        // Stays at -1 until an error is shown, which is how the valid queries prove that none was.
        int last = -1;
    };
    for (const CCase& c : cases) {
        CErrors errors;
        auto search = NewSearch(CSearchQuery::SF_SIZE);
        // The owner is set before the query, because the query is parsed, and an error reported,
        // inside SetSearchString. errors is declared before search and so outlives it.
        search->SetOwner(&errors, nullptr);
        EXPECT_EQ(search->SetSearchString(c.query), c.valid) << c.query;
        if (c.valid) {
            EXPECT_EQ(search->GetSizeMin(), c.low) << c.query;
            EXPECT_EQ(search->GetSizeMax(), c.high) << c.query;
            EXPECT_EQ(errors.last, -1) << c.query;
        } else {
            // Positions count from 0: in ">=10" the error is at the "=", and in "<" it is just
            // past the end, where a number was expected.
            EXPECT_EQ(errors.last, 1) << c.query;
        }
    }
}

// The caption "aaa" holds the key "a" three times. With counting off, the item adds 1 however
// often the key occurs.
TEST_F(SearchEngineTest, CountAllCountsEveryOccurrenceInACaption)
{
    Note(root, "aaa");
    for (bool all : {false, true}) {
        auto search = NewSearch();
        search->SetLookIn(CSearchQuery::SF_CAPTIONS);
        search->SetCountAll(all);
        search->SetSearchString("a");
        search->Start(true, false);
        EXPECT_EQ(search->GetOccurrences(), all ? 3 : 1);
        search->ApplyResults(false, false, false);
    }
}

// Notes are read in place, other kinds through the text they build; the counts are the same
// in captions, texts or both, by a word and by an expression whose terms lie in the caption and
// the text. A note being edited holds its text around a gap, here inside the word.
TEST_F(SearchEngineTest, CaptionsAndTextsInPlaceAndBuilt)
{
    auto* holder = new CHolder("holder");
    root->AppendChild(holder);
    Note(holder, "alpha one", "beta quillmark two quillmark");
    Note(holder, "quillmark cap", "none here");
    CDocData* edited = Note(holder, "edited", "alpha mark end");
    // Offset 6 is the "m" of "mark", so the text becomes "alpha quillmark end" and the edit leaves
    // the gap right after "quill".
    edited->InsertTextAt(6, "quill");
    Note(holder, "beta", "alpha");
    holder->AppendChild(new CBuiltTextItem("built"));
    const CGapText& gap = edited->GetGapText();
    // The tail also carries the end marker, so the expected text needs it too.
    ASSERT_EQ(std::string(gap.Head()) + std::string(gap.Tail()), "alpha quillmark end" + std::string(1, kEndMarker));
    ASSERT_EQ(gap.Head(), "alpha quill"); // the gap lies inside the word

    constexpr uint16_t kBoth = CSearchQuery::SF_CAPTIONS | CSearchQuery::SF_TEXTS;
    // For "quillmark" in both places, the first note gives 2 occurrences in its text, the second 1
    // in its caption, and the edited and built items 1 each: 4 hits, 5 occurrences. "LMARK E"
    // matches across the gap and regardless of case. An expression counts once per item, and
    // "alpha AND beta" finds nothing in texts alone because each matching note keeps one of its
    // terms in the caption.
    const struct {
        uint16_t type;
        uint16_t lookIn;
        const char* query;
        int hits, occurrences;
    } cases[] = {
        {CSearchQuery::SF_EXACT, kBoth, "quillmark", 4, 5},
        {CSearchQuery::SF_EXACT, CSearchQuery::SF_TEXTS, "quillmark", 3, 4},
        {CSearchQuery::SF_EXACT, CSearchQuery::SF_CAPTIONS, "quillmark", 1, 1},
        {CSearchQuery::SF_EXACT, kBoth, "LMARK E", 1, 1},
        {CSearchQuery::SF_REGEXP, kBoth, "alpha AND beta", 2, 2},
        {CSearchQuery::SF_REGEXP, CSearchQuery::SF_TEXTS, "alpha AND beta", 0, 0},
        {CSearchQuery::SF_REGEXP, CSearchQuery::SF_TEXTS, "quillmark AND (end OR parts)", 2, 2},
        {CSearchQuery::SF_REGEXP, kBoth, "built AND parts", 1, 1},
    };
    for (const auto& c : cases) {
        auto search = NewSearch(c.type);
        search->SetLookIn(c.lookIn);
        search->SetCountAll(true);
        search->SetSearchString(c.query);
        EXPECT_EQ(search->Start(true, false), c.hits) << c.query << " in " << c.lookIn;
        EXPECT_EQ(search->GetOccurrences(), c.occurrences) << c.query << " in " << c.lookIn;
        search->ApplyResults(false, false, false);
    }
}

// The kind rows of the dialog reach notes: "Note" finds them, "Database" alone does not.
TEST_F(SearchEngineTest, TheNoteRowFindsNotesAndTheDatabaseRowDoesNot)
{
    Note(root, "plum tart");
    const struct {
        const char* row;
        uint32_t mask;
        int hits;
    } cases[] = {{"Note", 0x20, 1}, {"Database", 0x01, 0}, {"Note and Database", 0x21, 1}};
    for (const auto& c : cases) {
        auto search = NewSearch();
        // The first mask selects the rows. Notes belong to 0x20, so 0x21 finds them as well, while
        // 0x01 leaves them out.
        search->SetTypeMasks(c.mask, 0x80000000u);
        search->SetSearchString("plum");
        search->Start(true, false);
        // The caption holds "plum" once, so the occurrences equal the hits here.
        EXPECT_EQ(search->GetOccurrences(), c.hits) << c.row;
        search->ApplyResults(false, false, false);
    }
}

// Applying turns the result into filter marks: the hit "deep" and its parent topic are marked, so
// the path down to the hit is marked too. The sibling "other" and the note "top" stay unmarked.
TEST_F(SearchEngineTest, ApplyingMarksTheHitsAndThePathsToThem)
{
    CCollectionData* topic = Topic(root, "topic");
    CDocData* deep = Note(topic, "deep", "needle");
    CDocData* other = Note(topic, "other", "hay");
    CDocData* top = Note(root, "top", "hay");
    auto search = NewSearch();
    search->SetSearchString("needle");
    search->Start(true, false);
    search->ApplyResults(true, false, false);
    EXPECT_TRUE(deep->IsFilterMarked());
    EXPECT_TRUE(topic->IsFilterMarked());
    EXPECT_FALSE(other->IsFilterMarked());
    EXPECT_FALSE(top->IsFilterMarked());
    // This note failed the search, yet after applying it has its hit bits back, so the result
    // lives on in the filter marks alone.
    EXPECT_TRUE(IsHit(other) && other->HasState(State::SearchHit2)); // both bits set again
    // After applying, the key of this search is also found in the global g_findKey.
    EXPECT_EQ(g_findKey.GetKey(), "needle");
}

} // namespace
