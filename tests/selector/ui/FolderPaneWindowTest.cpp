// The smart-folders pane in a window, with real X input where it takes input: the new-feature
// badges of its menu, the cursor theme's drag cursor on the screen while a tab is dragged, and
// the current tab kept while the band's window is gone.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/menu.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/BarSettings.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "platform/ui/WxCommandId.h"
#include "selector/SelectorHost.h"
#include "selector/SmartFolders.h"
#include "selector/ui/FolderPane.h"
#include "selector/ui/FolderPaneCursor.h"
#include "support/ElementHosts.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"
#include "topics/CollData.h"

#include <X11/Xlib.h> // last: Xlib's macros
#include <X11/extensions/Xfixes.h>

namespace {

// One object stands in for both hosts and overrides nothing itself, so apart from the root it
// holds, the interfaces' own behaviour applies.
class CPaneHosts : public IElementHost, public ISmartFolderHost
{
public:
    CTestRootFile root;
};

// The cursor on the screen as width, height, hot spot and the alpha of every pixel.
struct CCursorShape
{
    int width = 0, height = 0, hotX = 0, hotY = 0;
    std::vector<unsigned char> alpha;
    // Two shapes are equal only if size, hot spot and every alpha byte agree. Colour is not held,
    // so it plays no part.
    bool operator==(const CCursorShape&) const = default;
};

// Brings the theme's cursor into the same form as ScreenCursor, so that the two can be compared
// with ==.
CCursorShape ThemeShape(const char* name)
{
    const CThemeCursorShape theme = ThemeCursorShape(name);
    return {theme.width, theme.height, theme.hotX, theme.hotY, theme.alpha};
}

// Opens a connection of its own on each call, because the drag test calls it from the input thread
// as well as from the window thread. Without a display or a cursor image the result is the empty
// shape.
CCursorShape ScreenCursor()
{
    CCursorShape shape;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return shape;
    if (XFixesCursorImage* image = XFixesGetCursorImage(display)) {
        shape = {image->width, image->height, image->xhot, image->yhot, {}};
        // Each pixel is an unsigned long with 32 bits of ARGB in it, so the alpha is the top byte
        // of those: 0x80FF0000 shifted right by 24 gives 0x80.
        for (int i = 0; i < image->width * image->height; ++i)
            shape.alpha.push_back(static_cast<unsigned char>(image->pixels[i] >> 24));
        XFree(image);
    }
    XCloseDisplay(display);
    return shape;
}

class FolderPaneWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        SetThreadContext(&m_context);
        InstallElementHosts(&m_hosts);
        // Install hands back the host that was there before, and TearDown installs it again.
        m_previousFolders = SelectorHost().smartFolders.Install(&m_hosts);
        // The folders are added at the end in turn, which gives Work index 0, Home 1 and Later 2.
        // The tests below count on these places.
        root = new CCollectionData;
        m_hosts.root = root;
        for (const char* name : {"Work", "Home", "Later"})
            AddFolderByName(name, -1);
        frame = new wxFrame(nullptr, wxID_ANY, "kv-folder-pane", wxDefaultPosition, wxSize(420, 160));
        pane = new CFolderPane(nullptr, frame, 94, state);
        frame->Show();
        // The tests turn window points into screen points for the real pointer, which is only
        // right once the frame has its final place.
        ASSERT_TRUE(WaitUntilPlaced(frame));
    }
    void TearDown() override
    {
        // The badge test ends with this switched off.
        theBarSettings.markNewFeatures = true;
        // A frame's Destroy is carried out later by the event loop, so events run next. That way
        // the pane is gone before the folders and elements it shows are deleted.
        if (frame) frame->Destroy();
        RunEventsFor(100);
        DeleteAllFolders();
        // Cleared before the root is deleted, since the tests point it at an item appended to that
        // root.
        CElementData::CurrentElement = nullptr;
        delete root;
        SelectorHost().smartFolders.Install(m_previousFolders);
        RestoreElementHosts();
        SetThreadContext(nullptr);
    }
    // Update paints at once instead of at the next idle moment. Tests call this before TabMiddle,
    // which depends on the layout being current.
    void Paint()
    {
        pane->RecountAndRefresh();
        pane->Update();
        WaitForUiQuiet();
    }
    static std::string At(const wxPoint& point) { return std::to_string(point.x) + " " + std::to_string(point.y); }
    // The point is 6 pixels right of where the tab's text starts and 6 above its bottom edge, in
    // screen coordinates. at() throws if the layout has no tab with this index.
    wxPoint TabMiddle(int index) const
    {
        const CFolderTab& tab = pane->GetLayout().tabs.at(std::size_t(index));
        return pane->ClientToScreen(wxPoint(tab.textX + 6, tab.bottom - 6));
    }
    // The band hidden and shown again: the pane's window goes and a new one comes.
    void HideAndShowBand()
    {
        pane->Destroy();
        RunEventsFor(50);
        // The new pane gets the same state object as the old one, which is how the current tab
        // survives the time without a window.
        pane = new CFolderPane(nullptr, frame, 94, state);
        // The frame has not been resized, so nothing else would give the new child its size.
        pane->SetSize(frame->GetClientSize());
        Paint();
    }

    CGlobalData m_context;
    CPaneHosts m_hosts;
    ISmartFolderHost* m_previousFolders = nullptr;
    CTestMessageHost messages;
    CCollectionData* root = nullptr;
    // Shared with each pane made from it and also held by the fixture, so it outlives any single
    // pane.
    std::shared_ptr<CFolderPaneState> state = std::make_shared<CFolderPaneState>();
    wxFrame* frame = nullptr;
    CFolderPane* pane = nullptr;
};

} // namespace

TEST_F(FolderPaneWindowTest, TheMenuBadgesItsNewCommandsWhileNewFeaturesAreMarked)
{
    pane->SetCurrentFolder(0);
    auto* item = new CCollectionData;
    root->AppendChild(item);
    CElementData::CurrentElement = item;
    const std::vector<int> badged = {61693, 61557, 815}; // Add Filtered, Properties..., New...
    // Both settings run through the same checks, so a badge that ignores the setting fails in one
    // of the two rounds.
    for (const bool mark : {true, false}) {
        theBarSettings.markNewFeatures = mark;
        const CKorvaneMenu model = pane->BuildFolderMenu();
        // The menu is never attached to a menu bar or another menu, so the test owns it and has to
        // delete it.
        std::unique_ptr<wxMenu> menu(FolderMenuToWx(model));
        int commands = 0;
        for (const CKorvaneMenu::CEntry& entry : model.Entries()) {
            if (entry.type != CKorvaneMenu::CEntry::Command)
                continue;
            ++commands;
            const bool wanted = mark && std::find(badged.begin(), badged.end(), entry.command) != badged.end();
            // The badge is checked twice, first as the image number in the model and then as a
            // valid bitmap on the wx item made from it.
            EXPECT_EQ(entry.image != 0, wanted) << entry.text << (mark ? " marked" : " unmarked");
            wxMenuItem* item = menu->FindItem(CommandToWxId(uint32_t(entry.command)));
            ASSERT_NE(item, nullptr) << entry.text;
            EXPECT_EQ(item->GetBitmap().IsOk(), wanted) << entry.text << ": the shown entry's picture";
        }
        // Without this count the loop would also pass on a menu that has no commands.
        EXPECT_EQ(commands, 9) << "Toggle, Search, Go Next, Add Filtered, Clear, Delete, Properties, New, Update";
    }
}

TEST_F(FolderPaneWindowTest, ADraggedTabShowsTheThemesDragCursorUntilItIsDropped)
{
    Paint();
    const CCursorShape dragCursor = ThemeShape("dnd-move");
    // An empty theme shape would equal the empty shape ScreenCursor returns on failure, and the
    // comparisons below would then prove nothing.
    ASSERT_FALSE(dragCursor.alpha.empty()) << "the cursor theme has a drag cursor";
    const wxPoint first = TabMiddle(0), last = TabMiddle(2);
    ASSERT_TRUE(XDoTool("mousemove " + At(first)));
    // The pointer must not show the drag cursor before the button goes down, or seeing it later
    // would not be due to the drag.
    ASSERT_TRUE(RunEventsUntil([&] { return !(ScreenCursor() == dragCursor); }));

    // Only this flag is read while the input thread runs, so only it is atomic. The two plain
    // flags are read after join.
    std::atomic<bool> finished{false};
    bool shownWhileDragging = false, goneAfterDrop = false;
    // The input comes from a second thread because this one has to keep running events for the
    // pane to follow the drag.
    std::thread input([&] {
        XDoTool("mousedown 1");
        for (int step = 1; step <= 6; ++step) {
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            // Multiplying before dividing makes the sixth step end exactly on the last tab. From x
            // = 30 to 210 the stops are 60, 90, 120, 150, 180 and 210.
            XDoTool("mousemove " + At(wxPoint(first.x + (last.x - first.x) * step / 6, first.y)));
        }
        // Looks up to 100 times with 50 ms between, so about 5 seconds at most. The button is
        // still down here, and the drop comes only after this loop.
        for (int i = 0; i < 100 && !shownWhileDragging; ++i) {
            shownWhileDragging = ScreenCursor() == dragCursor;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        XDoTool("mouseup 1");
        for (int i = 0; i < 100 && !goneAfterDrop; ++i) {
            goneAfterDrop = !(ScreenCursor() == dragCursor);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        finished = true;
    });
    // The limit has to exceed both polling loops of about 5 seconds each plus the moves.
    RunEventsUntil([&] { return finished.load(); }, 15000);
    input.join();
    EXPECT_TRUE(shownWhileDragging) << "the pointer showed the theme's drag cursor over the tabs";
    EXPECT_TRUE(goneAfterDrop) << "and the arrow again after the drop";
    // The drop may be handled a little later, so the new order is waited for. Work dropped on
    // Later turns Work, Home, Later into Home, Work, Later.
    RunEventsUntil([] { return theFolderList[0]->m_strName == "Home"; }, 3000);
    EXPECT_EQ(theFolderList[1]->m_strName, "Work") << "the tab moved before the one it was dropped on";
}

TEST_F(FolderPaneWindowTest, TheCurrentTabComesBackWhenTheBandIsShownAgain)
{
    Paint();
    // The pause between the move and the click gives the pane time to notice the pointer.
    ASSERT_TRUE(RunInputUntil("xdotool mousemove " + At(TabMiddle(2)) + " sleep 0.3 click 1",
                              [&] { return pane->GetCurrentFolder() == 2; }));
    HideAndShowBand();
    EXPECT_EQ(pane->GetCurrentFolder(), 2);

    // A folder inserted in front while the band was hidden: the same folder stays current.
    pane->Destroy();
    RunEventsFor(50);
    AddFolderByName("First", 0);
    pane = new CFolderPane(nullptr, frame, 94, state);
    // Later has moved from index 2 to 3 behind the new First, so the kept state has to follow the
    // folder and not its number.
    EXPECT_EQ(pane->GetCurrentFolder(), 3);
    EXPECT_EQ(theFolderList[3]->m_strName, "Later");

    // Its folder deleted meanwhile: the tab at its place, or the last one.
    pane->Destroy();
    RunEventsFor(50);
    DeleteFolder(3, false);
    pane = new CFolderPane(nullptr, frame, 94, state);
    // Without Later the list is First, Work, Home. The kept place 3 is past the end, so the last
    // index, 2, becomes current, and that is Home.
    EXPECT_EQ(pane->GetCurrentFolder(), 2);

    // Space reaches the kept tab: the current item joins its folder.
    pane->SetSize(frame->GetClientSize());
    Paint();
    auto* item = new CCollectionData;
    root->AppendChild(item);
    CElementData::CurrentElement = item;
    pane->SetFocus();
    // The key goes to whichever window has the focus, so it must not be sent before the pane has
    // it.
    ASSERT_TRUE(RunEventsUntil([&] { return pane->HasFocus(); }));
    ASSERT_TRUE(RunInputUntil("xdotool key space", [&] { return item->IsInFolder("Home"); }));

    // A pane without kept state starts with no current tab.
    CFolderPane* fresh = new CFolderPane(nullptr, frame, 95);
    EXPECT_EQ(fresh->GetCurrentFolder(), -1);
    fresh->Destroy();
}
