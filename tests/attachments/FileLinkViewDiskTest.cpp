// What the folder views do on disk: the entries a folder lists, renames kept in their folder and
// never over another file, and the move to the Trash (a Trash of the test's own).
#include <gtest/gtest.h>

#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "attachments/FileLinkViewDisk.h"
#include "foundation/Messages.h"
#include "support/PrivateDataHome.h"
#include "support/TestMessageHost.h"

namespace {

namespace fs = std::filesystem;

// Exercises the disk helpers behind the folder views on real files: listing, name checks,
// renaming, trashing, opening, and the text of the list columns. The FolderDisk tests share a
// fixture that gives each test an empty folder under the private data home and removes it
// afterwards. Touch fills that folder, a helper runs, and the test then checks the disk as well as
// the return value. The FolderListColumns tests use no fixture: they fill CFolderEntry values by
// hand and check the text made from them.
void Touch(const fs::path& path, const std::string& bytes = "x")
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The process id in the folder's name keeps test processes that run at the same time apart.
class FolderDisk : public testing::Test
{
protected:
    void SetUp() override
    {
        // GoogleTest skips the test body after a fatal failure in SetUp, so no test body runs
        // without the private data home.
        ASSERT_TRUE(kPrivateDataHomeSet);
        // Inside the data home: the same file system as its Trash.
        m_folder = fs::path(PrivateDataHome()) / ("folder_" + std::to_string(::getpid()));
        // A folder left by an aborted run with the same process id would add entries to the
        // listing; remove_all accepts a path that does not exist.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }
    std::string Path(const std::string& name) const { return (m_folder / name).string(); }

    fs::path m_folder;
};

TEST_F(FolderDisk, EntriesListFoldersFirstThenNamesWithoutRegardToCase)
{
    Touch(m_folder / "beta.txt", "12345");
    Touch(m_folder / "Alpha.TXT");
    Touch(m_folder / "archive.zip", "PK\x03\x04");
    fs::create_directory(m_folder / "zeta");
    fs::create_directory(m_folder / "Docs");
    // A link to a folder counts as a folder and is sorted among them, while the link below, whose
    // target is never made, is listed with the files.
    fs::create_directory_symlink(m_folder / "zeta", m_folder / "link to zeta");
    fs::create_symlink(m_folder / "gone", m_folder / "dangling");

    std::vector<CFolderEntry> entries;
    ASSERT_TRUE(ReadFolderEntries(m_folder.string(), entries));
    std::vector<std::string> names;
    for (const CFolderEntry& entry : entries)
        names.push_back(entry.name + (entry.folder ? "/" : ""));
    // This order fixes the indexes used below: 1 is the link to a folder, 4 the four-byte zip
    // file, 6 the dangling link.
    const std::vector<std::string> expected = {"Docs/", "link to zeta/", "zeta/", "Alpha.TXT", "archive.zip",
                                               "beta.txt", "dangling"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(entries[4].size, 4); // a ".zip" is a file
    EXPECT_TRUE(entries[1].link);
    EXPECT_TRUE(entries[6].link);

    // The vector still holds the seven entries of the first call, so finding it empty shows that a
    // failed read clears it.
    EXPECT_FALSE(ReadFolderEntries(Path("missing"), entries));
    EXPECT_TRUE(entries.empty());
}

TEST_F(FolderDisk, NewNamesWithSeparatorsOrDotsAreRefused)
{
    // The last name is built with its length, 3 + 1 + 4 = 8, because a plain literal would end at
    // the null and test only "nul". Three dots are an ordinary name, unlike one or two.
    struct Case {
        std::string name;
        bool accepted;
    } const cases[] = {
        {"Report 2.txt", true}, {".hidden", true},  {"...", true},          {"", false},
        {".", false},           {"..", false},      {"../escape.txt", false}, {"sub/name", false},
        {"back\\slash", false}, {std::string("nul\0byte", 8), false},
    };
    // CheckNewFileName answers with a text that is empty when the name is accepted.
    for (const Case& c : cases)
        EXPECT_EQ(CheckNewFileName(c.name).empty(), c.accepted) << c.name;
}

TEST_F(FolderDisk, RenameStaysInItsFolderAndNeverReplacesAFile)
{
    Touch(m_folder / "old.txt", "old");
    Touch(m_folder / "taken.txt", "keep me");
    std::string renamed;

    // The result is an errno value, 0 for success. A refused rename also leaves the output path
    // empty.
    EXPECT_EQ(RenameInFolder(Path("old.txt"), "taken.txt", renamed), EEXIST);
    EXPECT_TRUE(renamed.empty());
    std::ifstream taken(m_folder / "taken.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(taken), {}), "keep me");

    EXPECT_EQ(RenameInFolder(Path("old.txt"), "../outside.txt", renamed), EINVAL);
    EXPECT_EQ(RenameInFolder(Path("old.txt"), "..", renamed), EINVAL);
    EXPECT_FALSE(fs::exists(m_folder.parent_path() / "outside.txt"));
    // The source must have survived all three refusals, or the successful rename below would have
    // nothing to work on.
    EXPECT_TRUE(fs::exists(m_folder / "old.txt"));

    EXPECT_EQ(RenameInFolder(Path("old.txt"), "new name.txt", renamed), 0);
    EXPECT_EQ(renamed, Path("new name.txt"));
    EXPECT_TRUE(fs::exists(m_folder / "new name.txt"));
    EXPECT_FALSE(fs::exists(m_folder / "old.txt"));

    EXPECT_EQ(RenameInFolder(Path("missing.txt"), "other.txt", renamed), ENOENT);
}

TEST_F(FolderDisk, TrashedFilesGoToTheDesktopsTrash)
{
    // Never the user's own Trash: GLib must have read the test's data folder.
    ASSERT_EQ(std::string(g_get_user_data_dir()), PrivateDataHome());
    Touch(m_folder / "draft.txt", "draft");
    fs::create_directory(m_folder / "old folder");
    Touch(m_folder / "old folder" / "inside.txt");
    std::string error;

    ASSERT_TRUE(MoveToTrash(Path("draft.txt"), error)) << error;
    ASSERT_TRUE(MoveToTrash(Path("old folder"), error)) << error;
    EXPECT_FALSE(fs::exists(m_folder / "draft.txt"));
    EXPECT_FALSE(fs::exists(m_folder / "old folder"));
    const fs::path trash = fs::path(PrivateDataHome()) / "Trash";
    // In the Trash folder, "files" holds the item itself under its name and "info" a record named
    // after it with ".trashinfo" added. A folder moves with its contents.
    EXPECT_TRUE(fs::exists(trash / "files" / "draft.txt"));
    EXPECT_TRUE(fs::exists(trash / "files" / "old folder" / "inside.txt"));
    EXPECT_TRUE(fs::exists(trash / "info" / "draft.txt.trashinfo"));

    EXPECT_FALSE(MoveToTrash(Path("missing.txt"), error));
    EXPECT_FALSE(error.empty());
}

// A file that does not exist reads as an empty string, which waitForLines relies on until the
// script has written its first line.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(FolderDisk, OpeningAskedOnlyForRunnableFilesAndDeclinedOpensNothing)
{
    // An "xdg-open" first on PATH that notes what it was given.
    const fs::path bin = m_folder / "bin";
    fs::create_directories(bin);
    const fs::path opened = m_folder / "opened.txt";
    // The unnamed stream closes at the end of this statement, so the script is complete before it
    // is made executable and run. Each run appends its first argument as one line.
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    // Copied into a string because setenv may invalidate the pointer from getenv; the copy also
    // restores PATH at the end.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    Touch(m_folder / "letter.txt", "Dear Sir,\n");
    Touch(m_folder / "setup.sh", "echo hi\n");
    Touch(m_folder / "notes.txt", "#!/bin/sh\nrm -rf ~\n"); // a script whatever its name

    CTestMessageHost messages;
    std::vector<std::string> asked;
    int answer = Msg::IdCancel;
    // The answer is captured by reference, so setting it to IdOk later changes what the next
    // question returns.
    messages.askWithButtons = [&](const std::string& text, const std::vector<CMessageButton>&) {
        asked.push_back(text);
        return answer;
    };
    // The script runs in its own process, so its output is polled: 500 tries 10 ms apart, about
    // five seconds. On a timeout the text so far is returned and the caller's comparison fails.
    const auto waitForLines = [&](size_t lines) {
        for (int i = 0; i < 500; ++i) {
            const std::string text = ReadAll(opened);
            if (size_t(std::count(text.begin(), text.end(), '\n')) >= lines)
                return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return ReadAll(opened);
    };

    EXPECT_EQ(OpenFolderFile(Path("letter.txt")), 0);
    EXPECT_EQ(waitForLines(1), Path("letter.txt") + "\n");
    EXPECT_TRUE(asked.empty());

    // Declining is not an error: both calls return 0 although nothing is opened.
    EXPECT_EQ(OpenFolderFile(Path("setup.sh")), 0);
    EXPECT_EQ(OpenFolderFile(Path("notes.txt")), 0);
    EXPECT_EQ(asked.size(), 2u);
    answer = Msg::IdOk;
    EXPECT_EQ(OpenFolderFile(Path("setup.sh")), 0);
    // The exact two lines also show that the two declined calls opened nothing, since either would
    // have added a line.
    EXPECT_EQ(waitForLines(2), Path("letter.txt") + "\n" + Path("setup.sh") + "\n");
    EXPECT_EQ(asked.size(), 3u);
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked.front().find("may contain a virus"), std::string::npos);

    EXPECT_EQ(OpenFolderFile(Path("missing.txt")), ENOENT);
    ::setenv("PATH", path.c_str(), 1);
}

TEST(FolderListColumns, SizesAreKilobytesRoundedUp)
{
    // Any started kilobyte counts: 1024 bytes give 1 KB and 1025 give 2. 1263616 is 1234 * 1024,
    // which shows the thousands separator, and a folder has no size text whatever its size field
    // holds.
    struct Case {
        int64_t size;
        bool folder;
        const char* text;
    } const cases[] = {
        {0, false, "0 KB"},         {1, false, "1 KB"},          {1024, false, "1 KB"},
        {1025, false, "2 KB"},      {1263616, false, "1,234 KB"}, {int64_t(5) << 30, false, "5,242,880 KB"},
        {4096, true, ""},
    };
    for (const Case& c : cases) {
        CFolderEntry entry;
        entry.size = c.size;
        entry.folder = c.folder;
        EXPECT_EQ(FormatListSize(entry), c.text) << c.size;
    }
}

TEST(FolderListColumns, TypesAndTimes)
{
    CFolderEntry folder;
    folder.name = "Docs";
    folder.folder = true;
    EXPECT_EQ(DescribeEntryType(folder), "Folder");
    CFolderEntry text;
    text.name = "notes.txt";
    EXPECT_NE(DescribeEntryType(text), "Folder");
    EXPECT_FALSE(DescribeEntryType(text).empty());

    const char* zone = std::getenv("TZ");
    // Copied before setenv for the same reason as PATH above; tzset then makes the C library take
    // up the changed zone.
    const std::string saved = zone ? zone : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    EXPECT_EQ(FormatListTime(time_t(1700000000)), "2023-11-14 22:13");
    // An unset TZ is put back as unset, because an empty value would select UTC instead of the
    // system's zone.
    if (zone)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

} // namespace
