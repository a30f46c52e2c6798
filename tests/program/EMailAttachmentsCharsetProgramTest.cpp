// An e-mail's item menu in the running program, driven by real X input: "Save All Attachments
// ..." writes the e-mail's attachment items into the folder picked in the folder question and
// asks before it overwrites one; an "Encoding" entry converts the message and the subject.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EMailProgramFiles.h"
#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

constexpr int kEMailY = 100, kTextX = 62;
// The menu of a received e-mail reads, from the top: "Select Recipients...", the four reply and
// send entries, "Send & Stay", "HTML", "Plain Text", "Encoding", "Save All Attachments ...".
constexpr int kEncodingEntry = 9, kSaveAllEntry = 10;

// Down pressed count times in the open menu.
void Down(int count)
{
    std::string keys = "key";
    for (int i = 0; i < count; ++i)
        keys += " Down";
    EXPECT_TRUE(RunXDo(keys));
}

// The e-mail line's menu, opened by a right click; false when no menu showed.
bool OpenEMailMenu(CProgramSession& run, const char* shot)
{
    WaitForQuiet(run.pid);
    const std::string w = std::to_string(run.window);
    EXPECT_TRUE(RunXDo("mousemove --window " + w + " " + std::to_string(kTextX) + " " + std::to_string(kEMailY) +
                       " click 3"));
    for (int tries = 0; tries < 50; ++tries) {
        if (TallestPopup(run.display, run.pid) > 0) {
            for (Window popup : OpenPopups(run.display, run.pid))
                SaveWindowShot(shot, popup);
            return true;
        }
        Pause(100);
    }
    return false;
}

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(ProgramEMailItemMenu, SaveAllAttachmentsWritesEveryAttachmentItemIntoThePickedFolder)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-saveall-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    const std::filesystem::path sources = run.folders.Base() / "sources";
    const std::filesystem::path target = run.folders.Base() / "saved";
    std::filesystem::create_directories(sources);
    std::filesystem::create_directories(target);
    std::ofstream(sources / "Agenda.txt", std::ios::binary) << "agenda";
    std::ofstream(sources / "Budget.csv", std::ios::binary) << "1,2,3";
    ASSERT_TRUE(run.Start() && run.Close());
    ASSERT_TRUE(AppendReceivedEMailToFile(file, "Plans", "See the files.", "",
                                          {(sources / "Agenda.txt").string(), (sources / "Budget.csv").string()}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    SaveWindowShot("KV_SHOT_SAVEALL_START", run.window);

    auto saveAll = [&] {
        SaveWindowShot("KV_SHOT_SAVEALL_BEFORE", run.window);
        ASSERT_TRUE(OpenEMailMenu(run, "KV_SHOT_SAVEALL_MENU")) << "no item menu";
        Down(kSaveAllEntry);
        for (Window popup : OpenPopups(run.display, run.pid))
            SaveWindowShot("KV_SHOT_SAVEALL_ENTRY", popup);
        EXPECT_TRUE(RunXDo("key Return"));
        const Window dialog = run.WaitFor("Save all attachments to ...");
        ASSERT_NE(dialog, 0u) << "no folder question";
        WaitForFocusIn(run.display, dialog, std::chrono::seconds(10));
        WaitForQuiet(run.pid);
        // Out of the recent places (the first time), then the folder's path typed and taken.
        EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(dialog) + " 57 59 click 1"));
        EXPECT_TRUE(TypeIntoFileChooser(run, dialog, target.string() + "/"));
        SaveWindowShot("KV_SHOT_SAVEALL_FOLDER", dialog);
        EXPECT_TRUE(RunXDo("key Return"));
        EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(10))) << "the folder was not taken";
    };
    saveAll();
    WaitForState([&] { return FileBytes(target / "Budget.csv") != "<missing>"; }, std::chrono::seconds(10));
    EXPECT_EQ(FileBytes(target / "Agenda.txt"), "agenda");
    EXPECT_EQ(FileBytes(target / "Budget.csv"), "1,2,3");

    // Again, with the agenda changed there: the question comes, No keeps it, the rest is written.
    std::ofstream(target / "Agenda.txt", std::ios::binary) << "mine";
    std::filesystem::remove(target / "Budget.csv");
    saveAll();
    const Window question = WaitForMessageBox(run);
    ASSERT_NE(question, 0u) << "no question before overwriting";
    SaveWindowShot("KV_SHOT_SAVEALL_QUESTION", question);
    EXPECT_TRUE(RunXDo("key alt+n"));
    WaitForState([&] { return FileBytes(target / "Budget.csv") != "<missing>"; }, std::chrono::seconds(10));
    EXPECT_EQ(FileBytes(target / "Agenda.txt"), "mine");
    EXPECT_EQ(FileBytes(target / "Budget.csv"), "1,2,3");
    EXPECT_EQ(FindMessageBox(run.display, DefaultRootWindow(run.display), run.pid), 0u);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
}

TEST(ProgramEMailItemMenu, AnEncodingEntryConvertsTheMessageAndTheSubject)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-encoding-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    std::ofstream(run.folders.Data() / "KV.INI", std::ios::binary) << "[Misc]\r\nCurrentComplexityLevel=4\r\n";
    ASSERT_TRUE(run.Start() && run.Close());
    // "Привет" and "Тема" in windows-1251.
    ASSERT_TRUE(AppendReceivedEMailToFile(file, "\xd2\xe5\xec\xe0", "\xcf\xf0\xe8\xe2\xe5\xf2", "windows-1251", {}));
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    ASSERT_TRUE(OpenEMailMenu(run, "KV_SHOT_ENCODING_MENU")) << "no item menu";
    Down(kEncodingEntry);
    // "Cyrillic (KOI8-R)": the sixteenth entry of the submenu, whose first one Right selects.
    EXPECT_TRUE(RunXDo("key Right"));
    Down(15);
    for (Window popup : OpenPopups(run.display, run.pid))
        SaveWindowShot("KV_SHOT_ENCODING_SUBMENU", popup);
    EXPECT_TRUE(RunXDo("key Return"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_ENCODING_DONE", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    std::string charset, subject, message;
    ASSERT_TRUE(ReadFirstEMail(file, charset, subject, message));
    EXPECT_EQ(charset, "koi8-r");
    EXPECT_EQ(message, "\xf0\xd2\xc9\xd7\xc5\xd4");
    EXPECT_EQ(subject, "\xf4\xc5\xcd\xc1");
}
