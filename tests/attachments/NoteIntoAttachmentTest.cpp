// A note changed into an Attachment item holding it as an RTF file, with undo; the attachment
// question before a note's own attachments are lost.
#include "topics/TopicFixture.h"

#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocumentHost.h"
#include "forms/CellFields.h"
#include "selector/RtfWriter.h"
#include "support/ScopedHost.h"
#include "support/TestMessageHost.h"

namespace {

// The program's writer of notes as RTF files.
class CNoteRtf : public IDocRtfWriter
{
public:
    bool RtfOfNote(CDocData& note, std::string& rtf) override
    {
        // An empty result counts as a failure and is told by the return value.
        rtf = RtfOfElement(&note);
        return !rtf.empty();
    }
};

class NoteIntoAttachmentTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        RegisterDocumentModel();
        RegisterAttachments();
        RegisterAttachmentItems();
        // Each question is recorded, then answered with Cancel or with the first button. The
        // lambda reads the cancel field at the time of the call, so a test can switch the answer
        // between two changes. at(0) throws if a question comes without buttons.
        messages.askWithButtons = [this](const std::string& text, const std::vector<CMessageButton>& buttons) {
            asked.push_back(text);
            return cancel ? int(Msg::IdCancel) : buttons.at(0).id;
        };
        // Topics on both sides put the note at index 1, where the item that replaces it and the
        // note brought back by undo must be found too.
        root->AppendChild(NewTopic("below"));
        note = new CDocData;
        root->AppendChild(note);
        root->AppendChild(NewTopic("above"));
    }
    void TearDown() override
    {
        // The undo and redo lists go first, while the tree their records can refer to still
        // stands. Both pointers to the root are set to null after the delete, so that no later
        // step of the teardown reaches the freed tree.
        ClearUndoList();
        ClearRedoList();
        delete root;
        root = nullptr;
        host.root = nullptr;
        ElementsHost().selectorFiles.Uninstall();
        DocumentHost().attachments.Uninstall();
        TopicTest::TearDown();
    }

    CScopedHost<INoteConversions> conversions{DocumentHost().conversions, &GetNoteCellFieldConversions()};
    // Must be declared before installedWriter: members are destroyed in reverse order, so the
    // scope that installs the writer ends while the writer still exists.
    CNoteRtf writer;
    CScopedHost<IDocRtfWriter> installedWriter{DocumentHost().rtfWriter, &writer};
    CTestMessageHost messages;
    std::vector<std::string> asked;
    bool cancel = false;
    CDocData* note = nullptr;
};

} // namespace

TEST_F(NoteIntoAttachmentTest, TheNoteBecomesAnRtfFileNamedByItsCaptionAndUndoesBack)
{
    // For "report.txt" the extension is dropped from the item's caption and replaced by .rtf in
    // the file name.
    struct Case {
        const char* caption;
        const char* itemCaption;
        const char* fileName;
    } const cases[] = {
        {"Minutes", "Minutes", "Minutes.rtf"},
        {"report.txt", "report", "report.rtf"},
        {"", "", "Note.rtf"},
    };
    // One note serves all the cases: each pass ends with an undo that puts the same object back at
    // index 1, ready for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        note->SetCaption(c.caption);
        note->SetText("Hello world\rsecond line", false);
        const uint32_t stamp = note->GetStamp();
        ASSERT_TRUE(note->CanChangeInto(ET_ATTACHMENT));
        ASSERT_EQ(note->ChangeInto(ET_ATTACHMENT, 0), 1);
        CAttachmentData* item = root->GetChild(1, 1)->AsAttachment();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetCaption(), c.itemCaption);
        EXPECT_EQ(item->GetStamp(), stamp);
        CSelectorFileAttachment* file = item->GetAttachment();
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->GetFileName(), c.fileName);
        const std::string* bytes = file->GetBytes();
        ASSERT_NE(bytes, nullptr);
        // Searching backwards from position 0 can match only at the very start, so this checks the
        // prefix of the file.
        EXPECT_EQ(bytes->rfind("{\\rtf1", 0), 0u);
        EXPECT_NE(bytes->find("Hello world"), std::string::npos);
        EXPECT_NE(bytes->find("second line"), std::string::npos);
        EXPECT_EQ(GetUndoStepName(), "Change into Attachment");
        EXPECT_TRUE(asked.empty()) << "a note without attachments is not asked about";

        ASSERT_TRUE(DoUndo());
        // The pointers are compared, so undo has to bring back the note object itself and not a
        // copy of it.
        ASSERT_EQ(root->GetChild(1, 1), note);
        EXPECT_EQ(root->GetChildCount(1), 3);
    }
}

TEST_F(NoteIntoAttachmentTest, AttachmentsAreAskedAboutAndCancelKeepsTheNote)
{
    note->SetCaption("With files");
    note->SetText("see the file", false);
    IDocAttachmentList* list = note->EnsureAttachments();
    ASSERT_NE(list, nullptr);
    const int number = list->AddVirtualFile("data.bin", "\x01\x02", false);
    ASSERT_GT(number, 0);
    // The command in the text refers to the attachment by the number the list gave it. Text and
    // record count are taken after this step, so they describe the note just before the change.
    note->InsertTextAt(0, FormatAttachmentCommand(number));
    ASSERT_EQ(list->GetCount(), 1);
    const std::string text = note->GetTextRef();
    const int records = GetUndoRecordCount();

    cancel = true;
    // A cancelled change answers 1 just as a finished one does. That nothing happened shows only
    // in the tree, where the note is still at index 1, and in the unchanged number of undo
    // records.
    EXPECT_EQ(note->ChangeInto(ET_ATTACHMENT, 0), 1);
    EXPECT_EQ(asked, std::vector<std::string>{"This item contains attachments which will be lost if you continue"});
    EXPECT_EQ(root->GetChild(1, 1), note);
    EXPECT_EQ(GetUndoRecordCount(), records);

    // From here the question is answered with its first button, which lets the change go on.
    cancel = false;
    ASSERT_EQ(note->ChangeInto(ET_ATTACHMENT, 0), 1);
    CAttachmentData* item = root->GetChild(1, 1)->AsAttachment();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetAttachment()->GetFileName(), "With files.rtf");
    // Undo gives the note back with its attachment.
    ASSERT_TRUE(DoUndo());
    ASSERT_EQ(root->GetChild(1, 1), note);
    EXPECT_EQ(note->GetTextRef(), text);
    ASSERT_NE(note->GetAttachments(), nullptr);
    EXPECT_EQ(note->GetAttachments()->GetCount(), 1);
}
