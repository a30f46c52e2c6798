#include "app/ui/KvIcons.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include "app/MenusInfo.h"

namespace {

constexpr int kSize = 16;

enum class Glyph {
    None, Page, Folder, Disk, Printer, Scissors, Copy, Paste, Undo, Redo, Magnifier, Topic, Bold, Italic,
    Underline, Font, Paragraph, Back, Forward, Envelope, Calendar, Globe, Pin, PinnedUp, Funnel, FunnelOn, NewBadge, More,
    Send, Reply
};

Glyph MenuGlyph(std::uint32_t icon)
{
    static const std::map<std::uint32_t, Glyph> glyphs = {
        {142, Glyph::Page},     {1207, Glyph::Folder},   {1210, Glyph::Disk},     {1213, Glyph::Printer},
        {1235, Glyph::Scissors}, {1233, Glyph::Copy},    {1237, Glyph::Paste},    {1244, Glyph::Undo},
        {1246, Glyph::Redo},    {1239, Glyph::Magnifier}, {119, Glyph::Page},     {114, Glyph::Topic},
        {138, Glyph::Envelope}, {112, Glyph::Calendar},  {1343, Glyph::Font},     {1344, Glyph::Paragraph},
        {945, Glyph::Globe},    {kNewFeatureIcon, Glyph::NewBadge}, {1544, Glyph::More}};
    auto found = glyphs.find(icon);
    return found == glyphs.end() ? Glyph::None : found->second;
}

Glyph ToolbarGlyph(int image)
{
    static const std::map<int, Glyph> glyphs = {
        {0, Glyph::Magnifier}, {1, Glyph::Funnel},   {2, Glyph::Topic},     {3, Glyph::Page},
        {4, Glyph::Folder},    {5, Glyph::Disk},     {6, Glyph::Printer},   {7, Glyph::Scissors},
        {8, Glyph::Copy},      {9, Glyph::Paste},    {31, Glyph::Font},     {32, Glyph::Paragraph},
        {14, Glyph::Bold},     {15, Glyph::Italic},  {13, Glyph::Underline}, {34, Glyph::Back},
        {33, Glyph::Forward},  {17, Glyph::Pin},     {16, Glyph::Envelope}, {92, Glyph::Envelope},
        {25, Glyph::FunnelOn}, {26, Glyph::PinnedUp}, {72, Glyph::Globe},    {12, Glyph::Calendar}, {71, Glyph::Send},    {69, Glyph::Reply},
        {82, Glyph::Undo},     {83, Glyph::Redo},    {56, Glyph::Magnifier}};
    auto found = glyphs.find(image);
    return found == glyphs.end() ? Glyph::None : found->second;
}

wxColour TileColour(unsigned seed)
{
    static const wxColour tones[] = {{70, 110, 170}, {60, 140, 90}, {170, 100, 40}, {130, 70, 150},
                                     {40, 130, 140}, {160, 60, 70}, {110, 110, 50}, {90, 90, 120}};
    return tones[seed % std::size(tones)];
}

void Text(wxDC& dc, const wxString& text, const wxColour& colour, int pointSize, bool bold, wxFontStyle style = wxFONTSTYLE_NORMAL)
{
    wxFont font(wxFontInfo(pointSize).Family(wxFONTFAMILY_SWISS).Style(style).Bold(bold));
    dc.SetFont(font);
    dc.SetTextForeground(colour);
    wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, (kSize - extent.x) / 2, (kSize - extent.y) / 2);
}

void Arrow(wxDC& dc, bool left, const wxColour& colour)
{
    dc.SetPen(wxPen(colour, 2));
    dc.SetBrush(wxBrush(colour));
    const int tip = left ? 2 : 13, base = left ? 8 : 7;
    wxPoint head[] = {{tip, 8}, {base, 3}, {base, 13}};
    dc.DrawPolygon(3, head);
    dc.DrawLine(left ? 8 : 2, 8, left ? 14 : 8, 8);
}

void DrawGlyph(wxDC& dc, Glyph glyph, unsigned seed, char letter)
{
    const wxColour ink(40, 40, 40), blue(40, 90, 170), paper(250, 250, 245);
    dc.SetPen(wxPen(ink));
    switch (glyph) {
    case Glyph::Page:
        dc.SetBrush(wxBrush(paper));
        dc.DrawRectangle(3, 1, 10, 14);
        for (int y = 4; y <= 11; y += 3)
            dc.DrawLine(5, y, 11, y);
        break;
    case Glyph::Folder:
    case Glyph::Topic:
        dc.SetBrush(wxBrush(glyph == Glyph::Folder ? wxColour(230, 190, 80) : wxColour(120, 170, 220)));
        dc.DrawRectangle(1, 5, 14, 9);
        dc.DrawRectangle(1, 3, 6, 3);
        break;
    case Glyph::Disk:
        dc.SetBrush(wxBrush(blue));
        dc.DrawRectangle(2, 2, 12, 12);
        dc.SetBrush(wxBrush(paper));
        dc.DrawRectangle(4, 2, 8, 5);
        dc.DrawRectangle(5, 10, 6, 4);
        break;
    case Glyph::Printer:
        dc.SetBrush(wxBrush(paper));
        dc.DrawRectangle(4, 1, 8, 6);
        dc.SetBrush(wxBrush(wxColour(150, 150, 150)));
        dc.DrawRectangle(1, 6, 14, 6);
        dc.SetBrush(wxBrush(paper));
        dc.DrawRectangle(4, 10, 8, 5);
        break;
    case Glyph::Scissors:
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawCircle(4, 12, 2);
        dc.DrawCircle(11, 12, 2);
        dc.DrawLine(5, 10, 11, 1);
        dc.DrawLine(10, 10, 4, 1);
        break;
    case Glyph::Copy:
        dc.SetBrush(wxBrush(paper));
        dc.DrawRectangle(1, 1, 9, 11);
        dc.DrawRectangle(6, 4, 9, 11);
        break;
    case Glyph::Paste:
        dc.SetBrush(wxBrush(wxColour(200, 150, 90)));
        dc.DrawRectangle(2, 2, 11, 13);
        dc.SetBrush(wxBrush(paper));
        dc.DrawRectangle(6, 6, 9, 9);
        dc.SetBrush(wxBrush(ink));
        dc.DrawRectangle(5, 1, 5, 3);
        break;
    case Glyph::Undo:
    case Glyph::Back:
        Arrow(dc, true, glyph == Glyph::Undo ? blue : wxColour(40, 140, 60));
        break;
    case Glyph::Redo:
    case Glyph::Forward:
        Arrow(dc, false, glyph == Glyph::Redo ? blue : wxColour(40, 140, 60));
        break;
    case Glyph::Magnifier:
        dc.SetBrush(wxBrush(wxColour(200, 225, 250)));
        dc.SetPen(wxPen(ink, 2));
        dc.DrawCircle(6, 6, 4);
        dc.DrawLine(9, 9, 14, 14);
        break;
    case Glyph::Bold: Text(dc, "B", ink, 10, true); break;
    case Glyph::Italic: Text(dc, "I", ink, 10, true, wxFONTSTYLE_ITALIC); break;
    case Glyph::Underline:
        Text(dc, "U", ink, 9, false);
        dc.DrawLine(3, 14, 13, 14);
        break;
    case Glyph::Font: Text(dc, "A", blue, 11, true); break;
    case Glyph::Paragraph: Text(dc, wxString::FromUTF8("\xC2\xB6"), ink, 11, true); break;
    case Glyph::Envelope:
        dc.SetBrush(wxBrush(paper));
        dc.DrawRectangle(1, 3, 14, 10);
        dc.DrawLine(1, 3, 8, 9);
        dc.DrawLine(8, 9, 15, 3);
        break;
    case Glyph::Send:
    case Glyph::Reply:
        dc.SetBrush(wxBrush(paper));
        dc.DrawRectangle(1, 5, 11, 9);
        Arrow(dc, glyph == Glyph::Reply, blue);
        break;
    case Glyph::Calendar:
        dc.SetBrush(wxBrush(paper));
        dc.DrawRectangle(1, 2, 14, 13);
        dc.SetBrush(wxBrush(wxColour(190, 50, 50)));
        dc.DrawRectangle(1, 2, 14, 4);
        for (int x = 4; x <= 12; x += 4)
            for (int y = 8; y <= 12; y += 3)
                dc.DrawPoint(x, y);
        break;
    case Glyph::Globe:
        dc.SetBrush(wxBrush(wxColour(120, 180, 230)));
        dc.DrawCircle(8, 8, 6);
        dc.DrawLine(2, 8, 14, 8);
        dc.DrawEllipse(5, 2, 6, 12);
        break;
    case Glyph::Pin:
        dc.SetBrush(wxBrush(wxColour(200, 40, 40)));
        dc.DrawCircle(9, 5, 4);
        dc.SetPen(wxPen(ink, 2));
        dc.DrawLine(7, 8, 2, 14);
        break;
    case Glyph::PinnedUp:
        // The pin seen from above, pressed in.
        dc.SetBrush(wxBrush(wxColour(200, 40, 40)));
        dc.DrawCircle(8, 8, 5);
        dc.SetBrush(wxBrush(wxColour(250, 200, 200)));
        dc.DrawCircle(7, 7, 2);
        break;
    case Glyph::Funnel:
    case Glyph::FunnelOn: {
        // Filtering: the funnel in a warm colour with drops falling through.
        const bool on = glyph == Glyph::FunnelOn;
        dc.SetBrush(wxBrush(on ? wxColour(230, 130, 30) : wxColour(90, 140, 200)));
        wxPoint funnel[] = {{1, 2}, {15, 2}, {10, 8}, {10, 14}, {6, 12}, {6, 8}};
        dc.DrawPolygon(6, funnel);
        if (on) {
            dc.SetBrush(wxBrush(blue));
            dc.DrawCircle(13, 13, 2);
        }
        break;
    }
    case Glyph::NewBadge:
        dc.SetPen(wxPen(wxColour(180, 20, 20)));
        dc.SetBrush(wxBrush(wxColour(220, 30, 30)));
        dc.DrawRoundedRectangle(0, 3, 16, 10, 3);
        Text(dc, "NEW", *wxWHITE, 5, true);
        break;
    case Glyph::More: {
        dc.SetPen(wxPen(ink, 2));
        for (int y : {4, 9}) {
            dc.DrawLine(4, y, 8, y + 3);
            dc.DrawLine(8, y + 3, 12, y);
        }
        break;
    }
    case Glyph::None:
        dc.SetPen(wxPen(TileColour(seed).ChangeLightness(70)));
        dc.SetBrush(wxBrush(TileColour(seed)));
        dc.DrawRoundedRectangle(1, 1, 14, 14, 3);
        if (std::isalnum(static_cast<unsigned char>(letter)))
            Text(dc, wxString(static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))), *wxWHITE, 8, true);
        break;
    }
}

// Drawn into an image with an alpha channel, so that smoothed edges stay clean on any background.
wxBitmap Paint(Glyph glyph, unsigned seed, char letter)
{
    wxImage image(kSize, kSize, true);
    image.InitAlpha();
    std::fill(image.GetAlpha(), image.GetAlpha() + kSize * kSize, 0);
    {
        wxGCDC dc(wxGraphicsContext::Create(image));
        DrawGlyph(dc, glyph, seed, letter);
    }
    return wxBitmap(image);
}

}  // namespace

wxBitmap MenuIconBitmap(std::uint32_t icon)
{
    if (icon == 0)
        return wxNullBitmap;
    static auto& cache = *new std::map<std::uint32_t, wxBitmap>;  // kept until exit, past wx cleanup
    auto found = cache.find(icon);
    if (found != cache.end())
        return found->second;
    wxBitmap bitmap = Paint(MenuGlyph(icon), icon, '\0');
    cache.emplace(icon, bitmap);
    return bitmap;
}

wxBitmap ToolbarPictureBitmap(int image, const char* name)
{
    static auto& cache = *new std::map<int, wxBitmap>;
    auto found = cache.find(image);
    if (found != cache.end())
        return found->second;
    wxBitmap bitmap = Paint(ToolbarGlyph(image), static_cast<unsigned>(image), name && *name ? name[0] : '\0');
    cache.emplace(image, bitmap);
    return bitmap;
}

wxRect SplashTextRect() { return wxRect(20, 222, 380, 22); }

wxBitmap SplashPictureBitmap()
{
    const wxSize size(420, 260);
    wxBitmap bitmap(size, 24);
    wxMemoryDC dc(bitmap);
    dc.GradientFillLinear(wxRect(size), wxColour(22, 60, 112), wxColour(28, 132, 140), wxSOUTH);
    // A stylised tree of items: a topic with three notes.
    dc.SetPen(wxPen(wxColour(255, 255, 255, 200), 2));
    dc.DrawLine(46, 60, 46, 150);
    for (int i = 0; i < 3; ++i) {
        const int y = 86 + i * 32;
        dc.DrawLine(46, y, 66, y);
        dc.SetBrush(wxBrush(wxColour(250, 236, 160)));
        dc.DrawRoundedRectangle(66, y - 10, 34, 20, 3);
    }
    dc.SetBrush(wxBrush(wxColour(255, 206, 84)));
    dc.DrawRoundedRectangle(30, 38, 34, 24, 4);
    wxFont title(wxFontInfo(34).Family(wxFONTFAMILY_SWISS).Bold().FaceName("Liberation Sans"));
    dc.SetFont(title);
    dc.SetTextForeground(*wxWHITE);
    dc.DrawText("Korvane", 126, 64);
    dc.SetFont(wxFont(wxFontInfo(12).Family(wxFONTFAMILY_SWISS).FaceName("Liberation Sans")));
    dc.SetTextForeground(wxColour(220, 236, 244));
    dc.DrawText("Personal information manager", 130, 124);
    const wxRect band = SplashTextRect();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(236, 242, 246)));
    dc.DrawRoundedRectangle(band.x - 4, band.y - 3, band.width + 8, band.height + 6, 4);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxBitmap ProgramIconBitmap()
{
    // The splash picture's topic with its notes, on a 32 x 32 tile.
    wxBitmap bitmap(32, 32, 24);
    wxMemoryDC dc(bitmap);
    dc.GradientFillLinear(wxRect(0, 0, 32, 32), wxColour(22, 60, 112), wxColour(28, 132, 140), wxSOUTH);
    dc.SetPen(wxPen(*wxWHITE, 1));
    dc.DrawLine(8, 10, 8, 27);
    dc.SetBrush(wxBrush(wxColour(250, 236, 160)));
    for (int i = 0; i < 3; ++i) {
        const int y = 14 + i * 6;
        dc.DrawLine(8, y, 13, y);
        dc.DrawRectangle(13, y - 2, 14, 5);
    }
    dc.SetBrush(wxBrush(wxColour(255, 206, 84)));
    dc.DrawRectangle(3, 3, 12, 8);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}
