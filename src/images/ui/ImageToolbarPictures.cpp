/*
 * Draws the button pictures of the image toolbar with wxDC calls, so no bitmap resource is loaded
 * for them. ImageToolbarPicture looks an image number up in a cache; on a miss it clears a
 * transparent picture, lets Draw call the matching entry of the kPictures table, and stores the
 * result. The drawing functions share the colours below and mostly start from Landscape, with the
 * sign of the command laid over it. CImageToolbarStrip offers the pictures to the toolbar code and
 * answers for one strip number only.
 */
#include "images/ui/ImageToolbarPictures.h"

#include <iterator>
#include <map>

#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include "images/ImageMenus.h"

namespace {

// The drawing functions use literal coordinates on a 16 by 16 grid, so a larger value here would
// add empty room without scaling the pictures.
constexpr int kSize = 16;

const wxColour kInk(40, 60, 100);
const wxColour kAccent(30, 130, 200);
const wxColour kPaper(255, 255, 255);
const wxColour kWarm(220, 120, 30);

// A small landscape: the picture the commands act on.
void Landscape(wxDC& dc, int x, int y, int width, int height)
{
    dc.SetPen(wxPen(kInk));
    dc.SetBrush(wxBrush(wxColour(200, 225, 250)));
    dc.DrawRectangle(x, y, width, height);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(70, 160, 70)));
    // The details follow from the given box: at 0, 0 with size 16 by 10 the hill has its corners
    // at (1, 9), (5, 5) and (15, 9), and the sun sits at (12, 3).
    const wxPoint hill[] = {{x + 1, y + height - 1}, {x + width / 3, y + height / 2}, {x + width - 1, y + height - 1}};
    dc.DrawPolygon(3, hill);
    dc.SetBrush(wxBrush(kWarm));
    dc.DrawCircle(x + width - 4, y + 3, 2);
}

void Magnifier(wxDC& dc, char sign)
{
    dc.SetPen(wxPen(kInk, 2));
    dc.SetBrush(wxBrush(kPaper));
    dc.DrawCircle(6, 6, 5);
    dc.DrawLine(10, 10, 15, 15);
    dc.SetPen(wxPen(kAccent, 2));
    dc.DrawLine(3, 6, 10, 6);
    // The level bar drawn above is common to all signs: '-' leaves it alone, '+' adds the upright
    // bar, and '1' adds a thin frame around it.
    if (sign == '+')
        dc.DrawLine(6, 3, 6, 10);
    if (sign == '1') {
        dc.SetPen(wxPen(kAccent, 1));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(3, 3, 7, 7);
    }
}

// Crop: two corner brackets over a picture
void DrawCrop(wxDC& dc, int)
{
    Landscape(dc, 4, 4, 9, 8);
    dc.SetPen(wxPen(kInk, 2));
    dc.DrawLine(3, 0, 3, 13);
    dc.DrawLine(3, 13, 16, 13);
    dc.DrawLine(0, 3, 13, 3);
    dc.DrawLine(13, 3, 13, 16);
}

// Rotate: a picture with a turning arrow
void DrawRotate(wxDC& dc, int)
{
    Landscape(dc, 1, 5, 10, 10);
    dc.SetPen(wxPen(kAccent, 2));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // Runs counter-clockwise from the right of the centre (8, 8) over the top. DrawArc fills its
    // sector with the current brush, so a solid brush here would cover the landscape.
    dc.DrawArc(14, 8, 6, 2, 8, 8);
    dc.SetBrush(wxBrush(kAccent));
    const wxPoint head[] = {{11, 8}, {16, 8}, {14, 11}};
    dc.DrawPolygon(3, head);
}

// Resize: a small and a large frame with an arrow between
void DrawResize(wxDC& dc, int)
{
    Landscape(dc, 0, 8, 7, 7);
    dc.SetPen(wxPen(kInk));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, 16, 16);
    dc.SetPen(wxPen(kAccent, 2));
    dc.DrawLine(8, 7, 13, 2);
    dc.DrawLine(9, 2, 13, 2);
    dc.DrawLine(13, 2, 13, 6);
}

// Adjust: three sliders
void DrawAdjust(wxDC& dc, int)
{
    for (int i = 0; i < 3; ++i) {
        dc.SetPen(wxPen(kInk));
        dc.DrawLine(2, 3 + i * 5, 14, 3 + i * 5);
        dc.SetPen(wxPen(kInk));
        // Each knob is 5 high and centred on its track: the tracks lie at y = 3, 8 and 13, the
        // knobs start at (3, 1), (7, 6) and (11, 11).
        dc.SetBrush(wxBrush(i == 0 ? wxColour(210, 50, 50) : i == 1 ? wxColour(50, 170, 60) : kAccent));
        dc.DrawRectangle(3 + i * 4, 1 + i * 5, 3, 5);
    }
}

// Scrolling mode: an open hand
void DrawHand(wxDC& dc, int)
{
    dc.SetPen(wxPen(kInk));
    dc.SetBrush(wxBrush(wxColour(250, 215, 170)));
    dc.DrawRoundedRectangle(3, 7, 10, 8, 2);
    // The fingers stand at x = 3, 5, 8 and 10; the outer two start at y = 4, the inner two at y =
    // 2.
    for (int i = 0; i < 4; ++i)
        dc.DrawRoundedRectangle(3 + i * 2 + (i > 1 ? 1 : 0), 2 + (i == 0 || i == 3 ? 2 : 0), 2, 7, 1);
    dc.DrawRoundedRectangle(0, 8, 4, 2, 1);
}

// Selecting mode: a dotted frame with an arrow
void DrawSelectFrame(wxDC& dc, int)
{
    dc.SetPen(wxPen(kInk, 1, wxPENSTYLE_DOT));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(1, 1, 12, 10);
    dc.SetPen(wxPen(kInk));
    dc.SetBrush(wxBrush(kPaper));
    const wxPoint arrow[] = {{8, 6}, {8, 15}, {10, 13}, {12, 16}, {13, 15}, {11, 12}, {14, 12}};
    dc.DrawPolygon(7, arrow);
}

// Storage size and quality: a picture over a disk
void DrawStorageSize(wxDC& dc, int)
{
    Landscape(dc, 0, 0, 10, 8);
    dc.SetPen(wxPen(kInk));
    dc.SetBrush(wxBrush(kAccent));
    dc.DrawRectangle(6, 7, 10, 9);
    dc.SetBrush(wxBrush(kPaper));
    dc.DrawRectangle(8, 7, 6, 3);
}

// Black and white: a split square
void DrawBlackAndWhite(wxDC& dc, int)
{
    dc.SetPen(wxPen(kInk));
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawRectangle(1, 1, 14, 14);
    dc.SetBrush(*wxWHITE_BRUSH);
    const wxPoint half[] = {{2, 2}, {14, 2}, {2, 14}};
    dc.DrawPolygon(3, half);
}

// Mirror: two triangles facing across an axis
void DrawMirror(wxDC& dc, int)
{
    dc.SetPen(wxPen(kInk, 1, wxPENSTYLE_SHORT_DASH));
    dc.DrawLine(8, 0, 8, 16);
    dc.SetPen(wxPen(kInk));
    dc.SetBrush(wxBrush(kAccent));
    const wxPoint left[] = {{6, 3}, {6, 13}, {1, 13}};
    dc.DrawPolygon(3, left);
    dc.SetBrush(wxBrush(kPaper));
    const wxPoint right[] = {{10, 3}, {10, 13}, {15, 13}};
    dc.DrawPolygon(3, right);
}

// Canvas size: a picture inside a wider frame
void DrawCanvasSize(wxDC& dc, int)
{
    dc.SetPen(wxPen(kInk, 1, wxPENSTYLE_DOT));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, 16, 16);
    Landscape(dc, 3, 3, 10, 10);
}

// Insert Text: a letter on a picture
void DrawInsertText(wxDC& dc, int)
{
    Landscape(dc, 0, 4, 16, 12);
    wxFont font(wxFontInfo(9).Bold().Family(wxFONTFAMILY_SWISS));
    dc.SetFont(font);
    dc.SetTextForeground(kInk);
    dc.DrawText("A", 4, -1);
}

// Painting mode: a brush
void DrawPaintBrush(wxDC& dc, int)
{
    dc.SetPen(wxPen(wxColour(140, 90, 40), 3));
    dc.DrawLine(14, 1, 7, 8);
    dc.SetPen(wxPen(kInk));
    dc.SetBrush(wxBrush(kWarm));
    dc.DrawEllipse(2, 8, 7, 7);
}

// Paste into selection / Add borders
void DrawFramed(wxDC& dc, int image)
{
    Landscape(dc, 3, 3, 10, 10);
    // Serves two table entries: number 15 gets the blue frame, number 16 the orange one.
    dc.SetPen(wxPen(image == 15 ? kAccent : kWarm, 2));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(1, 1, 14, 14);
}

// JPEG format / PNG format
void DrawFormatLetter(wxDC& dc, int image)
{
    Landscape(dc, 0, 0, 16, 10);
    wxFont font(wxFontInfo(6).Bold().Family(wxFONTFAMILY_SWISS));
    dc.SetFont(font);
    dc.SetTextForeground(kInk);
    dc.DrawText(image == 17 ? "J" : "P", 5, 8);
}

// The pictures by image number.
using CDrawPicture = void (*)(wxDC& dc, int image);
// The position in the table is the image number, and DrawFramed and DrawFormatLetter test that
// number themselves; moving their entries means changing the 15 and 17 they compare with.
const CDrawPicture kPictures[] = {
    DrawCrop,
    DrawRotate,
    DrawResize,
    DrawAdjust,
    DrawHand,
    DrawSelectFrame,
    [](wxDC& dc, int) { Magnifier(dc, '+'); },
    [](wxDC& dc, int) { Magnifier(dc, '-'); },
    DrawStorageSize,
    DrawBlackAndWhite,
    DrawMirror,
    DrawCanvasSize,
    DrawInsertText,
    DrawPaintBrush,
    [](wxDC& dc, int) { Magnifier(dc, '1'); },
    DrawFramed,
    DrawFramed,
    DrawFormatLetter,
    DrawFormatLetter,
};
// Ties the table to the count that ImageToolbarPicture checks against, so an entry added on one
// side only stops the build.
static_assert(std::size(kPictures) == kImageToolbarImageCount);

void Draw(wxDC& dc, int image)
{
    if (image >= 0 && image < int(std::size(kPictures)))
        kPictures[image](dc, image);
}

} // namespace

wxBitmap ImageToolbarPicture(int image)
{
    if (image < 0 || image >= kImageToolbarImageCount)
        return wxBitmap();
    static auto& cache = *new std::map<int, wxBitmap>; // kept until exit, past wx clean-up
    const auto found = cache.find(image);
    if (found != cache.end())
        return found->second;
    wxImage picture(kSize, kSize, true);
    // InitAlpha makes the picture opaque; the fill then sets every pixel fully transparent, so the
    // button face shows wherever nothing is drawn.
    picture.InitAlpha();
    std::fill(picture.GetAlpha(), picture.GetAlpha() + kSize * kSize, 0);
    {
        // The context copies its drawing back into the picture when it is destroyed, so this block
        // has to close before the bitmap is made.
        wxGCDC dc(wxGraphicsContext::Create(picture));
        Draw(dc, image);
    }
    const wxBitmap bitmap(picture);
    cache.emplace(image, bitmap);
    return bitmap;
}

bool CImageToolbarStrip::GetStripPicture(int strip, int image, wxBitmap& picture)
{
    if (strip != kImageToolbarBitmap)
        return false;
    // For its own strip the result is stored even when the image number is out of range: picture
    // then becomes an invalid bitmap and the return value is false. For another strip picture is
    // left untouched.
    picture = ImageToolbarPicture(image);
    return picture.IsOk();
}
