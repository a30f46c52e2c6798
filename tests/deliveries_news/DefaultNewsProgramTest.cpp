// The program as the desktop's news reader, in private XDG folders with the real xdg-mime and
// desktop-file-validate.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "deliveries_news/DefaultNewsProgram.h"
#include "support/PrivateDesktop.h"

namespace fs = std::filesystem;

namespace {

// Registers and unregisters the program as news reader inside a temporary folder tree and checks
// the outcome through the real desktop tools and the files they leave. SetUp builds the tree and
// the private desktop before a test registers or queries anything, and TearDown undoes both in
// reverse order. The paths in m_where describe one installation; tests copy it and change one
// field to play a different one. Output runs the shell commands, Query asks for the current
// handler, and ReadAll fetches a file for comparison.
std::string ReadAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Returns what the command prints to standard output, without line ends at its end. The status
// becomes the exit code, or -1 if the command ended in another way, such as by a signal. If the
// pipe cannot be opened, the text is empty and the status keeps the caller's value.
std::string Output(const std::string& command, int* status = nullptr)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        // A read of 0 ends the loop; 700 bytes of output, for example, can arrive as 512 and then
        // 188.
        while (size_t got = fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, got);
        // Waits for the command to end, so its files are written and its exit code is known before
        // the caller goes on.
        const int result = pclose(pipe);
        if (status)
            *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    }
    // Without this a one-line answer would carry its line end and not equal a plain desktop file
    // id.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

class DefaultNewsProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in this string itself, so it must be writable, and
        // m_base can be taken from it only after the call.
        std::string pattern = fs::temp_directory_path().string() + "/kvnewsXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_base = pattern;
        m_desktop.emplace(m_base, m_base / "config", fs::path(), m_base / "data");
        fs::create_directories(m_base / "bin");
        // An executable for the Exec line to name. The tests do not start it, so the interpreter
        // line is enough.
        std::ofstream(m_base / "bin" / "korvane") << "#!/bin/sh\n";
        fs::permissions(m_base / "bin" / "korvane", fs::perms::owner_all);
        m_where.program = (m_base / "bin" / "korvane").string();
        m_where.rootFile = (m_base / "notes" / "Overview.kvb").string();
        // The two folder fields end in a slash, unlike the program and root file paths.
        m_where.applications = (m_base / "data" / "applications").string() + "/";
        m_where.configFolder = (m_base / "config").string() + "/";
    }
    void TearDown() override
    {
        // The private desktop goes first, while the folders it was given still exist.
        m_desktop.reset();
        // With an error code, remove_all reports a failed cleanup there and does not throw out of
        // TearDown.
        std::error_code ignored;
        fs::remove_all(m_base, ignored);
    }
    static std::string Query(const char* type)
    {
        return Output(std::string("xdg-mime query default ") + type + " 2>/dev/null");
    }
    fs::path MimeApps() const { return m_base / "config" / "mimeapps.list"; }

    fs::path m_base;
    CMailtoRegistration m_where;
    std::optional<CPrivateDesktop> m_desktop;
};

TEST_F(DefaultNewsProgramTest, RegisteringMakesOurDesktopFileTheHandlerOfBothSchemes)
{
    // The starting state is checked so that the true answer below can be put down to the
    // registration.
    EXPECT_FALSE(IsDefaultNewsReader(m_where));
    ASSERT_TRUE(RegisterAsNewsClient(m_where, true));
    EXPECT_EQ(Query(kNewsMimeType), kNewsDesktopId);
    EXPECT_EQ(Query(kNntpMimeType), kNewsDesktopId);
    EXPECT_TRUE(IsDefaultNewsReader(m_where));

    const fs::path desktop = m_base / "data" / "applications" / kNewsDesktopId;
    int status = -1;
    // Error output is merged in, so a mere warning fails the test too, even with exit code 0.
    const std::string problems = Output("desktop-file-validate '" + desktop.string() + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << problems;
    EXPECT_EQ(problems, "");
    const std::string text = ReadAll(desktop);
    EXPECT_NE(text.find("MimeType=x-scheme-handler/news;x-scheme-handler/nntp;\n"), std::string::npos) << text;
    EXPECT_EQ(DesktopFileExec(text), m_where.program + " /O:" + m_where.rootFile + " %u");

    // Another data folder or program file is not the default.
    CMailtoRegistration moved = m_where;
    // The desktop's handler entry is unchanged here; a different root file alone must turn the
    // answer to false, and so must a different program below.
    moved.rootFile = (m_base / "moved" / "Overview.kvb").string();
    EXPECT_FALSE(IsDefaultNewsReader(moved));
    CMailtoRegistration otherProgram = m_where;
    otherProgram.program = "/bin/true";
    EXPECT_FALSE(IsDefaultNewsReader(otherProgram));

    // The Exec line has no quoting problem for a folder with blanks.
    CMailtoRegistration blanks = m_where;
    blanks.rootFile = (m_base / "My Notes" / "Overview.kvb").string();
    // Registers again under the same desktop file id, so the file read below has been replaced.
    // The quotes enclose the whole argument, with /O: inside them.
    ASSERT_TRUE(RegisterAsNewsClient(blanks, true));
    EXPECT_TRUE(IsDefaultNewsReader(blanks));
    EXPECT_EQ(DesktopFileExec(ReadAll(desktop)), m_where.program + " \"/O:" + blanks.rootFile + "\" %u");
}

TEST_F(DefaultNewsProgramTest, UnregisteringLeavesOtherProgramsHandlersAlone)
{
    // Opening an output file does not create its folder, and nothing has been registered yet that
    // could have.
    fs::create_directories(m_base / "data" / "applications");
    std::ofstream(m_base / "data" / "applications" / "othernews.desktop")
        << "[Desktop Entry]\nType=Application\nName=Other News\nExec=/bin/true %u\n"
           "MimeType=x-scheme-handler/news;x-scheme-handler/nntp;\n";

    // Another program owns nntp: unregistering changes nothing.
    ASSERT_EQ(Output("xdg-mime default othernews.desktop x-scheme-handler/news x-scheme-handler/nntp"), "");
    // Taken after the other program became the handler, so the comparison below shows that a
    // refused removal left the list byte for byte as it was.
    const std::string before = ReadAll(MimeApps());
    EXPECT_FALSE(RegisterAsNewsClient(m_where, false));
    EXPECT_EQ(ReadAll(MimeApps()), before);
    EXPECT_EQ(Query(kNntpMimeType), "othernews.desktop");

    // Gives the list an entry of the other program in a further section, which has to survive both
    // the registration and the later removal.
    std::ofstream(MimeApps(), std::ios::app) << "[Added Associations]\nx-scheme-handler/news=othernews.desktop;\n";
    ASSERT_TRUE(RegisterAsNewsClient(m_where, true));
    ASSERT_EQ(Query(kNntpMimeType), kNewsDesktopId);

    // From another data folder it is not ours to take away.
    CMailtoRegistration moved = m_where;
    moved.rootFile = "/elsewhere/Overview.kvb";
    // The handler is our desktop file, but it was registered for another root file, so the removal
    // is refused and the handler stays.
    EXPECT_FALSE(RegisterAsNewsClient(moved, false));
    EXPECT_EQ(Query(kNntpMimeType), kNewsDesktopId);

    ASSERT_TRUE(RegisterAsNewsClient(m_where, false));
    EXPECT_FALSE(fs::exists(m_base / "data" / "applications" / kNewsDesktopId));
    EXPECT_TRUE(fs::exists(m_base / "data" / "applications" / "othernews.desktop"));
    const std::string list = ReadAll(MimeApps());
    // Searching the whole list, not one section, catches a leftover entry wherever it stands.
    EXPECT_EQ(list.find("korvane"), std::string::npos) << list;
    EXPECT_NE(list.find("x-scheme-handler/news=othernews.desktop;"), std::string::npos) << list;
    EXPECT_FALSE(IsDefaultNewsReader(m_where));
    // Which handler follows is left open: it may be the other program or none, but not ours.
    EXPECT_NE(Query(kNntpMimeType), kNewsDesktopId);
    // The answer tells whether something was removed, so a second call in a row gives false.
    EXPECT_FALSE(RegisterAsNewsClient(m_where, false)) << "nothing left to remove";
}

} // namespace
