// Quick texts: matching, the prefix before the caret, completion in place, and the edits of the
// popup as the list narrows and widens.
#include <gtest/gtest.h>

#include "dialogs/QuickText.h"
#include "document/DocEditSupport.h"

namespace {

// One quick text to a line. "Regards" and "regarding" share a beginning and differ in case, while
// "See you soon" is the only match for its letters; the empty line must be skipped.
const std::string kSource = "Regards\r\n\r\nregarding\r\nSee you soon";

// The note is in edit mode in its view.
class CEditModeLink : public IDocViewLink
{
public:
    bool IsInEditMode(CDocData*) override { return editing; }
    bool editing = true;
};

// In the test texts "^" is the caret, "~" the other end of a selection and "$" the end of the
// note. "{F---B:-}" is a font command and "{CH:...|...}" a link.
class QuickTextTest : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        m_previous = DocumentHost().viewLink.Install(&link);
    }
    void TearDown() override
    {
        // The link is a member of this fixture, so the host must let go of it before the fixture
        // is destroyed.
        DocumentHost().viewLink.Install(m_previous);
        EditTest::TearDown();
    }
    // Leaves the word found and its position in prefix and start, which the later popup calls of a
    // test go on using.
    QuickTextOutcome Complete(const std::string& source = kSource, bool active = true)
    {
        return CompleteQuickText(doc, active, source, prefix, start);
    }

    CEditModeLink link;
    std::string prefix;
    int32_t start = -1;

private:
    IDocViewLink* m_previous = nullptr;
};

TEST(QuickTextMatching, APrefixMatchesLongerTextsBeginningWithItInAnyCase)
{
    // The text has to be longer than the prefix: "Regards" does not match itself, as nothing would
    // be left to complete.
    struct Case {
        const char* text;
        const char* prefix;
        bool matches;
    };
    const Case cases[] = {
        {"Regards", "reg", true},   {"regarding", "REGA", true}, {"Regards", "Regards", false},
        {"Regards", "regards", false}, {"Re", "reg", false},     {"Regards", "rex", false},
        {"\xC9t\xE9", "\xE9", true}, // a capital and a small letter of the code page
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuickTextMatches(c.text, c.prefix), c.matches) << c.text << " / " << c.prefix;
}

TEST(QuickTextMatching, TheListTakesTheMatchingLinesAndNarrowsAsThePrefixGrows)
{
    BuildQuickTextList(kSource, "reg");
    EXPECT_EQ(GetQuickTextMatches(), (std::vector<std::string>{"Regards", "regarding"})) << "the setting's order";
    // Without regard to case, i comes before s in the eighth letter; a comparison of bytes would
    // put the capital R first.
    EXPECT_EQ(SortedQuickTextMatches(), (std::vector<std::string>{"regarding", "Regards"})) << "case-insensitive";
    // Refining only filters the list that BuildQuickTextList made, so it can drop entries but not
    // bring them back.
    RefineQuickTextList("regard");
    EXPECT_EQ(GetQuickTextMatches().size(), 2u);
    RefineQuickTextList("regards");
    EXPECT_TRUE(GetQuickTextMatches().empty()) << "Regards is no longer longer, regarding does not begin so";

    // An empty prefix fits any line that has text, and lines may end in LF alone or in CR LF.
    BuildQuickTextList("a\n\nab\r\n", "");
    EXPECT_EQ(GetQuickTextMatches(), (std::vector<std::string>{"a", "ab"})) << "empty lines are never offered";
}

TEST_F(QuickTextTest, TheWordBeforeTheCaretOrTheSelectionIsThePrefix)
{
    // Only the letters before the caret count; "ards" behind it plays no part.
    doc.Set("Dear {F---B:-}Mr.reg^ards$");
    GetQuickTextPrefix(doc, prefix, start);
    EXPECT_EQ(prefix, "reg") << "a full stop ends the word";
    EXPECT_EQ(doc.Text().substr(static_cast<size_t>(start), 3), "reg");

    doc.Set("one^ {F---B:-}two$");
    GetQuickTextPrefix(doc, prefix, start);
    EXPECT_EQ(prefix, "one");
    EXPECT_EQ(start, 0);

    doc.Set("x{F---B:-}^y$");
    GetQuickTextPrefix(doc, prefix, start);
    EXPECT_EQ(prefix, "") << "a command ends the word";

    doc.Set("Dear ^reg~ards$");
    GetQuickTextPrefix(doc, prefix, start);
    EXPECT_EQ(prefix, "reg");
    EXPECT_EQ(start, 5);
    EXPECT_EQ(doc.Shown(), "Dear reg^ards$") << "the selection goes, the caret at its end";
}

TEST_F(QuickTextTest, OneMatchCompletesInPlaceAndSeveralAreOffered)
{
    Start("Best se^$");
    EXPECT_EQ(Complete(), QuickTextOutcome::Completed);
    Snap();
    // Completion adds only what is missing, so the typed small s stays although the quick text has
    // a capital.
    EXPECT_EQ(doc.Shown(), "Best see you soon^$") << "the rest of the quick text follows the typed letters";
    EXPECT_EQ(host.beeps, 0);
    ReplayUndoRedo();

    Start("Best reg^$");
    EXPECT_EQ(Complete(), QuickTextOutcome::Offer);
    EXPECT_EQ(prefix, "reg");
    EXPECT_EQ(start, 5);
    EXPECT_EQ(doc.Shown(), "Best reg^$") << "nothing changes before the choice";

    // No word before the caret gives Nothing, which is kept apart from NoMatch for a word that
    // fits no quick text.
    Start("Best ^$");
    EXPECT_EQ(Complete(), QuickTextOutcome::Nothing);
    Start("Best Regards^$");
    EXPECT_EQ(Complete(), QuickTextOutcome::NoMatch) << "a whole quick text is not offered";
    Start("Best reg^$");
    EXPECT_EQ(Complete(std::string()), QuickTextOutcome::NoMatch);
}

TEST_F(QuickTextTest, ANoteThatMayNotBeEditedHereRefuses)
{
    Start("reg^$");
    // Each condition is broken alone and mended again, so each refusal has a single cause.
    EXPECT_EQ(Complete(kSource, false), QuickTextOutcome::Refused) << "another pane is active";
    link.editing = false;
    EXPECT_EQ(Complete(), QuickTextOutcome::Refused) << "out of edit mode";
    link.editing = true;
    host.readOnly = true;
    EXPECT_EQ(Complete(), QuickTextOutcome::Refused) << "a read-only item";
    host.readOnly = false;
    // The refusal comes before the character is typed, hence no S in the text below.
    EXPECT_EQ(StartQuickText(doc, false, kSource, 'S', prefix, start), QuickTextOutcome::Refused);
    EXPECT_EQ(doc.Shown(), "reg^$");
}

TEST_F(QuickTextTest, TypingNarrowsTheOfferUntilNothingMatchesAndTheLettersStay)
{
    Start("reg^$");
    ASSERT_EQ(Complete(), QuickTextOutcome::Offer);
    // "rega", "regar" and "regard" still begin both texts. The s then leaves none: "Regards" is
    // complete and "regarding" goes on differently. False ends the offer, but the letter is
    // already in the note.
    for (char c : std::string("ard"))
        EXPECT_TRUE(TypeQuickTextChar(doc, prefix, c)) << c;
    EXPECT_EQ(GetQuickTextMatches().size(), 2u);
    EXPECT_FALSE(TypeQuickTextChar(doc, prefix, 's'));
    EXPECT_EQ(doc.Shown(), "regards^$");
}

TEST_F(QuickTextTest, AltShiftCharacterOffersEvenOneMatchAndOkReplacesThePrefix)
{
    Start("Then ^$");
    // Types the character first and then looks for matches with it as the prefix. Unlike
    // CompleteQuickText it offers a single match instead of filling it in.
    ASSERT_EQ(StartQuickText(doc, true, kSource, 'S', prefix, start), QuickTextOutcome::Offer);
    Snap();
    EXPECT_EQ(doc.Shown(), "Then S^$");
    EXPECT_EQ(GetQuickTextMatches(), std::vector<std::string>{"See you soon"});
    const std::string chosen = GetQuickTextMatches().front();
    // Replaces the text from start to the caret, so the quick text brings its own spelling instead
    // of keeping the typed letters.
    AcceptQuickText(doc, start, &chosen);
    Snap();
    EXPECT_EQ(doc.Shown(), "Then See you soon^$");
    ReplayUndoRedo();

    Start("Then ^$");
    EXPECT_EQ(StartQuickText(doc, true, kSource, 'q', prefix, start), QuickTextOutcome::NoMatch);
    EXPECT_EQ(doc.Shown(), "Then q^$") << "the character stays typed";
}

TEST_F(QuickTextTest, BackspaceWidensTheListAndAtAnEmptyPrefixTheLettersAreGone)
{
    // "regardi" matched regarding alone; "regard" offers both again.
    Start("Hi regardi^$");
    // Prefix and list are set by hand to the state that typing would have left.
    prefix = "regardi";
    BuildQuickTextList(kSource, prefix);
    ASSERT_EQ(GetQuickTextMatches().size(), 1u);
    // The source is passed again because a narrowed list cannot supply the entries it has dropped.
    EXPECT_TRUE(EraseQuickTextChar(doc, prefix, kSource));
    EXPECT_EQ(prefix, "regard");
    EXPECT_EQ(GetQuickTextMatches().size(), 2u);
    EXPECT_EQ(doc.Shown(), "Hi regard^$");

    Start("Hi r^$");
    prefix = "r";
    // The erased letter was the last of the prefix, so false ends the offer.
    EXPECT_FALSE(EraseQuickTextChar(doc, prefix, kSource));
    EXPECT_EQ(doc.Shown(), "Hi ^$");
}

// Characters typed right after an automatic link go into it; Backspace takes them out of it
// again and leaves the link whole.
TEST_F(QuickTextTest, BackspaceAfterAnAutomaticLinkTakesTheTypedLetterOutOfTheLink)
{
    const std::string source = "yes\nyours";
    Start("see {CH:x.org|x.org}^$");
    ASSERT_EQ(StartQuickText(doc, true, source, 'y', prefix, start), QuickTextOutcome::Offer);
    EXPECT_TRUE(TypeQuickTextChar(doc, prefix, 'o'));
    // Both halves of the link grow with each letter, the shown text as well as the target, and
    // Backspace has to shorten both.
    EXPECT_EQ(doc.Shown(), "see {CH:x.orgyo|x.orgyo}^$");
    EXPECT_TRUE(EraseQuickTextChar(doc, prefix, source));
    EXPECT_EQ(doc.Shown(), "see {CH:x.orgy|x.orgy}^$");
    EXPECT_FALSE(EraseQuickTextChar(doc, prefix, source));
    EXPECT_EQ(doc.Shown(), "see {CH:x.org|x.org}^$");
    EXPECT_TRUE(RepairKeeps(doc.GetTextRef()));

    // A link of the one typed letter goes with it; a font command before the caret stays.
    Start("{CH:y|y}^$");
    // The two-letter prefix leaves one letter after erasing, so the call returns true and the
    // offer goes on.
    prefix = "yo";
    EXPECT_TRUE(EraseQuickTextChar(doc, prefix, source));
    EXPECT_EQ(doc.Shown(), "^$");
    // Backspace passes over the font command and takes the b in front of it.
    Start("ab{F---B:-}^$");
    prefix = "yo";
    EXPECT_TRUE(EraseQuickTextChar(doc, prefix, source));
    EXPECT_EQ(doc.Shown(), "a{F---B:-}^$");
}

// Quick texts come from the settings file as they stand: command bytes go in as blanks.
TEST_F(QuickTextTest, CommandBytesOfAQuickTextGoInAsBlanks)
{
    // The literal is split before F because a hex escape takes in any hex digits that follow:
    // "\x01F" would be one character.
    const std::string source = std::string("See\x01you\x17soon\x02") + "\nregards\x01" "F\nregarding";
    Start("Best se^$");
    ASSERT_EQ(Complete(source), QuickTextOutcome::Completed);
    // Three command bytes become three blanks, the last of them at the end of the text.
    EXPECT_EQ(doc.Shown(), "Best see you soon ^$");
    EXPECT_TRUE(RepairKeeps(doc.GetTextRef()));

    Start("Hi reg^$");
    ASSERT_EQ(Complete(source), QuickTextOutcome::Offer);
    const std::string chosen = GetQuickTextMatches().front();
    AcceptQuickText(doc, start, &chosen);
    EXPECT_EQ(doc.Shown(), "Hi regards F^$");
    EXPECT_TRUE(RepairKeeps(doc.GetTextRef()));
}

// Letters typed into the quick text go in as the quick text itself does: a byte of a command or a
// zero byte becomes a blank, so the note's repair has nothing to change afterwards.
TEST_F(QuickTextTest, TypedBytesOfACommandGoInAsBlanks)
{
    for (const char typed : {'\0', '\x01', '\x02', '\x03', '\x17'}) {
        Start("Hi reg^$");
        ASSERT_EQ(Complete(), QuickTextOutcome::Offer);
        TypeQuickTextChar(doc, prefix, typed);
        EXPECT_TRUE(RepairKeeps(doc.GetTextRef())) << int(typed);
        // The note's own last byte belongs to the set, so the first hit must be there and not
        // earlier. The length 5 is needed because the literal starts with a zero byte, which would
        // otherwise end it.
        EXPECT_EQ(doc.GetTextRef().find_first_of(std::string("\0\x01\x02\x03\x17", 5), 0),
                  doc.GetTextRef().size() - 1) << int(typed);
        std::string started;
        Start("Hi ^$");
        StartQuickText(doc, true, kSource, typed, started, start);
        EXPECT_TRUE(RepairKeeps(doc.GetTextRef())) << int(typed);
        // This set leaves \x17 out, so no hit is allowed even at the end.
        EXPECT_EQ(doc.GetTextRef().find_first_of(std::string("\0\x01\x02\x03", 4)), std::string::npos) << int(typed);
    }
}

TEST_F(QuickTextTest, OkWithoutAChoiceTakesOnlyThePrefixOut)
{
    Start("Hi reg^$");
    // The 3 is where "reg" begins after "Hi "; nullptr stands for no choice, so the prefix goes
    // and nothing replaces it.
    AcceptQuickText(doc, 3, nullptr);
    EXPECT_EQ(doc.Shown(), "Hi ^$");
}

TEST(QuickTextPopup, ItOpensBelowTheCaretLineUnlessTheScreensEdgesAreInTheWay)
{
    struct Case {
        int caretX, lineTop;
        int x, y;
    };
    // A 300 x 100 popup on a 1280 x 1024 screen, lines 16 pixels high.
    const Case cases[] = {
        {100, 200, 100, 216},  // below the line
        {1200, 200, 980, 216}, // shifted left
        {100, 950, 100, 850},  // above the line
        {1100, 1000, 980, 900}, // near the bottom right corner
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        FitPopupToScreen(c.caretX, c.lineTop, 16, 300, 100, 1280, 1024, x, y);
        EXPECT_EQ(x, c.x) << c.caretX << "," << c.lineTop;
        EXPECT_EQ(y, c.y) << c.caretX << "," << c.lineTop;
    }
}

} // namespace
