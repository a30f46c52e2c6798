/*
 * Tests the splitter bar with a real pointer: xdotool presses, moves and releases the button while
 * events run here. During a drag a separate band window follows the pointer and the bar itself
 * stays put. The drop arrives at the parent as a command event, whose handler in the fixture
 * stores what the splitter answers at that moment in m_drops. The drawing test needs no pointer
 * and reads pixels from a bitmap instead. Expected places rest on a parent 600 pixels wide.
 */
#include "foundation/ui/Splitter.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include <cstdlib>
#include <vector>
#include <string>

#include "support/WxTestLoop.h"

namespace {

constexpr int kSplitterId = 404;

// The splitter's answers as read inside the drop event. The -1 values are no valid position.
struct CDrop
{
    int position = -1;
    int perMille = -1;
    bool tracking = false;
};

class SplitterWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        m_frame = new wxFrame(nullptr, wxID_ANY, "Splitter test", wxPoint(40, 40), wxDefaultSize);
        m_frame->SetClientSize(600, 400);
        m_parent = new wxPanel(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(600, 400));
        m_splitter = new CSplitter;
        // CRect takes left, top, right and bottom, so this bar is 3 pixels wide at x 150; the
        // wxRect values checked below take width and height instead.
        ASSERT_TRUE(m_splitter->Create(m_parent, CRect(150, 0, 153, 400), true, kSplitterId));
        m_parent->Bind(kvEVT_SPLITTER_MOVED, [this](wxCommandEvent& event) {
            EXPECT_EQ(event.GetInt(), kSplitterMovedCode);
            m_drops.push_back({m_splitter->GetBarPosition(), m_splitter->GetPositionPerMille(),
                               m_splitter->IsTracking()});
        }, kSplitterId);
        m_frame->Show();
        ASSERT_TRUE(RunEventsUntil([this] { return m_splitter->IsShownOnScreen(); }));
        WaitForUiQuiet(); // the window manager has placed it
        RunEventsFor(200);
        // The per mille figures are computed from this width, so a window manager that resized the
        // frame would spoil them.
        ASSERT_EQ(m_parent->GetClientSize().x, 600);
    }
    void TearDown() override
    {
        // The button state belongs to the display and outlives a test that stopped in the middle
        // of a drag, so it is released here.
        XDoTool("mouseup 1");
        m_frame->Destroy();
        RunEventsFor(50);
    }

    // Presses the left button on the bar and moves the pointer to the parent's client point.
    void DragTo(const wxPoint& point)
    {
        ASSERT_TRUE(MovePointerTo(m_splitter, wxPoint(1, 100)));
        ASSERT_TRUE(XDoTool("mousedown 1"));
        // The move must not start before the splitter has seen the press, or there would be no
        // drag to follow it.
        ASSERT_TRUE(RunEventsUntil([this] { return m_splitter->IsTracking(); }));
        const wxPoint target = m_parent->ClientToScreen(point);
        ASSERT_TRUE(XDoTool("mousemove " + std::to_string(target.x) + " " + std::to_string(target.y)));
        RunEventsFor(150);
    }

    wxFrame* m_frame = nullptr;
    wxPanel* m_parent = nullptr;
    CSplitter* m_splitter = nullptr;
    std::vector<CDrop> m_drops;
};

// A bar in a colour of its own, drawn into a bitmap.
class CRedSplitter : public CSplitter
{
public:
    // The lowest byte is red in this colour value, which is why IsRed looks for 255, 0, 0.
    KvColor GetBarColor() const override { return 0x0000FF; }
    wxImage Picture()
    {
        wxBitmap bitmap(GetClientSize());
        {
            // The device context has to go before the bitmap is converted, since it holds the
            // bitmap while it lives.
            wxMemoryDC dc(bitmap);
            DrawBar(dc);
        }
        return bitmap.ConvertToImage();
    }
};

bool IsRed(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0;
}

} // namespace

TEST_F(SplitterWindow, BarsGetTheirEdgesOnTheSidesAlongThem)
{
    auto* vertical = new CRedSplitter;
    ASSERT_TRUE(vertical->Create(m_parent, CRect(300, 0, 305, 40), true, 1));
    auto* horizontal = new CRedSplitter;
    ASSERT_TRUE(horizontal->Create(m_parent, CRect(0, 300, 40, 305), false, 2));
    auto* line = new CRedSplitter;
    ASSERT_TRUE(line->Create(m_parent, CRect(350, 0, 351, 40), true, 3));

    // The bar is 5 pixels wide: columns 0 and 4 are edges, column 2 shows the bar's own colour.
    const wxImage across = vertical->Picture();
    EXPECT_FALSE(IsRed(across, 0, 20));
    EXPECT_TRUE(IsRed(across, 2, 20));
    EXPECT_FALSE(IsRed(across, 4, 20));
    EXPECT_TRUE(IsRed(across, 2, 0)); // no edge on the ends
    EXPECT_TRUE(IsRed(across, 2, 39));

    const wxImage along = horizontal->Picture();
    EXPECT_FALSE(IsRed(along, 20, 0));
    EXPECT_TRUE(IsRed(along, 20, 2));
    EXPECT_FALSE(IsRed(along, 20, 4));
    EXPECT_TRUE(IsRed(along, 0, 2));
    EXPECT_TRUE(IsRed(along, 39, 2));

    // One pixel leaves no room for edges, so the line keeps its own colour.
    const wxImage thin = line->Picture();
    EXPECT_TRUE(IsRed(thin, 0, 0));
    EXPECT_TRUE(IsRed(thin, 0, 39));
}

TEST_F(SplitterWindow, ADragPastTheLimitStopsTheBandThereAndTheDropIsReadWhileTracking)
{
    // 150 * 1000 / 600 = 250.
    EXPECT_EQ(m_splitter->GetPositionPerMille(), 250);
    const CRect limits(10, 0, 500, 400);
    m_splitter->SetLimits(&limits);
    DragTo(wxPoint(560, 100));
    wxWindow* band = m_splitter->GetBand();
    ASSERT_NE(band, nullptr);
    EXPECT_TRUE(band->IsShown());
    // The right limit of 500 applies to the bar's right side: 500 less its width of 3 gives 497.
    EXPECT_EQ(band->GetRect(), wxRect(497, 0, 3, 400));
    EXPECT_TRUE(m_drops.empty());

    ASSERT_TRUE(XDoTool("mouseup 1"));
    ASSERT_TRUE(RunEventsUntil([this] { return !m_drops.empty(); }));
    // A little more time, so that a second drop event would be caught by the exact count.
    RunEventsFor(50);
    ASSERT_EQ(m_drops.size(), 1u);
    EXPECT_EQ(m_drops[0].position, 497);
    // Integer division: 497000 / 600 gives 828.
    EXPECT_EQ(m_drops[0].perMille, 497 * 1000 / 600);
    // The event is sent before tracking ends, and GetBarPosition then answers the dropped place.
    // Afterwards it answers the bar's real place, 150.
    EXPECT_TRUE(m_drops[0].tracking);
    EXPECT_FALSE(m_splitter->IsTracking());
    EXPECT_FALSE(band->IsShown());
    // The parent moves the bar; until it does the bar stays and answers its own place.
    EXPECT_EQ(m_splitter->GetPosition().x, 150);
    EXPECT_EQ(m_splitter->GetBarPosition(), 150);

    // Without limits the parent's client area bounds the drag.
    m_splitter->SetLimits(nullptr);
    // The bar still stands at 150 because this parent did not move it, so the second drag starts
    // from there. A point left of the parent is held at 0.
    DragTo(wxPoint(-30, 100));
    EXPECT_EQ(band->GetRect(), wxRect(0, 0, 3, 400));
    ASSERT_TRUE(XDoTool("mouseup 1"));
    ASSERT_TRUE(RunEventsUntil([this] { return m_drops.size() == 2; }));
    EXPECT_EQ(m_drops[1].position, 0);
}

TEST_F(SplitterWindow, TheDroppedPositionSnapsToTheStep)
{
    m_splitter->SetSnapStep(4);
    DragTo(wxPoint(213, 100));
    // 212 is 53 steps of 4. The band already shows the snapped place during the drag, and the drop
    // reports the same one.
    EXPECT_EQ(m_splitter->GetBand()->GetPosition().x, 212);
    ASSERT_TRUE(XDoTool("mouseup 1"));
    ASSERT_TRUE(RunEventsUntil([this] { return !m_drops.empty(); }));
    EXPECT_EQ(m_drops[0].position, 212);
    EXPECT_EQ(m_drops[0].perMille, 212 * 1000 / 600);
}

TEST_F(SplitterWindow, ARightClickCancelsTheDragWithoutADrop)
{
    DragTo(wxPoint(300, 100));
    ASSERT_TRUE(m_splitter->GetBand()->IsShown());
    // The right button is clicked while the left one is still down.
    ASSERT_TRUE(XDoTool("click 3"));
    ASSERT_TRUE(RunEventsUntil([this] { return !m_splitter->IsTracking(); }));
    EXPECT_FALSE(m_splitter->GetBand()->IsShown());
    // The release that follows a cancelled drag must not count as a drop, so events run a while
    // before m_drops is checked.
    ASSERT_TRUE(XDoTool("mouseup 1"));
    RunEventsFor(150);
    EXPECT_TRUE(m_drops.empty());
    EXPECT_FALSE(m_splitter->HasCapture());
}
