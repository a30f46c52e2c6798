#include "app/ui/KvIcons.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <utility>

#include "app/MenusInfo.h"
#include "platform/AsciiText.h"

namespace {

constexpr int kSize = 16;

enum class Glyph {
    None, Page, Folder, Disk, Printer, Scissors, Copy, Paste, Undo, Redo, Magnifier, Topic, Bold, Italic,
    Underline, Font, Paragraph, Back, Forward, Envelope, RedEnvelope, Calendar, Globe, Pin, PinnedUp, Funnel, FunnelOn, NewBadge, More,
    Send, Reply, Rows, Target, Tray, Pane, Spell, Book, Phone, Sort, Outline, Chain, Sigma, Clock, Hash, Map, Tiles,
    Divider, Superscript, Subscript, Columns, ExpandAll, Chart, Highlight, Stopwatch, NumberList, MultiList, BulletList,
    Ribbon, CheckBox, Check, Join, Split
};

// A small sign drawn over the bottom right quarter of a picture.
enum class Badge { None, Plus, Minus, Cross, Up, Down, Left, Right, Refresh, Find, NoEntry, Mail, Ribbon };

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

// A toolbar strip picture: an icon of the Tango theme or a pictogram drawn here, with an
// optional badge.
struct StripPicture
{
    int image;
    const char* themeIcon; // context/name under the theme's 16x16 folder, or null
    Glyph glyph;
    Badge badge;
};

const StripPicture* FindStripPicture(int image)
{
    using G = Glyph;
    using B = Badge;
    static const StripPicture pictures[] = {
        {0, "actions/system-search", G::None, B::None},
        {1, nullptr, G::Funnel, B::None},
        {2, "actions/folder-new", G::None, B::None},
        {3, "actions/document-new", G::None, B::None},
        {4, "actions/document-open", G::None, B::None},
        {5, "actions/document-save", G::None, B::None},
        {6, "actions/document-print", G::None, B::None},
        {7, "actions/edit-cut", G::None, B::None},
        {8, "actions/edit-copy", G::None, B::None},
        {9, "actions/edit-paste", G::None, B::None},
        {10, "actions/edit-delete", G::None, B::None},
        {11, nullptr, G::Phone, B::None},
        {12, "mimetypes/x-office-calendar", G::None, B::None},
        {13, "actions/format-text-underline", G::None, B::None},
        {14, "actions/format-text-bold", G::None, B::None},
        {15, "actions/format-text-italic", G::None, B::None},
        {16, "actions/mail-send-receive", G::None, B::None},
        {17, nullptr, G::Pin, B::None},
        {18, nullptr, G::Stopwatch, B::Refresh},
        {20, "actions/go-top", G::None, B::None},
        {21, "actions/go-bottom", G::None, B::None},
        {22, "actions/go-up", G::None, B::None},
        {23, "actions/go-down", G::None, B::None},
        {25, nullptr, G::FunnelOn, B::None},
        {26, nullptr, G::PinnedUp, B::None},
        {27, nullptr, G::RedEnvelope, B::None},
        {28, "mimetypes/x-office-document", G::None, B::Cross},
        {29, "actions/document-open", G::None, B::Refresh},
        {30, "actions/edit-paste", G::None, B::Plus},
        {31, "apps/preferences-desktop-font", G::None, B::None},
        {32, "actions/format-justify-fill", G::None, B::None},
        {33, "actions/go-next", G::None, B::None},
        {34, "actions/go-previous", G::None, B::None},
        {35, "mimetypes/text-x-generic", G::None, B::Right},
        {36, "places/folder", G::None, B::Right},
        {37, nullptr, G::Spell, B::None},
        {38, "apps/help-browser", G::None, B::None},
        {39, nullptr, G::Join, B::None},
        {40, "actions/document-properties", G::None, B::None},
        {44, nullptr, G::Funnel, B::Cross},
        {45, nullptr, G::Pane, B::Left},
        {47, nullptr, G::Pane, B::Right},
        {48, nullptr, G::Sort, B::None},
        {49, nullptr, G::Outline, B::Left},
        {50, nullptr, G::Outline, B::Right},
        {51, "actions/format-justify-left", G::None, B::None},
        {52, "actions/format-justify-center", G::None, B::None},
        {55, "actions/system-search", G::None, B::NoEntry},
        {56, "actions/edit-find", G::None, B::None},
        {57, "actions/edit-find", G::None, B::Right},
        {60, nullptr, G::Sigma, B::None},
        {61, "actions/edit-find-replace", G::None, B::None},
        {62, "emblems/emblem-readonly", G::None, B::None},
        {63, nullptr, G::Tray, B::None},
        {64, "actions/mail-message-new", G::None, B::None},
        {65, "mimetypes/x-office-address-book", G::None, B::None},
        {66, nullptr, G::Chain, B::None},
        {67, nullptr, G::Chain, B::Plus},
        {68, nullptr, G::Chain, B::Find},
        {69, "actions/mail-reply-sender", G::None, B::None},
        {70, "actions/mail-forward", G::None, B::None},
        {71, nullptr, G::Send, B::None},
        {72, "apps/internet-web-browser", G::None, B::None},
        {73, nullptr, G::Target, B::None},
        {74, "categories/preferences-system", G::None, B::None},
        {75, "apps/accessories-text-editor", G::None, B::None},
        {76, nullptr, G::Book, B::None},
        {77, "actions/appointment", G::None, B::Find},
        {78, nullptr, G::Split, B::None},
        {79, nullptr, G::Rows, B::Plus},
        {80, "mimetypes/x-office-spreadsheet", G::None, B::None},
        {81, "actions/edit-clear", G::None, B::None},
        {82, "actions/edit-undo", G::None, B::None},
        {83, "actions/edit-redo", G::None, B::None},
        {84, "mimetypes/x-office-document", G::None, B::Down},
        {85, "mimetypes/x-office-document", G::None, B::Up},
        {86, nullptr, G::Calendar, B::None},
        {87, nullptr, G::Clock, B::None},
        {88, nullptr, G::Hash, B::None},
        {89, nullptr, G::Stopwatch, B::None},
        {90, nullptr, G::Envelope, B::Up},
        {91, nullptr, G::Envelope, B::Down},
        {92, "apps/internet-mail", G::None, B::None},
        {93, "actions/format-text-strikethrough", G::None, B::None},
        {94, nullptr, G::Font, B::Minus},
        {95, nullptr, G::Font, B::Plus},
        {96, "status/mail-attachment", G::None, B::None},
        {97, "apps/system-file-manager", G::None, B::None},
        {98, nullptr, G::CheckBox, B::None},
        {99, "mimetypes/text-html", G::None, B::None},
        {100, "mimetypes/x-office-spreadsheet", G::None, B::Plus},
        {101, nullptr, G::Map, B::None},
        {102, "mimetypes/text-html", G::None, B::Up},
        {103, "mimetypes/text-x-generic", G::None, B::Up},
        {104, "actions/edit-copy", G::None, B::Plus},
        {105, nullptr, G::Envelope, B::Right},
        {106, nullptr, G::Funnel, B::Mail},
        {107, nullptr, G::Tiles, B::None},
        {108, nullptr, G::Check, B::None},
        {109, "actions/appointment-new", G::None, B::None},
        {110, nullptr, G::Divider, B::None},
        {111, nullptr, G::Superscript, B::None},
        {112, nullptr, G::Subscript, B::None},
        {113, nullptr, G::Columns, B::Plus},
        {114, nullptr, G::Columns, B::Minus},
        {115, nullptr, G::Chain, B::Cross},
        {116, nullptr, G::ExpandAll, B::None},
        {118, "actions/format-indent-more", G::None, B::None},
        {119, "actions/format-indent-less", G::None, B::None},
        {123, nullptr, G::Chart, B::None},
        {124, nullptr, G::Highlight, B::None},
        {125, nullptr, G::NumberList, B::None},
        {126, nullptr, G::BulletList, B::None},
        {128, nullptr, G::MultiList, B::None},
        {129, nullptr, G::Paragraph, B::None},
        {130, "actions/bookmark-new", G::None, B::None},
        {131, nullptr, G::Ribbon, B::Down},
        {132, nullptr, G::Funnel, B::Ribbon},
        {133, nullptr, G::Ribbon, B::Up},
    };
    for (const StripPicture& picture : pictures)
        if (picture.image == image)
            return &picture;
    return nullptr;
}

// A 16 x 16 icon of the Tango theme from the system's data folders; not ok when it is missing.
wxImage ThemeIcon(const char* icon)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    wxStringTokenizer folders(dirs && *dirs ? dirs : "/usr/local/share:/usr/share", ":");
    while (folders.HasMoreTokens()) {
        const wxString path = folders.GetNextToken() + "/icons/Tango/16x16/" + icon + ".png";
        if (!wxFileExists(path))
            continue;
        wxLogNull quiet;
        wxImage image(path, wxBITMAP_TYPE_PNG);
        if (image.IsOk() && image.GetWidth() == kSize && image.GetHeight() == kSize) {
            if (!image.HasAlpha())
                image.InitAlpha();
            return image;
        }
    }
    return wxImage();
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
    case Glyph::RedEnvelope:
        // New mail waits; a red apart from the notification-area icon's.
        DrawMailEnvelope(dc, wxColour(230, 40, 40));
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
    case Glyph::Rows:
        dc.SetBrush(wxBrush(paper));
        dc.DrawRectangle(1, 2, 14, 12);
        dc.SetBrush(wxBrush(wxColour(120, 170, 220)));
        dc.DrawRectangle(1, 6, 14, 4);
        dc.DrawLine(6, 2, 6, 14);
        break;
    case Glyph::Target:
        for (int r : {7, 5, 3, 1}) {
            dc.SetBrush(wxBrush(r % 4 == 3 ? wxColour(200, 40, 40) : paper));
            dc.DrawCircle(8, 8, r);
        }
        break;
    case Glyph::Tray: {
        dc.SetBrush(wxBrush(paper));
        dc.DrawRectangle(4, 2, 8, 8);
        dc.DrawRectangle(6, 4, 8, 7);
        dc.SetBrush(wxBrush(wxColour(170, 120, 60)));
        wxPoint tray[] = {{1, 9}, {15, 9}, {13, 14}, {3, 14}};
        dc.DrawPolygon(4, tray);
        break;
    }
    case Glyph::Pane:
        dc.SetBrush(wxBrush(paper));
        dc.DrawRectangle(1, 2, 14, 12);
        dc.SetBrush(wxBrush(wxColour(120, 170, 220)));
        dc.DrawRectangle(1, 2, 6, 12);
        for (int y = 5; y <= 11; y += 3)
            dc.DrawLine(2, y, 6, y);
        break;
    case Glyph::Spell:
        Text(dc, "abc", ink, 6, true);
        dc.SetPen(wxPen(wxColour(200, 30, 30)));
        for (int x = 1; x < 15; x += 2) {
            dc.DrawLine(x, 12, x + 1, 13);
            dc.DrawLine(x + 1, 13, x + 2, 12);
        }
        break;
    case Glyph::Book:
        dc.SetBrush(wxBrush(wxColour(60, 110, 60)));
        dc.DrawRectangle(3, 1, 10, 14);
        dc.SetBrush(wxBrush(paper));
        dc.DrawRectangle(11, 2, 3, 12);
        dc.SetPen(wxPen(wxColour(230, 200, 90)));
        dc.DrawLine(5, 5, 10, 5);
        break;
    case Glyph::Phone: {
        dc.SetBrush(wxBrush(wxColour(60, 60, 70)));
        wxPoint handset[] = {{2, 4}, {14, 4}, {14, 7}, {11, 7}, {11, 6}, {5, 6}, {5, 7}, {2, 7}};
        dc.DrawPolygon(8, handset);
        dc.SetBrush(wxBrush(wxColour(200, 200, 205)));
        dc.DrawRoundedRectangle(3, 8, 10, 7, 2);
        dc.SetBrush(wxBrush(ink));
        dc.DrawCircle(8, 11, 2);
        break;
    }
    case Glyph::Sort: {
        wxFont font(wxFontInfo(6).Family(wxFONTFAMILY_SWISS).Bold());
        dc.SetFont(font);
        dc.SetTextForeground(blue);
        dc.DrawText("A", 1, 0);
        dc.DrawText("Z", 1, 8);
        dc.SetPen(wxPen(ink, 2));
        dc.DrawLine(12, 2, 12, 12);
        dc.SetBrush(wxBrush(ink));
        wxPoint head[] = {{9, 11}, {15, 11}, {12, 15}};
        dc.DrawPolygon(3, head);
        break;
    }
    case Glyph::Outline:
        dc.SetBrush(wxBrush(wxColour(120, 170, 220)));
        dc.DrawLine(3, 4, 3, 13);
        dc.DrawLine(3, 8, 6, 8);
        dc.DrawLine(3, 13, 6, 13);
        dc.DrawRectangle(1, 1, 5, 4);
        dc.DrawRectangle(6, 6, 5, 4);
        dc.DrawRectangle(6, 11, 5, 4);
        break;
    case Glyph::Chain:
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(wxColour(90, 90, 100), 2));
        dc.DrawRoundedRectangle(1, 5, 8, 6, 3);
        dc.DrawRoundedRectangle(7, 5, 8, 6, 3);
        break;
    case Glyph::Sigma: Text(dc, wxString::FromUTF8("\xCE\xA3"), blue, 11, true); break;
    case Glyph::Clock:
    case Glyph::Stopwatch: {
        const bool watch = glyph == Glyph::Stopwatch;
        dc.SetBrush(wxBrush(watch ? wxColour(220, 220, 225) : paper));
        dc.DrawCircle(8, watch ? 9 : 8, 6);
        if (watch) {
            dc.SetBrush(wxBrush(ink));
            dc.DrawRectangle(7, 1, 3, 2);
        }
        dc.SetPen(wxPen(glyph == Glyph::Clock ? ink : wxColour(200, 30, 30), 1));
        dc.DrawLine(8, watch ? 9 : 8, 8, watch ? 5 : 4);
        dc.DrawLine(8, watch ? 9 : 8, 11, watch ? 9 : 8);
        break;
    }
    case Glyph::Hash: Text(dc, "#", blue, 11, true); break;
    case Glyph::Map: {
        const wxColour land[] = {{150, 200, 120}, {230, 220, 150}, {150, 200, 120}};
        for (int i = 0; i < 3; ++i) {
            dc.SetBrush(wxBrush(land[i]));
            const int x = 1 + i * 5, lift = i % 2 ? 0 : 2;
            wxPoint panel[] = {{x, 2 + lift}, {x + 5, 4 - lift}, {x + 5, 14 - lift}, {x, 12 + lift}};
            dc.DrawPolygon(4, panel);
        }
        break;
    }
    case Glyph::Tiles:
        dc.SetBrush(wxBrush(wxColour(120, 170, 220)));
        for (int x : {1, 9})
            for (int y : {1, 9})
                dc.DrawRectangle(x, y, 6, 6);
        break;
    case Glyph::Divider:
        dc.SetPen(wxPen(wxColour(150, 150, 150)));
        for (int y : {2, 4, 12, 14})
            dc.DrawLine(2, y, 14, y);
        dc.SetPen(wxPen(blue, 2));
        dc.DrawLine(1, 8, 15, 8);
        break;
    case Glyph::Superscript:
    case Glyph::Subscript: {
        const bool up = glyph == Glyph::Superscript;
        dc.SetFont(wxFont(wxFontInfo(8).Family(wxFONTFAMILY_SWISS).Bold()));
        dc.SetTextForeground(ink);
        dc.DrawText("x", 1, 3);
        dc.SetFont(wxFont(wxFontInfo(6).Family(wxFONTFAMILY_SWISS).Bold()));
        dc.SetTextForeground(blue);
        dc.DrawText("2", 10, up ? 0 : 8);
        break;
    }
    case Glyph::Columns:
        dc.SetBrush(wxBrush(paper));
        dc.DrawRectangle(1, 2, 14, 12);
        dc.SetBrush(wxBrush(wxColour(120, 170, 220)));
        dc.DrawRectangle(6, 2, 4, 12);
        break;
    case Glyph::ExpandAll:
        dc.SetBrush(wxBrush(paper));
        for (int y : {1, 9}) {
            dc.DrawRectangle(1, y, 6, 6);
            dc.DrawLine(2, y + 3, 6, y + 3);
            dc.DrawLine(9, y + 3, 15, y + 3);
        }
        dc.DrawLine(4, 2, 4, 6);
        break;
    case Glyph::Chart: {
        const int heights[] = {6, 11, 8, 13};
        const wxColour bars[] = {{70, 110, 170}, {60, 140, 90}, {170, 100, 40}, {160, 60, 70}};
        for (int i = 0; i < 4; ++i) {
            dc.SetBrush(wxBrush(bars[i]));
            dc.DrawRectangle(1 + i * 4, 15 - heights[i], 3, heights[i]);
        }
        break;
    }
    case Glyph::Highlight:
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(255, 230, 60)));
        dc.DrawRectangle(0, 9, 16, 7);
        Text(dc, "A", ink, 10, true);
        break;
    case Glyph::NumberList:
    case Glyph::MultiList:
    case Glyph::BulletList: {
        wxFont font(wxFontInfo(5).Family(wxFONTFAMILY_SWISS).Bold());
        dc.SetFont(font);
        dc.SetTextForeground(blue);
        dc.SetBrush(wxBrush(blue));
        for (int i = 0; i < 3; ++i) {
            const int y = 1 + i * 5;
            const int x = glyph == Glyph::MultiList ? i * 2 : 0;
            if (glyph == Glyph::BulletList)
                dc.DrawCircle(x + 2, y + 2, 1);
            else
                dc.DrawText(wxString::Format("%d", i + 1), x, y - 2);
            dc.SetPen(wxPen(ink));
            dc.DrawLine(x + 6, y + 2, 15, y + 2);
        }
        break;
    }
    case Glyph::Ribbon: {
        dc.SetBrush(wxBrush(wxColour(200, 40, 40)));
        wxPoint ribbon[] = {{3, 1}, {10, 1}, {10, 14}, {6, 10}, {3, 14}};
        dc.DrawPolygon(5, ribbon);
        break;
    }
    case Glyph::CheckBox:
    case Glyph::Check:
        if (glyph == Glyph::CheckBox) {
            dc.SetBrush(wxBrush(paper));
            dc.DrawRectangle(1, 3, 11, 11);
        }
        dc.SetPen(wxPen(wxColour(40, 150, 50), 2));
        dc.DrawLine(3, 8, 6, 12);
        dc.DrawLine(6, 12, 14, 2);
        break;
    case Glyph::Join:
    case Glyph::Split: {
        const bool join = glyph == Glyph::Join;
        dc.SetBrush(wxBrush(paper));
        dc.DrawRectangle(join ? 1 : 4, 4, join ? 5 : 8, 8);
        if (join)
            dc.DrawRectangle(10, 4, 5, 8);
        else
            dc.DrawLine(8, 2, 8, 14);
        dc.SetPen(wxPen(blue, 1));
        dc.SetBrush(wxBrush(blue));
        // Arrows towards the middle to join, away from it to split.
        for (int side : {-1, 1}) {
            const int tip = join ? 8 + side : 8 + side * 7, back = join ? 8 + side * 3 : 8 + side * 4;
            wxPoint head[] = {{tip, 8}, {back, 6}, {back, 10}};
            dc.DrawPolygon(3, head);
        }
        break;
    }
    case Glyph::None:
        dc.SetPen(wxPen(TileColour(seed).ChangeLightness(70)));
        dc.SetBrush(wxBrush(TileColour(seed)));
        dc.DrawRoundedRectangle(1, 1, 14, 14, 3);
        if (std::isalnum(static_cast<unsigned char>(letter)))
            Text(dc, wxString(UpperAscii(letter)), *wxWHITE, 8, true);
        break;
    }
}

void DrawBadge(wxDC& dc, Badge badge)
{
    if (badge == Badge::None)
        return;
    const wxColour green(40, 150, 50), red(200, 40, 40), blue(40, 90, 170), white(255, 255, 255);
    const wxColour colour = badge == Badge::Cross || badge == Badge::Minus || badge == Badge::NoEntry ? red
                            : badge == Badge::Plus || badge == Badge::Refresh                         ? green
                                                                                                      : blue;
    // A white halo keeps the sign readable over any picture.
    dc.SetPen(wxPen(white));
    dc.SetBrush(wxBrush(white));
    dc.DrawRoundedRectangle(8, 8, 8, 8, 2);
    dc.SetPen(wxPen(colour, 2));
    dc.SetBrush(wxBrush(colour));
    switch (badge) {
    case Badge::Plus:
        dc.DrawLine(9, 12, 15, 12);
        dc.DrawLine(12, 9, 12, 15);
        break;
    case Badge::Minus: dc.DrawLine(9, 12, 15, 12); break;
    case Badge::Cross:
        dc.DrawLine(9, 9, 15, 15);
        dc.DrawLine(15, 9, 9, 15);
        break;
    case Badge::Up:
    case Badge::Down:
    case Badge::Left:
    case Badge::Right: {
        dc.SetPen(wxPen(colour));
        wxPoint head[3];
        if (badge == Badge::Up)
            head[0] = {12, 9}, head[1] = {8, 15}, head[2] = {16, 15};
        else if (badge == Badge::Down)
            head[0] = {12, 15}, head[1] = {8, 9}, head[2] = {16, 9};
        else if (badge == Badge::Left)
            head[0] = {9, 12}, head[1] = {15, 8}, head[2] = {15, 16};
        else
            head[0] = {15, 12}, head[1] = {9, 8}, head[2] = {9, 16};
        dc.DrawPolygon(3, head);
        break;
    }
    case Badge::Refresh:
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawArc(15, 12, 12, 9, 12, 12);
        dc.SetPen(wxPen(colour));
        dc.SetBrush(wxBrush(colour));
        {
            wxPoint head[] = {{11, 8}, {14, 10}, {11, 11}};
            dc.DrawPolygon(3, head);
        }
        break;
    case Badge::Find:
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawCircle(11, 11, 2);
        dc.DrawLine(13, 13, 15, 15);
        break;
    case Badge::NoEntry:
        dc.SetPen(wxPen(colour));
        dc.DrawCircle(12, 12, 4);
        dc.SetPen(wxPen(white, 2));
        dc.DrawLine(10, 12, 14, 12);
        break;
    case Badge::Mail:
        dc.SetPen(wxPen(blue));
        dc.SetBrush(wxBrush(white));
        dc.DrawRectangle(8, 10, 8, 6);
        dc.DrawLine(8, 10, 12, 13);
        dc.DrawLine(12, 13, 15, 10);
        break;
    case Badge::Ribbon: {
        dc.SetPen(wxPen(red));
        dc.SetBrush(wxBrush(red));
        wxPoint ribbon[] = {{10, 8}, {14, 8}, {14, 15}, {12, 13}, {10, 15}};
        dc.DrawPolygon(5, ribbon);
        break;
    }
    case Badge::None: break;
    }
}

// Drawn into an image with an alpha channel, so that smoothed edges stay clean on any background.
wxBitmap Paint(Glyph glyph, unsigned seed, char letter, const wxImage& base = wxImage(), Badge badge = Badge::None)
{
    wxImage image = base.IsOk() ? base.Copy() : wxImage(kSize, kSize, true);
    if (!base.IsOk()) {
        image.InitAlpha();
        std::fill(image.GetAlpha(), image.GetAlpha() + kSize * kSize, 0);
    }
    {
        wxGCDC dc(wxGraphicsContext::Create(image));
        if (!base.IsOk())
            DrawGlyph(dc, glyph, seed, letter);
        DrawBadge(dc, badge);
    }
    return wxBitmap(image);
}

}  // namespace

void DrawMailEnvelope(wxDC& dc, const wxColour& fill)
{
    dc.SetPen(wxPen(wxColour(120, 0, 0)));
    dc.SetBrush(wxBrush(fill));
    dc.DrawRectangle(1, 3, 14, 10);
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawLine(1, 3, 8, 9);
    dc.DrawLine(8, 9, 15, 3);
}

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
    const StripPicture* picture = FindStripPicture(image);
    const wxImage icon = picture && picture->themeIcon ? ThemeIcon(picture->themeIcon) : wxImage();
    wxBitmap bitmap;
    if (picture && !picture->themeIcon)
        bitmap = Paint(picture->glyph, 0, '\0', wxImage(), picture->badge);
    else if (icon.IsOk())
        bitmap = Paint(Glyph::None, 0, '\0', icon, picture->badge);
    else
        bitmap = Paint(Glyph::None, static_cast<unsigned>(image), name && *name ? name[0] : '\0');
    cache.emplace(image, bitmap);
    return bitmap;
}

bool HasToolbarPicture(int image)
{
    const StripPicture* picture = FindStripPicture(image);
    return picture && (!picture->themeIcon || ThemeIcon(picture->themeIcon).IsOk());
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
