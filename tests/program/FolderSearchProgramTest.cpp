// A search from the Tools menu finds a word inside a file of a collapsed file manager by real X
// input: the file manager made the search's base (All Topics off), OK makes the filter, whose note
// for the file the saved data file keeps, also after another start and save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The model's headers before X11's, whose macros would take their names.
#include "attachments/FileLinkData.h"
#include "datafiles/FileData.h"

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

struct CFoundItem {
    std::string caption, typeName;
    bool marked = false;
};

// The children of the root's file manager of that caption; false when there is none.
bool ReadManagerChildren(const std::string& path, const std::string& caption, bool& managerMarked,
                         std::vector<CFoundItem>& children)
{
    PrepareModel();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray()) {
        if (found || !child || child->GetCaption() != caption || !child->IsFileManager())
            continue;
        found = true;
        managerMarked = child->IsFilterMarked();
        for (CElementData* item : child->AsCollection()->GetChildArray())
            if (item)
                children.push_back({item->GetCaption(), item->GetTypeName(), item->IsFilterMarked()});
    }
    file.Close(false);
    return found;
}

} // namespace

TEST(ProgramFolderSearch, AWordInAFileOfACollapsedFileManagerIsFoundAndItsNoteKept)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-foldersearch-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    const std::string folder = (run.folders.Base() / "Linked").string();
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/plans.txt", std::ios::binary) << "buy a quince tomorrow\r\n";
    std::ofstream(folder + "/other.txt", std::ios::binary) << "nothing to see\r\n";
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not make the root file";
    PrepareModel();
    {
        CFileManagerData manager;
        manager.CElementData::SetCaption("Linked");
        manager.SetFolderPath(folder);
        ASSERT_EQ(AppendElementToFile(file, &manager), 0);
    }
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);

    // The file manager's line, just below the root's: it becomes the current item.
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 71 100 click 1"));
    WaitForQuiet(run.pid);
    EXPECT_TRUE(MenuKeys(run, {"alt+t", "s"}));
    const Window dialog = run.WaitFor("Search");
    ASSERT_NE(dialog, 0u) << "Tools | Search opens the Search dialog";
    WaitForFocusIn(run.display, dialog, std::chrono::seconds(10));
    EXPECT_TRUE(RunXDo("type --delay 120 quince"));
    // More, then All Topics off: the current file manager is the search's base.
    EXPECT_TRUE(RunXDo("key alt+m"));
    EXPECT_TRUE(RunXDo("key alt+a"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_FOLDER_SEARCH", dialog);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(20))) << "Return closes the dialog";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_FOLDER_SEARCH_FOUND", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    const std::vector<CFoundItem> expected{{"plans.txt", "Note", true}};
    auto check = [&](const char* when) {
        bool marked = false;
        std::vector<CFoundItem> children;
        ASSERT_TRUE(ReadManagerChildren(file, "Linked", marked, children)) << when;
        EXPECT_TRUE(marked) << when << ": the file manager holds a found item";
        ASSERT_EQ(children.size(), expected.size()) << when << ": only the file with the word became an item";
        EXPECT_EQ(children[0].caption, expected[0].caption) << when;
        EXPECT_EQ(children[0].typeName, expected[0].typeName) << when;
        EXPECT_EQ(children[0].marked, expected[0].marked) << when;
    };
    check("after the search");
    // Another start and save keep the note.
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet(run.pid);
    ASSERT_TRUE(run.Close());
    check("after a reload");
}
