// The running program's Options dialog, help pages and presentation, driven by real X input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

bool XDo(const std::string& arguments) { return std::system(("xdotool " + arguments).c_str()) == 0; }

void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The program on a root file that a first run made and the test may fill.
class ProgramAppCommands : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override
    {
        if (pid)
            KillProgram(pid);
        if (display)
            XCloseDisplay(display);
    }
    bool Start()
    {
        pid = StartProgram(folders, folders.Data());
        window = WaitForWindow(display, "Korvane", pid, std::chrono::seconds(60));
        if (window)
            Pause(2000);
        return window != 0;
    }
    // Closes the program by its window and waits for its end; false when it had to be killed.
    bool Quit()
    {
        int status = 0;
        SendDeleteWindow(display, window);
        const bool ended = WaitForExit(pid, status, std::chrono::seconds(30));
        if (!ended)
            KillProgram(pid);
        pid = 0;
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    Window WaitFor(const std::string& caption)
    {
        return WaitForWindow(display, caption, pid, std::chrono::seconds(20));
    }
    bool Gone(const std::string& caption)
    {
        for (int wait = 0; wait < 100 && FindWindow(display, DefaultRootWindow(display), caption, pid); ++wait)
            Pause(100);
        return !FindWindow(display, DefaultRootWindow(display), caption, pid);
    }
    // Clicks a point of a window given as shares of its width and height.
    bool ClickAt(Window target, double x, double y)
    {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, target, &attributes))
            return false;
        return XDo("mousemove --window " + std::to_string(target) + " " + std::to_string(int(attributes.width * x)) +
                   " " + std::to_string(int(attributes.height * y)) + " click 1");
    }
    void Shot(const char* name)
    {
        if (const char* folder = std::getenv("KV_SHOT_DIR"))
            std::system(("xwd -root -silent > " + std::string(folder) + "/" + name + ".xwd").c_str());
    }

    Display* display = nullptr;
    CProgramFolders folders{"kv-appcommands-"};
    const std::string file = (folders.Data() / "Overview.kvb").string();
    pid_t pid = 0;
    Window window = 0;
};

} // namespace

TEST_F(ProgramAppCommands, OptionsOpenedFromTheToolsMenuKeepABoxChangedBeforeOk)
{
    ASSERT_TRUE(Start()) << "the main window did not appear";
    EXPECT_TRUE(XDo("mousemove --window " + std::to_string(window) + " 400 300 click 1 sleep 0.5 key alt+t sleep 0.8 key o"));
    const Window options = WaitFor("Options");
    ASSERT_NE(options, 0u) << "Tools | Options opened no dialog";
    Pause(800);
    // The tree has the focus: End selects the last page, Update; its first box is two tabs on.
    EXPECT_TRUE(XDo("mousemove --window " + std::to_string(options) + " 20 20 key --delay 300 End Tab Tab space"));
    Pause(500);
    Shot("options");
    EXPECT_TRUE(XDo("key Return"));
    EXPECT_TRUE(Gone("Options")) << "OK closed the dialog";
    EXPECT_TRUE(Quit());
    EXPECT_NE(ReadText(folders.Data() / "KV.INI").find("ShowQuellmarkSiteQuartely=0"), std::string::npos);
}

TEST_F(ProgramAppCommands, HelpContentsOpensTheContentsPageInTheBrowser)
{
    // A stand-in for the desktop's opener first on PATH writes what it was given.
    const std::filesystem::path bin = folders.Base() / "bin";
    const std::filesystem::path record = folders.Base() / "opened.txt";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << record.string() << "'\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    const bool started = Start();
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(started) << "the main window did not appear";
    EXPECT_TRUE(XDo("mousemove --window " + std::to_string(window) + " 400 300 click 1 sleep 0.5 key alt+h sleep 0.8 key c"));
    for (int wait = 0; wait < 50 && !std::filesystem::exists(record); ++wait)
        Pause(100);
    EXPECT_TRUE(Quit());
    const std::string opened = ReadText(record);
    EXPECT_EQ(opened.rfind("file://", 0), 0u) << opened;
    EXPECT_NE(opened.find("/help/index.htm\n"), std::string::npos) << opened;
}

TEST_F(ProgramAppCommands, APresentationStepsThroughTheNotesAndBack)
{
    ASSERT_TRUE(Start() && Quit()) << "the first run did not make the root file";
    ASSERT_TRUE(AppendNoteToFile(file, "Tickets", "train at nine"));
    ASSERT_TRUE(AppendNoteToFile(file, "Hotel", "room with a view"));
    ASSERT_TRUE(AppendNoteToFile(file, "Packing", "socks and shoes"));
    ASSERT_TRUE(Start()) << "the main window did not appear";
    // The bottom line of the selector holds the first child, Tickets; the presentation takes it
    // and the notes after it. Tools | Start Presentation, started with manual stepping.
    EXPECT_TRUE(XDo("mousemove --window " + std::to_string(window) + " 50 136 click 1"));
    Pause(1500);
    EXPECT_TRUE(XDo("key alt+t sleep 0.8 key r"));
    const Window start = WaitFor("Start Presentation");
    ASSERT_NE(start, 0u) << "the start dialog did not appear";
    Pause(500);
    EXPECT_TRUE(XDo("mousemove --window " + std::to_string(start) + " 10 10 key Return"));
    const Window steps = WaitFor("Presentation");
    ASSERT_NE(steps, 0u) << "the presentation window did not appear";
    Pause(800);
    // Next, Next, Prev: the second note is shown and takes typed keys.
    EXPECT_TRUE(ClickAt(steps, 0.5, 0.5));
    Pause(1000);
    EXPECT_TRUE(ClickAt(steps, 0.5, 0.5));
    Pause(1000);
    EXPECT_TRUE(ClickAt(steps, 1.0 / 6, 0.5));
    Pause(1500);
    Shot("presentation");
    // Stop ends the presentation and hides its window; the note shown last stays current, and
    // Return, Return from the selector goes on in its text.
    EXPECT_TRUE(ClickAt(steps, 5.0 / 6, 0.5));
    Pause(1000);
    XWindowAttributes stepsAttributes{};
    EXPECT_TRUE(!XGetWindowAttributes(display, steps, &stepsAttributes) || stepsAttributes.map_state != IsViewable);
    EXPECT_TRUE(XDo("mousemove --window " + std::to_string(window) + " 100 400 sleep 0.3 key --delay 300 Return Return"));
    Pause(800);
    EXPECT_TRUE(XDo("type --delay 40 ' back'"));
    Pause(800);
    EXPECT_TRUE(Quit());
    EXPECT_EQ(ReadNoteText(file, "Hotel").rfind("room with a view back", 0), 0u) << ReadNoteText(file, "Hotel");
    for (const char* other : {"Tickets", "Packing"})
        EXPECT_EQ(ReadNoteText(file, other).find("back"), std::string::npos) << other;
}
