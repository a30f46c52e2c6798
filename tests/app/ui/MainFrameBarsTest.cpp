#include <gtest/gtest.h>

#include <wx/menu.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Accelerators.h"
#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "app/BarSettings.h"
#include "app/Closing.h"
#include "app/MenuMgr.h"
#include "app/ToolbarButtons.h"
#include "app/ui/KvIcons.h"
#include "app/ui/MainFRM.h"
#include "app/ui/OurStatusBar.h"
#include "app/ui/ToolBarMgr.h"
#include "document/DocData.h"
#include "foundation/AppServices.h"
#include "foundation/FoundationHost.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxKeys.h"
#include "platform/ui/WxText.h"
#include "support/DialogSteps.h"
#include "support/ScratchDataFolder.h"
#include "support/WxTestLoop.h"
#include "views/ItemCommands.h"

namespace {

std::vector<wxMenuItem*> ItemsOf(const wxMenu* menu)
{
    std::vector<wxMenuItem*> items;
    for (wxMenuItem* item : menu->GetMenuItems())
        if (!item->IsSeparator())
            items.push_back(item);
    return items;
}

// The toolkit reads the entry's shortcut as the first key the table's text names.
void ExpectShownShortcut(const wxMenuItem* item, const MENU_ROW& row)
{
    const char* tab = std::strchr(row.text, '\t');
    std::unique_ptr<wxAcceleratorEntry> shown(item->GetAccel());
    if (!tab) {
        EXPECT_EQ(shown, nullptr) << row.text;
        return;
    }
    std::vector<CAccelKey> keys;
    ASSERT_TRUE(ParseShortcutText(tab + 1, keys)) << row.text;
    ASSERT_NE(shown, nullptr) << row.text;
    const int flags = shown->GetFlags();
    const CAccelKey key{WxKeyToVirtualKey(shown->GetKeyCode()), (flags & wxACCEL_CTRL) != 0,
                        (flags & wxACCEL_SHIFT) != 0, (flags & wxACCEL_ALT) != 0};
    EXPECT_EQ(key, keys.front()) << row.text << " shows " << item->GetItemLabel();
}

// The shown entries of the popup of table row rowIndex, in order, and "More" when some are hidden.
void ExpectPopupMatchesTable(const wxMenu* menu, const CMenusInfo& table, int rowIndex, int level)
{
    const MENU_ROW* rows = table.GetRows();
    const int depth = rows[rowIndex].depth;
    const std::string where = rows[rowIndex].text;
    std::vector<wxMenuItem*> items = ItemsOf(menu);
    std::size_t k = 0;
    bool hidden = false;
    for (int i = rowIndex + 1; i < table.GetCount() && rows[i].depth > depth; ++i) {
        const MENU_ROW& row = rows[i];
        if (row.depth != depth + 1)
            continue;
        if (static_cast<int>(row.level) > level) {
            hidden = hidden || row.kind != MENU_POPUP;
            continue;
        }
        if (row.kind == MENU_SEPARATOR)
            continue;
        ASSERT_LT(k, items.size()) << where << ": no entry for row " << row.rowId;
        wxMenuItem* item = items[k++];
        EXPECT_EQ(item->GetItemLabelText(), wxMenuItem::GetLabelText(CodePageToWx(row.text))) << where << ", row " << row.rowId;
        if (row.kind == MENU_ITEM) {
            EXPECT_EQ(WxIdToCommand(item->GetId()), row.command) << where << ", row " << row.rowId;
            ExpectShownShortcut(item, row);
        }
        if (row.kind == MENU_POPUP) {
            ASSERT_NE(item->GetSubMenu(), nullptr) << row.rowId;
            ExpectPopupMatchesTable(item->GetSubMenu(), table, i, level);
        }
    }
    if (hidden) {
        ASSERT_LT(k, items.size()) << where << ": no \"More\"";
        EXPECT_EQ(items[k]->GetItemLabelText(), "More") << where;
        EXPECT_EQ(WxIdToCommand(items[k]->GetId()), ID_MORE_MENU_ITEMS);
        ++k;
    }
    EXPECT_EQ(k, items.size()) << where << ": entries beyond the table's";
}

void ExpectMenuBarMatchesTable(wxMenuBar* bar, int level)
{
    CMenusInfo table(false);
    std::size_t position = 0;
    bool hidden = false;
    for (int i = 0; i < table.GetCount(); ++i) {
        const MENU_ROW& row = table.GetRows()[i];
        if (row.depth != 0)
            continue;
        if (static_cast<int>(row.level) > level) {
            hidden = true;
            continue;
        }
        ASSERT_LT(position, bar->GetMenuCount());
        EXPECT_EQ(bar->GetMenuLabelText(position), wxMenuItem::GetLabelText(CodePageToWx(row.text)));
        ExpectPopupMatchesTable(bar->GetMenu(position), table, i, level);
        ++position;
    }
    if (hidden) {
        EXPECT_EQ(bar->GetMenuLabelText(position++), wxString::FromUTF8("More \xC2\xBB"));
    }
    EXPECT_EQ(position, bar->GetMenuCount());
}

// The first count command buttons of the table, as a button list.
std::vector<int> CommandButtons(std::size_t count)
{
    std::vector<int> list;
    for (int i = 0; list.size() < count; ++i)
        if (!IsSeparatorButton(i))
            list.push_back(i);
    return list;
}

}  // namespace

class MainFrameBarsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        ASSERT_TRUE(m_scratch.Create("kvbars"));
        theBarSettings = CBarSettings{};
        ResetCloseDownForTest();  // a frame of an earlier test ran the closing routine
        // The menus as the table gives them: no mail state adds entries to the E-mail menu.
        m_previousEMailMenu = AppHost().emailMenu.Install(&m_tableEMailMenu);
    }
    void TearDown() override
    {
        CloseFrame();
        AppHost().emailMenu.Install(m_previousEMailMenu);
        m_scratch.Remove();
    }
    CMainFrame* OpenFrame(int level, const wxSize& size = wxSize(900, 640), const std::string& buttons = "")
    {
        std::string text = "\r\n[Misc]\r\nCurrentComplexityLevel=" + std::to_string(level) + "\r\n";
        if (!buttons.empty())
            text += "\r\n[Bars]\r\nButtonsV91=<" + buttons + ">\r\n";
        CScratchDataFolder::WriteFile(m_scratch.Path() + "KV.INI", text);
        m_frame = new CMainFrame;
        m_frame->SetSize(size);
        m_frame->Show();
        RunEventsUntil([this] { return m_frame->IsShownOnScreen(); });
        WaitForUiQuiet(); // the window manager has placed it
        RunEventsFor(300);
        return m_frame;
    }
    void CloseFrame()
    {
        if (!m_frame)
            return;
        m_frame->Destroy();
        m_frame = nullptr;
        RunEventsFor(50);
    }
    std::string SettingsText() const { return CScratchDataFolder::ReadFile(m_scratch.Path() + "KV.INI"); }

    CScratchDataFolder m_scratch;
    CMainFrame* m_frame = nullptr;
    IEMailMenuUpdate m_tableEMailMenu;
    IEMailMenuUpdate* m_previousEMailMenu = nullptr;
};

TEST_F(MainFrameBarsTest, MenusShowTheTableAtEachLevel)
{
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        OpenFrame(level);
        ExpectMenuBarMatchesTable(m_frame->GetMenuBar(), level);
        CloseFrame();
    }
}

TEST_F(MainFrameBarsTest, HighlightedMenuEntryShowsItsPromptUntilTheMenuCloses)
{
    OpenFrame(1);
    ASSERT_TRUE(MovePointerTo(m_frame, wxPoint(400, 300)));
    XStatusBar* status = m_frame->GetOurStatusBar();
    auto message = [status] { return status->GetStatusText(PANE_MESSAGE).ToStdString(); };
    ASSERT_TRUE(XDoTool("key alt+f"));
    RunEventsFor(300);
    ASSERT_TRUE(XDoTool("key Up"));  // wraps to the last entry, "More"
    EXPECT_TRUE(RunEventsUntil([&] { return message() == "Show all available menu items"; })) << message();
    // The keys pass over the disabled entries (no handlers here) to "E&xit"; its tip part is not shown.
    ASSERT_TRUE(XDoTool("key Up"));
    EXPECT_TRUE(RunEventsUntil([&] { return message() == "Closes and exits from the Korvane application"; }))
        << message();
    ASSERT_TRUE(XDoTool("key Escape"));
    EXPECT_TRUE(RunEventsUntil([&] { return message().empty(); })) << message();
}

TEST_F(MainFrameBarsTest, MoreChosenWithKeysShowsTheHiddenEntries)
{
    OpenFrame(1);
    std::vector<wxMenu*> opened;
    m_frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        event.Skip();
        opened.push_back(event.GetMenu());
    });
    ASSERT_TRUE(MovePointerTo(m_frame, wxPoint(400, 300)));
    // Up from the first entry wraps to the last, "More".
    ASSERT_TRUE(XDoTool("key alt+f"));
    RunEventsFor(300);
    ASSERT_TRUE(XDoTool("key Up"));
    RunEventsFor(200);
    ASSERT_TRUE(XDoTool("key Return"));
    wxMenuBar* bar = nullptr;
    ASSERT_TRUE(RunEventsUntil([&] {
        bar = m_frame->GetMenuBar();
        return bar->GetMenu(0)->FindItem(CommandToWxId(57602)) != nullptr;
    })) << "\"&Close\" did not appear in the File menu";
    EXPECT_EQ(bar->GetMenu(0)->FindItem(CommandToWxId(ID_MORE_MENU_ITEMS)), nullptr);
    // The widened File menu (a menu made anew) opens again by itself.
    EXPECT_TRUE(RunEventsUntil([&] { return std::count(opened.begin(), opened.end(), bar->GetMenu(0)) > 0; }));
    ASSERT_TRUE(XDoTool("key Escape"));
    RunEventsFor(200);
    ASSERT_TRUE(m_frame->SaveBarSettings());
    EXPECT_NE(SettingsText().find(",4,"), std::string::npos) << SettingsText();
}

// The widened File menu opens again by itself, every time (the menus it replaced are gone then).
TEST_F(MainFrameBarsTest, MoreReopensTheWidenedFileMenuEveryTime)
{
    OpenFrame(1);
    std::vector<wxMenu*> opened;
    m_frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        event.Skip();
        opened.push_back(event.GetMenu());
    });
    bool menuClosed = false;
    m_frame->Bind(wxEVT_MENU_CLOSE, [&](wxMenuEvent& event) {
        event.Skip();
        menuClosed = menuClosed || !event.GetMenu() || !event.GetMenu()->GetParent();
    });
    ASSERT_TRUE(MovePointerTo(m_frame, wxPoint(400, 300)));
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The File menu shortened again.
        theBarSettings.menuItems.clear();
        m_frame->GetMenuMgr().Initialize();
        m_frame->ShowMenuBar();
        wxMenuBar* bar = m_frame->GetMenuBar();
        ASSERT_NE(bar->GetMenu(0)->FindItem(CommandToWxId(ID_MORE_MENU_ITEMS)), nullptr);
        opened.clear();
        ASSERT_TRUE(XDoTool("key alt+f"));
        ASSERT_TRUE(RunEventsUntil([&] { return !opened.empty(); }));
        ASSERT_TRUE(XDoTool("key Up"));  // wraps to "More"
        RunEventsFor(50);
        opened.clear();
        ASSERT_TRUE(XDoTool("key Return"));
        ASSERT_TRUE(RunEventsUntil([&] {
            bar = m_frame->GetMenuBar();
            return bar->GetMenu(0)->FindItem(CommandToWxId(57602)) != nullptr &&
                   std::count(opened.begin(), opened.end(), bar->GetMenu(0)) > 0;
        })) << "the widened File menu did not open again";
        menuClosed = false;
        ASSERT_TRUE(XDoTool("key Escape"));
        ASSERT_TRUE(RunEventsUntil([&] { return menuClosed; }));
    }
}

// A widened submenu opens again through its menu: F10, Right to "F&ormat", Right into "&Stamp".
TEST_F(MainFrameBarsTest, MoreInASubmenuOpensThatSubmenuAgain)
{
    OpenFrame(1);
    std::vector<wxMenu*> opened;
    m_frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        event.Skip();
        opened.push_back(event.GetMenu());
    });
    auto stampMenu = [this]() -> wxMenu* {
        wxMenuBar* bar = m_frame->GetMenuBar();
        wxMenu* format = bar->GetMenu(static_cast<std::size_t>(bar->FindMenu("Format")));
        wxMenuItem* stamp = format->FindItem(format->FindItem("Stamp"));
        return stamp ? stamp->GetSubMenu() : nullptr;
    };
    ASSERT_TRUE(MovePointerTo(m_frame, wxPoint(400, 300)));
    ASSERT_TRUE(XDoTool("key alt+o"));
    RunEventsFor(300);
    ASSERT_TRUE(XDoTool("key s"));
    RunEventsFor(300);
    ASSERT_TRUE(XDoTool("key Up"));
    RunEventsFor(200);
    ASSERT_TRUE(XDoTool("key Return"));
    ASSERT_TRUE(RunEventsUntil([&] { return stampMenu() && stampMenu()->FindItem(CommandToWxId(715)); }))
        << "\"Sequential &numbering\" did not appear in the Stamp menu";
    EXPECT_TRUE(RunEventsUntil([&] { return std::count(opened.begin(), opened.end(), stampMenu()) > 0; }));
    ASSERT_TRUE(XDoTool("key Escape"));
    ASSERT_TRUE(XDoTool("key Escape"));
    RunEventsFor(200);
}

// F11 inserts a topic: of the two entries that insert one, only "&Topic" shows the key.
TEST_F(MainFrameBarsTest, TheInsertMenuShowsF11OnlyAtTopic)
{
    OpenFrame(1);
    ASSERT_TRUE(MovePointerTo(m_frame, wxPoint(400, 300)));
    XStatusBar* status = m_frame->GetOurStatusBar();
    auto message = [status] { return status->GetStatusText(PANE_MESSAGE).ToStdString(); };
    // The Insert menu is open once Up (wrapping to its last entry, "More") shows that prompt.
    ASSERT_TRUE(XDoTool("key alt+i"));
    ASSERT_TRUE(XDoTool("key Up"));
    EXPECT_TRUE(RunEventsUntil([&] { return message() == "Show all available menu items"; })) << message();
    wxMenuBar* bar = m_frame->GetMenuBar();
    wxMenuItem* topic = bar->FindItem(CommandToWxId(773));
    wxMenuItem* lineNote = bar->FindItem(CommandToWxId(789));
    ASSERT_NE(topic, nullptr);
    ASSERT_NE(lineNote, nullptr);
    std::unique_ptr<wxAcceleratorEntry> topicKey(topic->GetAccel());
    std::unique_ptr<wxAcceleratorEntry> lineNoteKey(lineNote->GetAccel());
    ASSERT_NE(topicKey, nullptr);
    EXPECT_EQ(topicKey->GetKeyCode(), WXK_F11);
    EXPECT_EQ(lineNoteKey, nullptr) << lineNote->GetItemLabel();
    EXPECT_EQ(lineNote->GetItemLabelText(), "Line Note");
    ASSERT_TRUE(XDoTool("key Escape"));
    EXPECT_TRUE(RunEventsUntil([&] { return message().empty(); })) << message();
}

// "More" may come from outside a menu (a posted command, a key): there is no menu to widen then.
TEST_F(MainFrameBarsTest, MoreFromOutsideAMenuChangesNothing)
{
    OpenFrame(1);
    const std::size_t entries = m_frame->GetMenuBar()->GetMenu(0)->GetMenuItemCount();
    wxCommandEvent event(wxEVT_MENU, CommandToWxId(ID_MORE_MENU_ITEMS));
    event.SetEventObject(m_frame);
    m_frame->ProcessWindowEvent(event);
    RunEventsFor(100);
    EXPECT_EQ(m_frame->GetMenuBar()->GetMenu(0)->GetMenuItemCount(), entries);
}

// A command chosen from an item's right-click menu acts on that item while it runs and leaves
// it behind, whether the window has a handler for it or not: the next command acts on the
// current item again.
TEST_F(MainFrameBarsTest, ACommandFromAnItemsMenuForgetsTheItemOnceItHasRun)
{
    OpenFrame(1);
    constexpr int kHandled = 0x8F01;
    constexpr int kUnhandled = 0x8F02;
    CElementData* seen = nullptr;
    m_frame->SetCommandHandler(kHandled, [&seen] { seen = ContextMenuItem; });
    CDocData note;
    for (const int command : {kHandled, kUnhandled}) {
        SCOPED_TRACE(command);
        ContextMenuItem = &note;
        wxCommandEvent event(wxEVT_MENU, CommandToWxId(command));
        event.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(event);
        EXPECT_EQ(ContextMenuItem, nullptr);
    }
    EXPECT_EQ(seen, &note);
    ContextMenuItem = nullptr;
}

TEST_F(MainFrameBarsTest, ToolbarButtonClickRunsItsCommand)
{
    OpenFrame(1);
    int searches = 0;
    m_frame->SetCommandHandler(741, [&] { ++searches; });
    XToolBar* toolbar = m_frame->GetToolBarMgr().GetMainToolbar();
    ASSERT_NE(toolbar, nullptr);
    const int search = toolbar->CommandToIndex(741);
    const int filter = toolbar->CommandToIndex(63);
    ASSERT_GE(search, 0);
    ASSERT_GE(filter, 0);
    ASSERT_TRUE(RunEventsUntil([&] { return toolbar->IsButtonEnabled(search); }));
    EXPECT_FALSE(toolbar->IsButtonEnabled(filter)) << "a command without a handler is disabled";

    ASSERT_TRUE(MovePointerTo(toolbar, toolbar->GetButtonRect(filter).GetPosition() + wxPoint(10, 10)));
    ASSERT_TRUE(XDoTool("click 1"));
    ASSERT_TRUE(MovePointerTo(toolbar, toolbar->GetButtonRect(search).GetPosition() + wxPoint(10, 10)));
    ASSERT_TRUE(XDoTool("click 1"));
    EXPECT_TRUE(RunEventsUntil([&] { return searches == 1; }));
    RunEventsFor(100);
    EXPECT_EQ(searches, 1);
}

// The filter and pin-up commands change their buttons' pictures through the services host.
TEST_F(MainFrameBarsTest, APictureChangeReachesTheTableTheToolbarAndTheNextRebuild)
{
    OpenFrame(1);
    CToolBarMgr& bars = m_frame->GetToolBarMgr();
    XToolBar* toolbar = bars.GetMainToolbar();
    ASSERT_NE(toolbar, nullptr);
    const int filter = toolbar->CommandToIndex(63);
    ASSERT_GE(filter, 0);
    EXPECT_EQ(toolbar->GetButtonImage(filter), 1);
    FoundationHost().appServices.Get().SetToolbarButtonImage(63, 25);
    EXPECT_EQ(toolbar->GetButtonImage(filter), 25);
    EXPECT_EQ(GetToolbarButton(FindButtonIndex(63)).image, 25);
    bars.RebuildToolbars();
    EXPECT_EQ(toolbar->GetButtonImage(toolbar->CommandToIndex(63)), 25);
    FoundationHost().appServices.Get().SetToolbarButtonImage(63, 1);
    EXPECT_EQ(toolbar->GetButtonImage(filter), 1);
    EXPECT_EQ(GetToolbarButton(FindButtonIndex(63)).image, 1);
}

// A drag of the main toolbar's gripper below the overflow toolbars: the rows change, the band
// table follows the rebar and is written, and the next start reads it back.
TEST_F(MainFrameBarsTest, ABandDraggedToANewRowIsReadBackAndKept)
{
    const std::vector<int> list = CommandButtons(60);
    OpenFrame(4, wxSize(300, 400), ButtonListToText(list));
    CToolBarMgr& bars = m_frame->GetToolBarMgr();
    ASSERT_TRUE(RunEventsUntil([&] { return bars.GetOverflowToolbars().size() >= 2; }));
    CRebar* rebar = bars.GetRebar();
    const std::size_t bandCount = rebar->GetBandStates().size();
    const wxRect gripper = rebar->GetGripperRect(kMainToolbarBandId);
    ASSERT_FALSE(gripper.IsEmpty());
    const wxPoint from = rebar->ClientToScreen(wxPoint(gripper.x + gripper.width / 2, gripper.y + gripper.height / 2));
    const wxPoint to = rebar->ClientToScreen(wxPoint(gripper.x + 4, rebar->GetClientSize().y + 6));
    // Each move once the pointer is where the one before put it and the rebar has followed.
    const wxPoint middle(from.x + 2, (from.y + to.y) / 2);
    ASSERT_TRUE(RunStepsUntil({PointerMoveTo(from), DialogStep(PointerIsAt(from), "mousedown 1"), PointerMoveTo(middle),
                               DialogStep(PointerIsAt(middle), PointerMoveTo(to)), DialogStep(PointerIsAt(to), "mouseup 1")},
                              [&] { return rebar->GetBandStates().back().bandId == kMainToolbarBandId; }));

    const std::vector<CRebarBandState> states = rebar->GetBandStates();
    ASSERT_EQ(states.size(), bandCount);
    EXPECT_EQ(states.front().bandId, kFirstOverflowBandId);
    EXPECT_FALSE(states.front().newRow);
    EXPECT_TRUE(states.back().newRow);
    EXPECT_GT(bars.GetMainToolbar()->GetPosition().y, bars.GetOverflowToolbars().back()->GetPosition().y);
    const CBandTable& table = theBarSettings.bands;
    EXPECT_EQ(table[0].tag, static_cast<std::uint32_t>(kFirstOverflowBandId));
    EXPECT_EQ(table[bandCount - 1].tag, kBandTagToolbar);
    EXPECT_EQ(table[bandCount - 1].flags, kBandNewRow);
    EXPECT_EQ(table[bandCount - 1].width, static_cast<std::uint32_t>(states.back().width));
    const std::string stored = BandsToText(table.data(), kBandRecords);
    EXPECT_NE(SettingsText().find(stored), std::string::npos) << SettingsText();

    // The next start: the overflow toolbars' ids create nothing, the toolbar keeps its entry.
    CloseFrame();
    theBarSettings = CBarSettings{};
    m_frame = new CMainFrame;
    m_frame->SetSize(wxSize(300, 400));
    m_frame->Show();
    ASSERT_TRUE(RunEventsUntil([this] { return m_frame->IsShownOnScreen(); }));
    WaitForUiQuiet(); // the window manager has placed it
    EXPECT_EQ(theBarSettings.bands[0].tag, kBandTagToolbar);
    EXPECT_EQ(theBarSettings.bands[0].flags, kBandNewRow);
    EXPECT_EQ(m_frame->GetToolBarMgr().GetRebar()->GetBandStates().front().bandId, kMainToolbarBandId);
}

TEST_F(MainFrameBarsTest, RightClickMenuRemovesAButtonAndWritesTheList)
{
    OpenFrame(1);
    XToolBar* toolbar = m_frame->GetToolBarMgr().GetMainToolbar();
    ASSERT_NE(toolbar, nullptr);
    const int search = toolbar->CommandToIndex(741);
    ASSERT_TRUE(MovePointerTo(toolbar, toolbar->GetButtonRect(search).GetPosition() + wxPoint(10, 10)));
    // The right-click menu runs its own loop until it closes: the key comes from another thread.
    std::thread keys([] {
        WaitForUiQuiet();
        XDoTool("key m");  // "Re&move Button"
    });
    ASSERT_TRUE(XDoTool("click 3"));
    RunEventsFor(1000);
    keys.join();
    ASSERT_TRUE(RunEventsUntil([&] { return toolbar->CommandToIndex(741) < 0; }));
    std::vector<int> expected = DefaultButtonList(1);
    expected.erase(expected.begin());
    EXPECT_EQ(theBarSettings.buttons, expected);
    EXPECT_NE(SettingsText().find("ButtonsV91=<" + ButtonListToText(expected) + ">"), std::string::npos) << SettingsText();
}

TEST_F(MainFrameBarsTest, NarrowWindowContinuesOnOverflowToolbars)
{
    // 60 command buttons need about 1,450 pixels; the menu bar keeps the window near 600 wide.
    const std::vector<int> list = CommandButtons(60);
    OpenFrame(4, wxSize(300, 400), ButtonListToText(list));
    CToolBarMgr& bars = m_frame->GetToolBarMgr();
    ASSERT_TRUE(RunEventsUntil([&] { return bars.GetOverflowToolbars().size() >= 2; }));
    const int width = bars.GetRebar()->GetClientSize().x;
    int count = bars.GetMainToolbar()->GetButtonCount();
    int bandId = kFirstOverflowBandId;
    for (XToolBar* overflow : bars.GetOverflowToolbars()) {
        EXPECT_EQ(overflow->GetBandId(), bandId++);
        EXPECT_LE(overflow->GetNeededSize().x, width);
        EXPECT_EQ(overflow->GetListOffset(), count);
        count += overflow->GetButtonCount();
    }
    EXPECT_EQ(count, 60);

    m_frame->SetSize(wxSize(1600, 400));
    EXPECT_TRUE(RunEventsUntil([&] { return bars.GetOverflowToolbars().empty(); }));
    EXPECT_EQ(bars.GetMainToolbar()->GetButtonCount(), 60);
}

namespace {

// Every button of the main toolbars' table and of the item toolbars shows a picture of its
// own (a theme icon or a pictogram), not the lettered tile that stands in for a missing one;
// so do the pictures buttons take at run time (a filter on, an item pinned up, new mail).
TEST(ToolbarPicturesTest, EveryButtonOfEveryToolbarHasAPictureOfItsOwn)
{
    std::vector<std::pair<int, std::string>> buttons = {{25, "Filter on"}, {26, "Pinned up"}, {27, "New mail"}};
    for (int i = 0; i < kToolbarButtonCount; ++i)
        if (!IsSeparatorButton(i))
            buttons.emplace_back(GetToolbarButton(i).image, GetToolbarButton(i).name);
    CDocData note;
    for (int i = 0; i < note.GetItemToolbarButtonCount(); ++i)
        if (const CItemToolbarButton* button = note.GetItemToolbarButton(i); button->command)
            buttons.emplace_back(button->image, button->name);
    for (const auto& [image, name] : buttons) {
        EXPECT_TRUE(HasToolbarPicture(image)) << name << " (picture " << image << ")";
        EXPECT_TRUE(ToolbarPictureBitmap(image, name.c_str()).IsOk()) << name;
    }
}

} // namespace

namespace {

// A tickler pane as the band sees it: as wide as the bar's record asks.
class CFakeTicklerPane : public wxPanel, public ITicklerBandPane
{
public:
    CFakeTicklerPane(wxWindow* rebar, const TicklerBarData& data) : wxPanel(rebar, ID_SET_SELECTION_TICKLER), m_data(data)
    {
        SetSize(GetBandSize());
    }
    wxWindow* GetPaneWindow() override { return this; }
    void SetData(const TicklerBarData& data) override { m_data = data; }
    const TicklerBarData& GetData() const override { return m_data; }
    wxSize GetBandSize() const override { return wxSize(m_data.horizontalCells * 3 + 20, 21); }
    CTime GetTicklerTime() const override { return CTime(); }
    void ShowTicklerTime(CTime) override {}
    CTime TakeSelectedTime() override { return CTime(); }

private:
    TicklerBarData m_data;
};

} // namespace

// The tickler band keeps its own width as the last band of its row, follows a changed record at
// once and goes and comes with the record's show flag, which the settings keep.
TEST_F(MainFrameBarsTest, TheTicklerBandTakesItsOwnWidthAndFollowsItsRecord)
{
    const CAppSettings saved = theAppSettings;
    theAppSettings.ticklerBarShow = true;
    theAppSettings.ticklerBarSizeDimension = POINT{30, 1};
    OpenFrame(4, wxSize(900, 400), ButtonListToText(CommandButtons(3)));
    CToolBarMgr& bars = m_frame->GetToolBarMgr();
    CFakeTicklerPane* pane = nullptr;
    bars.SetTicklerPaneFactory([&pane](wxWindow* rebar, const TicklerBarData& data) {
        pane = new CFakeTicklerPane(rebar, data);
        return pane;
    });
    ASSERT_NE(pane, nullptr);
    CRebar* rebar = bars.GetRebar();
    ASSERT_TRUE(rebar->HasBand(ID_SET_SELECTION_TICKLER));
    RunEventsFor(100);
    EXPECT_EQ(pane->GetSize().x, 110) << "30 cells, not the rest of the row";
    ASSERT_GT(rebar->GetClientSize().x - pane->GetRect().GetRight(), 300);

    TicklerBarData data = bars.GetTicklerBarData();
    data.horizontalCells = 60;
    bars.SetTicklerBarData(data);
    EXPECT_EQ(pane->GetData().horizontalCells, 60);
    EXPECT_EQ(pane->GetSize().x, 200);
    EXPECT_EQ(theAppSettings.ticklerBarSizeDimension.x, 60);

    data.m_bShowBar = 0;
    bars.SetTicklerBarData(data);
    EXPECT_FALSE(rebar->HasBand(ID_SET_SELECTION_TICKLER));
    EXPECT_EQ(bars.GetTicklerPane(), nullptr);
    EXPECT_FALSE(theAppSettings.ticklerBarShow);
    data.m_bShowBar = 1;
    bars.SetTicklerBarData(data);
    ASSERT_TRUE(rebar->HasBand(ID_SET_SELECTION_TICKLER));
    EXPECT_EQ(bars.GetTicklerPane(), pane);
    EXPECT_EQ(pane->GetSize().x, 200) << "made again from the record";
    theAppSettings = saved;
}
