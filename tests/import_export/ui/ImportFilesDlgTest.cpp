// The import-files dialog on a temporary folder: the tree opens on the remembered folder with
// folders only, found files fill the list while the search runs, keys in the tree move the
// search, Select All and OK give full paths in list order; Cancel stores nothing.
#include "import_export/ui/ImportFilesDlg.h"
#include "import_export/ui/TreeFileCtrl.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/listbox.h>

#include <fcntl.h>
#include <unistd.h>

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
        ASSERT_TRUE(RunEventsUntil([&] { return TakesKeys(tree); }));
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

// Tab out of the tree only moves the focus on: what the mask field holds stays there, unsearched,
// for the user to go on typing.
TEST_F(ImportFilesDlgTest, TabOutOfTheTreeStartsNoSearchAndLeavesTheMaskField)
{
    settings.masks = {"*.txt"};
    CImportFilesDlg dialog(nullptr, settings);
    dialog.Show();
    ASSERT_TRUE(WaitUntilPlaced(&dialog));
    CTreeFileCtrl* tree = dialog.Tree();
    ASSERT_TRUE(RunEventsUntil([&] {
        return tree->GetSelection().IsOk() && SearchEnded(dialog) && dialog.FoundList()->GetCount() == 4;
    }));
    tree->SetFocus();
    ASSERT_TRUE(RunEventsUntil([&] { return TakesKeys(tree); }));
    dialog.MaskCombo()->ChangeValue("*.rtf");
    ASSERT_TRUE(RunInputUntil("xdotool key Tab", [&] { return !tree->HasFocus(); }));
    ASSERT_TRUE(WaitForUiQuiet());
    EXPECT_EQ(dialog.MaskCombo()->GetValue(), "*.rtf");
    EXPECT_EQ(settings.masks, std::vector<std::string>{"*.txt"});
    EXPECT_TRUE(SearchEnded(dialog));
    EXPECT_EQ(dialog.FoundList()->GetCount(), 4u);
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


// A search of a big tree runs while the dialog works on: real keys type a mask and start it, the
// first hits are listed while the caption still says "Searching", real clicks on Select All and
// "Import selected files" give every hit, in the order found.
TEST_F(ImportFilesDlgTest, HitsOfALongSearchAppearWhileItRunsAndSelectAllGivesThemAll)
{
    // 100 folders of 100 subfolders of 10 files; every tenth subfolder holds one hit.
    const std::string big = m_root + "/big";
    size_t hits = 0;
    for (int top = 0; top < 100; ++top) {
        for (int sub = 0; sub < 100; ++sub) {
            const std::string folder = big + "/t" + std::to_string(top) + "/s" + std::to_string(sub);
            fs::create_directories(folder);
            for (int file = 0; file < 10; ++file) {
                const std::string name = folder + "/f" + std::to_string(file) + (sub % 10 == 0 && file == 4 ? ".log" : ".txt");
                const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY, 0644);
                ASSERT_GE(fd, 0) << name;
                ::close(fd);
            }
            hits += sub % 10 == 0 ? 1 : 0;
        }
    }
    settings.dir = big + "/";
    settings.processSubdirs = 1;
    settings.masks = {"*.none"}; // the search at the start lists nothing
    CImportFilesDlg dialog(nullptr, settings);
    bool seenWhileSearching = false;
    std::vector<std::string> listedAtOk;
    const auto clickOn = [&](int id) {
        wxWindow* button = dialog.FindWindow(id);
        const wxPoint at = button->GetScreenRect().GetPosition() + button->GetSize() / 2;
        return "xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1";
    };
    const auto drive = [&] {
        ASSERT_TRUE(WaitUntilPlaced(&dialog));
        ASSERT_TRUE(RunEventsUntil([&] { return SearchEnded(dialog) && dialog.Tree()->GetSelection().IsOk(); }, 30000));
        dialog.Tree()->SetFocus();
        ASSERT_TRUE(RunEventsUntil([&] { return TakesKeys(dialog.Tree()); }));
        // From the tree to the mask field; Return there is the Search button.
        ASSERT_TRUE(RunInputUntil("xdotool key Tab ctrl+a type --delay 20 '*.LOG'", [&] {
            return dialog.MaskCombo()->GetValue() == "*.LOG";
        })) << "the mask field holds \"" << dialog.MaskCombo()->GetValue() << "\"";
        ASSERT_TRUE(RunInputUntil("xdotool key Return", [&] { return !dialog.IsSearching() || dialog.FoundList()->GetCount() > 0; }));
        ASSERT_TRUE(RunEventsUntil(
            [&] {
                if (dialog.IsSearching() && dialog.FoundList()->GetCount() > 0 &&
                    dialog.FoundCaption().rfind("Searching (", 0) == 0) {
                    seenWhileSearching = true;
                    SaveWindowIfAsked(&dialog, "KV_SHOT_IMPORT_FILES_SEARCHING");
                }
                // The last hits are listed on the tick after the search ended.
                return SearchEnded(dialog) && dialog.FoundList()->GetCount() >= hits;
            },
            30000));
        EXPECT_TRUE(seenWhileSearching) << "the hits came only after the search";
        RunEventsFor(300);
        ASSERT_EQ(dialog.FoundList()->GetCount(), hits);
        EXPECT_EQ(settings.masks.front(), "*.LOG");
        listedAtOk = Listed(dialog);
        ASSERT_TRUE(RunInputUntil(clickOn(CImportFilesDlg::IDC_SELECT_ALL), [&] {
            wxArrayInt selected;
            return dialog.FoundList()->GetSelections(selected) == int(hits);
        }));
        EXPECT_EQ(static_cast<wxButton*>(dialog.FindWindow(wxID_OK))->GetLabel(), "Import selected files");
        SaveWindowIfAsked(&dialog, "KV_SHOT_IMPORT_FILES_ALL");
        ASSERT_TRUE(RunInputUntil(clickOn(wxID_OK), [&] { return !dialog.IsModal() || !dialog.IsShown(); }));
    };
    dialog.CallAfter([&] {
        drive();
        if (dialog.IsModal())
            dialog.EndModal(wxID_ABORT);
        else if (wxEventLoopBase* modal = wxEventLoopBase::GetActive())
            modal->Exit(dialog.GetReturnCode()); // OK came while the test's own loop ran
    });
    ASSERT_EQ(dialog.ShowModal(), wxID_OK);
    ASSERT_EQ(dialog.GetResult().size(), hits);
    for (size_t i = 0; i < hits; ++i) {
        EXPECT_EQ(dialog.GetResult()[i], big + "/" + listedAtOk[i]);
        EXPECT_EQ(listedAtOk[i].substr(listedAtOk[i].size() - 7), "/f4.log") << listedAtOk[i];
    }
    // The files of a folder before those of its subfolders: a top folder's hits come together.
    for (size_t i = 1; i < hits; ++i) {
        const std::string previous = listedAtOk[i - 1].substr(0, listedAtOk[i - 1].find('/'));
        const std::string now = listedAtOk[i].substr(0, listedAtOk[i].find('/'));
        if (previous == now)
            continue;
        for (size_t j = i + 1; j < hits; ++j)
            ASSERT_NE(listedAtOk[j].substr(0, listedAtOk[j].find('/')), previous) << "top folder seen twice";
    }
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
