// The purge after a write: the copies the write left out go, whatever else lies in the folder
// stays.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "attachments/Attachment.h"
#include "attachments/AttachmentDirectory.h"
#include "datafiles/FileData.h"
#include "foundation/AppUtil.h"

namespace {

namespace fs = std::filesystem;

class AttachmentFolderPurgeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process number keeps test programs that run side by side apart, and the removal
        // clears what an earlier run with the same number left.
        m_root = fs::path(testing::TempDir()) / ("purge_" + std::to_string(getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        SetDataFolder(m_root.string() + "/");
        m_file.SetPath((m_root / "Overview.kvb").string());
        // Has to match the name derived from the file's path, where the dot becomes an underscore:
        // Overview.kvb gives Overview_kvb_files.
        m_folder = m_root / "Overview_kvb_files";
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_root); }

    std::string Make(const std::string& name)
    {
        const fs::path path = m_folder / name;
        std::ofstream(path) << name;
        return path.string();
    }
    // A copy the program wrote, used by the write or not.
    std::string Own(const std::string& name, bool used)
    {
        const std::string path = Make(name);
        // Two records decide a file's fate: this one says the program wrote it, the one below that
        // the write still uses it. The purge takes files with the first and without the second.
        CAttachmentDirectory::NoteOwnCopy(path);
        if (used)
            m_file.RegisterAttachmentCopy(AttachmentCopyKey(path));
        return path;
    }

    fs::path m_root, m_folder;
    CFileData m_file;
};

TEST_F(AttachmentFolderPurgeTest, DeletesOnlyOwnCopiesTheWriteLeftOut)
{
    const std::string used = Own("Plan.doc", true);
    const std::string usedOtherCase = Own("Photo.JPG", true);
    const std::string unused = Own("Plan(1).doc", false);
    const std::string foreign = Make("notes-of-someone-else.txt");
    const std::string hidden = Make(".directory");
    // The hidden file, like the one in the subfolder, is noted as an own copy, so it is the
    // leading dot or the subfolder that keeps it.
    CAttachmentDirectory::NoteOwnCopy(hidden);
    fs::create_directories(m_folder / "sub");
    const std::string inSub = (m_folder / "sub" / "Plan(2).doc").string();
    std::ofstream(inSub) << "x";
    CAttachmentDirectory::NoteOwnCopy(inSub);

    EXPECT_EQ(CAttachmentDirectory::PurgeUnusedFiles(&m_file), 1);

    EXPECT_FALSE(fs::exists(unused));
    for (const std::string& kept : {used, usedOtherCase, foreign, hidden, inSub})
        EXPECT_TRUE(fs::exists(kept)) << kept;
    // The record goes with the file, so a later file of that name from someone else is not taken
    // for an own copy.
    EXPECT_FALSE(CAttachmentDirectory::IsOwnCopy(unused));
}

TEST_F(AttachmentFolderPurgeTest, LinksAreNeverFollowedNorRemovedAsFiles)
{
    const fs::path outside = m_root / "precious.txt";
    std::ofstream(outside) << "keep";
    const fs::path link = m_folder / "Report.txt";
    fs::create_symlink(outside, link);
    // Noted as an own copy and not used, the link would be deleted if it were a plain file.
    CAttachmentDirectory::NoteOwnCopy(link.string());

    EXPECT_EQ(CAttachmentDirectory::PurgeUnusedFiles(&m_file), 0);
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::is_symlink(link));

    // A folder that is itself a link is left alone.
    fs::remove_all(m_folder);
    const fs::path elsewhere = m_root / "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "Plan.doc") << "x";
    fs::create_directory_symlink(elsewhere, m_folder);
    CAttachmentDirectory::NoteOwnCopy((m_folder / "Plan.doc").string());
    EXPECT_EQ(CAttachmentDirectory::PurgeUnusedFiles(&m_file), 0);
    EXPECT_TRUE(fs::exists(elsewhere / "Plan.doc"));
}

TEST_F(AttachmentFolderPurgeTest, FolderNames)
{
    EXPECT_EQ(MakeAttachmentFolderName("/home/u/Notes/Work.kvb"), "/home/u/Notes/Work_kvb_files/");
    EXPECT_EQ(MakeAttachmentFolderName(""), "");
    EXPECT_EQ(GetAttachmentFolderOf(&m_file), m_folder.string() + "/");
    EXPECT_EQ(GetAttachmentFolderOf(nullptr), "");
    CFileData noPath;
    EXPECT_EQ(GetAttachmentFolderOf(&noPath), "");
    // With this flag the file has no attachment folder, even though its path is still set.
    m_file.SetFileFlag(FDF_MAIL_TRANSPORT, true);
    EXPECT_EQ(GetAttachmentFolderOf(&m_file), "");
}

} // namespace
