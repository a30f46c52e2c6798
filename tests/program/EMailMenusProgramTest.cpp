// The e-mail's menus and drops in the running program, driven by real X input: the E-mail menu
// shows "Setu&p..." at its top while no account is the default; a file dragged from another
// program and a File Link item dragged in the selector onto an e-mail's line attach their files
// to its message and leave the dragged things where they were.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "EMailProgramFiles.h"
#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

// The height of the E-mail menu opened from the menu bar by its letter.
int EMailMenuHeight(CProgramSession& run)
{
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " 400 300 key alt+a"));
    WaitForQuiet(run.pid);
    int height = 0;
    for (int tries = 0; tries < 50 && height == 0; ++tries) {
        height = TallestPopup(run.display, run.pid);
        if (height == 0)
            Pause(100);
    }
    for (Window popup : OpenPopups(run.display, run.pid))
        SaveWindowShot("KV_SHOT_EMAIL_MENU_TOP", popup);
    EXPECT_TRUE(RunXDo("key Escape"));
    WaitForQuiet(run.pid);
    return height;
}

} // namespace

TEST(ProgramEMailMenus, TheEMailMenuOffersSetupUntilAnAccountIsTheDefault)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-emailmenu-");
    // Every menu shown: the E-mail menu stands on the menu bar.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    const int withoutAccount = EMailMenuHeight(run);
    ASSERT_TRUE(run.Close());

    // One account, the default; it names no server, so nothing is ever fetched.
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary)
        << "[Misc]\r\nCurrentComplexityLevel=4\r\n[MailAccounts]\r\nDefault=<Work>\r\nAccount0=<Work>\r\n[MailAccount_Work]\r\nUserAddress=<me@example.org>\r\n";
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    const int withAccount = EMailMenuHeight(run);
    ASSERT_TRUE(run.Close());
    EXPECT_GT(withoutAccount, 0);
    EXPECT_GT(withAccount, 0);
    EXPECT_GT(withoutAccount, withAccount) << "\"Setu&p...\" and its separator stand at the top without an account";
}

TEST(ProgramEMailMenus, FilesDroppedOnAnEMailLineAttachToItsMessage)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-emaildrop-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    const std::string dropped = (run.folders.Base() / "Agenda.txt").string();
    const std::string linked = (run.folders.Base() / "Budget.txt").string();
    std::ofstream(dropped, std::ios::binary) << "agenda";
    std::ofstream(linked, std::ios::binary) << "budget";
    ASSERT_TRUE(run.Start() && run.Close());
    // The lines: the root, the e-mail, the File Link (the last one appended is the top line).
    ASSERT_TRUE(AppendFileLinkToFile(file, "Budget", linked));
    ASSERT_TRUE(AppendEMailToFile(file, EMailKind::Sent, "Plans", false));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_EMAIL_DROP_START", run.window);
    const std::string w = std::to_string(run.window);
    auto at = [&](int x, int y) { return "mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y); };
    constexpr int kEMailY = 100, kLinkY = 119, kTextX = 90;

    // The File Link's line dragged in small steps onto the middle of the e-mail's line.
    EXPECT_TRUE(RunXDo(at(kTextX, kLinkY)));
    EXPECT_TRUE(RunXDo("mousedown 1"));
    for (int step = 1; step <= 8; ++step)
        EXPECT_TRUE(RunXDo(at(kTextX + 40 * step / 8, kLinkY + (kEMailY - kLinkY) * step / 8)));
    SaveWindowShot("KV_SHOT_EMAIL_LINK_DRAG", run.window);
    EXPECT_TRUE(RunXDo(at(kTextX + 41, kEMailY)));
    EXPECT_TRUE(RunXDo("mouseup 1"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_EMAIL_LINK_DROPPED", run.window);
    EXPECT_EQ(FindMessageBox(run.display, run.window, run.pid), 0u) << "the drop is no failure";

    // A file from another program onto the same place.
    CFileDragSourceProgram source({dropped});
    const Window other = WaitForWindow(run.display, "kv-file-drag-source", source.Pid(), std::chrono::seconds(20));
    ASSERT_NE(other, 0u) << "the other program's window did not appear";
    EXPECT_TRUE(DragFromAnotherProgram(run, source.Pid(), other, 80, 60, run.window, kTextX + 40, kEMailY));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_EMAIL_DROPPED", run.window);
    EXPECT_EQ(FindMessageBox(run.display, run.window, run.pid), 0u) << "the drop is no failure";
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<std::string> names;
    int extra = -1;
    ASSERT_TRUE(ReadEMailAttachments(file, "Plans", names, extra));
    EXPECT_EQ(names, (std::vector<std::string>{"Budget.txt", "Agenda.txt"}));
    EXPECT_EQ(extra, 0) << "nothing was placed inside the e-mail";
    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    int links = 0;
    for (const CTopLevelItem& item : items)
        links += item.typeName == "File Link" ? 1 : 0;
    EXPECT_EQ(links, 1) << "the File Link stays where it was";
    EXPECT_EQ(items.size(), 2u) << "no item was made of the dropped file";
}
