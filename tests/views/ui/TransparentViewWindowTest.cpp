// Collapsed items of a grid topic drawn see-through under X: a collapsed item over another shows
// the one beneath where its own text leaves room, and its own background once expanded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/settings.h>

#include "document/DocData.h"
#include "foundation/Threads.h"
#include "platform/Registry.h"
#include "support/WxTestLoop.h"
#include "topics/CollData.h"
#include "views/ItemFrame.h"
#include "views/ui/CollView.h"
#include "views/ui/ElemView.h"
#include "views/ui/ItemViewTestSupport.h"

// Last: the X headers define names the item model uses.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Overrides just the grid answer, so the topic reports itself as a grid while the rest of its
// behaviour stays that of CCollectionData.
class GridTopic : public CCollectionData
{
public:
    bool IsShownAsGrid() const override { return true; }
};

// Returns a raw pointer that nothing here deletes; the test hands each note to the grid with
// AppendChild.
CDocData* Note(const std::string& caption, const std::string& text, RECT rect)
{
    auto* note = new CDocData;
    note->InsertTextAt(0, text);
    note->SetLayoutFlagsRaw(LayoutFlag::RectPlaced);
    note->SetCaption(caption);
    note->SetCaptionPosition(1);
    note->SetRectRaw(rect);
    return note;
}

// The pixels (0xRRGGBB) of a rectangle of the display as the X server shows them.
std::vector<uint32_t> ScreenPixels(const wxRect& r)
{
    // Stays empty when the display can't be opened, the rectangle is empty or the capture fails; a
    // comparison with a non-empty expectation then yields -1 in `differing`.
    std::vector<uint32_t> pixels;
    ::Display* display = XOpenDisplay(nullptr);
    if (!display || r.IsEmpty())
        return pixels;
    // Reading the root window captures what is visible on screen, overlapping windows included,
    // rather than one window's own drawing. The rectangle must lie inside the root window, or X
    // raises a BadMatch error.
    XImage* shot = XGetImage(display, DefaultRootWindow(display), r.x, r.y, unsigned(r.width), unsigned(r.height),
                             AllPlanes, ZPixmap);
    if (shot) {
        // Row by row, left to right: `expectedIn` uses the same order, so equal indexes mean equal
        // positions.
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                pixels.push_back(uint32_t(XGetPixel(shot, x, y) & 0xFFFFFF));
        XDestroyImage(shot);
    }
    XCloseDisplay(display);
    return pixels;
}

// A pixel is dark when its channels sum to less than 384, an average below 128: 0x7F7F7F (381)
// counts, 0x808080 (384) does not.
int DarkPixels(const std::vector<uint32_t>& pixels)
{
    int dark = 0;
    for (uint32_t p : pixels)
        dark += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 128;
    return dark;
}

void Shot(const char* suffix)
{
    // Saves only when KV_SHOT is set; its value is a path prefix, so "/tmp/a" with "-collapsed"
    // gives "/tmp/a-collapsed.png".
    if (const char* shot = std::getenv("KV_SHOT"))
        SaveScreenPng(std::string(shot) + suffix + ".png");
}

class TransparentViewWindow : public ItemWindowTest
{
protected:
    void SetUp() override
    {
        // Static because the thread context is handed its address and TearDown does not reset it,
        // so the object has to outlive each test.
        static CGlobalData uiContext;
        SetThreadContext(&uiContext);
        RegisterDocumentModel();
        RegisterDataFileKinds();
        OpenDataFolder("kv_seethrough");
        SetRegistryStorePath((m_folder / "registry").string());
        OpenItemWindow("kv-see-through", wxSize(800, 560));
    }
    void TearDown() override
    {
        // The window closes while the registry path set in SetUp is still in force.
        CloseItemWindow();
        SetRegistryStorePath(std::string());
    }
};

TEST_F(TransparentViewWindow, ACollapsedItemOverAnotherShowsItBeneathUntilExpanded)
{
    MakeRootFile("seethrough.kvb");
    auto* grid = new GridTopic;
    grid->SetLayoutFlagsRaw(0);
    grid->SetRectRaw(RECT{1, 1, 70, 30});
    // Clears this one bit and keeps the other display flags.
    grid->SetDisplayState(grid->GetDisplayState() & ~CCollectionData::DS_KEEP_TILED);
    ASSERT_EQ(m_file->AppendChild(grid), 0);
    // The long run of W puts dark pixels well to the right of the upper note's single B, where the
    // later checks look.
    CDocData* lower = Note("Lower", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", RECT{1, 1, 40, 10});
    CDocData* upper = Note("Upper", "B", RECT{4, 1, 40, 10});
    ASSERT_EQ(grid->AppendChild(lower), 0);
    lower->MakeCurrent(false, false, 0);
    auto* root = dynamic_cast<CCollectionView*>(m_file->CreateView());
    ASSERT_NE(root, nullptr);
    root->UpdateLayout();
    auto* gridView = dynamic_cast<CCollectionView*>(ViewOf(grid));
    ASSERT_NE(gridView, nullptr);
    gridView->UpdateLayout();
    RunEventsFor(100);
    ASSERT_NE(lower->GetView(), nullptr);
    // The later child's window is made later, above the first.
    ASSERT_EQ(grid->AppendChild(upper), 0);
    upper->MakeCurrent(false, false, 0);
    gridView->UpdateLayout();
    UpdateWorkspaceViews();
    ASSERT_TRUE(RunEventsUntil([&] { return upper->GetView() && ViewOf(upper)->HasActiveMark(); }));

    // A real drag of the upper caption puts its window over the lower one, a little to the right.
    {
        CElementView* view = ViewOf(upper);
        const wxPoint grab = CaptionPoint(view);
        ASSERT_GE(grab.y, 0);
        // Drag is given an offset, not a destination, hence the subtraction of the view's position
        // in the call below.
        const wxPoint target = ViewOf(lower)->GetPosition() + wxPoint(3 * upper->GetUnitX(), 0);
        ASSERT_TRUE(Drag(view, grab, target - view->GetPosition()));
        ASSERT_TRUE(RunEventsUntil([&] { return view->GetRect().Intersects(ViewOf(lower)->GetRect()); }))
            << view->GetPosition().x << "," << view->GetPosition().y;
    }

    lower->SetCollapsed(true);
    upper->SetCollapsed(true);
    CElementView* below = ViewOf(lower);
    CElementView* above = ViewOf(upper);
    ASSERT_TRUE(below->HasTransparencyBuffer());
    ASSERT_TRUE(above->HasTransparencyBuffer());
    // Valid buffers are awaited with events running, since the picture is read from the lower one
    // next.
    ASSERT_TRUE(RunEventsUntil([&] { return below->IsTransparencyBufferValid() && above->IsTransparencyBufferValid(); }));
    ASSERT_TRUE(WaitForUiQuiet());
    Shot("-collapsed");

    // The lower window paints its finished picture: compared where the upper does not cover it.
    const wxRect belowScreen = below->GetScreenRect();
    const CPixelPicture* picture = below->GetTransparencyBuffer()->GetImage();
    ASSERT_NE(picture, nullptr);
    // A copy, because the expectation is used again after the upper item has expanded and the
    // screen was repainted.
    const CPixelPicture beneath = *picture;
    // Equal sizes let `expectedIn` turn screen positions into picture positions by subtraction
    // alone.
    ASSERT_EQ(beneath.width, belowScreen.width);
    ASSERT_EQ(beneath.height, belowScreen.height);
    // Takes screen coordinates and checks no bounds, so the rectangle must lie within belowScreen.
    // With belowScreen.x at 100, screen column 130 reads picture column 30. GetBottom and GetRight
    // are inclusive, hence `<=`.
    const auto expectedIn = [&](const wxRect& r) {
        std::vector<uint32_t> pixels;
        for (int y = r.y; y <= r.GetBottom(); ++y)
            for (int x = r.x; x <= r.GetRight(); ++x)
                pixels.push_back(beneath.Row(y - belowScreen.y)[x - belowScreen.x]);
        return pixels;
    };
    // Gives -1 for different sizes, which fails both the `== 0` and the `> 10` checks instead of
    // passing as a match.
    const auto differing = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int n = a.size() == b.size() ? 0 : -1;
        for (size_t i = 0; n >= 0 && i < a.size(); ++i)
            n += a[i] != b[i];
        return n;
    };
    // The strip from the lower window's left edge to the upper's; if the upper were not to the
    // right, the width check would fail.
    const wxRect uncovered =
        wxRect(belowScreen.x, belowScreen.y, above->GetScreenRect().x - belowScreen.x, belowScreen.height).Intersect(belowScreen);
    ASSERT_GT(uncovered.width, 10);
    EXPECT_EQ(differing(ScreenPixels(uncovered), expectedIn(uncovered)), 0);

    // Inside the upper window's edge and right of its own text: exactly what the lower shows.
    const int ownText = CElementView::MeasureCaptionText("B", false) + 6;
    const auto roomOf = [&](wxRect r) {
        // Moving x and cutting the width by the same amount keeps the right edge: with an edge of
        // 2 and ownText of 16, x 100 and width 200 become 118 and 180, both ending at 298 after
        // the deflate.
        r.Deflate(kFrameEdge);
        r.x += ownText;
        r.width -= ownText;
        return r.Intersect(belowScreen);
    };
    wxRect room = roomOf(above->GetScreenRect());
    ASSERT_GT(room.width, 50);
    ASSERT_GT(room.height, 4);
    // Without dark pixels in the expected picture, the equality below could hold on plain
    // background and prove nothing.
    EXPECT_GT(DarkPixels(expectedIn(room)), 10) << "the lower note's text lies there";
    EXPECT_EQ(differing(ScreenPixels(room), expectedIn(room)), 0) << "pixels beneath the collapsed item";
    // Its own text is drawn over them.
    wxRect ownRoom = above->GetScreenRect();
    ownRoom.width = ownText;
    ownRoom.Intersect(belowScreen);
    EXPECT_GT(differing(ScreenPixels(ownRoom), expectedIn(ownRoom)), 10) << "the upper note's own text";

    // Expanded, the upper item paints its own background over the lower one again.
    upper->SetCollapsed(false);
    // Checked before any events run, so SetCollapsed itself has to drop the buffer.
    EXPECT_FALSE(above->HasTransparencyBuffer());
    EXPECT_TRUE(below->HasTransparencyBuffer());
    // The new height arrives through events; exceeding the collapsed lower window's height shows
    // that the expansion has taken effect.
    ASSERT_TRUE(RunEventsUntil([&] { return above->GetSize().y > belowScreen.height; }));
    ASSERT_TRUE(WaitForUiQuiet());
    Shot("-expanded");
    wxRect area = above->GetScreenRect();
    area.Deflate(kFrameEdge);
    // Skips twice the measured text width on the left and, on the right, a scroll bar's width plus
    // 4 pixels, so the upper note's own dark pixels don't count.
    area.x += 2 * ownText;
    area.width -= 2 * ownText + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X) + 4;
    area.Intersect(belowScreen);
    ASSERT_GT(area.width, 50);
    ASSERT_GT(area.height, 4);
    // Uses the copy taken while both were collapsed: the lower text is known to lie here, so
    // finding no dark pixels on screen means it is covered.
    EXPECT_GT(DarkPixels(expectedIn(area)), 10) << "the lower note's text lies beneath";
    EXPECT_EQ(DarkPixels(ScreenPixels(area)), 0) << "no text of the item beneath";
}

} // namespace
