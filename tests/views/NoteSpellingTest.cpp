/*
 * Drives spell checks over note texts, captions and topic subtrees against a real speller with a
 * personal dictionary in a temporary folder. A check advances with Next to a word in doubt, takes
 * an Answer that leads to the next one, and is closed by Finish; Result then gives the number of
 * replacements, or its complement if the check was stopped. Further tests cover word lookup at the
 * caret, choices, misspelled ranges and the place of the dialog. The speller settings and the undo
 * object are global, so the fixture sets them up and puts them back. In the texts, braces enclose
 * a command, $ is the end mark, and offsets count command characters too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>

#include "document/DocUndo.h"
#include "platform/File.h"
#include "platform/TempFolder.h"
#include "support/TestMessageHost.h"
#include "views/NoteSpelling.h"
#include "views/Speller.h"
#include "views/ViewTestSupport.h"

namespace {

std::string ReadFileText(const std::string& path)
{
    std::string text;
    ReadWholeFile(path, text);
    return text;
}

class NoteSpellingTest : public DocTest
{
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        char pattern[] = "/tmp/kv-notespell-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = std::string(pattern) + "/";
        SetPrivateTempFolder(m_dir + "private");
        ASSERT_TRUE(m_speller.Open(1));
        // The global settings are kept for TearDown and replaced by defaults, so a test does not
        // depend on what ran before it.
        m_settings = theSpellerSettings;
        theSpellerSettings = CSpellerSettings{};
        theSpellerSettings.dictionaries = m_dir + "Personal.pfw";
        // The dictionary file must exist, even if empty: a listed file that cannot be opened
        // brings up a message and is dropped from the list.
        std::system(("touch " + m_dir + "Personal.pfw").c_str());
        m_note = std::make_unique<ViewNote>();
        theDocUndoRedo = new doc_undo_redo(m_note.get());
    }
    // The undo object was made for the note, so it goes first. The folder is removed last, after
    // the speller has closed its dictionaries.
    void TearDown() override
    {
        delete theDocUndoRedo;
        theDocUndoRedo = nullptr;
        m_note.reset();
        m_speller.Close();
        theSpellerSettings = m_settings;
        SetPrivateTempFolder("");
        std::system(("rm -rf " + m_dir).c_str());
        DocTest::TearDown();
    }

    // Runs a check, answering each word asked about with the next answer; records the words.
    int Check(const std::vector<std::pair<int, std::string>>& answers, bool inEditMode = false, bool caption = false)
    {
        CItemSpellCheck run(m_speller, m_note.get(), inEditMode, caption);
        return Check(run, answers);
    }
    int Check(CSpellRun& run, const std::vector<std::pair<int, std::string>>& answers)
    {
        asked.clear();
        SpellStep step = run.Next();
        size_t next = 0;
        while (step == SpellStep::Asking) {
            asked.push_back(run.Current().text);
            // When the script runs out, the check is closed as a user would close it. A test with
            // too few answers therefore gets a negative result.
            if (next == answers.size())
                step = run.Answer(SpellAnswer::Close, "");
            else {
                step = run.Answer(answers[next].first, answers[next].second);
                ++next;
            }
        }
        run.Finish();
        return run.Result();
    }
    std::string Text() const { return R(m_note->GetTextRef()); }

    std::string m_dir;
    CSpeller m_speller;
    CSpellerSettings m_settings;
    std::unique_ptr<ViewNote> m_note;
    std::vector<std::string> asked;
};

using namespace SpellAnswer;

// The result counts words replaced, not words asked about: will, receive and zork make 3. Ignoring
// all of "wrod" also covers its second occurrence, so it is asked about once.
TEST_F(NoteSpellingTest, EachAnswerDoesItsPartAndTheCheckGoesOn)
{
    m_note->Set("Teh cat wil recieve the wrod, and wrod again. Also zzkq.$");
    const int result = Check({{Ignore, ""}, {Replace, "will"}, {Replace, "receive"}, {IgnoreAll, ""}, {ReplaceAll, "zork"}});
    EXPECT_EQ(asked, (std::vector<std::string>{"Teh", "wil", "recieve", "wrod", "zzkq"}));
    EXPECT_EQ(Text(), "Teh cat will receive the wrod, and wrod again. Also zork.$"); // the full stop stays
    EXPECT_EQ(result, 3);
    // The ignore list lasts only for the check.
    EXPECT_EQ(m_speller.CheckWord("wrod"), SpellCode::NotInDictionary);
}

// Two replacements and a stop at "teh" give ~2 = -3. The complement keeps a stop recognisable even
// without replacements, as ~0 is -1.
TEST_F(NoteSpellingTest, ClosingStopsWithTheComplementOfTheReplacements)
{
    m_note->Set("wil recieve teh end$");
    EXPECT_EQ(Check({{Replace, "will"}, {Replace, "receive"}}), -3);
    EXPECT_EQ(Text(), "will receive teh end$");
}

// Both occurrences count in the result, although only the first was asked about.
TEST_F(NoteSpellingTest, AReplaceAllOfThisCheckIsAppliedWithoutAsking)
{
    m_note->Set("teh one, teh two$");
    EXPECT_EQ(Check({{ReplaceAll, "the"}}), 2);
    EXPECT_EQ(asked, std::vector<std::string>{"teh"});
    EXPECT_EQ(Text(), "the one, the two$");
}

TEST_F(NoteSpellingTest, AWordAddedToTheUserDictionaryIsNoLongerAsked)
{
    m_note->Set("Korvanex and Korvanex$");
    CItemSpellCheck run(m_speller, m_note.get(), false, false);
    ASSERT_EQ(run.Next(), SpellStep::Asking);
    // User dictionaries come after the main ones, so the first of them has the slot number
    // MainSlotCount. The word goes in while the check waits, and the second Korvanex is then
    // found.
    ASSERT_EQ(m_speller.AddWord(m_speller.MainSlotCount(), run.Current().text), SpellCode::Ok);
    EXPECT_EQ(run.Answer(Ignore, ""), SpellStep::Done);
    run.Finish();
    EXPECT_EQ(ReadFileText(m_dir + "Personal.pfw"), "Korvanex\n");
}

// Caret 9 lies in "ccq", which starts at 8: the check begins with the whole word, runs to the end
// and wraps round to the words before. With a selection it stays inside and does not wrap.
TEST_F(NoteSpellingTest, EditModeChecksFromTheCaretsWordToTheEndThenFromTheStart)
{
    m_note->Set("aaq bbq ccq ddq$");
    m_note->SetCaretRaw(9); // inside "ccq"
    Check({{Ignore, ""}, {Ignore, ""}, {Ignore, ""}, {Ignore, ""}}, true);
    EXPECT_EQ(asked, (std::vector<std::string>{"ccq", "ddq", "aaq", "bbq"}));

    m_note->Set("aaq bbq ccq ddq$");
    m_note->SetSelection(4, 10, false); // "bbq ccq"
    Check({{Ignore, ""}, {Ignore, ""}}, true);
    EXPECT_EQ(asked, (std::vector<std::string>{"bbq", "ccq"}));
}

TEST_F(NoteSpellingTest, TheCaptionIsCheckedFirstOutsideEditMode)
{
    m_note->SetCaption("Shoping list");
    m_note->Set("braed$");
    EXPECT_EQ(Check({{Replace, "Shopping"}, {Replace, "bread"}}, false, true), 2);
    EXPECT_EQ(m_note->GetCaption(), "Shopping list");
    EXPECT_EQ(Text(), "bread$");
}

// The word is read without the command inside it. The command stood after three letters and stays
// there, so the new word is split as "mis" and "spelt".
TEST_F(NoteSpellingTest, AReplacementKeepsTheWordsFontCommandAtItsOffset)
{
    m_note->Set("mis{F-B-:-}pelt$");
    EXPECT_EQ(Check({{Replace, "misspelt"}}), 1);
    EXPECT_EQ(asked, std::vector<std::string>{"mispelt"});
    EXPECT_EQ(Text(), "mis{F-B-:-}spelt$");
}

TEST_F(NoteSpellingTest, AReadOnlyNoteIsAskedAboutEveryWordAndNeverChanged)
{
    // The entry carries its own replacement. It is stored first and the dictionaries are closed,
    // so that the check opens the file itself and offers "the" with the word.
    ASSERT_EQ(m_speller.AddWord(m_speller.OpenDictionary(m_dir + "Personal.pfw"), "teh", "the"), SpellCode::Ok);
    m_speller.CloseUserDictionaries();
    m_note->Set("teh recieve$");
    m_note->SetReadOnly(true);
    ASSERT_NE(m_note->GetReadOnlySource(), nullptr);
    CItemSpellCheck run(m_speller, m_note.get(), false, false);
    ASSERT_EQ(run.Next(), SpellStep::Asking);
    EXPECT_EQ(run.Current().text, "teh");
    EXPECT_EQ(run.Current().replacement, "the");
    EXPECT_TRUE(run.Current().readOnly);
    // On a read-only note a Replace answer only moves on to the next word; it changes nothing and
    // is not counted.
    ASSERT_EQ(run.Answer(Replace, "the"), SpellStep::Asking);
    EXPECT_EQ(run.Current().text, "recieve");
    EXPECT_EQ(run.Answer(Replace, "receive"), SpellStep::Done);
    EXPECT_EQ(Text(), "teh recieve$");
    EXPECT_EQ(run.Result(), 0);
}

TEST_F(NoteSpellingTest, ANoteDeletedOrChangedWhileAskedEndsTheCheckCleanly)
{
    m_note->Set("wil recieve$");
    CItemSpellCheck gone(m_speller, m_note.get(), false, false);
    ASSERT_EQ(gone.Next(), SpellStep::Asking);
    // The undo object goes before the note it was made for, and the null pointer lets TearDown
    // delete it again without effect.
    delete theDocUndoRedo;
    theDocUndoRedo = nullptr;
    m_note.reset();
    EXPECT_EQ(gone.Answer(Replace, "will"), SpellStep::Gone);
    // Gone is final: asking again gives the same answer, and Finish may still be called.
    EXPECT_EQ(gone.Next(), SpellStep::Gone);
    gone.Finish();
    EXPECT_LT(gone.Result(), 0);

    m_note = std::make_unique<ViewNote>();
    m_note->Set("wil recieve$");
    CItemSpellCheck changed(m_speller, m_note.get(), false, false);
    ASSERT_EQ(changed.Next(), SpellStep::Asking);
    // The three characters put in front shift the word from 0 to 3, so the offsets held by the
    // check no longer fit. It has to end without replacing anything.
    m_note->Raw().insert(0, "xx ");
    EXPECT_EQ(changed.Answer(Replace, "will"), SpellStep::Gone);
    EXPECT_EQ(Text(), "xx wil recieve$");
}

TEST_F(NoteSpellingTest, TheCheckHoldsTheUserDictionariesAndAFreshIgnoreList)
{
    m_note->Set("zzkq$");
    {
        CItemSpellCheck run(m_speller, m_note.get(), false, false);
        EXPECT_EQ(m_speller.ChecksRunning(), 1);
        // The two extra slots are the personal dictionary and the ignore and replace list of this
        // check. Finish gives both back.
        EXPECT_EQ(m_speller.SlotCount(), m_speller.MainSlotCount() + 2);
        EXPECT_GE(m_speller.IgnoreReplaceSlot(), 0);
        run.Finish();
        EXPECT_EQ(m_speller.ChecksRunning(), 0);
        EXPECT_EQ(m_speller.SlotCount(), m_speller.MainSlotCount());
    }
    theSpellerSettings.dictionaries += "\r" + m_dir + "missing.pfw";
    int messages = 0;
    // The host has to be in place before the check is created, because the constructor already
    // opens the dictionaries and reports the one it cannot find.
    CTestMessageHost host;
    host.showMessage = [&](const std::string& text, unsigned) {
        EXPECT_EQ(text, "Could not open dictionary: " + m_dir + "missing.pfw");
        ++messages;
        return 1;
    };
    CItemSpellCheck run(m_speller, m_note.get(), false, false);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(theSpellerSettings.dictionaries, m_dir + "Personal.pfw");
}

TEST_F(NoteSpellingTest, TheLastWordCheckCoversTheWordBeforeTheBlankAndRestoresTheCaret)
{
    m_note->Set("good recieve more$");
    int32_t first = 0, end = 0;
    ASSERT_TRUE(FindLastWordRange(m_note->GetTextRef(), 13, &first, &end)); // the blank after "recieve"
    EXPECT_EQ(first, 5);
    EXPECT_EQ(end, 12);
    // The caret starts just behind the blank. The old and the new word are both seven letters
    // long, so 13 is the same place in the text afterwards.
    m_note->SetCaretRaw(13);
    CItemSpellCheck run(m_speller, m_note.get(), first, end);
    EXPECT_TRUE(run.IsSingleWord());
    ASSERT_EQ(run.Next(), SpellStep::Asking);
    EXPECT_EQ(run.Current().text, "recieve");
    EXPECT_EQ(run.Answer(Replace, "receive"), SpellStep::Done);
    run.Finish();
    EXPECT_EQ(Text(), "good receive more$");
    EXPECT_EQ(m_note->GetCaret(), 13);
    EXPECT_EQ(m_note->GetAnchor(), -1);

    EXPECT_FALSE(FindLastWordRange(D("   $"), 2, &first, &end));
    // Here 13 is the blank itself, not the place behind it. The command's eight characters, 3 to
    // 10, belong to the word, so it still starts at 2.
    ASSERT_TRUE(FindLastWordRange(D("a b{F-B-:-}cd "), 13, &first, &end)); // a font command inside
    EXPECT_EQ(first, 2);
}

// Without a selection the word around the caret counts, and a caret right at its end still belongs
// to it. A selection is taken as it stands, hyphen included, but loses blanks and punctuation at
// its end, and it is refused if a blank is left between words.
TEST_F(NoteSpellingTest, WordAtTheCaretFollowsTheDelimitersAndFontCommands)
{
    const struct {
        const char* text;
        int32_t caret;
        int32_t anchor;
        const char* word; // null: none
    } cases[] = {
        {"hello world$", 2, -1, "hello"},
        {"hello world$", 5, -1, "hello"}, // on the blank after it
        {"well-known$", 7, -1, "known"},  // the hyphen is a delimiter
        {"well-known$", 0, 10, "well-known"},
        {"bo{F-B-:-}ld x$", 1, -1, "bold"},
        {"a  b$", 2, -1, nullptr},
        {"two words$", 0, 9, nullptr},
        {"word, $", 0, 6, "word"},
    };
    for (const auto& c : cases) {
        m_note->Set(c.text);
        m_note->SetCaretRaw(c.caret);
        m_note->SetAnchor(c.anchor);
        std::string word;
        int32_t start = 0, end = 0;
        const bool found = GetWordAtCaret(m_note.get(), word, start, end);
        EXPECT_EQ(found, c.word != nullptr) << c.text << " " << c.caret;
        if (found && c.word) {
            EXPECT_EQ(word, c.word) << c.text << " " << c.caret;
        }
    }
}

// Trailing blanks are cut before the lookup, so "happy  " finds its entry. False means there is
// nothing to offer, as for a correct word without synonyms.
TEST_F(NoteSpellingTest, ChoicesComeFromTheThesaurusThenTheSpeller)
{
    std::vector<std::string> list;
    ASSERT_TRUE(GetWordChoices(m_speller, "happy  ", list));
    EXPECT_NE(std::find(list.begin(), list.end(), "glad"), list.end());
    ASSERT_TRUE(GetWordChoices(m_speller, "recieve", list));
    EXPECT_EQ(list.front(), "receive");
    ASSERT_EQ(m_speller.AddWord(m_speller.CreateDictionary(m_dir + "Own.pfw"), "qqzork"), SpellCode::Ok);
    EXPECT_FALSE(GetWordChoices(m_speller, "qqzork", list)); // correct, and no thesaurus entry
}

// A single Undo must bring back the old word, so removing it and inserting the choice have to form
// one step.
TEST_F(NoteSpellingTest, AChoiceReplacesTheWholeWordAndOneUndoRestoresIt)
{
    m_note->Set("I recieve it$");
    m_note->SetCaretRaw(4);
    std::string word;
    int32_t start = 0, end = 0;
    ASSERT_TRUE(GetWordAtCaret(m_note.get(), word, start, end));
    ReplaceWordWithChoice(m_note.get(), start, end, "receive");
    EXPECT_EQ(Text(), "I receive it$");
    ASSERT_TRUE(theDocUndoRedo->Undo());
    EXPECT_EQ(Text(), "I recieve it$");
}

// Caret 7 is the end of "two" and still leads back to 4. In the fourth case the command fills 6 to
// 13, so caret 14 stands before the last letter, and the search for the start passes over the
// command.
TEST_F(NoteSpellingTest, CheckStartsAtTheStartOfTheCaretsWord)
{
    const struct {
        const char* text;
        int32_t caret;
        int32_t start;
    } cases[] = {
        {"one two three$", 5, 4}, {"one two three$", 7, 4}, {"one two three$", 4, 4},
        {"one tw{F-B-:-}o$", 14, 4}, {"one$", 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckStartAtCaret(D(c.text), c.caret), c.start) << c.text << " " << c.caret;
}

} // namespace

namespace {

TEST_F(NoteSpellingTest, UnderlinedRangesAreWholeMisspelledWordsExceptTheOneBeingTyped)
{
    using Ranges = std::vector<std::pair<int32_t, int32_t>>;
    const std::string text = D("good recieve more wrod$");
    // The range starts and ends inside words: both are taken whole.
    EXPECT_EQ(FindMisspelledRanges(m_speller, text, 7, 20, -1), (Ranges{{5, 12}, {18, 22}}));
    // The word that ends at the caret is being typed.
    EXPECT_EQ(FindMisspelledRanges(m_speller, text, 0, 22, 22), (Ranges{{5, 12}}));
    // The word's letters end at 4, but only a command lies between them and caret 12, so it still
    // counts as being typed.
    EXPECT_EQ(FindMisspelledRanges(m_speller, D("tpyo{F-B-:-} x$"), 0, 14, 12), Ranges{});
    // Finding ranges must leave no user dictionary slots open.
    EXPECT_EQ(m_speller.SlotCount(), m_speller.MainSlotCount());
}

} // namespace

namespace {

// Beside the word the dialog keeps a gap of 10: 160 + 10 = 170 on the right, 500 - 10 - 300 = 190
// on the left. Below, it starts at the word's bottom. In the fourth case 716 + 300 passes the
// screen's 800, so it goes above, to 700 - 10 - 300 = 390. Placed at the word, 800 + 300 passes
// 1000, so the left moves back to 700.
TEST(SpellDialogPlacement, GoesBesideOrBelowTheWordOnlyWhenItCoversIt)
{
    const RECT screen{0, 0, 1000, 800};
    const struct {
        RECT dialog, word;
        bool atWord;
        RECT placed;
    } cases[] = {
        {{600, 100, 900, 400}, {100, 50, 160, 66}, false, {600, 100, 900, 400}},  // apart: stays
        {{0, 0, 300, 300}, {100, 50, 160, 66}, false, {170, 66, 470, 366}},      // right of it, below it
        {{400, 0, 700, 300}, {500, 50, 560, 66}, false, {190, 66, 490, 366}},    // left of it
        {{0, 600, 300, 900}, {100, 700, 160, 716}, false, {170, 390, 470, 690}},  // no room below: above
        {{0, 0, 300, 300}, {800, 600, 860, 616}, true, {700, 300, 1000, 600}},    // at the word, kept on screen
        {{0, 0, 300, 300}, {100, 50, 160, 66}, true, {100, 66, 400, 366}},
    };
    for (const auto& c : cases) {
        const RECT r = PlaceSpellDialog(c.dialog, c.word, screen, c.atWord);
        // RECT has no comparison of its own; as vectors the four sides are compared together and
        // printed on failure.
        EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}),
                  std::vector<LONG>({c.placed.left, c.placed.top, c.placed.right, c.placed.bottom}))
            << c.word.left << "," << c.word.top;
    }
}

} // namespace

#include "topics/CollData.h"

namespace {

TEST_F(NoteSpellingTest, TheCaptionOfAnotherItemIsCheckedAlone)
{
    CCollectionData topic;
    topic.SetCaption("Trvel plans");
    CItemSpellCheck run(m_speller, &topic);
    ASSERT_EQ(run.Next(), SpellStep::Asking);
    EXPECT_EQ(run.Current().text, "Trvel");
    EXPECT_TRUE(run.Current().inCaption);
    EXPECT_EQ(run.Answer(Replace, "Travel"), SpellStep::Done);
    run.Finish();
    EXPECT_EQ(topic.GetCaption(), "Travel plans");
    EXPECT_EQ(run.Result(), 1);

    // The caption changed elsewhere while the dialog waited: the check ends.
    topic.SetCaption("Trvel again");
    CItemSpellCheck changed(m_speller, &topic);
    ASSERT_EQ(changed.Next(), SpellStep::Asking);
    // Even a change behind the word in question ends the check, since the caption is no longer the
    // one that was read.
    topic.SetCaption("Trvel again!");
    EXPECT_EQ(changed.Answer(Replace, "Travel"), SpellStep::Gone);
    EXPECT_EQ(topic.GetCaption(), "Trvel again!");
}

// The topic's own caption (with the topic-caption switch), then its children from the top line
// down, subtopics through their own children, all in one check.
TEST_F(NoteSpellingTest, ATopicChecksItsSubtreeFromTheTopLineDownInOneCheck)
{
    RegisterDocumentModel(); // topics take notes
    for (const bool topicCaptions : {true, false}) {
        CCollectionData topic;
        topic.SetCaption("Trvel");
        auto* note = new ViewNote;
        note->SetCaption("Shoping");
        note->Set("braed wrod$");
        topic.AppendChild(note);
        auto* inner = new CCollectionData;
        inner->SetCaption("Wrok");
        topic.AppendChild(inner); // the top line
        auto* leaf = new CCollectionData;
        leaf->SetCaption("wrod again");
        inner->AppendChild(leaf);

        // The subtopic was appended last, so it is the top line and is checked before the note,
        // its own child included.
        CSubtreeSpellCheck run(m_speller, &topic, topicCaptions, true);
        const int result = Check(run, {{Replace, "Travel"}, {Ignore, ""}, {IgnoreAll, ""}, {Replace, "Shopping"},
                                       {Replace, "bread"}});
        if (topicCaptions) {
            // The word ignored in one item is not asked again in the next.
            EXPECT_EQ(asked, (std::vector<std::string>{"Trvel", "Wrok", "wrod", "Shoping", "braed"}));
            EXPECT_EQ(result, 3);
            EXPECT_EQ(topic.GetCaption(), "Travel");
            EXPECT_EQ(note->GetCaption(), "Shopping");
            EXPECT_EQ(R(note->GetTextRef()), "bread wrod$");
        } else {
            // The answers are used up in order whatever the word, so they fit the questions only
            // in the other pass, and just the words asked about are compared here. "wrod" is asked
            // about in the note now, because the caption where it was ignored is skipped.
            EXPECT_EQ(asked, (std::vector<std::string>{"Shoping", "braed", "wrod"})) << "topic captions are left alone";
            EXPECT_EQ(topic.GetCaption(), "Trvel");
        }
    }
}

// The count runs across items: one replacement in each of two captions and a stop at "teh" give ~2
// = -3. The item appended last is checked first, so "wil" comes before "recieve".
TEST_F(NoteSpellingTest, StoppingInATopicsCheckAnswersTheComplementOfAllReplacements)
{
    CCollectionData topic;
    auto* first = new CCollectionData;
    first->SetCaption("wil");
    auto* second = new CCollectionData;
    second->SetCaption("recieve teh");
    topic.AppendChild(second);
    topic.AppendChild(first);
    CSubtreeSpellCheck run(m_speller, &topic, true, true);
    EXPECT_EQ(Check(run, {{Replace, "will"}, {Replace, "receive"}}), -3);
    EXPECT_EQ(second->GetCaption(), "receive teh");
    EXPECT_LE(run.Passed(), run.Total());
}

} // namespace
