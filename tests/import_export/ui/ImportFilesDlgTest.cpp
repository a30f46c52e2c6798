// The import-files dialog on a temporary folder: the tree opens on the remembered folder with
// folders only, found files fill the list while the search runs, keys in the tree move the
// search, Select All and OK give full paths in list order; Cancel stores nothing.
#include "import_export/ui/ImportFilesDlg.h"
#include "import_export/ui/TreeFileCtrl.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ScreenCapture.h"
#include "support/WxTestLoop.h"

namespace {

namespace fs = std::filesystem;

class ImportFilesDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kv-importdlg-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        for (const char* file : {"in/a.txt", "in/b.TXT", "in/c.rtf", "in/sub/d.txt", "in/.hidden/e.txt", "other/x.txt"})
            Write(file);
        settings.dir = m_root + "/in/";
    }
    void TearDown() override
    {
        std::error_code error;
        fs::remove_all(m_root, error);
    }
    void Write(const std::string& relative)
    {
        const fs::path path = fs::path(m_root) / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }
    static std::vector<std::string> Listed(const CImportFilesDlg& dialog)
    {
        std::vector<std::string> lines;
        for (unsigned i = 0; i < dialog.FoundList()->GetCount(); ++i)
            lines.push_back(dialog.FoundList()->GetString(i).ToStdString());
        return lines;
    }
    static bool SearchEnded(const CImportFilesDlg& dialog)
    {
        return !dialog.IsSearching() && dialog.FoundCaption().rfind("Found files", 0) == 0;
    }

    std::string m_root;
    CImportDlgSettings settings;
};

TEST_F(ImportFilesDlgTest, TheTreeShowsTheRememberedFolderAndTheListItsFiles)
{
    settings.masks = {"*.txt"};
    CImportFilesDlg dialog(nullptr, settings);
    dialog.Show();
    ASSERT_TRUE(WaitUntilPlaced(&dialog));
    CTreeFileCtrl* tree = dialog.Tree();
    ASSERT_TRUE(RunEventsUntil([&] {
        return tree->GetSelection().IsOk() && tree->GetItemPath(tree->GetSelection()) == m_root + "/in";
    }));
    ASSERT_TRUE(RunEventsUntil([&] { return SearchEnded(dialog) && dialog.FoundList()->GetCount() == 4; }));
    std::vector<std::string> listed = Listed(dialog);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{".hidden/e.txt", "a.txt", "b.TXT", "sub/d.txt"}));
    EXPECT_EQ(dialog.FoundCaption(), "Found files (" + m_root + "/in):");
    EXPECT_EQ(dialog.MaskCombo()->GetValue(), "*.txt");
    // Folders only: the tree lists the two subfolders, hidden or not, and no file.
    wxTreeItemIdValue cookie;
    std::vector<std::string> children;
    const wxTreeItemId in = tree->GetSelection();
    for (wxTreeItemId child = tree->GetFirstChild(in, cookie); child.IsOk(); child = tree->GetNextChild(in, cookie))
        children.push_back(tree->GetItemText(child).ToStdString());
    EXPECT_EQ(children, (std::vector<std::string>{".hidden", "sub"}));
    WaitForUiQuiet();
    SaveWindowIfAsked(&dialog, "KV_SHOT_IMPORT_FILES_DLG");

    // Without subfolders, and with a typed mask remembered at the head.
    wxCheckBox* subdirs = static_cast<wxCheckBox*>(dialog.FindWindow(CImportFilesDlg::IDC_SUBDIRS));
    subdirs->SetValue(false);
    dialog.MaskCombo()->SetValue("?.rtf");
    dialog.StartSearch();
    ASSERT_TRUE(RunEventsUntil([&] { return SearchEnded(dialog) && dialog.FoundList()->GetCount() == 1; }));
    EXPECT_EQ(Listed(dialog), (std::vector<std::string>{"c.rtf"}));
    EXPECT_EQ(settings.masks, (std::vector<std::string>{"?.rtf", "*.txt"}));
    // An empty mask finds everything and is not remembered.
    dialog.MaskCombo()->SetValue("");
    dialog.StartSearch();
    ASSERT_TRUE(RunEventsUntil([&] { return SearchEnded(dialog) && dialog.FoundList()->GetCount() == 3; }));
    EXPECT_EQ(settings.masks.size(), 2u);

    // Cancel keeps the stored subfolder switch.
    settings.processSubdirs = 1;
    dialog.CallAfter([&] {
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        dialog.ProcessWindowEvent(cancel);
    });
    dialog.Hide();
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(settings.processSubdirs, 1);
}

TEST_F(ImportFilesDlgTest, KeysMoveTheSearchAndSelectAllGivesFullPathsInListOrder)
{
    settings.masks = {"*.txt"};
    CImportFilesDlg dialog(nullptr, settings);
    std::vector<std::string> listedAtOk;
    int answer = -1;
    const auto drive = [&] {
        ASSERT_TRUE(WaitUntilPlaced(&dialog));
        CTreeFileCtrl* tree = dialog.Tree();
        ASSERT_TRUE(RunEventsUntil([&] {
            return tree->GetSelection().IsOk() && tree->GetItemPath(tree->GetSelection()) == m_root + "/in" &&
                   SearchEnded(dialog);
        }));
        // Real keys: into the tree, the folder's first child, then back up with Backspace.
        tree->SetFocus();
        ASSERT_TRUE(RunEventsUntil([&] { return tree->HasFocus(); }));
        ASSERT_TRUE(RunInputUntil("xdotool key Down", [] { return true; }));
        ASSERT_TRUE(RunEventsUntil([&] {
            return tree->GetItemPath(tree->GetSelection()) == m_root + "/in/.hidden" && SearchEnded(dialog) &&
                   dialog.FoundList()->GetCount() == 1;
        }));
        EXPECT_EQ(Listed(dialog), (std::vector<std::string>{"e.txt"}));
        EXPECT_EQ(settings.dir, m_root + "/in/.hidden/");
        ASSERT_TRUE(RunInputUntil("xdotool key BackSpace", [] { return true; }));
        ASSERT_TRUE(RunEventsUntil([&] {
            return tree->GetItemPath(tree->GetSelection()) == m_root + "/in" && SearchEnded(dialog) &&
                   dialog.FoundList()->GetCount() == 4;
        }));
        EXPECT_EQ(static_cast<wxButton*>(dialog.FindWindow(wxID_OK))->GetLabel(), "Close");
        // F2 and Delete do nothing in this tree: the folder stays and no editor opens.
        ASSERT_TRUE(RunInputUntil("xdotool key F2 Delete", [] { return true; }));
        RunEventsFor(200);
        EXPECT_TRUE(fs::exists(m_root + "/in"));
        EXPECT_EQ(tree->GetEditControl(), nullptr);
        listedAtOk = Listed(dialog);
        wxCommandEvent all(wxEVT_BUTTON, CImportFilesDlg::IDC_SELECT_ALL);
        dialog.ProcessWindowEvent(all);
        EXPECT_EQ(static_cast<wxButton*>(dialog.FindWindow(wxID_OK))->GetLabel(), "Import selected files");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.ProcessWindowEvent(ok);
    };
    dialog.CallAfter([&] {
        drive();
        if (dialog.IsModal())
            dialog.EndModal(wxID_ABORT);
    });
    answer = dialog.ShowModal();
    ASSERT_EQ(answer, wxID_OK);
    std::vector<std::string> expected;
    for (const std::string& line : listedAtOk)
        expected.push_back(m_root + "/in/" + line);
    EXPECT_EQ(dialog.GetResult(), expected);
    EXPECT_EQ(settings.dir, m_root + "/in/");
}

TEST_F(ImportFilesDlgTest, OkWithNothingSelectedGivesAnEmptyListAndStoresTheSwitch)
{
    settings.processSubdirs = 1;
    CImportFilesDlg dialog(nullptr, settings);
    dialog.CallAfter([&] {
        static_cast<wxCheckBox*>(dialog.FindWindow(CImportFilesDlg::IDC_SUBDIRS))->SetValue(false);
        // OK at once while the first search may still run: it waits for the worker.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.ProcessWindowEvent(ok);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_TRUE(dialog.GetResult().empty());
    EXPECT_EQ(settings.processSubdirs, 0);
    EXPECT_FALSE(dialog.IsSearching());
}

} // namespace

namespace {

// The tree with files shown under a root folder: folders before files, each sorted without case;
// paths from the ancestors' texts; paths outside the root select nothing.
TEST_F(ImportFilesDlgTest, TheFileTreeUnderARootListsFoldersThenFilesAndWalksOnlyInsideIt)
{
    Write("in/Zed.txt");
    Write("in/apple.txt");
    Write("in/.secret");
    wxDialog frame(nullptr, wxID_ANY, "Tree", wxDefaultPosition, wxSize(300, 400));
    auto* tree = new CTreeFileCtrl(&frame, wxID_ANY, wxDefaultPosition, wxSize(280, 380));
    tree->SetRootFolder(m_root);
    tree->SetInitialPath(m_root + "/in/");
    frame.Show();
    ASSERT_TRUE(RunEventsUntil([&] { return tree->GetSelection().IsOk(); }));
    const wxTreeItemId in = tree->GetSelection();
    EXPECT_EQ(tree->GetItemPath(in), m_root + "/in");
    EXPECT_TRUE(tree->IsExpanded(in));
    std::vector<std::string> children;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(in, cookie); child.IsOk(); child = tree->GetNextChild(in, cookie))
        children.push_back(tree->GetItemText(child).ToStdString());
    EXPECT_EQ(children, (std::vector<std::string>{".hidden", "sub", "a.txt", "apple.txt", "b.TXT", "c.rtf", "Zed.txt"}));
    // A folder whose only entry is a hidden file has no child marker.
    Write("in/sub/.only");
    fs::remove(m_root + "/in/sub/d.txt");
    tree->RefreshTree();
    const wxTreeItemId sub = tree->SetSelectedPath(m_root + "/in/sub", false);
    ASSERT_TRUE(sub.IsOk());
    EXPECT_FALSE(tree->ItemHasChildren(sub));
    EXPECT_EQ(tree->GetItemPath(tree->SetSelectedPath(m_root + "/in/c.rtf", false)), m_root + "/in/c.rtf");
    EXPECT_FALSE(tree->SetSelectedPath(m_root + "-other/in", false).IsOk());
    EXPECT_FALSE(tree->SetSelectedPath("/", false).IsOk());
    EXPECT_FALSE(tree->SetSelectedPath(m_root + "/in/missing", false).IsOk());
    EXPECT_FALSE(tree->SetSelectedPath("", false).IsOk());
    // Nothing was selected by the failed walks.
    EXPECT_EQ(tree->GetItemPath(tree->GetSelection()), m_root + "/in/c.rtf");
}

} // namespace
