// The file tree with files shown and its actions on, driven by real X input on a temporary
// folder: Enter opens a file with the desktop's program for it (a private handler), F2 renames
// on disk, Delete moves to a private Trash, and dragging moves a folder, CTRL-dragging copies a
// file, a closed folder opens under a resting pointer, while drops onto the dragged branch and
// drags ended by Escape do nothing; a pointer resting at the edge scrolls the tree.
#include "import_export/ui/TreeFileCtrl.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/PrivateDataHome.h"
#include "support/ScreenCapture.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"

namespace {

namespace fs = std::filesystem;

// The desktop's settings folder of this program, set before GLib reads it, so that the default
// program for a file type is the test's own handler.
const std::string& PrivateConfigHome()
{
    static const std::string home = [] {
        std::string pattern = fs::temp_directory_path().string() + "/kv_config_home_XXXXXX";
        if (!::mkdtemp(pattern.data()))
            return std::string();
        ::setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
        return pattern;
    }();
    return home;
}
const bool kPrivateConfigHomeSet = !PrivateConfigHome().empty();
struct CPrivateConfigHomeRemover {
    ~CPrivateConfigHomeRemover()
    {
        std::error_code ignored;
        fs::remove_all(PrivateConfigHome(), ignored);
    }
} const kPrivateConfigHomeRemover;

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class TreeFileCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kPrivateConfigHomeSet && kPrivateDataHomeSet);
        std::string pattern = (fs::temp_directory_path() / "kv-filetree-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_frame = new wxDialog(nullptr, wxID_ANY, "File tree", wxDefaultPosition, wxSize(320, 420));
        m_tree = new CTreeFileCtrl(m_frame, wxID_ANY, wxDefaultPosition, wxSize(300, 400));
        m_tree->SetRootFolder(m_root);
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return int(Msg::IdOk);
        };
    }
    void TearDown() override
    {
        m_frame->Destroy();
        RunEventsFor(50);
        std::error_code error;
        fs::remove_all(m_root, error);
    }
    std::string Write(const std::string& relative, const std::string& text = "x")
    {
        const fs::path path = fs::path(m_root) / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // Shows the tree, selects the path, puts the focus into the tree.
    void ShowAt(const std::string& relative)
    {
        m_tree->SetInitialPath(m_root + "/" + relative);
        m_frame->Show();
        ASSERT_TRUE(WaitUntilPlaced(m_frame));
        ASSERT_TRUE(RunEventsUntil([&] { return m_tree->GetSelection().IsOk(); }));
        m_tree->SetFocus();
        ASSERT_TRUE(RunEventsUntil([&] { return TakesKeys(m_tree); }));
    }
    std::vector<std::string> Children(const wxTreeItemId& parent) const
    {
        std::vector<std::string> texts;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = m_tree->GetFirstChild(parent, cookie); child.IsOk();
             child = m_tree->GetNextChild(parent, cookie))
            texts.push_back(m_tree->GetItemText(child).ToStdString());
        return texts;
    }
    wxTreeItemId Item(const std::string& relative) { return m_tree->SetSelectedPath(m_root + "/" + relative, false); }
    // The screen point at the middle of an item's text.
    wxPoint ScreenPointOf(const wxTreeItemId& item) const
    {
        wxRect rect;
        m_tree->GetBoundingRect(item, rect, true);
        return m_tree->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
    }
    std::string SelectedPath() const { return m_tree->GetItemPath(m_tree->GetSelection()); }

    CTestMessageHost m_messages;
    std::vector<std::string> shown;
    std::string m_root;
    wxDialog* m_frame = nullptr;
    CTreeFileCtrl* m_tree = nullptr;
};

TEST_F(TreeFileCtrlTest, EnterOpensF2RenamesAndDeleteMovesToTheTrash)
{
    // The desktop's program for text files is a script that writes down what it was given.
    const std::string opened = PrivateConfigHome() + "/opened";
    const std::string handler = PrivateConfigHome() + "/open.sh";
    std::ofstream(handler) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened << "'\n";
    fs::permissions(handler, fs::perms::owner_all);
    fs::create_directories(PrivateDataHome() + "/applications");
    std::ofstream(PrivateDataHome() + "/applications/kv-test-open.desktop")
        << "[Desktop Entry]\nType=Application\nName=Test opener\nExec=" << handler
        << " %f\nMimeType=text/plain;\nNoDisplay=true\n";
    std::ofstream(PrivateConfigHome() + "/mimeapps.list") << "[Default Applications]\ntext/plain=kv-test-open.desktop\n";

    Write("docs/readme.txt", "read me");
    Write("docs/other.txt");
    m_tree->SetAllowRename(true);
    m_tree->SetAllowDelete(true);
    ShowAt("docs/readme.txt");
    ASSERT_EQ(SelectedPath(), m_root + "/docs/readme.txt");

    ASSERT_TRUE(RunInputUntil("xdotool key Return", [&] { return ReadAll(opened) == m_root + "/docs/readme.txt"; }))
        << "opened: " << ReadAll(opened);

    ASSERT_TRUE(RunInputUntil("xdotool key F2", [&] { return m_tree->GetEditControl() != nullptr; }));
    SaveWindowIfAsked(m_frame, "KV_SHOT_FILE_TREE_RENAME");
    ASSERT_TRUE(RunInputUntil("xdotool key ctrl+a type --delay 20 'notes.txt'", [] { return true; }));
    ASSERT_TRUE(RunInputUntil("xdotool key Return", [&] {
        return m_tree->GetEditControl() == nullptr && fs::exists(m_root + "/docs/notes.txt");
    }));
    EXPECT_FALSE(fs::exists(m_root + "/docs/readme.txt"));
    EXPECT_EQ(ReadAll(m_root + "/docs/notes.txt"), "read me");
    EXPECT_EQ(SelectedPath(), m_root + "/docs/notes.txt");

    // A name that is taken is refused and the old one stays.
    ASSERT_TRUE(RunInputUntil("xdotool key F2", [&] { return m_tree->GetEditControl() != nullptr; }));
    ASSERT_TRUE(RunInputUntil("xdotool key ctrl+a type --delay 20 'other.txt'", [] { return true; }));
    ASSERT_TRUE(RunInputUntil("xdotool key Return", [&] { return m_tree->GetEditControl() == nullptr; }));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Could not rename " + m_root + "/docs/notes.txt.");
    EXPECT_EQ(ReadAll(m_root + "/docs/notes.txt"), "read me");
    EXPECT_EQ(ReadAll(m_root + "/docs/other.txt"), "x");
    EXPECT_EQ(Children(m_tree->GetItemParent(m_tree->GetSelection())),
              (std::vector<std::string>{"other.txt", "notes.txt"}));

    ASSERT_TRUE(RunInputUntil("xdotool key Delete", [&] { return !fs::exists(m_root + "/docs/notes.txt"); }));
    EXPECT_EQ(ReadAll(PrivateDataHome() + "/Trash/files/notes.txt"), "read me");
    EXPECT_EQ(Children(Item("docs")), (std::vector<std::string>{"other.txt"}));
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(TreeFileCtrlTest, DraggingMovesCtrlDraggingCopiesAndDropsIntoTheBranchDoNothing)
{
    Write("box/inner/deep.txt", "deep");
    Write("box/loose.txt", "loose");
    Write("shelf/kept.txt", "kept");
    m_tree->SetAllowDrag(true);
    ShowAt("shelf");
    m_tree->ExpandAll();
    RunEventsFor(100);
    WaitForUiQuiet();

    // "inner" onto "shelf": moved on disk and in the tree.
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(ScreenPointOf(Item("box/inner")), ScreenPointOf(Item("shelf"))),
                              [&] { return fs::exists(m_root + "/shelf/inner/deep.txt"); }));
    RunEventsFor(100);
    EXPECT_FALSE(fs::exists(m_root + "/box/inner"));
    EXPECT_EQ(ReadAll(m_root + "/shelf/inner/deep.txt"), "deep");
    EXPECT_EQ(SelectedPath(), m_root + "/shelf");
    EXPECT_EQ(Children(Item("box")), (std::vector<std::string>{"loose.txt"}));
    EXPECT_EQ(Children(Item("shelf")), (std::vector<std::string>{"kept.txt", "inner"}));
    SaveWindowIfAsked(m_frame, "KV_SHOT_FILE_TREE_MOVED");

    // "loose.txt" onto "shelf" with CTRL held at the drop: a copy, the original stays.
    m_tree->ExpandAll();
    WaitForUiQuiet();
    ASSERT_TRUE(RunInputUntil(
        "xdotool " + DragGesture(ScreenPointOf(Item("box/loose.txt")), ScreenPointOf(Item("shelf")), "", "ctrl"),
        [&] { return fs::exists(m_root + "/shelf/loose.txt"); }));
    EXPECT_EQ(ReadAll(m_root + "/box/loose.txt"), "loose");
    EXPECT_EQ(ReadAll(m_root + "/shelf/loose.txt"), "loose");
    EXPECT_EQ(Children(Item("box")), (std::vector<std::string>{"loose.txt"}));

    // "shelf" onto its own child and onto a file, and "box" onto itself: nothing moves.
    m_tree->ExpandAll();
    WaitForUiQuiet();
    const auto unchanged = [&] {
        std::vector<std::string> paths;
        for (const auto& entry : fs::recursive_directory_iterator(m_root))
            paths.push_back(entry.path().string());
        std::sort(paths.begin(), paths.end());
        return paths;
    };
    const std::vector<std::string> before = unchanged();
    struct Drop
    {
        const char* dragged;
        const char* target;
        const char* dropKeys; // held from shortly before the drop
    };
    for (const Drop drop : {Drop{"shelf", "shelf/inner", ""}, Drop{"box", "shelf/kept.txt", ""}, Drop{"box", "box", ""},
                            Drop{"shelf/loose.txt", "shelf", ""}, Drop{"box/loose.txt", "shelf/inner", "Escape"}}) {
        const wxPoint from = ScreenPointOf(Item(drop.dragged));
        const wxPoint to = ScreenPointOf(Item(drop.target));
        // Onto itself: out to the side and back.
        const std::string gesture =
            from == to ? DragGesture(from, from + wxPoint(0, 60)) : DragGesture(from, to, "", drop.dropKeys);
        const std::string back = " mousemove " + std::to_string(to.x) + " " + std::to_string(to.y) + " sleep 0.3 mouseup 1";
        ASSERT_TRUE(RunInputUntil("xdotool " + (from == to ? gesture.substr(0, gesture.rfind(" mouseup 1")) + back : gesture),
                                  [&] { return !m_tree->IsDragging(); }));
        RunEventsFor(100);
        EXPECT_EQ(unchanged(), before) << drop.dragged << " onto " << drop.target;
    }
    EXPECT_TRUE(fs::exists(m_root + "/shelf/inner/deep.txt"));

    // A closed folder the pointer rests on opens after about a second; Escape then drops nothing.
    const wxTreeItemId inner = Item("shelf/inner");
    m_tree->Collapse(inner);
    WaitForUiQuiet();
    ASSERT_FALSE(m_tree->IsExpanded(inner));
    std::string rest = DragGesture(ScreenPointOf(Item("box/loose.txt")), ScreenPointOf(inner), "", "", 2500);
    rest.insert(rest.rfind(" mouseup 1"), " key Escape");
    ASSERT_TRUE(RunInputUntil("xdotool " + rest, [&] { return !m_tree->IsDragging(); }));
    RunEventsFor(100);
    EXPECT_TRUE(m_tree->IsExpanded(inner));
    EXPECT_EQ(unchanged(), before);
    EXPECT_TRUE(shown.empty()) << shown.front();
}

TEST_F(TreeFileCtrlTest, APointerRestingAtTheBottomEdgeScrollsTheTreeToTheFolderThatTakesTheDrop)
{
    for (int i = 0; i < 15; ++i)
        Write("a/f" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt");
    fs::create_directories(m_root + "/b");
    m_frame->SetClientSize(320, 200);
    m_tree->SetSize(300, 180);
    m_tree->SetAllowDrag(true);
    ShowAt("a");
    WaitForUiQuiet();
    const wxTreeItemId b = Item("b");
    const wxPoint from = ScreenPointOf(Item("a/f00.txt"));
    ASSERT_FALSE(m_tree->IsVisible(b)) << "the tree shows every line";
    const wxPoint edge = m_tree->ClientToScreen(wxPoint(60, m_tree->GetClientSize().y - 4));
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(from, edge, "", "", 6000),
                              [&] { return !m_tree->IsDragging() && fs::exists(m_root + "/b/f00.txt"); }));
    EXPECT_FALSE(fs::exists(m_root + "/a/f00.txt"));
    EXPECT_EQ(Children(Item("a")).size(), 14u);
    EXPECT_TRUE(shown.empty()) << shown.front();
}

} // namespace
