// The outline summary of a small tree: outline levels, the indented outline and the headings by
// point size, the summary line of an item, continuation notes, and a topic changed into a note.
#include "topics/TopicFixture.h"

#include <algorithm>
#include <map>

#include "document/DocCmd.h"
#include "document/DocData.h"
#include "document/DocReadable.h"
#include "elements/ElemTypes.h"
#include "support/ScopedHost.h"
#include "topics/TopicsHost.h"
#include "views/ItemSummary.h"

namespace {

// Plan { Work { Memo "m1 m2" }, Idea "i1", Empty { } } below the root, in line order.
class OutlineSummaryTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        RegisterDocumentModel();
        plan = AddTopicTo(root, "Plan");
        empty = AddTopicTo(plan, "Empty");
        idea = AddNoteTo(plan, "Idea", "i1");
        work = AddTopicTo(plan, "Work");
        memo = AddNoteTo(work, "Memo", "m1\rm2");
        for (int level = 0; level < 8; ++level)
            options.captionFonts[level] = D("{F" + std::to_string(10 + level) + "-:-}");
    }
    // Children are added from the bottom line up.
    static CCollectionData* AddTopicTo(CCollectionData* parent, const std::string& caption)
    {
        auto* topic = new CCollectionData;
        topic->SetCaption(caption);
        parent->AppendChild(topic);
        return topic;
    }
    static CDocData* AddNoteTo(CCollectionData* parent, const std::string& caption, const std::string& text)
    {
        auto* note = new CDocData;
        note->SetCaption(caption);
        note->InsertTextAt(0, D(text));
        parent->AppendChild(note);
        return note;
    }
    // The summary's notes, top line first, in readable form.
    std::vector<std::string> Summary(bool withOwnLine)
    {
        std::unique_ptr<CCollectionData> summary(BuildSummary(plan, withOwnLine, options));
        std::vector<std::string> notes;
        for (int i = summary->GetChildCount(1) - 1; i >= 0; --i)
            if (CDocData* note = summary->GetChild(i, 1)->AsDocument())
                notes.push_back(R(note->GetTextRef()));
        return notes;
    }

    COutlineSummaryOptions options;
    CCollectionData *plan = nullptr, *work = nullptr, *empty = nullptr;
    CDocData *memo = nullptr, *idea = nullptr;
};

} // namespace

TEST_F(OutlineSummaryTest, LevelsCountFromTheBottomAndSiblingsShareTheLargest)
{
    std::map<const CElementData*, int> levels;
    ComputeOutlineLevels(plan, levels);
    // Work answers 2 (above its note's 1), so Idea and Empty are given 2 as well.
    const std::pair<CElementData*, int> expected[] = {{plan, 3}, {work, 2}, {idea, 2}, {empty, 2}, {memo, 1}};
    for (const auto& [item, level] : expected)
        EXPECT_EQ(levels[item], level) << item->GetCaption();
}

TEST_F(OutlineSummaryTest, IndentedOutlineByParagraphIndentOrTabs)
{
    struct Case {
        const char* name;
        bool tabs;
        bool withOwnLine;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        // Each level a quarter inch further in; a note's text one level deeper than its line.
        {"indented paragraphs", false, true,
         {"Plan\r{LL025000}Work\r{LL050000}Memo\r{LL075000}m1\rm2\r{LL025000}Idea\r{LL050000}i1\r"
          "{LL025000}Empty$"}},
        // Topics by the editor's tab width, notes' lines by tab characters.
        {"tab characters", true, true,
         {"Plan\r{LL050000}Work\r{LL000000}\t\tMemo\r{LL150000}m1\rm2\r{LL000000}\tIdea\r{LL100000}i1\r"
          "{LL050000}Empty$"}},
        {"without the topic's own line", false, false,
         {"Work\r{LL025000}Memo\r{LL050000}m1\rm2\r{LL000000}Idea\r{LL025000}i1\r{LL000000}Empty$"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        options.tabCharacters = test.tabs;
        options.indentInches = 0.25;
        options.basicTabInches = 0.5;
        EXPECT_EQ(Summary(test.withOwnLine), test.notes);
    }
}

TEST_F(OutlineSummaryTest, HeadingsInTheCaptionFontOfTheirLevelWithPageBreaks)
{
    options.byPointSize = true;
    options.pageBreakLevel = 2; // Work and Empty, not the note Idea of the same level
    // Plan is level 3, Work, Idea and Empty 2, Memo 1; a note's text in the default font.
    EXPECT_EQ(Summary(true), std::vector<std::string>{"{F13-:-}Plan\r\r{PE}{F12-:-}Work\r{F11-:-}Memo{F---:-}\rm1\rm2\r\r"
                                                      "{F12-:-}Idea{F---:-}\ri1\r\r\r{PE}{F12-:-}Empty$"});
    options.pageBreakLevel = 0;
    const std::string text = Summary(true).front();
    EXPECT_EQ(text.find("{PE}"), std::string::npos) << "level 0 means no page breaks";
}

TEST_F(OutlineSummaryTest, CaptionsOnlyLeaveTheNotesTextsOut)
{
    options.captionsOnly = true;
    for (bool byPointSize : {false, true}) {
        options.byPointSize = byPointSize;
        const std::string text = Summary(true).front();
        for (const char* line : {"Plan", "Work", "Memo", "Idea", "Empty"})
            EXPECT_NE(text.find(line), std::string::npos) << line;
        EXPECT_EQ(text.find("m1"), std::string::npos);
        EXPECT_EQ(text.find("i1"), std::string::npos);
    }
}

// Columns a tab apart (none before the first or after an empty one), the check-mark column in
// WingDings, and the caption's style as font switches that end in the font it started with.
TEST_F(OutlineSummaryTest, TheSummaryLineOfAnItem)
{
    auto* note = new CDocData;
    root->AppendChild(note);
    struct Case {
        const char* caption;
        uint32_t attributes;
        uint32_t siblingAttributes;
        std::string line;
    };
    const Case cases[] = {
        {"Plain", 0, 0, "Plain"},
        {"a\tb", 0, 0, "a\tb"},
        {"a\t\tc\t", 0, 0, "a\tc"},
        {"\tb", 0, 0, "b"},
        {"Done", Attr::CheckmarkShown | Attr::CheckmarkChecked, 0, "{F---:WingDings}\xFE{F---:-}Done"},
        {"Open", Attr::CheckmarkShown, 0, "{F---:WingDings}\xA8{F---:-}Open"},
        {"None", 0, Attr::CheckmarkShown, "{F---:WingDings} {F---:-}None"},
        {"Strong", Attr::Bold | Attr::Italic, 0, "{F---BI:-}Strong{F---:-}"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.caption);
        idea->SetCaption(test.caption);
        idea->SetAttributesRaw((idea->GetAttributes() & ~(Attr::CheckmarkShown | Attr::CheckmarkChecked |
                                                          Attr::Bold | Attr::Italic)) |
                               test.attributes);
        empty->SetAttributesRaw((empty->GetAttributes() & ~Attr::CheckmarkShown) | test.siblingAttributes);
        EXPECT_EQ(R(BuildSummaryLine(idea, note, 1024)), test.line);
    }
}

// A note fills at 102,400 characters: the summary goes on in a note directly below it with the
// same caption, and the topic changed into a note stays a topic holding both.
TEST_F(OutlineSummaryTest, ALongSummaryGoesOnInANoteBelowWithTheSameCaption)
{
    for (int n = 0; n < 6; ++n) {
        std::string body;
        for (int i = 0; i < 500; ++i)
            body += std::string(49, char('a' + i % 26)) + "\r"; // 25,000 characters a note
        AddNoteTo(work, "Long", body);
    }
    std::unique_ptr<CCollectionData> summary(BuildSummary(plan, true, options));
    ASSERT_EQ(summary->GetChildCount(1), 2);
    CDocData* first = summary->GetChild(1, 1)->AsDocument();
    CDocData* second = summary->GetChild(0, 1)->AsDocument();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetCaption(), "Plan");
    EXPECT_EQ(second->GetCaption(), "Plan");
    EXPECT_LE(first->GetTextRef().size(), kSummaryNoteRoom);
    const std::string all = first->GetTextRef() + second->GetTextRef();
    EXPECT_EQ(std::count(all.begin(), all.end(), 'z'), 6 * 19 * 49) << "every line of the notes, whole";
    EXPECT_NE(all.find("m1\rm2"), std::string::npos) << "the Memo written after the long note";

    summary.reset();
    const uint32_t stamp = plan->GetStamp();
    EXPECT_EQ(ConvertTopicToNote(plan, options), 1);
    ASSERT_EQ(root->GetChildCount(1), 1);
    CCollectionData* result = root->GetChild(0, 1)->AsCollection();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetChildCount(1), 2);
    EXPECT_EQ(result->GetCaption(), "Plan");
    EXPECT_EQ(result->GetStamp(), stamp);
}

// Changed into a note, a topic becomes the one note of its summary in its place (caption, stamp and
// delete lock kept), one undo step brings the topic with its children back; a topic without
// children becomes a note of its line; a read-only topic stays.
TEST_F(OutlineSummaryTest, ATopicChangedIntoANoteBecomesItsSummaryAndUndoBringsItBack)
{
    struct CSummaryNotes : ITopicNoteMaking {
        explicit CSummaryNotes(const COutlineSummaryOptions& options) : options(options) {}
        int ConvertTopicToNote(CCollectionData& topic) override { return ::ConvertTopicToNote(&topic, options); }
        const COutlineSummaryOptions& options;
    } summaryNotes(options);
    CScopedHost noteMaking(TopicsHost().noteMaking, &summaryNotes);
    AddTopicTo(root, "Above");
    plan->SetDeleteLock(true);
    const uint32_t stamp = plan->GetStamp();
    std::unique_ptr<CCollectionData> expected(BuildSummary(plan, false, options));
    const std::string text = expected->GetChild(0, 1)->AsDocument()->GetTextRef();

    EXPECT_EQ(plan->ConvertInto(ET_NOTE, 0), 1);
    ASSERT_EQ(root->GetChildCount(1), 2);
    CDocData* note = root->GetChild(0, 1)->AsDocument();
    ASSERT_NE(note, nullptr) << "the topic's place holds the note";
    EXPECT_EQ(note->GetCaption(), "Plan");
    EXPECT_EQ(note->GetStamp(), stamp);
    EXPECT_EQ(note->GetTextRef(), text);
    EXPECT_EQ(text.find("Plan"), std::string::npos) << "the topic's own line is left out";
    EXPECT_TRUE(note->HasAttr(Attr::DeleteLocked));

    ASSERT_TRUE(DoUndo());
    CCollectionData* back = root->GetChild(0, 1)->AsCollection();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetCaption(), "Plan");
    EXPECT_EQ(back->GetChildCount(1), 3);
    EXPECT_TRUE(back->HasAttr(Attr::DeleteLocked));
    back->SetDeleteLock(false);

    CCollectionData* lone = root->GetChild(1, 1)->AsCollection();
    lone->SetAttributesRaw(lone->GetAttributes() | Attr::Bold);
    EXPECT_EQ(lone->ConvertInto(ET_NOTE, 0), 1);
    CDocData* line = root->GetChild(1, 1)->AsDocument();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(R(line->GetTextRef()), "{F---B:-}Above$");

    back->SetReadOnly(true);
    EXPECT_EQ(back->ConvertInto(ET_NOTE, 0), 1);
    EXPECT_EQ(root->GetChild(0, 1), back);
    back->SetReadOnly(false);
}
