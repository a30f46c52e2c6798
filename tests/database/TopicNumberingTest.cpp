// The numbers and bullets a topic puts before its children's captions, and the numbering
// applied down a tree with its questions.

#include <memory>

#include "topics/TopicFixture.h"

#include "foundation/DisplayLine.h"
#include "support/TestMessageHost.h"
#include "forms/ListField.h"
#include "topics/ElementKinds.h"

namespace {

// Checks the prefixes that numbering styles give to children, and the command that sets numbering
// down a tree. A scripted dialog host stands in for the user: it keeps what it was asked and hands
// back answers set by the test. The fixture installs that host and a message handler for each test
// and puts the earlier dialog host back at the end. Tests write starting styles straight into the
// topic flags, so that the questions counted come from the call under test.
class CNumberingHost : public ITopicDialogs
{
public:
    bool AskBulletsAndNumbering(CNumberingRequest& request) override
    {
        // Copied before the answer overwrites the request, so a test can see what the dialog was
        // offered. With ok false the request goes back unchanged.
        presented = request;
        if (!ok) return false;
        request = answer;
        return true;
    }
    int AskNumberingChange(const std::string& text) override
    {
        questions.push_back(text);
        // Replies are used up from the front; when none are left the answer is Yes.
        const int reply = replies.empty() ? NumberingAnswer::Yes : replies.front();
        if (!replies.empty()) replies.erase(replies.begin());
        return reply;
    }
    CNumberingRequest presented, answer;
    bool ok = true;
    std::vector<std::string> questions;
    std::vector<int> replies;
};

class TopicNumberingTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        // Install hands back the host that was there before, which TearDown needs to restore it.
        previous = TopicsHost().dialogs.Install(&numbering);
        // The handler captures this and reads messageAnswer at the time of the call, so a test can
        // change the answer between two calls.
        messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return messageAnswer;
        };
    }
    void TearDown() override
    {
        TopicTest::TearDown();
        // The installed host is a member of this fixture, so it must be replaced before the
        // fixture is destroyed, or the topics code would keep a pointer to a dead object.
        TopicsHost().dialogs.Install(previous);
    }
    // A topic below the root with count children, the first one appended at index 0.
    CCollectionData* TopicWith(int count, const std::string& caption = "list")
    {
        CCollectionData* topic = NewTopic(caption);
        root->AppendChild(topic);
        for (int i = 0; i < count; ++i)
            topic->InsertChild(0, NewTopic("item"));
        return topic;
    }
    static void Number(CCollectionData* topic, int type, bool outline = false)
    {
        // The old style and outline bits are cleared first, because the new ones are or-ed in;
        // type 1 over an old 2 would otherwise give 3. The type is not masked, so it must fit into
        // the numbering bits.
        uint32_t flags = topic->GetTopicFlags() & ~(CCollectionData::TF_NUMBERING_MASK | CCollectionData::TF_OUTLINE_NUMBERING);
        flags |= uint32_t(type) << CCollectionData::TF_NUMBERING_SHIFT;
        if (outline) flags |= CCollectionData::TF_OUTLINE_NUMBERING;
        topic->SetTopicFlagsRaw(flags);
    }

    CNumberingHost numbering;
    ITopicDialogs* previous = nullptr;
    CTestMessageHost messages;
    std::vector<std::string> shown;
    int messageAnswer = Msg::IdOk;
};

std::string Bullet(uint8_t face, unsigned char glyph)
{
    std::string out;
    // Uses the same font marker function as display lines do, so a comparison with this text tests
    // the choice of face and glyph, not how the marker is written.
    DisplayLine::AppendFont(out, face);
    return out + char(glyph) + '\t';
}

} // namespace

TEST_F(TopicNumberingTest, EachStyleFormatsTheChildsPlaceFromTheTop)
{
    // The places tested go up to 294, so the topic needs at least that many children.
    CCollectionData* topic = TopicWith(300);
    struct Case {
        int style;
        int value;
        std::string prefix;
    } cases[] = {
        {1, 3, "3.\t"},        {2, 1, "1)\t"},         {8, 12, "(12)\t"},        {4, 27, "AA.\t"},
        {5, 27, "aa)\t"},      {6, 2, "(b)\t"},        {4, 261, "*.\t"},         {4, 260, "ZZZZZZZZZZ.\t"},
        {3, 14, "XIV.\t"},     {7, 294, "ccxciv.\t"},  {9, 4, "(iv)\t"},
        {17, 5, Bullet(DLF_SYMBOL, 0xB7)},           {19, 5, Bullet(DLF_WINGDINGS, 0x9F)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " " + std::to_string(c.value));
        Number(topic, c.style);
        // Places count from the top and indexes from the bottom: place 1 is index 299 and place
        // 294 is index 6.
        CElementData* child = topic->GetChild(topic->GetChildCount(1) - c.value, 1);
        EXPECT_EQ(child->GetLineNumberPrefix(false, true), c.prefix);
    }
    Number(topic, 0);
    EXPECT_EQ(topic->GetChild(0, 1)->GetLineNumberPrefix(false, true), "");
}

TEST_F(TopicNumberingTest, OutlineNumbersPutTheTopicsNumberFirstAndShowInTheLine)
{
    CCollectionData* outer = TopicWith(0, "outer");
    CCollectionData* second = NewTopic("second");
    outer->AppendChild(second);
    // AppendChild puts the later topic on top, so "first" has place 1 and "second" place 2; in the
    // same way b is second below a.
    outer->AppendChild(NewTopic("first"));
    second->AppendChild(NewTopic("b"));
    second->AppendChild(NewTopic("a"));
    Number(outer, 1);
    Number(second, 3, true);
    CElementData* b = second->GetChild(0, 1);
    EXPECT_EQ(b->GetLineNumberPrefix(false, false), "2.II.\t");
    // Same number as the line prefix, but ended by a space instead of a tab.
    EXPECT_EQ(b->GetOutlinePrefix(), "2.II. ");
    const std::string line = b->GetIndentedText(CSelectorLineContext{});
    EXPECT_NE(line.find("2.II."), std::string::npos);
    EXPECT_LT(line.find("2.II."), line.find('b', line.find("2.II.")));
}

TEST_F(TopicNumberingTest, SubtopicsAreAskedWhenTheirNumberingDiffers)
{
    struct Case {
        const char* name;
        std::vector<int> replies;
        std::vector<int> typesAfter; // the three subtopics, top down
        size_t questions;
        int answer;
    } cases[] = {
        {"yes each", {NumberingAnswer::Yes, NumberingAnswer::Yes}, {1, 1, 1}, 2, 1},
        {"yes to all", {NumberingAnswer::YesToAll}, {1, 1, 1}, 1, 1},
        {"no to all", {NumberingAnswer::NoToAll}, {3, 1, 3}, 1, 1},
        {"cancel", {NumberingAnswer::Cancel}, {3, 0, 3}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCollectionData* top = TopicWith(0, c.name);
        std::vector<CCollectionData*> subs;
        for (int type : {3, 0, 3}) {
            CCollectionData* sub = NewTopic("sub");
            top->InsertChild(0, sub);
            Number(sub, type);
            subs.push_back(sub);
        }
        top->SetExpanded(true);
        // The host serves every case of the loop, so questions from the case before must go or the
        // count would be wrong.
        numbering.questions.clear();
        numbering.replies = c.replies;
        EXPECT_EQ(top->SetNumbering(1, false, true, false), c.answer);
        // Holds for the cancelled case too: the topic's own style is set before the subtopics are
        // asked about, and cancelling does not take it back.
        EXPECT_EQ(top->GetChildNumbering(), 1);
        std::vector<int> types;
        for (CCollectionData* sub : subs) types.push_back(sub->GetChildNumbering());
        EXPECT_EQ(types, c.typesAfter);
        EXPECT_EQ(numbering.questions.size(), c.questions);
        if (!numbering.questions.empty()) {
            EXPECT_EQ(numbering.questions[0],
                      "Topic \"sub\" has a different numbering type.\nWould you like to set new numbering type?");
        }
    }
}

TEST_F(TopicNumberingTest, TheCommandStoresBulletsWithoutOutlineAndUndoesBack)
{
    CCollectionData* topic = TopicWith(2);
    Number(topic, 2, true);
    numbering.answer.type = 16 + 4;
    // Outline is asked for along with a bullet type on purpose; the command must drop it, although
    // the topic had outline numbering before.
    numbering.answer.outline = true;
    ASSERT_EQ(topic->BulletsAndNumberingCommand(), 1);
    EXPECT_EQ(numbering.presented.type, 2);
    EXPECT_TRUE(numbering.presented.outline);
    EXPECT_EQ(topic->GetChildNumbering(), 20);
    EXPECT_FALSE(topic->HasOutlineNumbering());
    EXPECT_TRUE(shown.empty());

    ASSERT_TRUE(DoUndo());
    // Fetches the topic from the root again, so the check does not rely on the undo keeping the
    // same object.
    CCollectionData* back = root->GetChild(0, 1)->AsCollection();
    EXPECT_EQ(back->GetChildNumbering(), 2);
    EXPECT_TRUE(back->HasOutlineNumbering());
}

TEST_F(TopicNumberingTest, TheRootAsksFirstBecauseItCannotBeUndone)
{
    numbering.answer.type = 1;
    // The dialog host would still accept, so only the refused message can be what stops this first
    // call.
    messageAnswer = Msg::IdCancel;
    EXPECT_EQ(root->BulletsAndNumberingCommand(), 0);
    EXPECT_EQ(shown, std::vector<std::string>{"This operation cannot be undone."});
    EXPECT_EQ(root->GetChildNumbering(), 0);
    messageAnswer = Msg::IdOk;
    EXPECT_EQ(root->BulletsAndNumberingCommand(), 1);
    EXPECT_EQ(root->GetChildNumbering(), 1);
    EXPECT_EQ(GetUndoRecordCount(), 0);
}

TEST_F(TopicNumberingTest, APrintedCaptionCarriesItsOutlineNumberAndFieldsPrintNone)
{
    CCollectionData* outer = TopicWith(0, "outer");
    CCollectionData* second = NewTopic("second");
    outer->AppendChild(second);
    outer->AppendChild(NewTopic("first"));
    // Held by a unique_ptr because the field is never given to a parent that would own it.
    auto field = std::make_unique<CComboBoxField>();
    field->SetCaption("Choice");
    CCollectionData* a = NewTopic("a");
    second->AppendChild(a);
    Number(outer, 1);
    Number(second, 3, true);
    EXPECT_EQ(second->GetPrintCaptionText(), "2. second");
    EXPECT_EQ(a->GetPrintCaptionText(), "2.I. a");
    EXPECT_EQ(field->GetPrintCaptionText(), "") << "a field prints no heading";
    Number(outer, 0);
    // The number in a topic's own caption comes from its parent's style. "second" still has style
    // 3, but that is for its children, so it prints without a number once outer has none.
    EXPECT_EQ(second->GetPrintCaptionText(), "second");
}
