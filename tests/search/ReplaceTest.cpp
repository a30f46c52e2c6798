// The Replace command's run over a real tree: captions and note texts, confirmations answered in
// order, the root question, read-only items, one undo step over a selection; and the option
// word, the final message, Smart Capitalize and the confirmation's placement as tables.

#include "SearchFixture.h"

#include <deque>
#include <functional>
#include <memory>

#include "document/DocFind.h"
#include "document/DocReadable.h"
#include "elements/ElemReplace.h"
#include "elements/ElemTypes.h"
#include "search/Replace.h"
#include "support/TestMessageHost.h"

namespace {

// Answers every confirmation, caption or text, from one queue; Close when it runs dry.
class CScriptedConfirmations : public ICaptionReplaceHost, public IReplaceHost
{
public:
    // Logs the caption as it is when the question comes up, so replacements made earlier in the
    // same item show in the log. The hit's start and length are kept for captions only.
    int ConfirmCaptionReplace(CElementData* item, const std::string& found, std::string& replacement,
                              int32_t hitStart, int32_t hitLength) override
    {
        shown.push_back(item->GetCaption() + ": " + found);
        ranges.emplace_back(hitStart, hitLength);
        return Next(replacement);
    }
    int ConfirmReplace(CDocData* note, const std::string& found, std::string& replacement, int32_t,
                       int32_t) override
    {
        shown.push_back(note->GetCaption() + " text: " + found);
        return Next(replacement);
    }
    // Acts as the user at the dialog: a non-empty edited is written through the reference as if
    // typed over the proposed replacement, then the next answer is taken. An empty queue gives
    // Close, so a question that a test did not plan for ends the run instead of changing more
    // items.
    int Next(std::string& replacement)
    {
        if (!edited.empty())
            replacement = edited;
        if (answers.empty())
            return REPLACE_ANSWER_CLOSE;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<int> answers;
    std::string edited;
    std::vector<std::string> shown;
    std::vector<std::pair<int32_t, int32_t>> ranges;
};

// Runs RunReplace on the small tree of SearchTest, with one scripted object installed for both
// captions and texts so that the answers form a single sequence. A test has to call Search before
// Run, because Run takes its hits and their number from engine.
class ReplaceRunTest : public SearchTest
{
protected:
    void SetUp() override
    {
        SearchTest::SetUp();
        // Install hands back the host that was there before; TearDown needs it to leave the global
        // hosts as they were.
        m_previousCaption = ReplaceHost().caption.Install(&confirmations);
        m_previousText = DocumentHost().replace.Install(&confirmations);
        // These globals outlive a single test, so each test starts from the same values and no
        // style is applied by accident.
        theReplaceStyles = false;
        theReplaceFaceName.clear();
        theReplaceColor = -1;
    }
    void TearDown() override
    {
        ReplaceHost().caption.Install(m_previousCaption);
        DocumentHost().replace.Install(m_previousText);
        theReplaceStyles = false;
        // The engine was built on an item of the tree, so it has to go before the base class
        // deletes the root.
        engine.reset();
        SearchTest::TearDown();
    }

    // The engine as the dialog runs it: every hit counted, captions and texts, barriers passed.
    CSearch& Search(const std::string& key, CElementData* base = nullptr)
    {
        engine = std::make_unique<CSearch>(base ? base : root, nullptr);
        engine->SetLookIn(CSearchQuery::SF_CAPTIONS | CSearchQuery::SF_TEXTS);
        // Counting all makes GetOccurrences return the number of hits, not of items: "apple and
        // apple" counts as 2.
        engine->SetCountAll(true);
        engine->SetRespectBarriers(false);
        engine->SetSearchString(key);
        engine->Start(true, false);
        return *engine;
    }
    // Options goes in by reference because the run writes to it: the answer "all" comes back as
    // FRF_REPLACE_ALL. The result is the number of replacements, or its bitwise complement when
    // the user closed the confirmation, so it is negative in that case.
    int Run(const CReplaceTarget& target, const std::string& replacement, uint32_t& options)
    {
        bool cancelled = false;
        const int total = RunReplace(*engine, target, replacement, options, engine->GetOccurrences(), cancelled);
        lastCancelled = cancelled;
        return total;
    }
    static CReplaceTarget Selection(std::vector<CElementData*> items)
    {
        CReplaceTarget target;
        target.selection = true;
        target.items = std::move(items);
        return target;
    }
    static CReplaceTarget Single(CElementData* item)
    {
        CReplaceTarget target;
        target.item = item;
        return target;
    }
    // Every caption, attribute word and text of the tree, in order.
    static std::string Dump(CElementData* item)
    {
        // Only the low eight bits of the attributes go into the dump, which is the 48 in the
        // expected strings below. A change of a higher bit does not show.
        std::string out = item->GetCaption() + "#" + std::to_string(item->GetAttributes() & 0xFF) + "#";
        if (CDocData* note = dynamic_cast<CDocData*>(item))
            out += R(note->GetTextRef());
        out += "\n";
        // Children follow their parent directly, so two dumps are equal only if the order and the
        // nesting walk agree as well as the contents.
        if (CCollectionData* topic = item->AsCollection())
            for (int i = 0; i < topic->GetChildCount(1); ++i) out += Dump(topic->GetChild(i, 1));
        return out;
    }

    CScriptedConfirmations confirmations;
    std::unique_ptr<CSearch> engine;
    bool lastCancelled = false;

private:
    ICaptionReplaceHost* m_previousCaption = nullptr;
    IReplaceHost* m_previousText = nullptr;
};

TEST_F(ReplaceRunTest, ACaptionHoldingTheKeyTwiceSkipThenReplace)
{
    CDocData* note = Note(root, "apple and apple");
    Search("apple");
    ASSERT_EQ(engine->GetOccurrences(), 2);
    // The skipped hit is asked about but not counted, so the result is 1. It also leaves the
    // caption as long as before, which is why the second hit is still reported at 10: five letters
    // of "apple" and five characters of " and ".
    confirmations.answers = {REPLACE_ANSWER_SKIP, REPLACE_ANSWER_REPLACE};
    uint32_t options = FRF_CAPTIONS | FRF_TEXTS;
    EXPECT_EQ(Run(Selection({note}), "pear", options), 1);
    EXPECT_EQ(note->GetCaption(), "apple and pear");
    const std::vector<std::pair<int32_t, int32_t>> ranges = {{0, 5}, {10, 5}};
    EXPECT_EQ(confirmations.ranges, ranges);
}

TEST_F(ReplaceRunTest, CloseAtTheFirstHitChangesNothingAndLeavesNoUndoStep)
{
    CDocData* note = Note(root, "apple", D("an apple$"));
    Note(root, "more apple");
    const std::string before = Dump(root);
    Search("apple");
    confirmations.answers = {REPLACE_ANSWER_CLOSE};
    theReplaceStyles = true; // and no caption style either
    uint32_t options = FRF_CAPTIONS | FRF_TEXTS | FRF_STYLE_BOLD | FRF_SET_STYLES;
    // Taken after the tree is built and searched, so that a difference later can only come from
    // the run.
    const int records = GetUndoRecordCount();
    // -1 is the complement of 0: closed with nothing replaced. The message below gets ~-1, which
    // turns it back into the count 0.
    EXPECT_EQ(Run(Selection({root->GetChild(0, 1), root->GetChild(1, 1)}), "pear", options), -1);
    EXPECT_EQ(Dump(root), before);
    EXPECT_EQ(GetUndoRecordCount(), records);
    // One question for two selected items shows that Close ends the whole run and not just the
    // current item.
    EXPECT_EQ(confirmations.shown.size(), 1u);
    EXPECT_EQ(ReplaceResultMessage(~-1, options), "0 occurrences were replaced.");
    (void)note;
}

TEST_F(ReplaceRunTest, ReplaceAllAtTheSecondConfirmationCoversTheRemainingItems)
{
    Note(root, "one apple", D("apple apple$"));
    Note(root, "two", D("apple$"));
    Note(root, "apple three");
    Search("apple");
    // One hit in the first caption, two in its text, one in the second text and one in the third
    // caption.
    ASSERT_EQ(engine->GetOccurrences(), 5);
    // The first answer goes to the caption "one apple" and the second to the first hit in its
    // text. The three hits after that are replaced without a question, so the log ends with two
    // entries although five replacements are counted.
    confirmations.answers = {REPLACE_ANSWER_REPLACE, REPLACE_ANSWER_ALL};
    uint32_t options = FRF_CAPTIONS | FRF_TEXTS;
    // The root question comes before the first confirmation: this run ends without using up an
    // answer, and both are still in the queue for the run below.
    EXPECT_EQ(Run(Single(root), "pear", options), 0) << "the root question was not answered";
    EXPECT_TRUE(lastCancelled);

    CTestMessageHost messages;
    messages.showMessage = [](const std::string& text, unsigned style) {
        EXPECT_EQ(text, "The REPLACE operation cannot be undone if applied to the Overview.\n\n"
                        "Click OK to continue anyway.");
        EXPECT_EQ(style, Msg::OkCancel | Msg::IconQuestion);
        return Msg::IdOk;
    };
    EXPECT_EQ(Run(Single(root), "pear", options), 5);
    EXPECT_EQ(confirmations.shown.size(), 2u);
    // The answer given in the dialog has been written back into the caller's option word, which
    // did not hold this flag at the start.
    EXPECT_TRUE(options & FRF_REPLACE_ALL);
    EXPECT_EQ(Dump(root), "Root#48#\n"
                          "one pear#48#pear pear$\n"
                          "two#48#pear$\n"
                          "pear three#48#$\n");
}

TEST_F(ReplaceRunTest, TheRootQuestionCancelledChangesNothing)
{
    Note(root, "apple");
    const std::string before = Dump(root);
    Search("apple");
    CTestMessageHost messages;
    messages.showMessage = [](const std::string&, unsigned) { return Msg::IdCancel; };
    // FRF_REPLACE_ALL spares the user the single confirmations but not the root question.
    uint32_t options = FRF_CAPTIONS | FRF_REPLACE_ALL;
    EXPECT_EQ(Run(Single(root), "pear", options), 0);
    // The result 0 alone could also mean that nothing was found; the flag tells the two apart.
    EXPECT_TRUE(lastCancelled);
    EXPECT_EQ(Dump(root), before);
}

TEST_F(ReplaceRunTest, ReplaceStylesWithAnEmptyReplacementMakesTheHitsBold)
{
    CDocData* note = Note(root, "apple apple", D("an apple$"));
    Search("apple");
    CReplaceRequest request;
    request.key = "apple";
    request.replaceStyles = true;
    request.styleMode = 1;
    request.newStyles = FRF_STYLE_BOLD;
    request.replaceAll = true;
    std::string replacement;
    // With styles to be changed and no replacement typed, the key itself becomes the replacement.
    // Each hit is then replaced by the text it already has, and only the style differs.
    uint32_t options = BuildReplaceOptions(request, replacement);
    EXPECT_EQ(replacement, "apple");
    theReplaceStyles = true;
    EXPECT_GT(Run(Selection({note}), replacement, options), 0);
    // The caption keeps its text and becomes bold once; the text keeps its words.
    EXPECT_EQ(note->GetCaption(), "apple apple");
    EXPECT_TRUE(note->HasAttr(Attr::Bold));
    // A copy, because the commands are stripped from it to compare the bare words, while the
    // note's own text is still needed with its commands in the last check.
    std::string plain = note->GetTextRef();
    RemoveAllCommands(plain);
    EXPECT_EQ(R(plain), "an apple$");
    EXPECT_NE(note->GetTextRef(), D("an apple$")) << "the hit carries a bold command";
}

TEST_F(ReplaceRunTest, SmartCapitalizeFollowsEachHitsCase)
{
    CDocData* note = Note(root, "x", D("Apple APPLE apple aPPle$"));
    Search("apple");
    // FRF_CAPTIONS is left out, so the four replacements all come from the text. The mixed "aPPle"
    // fits neither pattern and gets the replacement as it was typed.
    uint32_t options = FRF_TEXTS | FRF_SMART_CASE | FRF_REPLACE_ALL;
    EXPECT_EQ(Run(Selection({note}), "pear", options), 4);
    EXPECT_EQ(R(note->GetTextRef()), "Pear PEAR pear pear$");
}

TEST_F(ReplaceRunTest, AHyperlinkAddressHitNamesTheField)
{
    CDocData* note = Note(root, "links", D("see {CH:shop|apple.htm} now$"));
    Search("apple");
    confirmations.answers = {REPLACE_ANSWER_REPLACE};
    uint32_t options = FRF_TEXTS;
    EXPECT_EQ(Run(Selection({note}), "pear", options), 1);
    ASSERT_EQ(confirmations.shown.size(), 1u);
    // The confirmation gets more than the matched key: the whole field is shown, followed by its
    // name in parentheses. Only the address part of the command is changed, and the part before
    // the bar stays.
    EXPECT_EQ(confirmations.shown[0], "links text: apple.htm (Hyperlink address)");
    EXPECT_EQ(R(note->GetTextRef()), "see {CH:shop|pear.htm} now$");
}

TEST_F(ReplaceRunTest, ReadOnlyItemsAreSkippedAndReported)
{
    CDocData* locked = Note(root, "apple locked", D("apple$"));
    CDocData* open = Note(root, "apple open");
    // The flag is set after the note has its caption and text, and is added to the existing
    // attributes so that the others are kept.
    locked->SetAttributesRaw(locked->GetAttributes() | Attr::ReadOnly);
    Search("apple");
    CTestMessageHost messages;
    messages.showMessage = [](const std::string&, unsigned) { return Msg::IdOk; };
    uint32_t options = FRF_CAPTIONS | FRF_TEXTS | FRF_REPLACE_ALL;
    EXPECT_EQ(Run(Selection({locked, open}), "pear", options), 1);
    EXPECT_EQ(locked->GetCaption(), "apple locked");
    EXPECT_EQ(open->GetCaption(), "pear open");
    // The message gets the same option word that the run was given by reference, not a fresh one.
    EXPECT_EQ(ReplaceResultMessage(1, options),
              "1 occurrence was replaced.\n\nSome items were read-only and so they were not processed.");
}

TEST_F(ReplaceRunTest, OneUndoRestoresTheWholeSelectionAndRedoRepeatsIt)
{
    CCollectionData* topic = Topic(root, "apple topic");
    Note(topic, "apple one", D("red apple and {CH:apple|x.htm}$"));
    Note(topic, "two", D("apple$"));
    Note(root, "apple three", D("no fruit$"));
    Note(root, "untouched", D("nothing$"));
    const std::string before = Dump(root);
    Search("apple");
    uint32_t options = FRF_CAPTIONS | FRF_TEXTS | FRF_REPLACE_ALL;
    const int steps = GetUndoStepCount();
    // Six hits: the topic's caption, the caption of "apple one", the two in its text of which one
    // is inside the command, the text of "two", and the caption of "apple three". The topic is
    // selected alone but brings its notes along.
    EXPECT_EQ(Run(Selection({topic, root->GetChild(1, 1)}), "pear", options), 6);
    const std::string after = Dump(root);
    EXPECT_NE(after, before);
    // Both selected items and everything below the topic have to share one step, or a single undo
    // would restore only a part.
    EXPECT_EQ(GetUndoStepCount(), steps + 1);
    // The engine is let go before undo changes the tree it was built on.
    engine.reset();
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Dump(root), before);
    ASSERT_TRUE(DoRedo());
    EXPECT_EQ(Dump(root), after);
}

// Links, lookups and shortcuts find items by their stamps: the undone replace brings them back.
TEST_F(ReplaceRunTest, UndoOfAReplaceKeepsTheStampsOfEveryItem)
{
    CCollectionData* topic = Topic(root, "apple topic");
    Note(topic, "apple one", D("red apple$"));
    CCollectionData* inner = Topic(topic, "inner");
    Note(inner, "two", D("apple$"));
    // A std::function and not a plain auto lambda, because the body calls itself by name for the
    // children.
    std::function<std::string(CElementData*)> stamps = [&](CElementData* item) {
        std::string out = item->GetCaption() + "=" + std::to_string(item->GetStamp()) + "\n";
        if (CCollectionData* children = item->AsCollection())
            for (int i = 0; i < children->GetChildCount(1); ++i) out += stamps(children->GetChild(i, 1));
        return out;
    };
    const std::string before = stamps(topic);
    Search("apple");
    uint32_t options = FRF_CAPTIONS | FRF_TEXTS | FRF_REPLACE_ALL;
    EXPECT_EQ(Run(Single(topic), "pear", options), 4);
    engine.reset();
    ASSERT_TRUE(DoUndo());
    // The topic is fetched again from the root, since the pointer taken before the undo need not
    // point to the item that is in the tree now.
    EXPECT_EQ(stamps(root->GetChild(0, 1)), before);
}

TEST_F(ReplaceRunTest, TheTextStartOffsetLeavesCaptionsAlone)
{
    CDocData* note = Note(root, "apple", D("apple apple$"));
    // Built by hand instead of through Search, because the offset has to be set before Start.
    engine = std::make_unique<CSearch>(note, nullptr);
    engine->SetLookIn(CSearchQuery::SF_CAPTIONS | CSearchQuery::SF_TEXTS);
    engine->SetCountAll(true);
    engine->SetSearchString("apple");
    // "apple " is six characters long, so the text is searched from its second "apple" on and the
    // first one is not counted.
    engine->SetTextStartOffset(6);
    engine->Start(true, false);
    // The caption's hit counts although the caret lies behind its length; the text counts from it.
    EXPECT_EQ(engine->GetOccurrences(), 2);
}

TEST(ReplaceOptionsTest, TheWordFollowsTheChoices)
{
    struct Case {
        CReplaceRequest request;
        uint32_t options;
        const char* replacement;
    };
    // The key is the same in each request, so an expected replacement of "key" marks the rows
    // where an empty replacement was filled in.
    auto request = [](bool text, bool caption, bool styles, int mode, uint32_t newStyles, const char* with) {
        CReplaceRequest r;
        r.key = "key";
        r.replacement = with;
        r.text = text;
        r.caption = caption;
        r.replaceStyles = styles;
        r.styleMode = mode;
        r.newStyles = newStyles;
        return r;
    };
    // With replaceStyles on, mode 0 gives FRF_SET_STYLES even when no style is chosen, while mode
    // 1 without a style adds no flag at all and leaves a plain text replacement. With a style
    // chosen, mode 1 adds it and mode 2 clears it.
    const Case cases[] = {
        {request(true, true, false, 0, 0, "new"), FRF_TEXTS | FRF_CAPTIONS, "new"},
        {request(false, false, false, 0, 0, "new"), 0, "new"},
        {request(true, false, true, 0, 0, ""), FRF_TEXTS | FRF_SET_STYLES, "key"},
        {request(true, false, true, 1, 0, "x"), FRF_TEXTS, "x"},
        {request(true, false, true, 1, FRF_STYLE_ITALIC, "x"), FRF_TEXTS | FRF_STYLE_ITALIC | FRF_ADD_STYLES, "x"},
        {request(false, true, true, 2, FRF_STYLE_BOLD, ""), FRF_CAPTIONS | FRF_STYLE_BOLD | FRF_CLEAR_STYLES, "key"},
    };
    for (const Case& c : cases) {
        std::string replacement;
        EXPECT_EQ(BuildReplaceOptions(c.request, replacement), c.options) << c.replacement;
        EXPECT_EQ(replacement, c.replacement);
    }
    CReplaceRequest all = request(true, false, false, 0, 0, "x");
    all.wholeWords = all.smartCapitalize = all.caseSensitive = all.replaceAll = true;
    std::string replacement;
    EXPECT_EQ(BuildReplaceOptions(all, replacement),
              FRF_TEXTS | FRF_WHOLE_WORDS | FRF_SMART_CASE | FRF_CASE_SENSITIVE | FRF_REPLACE_ALL);
}

TEST(ReplaceOptionsTest, SmartCapitalizeTable)
{
    // Only two patterns change the replacement: a capital first letter with small ones after it,
    // and capitals throughout. Anything else, such as "aPPle", leaves it alone.
    const std::pair<const char*, const char*> cases[] = {
        {"Apple", "Pear"}, {"APPLE", "PEAR"}, {"apple", "pear"}, {"aPPle", "pear"}};
    for (const auto& [found, expected] : cases) {
        std::string replacement = "pear";
        SmartCapitalize(found, replacement);
        EXPECT_EQ(replacement, expected) << found;
    }
}

TEST(ReplaceOptionsTest, ACombinedCloseStaysTheComplementOfTheTotal)
{
    EXPECT_EQ(CombineReplaceResults(3, 2), 5);
    // A close in the second part after 2 replacements arrives as ~2; the 3 from before are added
    // inside the complement, giving ~5, which is -6.
    EXPECT_EQ(CombineReplaceResults(3, ~2), ~5);
    // Once the total is a complement the run is over, so a later count of 7 is not added.
    EXPECT_EQ(CombineReplaceResults(~4, 7), ~4);
    // -1 is ~0 and has to stay distinct from a plain 0, or a close before the first replacement
    // would go unnoticed.
    EXPECT_EQ(CombineReplaceResults(0, -1), -1);
}

TEST(AlterPlacementTest, TheConfirmationLeavesTheHitClearInsideItsDisplay)
{
    const RECT display{0, 0, 1280, 1024};
    const RECT second{1280, 0, 2560, 1024};
    struct Case {
        RECT dialog;
        RECT avoid;
        RECT display;
        POINT expected;
    };
    // To the left, x is 500 - 300 - 10 = 190 and y is the hit's lower edge, 505. In the third row
    // 100 - 300 would be negative, so x is 160 + 10 = 170; 965 + 100 passes 1024, so y is 960 -
    // 100 - 10 = 850. Keeping the dialog on the display gives 1280 - 300 = 980 and 1024 - 100 =
    // 924. In the last row only x has to move, to the second display's left edge at 1280.
    const Case cases[] = {
        // Not overlapping: stays.
        {{0, 0, 300, 100}, {500, 500, 560, 505}, display, {0, 0}},
        // Room on the left and below.
        {{480, 480, 780, 580}, {500, 500, 560, 505}, display, {190, 505}},
        // No room on the left: to the right; no room below: above.
        {{0, 940, 300, 1040}, {100, 960, 160, 965}, display, {170, 850}},
        // An empty rectangle: only kept on the display.
        {{1200, 1000, 1500, 1100}, {0, 0, 0, 0}, display, {980, 924}},
        // A point remembered on the first display, the hit on the second one.
        {{100, 100, 400, 200}, {1400, 600, 1460, 605}, second, {1280, 100}},
    };
    for (const Case& c : cases) {
        const POINT at = PlaceClearOf(c.dialog, c.avoid, c.display);
        EXPECT_EQ(at.x, c.expected.x) << c.dialog.left << "," << c.dialog.top;
        EXPECT_EQ(at.y, c.expected.y) << c.dialog.left << "," << c.dialog.top;
    }
}

} // namespace

namespace {

TEST_F(ReplaceRunTest, ASecondRunAfterTheFirstDialogFindsItsOwnHits)
{
    CDocData* note = Note(root, "Fruit", D("red apple and green pear$"));
    for (const auto& [key, with] : {std::pair{"apple", "plum"}, std::pair{"pear", "fig"}}) {
        // A new engine for each key. The first run makes the text one character shorter, so "pear"
        // moves from offset 20 to 19, and the second run would miss it with positions taken from
        // the old text.
        Search(key, note);
        uint32_t options = FRF_CAPTIONS | FRF_TEXTS | FRF_REPLACE_ALL;
        EXPECT_EQ(Run(Single(note), with, options), 1) << key;
        engine->ApplyResults(false, true, false);
    }
    EXPECT_EQ(R(note->GetTextRef()), "red plum and green fig$");
}

} // namespace

namespace {

// A confirmation during which the item goes away (deleted from another window meanwhile).
class CDeletingConfirmations : public CScriptedConfirmations
{
public:
    // The base class runs first because it reads the item's caption for the log. After RemoveChild
    // the item must not be touched again; only the answer is returned, so the run receives Replace
    // for an item that is gone.
    int ConfirmCaptionReplace(CElementData* item, const std::string& found, std::string& replacement,
                              int32_t hitStart, int32_t hitLength) override
    {
        const int answer = CScriptedConfirmations::ConfirmCaptionReplace(item, found, replacement, hitStart, hitLength);
        if (item == victim) item->GetParent()->RemoveChild(item, true);
        return answer;
    }
    // The same for a hit in a text; the note is removed after it has been logged.
    int ConfirmReplace(CDocData* note, const std::string& found, std::string& replacement, int32_t start,
                       int32_t end) override
    {
        const int answer = CScriptedConfirmations::ConfirmReplace(note, found, replacement, start, end);
        if (note == victim) note->GetParent()->RemoveChild(note, true);
        return answer;
    }
    // Compared by address only; while it is null no item is removed.
    CElementData* victim = nullptr;
};

TEST_F(ReplaceRunTest, AnItemThatGoesAwayDuringAConfirmationEndsOnlyItsOwnPart)
{
    for (bool inText : {false, true}) {
        CDeletingConfirmations deleting;
        // Takes the place of the fixture's own confirmations for this pass. The previous hosts are
        // put back at the end of the loop body, before deleting goes out of scope.
        ICaptionReplaceHost* previousCaption = ReplaceHost().caption.Install(&deleting);
        IReplaceHost* previousText = DocumentHost().replace.Install(&deleting);
        // Two hits in the doomed item, so that the run would have a second one to go on to if it
        // did not notice the removal.
        CDocData* doomed = inText ? Note(root, "first", D("apple apple$")) : Note(root, "apple apple");
        CDocData* kept = Note(root, "apple kept");
        deleting.victim = doomed;
        // One answer more than the two questions expected. A wrong third question would get
        // Replace and not the Close of an empty queue, so it would not be hidden by the run ending
        // early.
        deleting.answers = {REPLACE_ANSWER_REPLACE, REPLACE_ANSWER_REPLACE, REPLACE_ANSWER_REPLACE};
        Search("apple");
        uint32_t options = FRF_CAPTIONS | FRF_TEXTS;
        // Only the kept note counts: the answer Replace for the removed item leads to no
        // replacement.
        EXPECT_EQ(Run(Selection({doomed, kept}), "pear", options), 1) << inText;
        EXPECT_EQ(kept->GetCaption(), "pear kept");
        EXPECT_EQ(root->GetChildCount(1), 1);
        engine.reset();
        ReplaceHost().caption.Install(previousCaption);
        DocumentHost().replace.Install(previousText);
        // Undo records of this pass are dropped before the kept note is removed, and the tree is
        // then empty again, as the child count of 1 in the next pass requires.
        ClearUndoList();
        root->RemoveChild(kept, true);
    }
}

} // namespace
