// A file manager changed into a topic in the running program by real X input: Convert Into
// Topic on its line, the folder-import dialog answered with "Insert as File Links", and the
// saved file holding the topic of the folder's imported files in the file manager's place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

// The model's headers before X11's, whose macros would take their names.
#include "attachments/FileLinkData.h"
#include "datafiles/FileData.h"
#include "topics/ElementFactory.h"

#include "ProgramDriver.h"
#include "ProgramFixtureFiles.h"

using namespace program_test;

namespace {

// The root's first topic of that caption: each child's caption and type name.
bool ReadTopicKinds(const std::string& path, const std::string& caption, std::map<std::string, std::string>& kinds,
                    std::map<std::string, std::string>& inner)
{
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray()) {
        CCollectionData* topic = child ? child->AsCollection() : nullptr;
        if (found || !topic || child->GetCaption() != caption || child->GetTypeCode() != ET_TOPIC)
            continue;
        found = true;
        for (CElementData* item : topic->GetChildArray()) {
            kinds[item->GetCaption()] = item->GetTypeName();
            if (CCollectionData* sub = item->AsCollection())
                for (CElementData* below : sub->GetChildArray())
                    inner[below->GetCaption()] = below->GetTypeName();
        }
    }
    file.Close(false);
    return found;
}

} // namespace

TEST(ProgramImportFolder, AFileManagerBecomesATopicOfItsFilesAfterTheImportDialog)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    CProgramSession run("kv-importfolder-");
    const std::string file = (run.folders.Data() / "Overview.kvb").string();
    const std::string folder = (run.folders.Base() / "Shared docs").string();
    std::filesystem::create_directories(folder + "/sub");
    std::ofstream(folder + "/notes.txt", std::ios::binary) << "first line\r\n";
    std::ofstream(folder + "/plan.doc", std::ios::binary) << "plan";
    std::ofstream(folder + "/sub/inner.txt", std::ios::binary) << "inner";
    ASSERT_TRUE(run.Start() && run.Close()) << "the first run did not make the root file";
    ASSERT_TRUE(AppendNoteToFile(file, "Alpha", "first"));
    {
        CFileManagerData manager;
        manager.CElementData::SetCaption("Shared docs");
        manager.SetFolderPath(folder);
        ASSERT_EQ(AppendElementToFile(file, &manager), 0);
    }
    ASSERT_TRUE(run.Start()) << "the main window did not appear";
    WaitForQuiet(run.pid);

    // The file manager's line, just below the root's.
    EXPECT_TRUE(RunXDo("mousemove --window " + std::to_string(run.window) + " 71 100 click 1"));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_IMPORT_FOLDER_BEFORE", run.window);
    EXPECT_TRUE(RunXDo("key ctrl+alt+t"));
    const Window dialog = run.WaitFor("Import");
    ASSERT_NE(dialog, 0u) << "no folder-import dialog";
    WaitForFocusIn(run.display, dialog, std::chrono::seconds(10));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_IMPORT_FOLDER_DIALOG", dialog);
    EXPECT_TRUE(RunXDo("key alt+l")); // Insert as File Links
    EXPECT_TRUE(RunXDo("key Return"));
    ASSERT_TRUE(WaitForWindowDestroyed(run.display, dialog, std::chrono::seconds(10)));
    WaitForQuiet(run.pid);
    SaveWindowShot("KV_SHOT_IMPORT_FOLDER_DONE", run.window);
    ASSERT_TRUE(run.Close()) << "the program did not end cleanly";

    std::vector<CTopLevelItem> items;
    ASSERT_TRUE(ReadTopLevelItems(file, items));
    for (const CTopLevelItem& item : items)
        EXPECT_NE(item.typeName, "File Manager") << "the file manager is gone";
    std::map<std::string, std::string> kinds, inner;
    ASSERT_TRUE(ReadTopicKinds(file, "Shared docs", kinds, inner)) << "no topic of the folder";
    EXPECT_EQ(kinds, (std::map<std::string, std::string>{
                         {"notes.txt", "Note"}, {"plan.doc", "File Link"}, {"sub", "Topic"}}));
    EXPECT_EQ(inner, (std::map<std::string, std::string>{{"inner.txt", "Note"}}));

    // The choices are kept: files imported (60) and the others as links (2); subfolders stay on,
    // the default, which the file leaves out.
    std::ifstream ini(run.folders.Data() / "KV.INI", std::ios::binary);
    const std::string settings((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    EXPECT_NE(settings.find("ImportFolderOptions=62"), std::string::npos);
    EXPECT_EQ(settings.find("ImportSubfolders=0"), std::string::npos);
}
