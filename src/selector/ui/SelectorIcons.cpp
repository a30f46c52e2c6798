#include "selector/ui/SelectorIcons.h"

#include <wx/dcmemory.h>
#include <wx/image.h>

#include <array>

namespace {

constexpr int kSize = 16;
const wxColour kKey(255, 0, 255); // transparent

void Folder(wxDC& dc, bool open, bool filled)
{
    const wxColour body = filled ? wxColour(230, 180, 60) : wxColour(245, 225, 170);
    dc.SetPen(wxPen(wxColour(150, 110, 20)));
    dc.SetBrush(wxBrush(body));
    dc.DrawRectangle(1, 4, 13, 10);
    dc.DrawRectangle(1, 2, 6, 3);
    if (open) {
        dc.SetBrush(wxBrush(body.ChangeLightness(120)));
        wxPoint flap[] = {{3, 7}, {15, 7}, {13, 13}, {1, 13}};
        dc.DrawPolygon(4, flap);
    }
}

void Sign(wxDC& dc, bool plus)
{
    dc.SetPen(wxPen(wxColour(60, 60, 60)));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(8, 8, 7, 7);
    dc.DrawLine(9, 11, 14, 11);
    if (plus)
        dc.DrawLine(11, 9, 11, 14);
}

void Page(wxDC& dc, const wxColour& ink)
{
    dc.SetPen(wxPen(wxColour(90, 90, 90)));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(3, 1, 10, 14);
    dc.SetPen(wxPen(ink));
    for (int y = 4; y <= 12; y += 2)
        dc.DrawLine(5, y, 11, y);
}

void Tile(wxDC& dc, const wxColour& colour, const wxString& letter)
{
    dc.SetPen(wxPen(colour.ChangeLightness(70)));
    dc.SetBrush(wxBrush(colour));
    dc.DrawRoundedRectangle(1, 1, 14, 14, 3);
    dc.SetFont(wxFontInfo(7).Family(wxFONTFAMILY_SWISS).Bold());
    dc.SetTextForeground(*wxWHITE);
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(letter, &w, &h);
    dc.DrawText(letter, (kSize - w) / 2, (kSize - h) / 2);
}

void Check(wxDC& dc, bool checked)
{
    dc.SetPen(wxPen(wxColour(60, 60, 60)));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(2, 2, 12, 12);
    if (checked) {
        dc.SetPen(wxPen(wxColour(20, 120, 20), 2));
        dc.DrawLine(4, 8, 7, 11);
        dc.DrawLine(7, 11, 12, 4);
    }
}

// A closed envelope; an HTML body shows a coloured corner.
void Envelope(wxDC& dc, const wxColour& paper, bool html)
{
    dc.SetPen(wxPen(wxColour(70, 70, 90)));
    dc.SetBrush(wxBrush(paper));
    dc.DrawRectangle(1, 3, 14, 10);
    dc.DrawLine(1, 3, 8, 9);
    dc.DrawLine(8, 9, 15, 3);
    if (html) {
        dc.SetPen(wxPen(wxColour(200, 90, 0)));
        dc.SetBrush(wxBrush(wxColour(240, 130, 20)));
        dc.DrawRectangle(10, 9, 5, 5);
    }
}

void Arrow(wxDC& dc, const wxColour& colour, bool down)
{
    dc.SetPen(wxPen(colour, 2));
    if (down) {
        dc.DrawLine(4, 9, 4, 15);
        dc.DrawLine(2, 13, 4, 15);
        dc.DrawLine(6, 13, 4, 15);
    } else {
        dc.DrawLine(1, 13, 7, 13);
        dc.DrawLine(5, 11, 7, 13);
        dc.DrawLine(5, 15, 7, 13);
    }
}

// The e-mail icons and marks; false for another icon.
bool DrawEMailIcon(wxDC& dc, int icon)
{
    const wxColour white(255, 255, 255), received(255, 240, 170), failed(255, 215, 215);
    switch (icon) {
    case 34: Envelope(dc, white, false); return true;
    case 95: Envelope(dc, white, true); return true;
    case 36: Envelope(dc, white, false); Arrow(dc, wxColour(20, 140, 40), false); return true;
    case 96: Envelope(dc, white, true); Arrow(dc, wxColour(20, 140, 40), false); return true;
    case 113: Envelope(dc, received, false); Arrow(dc, wxColour(30, 80, 200), true); return true;
    case 114: Envelope(dc, received, true); Arrow(dc, wxColour(30, 80, 200), true); return true;
    case 112:
        Envelope(dc, failed, false);
        dc.SetPen(wxPen(wxColour(200, 20, 20), 2));
        dc.DrawLine(2, 8, 8, 14);
        dc.DrawLine(8, 8, 2, 14);
        return true;
    case 44: Envelope(dc, white, false); Arrow(dc, wxColour(30, 80, 200), false); return true;
    case 56:
        dc.SetPen(wxPen(wxColour(90, 90, 110), 2));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRoundedRectangle(5, 1, 6, 14, 3);
        dc.DrawLine(8, 4, 8, 11);
        return true;
    case 63:
        dc.SetPen(wxPen(wxColour(20, 140, 40), 2));
        dc.DrawLine(3, 8, 7, 12);
        dc.DrawLine(7, 12, 13, 3);
        return true;
    case 64:
        dc.SetPen(wxPen(wxColour(120, 100, 20), 2));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawArc(11, 7, 5, 7, 8, 7);
        dc.SetPen(wxPen(wxColour(120, 100, 20)));
        dc.SetBrush(wxBrush(wxColour(230, 190, 50)));
        dc.DrawRectangle(4, 7, 9, 7);
        return true;
    default: return false;
    }
}

void Draw(wxDC& dc, int icon)
{
    if (DrawEMailIcon(dc, icon))
        return;
    switch (icon) {
    case 2: Folder(dc, false, true); Sign(dc, true); return;
    case 9: Folder(dc, true, true); Sign(dc, false); return;
    case 10: Folder(dc, false, false); return;
    case 11: Folder(dc, true, false); return;
    case 4: Page(dc, wxColour(120, 140, 200)); return;
    case 66:
    case 67:
        Page(dc, wxColour(150, 150, 150));
        dc.SetPen(wxPen(wxColour(20, 90, 200), 2));
        dc.DrawLine(6, 12, 12, 6);
        dc.DrawLine(9, 6, 12, 6);
        dc.DrawLine(12, 6, 12, 9);
        return;
    case 26:
    case 84:
        dc.SetPen(wxPen(wxColour(40, 40, 90)));
        dc.SetBrush(wxBrush(icon == 84 ? wxColour(150, 150, 170) : wxColour(70, 90, 170)));
        dc.DrawRectangle(1, 1, 14, 14);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(4, 2, 8, 5);
        return;
    case 5:
    case 29:
        // A database: a table with a header row; a grid's is ruled in both directions.
        dc.SetPen(wxPen(wxColour(40, 70, 120)));
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(1, 2, 14, 12);
        dc.SetBrush(wxBrush(wxColour(70, 110, 170)));
        dc.DrawRectangle(1, 2, 14, 4);
        for (int y = 8; y < 14; y += 3)
            dc.DrawLine(1, y, 15, y);
        if (icon == 29)
            for (int x = 5; x < 15; x += 4)
                dc.DrawLine(x, 2, x, 14);
        return;
    case 73: Check(dc, true); return;
    case 74: Check(dc, false); return;
    case 14:
        dc.SetPen(wxPen(wxColour(90, 70, 20)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawArc(11, 8, 5, 8, 8, 8);
        dc.SetBrush(wxBrush(wxColour(220, 170, 40)));
        dc.DrawRectangle(4, 8, 9, 7);
        return;
    case 59:
        dc.SetPen(wxPen(wxColour(200, 30, 30), 3));
        dc.DrawLine(8, 2, 8, 10);
        dc.DrawPoint(8, 13);
        dc.DrawLine(8, 13, 8, 14);
        return;
    case 119:
        dc.SetPen(wxPen(wxColour(150, 20, 20)));
        dc.SetBrush(wxBrush(wxColour(210, 40, 40)));
        {
            wxPoint ribbon[] = {{4, 1}, {12, 1}, {12, 15}, {8, 11}, {4, 15}};
            dc.DrawPolygon(5, ribbon);
        }
        return;
    case 33:
        dc.SetPen(wxPen(wxColour(200, 60, 0)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawCircle(8, 8, 6);
        dc.SetBrush(wxBrush(wxColour(230, 90, 0)));
        dc.DrawCircle(8, 8, 2);
        return;
    default:
        break;
    }
    static const std::array<wxColour, 6> tones = {wxColour(70, 110, 170), wxColour(60, 140, 90),
                                                   wxColour(170, 100, 40), wxColour(130, 70, 150),
                                                   wxColour(40, 130, 140), wxColour(160, 60, 70)};
    struct Letter {
        int icon;
        const char* text;
    };
    static const Letter letters[] = {{12, "C"}, {13, "L"}, {15, "P"}, {16, "T"}, {17, "D"}, {18, "B"},
                                     {35, "A"}, {77, "!"}, {106, "X"}, {90, "?"}, {115, "K"}, {83, "H"},
                                     {50, "M"}, {51, "V"}, {52, "R"}, {53, "W"}, {22, "#"},
                                     {97, "R"}, {98, "F"}, {92, "@"}, {8, "T"}, {25, "D"}, {48, "$"},
                                     {75, "L"}, {80, "t"}};
    wxString text = "";
    for (const Letter& l : letters)
        if (l.icon == icon)
            text = l.text;
    Tile(dc, tones[size_t(icon) % tones.size()], text);
}

} // namespace

wxBitmap SelectorIconBitmap(int icon, bool complemented)
{
    if (icon < 1 || icon > kSelectorIconCount)
        return wxBitmap();
    wxBitmap bitmap(kSize, kSize, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(kKey));
        dc.Clear();
        Draw(dc, icon);
    }
    if (complemented) {
        wxImage image = bitmap.ConvertToImage();
        unsigned char* rgb = image.GetData();
        for (int pixel = 0; pixel < kSize * kSize; ++pixel, rgb += 3) {
            if (rgb[0] == kKey.Red() && rgb[1] == kKey.Green() && rgb[2] == kKey.Blue())
                continue;
            rgb[0] = 255 - rgb[0];
            rgb[1] = 255 - rgb[1];
            rgb[2] = 255 - rgb[2];
            if (rgb[0] == kKey.Red() && rgb[1] == kKey.Green() && rgb[2] == kKey.Blue())
                rgb[0] = 254; // stays visible
        }
        bitmap = wxBitmap(image, 24);
    }
    bitmap.SetMask(new wxMask(bitmap, kKey));
    return bitmap;
}

std::vector<wxBitmap> SelectorIconSet(bool complemented)
{
    // Painted once a kind: the copies share the pictures, and a drawing context unshares the
    // one it draws on.
    static auto& sets = *new std::array<std::vector<wxBitmap>, 2>;
    std::vector<wxBitmap>& set = sets[complemented ? 1 : 0];
    if (set.empty()) {
        set.reserve(kSelectorIconCount);
        for (int icon = 1; icon <= kSelectorIconCount; ++icon)
            set.push_back(SelectorIconBitmap(icon, complemented));
    }
    return set;
}

void PaintSelectorIconsAhead() { (void)SelectorIconSet(false); }
