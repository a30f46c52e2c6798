#include "dialogs/ui/MapWindow.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/utils.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "commands/DeleteCommands.h"
#include "commands/CommandsHost.h"
#include "commands/MapCommands.h"
#include "document/DocData.h"
#include "foundation/ColorPalette.h"
#include "support/WxTestLoop.h"
#include "dialogs/MapTree.h"
#include "topics/TopicFixture.h"
// Last: the X headers' macros would meet the names above.
#include "support/ScreenCapture.h"

namespace {

// What the map's drawing area shows on the screen, read from the X server (a GTK 3 screen device
// context keeps the picture of its first use and hands it back at a later window's place); saved
// as a PNG for looking at when the environment variable names a file.
wxImage ScreenOf(wxWindow* window)
{
    const wxImage shot = CaptureScreen(window->GetScreenRect());
    SaveCaptureIfAsked(shot, "KV_SHOT_MAP");
    return shot;
}

KvColor PixelAt(const wxImage& image, const CPoint& point)
{
    return KvColor(image.GetRed(point.x, point.y)) | KvColor(image.GetGreen(point.x, point.y)) << 8 |
           KvColor(image.GetBlue(point.x, point.y)) << 16;
}

std::string Centre(wxWindow* window, const CRect& rect)
{
    const wxPoint p = window->ClientToScreen(wxPoint(rect.CenterPoint().x, rect.CenterPoint().y));
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

// Moves the pointer to the screen point of a window's rectangle and, once the window has followed
// the move, clicks there (xdotool's words); answers whether done held after the click.
bool ClickOnceThere(wxWindow* window, const CRect& rect, const std::string& click, const std::function<bool()>& done)
{
    const wxPoint p = window->ClientToScreen(wxPoint(rect.CenterPoint().x, rect.CenterPoint().y));
    if (!RunInputUntil("xdotool mousemove " + Centre(window, rect), [p] { return wxGetMousePosition() == p; }))
        return false;
    WaitForUiQuiet();
    return RunInputUntil("xdotool " + click, done);
}

// The program's topic host passes the topics' changes on like this.
class CChangeTellingHost : public ITopicMap
{
public:
    void OnTopicChildrenChanged(CCollectionData* topic) override { TellMapOfTreeChange(topic); }
    void BeginTreeUpdate() override { TellMapOfTreeUpdate(true); }
    void EndTreeUpdate() override { TellMapOfTreeUpdate(false); }
};

class MapWindowTest : public TopicTest
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        TopicTest::SetUp();
        RegisterDocumentModel();
        saved = theAppSettings;
        InstallMapWindow();
        previousTopicHost = TopicsHost().map.Install(&changes);
        root->SetCaption("Everything");
        projects = AddMapTopic(root, "Projects");
        planNote = AddMapNote(projects, "Plan", 6000);
        budgetNote = AddMapNote(projects, "Budget", 3000);
        diaryNote = AddMapNote(root, "Diary", 4000);
    }
    void TearDown() override
    {
        if (theMapWindow) {
            theMapWindow->Close(true);
            RunEventsUntil([] { return theMapWindow == nullptr; });
            WaitForUiQuiet();
        }
        CommandsHost().map.Uninstall();
        TopicsHost().map.Install(previousTopicHost);
        theAppSettings = saved;
        TopicTest::TearDown();
    }
    CMapWindow* Open(RECT place = RECT{60, 60, 560, 420})
    {
        theAppSettings.mapper = place;
        EXPECT_TRUE(CommandsHost().map.Get().OpenMap(root, root));
        CMapWindow* map = theMapWindow;
        EXPECT_NE(map, nullptr);
        if (map) {
            EXPECT_TRUE(RunEventsUntil([&] {
                return map->IsShown() && map->GetDrawingArea()->GetClientSize().x > 100 && map->GetLayout() &&
                       map->GetLayout()->Placements().size() >= 5;
            }));
            // Placed by the window manager and painted there: the events served until all is quiet.
            EXPECT_TRUE(WaitUntilPlaced(map, 10000));
        }
        return map;
    }
    const CMapPlacement* PlacementOf(CMapWindow* map, CElementData* item)
    {
        for (const CMapPlacement& p : map->GetLayout()->Placements())
            if (p.node->element == item && !p.node->isSmallItems)
                return &p;
        return nullptr;
    }

    CAppSettings saved;
    CChangeTellingHost changes;
    ITopicMap* previousTopicHost = nullptr;
    CCollectionData* projects = nullptr;
    CDocData* planNote = nullptr;
    CDocData* budgetNote = nullptr;
    CDocData* diaryNote = nullptr;
};

TEST_F(MapWindowTest, TheTreeIsDrawnAsNestedRectanglesInThePaletteColours)
{
    // Wider than high, but not by half: the topic's share of the width stays below the height,
    // so that its heading stands along its left edge.
    CMapWindow* map = Open(RECT{60, 60, 560, 500});
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetTitle(), "Map");
    const CMapPlacement* topic = PlacementOf(map, projects);
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->depth, 1);
    const CMapPlacement* inside = nullptr;
    for (const CMapPlacement& p : map->GetLayout()->Placements())
        if (p.node->caption == "Plan")
            inside = &p;
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->depth, 2);
    EXPECT_TRUE(topic->rect.left < inside->rect.left && inside->rect.right <= topic->rect.right);

    const wxImage shot = ScreenOf(map->GetDrawingArea());
    // Level 1 is maroon by default, level 2 green; the frames stand in the contrast colour.
    CPoint middle = inside->rect.CenterPoint();
    middle.y = inside->rect.bottom - 3;
    EXPECT_EQ(PixelAt(shot, middle), GetPaletteColor(2));
    EXPECT_EQ(PixelAt(shot, CPoint(topic->rect.right - 2, topic->rect.bottom - 2)), GetPaletteColor(1));
    EXPECT_EQ(PixelAt(shot, CPoint(inside->rect.left, middle.y)), KvColor(0xFFFFFF));
    // The heading of the topic holds its caption in white, read upwards along its left edge.
    ASSERT_FALSE(topic->horizontal);
    int light = 0;
    for (int x = topic->rect.left + 2; x < topic->rect.left + 8; ++x)
        for (int y = topic->rect.top + 4; y < topic->rect.top + 40; ++y)
            light += shot.GetRed(x, y) > 160 && shot.GetGreen(x, y) > 160 && shot.GetBlue(x, y) > 160;
    EXPECT_GT(light, 5) << "the caption \"Projects\" is written in the heading";
}

TEST_F(MapWindowTest, ADoubleClickZoomsIntoATopicAndTheRightButtonMakesAnItemCurrent)
{
    CMapWindow* map = Open();
    ASSERT_NE(map, nullptr);
    const CMapPlacement* topic = PlacementOf(map, projects);
    ASSERT_NE(topic, nullptr);
    // The topic's heading: the topic itself, not a child.
    const CRect heading(topic->rect.left, topic->rect.top, topic->rect.right, topic->rect.top + 3);
    EXPECT_TRUE(ClickOnceThere(map->GetDrawingArea(), heading, "click --repeat 2 --delay 80 1",
                               [&] { return map->GetFocus() == projects; }));
    const auto& placed = map->GetLayout()->Placements();
    ASSERT_GE(placed.size(), 4u);
    EXPECT_EQ(placed[1].node->element, projects) << "the root stays as a frame around it";
    EXPECT_TRUE(placed[1].rect == map->GetLayout()->InnerRect(placed[0]));
    ScreenOf(map->GetDrawingArea());

    CElementData* budget = nullptr;
    CRect budgetRect;
    for (const CMapPlacement& p : placed)
        if (p.node->caption == "Budget") {
            budget = p.node->element;
            budgetRect = p.rect;
        }
    ASSERT_NE(budget, nullptr);
    EXPECT_TRUE(ClickOnceThere(map->GetDrawingArea(), budgetRect, "click 3",
                               [&] { return CElementData::CurrentElement == budget; }));
}

TEST_F(MapWindowTest, TheMapRebuildsAfterTheTreeChangedAndKeepsItsPlace)
{
    CMapWindow* map = Open();
    ASSERT_NE(map, nullptr);
    CDocData* added = AddMapNote(root, "Added", 9000);
    EXPECT_TRUE(RunEventsUntil([&] { return PlacementOf(map, added) != nullptr; })) << "rebuilt after the insertion";
    root->RemoveChild(added, true);
    EXPECT_TRUE(RunEventsUntil([&] { return FindMapNode(map->GetRoot(), added) == nullptr; }));

    ASSERT_TRUE(XDoTool("search --sync --onlyvisible --name '^Map$' windowmove 150 130 >/dev/null 2>&1"));
    // The window manager may report a place on the way first.
    EXPECT_TRUE(RunEventsUntil([] { return std::abs(theAppSettings.mapper.left - 150) <= 40; }, 10000));
    EXPECT_NEAR(double(theAppSettings.mapper.left), 150.0, 40.0);
    EXPECT_EQ(theAppSettings.mapper.right - theAppSettings.mapper.left, map->GetScreenRect().width);

    // One map at a time; the window closed forgets it.
    map->Close(true);
    EXPECT_TRUE(RunEventsUntil([] { return theMapWindow == nullptr; }));
    EXPECT_FALSE(CommandsHost().map.Get().IsMapOpen());
}

// While a bulk change holds the map, changes rebuild nothing even when events run; the last end
// rebuilds once, at once, and only when a change arrived.
TEST_F(MapWindowTest, AHeldMapRebuildsOnceAtTheLastEnd)
{
    CMapWindow* map = Open();
    ASSERT_NE(map, nullptr);
    const int before = map->GetRebuildCount();
    CDocData* added = nullptr;
    {
        CTreeUpdateHold outer;
        {
            CTreeUpdateHold inner;
            added = AddMapNote(root, "Added", 9000);
            RunEventsFor(300);
            root->RemoveChild(diaryNote, true);
            RunEventsFor(300);
        }
        EXPECT_EQ(map->GetUpdateLock(), 1);
        EXPECT_EQ(map->GetRebuildCount(), before) << "the inner end leaves the map held";
        EXPECT_EQ(FindMapNode(map->GetRoot(), added), nullptr);
    }
    EXPECT_EQ(map->GetUpdateLock(), 0);
    EXPECT_EQ(map->GetRebuildCount(), before + 1);
    EXPECT_NE(PlacementOf(map, added), nullptr);
    RunEventsFor(300);
    EXPECT_EQ(map->GetRebuildCount(), before + 1) << "no second rebuild follows";

    // Nothing changed: no rebuild; an end without a begin stays at 0.
    {
        CTreeUpdateHold idle;
    }
    CMapWindow::EndUpdate(map);
    CMapWindow::EndUpdate(nullptr);
    EXPECT_EQ(map->GetUpdateLock(), 0);
    RunEventsFor(200);
    EXPECT_EQ(map->GetRebuildCount(), before + 1);
}

// The bulk commands: the selection's deletion, its undo and redo rebuild the map once each, when
// they end.
TEST_F(MapWindowTest, ABulkCommandRebuildsTheMapOnceWhenItEnds)
{
    CMapWindow* map = Open();
    ASSERT_NE(map, nullptr);
    // The deleted items live on in the undo records and come back as themselves.
    const std::vector<CElementData*> victims = {planNote, budgetNote, diaryNote};
    auto mapped = [&] {
        int n = 0;
        for (CElementData* item : victims)
            n += FindMapNode(map->GetRoot(), item) != nullptr ? 1 : 0;
        return n;
    };
    ASSERT_EQ(mapped(), 3);

    struct Step {
        const char* name;
        std::function<void()> run;
        int mappedAfter;
    };
    const Step steps[] = {
        {"delete", [&] { DeleteItemsSilently(victims, 0); }, 0},
        {"undo", [] { EXPECT_TRUE(DoUndo()); }, 3},
        {"redo", [] { EXPECT_TRUE(DoRedo()); }, 0},
    };
    for (const Step& step : steps) {
        const int before = map->GetRebuildCount();
        step.run();
        EXPECT_EQ(map->GetRebuildCount(), before + 1) << step.name << ": rebuilt as it ended";
        EXPECT_EQ(mapped(), step.mappedAfter) << step.name;
        RunEventsFor(300);
        EXPECT_EQ(map->GetRebuildCount(), before + 1) << step.name << ": once";
    }
}

} // namespace
