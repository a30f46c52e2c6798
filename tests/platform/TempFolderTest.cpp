/*
 * Checks how GetPrivateTempFolder finds and secures its folder, and how CreateExclusiveFile and
 * WriteNewPrivateFile make files in it under free names. The folder comes from the override given
 * to SetPrivateTempFolder, or else from the environment, and is checked anew on each call. An
 * empty string stands for refusal throughout. The override and the environment belong to the whole
 * process, so the fixture puts both back after a test.
 */
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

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
        // Clears the override first, so that the next test does not inherit a folder that is about
        // to be deleted.
        SetPrivateTempFolder({});
        for (const auto& [name, value] : m_savedVariables)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        fs::remove_all(m_base);
    }
    // Sets (or with nullptr unsets) an environment variable until the end of the test.
    void SetVariable(const std::string& name, const char* value)
    {
        // Saves the value on the first change alone; a second call would otherwise store the
        // test's own value as the old one. An empty optional means the variable was not set, which
        // differs from set to an empty text.
        if (!m_savedVariables.count(name)) {
            const char* old = std::getenv(name.c_str());
            m_savedVariables[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        value ? ::setenv(name.c_str(), value, 1) : ::unsetenv(name.c_str());
    }
    static int Mode(const fs::path& path)
    {
        struct stat st {};
        // lstat reports on a link itself and not on what it points to. A path that does not exist
        // gives -1, which no real mode equals.
        return ::lstat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }

    fs::path m_base;
    std::map<std::string, std::optional<std::string>> m_savedVariables;
};

TEST_F(TempFolderTest, FolderIsPrivateAndALinkInItsPlaceIsRefused)
{
    SetPrivateTempFolder((m_base / "private").string());
    // The returned path ends in a slash, so a file name can be appended directly.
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
    // A refused folder can be passed straight on: the empty name leads to an empty result and no
    // file.
    EXPECT_EQ(CreateExclusiveFile(GetPrivateTempFolder(), "a.txt"), "");
    EXPECT_TRUE(fs::is_empty(m_base / "elsewhere"));
}

// The folder made safe once is checked again on every call: whatever took its place since is
// refused or made safe again.
TEST_F(TempFolderTest, WhatTakesTheFolderPlaceIsCheckedOnTheNextCall)
{
    const fs::path folder = m_base / "private";
    const std::string safe = folder.string() + "/";
    // Each replace takes the folder's place after it has been accepted once. The flag refused
    // tells whether the next call must give an empty string or a folder made private again.
    struct Case {
        const char* what;
        std::function<void()> replace;
        bool refused;
    } cases[] = {
        {"a link to the folder moved away",
         [&] {
             // The link leads to the very folder accepted before, with its owner and mode
             // unchanged, so looking at what lies behind the path would not reveal the swap.
             fs::rename(folder, m_base / "moved");
             fs::create_directory_symlink(m_base / "moved", folder);
         },
         true},
        {"a file", [&] {
             fs::remove_all(folder);
             std::ofstream(folder) << "x";
             ::chmod(folder.c_str(), 0600);
         },
         true},
        {"a folder open to others", [&] {
             fs::remove_all(folder);
             fs::create_directory(folder);
             ::chmod(folder.c_str(), 0755);
         },
         false},
        {"nothing", [&] { fs::remove_all(folder); }, false},
    };
    SetPrivateTempFolder(folder.string());
    for (const Case& c : cases) {
        // Makes the folder anew for the round, so that a result remembered from this call would
        // show up as wrong after the replacement.
        ASSERT_EQ(GetPrivateTempFolder(), safe) << c.what;
        c.replace();
        EXPECT_EQ(GetPrivateTempFolder(), c.refused ? "" : safe) << c.what;
        if (!c.refused)
            EXPECT_EQ(Mode(folder), 0700) << c.what;
        // On a link this removes the link alone, which is why the moved folder is removed
        // separately.
        fs::remove_all(folder);
        fs::remove_all(m_base / "moved");
    }
}

// The environment read when the folder was made names it again on the next call once it changes;
// the override comes before it.
TEST_F(TempFolderTest, TheEnvironmentNamesTheFolderOnTheNextCall)
{
    const std::string user = "/korvane-" + std::to_string(::getuid()) + "/";
    // Unset so that values from the machine running the test have no say in the result.
    for (const char* name : {"TMP", "TEMP", "TEMPDIR"})
        SetVariable(name, nullptr);
    fs::create_directories(m_base / "run1");
    fs::create_directories(m_base / "run2");
    fs::create_directories(m_base / "tmp1");
    SetVariable("XDG_RUNTIME_DIR", (m_base / "run1").c_str());
    // A runtime folder already belongs to one user, so the name below it carries no user id,
    // unlike the names under a shared temporary folder further down.
    EXPECT_EQ(GetPrivateTempFolder(), (m_base / "run1/korvane-tmp/").string());
    SetVariable("XDG_RUNTIME_DIR", (m_base / "run2").c_str());
    EXPECT_EQ(GetPrivateTempFolder(), (m_base / "run2/korvane-tmp/").string());

    // The temporary folder has its turn only once the runtime folder is no longer named.
    SetVariable("XDG_RUNTIME_DIR", nullptr);
    SetVariable("TMPDIR", (m_base / "tmp1").c_str());
    EXPECT_EQ(GetPrivateTempFolder(), (m_base / "tmp1").string() + user);
    // A temporary folder that does not exist yet stands aside for /tmp until it does.
    SetVariable("TMPDIR", (m_base / "tmp2").c_str());
    EXPECT_EQ(GetPrivateTempFolder(), "/tmp" + user);
    fs::create_directories(m_base / "tmp2");
    EXPECT_EQ(GetPrivateTempFolder(), (m_base / "tmp2").string() + user);

    SetPrivateTempFolder((m_base / "override").string());
    EXPECT_EQ(GetPrivateTempFolder(), (m_base / "override/").string());
    SetPrivateTempFolder({});
    // With the override cleared, the environment decides again, and its last value still holds.
    EXPECT_EQ(GetPrivateTempFolder(), (m_base / "tmp2").string() + user);
}

TEST_F(TempFolderTest, FilesAreNewEveryTimeAndNeverFollowALink)
{
    const std::string folder = (m_base / "f").string();
    SetPrivateTempFolder(folder);
    const std::string privateFolder = GetPrivateTempFolder();
    const std::string first = CreateExclusiveFile(privateFolder, "Report.doc");
    const std::string second = CreateExclusiveFile(privateFolder, "Report.doc");
    EXPECT_EQ(first, folder + "/Report.doc");
    // The number goes before the extension, so the file keeps its type.
    EXPECT_EQ(second, folder + "/Report 2.doc");
    EXPECT_EQ(Mode(first), 0600);

    // A link planted under the next name is left alone; the file gets a free name.
    std::ofstream(m_base / "target") << "keep";
    fs::create_symlink(m_base / "target", folder + "/Notes.txt");
    const std::string made = CreateExclusiveFile(privateFolder, "Notes.txt");
    EXPECT_EQ(made, folder + "/Notes 2.txt");
    // Still the 4 bytes of keep; opening the file through the link for writing anew would have
    // emptied it.
    EXPECT_EQ(fs::file_size(m_base / "target"), 4u);
    EXPECT_TRUE(fs::is_symlink(folder + "/Notes.txt"));
}

TEST_F(TempFolderTest, NewPrivateFilesHoldTheirBytesUnderAFreeName)
{
    SetPrivateTempFolder((m_base / "p").string());
    const std::string folder = GetPrivateTempFolder();
    // Starts at a value that is not success, so the 0 checked below must have been set by the
    // calls.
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

    // The missing folder is not created; the call returns an empty name and hands the reason back
    // through error.
    EXPECT_EQ(WriteNewPrivateFile((m_base / "missing").string(), "Plan.txt", "x", error), "");
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(fs::exists(m_base / "missing"));
}

TEST(SanitiseFileNameTest, NamesCannotLeaveTheFolder)
{
    // Separators and control characters become underscores, and leading dots and spaces are
    // dropped. So ../../etc/passwd turns into .._.._etc_passwd and then _.._etc_passwd. A name
    // with nothing left, such as two dots, becomes file.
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
    // The explicit length keeps the zero byte in the name, where it is replaced like other control
    // characters and does not cut the name short.
    EXPECT_EQ(SanitiseFileName(std::string("a\0b", 3)), "a_b");
}

} // namespace
