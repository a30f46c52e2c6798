#include "foundation/ui/WindowUtilWx.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "foundation/WindowUtil.h"

namespace {

TEST(WindowUtilWx, ComboListsRoundTrip)
{
    wxFrame frame(nullptr, wxID_ANY, "combo");
    auto* combo = new wxComboBox(&frame, wxID_ANY);
    combo->Append("old");
    FillComboFromList(combo, "a~~b~", '~');
    ASSERT_EQ(combo->GetCount(), 2u);
    EXPECT_EQ(combo->GetString(1), "b");
    std::string text;
    ListFromCombo(combo, text, '~');
    EXPECT_EQ(text, "a~b");
}

TEST(WindowUtilWx, ALargeDialogCentredOnASmallWindowEndsOnTheScreensEdges)
{
    const wxRect screen = wxDisplay(0u).GetGeometry();
    wxFrame main(nullptr, wxID_ANY, "main", wxPoint(20, 20), wxSize(200, 100));
    wxFrame big(&main, wxID_ANY, "big", wxPoint(0, 0), wxSize(screen.width + 100, screen.height + 60));
    CenterWindowOn(&big, &main);
    const wxPoint at = big.GetPosition();
    EXPECT_EQ(at.x + big.GetSize().x, screen.x + screen.width);
    EXPECT_EQ(at.y + big.GetSize().y, screen.y + screen.height);
}

TEST(WindowUtilWx, ArrowsAndBitmapsDrawWhereAsked)
{
    wxBitmap target(60, 60, 24);
    wxMemoryDC dc(target);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxRED_PEN);
    DrawArrowLine(dc, POINT{30, 5}, POINT{30, 50}, 0, 5, 2);

    wxBitmap blue(4, 3, 24);
    {
        wxMemoryDC b(blue);
        b.SetBackground(*wxBLUE_BRUSH);
        b.Clear();
    }
    const SIZE drawn = DrawBitmap(dc, blue, 2, 2, wxCOPY, 8, -1);
    EXPECT_EQ(drawn.cx, 8);
    EXPECT_EQ(drawn.cy, 3);
    dc.SelectObject(wxNullBitmap);

    const wxImage image = target.ConvertToImage();
    auto isRed = [&image](int x, int y) { return image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 60; };
    EXPECT_TRUE(isRed(30, 50) && isRed(31, 20)) << "the shaft reaches the tip";
    EXPECT_TRUE(isRed(25, 44) && isRed(36, 44)) << "the head's widest row";
    EXPECT_FALSE(isRed(24, 44) || isRed(37, 44));
    auto isBlue = [&image](int x, int y) { return image.GetBlue(x, y) > 200 && image.GetRed(x, y) < 60; };
    EXPECT_TRUE(isBlue(2, 2) && isBlue(9, 4)) << "stretched to 8 wide, its own height";
    EXPECT_FALSE(isBlue(10, 2) || isBlue(9, 5));
    EXPECT_EQ(DrawBitmap(dc, wxNullBitmap, 0, 0, wxCOPY).cx, 0);
}

} // namespace
