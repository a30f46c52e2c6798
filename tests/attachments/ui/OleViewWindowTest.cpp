// The embedded object's icon form: the icon centred with the object's name below it, drawn into
// the box of an OLE attachment, in the text colour of the dc.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>

#include "attachments/OleAttachment.h"
#include "attachments/OleTestFiles.h"
#include "attachments/ui/OleView.h"

namespace {

struct CCounts {
    int icon = 0; // the icon's blue frame and orange disc
    int text = 0; // pixels of the text colour
};

// A pixel can count for the icon or for the text but not for both: the frame's green is 170 and
// the disc's 150, while text needs green below 60.
CCounts CountIn(const wxImage& image, const wxRect& rect)
{
    CCounts counts;
    for (int y = rect.y; y < rect.GetBottom(); ++y)
        for (int x = rect.x; x < rect.GetRight(); ++x) {
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            // The icon's colours are matched exactly, so a blended edge pixel is not counted. The
            // text test is a range around the (200, 0, 0) that Draw sets: a stroke blended half
            // with white, about (227, 127, 127), falls outside it.
            counts.icon += (r == 120 && g == 170 && b == 230) || (r == 240 && g == 150 && b == 60);
            counts.text += r > 150 && g < 60 && b < 60;
        }
    return counts;
}

wxImage Draw(const COleAttachment& ole, const wxRect& box)
{
    wxBitmap bitmap(200, 120, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(*wxNORMAL_FONT);
    dc.SetTextForeground(wxColour(200, 0, 0));
    DrawOleAttachment(ole, dc, box);
    // The bitmap is taken out of the dc before it is read, so that the drawing is finished and the
    // dc no longer holds it.
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

} // namespace

TEST(OleIconForm, TheIconAndTheObjectsNameAreCentredInTheBox)
{
    const wxRect box(20, 10, 160, 100);
    // The empty user type takes the fallback name, so both sources of the label are drawn and
    // measured.
    for (const char* userType : {"Chart Object", ""}) {
        COleAttachment ole;
        std::unique_ptr<CMemoryStorage> storage;
        ASSERT_EQ(CMemoryStorage::Open(MakeCompoundFile(userType), storage), S_OK);
        ASSERT_TRUE(ole.CreateFromStorage(*storage));
        EXPECT_EQ(ole.GetDisplayName(), *userType ? userType : "Embedded object");

        const wxImage image = Draw(ole, box);
        wxMemoryDC measure;
        measure.SetFont(*wxNORMAL_FONT);
        // The layout is computed again with the font that Draw selects; with another font the
        // label's rectangle would not match the drawn text.
        const COleView::CIconLayout layout =
            COleView::LayoutIcon(box, measure.GetTextExtent(wxString::FromUTF8(ole.GetDisplayName())));
        EXPECT_EQ(layout.icon.x + layout.icon.width / 2, box.x + box.width / 2);
        EXPECT_GT(CountIn(image, layout.icon).icon, 100) << userType;
        EXPECT_GT(CountIn(image, layout.label).text, 20) << userType;
        // Nothing outside the box.
        const CCounts outside = CountIn(image, wxRect(0, 0, 200, box.y));
        EXPECT_EQ(outside.icon + outside.text, 0) << userType;
    }
}

TEST(OleIconForm, ANameWiderThanTheBoxStartsAtItsLeftEdge)
{
    // Centring a 200 wide name in the 60 wide box would put it at 10 + (60 - 200) / 2 = -60; it is
    // held to the box's left edge and width instead. The icon, 32 wide, still fits and is centred
    // at 24.
    const COleView::CIconLayout layout = COleView::LayoutIcon(wxRect(10, 0, 60, 80), wxSize(200, 12));
    EXPECT_EQ(layout.label.x, 10);
    EXPECT_EQ(layout.label.width, 60);
    EXPECT_EQ(layout.icon.x, 10 + (60 - 32) / 2);
}
