// Notes with attachments: their text forms and their comparison.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "attachments/AttachmentFixture.h"
#include "attachments/FileLinkData.h"
#include "document/DocEditDoubles.h"
#include "document/DocFind.h"
#include "document/DocUndo.h"
#include "topics/TopicFixture.h"
#include "document/DocCmd.h"
#include "elements/ElemTypes.h"

namespace {

class NoteOps : public NoteAttachmentTest
{
};

// Attachments made here share one file name, so two of them can differ only in their bytes.
std::unique_ptr<CFileAttachment> Attachment(const std::string& bytes)
{
    auto a = std::make_unique<CFileAttachment>();
    a->SetFileName("f.bin");
    a->SetBytes(bytes);
    return a;
}

} // namespace

TEST_F(NoteOps, TextForms)
{
    CNumberCmd number;
    number.SetField("1.", 0);
    number.SetIndent(1.625);
    CCommentCmd link(CK_HYPERLINK);
    link.SetField("site", 0);
    link.SetField("http://example.org", 1);
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows
    // it: written in one piece, \x01A01 would be read as a single character code.
    doc.SetRaw(number.GetText() + "ab{F---B:-}c\r" + link.GetText() + "\x01" "A01\x02" "\x17", 0);
    List().AddAttachment(Attachment("x"));
    // A limit of -1 gives the whole text, while the 3 in the next call cuts it after three raw
    // characters.
    EXPECT_EQ(R(doc.GetText(TF_RAW | TF_WHOLE, -1)), R(doc.GetTextRef()));
    EXPECT_EQ(R(doc.GetText(TF_RAW | TF_WHOLE | TF_NO_END, 3)), R(doc.GetTextRef().substr(0, 3)));
    const std::string clean = doc.GetText(TF_RAW | TF_WHOLE | TF_CLEAN | TF_NO_END, -1);
    EXPECT_EQ(clean.find("\x01" "A"), std::string::npos);
    EXPECT_NE(clean.back(), '\x17');
    // The display form shows the number's field padded to eight characters, the link's field 0
    // without the address in field 1, and nothing for the attachment or the end mark. The brace
    // group stays as plain text. With TF_CLEAN the \r comes out as \r\n.
    EXPECT_EQ(doc.GetText(TF_DISPLAY | TF_WHOLE, -1), "1.      ab{F---B:-}c\rsite");
    EXPECT_EQ(doc.GetText(TF_DISPLAY | TF_WHOLE | TF_CLEAN, -1), "1.      ab{F---B:-}c\r\nsite");
    EXPECT_EQ(doc.GetText(TF_DISPLAY | TF_SELECTION, -1), "");
    // Anchor and caret are offsets into the raw text, so the selection has to start behind the
    // whole number command. The two characters picked hold no command, hence the display and raw
    // forms agree.
    doc.SetAnchor(static_cast<int32_t>(number.GetText().size()));
    doc.SetCaret(doc.GetAnchor() + 2);
    EXPECT_EQ(doc.GetText(TF_DISPLAY | TF_SELECTION, -1), "ab");
    EXPECT_EQ(doc.GetText(TF_RAW | TF_SELECTION, -1), "ab");
}


TEST_F(NoteOps, NotesCompareTheirTextsAndTheBytesOfTheirAttachments)
{
    TestDoc other;
    doc.SetRaw(D("a{A01}b$"), 0);
    other.SetRaw(D("a{A02}b$"), 0);
    List().AddAttachment(Attachment("same"));
    auto* theirs = dynamic_cast<CAttachmentList*>(other.EnsureAttachments());
    ASSERT_NE(theirs, nullptr);
    // The same bytes now sit under number 1 in one note and under number 2 in the other. The notes
    // are equal although their commands name different numbers, and "x", which the other note's
    // text doesn't mention, plays no part in the result.
    theirs->AddAttachment(Attachment("x"));
    theirs->AddAttachment(Attachment("same"));
    EXPECT_TRUE(doc.IsSameAs(&other));
    // Both texts stay as they were; only the bytes behind {A02} change, and that is enough to make
    // the notes differ.
    theirs->FindFile(2)->SetBytes("different");
    EXPECT_FALSE(doc.IsSameAs(&other));
    other.SetRaw(D("a{A01}c$"), 0);
    EXPECT_FALSE(doc.IsSameAs(&other));
}


namespace {

class NoteReplaceTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        RegisterDocumentModel();
        RegisterAttachments();
        note = new TestDoc;
        root->AppendChild(note);
        // The undo object is a global built on this note, so it has to be made after the note, and
        // TearDown deletes it before the base class takes the tree down. Setting it to null there
        // keeps the next test from meeting a dangling pointer.
        theDocUndoRedo = new doc_undo_redo(note);
    }
    void TearDown() override
    {
        delete theDocUndoRedo;
        theDocUndoRedo = nullptr;
        UndoAttachmentOps() = CUndoAttachmentOps();
        DocumentHost().attachments.Uninstall();
        TopicTest::TearDown();
    }
    int Replace(const std::string& key, const std::string& replacement, uint32_t& flags)
    {
        // The hit bit is set before each call, so a second replacement doesn't depend on the state
        // the first one left. The flags come in by reference, which is why the test gives them
        // their value anew each time.
        note->SetSearchHitBits(State::SearchHit1);
        search.GetKey().SetKey(key);
        std::string r = replacement;
        return note->FindReplace(&search, r, flags);
    }

    TestDoc* note = nullptr;
    CSearchQuery search;
};

// The notes' own attachment list: a replacement that would make a name leave the attachment
// folder is refused and not counted.
TEST_F(NoteReplaceTest, AttachmentNamesOfTheNotesListStayInsideTheFolder)
{
    auto* list = dynamic_cast<CAttachmentList*>(note->EnsureAttachments());
    ASSERT_NE(list, nullptr);
    auto attachment = std::make_unique<CFileAttachment>();
    attachment->SetFileName("report.txt");
    attachment->SetBytes("data");
    const int number = list->AddAttachment(std::move(attachment));
    // The fixed 0 makes a two-digit command from a one-digit number, for example {A01} for 1.
    const std::string text = "{A0" + std::to_string(number) + "} report$";

    note->Set(text);
    uint32_t flags = FRF_TEXTS | FRF_REPLACE_ALL;
    // The key stands once in the text and once in the file name. Replacing it in the name would
    // give "../up.txt", so that one is refused and the count is 1, not 2.
    EXPECT_EQ(Replace("report", "../up", flags), 1); // the text's word only
    std::string name;
    ASSERT_TRUE(list->GetFileName(number, name));
    EXPECT_EQ(name, "report.txt");

    flags = FRF_TEXTS | FRF_REPLACE_ALL;
    // The word in the text was changed by the first call, so "report" is left only in the file
    // name and the count is 1 again.
    EXPECT_EQ(Replace("report", "summary", flags), 1); // the name only
    ASSERT_TRUE(list->GetFileName(number, name));
    EXPECT_EQ(name, "summary.txt");
    const std::string* bytes = list->FindFile(number)->GetBytes();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(*bytes, "data") << "a renamed attachment keeps its contents";
}

// A folder link's entries are files, not items: it is passed over whole; a file manager has its
// caption replaced but not its entries.
TEST_F(NoteReplaceTest, AFolderLinkIsSkippedAndAFileManagerReplacesOnlyItsCaption)
{
    // Kept outside the tree: a topic takes no folder link without a folder.
    auto linkOwner = std::make_unique<CFolderLinkData>();
    auto managerOwner = std::make_unique<CFileManagerData>();
    CFolderLinkData* link = linkOwner.get();
    CFileManagerData* manager = managerOwner.get();
    link->SetCaption("apple link");
    manager->SetCaption("apple files");
    // The casts give both pointers one type, without which the braced list could not be deduced.
    for (CCollectionData* holder : {static_cast<CCollectionData*>(link), static_cast<CCollectionData*>(manager)}) {
        auto* entry = new CDocData;
        entry->SetCaption("apple entry");
        holder->AppendChild(entry);
        // Entry and holder both get the hit bit and both captions contain the key, so an entry
        // left alone was passed over by rule and not for want of a match.
        entry->SetSearchHitBits(State::SearchHit1);
        holder->SetSearchHitBits(State::SearchHit1);
    }
    search.GetKey().SetKey("apple");
    std::string replacement = "pear";
    uint32_t flags = FRF_CAPTIONS | FRF_REPLACE_ALL;
    EXPECT_EQ(link->FindReplace(&search, replacement, flags), 0);
    EXPECT_EQ(link->GetCaption(), "apple link");
    EXPECT_EQ(link->GetChild(0, 1)->GetCaption(), "apple entry");
    EXPECT_EQ(manager->FindReplace(&search, replacement, flags), 1);
    EXPECT_EQ(manager->GetCaption(), "pear files");
    EXPECT_EQ(manager->GetChild(0, 1)->GetCaption(), "apple entry");
}

} // namespace
