// Notes of imported text appended to a topic, and the text tickler of a note.

#include "topics/TopicFixture.h"

#include <algorithm>

#include "document/DocData.h"
#include "document/DocReadable.h"
#include "elements/ElemTickler.h"
#include "elements/ElementsHost.h"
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

// A "Korvane Element" block of another program: its notes come in repaired as loaded ones do,
// and a block that is refused leaves the current item and the filter mode as they were.
TEST_F(DocTopicNotesTest, ANoteOfAnOutsideElementBlockIsRepairedAndARefusedBlockChangesNothing)
{
    auto* note = new CDocData;
    note->SetCaption("pasted");
    note->SetText(std::string("abcdefgh") + "\x17", false);
    topic->AppendChild(note);
    std::vector<BYTE> block;
    ASSERT_TRUE(WriteElementBlock(note, 0, block));
    const std::string plain = "abcdefgh";
    auto at = std::search(block.begin(), block.end(), plain.begin(), plain.end());
    ASSERT_NE(at, block.end());
    at[1] = '\0';   // a NUL byte
    at[3] = '\x17'; // the end marker in the middle
    std::unique_ptr<CElementData> read(ReadElementFromGlobalMemory(block, 93));
    ASSERT_NE(read, nullptr);
    const std::string text = read->AsDocument()->GetTextRef();
    EXPECT_EQ(text.find('\0'), std::string::npos) << R(text);
    EXPECT_EQ(text.find('\x17'), text.size() - 1) << R(text);
    EXPECT_EQ(std::count(text.begin(), text.end(), 'h'), 1) << R(text);

    // The record marked current (as a copy of the current item is): cut short, the block is refused.
    CElementData::CurrentElement = nullptr;
    note->MakeCurrent(false, false, 0);
    ASSERT_EQ(CElementData::CurrentElement, note);
    std::vector<BYTE> current;
    ASSERT_TRUE(WriteElementBlock(note, 0, current));
    CElementData::CurrentElement = nullptr;
    current.resize(current.size() - 3);
    struct FilterModeRecorder : CTestTopicHost {
        void SetFilterModeFlag(bool) override { ++set; }
        int set = 0;
    } recorder;
    recorder.root = root;
    CScopedHost<IElementHost> recording{ElementsHost().application, &recorder};
    EXPECT_EQ(ReadElementFromGlobalMemory(current, 93), nullptr);
    EXPECT_EQ(CElementData::CurrentElement, nullptr);
    EXPECT_EQ(recorder.set, 0) << "a refused read leaves the filter mode alone";
}
