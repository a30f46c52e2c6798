// The hit map on the screen: cells in the hit and miss colours, painted again from the bit
// array; a paint while a walk is paused leaves the walk paused.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/AppSettings.h"
#include "search/SearchFixture.h"
#include "search/ui/SearchDialogBase.h"
#include "support/ScreenCapture.h"
#include "support/WxTestLoop.h"

namespace {

// Shows a real frame with a panel in the dialog's part and a placeholder for the map. Each test
// creates the map itself. The windows are plain pointers because wxWidgets parents delete their
// children, so destroying the frame is enough.
class SearchMapWindow : public SearchTest
{
protected:
    void SetUp() override
    {
        SearchTest::SetUp();
        // The colour slots are application-wide settings, so the old values are kept here and put
        // back in TearDown.
        savedHit = theAppSettings.colorSlots[8];
        savedMiss = theAppSettings.colorSlots[9];
        theAppSettings.colorSlots[8] = 9;  // "Search Map Boxes"
        theAppSettings.colorSlots[9] = 0;  // "Search Map Boxes Not Found"
        frame = new wxFrame(nullptr, wxID_ANY, "kv-search-map", wxPoint(40, 40), wxSize(320, 220));
        // The frame sizes its one child to its client area; the placeholder keeps its own size.
        dialog = new wxPanel(frame);
        placeholder = new wxPanel(dialog, wxID_ANY, wxPoint(10, 10), wxSize(200, 100));
        frame->Show();
        RunEventsFor(200);
    }
    void TearDown() override
    {
        // Destroy only schedules a top-level window for deletion. The events that follow carry it
        // out while the test's colours and the base fixture are still in place.
        frame->Destroy();
        RunEventsFor(50);
        theAppSettings.colorSlots[8] = savedHit;
        theAppSettings.colorSlots[9] = savedMiss;
        SearchTest::TearDown();
    }
    // Forces a full repaint, then runs events for a while so that the result reaches the screen.
    // The picture is taken from the screen and not from the window, so the map must exist and be
    // uncovered.
    wxImage Capture()
    {
        map->Refresh();
        map->Update();
        RunEventsFor(300);
        return CaptureScreen(map->GetScreenRect());
    }
    int savedHit = 0, savedMiss = 0;
    wxFrame* frame = nullptr;
    wxPanel* dialog = nullptr;
    wxPanel* placeholder = nullptr;
    CSearchMap* map = nullptr;
};

TEST_F(SearchMapWindow, PaintsTheCellsFromTheBitArray)
{
    map = new CSearchMap;
    ASSERT_TRUE(map->Create(placeholder, dialog, nullptr, 1000));
    EXPECT_EQ(map->GetId(), CSearchMap::kControlId);
    // At this size 1,000 cells cover 9,000 of the 20,000 pixels. The pixel counts below rely on
    // the width, so a different one stops the test here.
    ASSERT_EQ(map->Cells().GetCellWidth(), 3) << "a 200 x 100 map for 1,000 cells";
    // The first ten cells are hits and the next ten are misses.
    for (int i = 0; i < 20; ++i) map->AddCell(i < 10);
    map->Flush();
    const wxImage shown = Capture();
    ASSERT_TRUE(shown.IsOk());
    SaveCaptureIfAsked(shown, "KV_SHOT_SEARCH_MAP");
    EXPECT_EQ(CountColour(shown, map->GetHitColour(), 8), 10 * 9) << "ten hit cells of 3 x 3";
    EXPECT_EQ(CountColour(shown, map->GetMissColour(), 8), 10 * 9) << "ten missed cells of 3 x 3";
}

TEST_F(SearchMapWindow, APaintLeavesAPausedWalkPaused)
{
    for (int i = 0; i < 12; ++i) Note(root, "n" + std::to_string(i), i % 2 ? "word" : "other");
    // Makes the walk stop before its end. It must be installed before Start, and the assertion
    // after Start confirms that the walk is really paused; without that the rest would prove
    // nothing.
    CPausingPoll poll(3);
    SearchHost().keyPoll.Install(&poll);
    auto search = std::make_unique<CSearch>(root, nullptr);
    search->SetLookIn(CSearchQuery::SF_CAPTIONS | CSearchQuery::SF_TEXTS);
    search->SetSearchType(CSearchQuery::SF_EXACT);
    search->SetPollKeys(true);
    map = new CSearchMap;
    // Twelve notes and the root give 13 items.
    ASSERT_TRUE(map->Create(placeholder, dialog, search.get(), 13));
    search->SetOwner(nullptr, map);
    search->SetSearchString("word");
    search->Start(false, false);
    ASSERT_TRUE(search->IsRunning());
    // Taken while the walk is paused. A paint that moved the walk on would draw further cells and
    // change this count.
    const int drawn = map->Cells().GetDrawnCount();
    Capture();
    EXPECT_TRUE(search->IsRunning()) << "painting never runs the search";
    EXPECT_EQ(map->Cells().GetDrawnCount(), drawn);
    while (search->IsRunning()) search->Start(false, false);
    // Each further Start continues the paused walk until it ends. The six odd numbers from 1 to 11
    // hold the word.
    EXPECT_EQ(search->GetHits(), 6);
    // Makes the search let go of the map before the search is destroyed at the end of the body.
    search->SetOwner(nullptr, nullptr);
}

} // namespace
