// The program as the desktop's mail program, with the real xdg-utils in private XDG folders: the
// start-up offer answered OK registers it, and "xdg-open mailto:..." opens a new e-mail in the
// running program, or starts the program when none runs; the recipient menu of the To field.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "DeliveryProgramFiles.h"
#include "NewEMailProgramFiles.h"
#include "ProgramDriver.h"
#include "support/PrivateDesktop.h"

using namespace program_test;

namespace {

const char* const kSettings =
    "[Misc]\r\nCurrentComplexityLevel=4\r\nShowBasics=0\r\nTOTD=0\r\nDontAskMeAgain=4294967292\r\n"
    "[EMail]\r\nShowABForNewMessages=0\r\n"
    "[MailAccounts]\r\nDefault=Home\r\nAccount0=Home\r\n[MailAccount_Home]\r\nPOP3Server=127.0.0.1\r\n"
    "UserAddress=me@home.org\r\nUserName=Me Myself\r\n[News]\r\nAskForDefaultNewsProgram=0\r\n";

// The desktop's folders of the programs the test starts, and of xdg-utils run by the test.
class CScopedDesktopFolders : public CPrivateDesktop
{
public:
    explicit CScopedDesktopFolders(const CProgramFolders& folders)
        : CPrivateDesktop(folders.Base(), folders.Config(), folders.Runtime())
    {
    }
    std::filesystem::path DesktopFile() const { return Applications() / "korvane-mailto.desktop"; }
};

std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t got = fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, got);
        pclose(pipe);
    }
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// "xdg-open link" started as the desktop would, its standard error kept with the programs'.
pid_t StartOpener(const CProgramFolders& folders, const std::string& link)
{
    const int errorPipe = folders.errors.NewPipe();
    std::string argument = link;
    char opener[] = "xdg-open";
    char* argv[] = {opener, argument.data(), nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
        if (errorPipe >= 0)
            dup2(errorPipe, STDERR_FILENO);
        execvp(opener, argv);
        _exit(127);
    }
    if (errorPipe >= 0)
        close(errorPipe);
    return pid;
}

// The program that a process started (a child running the program file); 0 when none (yet).
pid_t ProgramChildOf(pid_t parent)
{
    std::error_code ignored;
    const std::filesystem::path program = std::filesystem::canonical(KV_PROGRAM, ignored);
    pid_t found = 0;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            const pid_t pid = std::atoi(entry->d_name);
            if (pid <= 0)
                continue;
            const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
            const auto close = stat.rfind(')');
            int ppid = 0;
            if (close == std::string::npos || std::sscanf(stat.c_str() + close + 1, " %*c %d", &ppid) != 1 ||
                ppid != parent)
                continue;
            if (std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ignored) == program)
                found = pid;
        }
        closedir(proc);
    }
    return found;
}

const CEMailTexts* FindBySubject(const std::vector<CEMailTexts>& mails, const std::string& subject)
{
    for (const CEMailTexts& mail : mails)
        if (auto found = mail.fields.find("Subject"); found != mail.fields.end() && found->second == subject)
            return &mail;
    return nullptr;
}

std::string FieldOf(const CEMailTexts* mail, const char* caption)
{
    auto found = mail->fields.find(caption);
    return found == mail->fields.end() ? std::string() : found->second;
}

} // namespace

TEST(ProgramMailto, TheOfferRegistersAndAMailtoLinkOpensANewEMailInTheRunningProgramOrStartsIt)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-mailto-");
    CScopedDesktopFolders desktop(run.folders);
    ASSERT_TRUE(run.Start() && run.Close());
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary | std::ios::trunc) << kSettings;
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    const std::string query = "xdg-mime query default x-scheme-handler/mailto 2>/dev/null";
    ASSERT_EQ(Output(query), "") << "no mail program to begin with";

    // With the splash the start-up offers to become the mail program; OK (Return) registers.
    ASSERT_TRUE(run.Start({}, true, "Set Korvane as default e-mail program")) << "no offer at the start";
    const Window offer = run.window;
    ASSERT_TRUE(WaitForFocusIn(run.display, offer, std::chrono::seconds(10)));
    SaveWindowShot("KV_SHOT_MAILTO_OFFER", offer);
    ASSERT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(WaitForState([&] { return std::filesystem::exists(desktop.DesktopFile()); }))
        << "OK wrote no desktop file";
    ASSERT_TRUE(WaitForState([&] { return Output(query) == "korvane-mailto.desktop"; }))
        << "xdg-mime does not answer the program's desktop file";
    EXPECT_EQ(Output("desktop-file-validate '" + desktop.DesktopFile().string() + "' 2>&1; echo $?"), "0");
    const Window main = WaitForWindow(run.display, "Korvane", run.pid, std::chrono::seconds(30));
    ASSERT_NE(main, 0u);
    run.window = main;
    WaitForQuiet(run.pid);

    // The running program takes the link and makes the e-mail.
    const pid_t handOff = StartOpener(run.folders, "mailto:a@b.example?subject=Hi%20there");
    ASSERT_GT(handOff, 0);
    int status = 0;
    ASSERT_TRUE(WaitForExit(handOff, status, std::chrono::seconds(60))) << "the hand-off did not end";
    // The start that handed the link over ended as it should, so the opener reports no failure.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "opener status " << status;
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_MAILTO_RUNNING", run.display, run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    std::vector<CEMailTexts> mails;
    ASSERT_TRUE(ReadTopEMails(file, mails));
    const CEMailTexts* handed = FindBySubject(mails, "Hi there");
    ASSERT_NE(handed, nullptr) << "the running program made no e-mail for the link";
    EXPECT_NE(FieldOf(handed, "To").find("a@b.example"), std::string::npos) << FieldOf(handed, "To");
    EXPECT_EQ(mails.size(), 1u);

    // No program runs: the link starts it on the registered data folder, with the e-mail.
    const pid_t opener = StartOpener(run.folders, "mailto:c@d.example?subject=Cold%20start");
    ASSERT_GT(opener, 0);
    pid_t started = 0;
    ASSERT_TRUE(WaitForState([&] { return (started = ProgramChildOf(opener)) > 0; }, std::chrono::seconds(30)))
        << "the link started no program";
    g_drivenProgram = started;
    // The splash shares the caption: the main window is the wide one that is no dialog.
    Window shown = 0;
    WaitForState(
        [&] {
            std::vector<Window> windows;
            CollectShownWindows(run.display, DefaultRootWindow(run.display), "Korvane", started, false, windows);
            for (Window window : windows) {
                XWindowAttributes attributes{};
                if (XGetWindowAttributes(run.display, window, &attributes) && attributes.width > 600)
                    shown = window;
            }
            return shown != 0;
        },
        std::chrono::seconds(60));
    ASSERT_NE(shown, 0u) << "the started program shows no main window";
    WaitForQuiet(started, std::chrono::seconds(30));
    SaveWindowPicture("KV_SHOT_MAILTO_STARTED", run.display, shown);
    SendDeleteWindow(run.display, shown);
    if (!WaitForExit(opener, status, std::chrono::seconds(60))) {
        kill(started, SIGKILL);
        KillProgram(opener);
        FAIL() << "the started program did not end";
    }
    mails.clear();
    ASSERT_TRUE(ReadTopEMails(file, mails));
    const CEMailTexts* cold = FindBySubject(mails, "Cold start");
    ASSERT_NE(cold, nullptr) << "the started program made no e-mail for the link";
    EXPECT_NE(FieldOf(cold, "To").find("c@d.example"), std::string::npos) << FieldOf(cold, "To");
    EXPECT_NE(FindBySubject(mails, "Hi there"), nullptr);
}

// The right-click menu of a new e-mail's To field lists the correspondent of the address book; a
// click on it makes the correspondent a recipient.
TEST(ProgramMailto, TheToFieldsMenuAddsACorrespondentWithOneClick)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-rcm-");
    ASSERT_TRUE(run.Start() && run.Close());
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary | std::ios::trunc) << kSettings;
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(AppendDeliveryToFile(file, "Ann Lee", "ann@example.org"));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };

    // F12 opens a new e-mail; the right button in its To field opens the field's menu.
    ASSERT_TRUE(RunXDo("windowactivate --sync " + w + " key F12"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo("key Return"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo(at(580, 160) + " click 1"));
    WaitForQuiet(run.pid);
    ASSERT_TRUE(RunXDo(at(580, 160) + " click 3"));
    std::vector<Window> popups;
    ASSERT_TRUE(WaitForState([&] { return !(popups = OpenPopups(run.display, run.pid)).empty(); }))
        << "no menu opened";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_RCM_MENU", DefaultRootWindow(run.display));
    // The correspondent is the menu's first entry.
    ASSERT_TRUE(RunXDo("key Down Return"));
    WaitForQuiet(run.pid);
    SaveWindowPicture("KV_SHOT_RCM_ADDED", run.display, run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CEMailTexts> mails;
    ASSERT_TRUE(ReadTopEMails(file, mails));
    ASSERT_EQ(mails.size(), 1u);
    const std::string to = FieldOf(&mails[0], "To");
    EXPECT_NE(to.find("ann@example.org"), std::string::npos) << to;
    EXPECT_NE(to.find("Ann Lee"), std::string::npos) << "the correspondent's link: " << to;
}
