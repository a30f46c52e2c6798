// The purge that follows a successful save, on a real data file and its attachment folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "attachments/Attachment.h"
#include "attachments/AttachmentsHost.h"
#include "attachments/AttachmentDirectory.h"
#include "attachments/AttachmentProcessor.h"
#include "commands/AttachmentStorage.h"
#include "datafiles/AttachmentFolder.h"
#include "datafiles/JournalFixture.h"
#include "document/DocData.h"

namespace {

namespace fs = std::filesystem;

// Each test starts with one data file holding one note, whose two attachments have already been
// written as copies into the attachment folder. A test then changes where the bytes live, saves or
// runs a walker, and looks at what is left in the folder.
class AttachmentFolderSaveTest : public journal_test::DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        RegisterDocumentModel();
        RegisterAttachments();
        // The host installed before is kept so that TearDown can put it back; m_folderHost dies
        // with the fixture and must not stay installed after it.
        m_previousFolderHost = DataFilesHost().attachmentFolder.Install(&m_folderHost);
        InstallAttachmentCopyRecorder();
        file = MakeFile("Overview.kvb");
        note = new CDocData;
        note->SetCaption("Note");
        file->AppendChild(note);
        note->SetText("ab", false);
        for (const char* name : {"Plan.doc", "Photo.png"}) {
            const fs::path source = Path(name);
            std::ofstream(source) << "bytes of " << name;
            note->SetCaret(1);
            ASSERT_EQ(note->InsertAttachmentFiles({source.string()}, false), 1);
            // With the source gone, the later copies and bytes can only come from what the note
            // itself took in.
            fs::remove(source);
        }
        ASSERT_EQ(StoreAttachments(note, true), 0);
        folder = GetAttachmentFolder(Path("Overview.kvb").string());
    }
    void TearDown() override
    {
        // Closing and destroying the file comes before the hosts are taken away, so both still run
        // with the hosts in place.
        if (file)
            file->Close(false);
        file.reset();
        DataFilesHost().attachmentFolder.Install(m_previousFolderHost);
        AttachmentsHost().usedCopies.Uninstall();
        DocumentHost().attachments.Uninstall();
        DataFolderTest::TearDown();
    }
    CFileAttachment& Attachment(int number)
    {
        // Needs a live note and a number its list holds. Numbers follow the order of insertion: 1
        // is Plan.doc, 2 is Photo.png.
        return *dynamic_cast<CAttachmentList*>(note->GetAttachments())->FindFile(number);
    }

    CAttachmentFolderHost m_folderHost;
    IAttachmentFolderHost* m_previousFolderHost = nullptr;
    std::unique_ptr<CFileData> file;
    CDocData* note = nullptr;
    // Ends with a separator, so the tests append bare file names to it.
    std::string folder;
};

// Two files that no attachment names lie beside the copies, so the test shows both what the purge
// deletes and what it must leave alone.
TEST_F(AttachmentFolderSaveTest, ASaveKeepsTheCopiesItUsesAndEverythingNotItsOwn)
{
    ASSERT_TRUE(fs::exists(folder + "Plan.doc"));
    ASSERT_TRUE(fs::exists(folder + "Photo.png"));
    std::ofstream(folder + "someone-elses.txt") << "not ours";
    std::ofstream(folder + ".directory") << "[Desktop Entry]";
    // The first attachment comes back into the data file; its copy is no longer used.
    ASSERT_TRUE(Attachment(1).ReleaseDiskCopy());
    note->SetChanged(true, true);
    ASSERT_EQ(file->Save(true), 0);

    EXPECT_FALSE(fs::exists(folder + "Plan.doc")) << "the copy the save left out";
    EXPECT_TRUE(fs::exists(folder + "Photo.png")) << "the copy the save stored";
    EXPECT_TRUE(fs::exists(folder + "someone-elses.txt"));
    EXPECT_TRUE(fs::exists(folder + ".directory"));

    // Both come back with their bytes.
    file->Close(false);
    file = Load("Overview.kvb");
    CDocData* loaded = Find(file.get(), "Note")->AsDocument();
    auto* list = dynamic_cast<CAttachmentList*>(loaded->GetAttachments());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->FindFile(1)->GetBytes(), nullptr);
    // The copy of Plan.doc was purged, so these bytes must have been stored in the data file,
    // while those of Photo.png are read from its copy.
    EXPECT_EQ(*list->FindFile(1)->GetBytes(), "bytes of Plan.doc");
    ASSERT_NE(list->FindFile(2)->GetBytes(), nullptr);
    EXPECT_EQ(*list->FindFile(2)->GetBytes(), "bytes of Photo.png");
    // The reload replaced the CFileData this pointer led into, so it is cleared rather than left
    // dangling.
    note = nullptr;
}

// The purge may run only after a save that succeeded. Here the save breaks off while replacing the
// data file, and the copy released just before must survive.
TEST_F(AttachmentFolderSaveTest, AFailedSaveDeletesNothing)
{
    ASSERT_TRUE(Attachment(1).ReleaseDiskCopy());
    note->SetChanged(true, true);
    // The written file cannot take the data file's place.
    m_dataFileHost.failSaveStep = [](SaveFaultStep step) { return step == SF_REPLACE_DATA_FILE; };
    EXPECT_NE(file->Save(true), 0);
    m_dataFileHost.failSaveStep = nullptr;
    EXPECT_TRUE(fs::exists(folder + "Plan.doc")) << "the file on disk still names it";
}

// Run returns how many attachments it moved, so each expected count follows from the state before
// it: one on disk gives 1, none gives 0, both to be moved gives 2.
TEST_F(AttachmentFolderSaveTest, ProcessorsMoveOnlyTheAttachmentsNotYetWhereTheyBelong)
{
    ASSERT_TRUE(Attachment(1).ReleaseDiskCopy()); // one inside the file, one on disk
    // Starts from an unmodified note, so that the later check proves the walker itself marks it
    // changed.
    note->ClearModified();
    CAttachmentChangeSavingMode intoFile(false);
    EXPECT_EQ(CAttachmentWalker(intoFile).Run(note), 1);
    EXPECT_FALSE(Attachment(2).IsOnDisk());
    EXPECT_TRUE(note->IsModified(false));
    EXPECT_EQ(CAttachmentWalker(intoFile).Run(note), 0) << "nothing left to move";

    // A copy follows its item into another data file's folder; the old copy stays for the old
    // file's purge.
    CAttachmentChangeSavingMode toDisk(true);
    EXPECT_EQ(CAttachmentWalker(toDisk).Run(note), 2);
    // Read before the move, because afterwards the attachment gives its new path.
    const std::string oldCopy = Attachment(2).GetCopyPath();
    CAttachmentUpdateSavingMode sameFile(Path("Overview.kvb").string());
    EXPECT_EQ(CAttachmentWalker(sameFile).Run(note), 0) << "already in that folder";
    std::unique_ptr<CFileData> other = MakeFile("Other.kvb");
    // Detaches the note without deleting it; the same object goes into the other file next.
    file->RemoveChild(note, false);
    other->AppendChild(note);
    CAttachmentUpdateSavingMode otherFile(Path("Other.kvb").string());
    EXPECT_EQ(CAttachmentWalker(otherFile).Run(note), 2);
    const std::string otherFolder = GetAttachmentFolder(Path("Other.kvb").string());
    // parent_path drops the trailing separator that the folder string has, so it is added back for
    // the comparison.
    EXPECT_EQ(fs::path(Attachment(2).GetCopyPath()).parent_path().string() + "/", otherFolder);
    EXPECT_EQ(*Attachment(2).GetBytes(), "bytes of Photo.png");
    EXPECT_TRUE(fs::exists(oldCopy));
    // The note returns to its first file before the other one closes, so TearDown finds the tree
    // as SetUp built it.
    other->RemoveChild(note, false);
    file->AppendChild(note);
    other->Close(false);
}

} // namespace
