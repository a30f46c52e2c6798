// The search key's scan over document texts and search and replace in a note, as tables over
// readable texts ('{' 0x01, '}' 0x02, '|' 0x03, '$' the end marker).
#include "topics/TopicFixture.h"

#include <map>

#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocEditDoubles.h"
#include "document/DocFind.h"
#include "document/DocReadable.h"
#include "document/DocUndo.h"
#include "elements/ElemTypes.h"

namespace {

// A note's attachment list holding file names only.
class CNamesList : public IDocAttachmentList
{
public:
    std::map<int, std::string> names;
    int GetCount() const override { return static_cast<int>(names.size()); }
    bool Contains(int number) const override { return names.count(number) != 0; }
    bool HasData(int number) const override { return Contains(number); }
    void Delete(int number) override { names.erase(number); }
    bool GetFileName(int number, std::string& name) const override
    {
        auto it = names.find(number);
        if (it == names.end())
            return false;
        name = it->second;
        return true;
    }
    bool SetFileName(int number, const std::string& name) override
    {
        if (!Contains(number))
            return false;
        names[number] = name;
        return true;
    }
    bool IsModified(bool) const override { return false; }
    IDocAttachmentList* Clone() const override { return new CNamesList(*this); }
    void SetOwner(CDocData*) override {}
    void Serialize(CArchive&) override {}
};

class NamedDoc : public TestDoc
{
public:
    void SetAttachmentList(IDocAttachmentList* list) { m_pAttachments = list; }
    CNamesList* Names()
    {
        if (!m_pAttachments)
            m_pAttachments = new CNamesList;
        return static_cast<CNamesList*>(m_pAttachments);
    }
};

struct KeyCase {
    const char* text;
    const char* key;
    bool caseSensitive;
    bool wholeWords;
    int32_t offset;
    int32_t length;
};

int32_t Scan(const KeyCase& c, CSearchKey& key, CElementData* item = nullptr)
{
    key.m_bCaseSensitive = c.caseSensitive;
    key.m_bWholeWords = c.wholeWords;
    key.SetKey(D(c.key));
    key.m_nCommandState = -1;
    const std::string text = D(c.text);
    return key.FindInText(text.data(), static_cast<int32_t>(text.size()), item, false, true);
}

TEST(SearchKeyTest, FindsTheKeyAcrossFormattingButNotAcrossLinksOrSeparators)
{
    const KeyCase cases[] = {
        {"xx ab", "AB", false, false, 3, 2},
        {"xx aB", "AB", false, false, 3, 2},
        {"ab AB", "AB", true, false, 3, 2},
        {"ab", "AB", true, false, -1, 0},
        {"abc", "a\x1F" "c", false, false, 0, 3},
        {"a c", "a\x1F" "c", false, false, 0, 3},
        {"a\rc", "a\x1F" "c", false, false, -1, 0},
        {"a$c", "a\x1F" "c", false, false, -1, 0},
        {"a\xA0" "b", " b", false, false, 1, 2},
        {"word.", "word", false, true, 0, 4},
        {"(word)", "word", false, true, 1, 4},
        {"{F---B:-}word", "word", false, true, 9, 4},
        {"words", "word", false, true, -1, 0},
        {"sword", "word", false, true, -1, 0},
        {"sword word", "word", false, true, 6, 4},
        // Formatting inside the word is part of the match.
        {"wo{F---B:-}rd", "word", false, false, 0, 13},
        {"wo{A01}rd", "word", false, false, -1, 0},
        {"wo|rd", "word", false, false, -1, 0},
        {"wo{CH:x}rd", "word", false, false, -1, 0},
        {"x", "x", false, false, 0, 1},
        {"", "x", false, false, -1, 0},
        {"abc", "", false, false, -1, 0},
    };
    for (const KeyCase& c : cases) {
        CSearchKey key;
        const int32_t found = Scan(c, key);
        EXPECT_EQ(found, c.offset) << R(c.text) << " / " << R(c.key);
        if (found >= 0) {
            EXPECT_EQ(key.m_nMatchLength, c.length) << R(c.text);
        }
    }
}

TEST(SearchKeyTest, HitsInLinkFieldsReportTheCommandAndResumeBehindTheMatch)
{
    CSearchKey key;
    key.SetKey("page");
    key.m_nCommandState = -1;
    const std::string text = D("a{CH:page one|page.htm}b page");
    const int32_t length = static_cast<int32_t>(text.size());
    ASSERT_EQ(key.FindInText(text.data(), length, nullptr, false, false), 1);
    EXPECT_EQ(key.m_nCommandState, 0);
    key.m_nCommandState += key.m_nMatchLength;
    ASSERT_EQ(key.FindInText(text.data() + 1, length - 1, nullptr, false, false), 0);
    EXPECT_EQ(key.m_nCommandState, 9); // "page one|" lies before it
    key.m_nCommandState += key.m_nMatchLength;
    const int32_t last = key.FindInText(text.data() + 1, length - 1, nullptr, false, false);
    EXPECT_EQ(last + 1, static_cast<int32_t>(text.rfind("page")));
}

TEST(SearchKeyTest, AttachmentNamesAreSearchedOnceAndLongKeysAreCut)
{
    NamedDoc doc;
    doc.Names()->names[1] = "report.txt";
    doc.Set("see {A01} here$");
    CSearchKey key;
    key.SetKey("REPORT");
    key.m_nCommandState = -1;
    const std::string& t = doc.GetTextRef();
    ASSERT_EQ(key.FindInText(t.data(), static_cast<int32_t>(t.size()), &doc, false, false), 4);
    EXPECT_EQ(key.m_nCommandState, 0);
    key.m_nCommandState = -1;
    EXPECT_EQ(key.FindInText(t.data() + 9, static_cast<int32_t>(t.size()) - 9, &doc, false, false), -1);

    key.SetKey(std::string(300, 'k'));
    EXPECT_EQ(key.GetKeyLength(), 255);
}

TEST(SearchKeyTest, StyleCriteriaAskTheNoteOrTheCaption)
{
    TestDoc doc;
    doc.Set("ab{F---B:-}cd{F---:-}ef cd$");
    const std::string& t = doc.GetTextRef();
    const int32_t length = static_cast<int32_t>(t.size());
    CSearchKey key;
    key.m_nStyles = CSearchKey::STYLE_BOLD;
    key.SetKey("");
    ASSERT_EQ(key.FindInText(t.data(), length, &doc, false, true), 11);
    EXPECT_EQ(key.m_nMatchLength, 2);
    key.SetKey("cd");
    EXPECT_EQ(key.FindInText(t.data(), length, &doc, false, true), 11);
    EXPECT_EQ(key.FindInText(t.data() + 13, length - 13, &doc, false, true), -1); // the plain "cd"

    key.m_nStyles = 0;
    key.m_nColor = CSearchKey::kAnyColorButDefault;
    TestDoc caption;
    EXPECT_EQ(key.FindInText(t.data(), length, &caption, true, false), -1);
    caption.SetCaptionColorIndex(3);
    EXPECT_EQ(key.FindInText(t.data(), length, &caption, true, false), 11);
}

TEST(ReplacementCaseTest, TakesTheLetterCaseOfTheFoundText)
{
    const struct { const char* found; const char* typed; const char* result; } cases[] = {
        {"Found", "rePLace", "Replace"},
        {"FOUND", "rePLace", "REPLACE"},
        {"found", "rePLace", "replace"},
        {"foUnd", "rePLace", "rePLace"},
        {"F", "rePLace", "REPLACE"},
        {"12", "rePLace", "rePLace"},
    };
    for (const auto& c : cases) {
        std::string r = c.typed;
        AdaptReplacementCase(c.found, r);
        EXPECT_EQ(r, c.result) << c.found;
    }
}

TEST(ReplacementCaseTest, SavedCaretStaysBehindTheSameText)
{
    const struct { int32_t caret, hitStart, hitEnd, newStart, newEnd, length, result; } cases[] = {
        {2, 5, 8, 5, 6, 20, 2},    // before the hit
        {6, 5, 8, 5, 6, 20, 6},    // inside: kept within the new text
        {8, 5, 8, 5, 5, 20, 5},    // after a deletion: the deletion point
        {12, 5, 8, 5, 10, 30, 14}, // after: moved by the change in length
        {12, 5, 8, 5, 10, 13, 12}, // at most the last position
    };
    for (const auto& c : cases)
        EXPECT_EQ(MoveSavedCaret(c.caret, c.hitStart, c.hitEnd, c.newStart, c.newEnd, c.length), c.result)
            << c.caret;
}

// Answers the confirmations in turn and records what they showed.
class CScriptedReplaceHost : public IReplaceHost
{
public:
    std::vector<int> answers;
    std::vector<std::string> shown;
    std::vector<std::pair<int32_t, int32_t>> ranges;
    std::string edited; // a replacement typed into the dialog, when not empty
    int ConfirmReplace(CDocData* note, const std::string& found, std::string& replacement, int32_t rangeStart,
                       int32_t rangeEnd) override
    {
        (void)note;
        shown.push_back(found);
        ranges.push_back({rangeStart, rangeEnd});
        if (!edited.empty())
            replacement = edited;
        const size_t i = shown.size() - 1;
        return i < answers.size() ? answers[i] : REPLACE_ANSWER_REPLACE;
    }
};

class FindReplaceTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        RegisterDocumentModel();
        note = new NamedDoc;
        root->AppendChild(note);
        theDocUndoRedo = new doc_undo_redo(note);
        m_previousHost = DocumentHost().replace.Install(&replaceHost);
        theReplaceStyles = false;
        theReplaceFaceName.clear();
        theReplaceColor = -1;
    }
    void TearDown() override
    {
        DocumentHost().replace.Install(m_previousHost);
        delete theDocUndoRedo;
        theDocUndoRedo = nullptr;
        TopicTest::TearDown();
    }
    int Replace(const std::string& readable, const std::string& key, const std::string& replacement, uint32_t& flags)
    {
        note->Set(readable);
        note->SetSearchHitBits(State::SearchHit1);
        search.GetKey().SetKey(key);
        std::string r = replacement;
        return note->FindReplace(&search, r, flags);
    }

    NamedDoc* note = nullptr;
    CSearchQuery search;
    CScriptedReplaceHost replaceHost;

private:
    IReplaceHost* m_previousHost = nullptr;
};

TEST_F(FindReplaceTest, ReplaceAllChangesEveryHitAsOneUndoStep)
{
    const struct {
        const char* text;
        const char* key;
        const char* replacement;
        uint32_t extraFlags;
        int count;
        const char* result;
    } cases[] = {
        {"one two one$", "one", "X", 0, 2, "X two X$"},
        {"one two one$", "one", "", 0, 2, " two $"},
        // A font command inside a hit stays for the text after it, replaced or deleted.
        {"wo{F---B:-}rd and word$", "word", "W", 0, 2, "W{F---B:-} and W$"},
        {"wo{F---B:-}rd and more$", "word", "", 0, 1, "{F---B:-} and more$"},
        {"Foo foo FOO$", "foo", "bar", FRF_SMART_CASE, 3, "Bar bar BAR$"},
        {"aa$", "a", "aa", 0, 2, "aaaa$"},
        {"see {CH:click here|page.htm} now$", "click", "tap", 0, 1, "see {CH:tap here|page.htm} now$"},
        {"see {CH:page|page.htm} page$", "page", "site", 0, 3, "see {CH:site|site.htm} site$"},
        {"nothing here$", "absent", "x", 0, 0, "nothing here$"},
    };
    for (const auto& c : cases) {
        uint32_t flags = FRF_TEXTS | FRF_REPLACE_ALL | c.extraFlags;
        EXPECT_EQ(Replace(c.text, c.key, c.replacement, flags), c.count) << c.text;
        EXPECT_EQ(note->Text(), c.result) << c.text;
        EXPECT_TRUE(replaceHost.shown.empty());
        if (c.count > 0) {
            ASSERT_TRUE(theDocUndoRedo->Undo()) << c.text;
            EXPECT_EQ(note->Text(), c.text) << "undo of " << c.text;
        }
        EXPECT_FALSE(theDocUndoRedo->Undo()) << "one step for " << c.text;
    }
}

TEST_F(FindReplaceTest, ConfirmationAnswersSkipReplaceAllAndClose)
{
    uint32_t flags = FRF_TEXTS;
    replaceHost.answers = {REPLACE_ANSWER_SKIP, REPLACE_ANSWER_REPLACE, REPLACE_ANSWER_ALL};
    EXPECT_EQ(Replace("a1 a2 a3 a4$", "a", "b", flags), 3);
    EXPECT_EQ(note->Text(), "a1 b2 b3 b4$");
    EXPECT_EQ(replaceHost.shown.size(), 3u); // the fourth went without asking
    EXPECT_TRUE(flags & FRF_REPLACE_ALL);
    EXPECT_FALSE(theHitHighlightSuppressed);
    EXPECT_FALSE(theSelectionShownOutsideEdit);

    replaceHost = CScriptedReplaceHost();
    replaceHost.answers = {REPLACE_ANSWER_CLOSE};
    flags = FRF_TEXTS;
    EXPECT_EQ(Replace("x a^ a$", "a", "b", flags), -1);
    EXPECT_EQ(note->Shown(), "x a^ a$");

    // A replacement edited in the dialog stays in use; a close keeps what was replaced.
    replaceHost = CScriptedReplaceHost();
    replaceHost.answers = {REPLACE_ANSWER_REPLACE, REPLACE_ANSWER_REPLACE, REPLACE_ANSWER_CLOSE};
    replaceHost.edited = "zz";
    flags = FRF_TEXTS;
    EXPECT_EQ(Replace("a a a$", "a", "b", flags), -3);
    EXPECT_EQ(note->Text(), "zz zz a$");
}

TEST_F(FindReplaceTest, CommandHitsShowTheirFieldAndKind)
{
    uint32_t flags = FRF_TEXTS;
    replaceHost.answers = {REPLACE_ANSWER_SKIP, REPLACE_ANSWER_SKIP, REPLACE_ANSWER_SKIP};
    note->Names()->names[1] = "old name.txt";
    EXPECT_EQ(Replace("{CH:the name|x.htm} {CR:a|b|name} {A01}$", "name", "N", flags), 0);
    const std::vector<std::string> shown = {"the name (Hyperlink label)", "name (Recipient entry)",
                                            "old name.txt (File attachment name)"};
    EXPECT_EQ(replaceHost.shown, shown);
    const std::vector<std::pair<int32_t, int32_t>> ranges = {{4, 8}, {0, 4}, {4, 8}};
    EXPECT_EQ(replaceHost.ranges, ranges);

    flags = FRF_TEXTS | FRF_REPLACE_ALL;
    EXPECT_EQ(Replace("{A01} name$", "name", "file", flags), 2);
    EXPECT_EQ(note->Names()->names[1], "old file.txt");
    EXPECT_EQ(note->Text(), "{A01} file$");
}

TEST_F(FindReplaceTest, SelectionRegionAndRefusals)
{
    // A selection limits the first search; one that is exactly a hit does not.
    uint32_t flags = FRF_TEXTS | FRF_REPLACE_ALL;
    EXPECT_EQ(Replace("a ~a ^x$", "a", "b", flags), 1);
    EXPECT_EQ(note->Text(), "a b x$");
    flags = FRF_TEXTS | FRF_REPLACE_ALL;
    EXPECT_EQ(Replace("a ~a^ x a$", "a", "b", flags), 3);
    EXPECT_EQ(note->Text(), "b b x b$");

    flags = FRF_TEXTS | FRF_REPLACE_ALL;
    note->Set("a a$");
    note->SetSearchHitBits(0);
    std::string r = "b";
    EXPECT_EQ(note->FindReplace(&search, r, flags), 0);
    EXPECT_EQ(note->Text(), "a a$");
}

TEST_F(FindReplaceTest, ReplaceStylesSetsNewStylesOnTheReplacedText)
{
    theReplaceStyles = true;
    uint32_t flags = FRF_TEXTS | FRF_REPLACE_ALL | FRF_STYLE_BOLD | FRF_SET_STYLES;
    EXPECT_EQ(Replace("a {F---I:-}x{F---:-} b$", "x", "y", flags), 1);
    const std::string& t = note->GetTextRef();
    const int32_t y = static_cast<int32_t>(t.find('y'));
    ASSERT_GE(y, 0) << note->Text();
    CFontCmd font;
    note->GetFontOfRange(font, y, -1);
    EXPECT_TRUE(FontCmdHasAttribute(font.GetText(), 'B')) << note->Text();
    EXPECT_FALSE(FontCmdHasAttribute(font.GetText(), 'I')) << note->Text();
    note->GetFontOfRange(font, static_cast<int32_t>(t.find('b')), -1);
    EXPECT_FALSE(FontCmdHasAttribute(font.GetText(), 'B')) << note->Text();
}

} // namespace

namespace {

// A note window that is an editor view.
class CEditorViewLink : public IDocViewLink
{
public:
    bool IsEditorView(CDocData*) override { return true; }
    bool IsInEditMode(CDocData*) override { return true; }
};

class FindNextTest : public FindReplaceTest
{
protected:
    void SetUp() override
    {
        FindReplaceTest::SetUp();
        m_previousLink = DocumentHost().viewLink.Install(&m_link);
        m_previousEditHost = DocumentHost().editor.Install(&editHost);
        theFindPassedEnd = false;
    }
    void TearDown() override
    {
        if (GetDocumentInEditMode() == note)
            note->OnExitEdit();
        DocumentHost().editor.Install(m_previousEditHost);
        DocumentHost().viewLink.Install(m_previousLink);
        FindReplaceTest::TearDown();
    }
    // The note in edit mode with the readable text ('^' the caret).
    void Edit(const std::string& readable)
    {
        note->Set(readable);
        CElementData::CurrentElement = note;
        note->OnEnterEdit();
        note->SetCaret(static_cast<int32_t>(D(readable).find('^')));
    }
    bool Next(const std::string& key)
    {
        findKey.SetKey(key);
        return note->FindNextInText(findKey);
    }

    CSearchKey findKey;
    FixedWidthHost editHost;

private:
    CEditorViewLink m_link;
    IDocViewLink* m_previousLink = nullptr;
    IDocEditHost* m_previousEditHost = nullptr;
};

TEST_F(FindNextTest, PassingTheEndIsReportedOnceForTheSameKey)
{
    Edit("x a x ^b$");
    EXPECT_TRUE(Next("x"));
    EXPECT_TRUE(theFindPassedEnd);
    theFindPassedEnd = false;
    EXPECT_FALSE(Next("x")); // the caller goes on to the next item
    EXPECT_FALSE(theFindPassedEnd);

    // A changed key searches the note again from the caret.
    EXPECT_TRUE(Next("a"));
    EXPECT_TRUE(theFindPassedEnd);
}

TEST_F(FindNextTest, HitsAreSelectedAndShiftExtendsTheSelection)
{
    Edit("^x a x b x$");
    ASSERT_TRUE(Next("x"));
    EXPECT_EQ(note->Shown(), "x a ^x~ b x$"); // the hit at the caret is stepped over, the next selected
    editHost.held.shift = true;
    ASSERT_TRUE(Next("x"));
    EXPECT_EQ(note->Shown(), "x a ~x b ^x$");
    EXPECT_FALSE(theFindPassedEnd);
}

// The hit is selected from its start; a hit inside a link selects the whole link, and the next
// search goes on after it.
TEST_F(FindNextTest, TheHitIsSelectedWholeOrItsLinkWhole)
{
    struct Case { const char* text; const char* key; const char* shown; };
    const Case cases[] = {
        {"^one two two$", "two", "one ^two~ two$"},
        {"^one twotwo$", "two", "one ^two~two$"},
        {"^see {CH:click here|page.htm} now$", "click", "see ^{CH:click here|page.htm}~ now$"},
    };
    for (const Case& c : cases) {
        Edit(c.text);
        ASSERT_TRUE(Next(c.key)) << c.text;
        EXPECT_EQ(note->Shown(), c.shown) << c.text;
    }
    // From a selected hit the next one directly after it is found.
    Edit("^one twotwo$");
    ASSERT_TRUE(Next("two"));
    ASSERT_TRUE(Next("two"));
    EXPECT_EQ(note->Shown(), "one two^two~$");
}

TEST_F(FindNextTest, AStyleSearchFindsTheNextStretchAfterTheCaretsOwn)
{
    Edit("{F---B:-}o^ne{F---:-} two {F---B:-}three{F---:-}$");
    findKey.m_nStyles = CSearchKey::STYLE_BOLD;
    ASSERT_TRUE(Next(""));
    EXPECT_EQ(static_cast<size_t>(note->GetCaret()), note->GetTextRef().find("three"));

    // Outside edit mode the whole text is searched from its start.
    note->OnExitEdit();
    note->SetCaret(static_cast<int32_t>(note->GetTextRef().find("two")));
    EXPECT_TRUE(note->MatchStyleAt(CSearchKey::STYLE_BOLD, "", -1, 9, 2));
    EXPECT_FALSE(note->MatchStyleAt(CSearchKey::STYLE_BOLD, "", -1, 9, 14));
}

} // namespace

