/*
 * Moves attachments between a data file and its folder of copies, then searches the raw saved
 * bytes to see where the contents ended up. The fixture builds a topic with a note holding two
 * attachments and makes the note the current element, which is what the storage commands act on.
 * Tests therefore set the current element or the selection before sending a command, and save the
 * file before looking into it. The last test covers the switch for showing formatting codes.
 */
#include "commands/AttachmentStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "commands/CommandFrame.h"
#include "commands/TestCommandSelector.h"
#include "datafiles/AttachmentFolder.h"
#include "datafiles/JournalFixture.h"
#include "attachments/Attachment.h"
#include "document/DocData.h"
#include "views/DocLayout.h"

namespace {

namespace fs = std::filesystem;

const std::string kFirst = "FIRST-BYTES-1507";
const std::string kSecond = "SECOND-BYTES-1508";

// Looks for the phrase as one unbroken run, so it finds an attachment only if its bytes are stored
// as they are.
bool Holds(const std::vector<char>& bytes, const std::string& phrase)
{
    return std::search(bytes.begin(), bytes.end(), phrase.begin(), phrase.end()) != bytes.end();
}

// A saved data file "att.kvb" with a topic holding a note with two attachments kept inside it.
class AttachmentStorageTest : public journal_test::DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        RegisterDocumentModel();
        RegisterAttachments();
        m_messageHost.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdOk;
        };
        file = MakeFile("att.kvb");
        topic = Topic("Inbox");
        file->AppendChild(topic);
        note = new CDocData;
        note->SetCaption("Note");
        topic->AppendChild(note);
        note->SetText("ab", false);
        // Both files go in at caret 1, so their numbers, 1 for src_one.txt and 2 for src_two.txt,
        // follow the order of insertion and not their place in the text.
        for (const auto& [name, bytes] : {std::pair{"one.txt", kFirst}, std::pair{"two.txt", kSecond}}) {
            const fs::path source = Path(std::string("src_") + name);
            datafile_test::WriteBytes(source, std::vector<char>(bytes.begin(), bytes.end()));
            note->SetCaret(1);
            ASSERT_EQ(note->InsertAttachmentFiles({source.string()}, false), 1);
            fs::remove(source);
        }
        CElementData::CurrentElement = note;
    }
    void TearDown() override
    {
        // The current element is a plain pointer into the tree, so it is cleared before the file
        // is closed and freed.
        CElementData::CurrentElement = nullptr;
        if (file)
            file->Close(false);
        file.reset();
        DocumentHost().attachments.Uninstall();
        DataFolderTest::TearDown();
    }
    CFileAttachment& Attachment(int number)
    {
        return *dynamic_cast<CAttachmentList*>(note->GetAttachments())->FindFile(number);
    }
    // Finds the attachment's code in the text by its number and selects from the code's start to
    // five characters on, which is enough for the note to count the attachment as selected.
    void SelectAttachment(int number)
    {
        const auto at = static_cast<int32_t>(note->GetTextRef().find(FormatAttachmentCommand(number)));
        note->SetCaret(at + 5);
        note->SetAnchor(at);
        ASSERT_TRUE(note->IsAttachmentSelected());
    }
    // Saves before each read, so the bytes reflect the document as it is now.
    std::vector<char> SavedFile()
    {
        EXPECT_EQ(file->Save(true), 0);
        return datafile_test::ReadBytes(Path("att.kvb"));
    }

    std::unique_ptr<CFileData> file;
    CCollectionData* topic = nullptr;
    CDocData* note = nullptr;
    std::vector<std::string> shown;
    CInstalledTestSelector m_selector;
};

TEST_F(AttachmentStorageTest, TheSelectedAttachmentGoesToDiskAloneThenTheWholeNote)
{
    SelectAttachment(1);
    OnAttachmentStorage(ID_ATTACHMENTS_TO_DISK);
    EXPECT_TRUE(Attachment(1).IsOnDisk());
    EXPECT_FALSE(Attachment(2).IsOnDisk());
    const std::string folder = GetAttachmentFolder(Path("att.kvb").string());
    // The copy keeps the source's file name. The folder path already ends in a separator, so the
    // name is simply appended.
    EXPECT_EQ(datafile_test::ReadBytes(folder + "src_one.txt"), std::vector<char>(kFirst.begin(), kFirst.end()));
    std::vector<char> saved = SavedFile();
    EXPECT_FALSE(Holds(saved, kFirst));
    EXPECT_TRUE(Holds(saved, kSecond));

    // The selection on an attachment already on disk: every attachment of the note goes.
    SelectAttachment(1);
    OnAttachmentStorage(ID_ATTACHMENTS_TO_DISK);
    EXPECT_TRUE(Attachment(2).IsOnDisk());
    saved = SavedFile();
    EXPECT_FALSE(Holds(saved, kSecond));
    EXPECT_TRUE(shown.empty());

    // Read back after loading, through the copies; reading one does not take it back in.
    file->Close(false);
    file = Load("att.kvb");
    CDocData* loaded = Find(file.get(), "Note")->AsDocument();
    auto* list = dynamic_cast<CAttachmentList*>(loaded->GetAttachments());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->FindFile(2)->GetBytes(), nullptr);
    EXPECT_EQ(*list->FindFile(2)->GetBytes(), kSecond);
    // Marks the note changed so that the save has reason to write it again after its copy was
    // read.
    loaded->SetChanged(true, true);
    EXPECT_FALSE(Holds(SavedFile(), kSecond));
    // The old tree went when file was replaced, so the pointer into it is dropped.
    note = nullptr;
}

TEST_F(AttachmentStorageTest, IntoTheFileOnATopicTakesBackEveryNotesAttachmentsAndKeepsTheCopies)
{
    ASSERT_EQ(StoreAttachments(topic, true), 0);
    // Confirms that the contents have left the file first; otherwise finding them after the
    // command would prove nothing.
    ASSERT_FALSE(Holds(SavedFile(), kFirst));
    CElementData::CurrentElement = topic;
    OnAttachmentStorage(ID_ATTACHMENTS_INTO_FILE);
    EXPECT_FALSE(Attachment(1).IsOnDisk());
    EXPECT_FALSE(Attachment(2).IsOnDisk());
    const std::vector<char> saved = SavedFile();
    EXPECT_TRUE(Holds(saved, kFirst));
    EXPECT_TRUE(Holds(saved, kSecond));
    // Taking the bytes back does not delete the copy on disk.
    EXPECT_TRUE(fs::exists(GetAttachmentFolder(Path("att.kvb").string()) + "src_two.txt"));
}

TEST_F(AttachmentStorageTest, WithoutAnAttachmentFolderNothingChanges)
{
    // This document belongs to no data file, so there is no attachment folder to store into.
    CDocData loose;
    loose.SetText("x", false);
    CElementData::CurrentElement = &loose;
    OnAttachmentStorage(ID_ATTACHMENTS_TO_DISK);
    EXPECT_EQ(shown, std::vector<std::string>{"You should set a valid directory to store the attachments."});
    // The loose document is destroyed at the end of this test, so the current element must stop
    // pointing to it.
    CElementData::CurrentElement = note;
}

TEST_F(AttachmentStorageTest, RevealCodesFlipsTheDisplayOfFormattingCodes)
{
    // The flag is global, so the second toggle below also restores it for later tests.
    const bool before = theDocDisplay.showCodes;
    OnRevealCodes();
    EXPECT_NE(theDocDisplay.showCodes, before);
    // The command's check mark has to follow the flag.
    EXPECT_EQ(UpdateMainCommand(*FindMainCommand(ID_REVEAL_CODES)).checked, theDocDisplay.showCodes);
    OnRevealCodes();
    EXPECT_EQ(theDocDisplay.showCodes, before);
}

} // namespace
