// Caption lookups, the text-tickler search of a subtree and the keyword colouring walk.

#include "TopicFixture.h"

#include "elements/ElemTickler.h"
#include "foundation/DateUtil.h"
#include "platform/Types.h"
#include "support/TestMessageHost.h"

namespace {

class TopicTextSearchTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        m_dates = *GetDateTimeSettings();
        SetDateTimeSettings(BuildDateTimeSettings("dd.mm.yyyy", "", 1, ".", true, true, "AM", "PM", ":"));
        m_ticklers = GetTicklerOptions();
    }
    void TearDown() override
    {
        GetTicklerOptions() = m_ticklers;
        SetDateTimeSettings(m_dates);
        TopicTest::TearDown();
    }
    static bool HitBit(CElementData* item) { return item->HasState(State::SearchHit1); }

    DateTimeSettings m_dates;
    CTicklerOptions m_ticklers;
};

TEST_F(TopicTextSearchTest, CaptionLookupsIgnoreCaseAndCountFromTheTop)
{
    // root, top down: "Alpha", "beta" (holding "ALPHA", "Gamma"), "alpha"
    CCollectionData* beta = NewTopic("beta");
    root->AppendChild(NewLink("alpha"));
    root->AppendChild(beta);
    root->AppendChild(NewLink("Alpha"));
    beta->AppendChild(NewLink("Gamma"));
    beta->AppendChild(NewLink("ALPHA"));
    CElementData* top = root->GetChild(2, 1);
    CElementData* bottom = root->GetChild(0, 1);

    struct Case {
        int n;
        bool exact;
        CElementData* found;
    };
    for (const Case& c : {Case{1, false, top}, Case{2, false, bottom}, Case{3, false, bottom}, Case{3, true, nullptr}}) {
        SCOPED_TRACE(testing::Message() << c.n << " " << c.exact);
        EXPECT_EQ(root->FindChildByCaption("ALPHA", 1, c.n, c.exact), c.found);
    }
    EXPECT_EQ(root->FindChildByCaption("delta", 1, 1, false), nullptr);
    EXPECT_EQ(root->FindChildByCaption("Alph", 1, 1, false), nullptr);

    EXPECT_EQ(root->FindDescendantByCaption("gamma", 1), beta->GetChild(0, 1));
    // A topic is searched before the children below it.
    top->SetCaption("other");
    EXPECT_EQ(root->FindDescendantByCaption("alpha", 1), beta->GetChild(1, 1));
    EXPECT_EQ(root->FindDescendantByCaption("none", 1), nullptr);
}

struct TicklerCase {
    const char* text;
    CCalDate date;
    bool due;
};

class TextTickler : public TopicTextSearchTest, public ::testing::WithParamInterface<TicklerCase>
{
};

TEST_P(TextTickler, IsDueOnItsDateAndAfter)
{
    EXPECT_EQ(TextHasDueTickler(GetParam().text, GetParam().date), GetParam().due) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextTickler,
    ::testing::Values(TicklerCase{"call ** 05.03.2026", CCalDate(5, 3, 2026), true},
                      TicklerCase{"call ** 05.03.2026", CCalDate(6, 3, 2026), true},
                      TicklerCase{"call ** 05.03.2026", CCalDate(4, 3, 2026), false},
                      TicklerCase{"**05.03.2026 without the blank", CCalDate(5, 3, 2026), true},
                      // a marker without a date is passed over for the next one
                      TicklerCase{"** soon, ** 01.02.2026", CCalDate(1, 2, 2026), true},
                      TicklerCase{"** soon", CCalDate(1, 2, 2026), false},
                      TicklerCase{"* 01.02.2026", CCalDate(1, 2, 2026), false},
                      // commands between the characters are skipped
                      TicklerCase{"x\x01" "F1\x02**\x01" "F2\x02 01.02.2026", CCalDate(1, 2, 2026), true},
                      TicklerCase{"", CCalDate(1, 2, 2026), false}));

TEST_F(TopicTextSearchTest, TheMarkerCharacterIsTheSetting)
{
    GetTicklerOptions().textMarker = '#';
    EXPECT_TRUE(TextHasDueTickler("## 01.02.2026", CCalDate(1, 2, 2026)));
    EXPECT_FALSE(TextHasDueTickler("** 01.02.2026", CCalDate(1, 2, 2026)));
}

TEST_F(TopicTextSearchTest, ATopicKeepsOnlyItsCaptionsResultWhileAChildIsDue)
{
    CCollectionData* topic = NewTopic("plain");
    CFileLinkData* due = NewLink("** 01.02.2026");
    CFileLinkData* later = NewLink("** 01.03.2026");
    root->AppendChild(topic);
    topic->AppendChild(later);
    topic->AppendChild(due);
    later->SetStateBits(State::SearchHit1, true);

    EXPECT_TRUE(root->MarkDueTextTicklers(CCalDate(1, 2, 2026)));
    EXPECT_FALSE(HitBit(root));
    EXPECT_FALSE(HitBit(topic));
    EXPECT_TRUE(HitBit(due));
    EXPECT_FALSE(HitBit(later)); // cleared by the search that found it not due

    topic->SetCaption("** 31.01.2026");
    EXPECT_TRUE(root->MarkDueTextTicklers(CCalDate(1, 2, 2026)));
    EXPECT_TRUE(HitBit(topic));
    EXPECT_FALSE(root->MarkDueTextTicklers(CCalDate(1, 1, 2026)));
    EXPECT_FALSE(HitBit(topic));
}

// The walk's visits, and a stop after a number of them.
class CRecordingVisitor : public ITextItemVisitor
{
public:
    bool IsStopped() override { return stopAfter >= 0 && int(visited.size()) >= stopAfter; }
    void Colorize(CElementData* text) override { visited.push_back(text->GetCaption()); }
    std::vector<std::string> visited;
    int stopAfter = -1;
};

// A note and a text field stand in by their type codes; the walk asks no more of them.
class CTypedItem : public CElementData
{
public:
    CTypedItem(int typeCode, const std::string& caption) : m_typeCode(typeCode) { SetCaption(caption); }
    int GetTypeCode() const override { return m_typeCode; }

private:
    int m_typeCode;
};

// A plain topic that takes the stand-ins, which the factory does not make here.
class CHolder : public CCollectionData
{
public:
    explicit CHolder(const std::string& caption) { SetCaption(caption); }
    bool CanAcceptChild(CElementData*) override { return true; }
};

TEST_F(TopicTextSearchTest, ColouringWalkReachesNotesAndMessageFieldsBelowPlainTopics)
{
    // top down: note "n1", topic (note "n2", field "Message", field "Other"), read-only topic
    // (note "hidden"), note "n3"
    auto* scope = new CHolder("scope");
    auto* topic = new CHolder("topic");
    auto* locked = new CHolder("locked");
    root->AppendChild(scope);
    scope->AppendChild(new CTypedItem(ET_NOTE, "n3"));
    scope->AppendChild(locked);
    scope->AppendChild(topic);
    scope->AppendChild(new CTypedItem(ET_NOTE, "n1"));
    topic->AppendChild(new CTypedItem(ET_TEXT_FIELD, "Other"));
    topic->AppendChild(new CTypedItem(ET_TEXT_FIELD, "Message"));
    topic->AppendChild(new CTypedItem(ET_NOTE, "n2"));
    locked->AppendChild(new CTypedItem(ET_NOTE, "hidden"));
    locked->SetAttributesRaw(locked->GetAttributes() | Attr::ReadOnly);
    ASSERT_EQ(scope->GetChildCount(0), 4);

    CTestMessageHost messages; // the read-only topic tells why it is skipped
    messages.showMessage = [](const std::string&, unsigned) { return Msg::IdOk; };
    CRecordingVisitor all;
    scope->UpdateTextItems(all);
    EXPECT_EQ(all.visited, (std::vector<std::string>{"n1", "n2", "Message", "n3"}));

    CRecordingVisitor stopped;
    stopped.stopAfter = 2;
    scope->UpdateTextItems(stopped);
    EXPECT_EQ(stopped.visited, (std::vector<std::string>{"n1", "n2"}));
}

} // namespace
