#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class TempFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kvtmpXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_base = pattern;
    }
    void TearDown() override
    {
        SetPrivateTempFolder({});
        fs::remove_all(m_base);
    }
    static int Mode(const fs::path& path)
    {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }

    fs::path m_base;
};

TEST_F(TempFolderTest, FolderIsPrivateAndALinkInItsPlaceIsRefused)
{
    SetPrivateTempFolder((m_base / "private").string());
    EXPECT_EQ(GetPrivateTempFolder(), (m_base / "private").string() + "/");
    EXPECT_EQ(Mode(m_base / "private"), 0700);

    // A folder open to others is closed again before use.
    ::chmod((m_base / "private").c_str(), 0777);
    EXPECT_FALSE(GetPrivateTempFolder().empty());
    EXPECT_EQ(Mode(m_base / "private"), 0700);

    // Someone put a link where the folder should be: nothing is made through it.
    fs::create_directory(m_base / "elsewhere");
    fs::create_directory_symlink(m_base / "elsewhere", m_base / "linked");
    SetPrivateTempFolder((m_base / "linked").string());
    EXPECT_EQ(GetPrivateTempFolder(), "");
    EXPECT_EQ(CreateExclusiveFile(GetPrivateTempFolder(), "a.txt"), "");
    EXPECT_TRUE(fs::is_empty(m_base / "elsewhere"));
}

TEST_F(TempFolderTest, FilesAreNewEveryTimeAndNeverFollowALink)
{
    const std::string folder = (m_base / "f").string();
    SetPrivateTempFolder(folder);
    const std::string privateFolder = GetPrivateTempFolder();
    const std::string first = CreateExclusiveFile(privateFolder, "Report.doc");
    const std::string second = CreateExclusiveFile(privateFolder, "Report.doc");
    EXPECT_EQ(first, folder + "/Report.doc");
    EXPECT_EQ(second, folder + "/Report 2.doc");
    EXPECT_EQ(Mode(first), 0600);

    // A link planted under the next name is left alone; the file gets a free name.
    std::ofstream(m_base / "target") << "keep";
    fs::create_symlink(m_base / "target", folder + "/Notes.txt");
    const std::string made = CreateExclusiveFile(privateFolder, "Notes.txt");
    EXPECT_EQ(made, folder + "/Notes 2.txt");
    EXPECT_EQ(fs::file_size(m_base / "target"), 4u);
    EXPECT_TRUE(fs::is_symlink(folder + "/Notes.txt"));
}

TEST_F(TempFolderTest, NewPrivateFilesHoldTheirBytesUnderAFreeName)
{
    SetPrivateTempFolder((m_base / "p").string());
    const std::string folder = GetPrivateTempFolder();
    int error = -1;
    const std::string first = WriteNewPrivateFile(folder, "Plan.txt", "first", error);
    const std::string second = WriteNewPrivateFile(folder, "Plan.txt", "second", error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(first, folder + "Plan.txt");
    EXPECT_EQ(second, folder + "Plan 2.txt");
    EXPECT_EQ(Mode(second), 0600);
    std::string text;
    std::getline(std::ifstream(first), text);
    EXPECT_EQ(text, "first");
    std::getline(std::ifstream(second), text);
    EXPECT_EQ(text, "second");
    // Only the two files: the writer's own temporary file is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);

    EXPECT_EQ(WriteNewPrivateFile((m_base / "missing").string(), "Plan.txt", "x", error), "");
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(fs::exists(m_base / "missing"));
}

TEST(SanitiseFileNameTest, NamesCannotLeaveTheFolder)
{
    struct Case {
        const char* name;
        const char* safe;
    } cases[] = {
        {"plain.txt", "plain.txt"},       {"../../etc/passwd", "_.._etc_passwd"}, {"..", "file"},
        {"a/b\\c", "a_b_c"},              {"tab\there", "tab_here"},             {"", "file"},
        {". .", "file"},                  {".hidden", "hidden"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SanitiseFileName(c.name), c.safe) << c.name;
    EXPECT_EQ(SanitiseFileName(std::string("a\0b", 3)), "a_b");
}

} // namespace
