// The list of a folder in a real window under X, driven by real input: its entries and columns,
// a double click handed to its owner, renaming in place by typing (refused outside the folder or
// over another file), Delete to a Trash of the test's own, and the file menu's Copy Path.
#include <gtest/gtest.h>

#include <glib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/clipbrd.h>
#include <wx/frame.h>

#include "attachments/ui/FileLinkViewList.h"
#include "support/DialogSteps.h"
#include "support/HeldInput.h"
#include "support/PrivateDataHome.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"

namespace {

namespace fs = std::filesystem;

class RecordingOwner : public IFolderListOwner
{
public:
    void OnDefaultCommand(CFolderListCtrl& list) override { opened.push_back(list.GetSelectedPaths()); }
    bool TakeKey(int keyCode) override
    {
        keys.push_back(keyCode);
        return keyCode == WXK_BACK;
    }
    void OnFolderChanged(CFolderListCtrl&) override { ++changes; }
    void OnListFocus(CFolderListCtrl&) override { ++focused; }
    bool ShowBackgroundMenu(CFolderListCtrl&, const wxPoint&) override
    {
        ++backgroundMenus;
        return true;
    }

    std::vector<std::vector<std::string>> opened;
    std::vector<int> keys;
    int changes = 0;
    int focused = 0;
    int backgroundMenus = 0;
};

class FolderListWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kPrivateDataHomeSet);
        m_folder = fs::path(PrivateDataHome()) / ("listed_" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "Docs");
        std::ofstream(m_folder / "letter.txt") << "Dear Sir,\n";
        std::ofstream(m_folder / "photo.png") << "not really a picture";
        std::ofstream(m_folder / "archive.zip") << "PK";
        m_frame = new wxFrame(nullptr, wxID_ANY, "kv-folder-list-" + std::to_string(::getpid()), wxPoint(40, 40),
                              wxSize(700, 360));
        m_list = new CFolderListCtrl(m_frame, &m_owner, m_folder.string(), CFolderSettings{});
        m_frame->Show();
        ASSERT_TRUE(WaitUntilPlaced(m_list));
    }
    void TearDown() override
    {
        m_frame->Destroy();
        RunEventsFor(50);
        fs::remove_all(m_folder);
    }
    std::string Path(const std::string& name) const { return (m_folder / name).string(); }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (long i = 0; i < m_list->GetItemCount(); ++i)
            rows.push_back(m_list->GetItemText(i).ToStdString());
        return rows;
    }
    // The middle of an entry's row in the list's client co-ordinates.
    wxPoint RowCentre(const std::string& name) const
    {
        wxRect rect;
        m_list->GetItemRect(m_list->FindEntry(name), rect, wxLIST_RECT_LABEL);
        return wxPoint(rect.x + 20, rect.y + rect.height / 2);
    }
    // Puts the keyboard focus on the entry alone, clicking it as a person would.
    void ClickRow(const std::string& name)
    {
        ASSERT_TRUE(MovePointerTo(m_list, RowCentre(name)));
        ASSERT_TRUE(XDoTool("click 1"));
        ASSERT_TRUE(RunEventsUntil([&] {
            const std::vector<std::string> selected = m_list->GetSelectedPaths();
            return selected.size() == 1 && selected.front() == Path(name);
        }));
    }
    // Renames the entry by typing into the list's edit box; answers once the list stops editing.
    void TypeNewName(const std::string& name, const std::string& typed)
    {
        ClickRow(name);
        ASSERT_TRUE(XDoTool("key F2"));
        ASSERT_TRUE(RunEventsUntil([&] { return m_list->GetEditControl() != nullptr; }));
        RunEventsFor(100);
        ASSERT_TRUE(XDoTool("key ctrl+a"));
        ASSERT_TRUE(XDoTool("type --delay 20 '" + typed + "'"));
        ASSERT_TRUE(XDoTool("key Return"));
        ASSERT_TRUE(RunEventsUntil([&] { return m_list->GetEditControl() == nullptr; }));
        RunEventsFor(200);
    }

    fs::path m_folder;
    RecordingOwner m_owner;
    wxFrame* m_frame = nullptr;
    CFolderListCtrl* m_list = nullptr;
};

TEST(FolderListModes, EveryStoredModeHasAListStyle)
{
    struct Case {
        int mode;
        long style;
    } const cases[] = {
        {FVM_ICON, wxLC_ICON},   {FVM_SMALLICON, wxLC_SMALL_ICON}, {FVM_LIST, wxLC_LIST},
        {FVM_DETAILS, wxLC_REPORT}, {FVM_THUMBNAIL, wxLC_ICON},   {FVM_TILE, wxLC_ICON},
        {FVM_CONTENT, wxLC_REPORT}, {0, wxLC_REPORT},              {-7, wxLC_REPORT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListStyleForViewMode(c.mode), c.style) << c.mode;
}

TEST_F(FolderListWindow, EntriesShowWithTheirColumnsAndADoubleClickGoesToTheOwner)
{
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Docs", "archive.zip", "letter.txt", "photo.png"}));
    EXPECT_EQ(m_list->GetItemText(0, 2), "Folder");
    EXPECT_EQ(m_list->GetItemText(0, 1), "");
    EXPECT_EQ(m_list->GetItemText(2, 1), "1 KB");
    EXPECT_FALSE(m_list->GetItemText(2, 3).empty());
    EXPECT_EQ(m_list->GetItemCount(), 4);

    ASSERT_TRUE(MovePointerTo(m_list, RowCentre("letter.txt")));
    ASSERT_TRUE(XDoTool("click --repeat 2 --delay 80 1"));
    ASSERT_TRUE(RunEventsUntil([&] { return !m_owner.opened.empty(); }));
    EXPECT_EQ(m_owner.opened.front(), std::vector<std::string>{Path("letter.txt")});
    EXPECT_GT(m_owner.focused, 0);

    // Keys the list does not take go to the owner.
    ASSERT_TRUE(XDoTool("key BackSpace"));
    ASSERT_TRUE(RunEventsUntil([&] { return !m_owner.keys.empty(); }));
    EXPECT_EQ(m_owner.keys.front(), WXK_BACK);

    // A file made meanwhile shows once the list reads the folder again; a new mode keeps the rows.
    std::ofstream(m_folder / "new.txt") << "x";
    m_list->SetViewMode(FVM_LIST);
    EXPECT_TRUE(m_list->HasFlag(wxLC_LIST));
    EXPECT_EQ(m_list->GetCurrentInfo().viewMode, FVM_LIST);
    EXPECT_EQ(m_list->GetItemCount(), 5);
    m_list->SetViewMode(FVM_DETAILS);
    EXPECT_EQ(m_list->GetColumnCount(), 4);
    EXPECT_EQ(m_list->GetItemText(m_list->FindEntry("new.txt"), 1), "1 KB");
}

TEST_F(FolderListWindow, TypingANameRenamesTheFileInItsFolderOnly)
{
    CTestMessageHost messages;
    std::vector<std::string> told;
    messages.showMessage = [&](const std::string& text, unsigned) {
        told.push_back(text);
        return 1;
    };
    TypeNewName("letter.txt", "memo.txt");
    ASSERT_TRUE(RunEventsUntil([&] { return fs::exists(m_folder / "memo.txt"); }));
    EXPECT_FALSE(fs::exists(m_folder / "letter.txt"));
    EXPECT_EQ(m_owner.changes, 1);
    EXPECT_EQ(m_list->GetSelectedPaths(), std::vector<std::string>{Path("memo.txt")});
    EXPECT_TRUE(told.empty());

    TypeNewName("memo.txt", "../escaped.txt");
    ASSERT_TRUE(RunEventsUntil([&] { return !told.empty(); }));
    EXPECT_NE(told.back().find("cannot contain"), std::string::npos) << told.back();
    EXPECT_TRUE(fs::exists(m_folder / "memo.txt"));
    EXPECT_FALSE(fs::exists(m_folder.parent_path() / "escaped.txt"));

    TypeNewName("memo.txt", "photo.png");
    ASSERT_TRUE(RunEventsUntil([&] { return told.size() == 2; }));
    EXPECT_NE(told.back().find("already exists"), std::string::npos) << told.back();
    std::ifstream photo(m_folder / "photo.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(photo), {}), "not really a picture");
    EXPECT_TRUE(fs::exists(m_folder / "memo.txt"));
    EXPECT_EQ(m_owner.changes, 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Docs", "archive.zip", "memo.txt", "photo.png"}));
}

TEST_F(FolderListWindow, DeleteMovesTheSelectionToTheTrash)
{
    ASSERT_EQ(std::string(g_get_user_data_dir()), PrivateDataHome()) << "never the user's own Trash";
    ClickRow("archive.zip");
    ASSERT_TRUE(XDoTool("key Delete"));
    ASSERT_TRUE(RunEventsUntil([&] { return !fs::exists(m_folder / "archive.zip"); }));
    EXPECT_TRUE(fs::exists(fs::path(PrivateDataHome()) / "Trash" / "files" / "archive.zip"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Docs", "letter.txt", "photo.png"}));
    EXPECT_EQ(m_owner.changes, 1);
}

TEST_F(FolderListWindow, ARightClickBesideTheEntriesGoesToTheOwnerInEveryMode)
{
    for (const int mode : {FVM_DETAILS, FVM_LIST, FVM_SMALLICON, FVM_ICON}) {
        m_list->SetViewMode(mode);
        RunEventsFor(200);
        const int before = m_owner.backgroundMenus;
        const wxSize size = m_list->GetClientSize();
        ASSERT_TRUE(MovePointerTo(m_list, wxPoint(size.x - 60, size.y / 2)));
        ASSERT_TRUE(XDoTool("click 3"));
        EXPECT_TRUE(RunEventsUntil([&] { return m_owner.backgroundMenus == before + 1; })) << mode;
    }
}

TEST_F(FolderListWindow, TheFileMenuCopiesThePath)
{
    {
        wxClipboardLocker open;
        ASSERT_TRUE(!!open);
        wxTheClipboard->SetData(new wxTextDataObject("before"));
    }
    ClickRow("photo.png");
    const wxPoint at = m_list->ClientToScreen(RowCentre("photo.png"));
    // Open, Rename, Move to Trash, Copy Path.
    std::vector<DialogStep> steps = ClickAtScreen(at, "click 3");
    steps.push_back(DialogStep(OwnPopupShown, "key Down"));
    steps.insert(steps.end(), {"key Down", "key Down", "key Down", "key Return"});
    EXPECT_TRUE(RunStepsUntil(steps, [] { return !OwnPopupShown(); })) << "the menu stayed open";
    RunEventsFor(300);
    std::string copied;
    {
        wxClipboardLocker open;
        wxTextDataObject text;
        if (!!open && wxTheClipboard->GetData(text))
            copied = text.GetText().ToStdString();
    }
    EXPECT_EQ(copied, Path("photo.png"));
    EXPECT_TRUE(fs::exists(m_folder / "photo.png"));
}

} // namespace
