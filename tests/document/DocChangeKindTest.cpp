// A note changed into a topic: named by its line, holding the pieces between note delimiters or
// the outline of its paragraphs, asked about first when attachments would be lost, and undone
// as one step.
#include "topics/TopicFixture.h"

#include "DocAttachmentDouble.h"
#include "document/DocData.h"
#include "document/DocReadable.h"
#include "document/DocUndo.h"
#include "elements/ElemTypes.h"
#include "support/TestMessageHost.h"

namespace {

// The fixture adds the document model to the topic tests and gives each test a root to hang notes
// under. Attachment hosts and undo hooks are reached through process-wide accessors, so whatever a
// test installs there has to be gone before the next one starts.
class ChangeKindTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        RegisterDocumentModel();
    }
    void TearDown() override
    {
        // The hooks and the attachment host are cleared before the base class tears down the
        // topics, the reverse of the order in SetUp.
        UndoAttachmentOps() = CUndoAttachmentOps();
        DocumentHost().attachments.Uninstall();
        TopicTest::TearDown();
    }
    CDocData* AddNote(const std::string& caption, const std::string& readable)
    {
        auto* note = new CDocData;
        note->SetCaption(caption);
        // The readable text ends in $, which D turns into the end marker. That last byte is cut
        // off before the insertion, so "$" alone inserts nothing and gives an empty note.
        const std::string text = D(readable);
        note->InsertTextAt(0, text.substr(0, text.size() - 1));
        root->AppendChild(note);
        return note;
    }
    // The tree below a topic in line order, one level deeper indented by two blanks.
    static void Outline(CElementData* item, std::vector<std::string>& out, int depth = 0)
    {
        // Children are walked from the highest index down, because the last child is the first
        // line; an upward loop would list a, b, c as c, b, a.
        for (int i = item->GetChildCount() - 1; i >= 0; --i) {
            CElementData* child = item->GetChildAt(i);
            out.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + child->GetCaption());
            Outline(child, out, depth + 1);
        }
    }
    CElementData* Only()
    {
        // A wrong count is reported here and answered with null, so callers must test the result
        // before using it.
        EXPECT_EQ(root->GetChildCount(), 1);
        return root->GetChildCount() == 1 ? root->GetChildAt(0) : nullptr;
    }
};

} // namespace

TEST_F(ChangeKindTest, NotesBecomeTopicsByTheirText)
{
    struct Case { const char* caption; const char* text; const char* topic; std::vector<std::string> tree; };
    // An empty caption takes the note's line as the topic's name and leaves no child; with a
    // caption the line becomes a child, without its font command. In Outline the left indent of
    // 0.50 puts b below a, and the zero indent brings c back up. In Pieces the text before the
    // first -- becomes a child without a name.
    const Case cases[] = {
        {"Empty", "$", "Empty", {}},
        {"", "Shopping list$", "Shopping list", {}},
        {"Plans", "one {F---B:-}line$", "Plans", {"one line"}},
        {"Outline", "a\r{LL050000}b\r{LL000000}c$", "Outline", {"a", "  b", "c"}},
        {"Pieces", "first\r--Second\rtext\r--Third$", "Pieces", {"", "Second", "Third"}},
    };
    for (const Case& c : cases) {
        root->DeleteAllChildren();
        CDocData* note = AddNote(c.caption, c.text);
        // The stamp is read before the conversion, since the note may be replaced by it; from
        // there on the test goes through the tree and not through the old pointer.
        const uint32_t stamp = note->GetStamp();
        EXPECT_EQ(note->ConvertInto(ET_TOPIC, 0), 1) << c.text;
        CElementData* topic = Only();
        ASSERT_NE(topic, nullptr);
        EXPECT_EQ(topic->GetTypeCode(), ET_TOPIC) << c.text;
        EXPECT_EQ(topic->GetCaption(), c.topic) << c.text;
        EXPECT_EQ(topic->GetStamp(), stamp) << c.text;
        std::vector<std::string> tree;
        Outline(topic, tree);
        EXPECT_EQ(tree, c.tree) << c.text;
    }
}

TEST_F(ChangeKindTest, UndoBringsTheNoteBack)
{
    AddNote("N", "a\rb$");
    root->GetChildAt(0)->ConvertInto(ET_TOPIC, 0);
    ASSERT_EQ(root->GetChildAt(0)->GetTypeCode(), ET_TOPIC);
    // A single undo has to bring back the whole note, text included. The note is then looked up in
    // the tree again, because the topic stood in its place.
    ASSERT_TRUE(DoUndo());
    ASSERT_EQ(root->GetChildCount(), 1);
    CDocData* back = root->GetChildAt(0)->AsDocument();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(R(back->GetTextRef()), "a\rb$");
}

TEST_F(ChangeKindTest, AttachmentsThatWouldBeLostAreAskedAbout)
{
    CDocData* note = AddNote("N", "a\rb$");
    CNamedFilesHost files;
    auto* list = dynamic_cast<CNamedFilesList*>(note->EnsureAttachments());
    ASSERT_NE(list, nullptr);
    list->AddNamed("x.bin");
    // The note gets both an entry in its list and the command for attachment 1 in its text.
    note->InsertTextAt(0, FormatAttachmentCommand(1));
    CTestMessageHost messages;
    int asked = 0;
    int answer = Msg::IdCancel;
    // The answer is captured by reference, so the same handler first cancels and later, once
    // answer is changed, presses the first button.
    messages.askWithButtons = [&](const std::string& text, const std::vector<CMessageButton>& buttons) {
        ++asked;
        EXPECT_EQ(text, "This item contains attachments which will be lost if you continue");
        EXPECT_EQ(buttons.size(), 2u);
        return answer == Msg::IdCancel ? Msg::IdCancel : buttons[0].id;
    };
    // A cancelled question must leave no trace: the result is 0, the very same note object is
    // still the child, and no undo step has been opened.
    EXPECT_EQ(note->ConvertInto(ET_TOPIC, 0), 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(root->GetChildAt(0), note);
    EXPECT_EQ(GetUndoStepName(), "");
    answer = Msg::IdOk;
    EXPECT_EQ(note->ConvertInto(ET_TOPIC, 0), 1);
    EXPECT_EQ(root->GetChildAt(0)->GetTypeCode(), ET_TOPIC);
}
