#include "foundation/UtilFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "HelperFixture.h"

namespace {

std::string Apply(const std::string& function, const std::string& path)
{
    if (function == "folder") return GetFolderPart(path);
    if (function == "name") return GetFileNamePart(path);
    if (function == "title") return GetFileTitlePart(path);
    if (function == "ext") return GetExtension(path);
    if (function == "root") return GetPathRoot(path);
    if (function == "image") return IsImageFileName(path) ? "1" : "0";
    return "unknown function " + function;
}

TEST(UtilFilesTest, PathPartsFromFile)
{
    std::ifstream in(FoundationDataPath("paths.txt"));
    ASSERT_TRUE(in.is_open());
    std::string line;
    int cases = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::size_t a = line.find('|'), b = line.find('|', a + 1);
        ASSERT_NE(b, std::string::npos) << line;
        std::string function = line.substr(0, a), path = line.substr(a + 1, b - a - 1), expected = line.substr(b + 1);
        EXPECT_EQ(Apply(function, path), expected) << line;
        ++cases;
    }
    EXPECT_GT(cases, 0);
}

TEST(UtilFilesTest, InPlaceEdits)
{
    std::string path = "C:\\Data";
    AddBackslash(path);
    EXPECT_EQ(path, "C:\\Data\\");
    path = "/home/u";
    AddBackslash(path);
    EXPECT_EQ(path, "/home/u/");
    AddBackslash(path);
    EXPECT_EQ(path, "/home/u/");
    path = "/x/file.tar.gz";
    StripExtension(path);
    EXPECT_EQ(path, "/x/file.tar");
    std::string quoted = "\"C:\\a b\"";
    EXPECT_TRUE(StripQuotes(quoted));
    EXPECT_EQ(quoted, "C:\\a b");
    EXPECT_FALSE(StripQuotes(quoted));
}

TEST(UtilFilesTest, ReadPathToken)
{
    std::string out;
    const char* text = "\"C:\\My Files\\a.txt\" next";
    const char* stop = ReadPathToken(text, out, true);
    EXPECT_EQ(out, "\"C:\\My Files\\a.txt\"");
    EXPECT_EQ(*stop, ' ');
    stop = ReadPathToken(text, out, false);
    EXPECT_EQ(out, "C:\\My Files\\a.txt");
    stop = ReadPathToken("x rest", out, false);
    EXPECT_EQ(out, "x");
    ReadPathToken("\"\" rest", out, true);
    EXPECT_EQ(out, "");
}

TEST(UtilFilesTest, CompactPathKeepsNameAndFits)
{
    std::string out;
    ASSERT_TRUE(CompactPath("/short", out, 20));
    EXPECT_EQ(out, "/short");
    const std::string path = "/home/user/documents/projects/korvane/notes.kvb";
    ASSERT_TRUE(CompactPath(path, out, 30));
    EXPECT_LE(out.size(), 29u);
    EXPECT_NE(out.find("..."), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 9), "notes.kvb");
}

class UtilFilesDiskTest : public ScratchFolderTest
{
};

TEST_F(UtilFilesDiskTest, UniqueNames)
{
    WriteFile(m_folder + "name.txt", "");
    std::string path = m_folder + "name.txt";
    MakeUniqueFileName(path);
    EXPECT_EQ(path, m_folder + "name 2.txt");
    WriteFile(m_folder + "Notes 3.txt", "");
    WriteFile(m_folder + "Notes 4.txt", "");
    path = m_folder + "Notes 3.txt";
    MakeUniqueFileName(path);
    EXPECT_EQ(path, m_folder + "Notes 5.txt");
    WriteFile(m_folder + "N 9.txt", "");
    path = m_folder + "N 9.txt";
    MakeUniqueFileName(path);
    EXPECT_EQ(path, m_folder + "N A.txt");
    path = m_folder + "missing.txt";
    MakeUniqueFileName(path);
    EXPECT_EQ(path, m_folder + "missing.txt");

    WriteFile(m_folder + "LONGNAME.TXT", "");
    path = m_folder + "LONGNAME.TXT";
    EXPECT_TRUE(MakeUnique83Name(path));
    EXPECT_EQ(path, m_folder + "LONGNAM1.TXT");
    WriteFile(m_folder + "A.TXT", "");
    WriteFile(m_folder + "A1.TXT", "");
    path = m_folder + "A.TXT";
    EXPECT_TRUE(MakeUnique83Name(path));
    EXPECT_EQ(path, m_folder + "A2.TXT");
}

TEST_F(UtilFilesDiskTest, FoldersAreCreatedWithParentsAndCopied)
{
    EXPECT_EQ(CreateFolderPath(m_folder + "a/b/c"), 0);
    EXPECT_TRUE(FileExists(m_folder + "a/b/c"));
    EXPECT_EQ(CreateFolderPath(m_folder + "a/b/c"), -1);
    EXPECT_EQ(CreateFolderPath(m_folder + "x/y/"), 0);
    EXPECT_TRUE(FileExists(m_folder + "x/y"));
    WriteFile(m_folder + "a/one.txt", "1");
    WriteFile(m_folder + "a/two.txt", "22");
    EXPECT_TRUE(CopyFolderFiles(m_folder + "a", m_folder + "copy/"));
    EXPECT_EQ(ReadFile(m_folder + "copy/two.txt"), "22");
    EXPECT_FALSE(FileExists(m_folder + "copy/b"));
    EXPECT_EQ(GetFileSizeByName(m_folder + "a/two.txt"), 2u);
    EXPECT_EQ(GetFileSizeByName(m_folder + "none"), 0u);
}

TEST_F(UtilFilesDiskTest, DeleteFolderTreeNeverFollowsLinksOut)
{
    const std::string outside = m_folder + "outside/";
    ASSERT_EQ(CreateFolderPath(outside + "deep"), 0);
    WriteFile(outside + "keep.txt", "keep");
    WriteFile(outside + "deep/keep2.txt", "keep");
    const std::string tree = m_folder + "tree/";
    ASSERT_EQ(CreateFolderPath(tree + "sub/subsub"), 0);
    WriteFile(tree + "file.txt", "x");
    WriteFile(tree + "sub/subsub/file.txt", "x");
    chmod((tree + "file.txt").c_str(), 0400);
    ASSERT_EQ(symlink(outside.c_str(), (tree + "sub/link-to-outside").c_str()), 0);
    ASSERT_EQ(symlink((outside + "keep.txt").c_str(), (tree + "file-link").c_str()), 0);

    EXPECT_TRUE(DeleteFolderTree(m_folder + "tree"));
    EXPECT_FALSE(FileExists(tree));
    EXPECT_EQ(ReadFile(outside + "keep.txt"), "keep");
    EXPECT_EQ(ReadFile(outside + "deep/keep2.txt"), "keep");

    // A link given as the tree itself is not followed either.
    ASSERT_EQ(symlink(outside.c_str(), (m_folder + "alias").c_str()), 0);
    EXPECT_FALSE(DeleteFolderTree(m_folder + "alias"));
    EXPECT_EQ(ReadFile(outside + "keep.txt"), "keep");
}

TEST_F(UtilFilesDiskTest, TemporaryFilesAndFreeSpace)
{
    std::string temp = MakeTempFileName();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(GetFileNamePart(temp).substr(0, 2), "KV");
    EXPECT_TRUE(FileExists(temp));
    unlink(temp.c_str());
    std::string beside = MakeTempFileNameBeside(m_folder + "KV.INI");
    EXPECT_EQ(GetFolderPart(beside), m_folder);
    unlink(beside.c_str());

    // Other processes change the free space between two readings: take a pair read while it held still.
    std::int64_t free = 0, withFile = 0;
    for (int tries = 0; tries < 100; ++tries) {
        free = GetFreeDiskSpace(m_folder, 0);
        withFile = GetFreeDiskSpace(m_folder, 1);
        if (GetFreeDiskSpace(m_folder, 0) == free)
            break;
    }
    ASSERT_GT(free, 0);
    // One byte occupies one whole cluster.
    EXPECT_GT(withFile - free, 0);
    EXPECT_EQ((withFile - free) & (withFile - free - 1), 0) << "a cluster is a power of two";
    EXPECT_GT(GetFreeDiskSpace(m_folder + "not/yet/there", 0), 0);
}

TEST(UtilFilesTest, FileErrorTexts)
{
    EXPECT_EQ(FileErrorText("Cannot save ", "/x/a.kvb", kFileSharingViolation),
              "Cannot save /x/a.kvb\nUnable to access. It is read-only or opened by someone else.");
    EXPECT_EQ(FileErrorText(nullptr, "f", kFileTooManyOpen),
              "f\nToo many files are open.\nPlease, close other files to use this file.");
    EXPECT_EQ(FileErrorText("p", "f", kFileNone), "");
    EXPECT_EQ(FileErrorText("Saving %s failed", "f", kFileNoException), "Saving f failed");
    EXPECT_EQ(FileErrorText(nullptr, "f", kFileNoException), "");
    EXPECT_EQ(StorageErrorText("x ", "f", kStgAccessDenied),
              "x f\nUnable to access file. It may be read-only or opened by someone else.\nError code: 0x80030005");
    EXPECT_EQ(StorageErrorText("x", "f", 0), "");
}

TEST(UtilFilesTest, SystemQuestions)
{
    char* drives = nullptr;
    int length = GetLogicalDriveList(&drives);
    ASSERT_GT(length, 0);
    ASSERT_NE(drives, nullptr);
    EXPECT_EQ(drives[length], '\0');
    EXPECT_EQ(drives[length - 1], '\0');
    free(drives);
    EXPECT_EQ(GetDllVersion("libdoes-not-exist.so"), 0u);
    EXPECT_EQ(GetCurrentFolder().back(), '/');
}

} // namespace
