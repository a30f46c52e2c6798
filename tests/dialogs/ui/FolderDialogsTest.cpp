// The smart-folders pane with its dialogs under a display: a folder with a condition made through
// the pane's menu and the folder dialog, tabs in two rows dragged and filled with Space by real
// X input, and the folder chooser and the update dialog over the folder list.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/stattext.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "DialogInput.h"
#include "dialogs/ui/FoldersDlg.h"
#include "dialogs/ui/NewFolderDlg.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "selector/SelectorHost.h"
#include "selector/SmartFolders.h"
#include "selector/ui/ColorSet.h"
#include "selector/ui/FolderPane.h"
#include "support/ElementHosts.h"
#include "support/TestMessageHost.h"
#include "topics/CollData.h"
#include "support/WxTestLoop.h"
#include "support/ScreenCapture.h" // last: Xlib's macros

namespace {

// The search's filter record as a stand-in: its editor confirms a search for "needle".
class CTestFilterRecord : public CFilterRecord
{
public:
    explicit CTestFilterRecord(int* edits) : m_edits(edits) {}
    // The copy takes over the pointer to the counter, so an edit made through a copy is counted in
    // the same place as one made through the original.
    std::unique_ptr<CFilterRecord> Copy() const override { return std::make_unique<CTestFilterRecord>(*this); }
    void Exchange(CSettingsIniFile&, const char*) override {}
    // Opens no window and reports a confirmed edit at once, so the input thread can go on to the
    // folder dialog's next button without answering a second dialog.
    bool Edit(wxWindow*, POINT) override
    {
        m_text = "needle";
        ++*m_edits;
        return true;
    }
    void Describe(std::string& out) const override { out += "Text: \"" + m_text + '"'; }
    // Matches no item, so a folder cannot gain members through this condition.
    bool Evaluate(int, CElementData*) override { return false; }

private:
    // Not owned: it points at the counter in CFolderHosts, which has to outlive the records.
    int* m_edits;
    std::string m_text;
};

// The program's answers: the folder dialog behind the folder properties, the filter records.
class CFolderHosts : public IElementHost, public ISmartFolderHost
{
public:
    // The requested kind is ignored; whatever is asked for, the record counts its edits in this
    // host.
    std::unique_ptr<CFilterRecord> MakeFilterRecord(unsigned) override
    {
        return std::make_unique<CTestFilterRecord>(&edits);
    }
    // Passes the request on to the installed folder dialogs, so InstallSmartFolderDialogs() must
    // have run before the pane's menu is used.
    bool EditFolderProperties(CFolderData& folder, bool isNew) override
    {
        return SelectorHost().folderDialogs.Get().EditFolder(nullptr, folder, isNew);
    }
    CTestRootFile root;
    int edits = 0;
};

// Sets up the global state the pane works on: the thread context, the hosts, the folder list and
// the current element. TearDown undoes it, so that the tests do not see each other's folders.
class FolderDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        SetThreadContext(&m_context);
        InstallElementHosts(&m_hosts);
        // Install returns the host that was there before; it is kept so that TearDown can put it
        // back.
        m_previousFolders = SelectorHost().smartFolders.Install(&m_hosts);
        InstallSmartFolderDialogs();
        root = new CCollectionData;
        m_hosts.root = root;
        frame = new wxFrame(nullptr, wxID_ANY, "kv-folder-pane", wxDefaultPosition, wxSize(420, 160));
        pane = new CFolderPane(nullptr, frame, 94);
        frame->Show();
        // The tests turn client points into screen points for the pointer, and these are right
        // only once the window manager has put the frame in its place.
        ASSERT_TRUE(WaitUntilPlaced(frame));
    }
    void TearDown() override
    {
        // The frame is null if SetUp stopped early, as TearDown runs even then. Destroy() only
        // schedules the deletion of a top-level window, so events are served next, to let the
        // frame and its pane go before the folders and the root they refer to.
        if (frame) frame->Destroy();
        RunEventsFor(100);
        DeleteAllFolders();
        // The current element may be an item under root, so the pointer is cleared before the tree
        // is deleted.
        CElementData::CurrentElement = nullptr;
        delete root;
        SelectorHost().folderDialogs.Uninstall();
        SelectorHost().smartFolders.Install(m_previousFolders);
        RestoreElementHosts();
        SetThreadContext(nullptr);
    }
    // The pane's client point on the screen.
    wxPoint Screen(int x, int y) const { return pane->ClientToScreen(wxPoint(x, y)); }
    static std::string At(const wxPoint& point) { return std::to_string(point.x) + " " + std::to_string(point.y); }
    // The middle of a tab of the latest paint.
    wxPoint TabMiddle(int index) const
    {
        const CFolderTab& tab = pane->GetLayout().tabs.at(std::size_t(index));
        return Screen(tab.textX + 6, tab.bottom - 6);
    }
    // The item hangs under root, where a walk of the tree such as CollectFolders finds its folder
    // names.
    CCollectionData* Item()
    {
        auto* item = new CCollectionData;
        root->AppendChild(item);
        return item;
    }
    // RecountAndRefresh() brings the member counts up to date and Update() paints at once instead
    // of at some later event, so that GetLayout() describes what is on the screen when this
    // returns.
    void Paint()
    {
        pane->RecountAndRefresh();
        pane->Update();
        WaitForUiQuiet();
    }

    CGlobalData m_context;
    CFolderHosts m_hosts;
    ISmartFolderHost* m_previousFolders = nullptr;
    CTestMessageHost messages;
    CCollectionData* root = nullptr;
    wxFrame* frame = nullptr;
    CFolderPane* pane = nullptr;
};

TEST_F(FolderDialogsTest, AFolderWithAConditionIsMadeThroughThePanesMenu)
{
    Paint();
    // A place in the pane clear of any tab, as there are no folders yet.
    const wxPoint beside = Screen(300, pane->GetLayout().textY + 4);
    // Atomic because the input thread sets it while the test's thread polls it.
    std::atomic<bool> finished{false};
    std::thread input([&] {
        // The right click opens the pane's menu and the key n picks New... from it. The pauses
        // give the menu time to appear before the key is sent.
        XDoTool("mousemove " + At(beside) + " sleep 0.3 click 3 sleep 0.8 key n >/dev/null 2>&1");
        // The click puts the keyboard focus into the name field, so that the typed text lands
        // there.
        ClickInto(CNewFolderDlg::IDD, {CNewFolderDlg::IDC_NAME}).join();
        XDoTool("type --delay 40 Work >/dev/null 2>&1");
        ClickInto(CNewFolderDlg::IDD, {CNewFolderDlg::IDC_NEW, CNewFolderDlg::IDC_OK}).join();
        finished = true;
    });
    // Events have to be served until the input thread has finished, since ClickInto asks the
    // user-interface thread for the places of the controls. Joining first would block the thread
    // that has to answer.
    const bool made = RunEventsUntil([&] { return finished && theFolderList.size() == 1; }, 30000);
    // Joined before the assertion: a failing ASSERT leaves the function, and destroying a thread
    // that is still joinable ends the program.
    input.join();
    ASSERT_TRUE(made) << "the pane's New... made no folder";
    const CFolderData& folder = *theFolderList[0];
    EXPECT_EQ(folder.m_strName, "Work");
    ASSERT_EQ(folder.size(), 1u);
    EXPECT_EQ(folder[0]->GetKind(), CFolderCondition::KIND_SEARCH);
    std::string description;
    folder[0]->Describe(description);
    EXPECT_NE(description.find("[OR] "), std::string::npos) << description;
    EXPECT_NE(description.find("needle"), std::string::npos) << description;
    EXPECT_EQ(m_hosts.edits, 1);
    EXPECT_EQ(pane->GetCurrentFolder(), 0) << "the new folder becomes current";
    EXPECT_FALSE(pane->IsFolderEmpty(0)) << "a condition makes it no empty folder";
}

TEST_F(FolderDialogsTest, TabsInTwoRowsAreDraggedAndSpaceFillsTheCurrentTab)
{
    // Index -1 appends, so the tabs stand in the order of this list.
    for (const char* name : {"Projects", "Household", "Reading", "Travel", "Archive", "Letters"})
        AddFolderByName(name, -1);
    frame->SetClientSize(260, 80);
    pane->SetSize(0, 0, 260, 80);
    Paint();
    ASSERT_EQ(pane->GetLayout().rows, 2) << "six tabs do not fit in 260 pixels";
    const int secondRow = pane->GetLayout().tabs.back().row;
    EXPECT_EQ(secondRow, 1);

    // The first tab dropped on the last one lands before it.
    ASSERT_TRUE(RunInputUntil("xdotool " + DragGesture(TabMiddle(0), TabMiddle(5)), [] { return true; }));
    // The input above counts as done when xdotool has ended, but the drop may be handled later, so
    // this waits for the first folder to change.
    RunEventsUntil([] { return theFolderList[0]->m_strName == "Household"; }, 3000);
    std::string order;
    for (CFolderData* folder : theFolderList) order += folder->m_strName + " ";
    // Projects leaves place 0 and the others move up, which puts Letters at 4; Projects is
    // inserted there and Letters moves back to 5.
    EXPECT_EQ(order, "Household Reading Travel Archive Projects Letters ");
    EXPECT_FALSE(pane->GetDrag().IsDragging());
    EXPECT_EQ(pane->GetCurrentFolder(), 5) << "the tab under the release becomes current";

    // Space puts the current item into the current tab's folder and counts it.
    CCollectionData* item = Item();
    CElementData::CurrentElement = item;
    Paint();
    const int letters = 5;
    // The click makes the Letters tab current before the key arrives. The wait ends when the item
    // carries the folder's name, not merely when the keys have been sent.
    ASSERT_TRUE(RunInputUntil("xdotool mousemove " + At(TabMiddle(letters)) + " sleep 0.3 click 1 sleep 0.3 key space",
                              [&] { return item->IsInFolder("Letters"); }))
        << "Space did not add the current item";
    EXPECT_EQ(pane->GetMemberCount(letters), 1);
    // The tab of a folder that holds the current item is painted with the active brush.
    pane->Refresh();
    pane->Update();
    WaitForUiQuiet();
    // Taken from the screen, so the repaint must be finished first; hence Update() and the wait
    // above.
    const wxImage shot = CaptureScreen(pane->GetScreenRect());
    SaveCaptureIfAsked(shot, "KV_SHOT");
    // A count of pixels well above zero shows a filled area and leaves room for the text drawn
    // over it.
    EXPECT_GT(CountColour(shot, ColorSetColour(kColorFolderActiveBackground)), 100);
}

TEST_F(FolderDialogsTest, TheChooserNamesTheCommandAndMarksEmptyFolders)
{
    AddFolderByName("Work", -1);
    AddFolderByName("Home", -1);
    Item()->SetFoldersRaw("Work");
    // Without a recount after the item's folders were set, the chooser could not tell Work, with
    // one member, from the empty Home.
    pane->RecountAndRefresh();
    struct Case
    {
        int command;
        const char* prompt;
    };
    const Case cases[] = {{806, "Choose Folder which you want to delete"},
                          {61705, "Choose Folder which you want to add new item(s) to"},
                          {61693, "Choose Folder which you want to add all currently filtered items to"}};
    for (const Case& c : cases) {
        // Built but not run, so its controls can be read without any input.
        CdFolders dialog(frame, *pane, c.command);
        auto* prompt = dynamic_cast<wxStaticText*>(dialog.FindWindow(CdFolders::IDC_PROMPT));
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->GetLabel().ToStdString(), c.prompt);
        auto* list = dynamic_cast<wxListBox*>(dialog.FindWindow(CdFolders::IDC_LIST));
        ASSERT_EQ(list->GetCount(), 2u);
        EXPECT_EQ(list->GetString(0).ToStdString(), "Work");
        EXPECT_EQ(list->GetString(1).ToStdString(), "Home (empty)");
        EXPECT_FALSE(dialog.FindWindow(CdFolders::IDC_OK)->IsEnabled()) << "no folder is current yet";
    }
    // A command without a prompt gives a null pointer, not an empty text.
    EXPECT_EQ(CdFolders::PromptOf(815), nullptr);
}

TEST_F(FolderDialogsTest, TheUpdateDialogReconcilesThePaneWithTheItemsNames)
{
    AddFolderByName("Work", -1);
    CCollectionData* item = Item();
    // The character 1 separates folder names, so the item is in Work and in Shared.
    item->SetFoldersRaw(std::string("Work") + '\x01' + "Shared");
    std::string names;
    GetFolderNames(names);
    // The separator keeps the pane's last name apart from the first one collected from the items.
    // Work is on the pane and on the item but gets a single line in the list.
    names += '\x01';
    root->CollectFolders(names);
    CdfUpdate dialog(frame, names);
    wxListBox* list = dialog.GetList();
    ASSERT_EQ(list->GetCount(), 2u);
    EXPECT_TRUE(list->IsSelected(0)) << "a folder on the pane is selected";
    EXPECT_FALSE(list->IsSelected(1)) << "a name only the items carry is not";
    EXPECT_FALSE(dialog.FindWindow(CdfUpdate::IDC_MOVE_LEFT)->IsEnabled()) << "the first line is selected";
    EXPECT_TRUE(dialog.FindWindow(CdfUpdate::IDC_MOVE_RIGHT)->IsEnabled());

    // The list allows several selected lines, so SetSelection adds to the selection; the old one
    // has to be cleared first.
    list->DeselectAll();
    list->SetSelection(1);
    // Shared goes in at place 0 of the pane's folders and pushes Work to place 1.
    dialog.AddToPane();
    ASSERT_EQ(theFolderList.size(), 2u);
    EXPECT_EQ(theFolderList[0]->m_strName, "Shared") << "the first selected line goes to place 0";

    dialog.MoveSelected(-1);
    EXPECT_EQ(list->GetString(0).ToStdString(), "Shared");
    EXPECT_EQ(theFolderList[0]->m_strName, "Work") << "the pane follows the lines";
    EXPECT_FALSE(dialog.FindWindow(CdfUpdate::IDC_MOVE_LEFT)->IsEnabled());

    list->DeselectAll();
    list->SetSelection(1);
    dialog.RemoveFromList(true);
    EXPECT_EQ(list->GetCount(), 1u);
    EXPECT_EQ(FindFolderByName("Work"), -1);
    EXPECT_FALSE(item->IsInFolder("Work")) << "the name leaves the items too";
    EXPECT_TRUE(item->IsInFolder("Shared"));
}

} // namespace
