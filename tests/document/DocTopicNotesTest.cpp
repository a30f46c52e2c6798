// Notes of imported text appended to a topic, and the text tickler of a note.

#include "topics/TopicFixture.h"

#include "document/DocData.h"
#include "document/DocReadable.h"
#include "elements/ElemTickler.h"
#include "foundation/DateUtil.h"
#include "support/ScopedHost.h"
#include "topics/TopicsHost.h"

namespace {

class DocTopicNotesTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        RegisterDocumentModel();
        topic = NewTopic("import");
        root->AppendChild(topic);
    }

    CScopedHost<ITopicNotes> notes{TopicsHost().notes, &DocumentTopicNotes()};
    CCollectionData* topic = nullptr;
};

TEST_F(DocTopicNotesTest, AppendedNotesTakeTheTextOrLeaveNothingBehind)
{
    const uint8_t format[3] = {50, 10, 0};
    ASSERT_EQ(topic->AppendNoteFromText("first line\nsecond", format, "/old/cards.zq", 1), 1);
    ASSERT_EQ(topic->GetChildCount(0), 1);
    CDocData* note = topic->GetChild(0, 0)->AsDocument();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(R(note->GetTextRef()), "first line\rsecond$");
    EXPECT_EQ(note->GetRect().bottom - note->GetRect().top, 20);

    // A list card of the old format is no note: the import refuses it and the topic stays as it was.
    EXPECT_EQ(topic->AppendNoteFromText("[STACKNAMES]\none", format, "/old/cards.zq", 2), 0);
    EXPECT_EQ(topic->GetChildCount(0), 1);

    CElementData* sized = topic->AppendSizedNote("record", SIZE{120, 15});
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->GetParentElement(), topic);
    const RECT r = sized->GetRect();
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 120);
    EXPECT_EQ(r.bottom, 30);
    EXPECT_EQ(R(sized->AsDocument()->GetTextRef()), "record$");
}

TEST_F(DocTopicNotesTest, ANoteIsDueByItsCaptionOrItsText)
{
    const DateTimeSettings saved = *GetDateTimeSettings();
    SetDateTimeSettings(BuildDateTimeSettings("dd.mm.yyyy", "", 1, ".", true, true, "AM", "PM", ":"));
    struct Case {
        const char* caption;
        const char* text;
        bool due;
    };
    for (const Case& c : {Case{"** 01.02.2026", "", true}, Case{"plain", "call\r** 31.01.2026", true},
                          Case{"plain", "call ** 02.02.2026", false}, Case{"** 02.02.2026", "** 01.02.2026", true}}) {
        SCOPED_TRACE(c.caption + std::string(" / ") + c.text);
        auto* note = new CDocData;
        note->SetCaption(c.caption);
        note->InsertTextAt(0, c.text);
        topic->AppendChild(note);
        EXPECT_EQ(topic->MarkDueTextTicklers(CCalDate(1, 2, 2026)), c.due);
        EXPECT_EQ(note->HasState(State::SearchHit1), c.due);
        topic->RemoveChild(note, true);
    }
    SetDateTimeSettings(saved);
}

} // namespace
