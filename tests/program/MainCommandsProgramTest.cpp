// File, Backup... and Format, Remove Formatting... in the running program, driven by real X input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {


// A window of the program with the caption other than except (the main window has the caption
// of the message boxes), waited for up to ten seconds.
Window WaitForOtherWindow(Display* display, const std::string& caption, pid_t pid, Window except)
{
    // Searches depth first. It has to go below the root's direct children because a window manager
    // usually puts a program's windows inside frames of its own. The std::function lets the lambda
    // call itself. Caption and process must both match, and the excluded window is not returned,
    // though its children are still searched.
    std::function<Window(Window)> find = [&](Window parent) -> Window {
        Window rootReturn, up, *children = nullptr;
        unsigned int count = 0;
        // A failed query counts as nothing found in this branch, and the search goes on with the
        // next window.
        if (!XQueryTree(display, parent, &rootReturn, &up, &children, &count))
            return 0;
        Window found = 0;
        for (unsigned int i = 0; i < count && !found; ++i) {
            if (children[i] != except && WindowName(display, children[i]) == caption &&
                WindowPid(display, children[i]) == pid)
                found = children[i];
            else
                found = find(children[i]);
        }
        // The list belongs to the caller and is null for a window without children. It is freed
        // after the loop, which still reads from it.
        if (children)
            XFree(children);
        return found;
    };
    // Fifty tries with 200 ms between them make the ten seconds; the first search runs at once.
    for (int tries = 0; tries < 50; ++tries) {
        if (Window found = find(DefaultRootWindow(display)))
            return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return 0;
}

// Looks at the part of each font command before its colon. "\x01F---B:-\x02" gives "F---B" after
// the control character and counts as bold; "\x01F---:-\x02" has no B there and does not. The
// literal is split because "\x01F" in one piece would be read as the single character 0x1F.
bool HasBoldFontCommand(const std::string& text)
{
    for (size_t p = text.find("\x01" "F"); p != std::string::npos; p = text.find("\x01" "F", p + 1)) {
        const size_t colon = text.find(':', p);
        if (colon != std::string::npos && text.substr(p, colon - p).find('B') != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

TEST(ProgramBackup, TheFileMenusBackupWritesTheRootFilesBackupIntoTheTypedFolder)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-backup-");
    const std::filesystem::path folder = run.folders.Base() / "safe";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);

    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 400 300 key alt+f"));
    EXPECT_TRUE(RunXDo("key b"));
    const Window dialog = run.WaitFor("Backup Files", std::chrono::seconds(10));
    ASSERT_NE(dialog, 0u) << "the Backup Files dialog did not open";
    // The first line (the root file) is chosen; the folder is typed into the folder box.
    EXPECT_TRUE(RunXDo("key alt+c"));
    // Ctrl+A selects what the box already holds, so the typed path replaces it.
    EXPECT_TRUE(RunXDo("key ctrl+a type '" + folder.string() + "'"));
    EXPECT_TRUE(RunXDo("key alt+b"));
    // The main window has to be left out, or it would be found at once and Return could be sent
    // before the report is there.
    EXPECT_NE(WaitForOtherWindow(run.display, "Korvane", run.pid, run.window), 0u) << "the report did not show";
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_NE(FindWindow(run.display, DefaultRootWindow(run.display), "Backup Files", run.pid), 0u)
        << "the dialog stays open for further backups";
    EXPECT_TRUE(RunXDo("key Escape"));
    // Looked for while the program still runs, so the file comes from the command and not from the
    // closing.
    EXPECT_TRUE(std::filesystem::exists(folder / "Overview.bak"));
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}

TEST(ProgramRemoveFormatting, BoldChosenInTheDialogLeavesTheNotesTextAndIsKeptForTheNextStart)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-unformat-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    // This run leaves the data file behind; the note is added while no program has the file open.
    ASSERT_TRUE(run.Close());
    // Bold is switched on before "bold" and off before " plain". The literal is split after \x02
    // because the b of "bold" is a hex digit and would be taken into the escape.
    ASSERT_TRUE(AppendNoteToFile(file, "Alpha", "\x01" "F---B:-\x02" "bold\x01" "F---:-\x02" " plain"));
    // Makes sure that the note really is bold to begin with; otherwise the check after the dialog
    // would pass without anything being removed.
    ASSERT_TRUE(HasBoldFontCommand(ReadNoteText(file, "Alpha")));
    // Every menu entry shown: Remove Formatting is not on the first level's menus.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "\r\n[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet();
    const std::string w = std::to_string(run.window);

    // Lines: the root, Alpha. Format, Remove Formatting...: Bold checked, OK.
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 60 100 click 1"));
    EXPECT_TRUE(RunXDo("key alt+o"));
    EXPECT_TRUE(RunXDo("key r"));
    const Window dialog = run.WaitFor("Remove Formatting", std::chrono::seconds(10));
    ASSERT_NE(dialog, 0u) << "the Remove Formatting dialog did not open";
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(dialog) + " 5 5 key alt+b"));
    EXPECT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    const std::string text = ReadNoteText(file, "Alpha");
    EXPECT_FALSE(HasBoldFontCommand(text)) << text;
    // The two words now stand directly together, so the command that switched bold off between
    // them is gone as well, and no text was lost.
    EXPECT_NE(text.find("bold plain"), std::string::npos) << text;
    // The choice is the dialog's start the next time.
    std::ifstream settings(run.folders.Data() / "KV.INI");
    // The extra parentheses around the first iterator keep the line from being read as a function
    // declaration.
    const std::string ini((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
    // 134217736 is 134217728 + 8, so exactly two bits are set.
    EXPECT_NE(ini.find("DefaultAttributes=134217736"), std::string::npos) << "the reset bit and bold";
}
