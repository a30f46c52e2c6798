// The program as the desktop's mail program, in private XDG folders with the real xdg-mime and
// desktop-file-validate, and the link it is started with.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <iterator>
#include <string>

#include "app/CommandLine.h"
#include "email/DefaultMailProgram.h"
#include "email/NewEMail.h"
#include "support/PrivateDesktop.h"

namespace fs = std::filesystem;

namespace {

// The bytes come back unchanged, "\r" included, because the stream is binary. A file that cannot
// be opened gives an empty string, so a missing file shows up in the tests as text that is not
// found.
std::string ReadAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The standard output of a shell command line (the test's own tools), its exit status in status.
std::string Output(const std::string& command, int* status = nullptr)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t got = fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, got);
        // pclose waits for the command and gives its wait status, from which the exit code is
        // taken. A command ended by a signal has no exit code and is reported as -1.
        const int result = pclose(pipe);
        if (status)
            *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Private data and configuration folders for xdg-mime and for the functions under test.
class DefaultMailProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's real name over the six X in place, so it needs a writable
        // string, and pattern holds the finished path afterwards.
        std::string pattern = fs::temp_directory_path().string() + "/kvmailtoXXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_base = pattern;
        m_desktop.emplace(m_base, m_base / "config", fs::path(), m_base / "data");
        // xdg-mime answers only a desktop file whose program exists.
        fs::create_directories(m_base / "bin");
        std::ofstream(m_base / "bin" / "korvane") << "#!/bin/sh\n";
        fs::permissions(m_base / "bin" / "korvane", fs::perms::owner_all);
        m_where.program = (m_base / "bin" / "korvane").string();
        m_where.rootFile = (m_base / "notes" / "Overview.kvb").string();
        m_where.applications = (m_base / "data" / "applications").string() + "/";
        m_where.configFolder = (m_base / "config").string() + "/";
    }
    void TearDown() override
    {
        m_desktop.reset();
        std::error_code ignored;
        fs::remove_all(m_base, ignored);
    }
    std::string Query() { return Output("xdg-mime query default x-scheme-handler/mailto 2>/dev/null"); }
    fs::path MimeApps() const { return m_base / "config" / "mimeapps.list"; }

    fs::path m_base;
    CMailtoRegistration m_where;
    // Optional because the folder names it is built from exist only after mkdtemp in SetUp, and
    // because TearDown has to end it before the folders go.
    std::optional<CPrivateDesktop> m_desktop;
};

TEST(ExecLineTest, ArgumentsAreQuotedOnlyWhenTheyMustBe)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/korvane", "/usr/bin/korvane"},
        {"/O:/home/u/Overview.kvb", "/O:/home/u/Overview.kvb"},
        {"/O:/home/u/My Notes/Overview.kvb", "\"/O:/home/u/My Notes/Overview.kvb\""},
        {"/O:/d/$HOME`x`\"q\"\\b/O.kvb", "\"/O:/d/\\$HOME\\`x\\`\\\"q\\\"\\\\b/O.kvb\""},
        {"/O:/d/100%/O.kvb", "/O:/d/100%%/O.kvb"},
        {"/O:/d/a;b/O.kvb", "\"/O:/d/a;b/O.kvb\""},
        {"/O:/d/line\nbreak", ""},
        {"", ""},
    };
    for (const auto& [text, argument] : cases)
        EXPECT_EQ(ExecArgument(text), argument) << text;

    // Trace: the single backslash in the folder name becomes two inside the quotation marks and
    // four in the file's value, which the C++ literal below spells as eight. The %u stays single
    // because it is the field code for the link, not part of a path.
    CMailtoRegistration where;
    where.program = "/usr/bin/korvane";
    where.rootFile = "/home/u/a b\\c/Overview.kvb";
    // The value as the file holds it: its backslashes doubled once more.
    EXPECT_EQ(GetMailtoCommandLine(where), "/usr/bin/korvane \"/O:/home/u/a b\\\\\\\\c/Overview.kvb\" %u");
    where.rootFile = "/home/u/tab\there";
    EXPECT_EQ(GetMailtoCommandLine(where), "") << "a control character cannot be written";
    // Only the Exec of the [Desktop Entry] group counts, so "no" from the group before it is
    // passed over. Blanks around "=" and at the end of the value, and the "\r", are not part of
    // the result.
    EXPECT_EQ(DesktopFileExec("[Other]\nExec=no\n[Desktop Entry]\r\nName=x\r\nExec = a b %u \r\n"), "a b %u");
}

// The id is taken out of the semicolon-separated list as a whole name, so
// "my-korvane-mailto.desktop" stays. A list left empty loses its line; otherwise the rest keeps
// its line ends and its closing semicolon or the lack of one:
// "korvane-mailto.desktop;other.desktop;" becomes "other.desktop;".
TEST(MimeAppsListTest, OnlyOurEntryLeavesTheMailtoLines)
{
    struct Case {
        const char* name;
        const char* before;
        const char* after;
        bool changed;
    } const cases[] = {
        {"alone", "[Default Applications]\nx-scheme-handler/mailto=korvane-mailto.desktop\ntext/plain=ed.desktop\n",
         "[Default Applications]\ntext/plain=ed.desktop\n", true},
        {"among others",
         "[Default Applications]\r\nx-scheme-handler/mailto=korvane-mailto.desktop;other.desktop;\r\n",
         "[Default Applications]\r\nx-scheme-handler/mailto=other.desktop;\r\n", true},
        {"without the last semicolon", "[Added Associations]\nx-scheme-handler/mailto=other.desktop;korvane-mailto.desktop",
         "[Added Associations]\nx-scheme-handler/mailto=other.desktop", true},
        {"another program's", "[Default Applications]\nx-scheme-handler/mailto=other.desktop\n",
         "[Default Applications]\nx-scheme-handler/mailto=other.desktop\n", false},
        {"removed list kept", "[Removed Associations]\nx-scheme-handler/mailto=korvane-mailto.desktop\n",
         "[Removed Associations]\nx-scheme-handler/mailto=korvane-mailto.desktop\n", false},
        {"other type", "[Default Applications]\ntext/html=korvane-mailto.desktop\n",
         "[Default Applications]\ntext/html=korvane-mailto.desktop\n", false},
        {"a name that contains ours", "[Default Applications]\nx-scheme-handler/mailto=my-korvane-mailto.desktop\n",
         "[Default Applications]\nx-scheme-handler/mailto=my-korvane-mailto.desktop\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of the expected value, so the check below fails if the function
        // leaves the flag unwritten in either case.
        bool changed = !c.changed;
        EXPECT_EQ(WithoutMimeAppsEntry(c.before, kMailtoMimeType, kMailtoDesktopId, changed), c.after);
        EXPECT_EQ(changed, c.changed);
    }
}

TEST_F(DefaultMailProgramTest, RegisteringMakesXdgMimeAnswerOurCleanDesktopFile)
{
    EXPECT_FALSE(IsDefaultMailClient(m_where));
    ASSERT_TRUE(RegisterAsMailClient(m_where, true));
    EXPECT_EQ(Query(), kMailtoDesktopId);
    EXPECT_TRUE(IsDefaultMailClient(m_where));

    const fs::path desktop = m_base / "data" / "applications" / kMailtoDesktopId;
    int status = -1;
    // Warnings are wanted too, so the error output is joined to the text. A mere warning can come
    // with exit status 0, which is why the status and the empty text are checked separately.
    const std::string problems = Output("desktop-file-validate '" + desktop.string() + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << problems;
    EXPECT_EQ(problems, "") << "desktop-file-validate found something";
    const std::string text = ReadAll(desktop);
    EXPECT_NE(text.find("MimeType=x-scheme-handler/mailto;\n"), std::string::npos);
    EXPECT_EQ(DesktopFileExec(text), m_where.program + " /O:" + m_where.rootFile + " %u");

    // A moved data folder, or another program file, is no longer the default.
    CMailtoRegistration moved = m_where;
    // The desktop id stays the same here, so xdg-mime's answer does too. The difference can only
    // be seen by comparing the program and the root file with the Exec line of the installed file.
    moved.rootFile = (m_base / "moved" / "Overview.kvb").string();
    EXPECT_FALSE(IsDefaultMailClient(moved));
    CMailtoRegistration otherProgram = m_where;
    otherProgram.program = "/bin/true";
    EXPECT_FALSE(IsDefaultMailClient(otherProgram));
    // Registering again from the moved folder takes the default back.
    ASSERT_TRUE(RegisterAsMailClient(moved, true));
    EXPECT_TRUE(IsDefaultMailClient(moved));
    EXPECT_FALSE(IsDefaultMailClient(m_where));
}

TEST_F(DefaultMailProgramTest, UnregisteringRemovesOnlyOurOwnEntry)
{
    // Another program's desktop file and its entries for other types.
    fs::create_directories(m_base / "data" / "applications");
    std::ofstream(m_base / "data" / "applications" / "othermail.desktop")
        << "[Desktop Entry]\nType=Application\nName=Other Mail\nExec=/bin/true %u\nMimeType=x-scheme-handler/mailto;\n";
    // othermail.desktop is only an added association for mailto but the default for calendars.
    // Once the korvane entry is gone, xdg-mime has this association to fall back on.
    std::ofstream(MimeApps()) << "[Added Associations]\nx-scheme-handler/mailto=othermail.desktop;\n"
                                 "[Default Applications]\ntext/calendar=othermail.desktop\n";
    ASSERT_TRUE(RegisterAsMailClient(m_where, true));
    ASSERT_EQ(Query(), kMailtoDesktopId);

    // Not the default from another data folder: nothing is taken away.
    CMailtoRegistration moved = m_where;
    moved.rootFile = "/elsewhere/Overview.kvb";
    EXPECT_FALSE(RegisterAsMailClient(moved, false));
    EXPECT_EQ(Query(), kMailtoDesktopId);

    ASSERT_TRUE(RegisterAsMailClient(m_where, false));
    EXPECT_FALSE(fs::exists(m_base / "data" / "applications" / kMailtoDesktopId));
    EXPECT_TRUE(fs::exists(m_base / "data" / "applications" / "othermail.desktop"));
    const std::string list = ReadAll(MimeApps());
    EXPECT_EQ(list.find("korvane"), std::string::npos) << list;
    EXPECT_NE(list.find("x-scheme-handler/mailto=othermail.desktop;"), std::string::npos) << list;
    EXPECT_NE(list.find("text/calendar=othermail.desktop"), std::string::npos) << list;
    EXPECT_EQ(Query(), "othermail.desktop");
    EXPECT_FALSE(IsDefaultMailClient(m_where));

    // Another program made the default meanwhile: unregistering leaves it.
    ASSERT_TRUE(RegisterAsMailClient(m_where, true));
    ASSERT_EQ(Output("xdg-mime default othermail.desktop x-scheme-handler/mailto; echo $?"), "0");
    EXPECT_FALSE(RegisterAsMailClient(m_where, false));
    EXPECT_EQ(Query(), "othermail.desktop");
}

TEST_F(DefaultMailProgramTest, WithoutAWritableApplicationsFolderNothingIsRegistered)
{
    // A regular file takes the name of the data folder, so no applications folder can be made
    // below it. Unlike withdrawn write permission, this also stops a test run as root.
    std::ofstream(m_base / "data") << "a file where the folder should be";
    EXPECT_FALSE(RegisterAsMailClient(m_where, true));
    EXPECT_NE(Query(), kMailtoDesktopId);
    EXPECT_FALSE(IsDefaultMailClient(m_where));
}

// The desktop's handler gives the link as one argument: switches, quotes and line ends inside it
// stay text of the link, which reads back as it was given.
TEST(MailtoArgumentTest, TheLinkIsOneSwitchWhoseInsideStaysText)
{
    struct Case {
        const char* link;
        const char* mail;    // the pending mail text of the command line
        const char* subject; // what the mail text asks for
    } const cases[] = {
        {"mailto:a@b?subject=Hi", "mailto:a@b?subject=Hi", "Hi"},
        {"mailto:a@b?subject=Hi /QUIT", "mailto:a@b?subject=Hi%20/QUIT", "Hi /QUIT"},
        {"mailto:a@b?subject=x -O:/etc/evil.kvb /NOSPLASH", "mailto:a@b?subject=x%20-O:/etc/evil.kvb%20/NOSPLASH",
         "x -O:/etc/evil.kvb /NOSPLASH"},
        {"mailto:a@b?subject=\"q /FILE:/etc/passwd\" e", "mailto:a@b?subject=%22q%20/FILE:/etc/passwd%22%20e",
         "\"q /FILE:/etc/passwd\" e"},
        {"MAILTO:a@b?subject=one\n/QUIT x.kvb", "MAILTO:a@b?subject=one%0A/QUIT%20x.kvb", "one/QUIT x.kvb"},
        {"/mailto:a@b?subject=old form /QUIT", "mailto:a@b?subject=old%20form%20/QUIT", "old form /QUIT"},
        {"-MailTo:a@b?subject=100%25", "MailTo:a@b?subject=100%25", "100%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const char* argv[] = {"korvane", "/O:/d/x/Overview.kvb", c.link};
        CCommandLine line;
        ASSERT_TRUE(ParseCommandLine(JoinArguments(3, argv), "/cur/", line));
        // The link has been joined into one text and split from it again, so whatever could have
        // divided it is escaped: a blank becomes %20, a quotation mark %22, a line feed %0A. An
        // existing "100%25" is not escaped twice, a leading "/" or "-" is dropped, and the scheme
        // keeps its case.
        EXPECT_EQ(line.pendingMail, c.mail);
        EXPECT_EQ(line.rootFilePath, "/d/x/Overview.kvb");
        // No switch inside the link may take effect: these are the places where a loose x.kvb,
        // /NOSPLASH and /FILE: would show.
        EXPECT_TRUE(line.files.empty());
        EXPECT_TRUE(line.showSplash);
        EXPECT_TRUE(line.pendingFile.empty());
        const CMailToFields fields = ParseMailToText(line.pendingMail);
        EXPECT_EQ(fields.to, "a@b");
        // ParseMailToText undoes the escapes, but a line feed does not come back in the subject:
        // "one%0A/QUIT%20x.kvb" reads "one/QUIT x.kvb".
        EXPECT_EQ(fields.subject, c.subject);
    }
    // A name that only starts like the scheme is a data file.
    const char* argv[] = {"korvane", "mailtofile.kvb"};
    CCommandLine line;
    ASSERT_TRUE(ParseCommandLine(JoinArguments(2, argv), "/cur/", line));
    EXPECT_EQ(line.files, std::vector<std::string>{"mailtofile.kvb"});
    EXPECT_TRUE(line.pendingMail.empty());
}

} // namespace
