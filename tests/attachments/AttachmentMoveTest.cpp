// A note whose attachment is kept as a copy in its data file's attachment folder moves into
// another data file whose folder already holds a file of that name; both are saved and loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/AppSettings.h"
#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "attachments/AttachmentsHost.h"
#include "attachments/TempFiles.h"
#include "platform/TempFolder.h"
#include "platform/DataSource.h"
#include "platform/DropFiles.h"
#include "datafiles/AttachmentFolder.h"
#include "datafiles/JournalFixture.h"
#include "document/DocData.h"
#include "topics/CollData.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::pair<CFileData*, std::string>> g_used;

class CUsedCopies : public IUsedCopyRecorder
{
public:
    void RecordUsedCopy(CFileData* file, const std::string& path) override { g_used.emplace_back(file, path); }
};

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

class AttachmentMove : public journal_test::DataFolderTest, public testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        RegisterDocumentModel();
        RegisterAttachments();
        theAppSettings.storeAttachmentsOnDisk = 1;
        g_used.clear();
        AttachmentsHost().usedCopies.Install(&m_recorder);
    }
    void TearDown() override
    {
        theAppSettings.storeAttachmentsOnDisk = 0;
        AttachmentsHost().usedCopies.Uninstall();
        for (auto* file : {&one, &two})
            if (*file)
                (*file)->Close(false);
        one.reset();
        two.reset();
        DocumentHost().attachments.Uninstall();
        DataFolderTest::TearDown();
    }
    // A note in the file's topic A with one attachment "plan.doc" holding bytes.
    CDocData* AddNote(CFileData& file, const std::string& caption, const std::string& bytes)
    {
        const fs::path source = Path("plan.doc");
        datafile_test::WriteBytes(source, std::vector<char>(bytes.begin(), bytes.end()));
        auto* note = new CDocData;
        note->SetCaption(caption);
        Find(&file, "A")->AsCollection()->AppendChild(note);
        note->SetText("x", false);
        EXPECT_EQ(note->InsertAttachmentFiles({source.string()}, false), 1);
        fs::remove(source);
        return note;
    }
    // A note "N" in the file's topic A with one attachment of that name holding the bytes, added
    // from memory; null when it could not be added.
    CFileAttachment* AddAttachmentFromBytes(CFileData& file, const std::string& name, const std::string& bytes)
    {
        auto* note = new CDocData;
        note->SetCaption("N");
        Find(&file, "A")->AsCollection()->AppendChild(note);
        auto* list = dynamic_cast<CAttachmentList*>(note->EnsureAttachments());
        if (!list)
            return nullptr;
        auto attachment = std::make_unique<CFileAttachment>();
        attachment->SetFileName(name);
        attachment->SetBytes(bytes);
        CFileAttachment* added = attachment.get();
        return list->AddAttachment(std::move(attachment)) == 1 ? added : nullptr;
    }
    static std::string Bytes(CElementData* item)
    {
        CDocData* note = item ? item->AsDocument() : nullptr;
        auto* list = note ? dynamic_cast<CAttachmentList*>(note->GetAttachments()) : nullptr;
        CFileAttachment* file = list && list->GetCount() == 1 ? list->FindFile(list->GetIds()[0]) : nullptr;
        const std::string* bytes = file ? file->GetBytes() : nullptr;
        return bytes ? *bytes : std::string("<none>");
    }

    std::unique_ptr<CFileData> one, two;
    CUsedCopies m_recorder;
};

TEST_P(AttachmentMove, TheMovedNoteKeepsItsOwnBytesAndTheOtherFilesCopyStays)
{
    const bool moveCopy = GetParam(); // the saving-mode processor moves the copy along
    one = MakeFile("one.kvb");
    two = MakeFile("two.kvb");
    CDocData* moving = AddNote(*one, "Moving", "FROM-ONE");
    AddNote(*two, "Staying", "OTHER");
    const std::string folderOne = GetAttachmentFolder(Path("one.kvb").string());
    const std::string folderTwo = GetAttachmentFolder(Path("two.kvb").string());
    ASSERT_TRUE(fs::exists(folderOne + "plan.doc"));
    ASSERT_TRUE(fs::exists(folderTwo + "plan.doc"));
    ASSERT_EQ(one->Save(true), 0);
    ASSERT_EQ(two->Save(true), 0);

    moving->GetParentElement()->AsCollection()->RemoveChild(moving, false);
    Find(two.get(), "B")->AsCollection()->AppendChild(moving);
    auto* list = dynamic_cast<CAttachmentList*>(moving->GetAttachments());
    ASSERT_NE(list, nullptr);
    CFileAttachment* file = list->FindFile(1);
    ASSERT_NE(file, nullptr);
    if (moveCopy) {
        ASSERT_TRUE(file->MoveDiskCopy(folderTwo));
        EXPECT_EQ(file->GetCopyPath(), folderTwo + "plan(1).doc") << "the name in use there stays its owner's";
    }
    // The old file is saved first; its folder may then lose the copy it no longer names.
    one->SetFileFlag(FDF_OTHER_CHANGE, true);
    ASSERT_EQ(one->Save(true), 0);
    moving->SetChanged(true, true);
    g_used.clear();
    ASSERT_EQ(two->Save(true), 0);
    // The copies the saved file still names are told, in capitals.
    std::vector<std::pair<CFileData*, std::string>> expected{{two.get(), Upper(folderTwo + "plan.doc")}};
    if (moveCopy)
        expected.emplace_back(two.get(), Upper(folderTwo + "plan(1).doc"));
    std::sort(g_used.begin(), g_used.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(g_used, expected);
    fs::remove(folderOne + "plan.doc");
    one->Close(false);
    two->Close(false);

    one = Load("one.kvb");
    two = Load("two.kvb");
    EXPECT_EQ(Find(one.get(), "Moving"), nullptr);
    EXPECT_EQ(Bytes(Find(two.get(), "Moving")), "FROM-ONE");
    EXPECT_EQ(Bytes(Find(two.get(), "Staying")), "OTHER");
    EXPECT_EQ(datafile_test::ReadBytes(folderTwo + "plan.doc"), (std::vector<char>{'O', 'T', 'H', 'E', 'R'}));
}

INSTANTIATE_TEST_SUITE_P(Moves, AttachmentMove, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WithItsCopy" : "Alone");
                         });

// A copy path read from a data file leads only to its name inside the data file's folder, and a
// new copy takes a free name there ("Plan.doc", "Plan(1).doc", "Plan(2).doc").
TEST_F(AttachmentMove, CopyPathsCountByTheirNameInsideTheFolderAndNewCopiesTakeFreeNames)
{
    one = MakeFile("one.kvb");
    const std::string folder = GetAttachmentFolder(Path("one.kvb").string());
    fs::create_directories(folder);
    for (const char* taken : {"Plan.doc", "Plan(1).doc"})
        datafile_test::WriteBytes(folder + taken, {'t'});
    CFileAttachment* added = AddAttachmentFromBytes(*one, "../../Plan.doc", "plan bytes");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetFileName(), "Plan.doc") << "an outside name becomes its base name";
    EXPECT_EQ(added->GetDiskCopyPath(), folder + "Plan(2).doc");
    EXPECT_FALSE(added->IsOnDisk()) << "a path is recorded only once its copy exists";
    ASSERT_TRUE(added->ToggleDiskCopy(false));
    EXPECT_EQ(added->GetCopyPath(), folder + "Plan(2).doc");
    EXPECT_EQ(datafile_test::ReadBytes(folder + "Plan(2).doc").size(), 10u);
    // Taking it back with its copy deleted removes only that copy.
    ASSERT_TRUE(added->ToggleDiskCopy(true));
    EXPECT_FALSE(fs::exists(folder + "Plan(2).doc"));
    EXPECT_TRUE(fs::exists(folder + "Plan(1).doc"));
    EXPECT_EQ(*added->GetBytes(), "plan bytes");
}

// Switching where one attachment's bytes live, back and forth, while another thread reads the
// storage setting: the setting keeps its value throughout (a worker reading it live never sees
// it flipped).
TEST_F(AttachmentMove, SwitchingWhereTheBytesLiveNeverChangesTheStorageSetting)
{
    theAppSettings.storeAttachmentsOnDisk = 0;
    one = MakeFile("one.kvb");
    const std::string folder = GetAttachmentFolder(Path("one.kvb").string());
    CFileAttachment* added = AddAttachmentFromBytes(*one, "Plan.doc", "plan bytes");
    ASSERT_NE(added, nullptr);
    ASSERT_FALSE(added->IsOnDisk());

    std::atomic<bool> done{false};
    std::atomic<int> reads{0}, flipped{0};
    std::thread reader([&] {
        const volatile int& live = theAppSettings.storeAttachmentsOnDisk;
        while (!done) {
            if (live != 0) ++flipped;
            ++reads;
        }
    });
    constexpr int kRounds = 100;
    int toggled = 0;
    for (int i = 0; i < kRounds; ++i) {
        toggled += added->ToggleDiskCopy(false) && added->IsOnDisk();
        toggled += added->ToggleDiskCopy(true) && !added->IsOnDisk();
    }
    done = true;
    reader.join();
    EXPECT_EQ(toggled, 2 * kRounds);
    EXPECT_EQ(*added->GetBytes(), "plan bytes");
    EXPECT_FALSE(fs::exists(folder + "Plan.doc")) << "taken back with its copy deleted";
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(flipped.load(), 0);
    EXPECT_EQ(theAppSettings.storeAttachmentsOnDisk, 0);
}

} // namespace

namespace {

// With StoreAttachmentsOnDisk a new attachment's bytes go into a copy at once (kept in memory
// too); the setting switched off brings them back into the data file.
TEST_F(AttachmentMove, TheStorageSettingDecidesWhereNewAndExistingBytesLive)
{
    one = MakeFile("one.kvb");
    CDocData* note = AddNote(*one, "N", "DISK-BYTES");
    const std::string folder = GetAttachmentFolder(Path("one.kvb").string());
    auto* list = dynamic_cast<CAttachmentList*>(note->GetAttachments());
    ASSERT_NE(list, nullptr);
    CFileAttachment* file = list->FindFile(1);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->IsOnDisk());
    EXPECT_EQ(file->GetCopyPath(), folder + "plan.doc");
    ASSERT_EQ(one->Save(true), 0);
    const std::string phrase = "DISK-BYTES";
    auto holds = [&] {
        const std::vector<char> saved = datafile_test::ReadBytes(Path("one.kvb"));
        return std::search(saved.begin(), saved.end(), phrase.begin(), phrase.end()) != saved.end();
    };
    EXPECT_FALSE(holds()) << "the data file names the copy only";

    theAppSettings.storeAttachmentsOnDisk = 0;
    file->ApplyStorageSetting();
    EXPECT_FALSE(file->IsOnDisk());
    EXPECT_TRUE(fs::exists(folder + "plan.doc")) << "the old copy stays";
    note->SetChanged(true, true);
    ASSERT_EQ(one->Save(true), 0);
    EXPECT_TRUE(holds());
    fs::remove(folder + "plan.doc");
    one->Close(false);
    one = Load("one.kvb");
    EXPECT_EQ(Bytes(Find(one.get(), "N")), "DISK-BYTES");
}

} // namespace

namespace {

// A file dropped with Ctrl becomes an Attachment item whose bytes follow the storage setting
// into the data file's attachment folder; saved and loaded, the item reads them from there.
TEST_F(AttachmentMove, AFileDroppedAsAttachmentGoesIntoTheAttachmentFolder)
{
    RegisterAttachmentItems();
    one = MakeFile("one.kvb");
    const fs::path source = Path("drop.pdf");
    datafile_test::WriteBytes(source, {'%', 'P', 'D', 'F'});
    COleDataSource data;
    data.CacheGlobalData(CF_HDROP, MakeDropFilesBlock({source.string()}));
    CCollectionData* topic = Find(one.get(), "A")->AsCollection();
    CElementData* item = topic->PasteFiles(data, 0, true);
    ASSERT_NE(item, nullptr);
    CAttachmentData* attachment = item->AsAttachment();
    ASSERT_NE(attachment, nullptr);
    const std::string folder = GetAttachmentFolder(Path("one.kvb").string());
    ASSERT_NE(attachment->GetAttachment(), nullptr);
    EXPECT_TRUE(attachment->GetAttachment()->IsOnDisk());
    EXPECT_EQ(attachment->GetAttachment()->GetCopyPath(), folder + "drop.pdf");
    EXPECT_TRUE(fs::exists(source)) << "a copied file stays";
    ASSERT_EQ(one->Save(true), 0);
    EXPECT_TRUE(fs::exists(folder + "drop.pdf")) << "the purge keeps the copy it names";
    one->Close(false);
    one = Load("one.kvb");
    CCollectionData* reread = Find(one.get(), "A")->AsCollection();
    CAttachmentData* read = nullptr;
    for (int i = 0; i < reread->GetChildCount(1) && !read; ++i)
        read = reread->GetChild(i, 1)->AsAttachment();
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->GetAttachment(), nullptr);
    EXPECT_EQ(*read->GetAttachment()->GetBytes(), "%PDF");
    ElementsHost().selectorFiles.Uninstall();
}

} // namespace

namespace {

// The file of an Attachment item opened in another program and saved there: the data file
// counts as changed, and its next save keeps the edited bytes.
TEST_F(AttachmentMove, AnAttachmentItemsCopyEditedElsewhereIsSavedWithTheDataFile)
{
    RegisterAttachmentItems();
    theAppSettings.storeAttachmentsOnDisk = 0;
    SetPrivateTempFolder(Path("private").string());
    InstallTemporaryCopyCheck();
    one = MakeFile("one.kvb");
    auto* item = new CAttachmentData;
    ASSERT_TRUE(item->AttachFileFromPath("/away/Report.txt", "first", 5));
    Find(one.get(), "A")->AsCollection()->AppendChild(item);
    ASSERT_TRUE(item->GetAttachment()->MakeTempCopy());
    ASSERT_EQ(one->Save(true), 0);
    CElementData* topicA = Find(one.get(), "A");
    EXPECT_FALSE(topicA->IsModified(false));
    std::ofstream(item->GetAttachment()->GetTempCopyPath(), std::ios::binary | std::ios::trunc) << "edited";
    EXPECT_TRUE(item->IsModified(false));
    EXPECT_TRUE(topicA->IsModified(false)) << "the changed copy makes the item's topic changed";
    ASSERT_EQ(one->Save(true), 0);
    one->Close(false);
    SetPrivateTempFolder("");
    one = Load("one.kvb");
    CCollectionData* topic = Find(one.get(), "A")->AsCollection();
    CAttachmentData* read = nullptr;
    for (int i = 0; i < topic->GetChildCount(1) && !read; ++i)
        read = topic->GetChild(i, 1)->AsAttachment();
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->GetAttachment(), nullptr);
    EXPECT_EQ(*read->GetAttachment()->GetBytes(), "edited");
    ElementsHost().selectorFiles.Uninstall();
}

} // namespace
