// A search from the Tools menu finds a word inside the files of a collapsed file manager by real X
// input, with the file manager as the search's base (All Topics off) or with the "File Manager"
// kind checked from the root; OK makes the filter, whose items the saved data file keeps, also
// after another start and save.
#include <gtest/gtest.h>

#include <algorithm>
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
                         std::vector<CFoundItem>& children, std::vector<CFoundItem>& inFolderLinks)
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
        for (CElementData* item : child->AsCollection()->GetChildArray()) {
            if (!item)
                continue;
            children.push_back({item->GetCaption(), item->GetTypeName(), item->IsFilterMarked()});
            if (CFolderLinkData* link = item->AsFolderLink())
                for (CElementData* below : link->GetChildArray())
                    if (below)
                        inFolderLinks.push_back({below->GetCaption(), below->GetTypeName(), below->IsFilterMarked()});
        }
    }
    file.Close(false);
    return found;
}

// A folder with a file holding the word, another without, and a subfolder with one more file
// holding it; a file manager for it appended to the root file; the program started on it.
bool StartWithLinkedFolder(CProgramSession& run, const std::string& file, const std::string& folder)
{
    std::filesystem::create_directories(folder + "/sub");
    std::ofstream(folder + "/plans.txt", std::ios::binary) << "buy a quince tomorrow\r\n";
    std::ofstream(folder + "/other.txt", std::ios::binary) << "nothing to see\r\n";
    std::ofstream(folder + "/sub/deep.txt", std::ios::binary) << "quince jam\r\n";
    if (!run.Start() || !run.Close())
        return false;
    PrepareModel();
    CFileManagerData manager;
    manager.CElementData::SetCaption("Linked");
    manager.SetFolderPath(folder);
    return AppendElementToFile(file, &manager) == 0 && run.Start();
}

// Opens the Search dialog from the Tools menu with the file manager current and types the word.
Window OpenSearchForQuince(CProgramSession& run)
{
    // The file manager's line, just below the root's: it becomes the current item.
    RunXDo("mousemove --window " + std::to_string(run.window) + " 71 100 click 1");
    WaitForQuiet(run.pid);
    MenuKeys(run, {"alt+t", "s"});
    const Window dialog = run.WaitFor("Search");
    if (!dialog)
        return 0;
    WaitForFocusIn(run.display, dialog, std::chrono::seconds(10));
    RunXDo("type --delay 120 quince");
    RunXDo("key alt+m"); // More: the options
    WaitForQuiet(run.pid);
    return dialog;
}

// The saved file holds the file manager marked, with exactly these children (caption, type,
// marked) and, for a folder link among them, its children the same way.
void ExpectKept(const std::string& file, const std::vector<CFoundItem>& expected,
                const std::vector<CFoundItem>& inSub, const char* when)
{
    bool marked = false;
    std::vector<CFoundItem> children, below;
    ASSERT_TRUE(ReadManagerChildren(file, "Linked", marked, children, below)) << when;
    EXPECT_TRUE(marked) << when << ": the file manager holds found items";
    auto byCaption = [](const CFoundItem& a, const CFoundItem& b) { return a.caption < b.caption; };
    std::sort(children.begin(), children.end(), byCaption);
    std::sort(below.begin(), below.end(), byCaption);
    auto same = [](const std::vector<CFoundItem>& a, const std::vector<CFoundItem>& b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].caption != b[i].caption || a[i].typeName != b[i].typeName || a[i].marked != b[i].marked)
                return false;
        return true;
    };
    auto text = [](const std::vector<CFoundItem>& items) {
        std::string out;
        for (const CFoundItem& item : items)
            out += item.caption + "/" + item.typeName + (item.marked ? "/marked " : " ");
        return out;
    };
    EXPECT_TRUE(same(children, expected)) << when << ": " << text(children);
    EXPECT_TRUE(same(below, inSub)) << when << ": " << text(below);
}

} // namespace

TEST(ProgramFolderSearch, TheCurrentFileManagerAsTheBaseFindsTheWordInItsOwnFolder)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-foldersearch-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(StartWithLinkedFolder(run, file, (run.folders.Base() / "Linked").string()));
    WaitForQuiet(run.pid);
    const Window dialog = OpenSearchForQuince(run);
    ASSERT_NE(dialog, 0u) << "Tools | Search opens the Search dialog";
    // All Topics off: the current file manager is the search's base, searched although the
    // "File Manager" kind is off; its subfolders are not entered.
    EXPECT_TRUE(RunXDo("key alt+a"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_FOLDER_SEARCH", dialog);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(20))) << "Return closes the dialog";
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_FOLDER_SEARCH_FOUND", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    ExpectKept(file, {{"plans.txt", "Note", true}}, {}, "after the search");
    // Another start and save keep the note.
    ASSERT_TRUE(run.Start()) << "the main window did not appear again";
    WaitForQuiet(run.pid);
    ASSERT_TRUE(run.Close());
    ExpectKept(file, {{"plans.txt", "Note", true}}, {}, "after a reload");
}

TEST(ProgramFolderSearch, TheFileManagerKindCheckedSearchesTheWholeTreeFromTheRoot)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-foldersearch-kind-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    ASSERT_TRUE(StartWithLinkedFolder(run, file, (run.folders.Base() / "Linked").string()));
    WaitForQuiet(run.pid);
    const Window dialog = OpenSearchForQuince(run);
    ASSERT_NE(dialog, 0u) << "Tools | Search opens the Search dialog";
    // The kinds tree: a click on "Note" turns it off and Space on again; 25 rows down is
    // "File Manager", which every opening starts without.
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(dialog) + " 474 169 click 1"));
    EXPECT_TRUE(RunXDo("key space"));
    for (int i = 0; i < 25; ++i)
        XDo("key Down");
    EXPECT_TRUE(RunXDo("key space"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_FOLDER_SEARCH_KIND", dialog);
    EXPECT_TRUE(RunXDo("key Return"));
    EXPECT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(20))) << "Return closes the dialog";
    WaitForQuiet(run.pid);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";
    ExpectKept(file, {{"plans.txt", "Note", true}, {"sub", "Folder Link", true}}, {{"deep.txt", "Note", true}},
               "after the search");
}
