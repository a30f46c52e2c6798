/*
 * Adds single items to data files and proves the result by comparing bytes on disk and by loading
 * the file again. A test usually builds a file with MakeFile and closes it, so that
 * AppendElementToFile works on the disk copy alone. Snapshots from ReadBytes then show what
 * changed, and the Outline of a fresh Load shows what a reader finds. The password for an
 * encrypted file comes from g_password, which has to be set before the append. The last test turns
 * to the attachment folder beside a data file and to the temporary copy that carries its
 * attachments inside.
 */
#include "JournalFixture.h"
#include "datafiles/AttachmentFolder.h"
#include "datafiles/FileDataPaths.h"
#include "datafiles/Salvage.h"
#include "document/DocData.h"
#include "foundation/UtilFiles.h"
#include "topics/ElementKinds.h"
#include "topics/TopicStandIns.h"

#include <sys/stat.h>

using namespace journal_test;

namespace {

class AppendTest : public DataFolderTest
{
};

struct AppendCase
{
    const char* name;
    // Null makes a plain file; any other value makes an encrypted one.
    const char* password;
};

// gtest shows the case by its name, not by its bytes.
void PrintTo(const AppendCase& c, std::ostream* os) { *os << c.name; }

class AppendToClosedFile : public AppendTest, public testing::WithParamInterface<AppendCase>
{
};

TEST_P(AppendToClosedFile, ItemIsThereAfterTheNextLoadAndNeverInTheClear)
{
    const AppendCase& c = GetParam();
    auto file = MakeFile("p.kvb", c.password);
    ASSERT_TRUE(file->Close(false));
    const auto before = ReadBytes(Path("p.kvb"));

    std::unique_ptr<CCollectionData> item(Topic("AppendedWordsHere"));
    item->AppendChild(Topic("Inner"));
    // The file was made with the password in capitals and is given it in lower case here, so the
    // encrypted case passes only if letter case does not matter.
    g_password = c.password ? "secret" : "";
    ASSERT_EQ(AppendElementToFile(Path("p.kvb").string(), item.get()), 0);
    const auto after = ReadBytes(Path("p.kvb"));
    // The caption has to be readable in the raw bytes of the plain file and absent from those of
    // the encrypted one.
    EXPECT_EQ(std::string(after.begin(), after.end()).find("AppendedWordsHere") != std::string::npos, c.password == nullptr);
    if (!c.password) {
        // Only the end of the file changes.
        ASSERT_GT(after.size(), before.size());
        // Comparing over the length of the old bytes stays in range because the new file was just
        // asserted to be longer.
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    }
    EXPECT_EQ(Outline(Load("p.kvb").get()), "A\nB\nT\n T1\nAppendedWordsHere\n Inner\n");
}

INSTANTIATE_TEST_SUITE_P(Bodies, AppendToClosedFile,
                         testing::Values(AppendCase{"Plain", nullptr}, AppendCase{"Encrypted", "SECRET"}),
                         [](const testing::TestParamInfo<AppendCase>& info) { return std::string(info.param.name); });

TEST_F(AppendTest, AppendRefusesLoadedMissingAndLockedTargets)
{
    auto file = MakeFile("l.kvb");
    std::unique_ptr<CCollectionData> item(Topic("X"));
    const auto before = ReadBytes(Path("l.kvb"));
    // The file object is still open here, which is what makes the append refuse; the reason and
    // the writing flag come back combined in one code.
    EXPECT_EQ(AppendElementToFile(Path("l.kvb").string(), item.get()), FE_ALREADY_OPEN | FE_WRITING);
    EXPECT_EQ(ReadBytes(Path("l.kvb")), before);
    EXPECT_EQ(AppendElementToFile("", item.get()), FE_NOT_FOUND | FE_WRITING);
    EXPECT_LT(AppendElementToFile(Path("none.kvb").string(), item.get()), 0);
    // An encrypted file whose password is not given receives nothing.
    auto secret = MakeFile("s.kvb", "SECRET");
    ASSERT_TRUE(secret->Close(false));
    const auto sealed = ReadBytes(Path("s.kvb"));
    g_password.clear();
    EXPECT_LT(AppendElementToFile(Path("s.kvb").string(), item.get()), 0);
    EXPECT_EQ(ReadBytes(Path("s.kvb")), sealed);
}

TEST_F(AppendTest, AnItemThatCannotBeWrittenLeavesTheFileAsItWas)
{
    auto file = MakeFile("k.kvb");
    ASSERT_TRUE(file->Close(false));
    const auto before = ReadBytes(Path("k.kvb"));
    // The file is closed, so the refusal below comes from the item and not from an open target.
    std::unique_ptr<CCollectionData> form(new CStandInHandheldFile);  // a kind no reader could make again
    EXPECT_LT(AppendElementToFile(Path("k.kvb").string(), form.get()), 0);
    EXPECT_EQ(ReadBytes(Path("k.kvb")), before);
    EXPECT_EQ(Outline(Load("k.kvb").get()), "A\nB\nT\n T1\n");
}

TEST_F(AppendTest, FileItemTakesAnItemLoadedOrClosed)
{
    auto file = MakeFile("f.kvb");
    ASSERT_EQ(file->AppendToFile(Topic("Loaded"), false), 0);
    EXPECT_EQ(file->GetChildAt(file->GetChildCount() - 1)->GetCaption(), "Loaded");
    // An item added to a loaded file sits in memory until this save; the closed file below gets
    // its item on disk without one.
    ASSERT_EQ(file->Save(true), 0);
    ASSERT_TRUE(file->Close(false));
    EXPECT_EQ(file->AppendToFile(Topic("Closed"), false), 0); // the item is the file's now
    EXPECT_EQ(Outline(Load("f.kvb").get()), "A\nB\nT\n T1\nLoaded\nClosed\n");
}

TEST_F(AppendTest, NoteAppendedToClosedFileIsThereAfterReload)
{
    // The note has to be made again as a CDocData by the reload, so the document kinds are
    // registered first.
    RegisterDocumentModel();
    auto file = MakeFile("n.kvb");
    ASSERT_TRUE(file->Close(false));
    const auto before = ReadBytes(Path("n.kvb"));
    CDocData note;
    note.SetCaption("Appended note");
    note.InsertTextAt(0, "note body");
    ASSERT_EQ(AppendElementToFile(Path("n.kvb").string(), &note), 0);
    // The record starts with the marker and the version right behind the old end.
    const auto after = ReadBytes(Path("n.kvb"));
    // This keeps the six bytes read next inside the buffer.
    ASSERT_GT(after.size(), before.size() + 7);
    // The expected string is given its length of 6 because it holds zero bytes; without the length
    // it would end after the third byte.
    EXPECT_EQ(std::string(after.begin() + long(before.size()), after.begin() + long(before.size()) + 6),
              std::string("\x7E\x5B\x5D\x00\x00\x00", 6));

    auto loaded = Load("n.kvb");
    EXPECT_EQ(Outline(loaded.get()), "A\nB\nT\n T1\nAppended note\n");
    // Index 3 is the appended note: A, B and T are 0 to 2, and T1 lies inside T.
    CDocData* back = loaded->GetChildAt(3)->AsDocument();
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back->GetBodyText().find("note body"), std::string::npos);
    // No recovery note means the appended record was read as ordinary content, not salvaged.
    EXPECT_TRUE(GetLastRecoveryNote() == nullptr);
}

int g_takenIn = 0;
void TakeIn(CElementData*) { ++g_takenIn; }

TEST_F(AppendTest, AttachmentFolderNamingAndSelfContainedCopy)
{
    auto file = MakeFile("Notes.kvb");
    const std::string path = file->GetFullPath();
    file.reset();
    // The dot of the file name becomes an underscore and the result ends in a slash.
    EXPECT_EQ(GetAttachmentFolder(path), m_folder.string() + "/Notes_kvb_files/");
    EXPECT_FALSE(HasAttachmentFolderFiles(path));
    fs::create_directories(m_folder / "Notes_kvb_files" / "sub");
    EXPECT_FALSE(HasAttachmentFolderFiles(path)); // subfolders only
    WriteBytes(m_folder / "Notes_kvb_files" / "sub" / "deep.txt", {'d'});
    WriteBytes(m_folder / "Notes_kvb_files" / "a.txt", {'a'});
    EXPECT_TRUE(HasAttachmentFolderFiles(path));

    // As long as no takeAttachmentsIn hook is set, the answer is an empty path.
    EXPECT_EQ(MakeSelfContainedCopy(path), "");
    m_dataFileHost.takeAttachmentsIn = &TakeIn;
    const auto original = ReadBytes(path);
    const std::string copy = MakeSelfContainedCopy(path);
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(g_takenIn, 1);
    EXPECT_EQ(GetFileNamePart(copy), "Notes.kvb");
    // A private folder of its own, never a fixed name in the shared temporary folder.
    const std::string folder = GetFolderPart(copy);
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    // No permission bit for group or others may be set: 0700 & 0077 is 0, while 0750 & 0077 would
    // leave 0050.
    EXPECT_EQ(st.st_mode & 0077, 0u);
    EXPECT_FALSE(fs::exists(GetAttachmentFolder(copy)));
    EXPECT_EQ(Outline(Load(copy.c_str()).get()), "A\nB\nT\n T1\n");
    // A second call gets another path, so two copies of one file do not collide.
    EXPECT_NE(MakeSelfContainedCopy(path), copy);
    // The original and its folder are untouched.
    EXPECT_EQ(ReadBytes(path), original);
    EXPECT_TRUE(fs::exists(m_folder / "Notes_kvb_files" / "sub" / "deep.txt"));
    RemoveSelfContainedCopy(copy);
    EXPECT_FALSE(fs::exists(folder));
}

} // namespace
