// Which paths name the same file, the reserved name of the root data file, and the shared
// folders of translated files.

#include <unistd.h>

#include "datafiles/DataFileTestSupport.h"
#include "datafiles/FileDataPaths.h"
#include "datafiles/PreviousFormat.h"
#include "elements/ElementsHost.h"

namespace fs = std::filesystem;

namespace {

TEST(FileNameRulesTest, SameFileAsTheFileSystemSeesIt)
{
    auto ui = datafile_test::BindUiThreadAndKinds();
    const fs::path folder = datafile_test::MakeTestDataFolder("kvnames_");
    datafile_test::WriteBytes(folder / "Root.kvb", {'r'});
    // A hard link is a second name for the same file on disk. The two paths have nothing in common
    // but the folder, so comparing text could not find them equal.
    fs::create_hard_link(folder / "Root.kvb", folder / "link.kvb");
    const std::string root = (folder / "Root.kvb").string();
    struct Case
    {
        std::string other;
        bool same;
    };
    const Case cases[] = {
        {root, true},
        {(folder / "." / "Root.kvb").string(), true},
        {(folder / "sub" / ".." / "Root.kvb").string(), true},
        {(folder / "link.kvb").string(), true},
        {(folder / "root.kvb").string(), false}, // this folder tells letter cases apart
        {(folder / "Other.kvb").string(), false},
    };
    // The folder "sub" is never created, so "sub/.." has to be resolved without the disk's help.
    // Other.kvb does not exist either, and simply counts as another file.
    for (const Case& c : cases)
        EXPECT_EQ(IsSameFileOnDisk(root, c.other), c.same) << c.other;
    fs::remove_all(folder);
}

// A path under the data folder is kept relative to it, however its separators are doubled.
TEST(FileNameRulesTest, PathsUnderTheDataFolderStayUnderIt)
{
    auto ui = datafile_test::BindUiThreadAndKinds();
    const fs::path folder = datafile_test::MakeTestDataFolder("kvrelative_");
    // The name ends with a separator. One case cuts it off and adds two of its own, the others
    // append straight to it.
    const std::string data = GetDataFolder();
    struct Case
    {
        std::string path;
        std::string relative;
    };
    const Case cases[] = {
        {data + "Notes.kvb", "Notes.kvb"},
        {data + "/Notes.kvb", "Notes.kvb"},
        {data + "sub//Notes.kvb", "sub/Notes.kvb"},
        {data.substr(0, data.size() - 1) + "//Notes.kvb", "Notes.kvb"},
        {"/elsewhere//Notes.kvb", "/elsewhere/Notes.kvb"},
        {"Notes.kvb", "Notes.kvb"},
    };
    for (const Case& c : cases) {
        std::string path = c.path;
        // Both calls change the string in place, so the second starts from the result of the
        // first. For example, data + "sub//Notes.kvb" becomes "sub/Notes.kvb" and then data +
        // "sub/Notes.kvb". A path outside the folder loses its doubled separator but stays
        // absolute.
        MakeDataFolderRelative(path);
        EXPECT_EQ(path, c.relative) << c.path;
        MakeAbsolutePath(path);
        EXPECT_EQ(path, c.relative[0] == '/' ? c.relative : data + c.relative) << c.path;
    }
    fs::remove_all(folder);
}

// Plays a user who picks the prepared paths one after another. When none are left the dialog
// counts as cancelled, so a caller that keeps asking comes to an end.
class CChoosingHost : public datafile_test::CTestDataFileHost
{
public:
    bool ShowDataFileDialog(CDataFileDialogRequest& request) override
    {
        if (choices.empty())
            return false;
        request.path = choices.front();
        choices.erase(choices.begin());
        return true;
    }
    std::vector<std::string> choices;
};

TEST(FileNameRulesTest, TheRootFilesNameIsReservedUnderAnySpelling)
{
    auto ui = datafile_test::BindUiThreadAndKinds();
    const fs::path folder = datafile_test::MakeTestDataFolder("kvreserved_");
    CTestMessageHost messages;
    std::vector<std::string> shown;
    messages.showMessage = [&](const std::string& text, unsigned) {
        shown.push_back(text);
        return Msg::IdOk;
    };
    CRootFileData root;
    root.SetPath((folder / "root.kvb").string());
    ASSERT_EQ(root.LoadWithProgress(0), FE_CREATED);
    datafile_test::CRootHost elementHost;
    // The item's check learns through this host which file is the root, so it must be installed
    // before a path is chosen.
    elementHost.root = &root;
    ElementsHost().application.Install(&elementHost);
    CChoosingHost dialogs;
    // The first choice is the root file spelled with an extra "." component. It is refused with
    // the message, the dialog is asked again, and the second choice is taken.
    dialogs.choices = {(folder / "." / "root.kvb").string(), (folder / "new.kvb").string()};

    CFileData item;
    std::string extension = "kvb";
    ASSERT_TRUE(item.ChooseNewPath(2, true, extension, false));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "This file name is reserved.\nSelect another name.");
    EXPECT_EQ(item.GetFullPath(), (folder / "new.kvb").string());
    // The element host and the root are locals of this test, so the global slot has to be emptied
    // before they go.
    ElementsHost().application.Uninstall();
    root.Close(false);
    fs::remove_all(folder);
}

TEST(FileNameRulesTest, SharedFoldersMatchWholeLeadingComponents)
{
    // The list is deliberately untidy: mixed case, a blank entry, a trailing slash and spaces
    // round the names.
    const std::string folders = "/srv/Shared;  ;/home/team/ ";
    struct Case
    {
        const char* path;
        bool inside;
    };
    // "/srv/sharedstuff" begins with the same letters as an entry but its second component
    // differs, so it is outside. The folder itself is inside, its parent "/srv" is not.
    const Case cases[] = {
        {"/srv/shared/notes.zq", true},   {"/SRV/SHARED/a/b.zq", true},   {"/home/team/notes.plm", true},
        {"/srv/sharedstuff/x.zq", false}, {"/data/srv/shared/x.zq", false}, {"/home/teamwork/x.zq", false},
        {"/srv/shared", true},            {"/srv", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInSharedFolders(c.path, folders), c.inside) << c.path;
    EXPECT_FALSE(IsInSharedFolders("/srv/shared/x.zq", ""));
    EXPECT_FALSE(IsInSharedFolders("/srv/shared/x.zq", ";;"));
}

} // namespace
