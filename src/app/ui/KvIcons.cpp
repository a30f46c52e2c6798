/*
 * Makes the program's small pictures in code, with theme icons from the system where a toolbar
 * picture names one. A picture number is looked up in a table, which gives a glyph, a theme icon
 * or nothing; Paint then draws the glyph, a copy of the icon or a lettered tile, adds the badge
 * and returns a bitmap. The pictograms are lists of drawing steps that DrawShapes runs in order,
 * so a new one needs data rather than code. Menu and toolbar pictures are kept in two caches for
 * the life of the program. The splash picture and the program icon are drawn afresh at every call.
 */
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
#include <array>
#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <span>
#include <utility>

#include "app/MenusInfo.h"
#include "platform/AsciiText.h"

namespace {

// The side of menu and toolbar pictures. The drawing steps and badges hold plain coordinates on
// this 16 x 16 grid, so changing the constant alone would resize the image but not what is drawn
// in it.
constexpr int kSize = 16;

// None asks for the coloured tile. Every other value has its drawing in kGlyphShapes; a value
// added here without one would come out as a fully transparent picture.
enum class Glyph {
    None, Page, Folder, Disk, Printer, Scissors, Copy, Paste, Undo, Redo, Magnifier, Topic, Bold, Italic,
    Underline, Font, Paragraph, Back, Forward, Envelope, RedEnvelope, Calendar, Globe, Pin, PinnedUp, Funnel, FunnelOn, NewBadge, More,
    Send, Reply, Rows, Target, Tray, Pane, Spell, Book, Phone, Sort, Outline, Chain, Sigma, Clock, Hash, Map, Tiles,
    Divider, Superscript, Subscript, Columns, ExpandAll, Chart, Highlight, Stopwatch, NumberList, MultiList, BulletList,
    Ribbon, CheckBox, Check, Join, Split
};

// A small sign drawn over the bottom right quarter of a picture.
enum class Badge { None, Plus, Minus, Cross, Up, Down, Left, Right, Refresh, Find, NoEntry, Mail, Ribbon };

// Menu icon numbers that have a pictogram. PaintPicturesAhead walks this same map, so an entry
// added here is also painted ahead.
const std::map<std::uint32_t, Glyph>& MenuGlyphs()
{
    static const std::map<std::uint32_t, Glyph> glyphs = {
        {142, Glyph::Page},     {1207, Glyph::Folder},   {1210, Glyph::Disk},     {1213, Glyph::Printer},
        {1235, Glyph::Scissors}, {1233, Glyph::Copy},    {1237, Glyph::Paste},    {1244, Glyph::Undo},
        {1246, Glyph::Redo},    {1239, Glyph::Magnifier}, {119, Glyph::Page},     {114, Glyph::Topic},
        {138, Glyph::Envelope}, {112, Glyph::Calendar},  {1343, Glyph::Font},     {1344, Glyph::Paragraph},
        {945, Glyph::Globe},    {kNewFeatureIcon, Glyph::NewBadge}, {1544, Glyph::More}};
    return glyphs;
}

// A number without an entry is no error: it gives None, and the icon becomes a tile coloured by
// its number.
Glyph MenuGlyph(std::uint32_t icon)
{
    auto found = MenuGlyphs().find(icon);
    return found == MenuGlyphs().end() ? Glyph::None : found->second;
}

// A toolbar strip picture: an icon of the Tango theme or a pictogram drawn here, with an
// optional badge.
struct StripPicture
{
    // The lookup key, not an index: the numbers have gaps, for example between 18 and 20.
    int image;
    const char* themeIcon; // context/name under the theme's 16x16 folder, or null
    // Used only when themeIcon is null; the rows that name a theme icon carry None here.
    Glyph glyph;
    // Drawn over a pictogram or a theme icon, but left out when a missing theme icon is replaced
    // by a tile.
    Badge badge;
};

// The toolbar strip pictures by image number.
namespace strip {
using G = Glyph;
using B = Badge;
// Keep the numbers unique, because the search stops at the first match. A row either names a theme
// icon or gives a glyph.
const StripPicture kPictures[] = {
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
} // namespace strip

// Returns a pointer into the static table, valid for the whole run, or null for a number without a
// row, such as 19.
const StripPicture* FindStripPicture(int image)
{
    for (const StripPicture& picture : strip::kPictures)
        if (picture.image == image)
            return &picture;
    return nullptr;
}

// A 16 x 16 icon of the Tango theme from the system's data folders; not ok when it is missing.
wxImage ThemeIcon(const char* icon)
{
    // The handler is registered once, at the first icon; without it wxImage could not read the PNG
    // files.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    // An unset and an empty variable both fall back to the two usual data folders. For
    // "actions/edit-cut" the fallback tries
    // /usr/local/share/icons/Tango/16x16/actions/edit-cut.png first and then the same path under
    // /usr/share.
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    wxStringTokenizer folders(dirs && *dirs ? dirs : "/usr/local/share:/usr/share", ":");
    while (folders.HasMoreTokens()) {
        const wxString path = folders.GetNextToken() + "/icons/Tango/16x16/" + icon + ".png";
        if (!wxFileExists(path))
            continue;
        // Keeps wxWidgets from reporting an unreadable file to the user; the search just goes on
        // to the next folder.
        wxLogNull quiet;
        wxImage image(path, wxBITMAP_TYPE_PNG);
        // A picture of another size is passed over as well, since badges and callers count on 16 x
        // 16.
        if (image.IsOk() && image.GetWidth() == kSize && image.GetHeight() == kSize) {
            // An icon without alpha gets a channel here, so every image returned from this loop
            // has one, as the pictograms do.
            if (!image.HasAlpha())
                image.InitAlpha();
            return image;
        }
    }
    // A default image, for which IsOk is false; callers test that instead of a separate result.
    return wxImage();
}

// The same seed gives the same tone on every run. There are eight tones, so seeds 3 and 19 share
// one: 19 % 8 is 3, the purple.
wxColour TileColour(unsigned seed)
{
    static const wxColour tones[] = {{70, 110, 170}, {60, 140, 90}, {170, 100, 40}, {130, 70, 150},
                                     {40, 130, 140}, {160, 60, 70}, {110, 110, 50}, {90, 90, 120}};
    return tones[seed % std::size(tones)];
}

// Centres the text on the grid by its measured size. A text of 10 x 14 pixels starts at (3, 1),
// from (16 - 10) / 2 and (16 - 14) / 2. The font and text colour stay set on the device context
// afterwards.
void Text(wxDC& dc, const wxString& text, const wxColour& colour, int pointSize, bool bold, wxFontStyle style = wxFONTSTYLE_NORMAL)
{
    wxFont font(wxFontInfo(pointSize).Family(wxFONTFAMILY_SWISS).Style(style).Bold(bold));
    dc.SetFont(font);
    dc.SetTextForeground(colour);
    wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, (kSize - extent.x) / 2, (kSize - extent.y) / 2);
}

// A filled head with a short stem at half height. Left puts the tip at x 2 and the stem from 8 to
// 14; right puts the tip at 13 and the stem from 2 to 8. The pen and brush keep the arrow's
// colour.
void Arrow(wxDC& dc, bool left, const wxColour& colour)
{
    dc.SetPen(wxPen(colour, 2));
    dc.SetBrush(wxBrush(colour));
    // The base of the head lies where it meets the stem, so the two overlap without a gap.
    const int tip = left ? 2 : 13, base = left ? 8 : 7;
    wxPoint head[] = {{tip, 8}, {base, 3}, {base, 13}};
    dc.DrawPolygon(3, head);
    dc.DrawLine(left ? 8 : 2, 8, left ? 14 : 8, 8);
}

// A step of a pictogram drawn in code, on the 16 x 16 grid.
enum class Op : std::uint8_t {
    Pen,        // v: width; colour
    // Fills the following shapes without an outline, until another Pen step.
    NoPen,
    Brush,      // colour
    // Leaves only the outline of the following shapes, until another Brush step.
    NoBrush,
    Rect,       // v: x, y, width, height
    RoundRect,  // v: x, y, width, height, corner radius
    Circle,     // v: x, y, radius
    Ellipse,    // v: x, y, width, height
    Line,       // v: x, y of both ends
    Point,      // v: x, y
    Polygon,    // v: the count of corners, then x, y of each
    Font,       // v: point size, bold
    TextColour, // colour
    TextAt,     // v: x, y; text, in the font and colour set before
    Text,       // v: point size, bold, italic; colour; text, centred
    Arrow,      // v: pointing left; colour
    // Goes through DrawMailEnvelope, which brings its own outline and flap pens.
    Envelope,   // colour: the waiting-mail envelope filled with it
};

// One drawing step with its numbers. The meaning of v depends on op, as listed at Op; values not
// given stay 0, so a Font or Text step without a bold flag is regular.
struct Shape
{
    // Takes at most 17 values, the size of v. The arguments default so that a step names just what
    // it needs, and a step with text but no colour passes 0 for the colour.
    constexpr Shape(Op step, std::initializer_list<int> values = {}, std::uint32_t rgb = 0, const char* utf8 = nullptr)
        : op(step), colour(rgb), text(utf8)
    {
        std::size_t i = 0;
        for (int value : values)
            v[i++] = static_cast<std::int8_t>(value);
    }
    Op op;
    // 17 entries hold the longest step, a polygon of eight corners: one count and 8 * 2
    // coordinates. The type is signed because some texts start at y -1, above the grid.
    std::array<std::int8_t, 17> v{};
    std::uint32_t colour; // 0xRRGGBB
    // UTF-8 from a string literal, so it needs no owner; null in the steps that draw no text.
    const char* text;
};

// Shared colours, red in the highest byte: kBlue is red 0x28, green 0x5A and blue 0xAA, that is
// 40, 90 and 170.
constexpr std::uint32_t kInk = 0x282828, kBlue = 0x285AAA, kPaper = 0xFAFAF5, kWhite = 0xFFFFFF;

// The steps run from first to last and later ones paint over earlier ones, so the sheet must come
// before its lines.
const Shape kPageShapes[] = {
    {Op::Brush, {}, kPaper}, {Op::Rect, {3, 1, 10, 14}}, {Op::Line, {5, 4, 11, 4}}, {Op::Line, {5, 7, 11, 7}},
    {Op::Line, {5, 10, 11, 10}}
};
const Shape kFolderShapes[] = {{Op::Brush, {}, 0xE6BE50}, {Op::Rect, {1, 5, 14, 9}}, {Op::Rect, {1, 3, 6, 3}}};

// The blue body comes first; the paper-coloured label and shutter are then laid over it.
const Shape kDiskShapes[] = {
    {Op::Brush, {}, kBlue}, {Op::Rect, {2, 2, 12, 12}}, {Op::Brush, {}, kPaper}, {Op::Rect, {4, 2, 8, 5}},
    {Op::Rect, {5, 10, 6, 4}}
};

const Shape kPrinterShapes[] = {
    {Op::Brush, {}, kPaper}, {Op::Rect, {4, 1, 8, 6}}, {Op::Brush, {}, 0x969696}, {Op::Rect, {1, 6, 14, 6}},
    {Op::Brush, {}, kPaper}, {Op::Rect, {4, 10, 8, 5}}
};

// Without NoBrush the handles would be filled discs instead of rings.
const Shape kScissorsShapes[] = {
    {Op::NoBrush}, {Op::Circle, {4, 12, 2}}, {Op::Circle, {11, 12, 2}}, {Op::Line, {5, 10, 11, 1}},
    {Op::Line, {10, 10, 4, 1}}
};
const Shape kCopyShapes[] = {{Op::Brush, {}, kPaper}, {Op::Rect, {1, 1, 9, 11}}, {Op::Rect, {6, 4, 9, 11}}};

const Shape kPasteShapes[] = {
    {Op::Brush, {}, 0xC8965A}, {Op::Rect, {2, 2, 11, 13}}, {Op::Brush, {}, kPaper}, {Op::Rect, {6, 6, 9, 9}},
    {Op::Brush, {}, kInk}, {Op::Rect, {5, 1, 5, 3}}
};
const Shape kUndoShapes[] = {{Op::Arrow, {1}, kBlue}};
const Shape kRedoShapes[] = {{Op::Arrow, {0}, kBlue}};

// The thicker pen serves both the rim of the lens and the handle.
const Shape kMagnifierShapes[] = {
    {Op::Brush, {}, 0xC8E1FA}, {Op::Pen, {2}, kInk}, {Op::Circle, {6, 6, 4}}, {Op::Line, {9, 9, 14, 14}}
};
const Shape kTopicShapes[] = {{Op::Brush, {}, 0x78AADC}, {Op::Rect, {1, 5, 14, 9}}, {Op::Rect, {1, 3, 6, 3}}};
const Shape kBoldShapes[] = {{Op::Text, {10, 1, 0}, kInk, "B"}};
const Shape kItalicShapes[] = {{Op::Text, {10, 1, 1}, kInk, "I"}};
const Shape kUnderlineShapes[] = {{Op::Text, {9, 0, 0}, kInk, "U"}, {Op::Line, {3, 14, 13, 14}}};
const Shape kFontShapes[] = {{Op::Text, {11, 1, 0}, kBlue, "A"}};
const Shape kParagraphShapes[] = {{Op::Text, {11, 1, 0}, kInk, "\xC2\xB6"}};
const Shape kBackShapes[] = {{Op::Arrow, {1}, 0x288C3C}};
const Shape kForwardShapes[] = {{Op::Arrow, {0}, 0x288C3C}};

const Shape kEnvelopeShapes[] = {
    {Op::Brush, {}, kPaper}, {Op::Rect, {1, 3, 14, 10}}, {Op::Line, {1, 3, 8, 9}}, {Op::Line, {8, 9, 15, 3}}
};

// New mail waits; a red apart from the notification-area icon's.
const Shape kRedEnvelopeShapes[] = {{Op::Envelope, {}, 0xE62828}};

// The red header is painted over the top four rows of the sheet; the points below it are the days.
const Shape kCalendarShapes[] = {
    {Op::Brush, {}, kPaper}, {Op::Rect, {1, 2, 14, 13}}, {Op::Brush, {}, 0xBE3232}, {Op::Rect, {1, 2, 14, 4}},
    {Op::Point, {4, 8}}, {Op::Point, {4, 11}}, {Op::Point, {8, 8}}, {Op::Point, {8, 11}}, {Op::Point, {12, 8}},
    {Op::Point, {12, 11}}
};

const Shape kGlobeShapes[] = {
    {Op::Brush, {}, 0x78B4E6}, {Op::Circle, {8, 8, 6}}, {Op::Line, {2, 8, 14, 8}}, {Op::Ellipse, {5, 2, 6, 12}}
};

const Shape kPinShapes[] = {
    {Op::Brush, {}, 0xC82828}, {Op::Circle, {9, 5, 4}}, {Op::Pen, {2}, kInk}, {Op::Line, {7, 8, 2, 14}}
};

// The pin seen from above, pressed in.
const Shape kPinnedUpShapes[] = {
    {Op::Brush, {}, 0xC82828}, {Op::Circle, {8, 8, 5}}, {Op::Brush, {}, 0xFAC8C8}, {Op::Circle, {7, 7, 2}}
};

// Filtering: the funnel in a warm colour with drops falling through.
const Shape kFunnelShapes[] = {{Op::Brush, {}, 0x5A8CC8}, {Op::Polygon, {6, 1, 2, 15, 2, 10, 8, 10, 14, 6, 12, 6, 8}}};

// The polygon's leading 6 is its count of corners. The pairs after it are (1, 2), (15, 2), (10,
// 8), (10, 14), (6, 12) and (6, 8): the wide rim, the spout and back up. The blue drop marks this
// funnel apart from the plain one.
const Shape kFunnelOnShapes[] = {
    {Op::Brush, {}, 0xE6821E}, {Op::Polygon, {6, 1, 2, 15, 2, 10, 8, 10, 14, 6, 12, 6, 8}}, {Op::Brush, {}, kBlue},
    {Op::Circle, {13, 13, 2}}
};

// The pen has the darker red, so the plate keeps a visible edge around its fill.
const Shape kNewBadgeShapes[] = {
    {Op::Pen, {1}, 0xB41414}, {Op::Brush, {}, 0xDC1E1E}, {Op::RoundRect, {0, 3, 16, 10, 3}},
    {Op::Text, {5, 1, 0}, kWhite, "NEW"}
};

const Shape kMoreShapes[] = {
    {Op::Pen, {2}, kInk}, {Op::Line, {4, 4, 8, 7}}, {Op::Line, {8, 7, 12, 4}}, {Op::Line, {4, 9, 8, 12}},
    {Op::Line, {8, 12, 12, 9}}
};
const Shape kSendShapes[] = {{Op::Brush, {}, kPaper}, {Op::Rect, {1, 5, 11, 9}}, {Op::Arrow, {0}, kBlue}};
const Shape kReplyShapes[] = {{Op::Brush, {}, kPaper}, {Op::Rect, {1, 5, 11, 9}}, {Op::Arrow, {1}, kBlue}};

const Shape kRowsShapes[] = {
    {Op::Brush, {}, kPaper}, {Op::Rect, {1, 2, 14, 12}}, {Op::Brush, {}, 0x78AADC}, {Op::Rect, {1, 6, 14, 4}},
    {Op::Line, {6, 2, 6, 14}}
};

// Discs of radius 7, 5, 3 and 1 around one centre, largest first; in another order the big ones
// would hide the small.
const Shape kTargetShapes[] = {
    {Op::Brush, {}, 0xC82828}, {Op::Circle, {8, 8, 7}}, {Op::Brush, {}, kPaper}, {Op::Circle, {8, 8, 5}},
    {Op::Brush, {}, 0xC82828}, {Op::Circle, {8, 8, 3}}, {Op::Brush, {}, kPaper}, {Op::Circle, {8, 8, 1}}
};

const Shape kTrayShapes[] = {
    {Op::Brush, {}, kPaper}, {Op::Rect, {4, 2, 8, 8}}, {Op::Rect, {6, 4, 8, 7}}, {Op::Brush, {}, 0xAA783C},
    {Op::Polygon, {4, 1, 9, 15, 9, 13, 14, 3, 14}}
};

const Shape kPaneShapes[] = {
    {Op::Brush, {}, kPaper}, {Op::Rect, {1, 2, 14, 12}}, {Op::Brush, {}, 0x78AADC}, {Op::Rect, {1, 2, 6, 12}},
    {Op::Line, {2, 5, 6, 5}}, {Op::Line, {2, 8, 6, 8}}, {Op::Line, {2, 11, 6, 11}}
};

// The wave under the letters is made of fourteen one-pixel steps that alternate between rows 12
// and 13, from x 1 to 15.
const Shape kSpellShapes[] = {
    {Op::Text, {6, 1, 0}, kInk, "abc"}, {Op::Pen, {1}, 0xC81E1E}, {Op::Line, {1, 12, 2, 13}},
    {Op::Line, {2, 13, 3, 12}}, {Op::Line, {3, 12, 4, 13}}, {Op::Line, {4, 13, 5, 12}}, {Op::Line, {5, 12, 6, 13}},
    {Op::Line, {6, 13, 7, 12}}, {Op::Line, {7, 12, 8, 13}}, {Op::Line, {8, 13, 9, 12}}, {Op::Line, {9, 12, 10, 13}},
    {Op::Line, {10, 13, 11, 12}}, {Op::Line, {11, 12, 12, 13}}, {Op::Line, {12, 13, 13, 12}},
    {Op::Line, {13, 12, 14, 13}}, {Op::Line, {14, 13, 15, 12}}
};

const Shape kBookShapes[] = {
    {Op::Brush, {}, 0x3C6E3C}, {Op::Rect, {3, 1, 10, 14}}, {Op::Brush, {}, kPaper}, {Op::Rect, {11, 2, 3, 12}},
    {Op::Pen, {1}, 0xE6C85A}, {Op::Line, {5, 5, 10, 5}}
};

// The receiver has eight corners, the most a polygon step can hold.
const Shape kPhoneShapes[] = {
    {Op::Brush, {}, 0x3C3C46}, {Op::Polygon, {8, 2, 4, 14, 4, 14, 7, 11, 7, 11, 6, 5, 6, 5, 7, 2, 7}},
    {Op::Brush, {}, 0xC8C8CD}, {Op::RoundRect, {3, 8, 10, 7, 2}}, {Op::Brush, {}, kInk}, {Op::Circle, {8, 11, 2}}
};

// One Font and one TextColour step serve both letters, because those settings last until they are
// replaced.
const Shape kSortShapes[] = {
    {Op::Font, {6, 1}}, {Op::TextColour, {}, kBlue}, {Op::TextAt, {1, 0}, 0, "A"}, {Op::TextAt, {1, 8}, 0, "Z"},
    {Op::Pen, {2}, kInk}, {Op::Line, {12, 2, 12, 12}}, {Op::Brush, {}, kInk},
    {Op::Polygon, {3, 9, 11, 15, 11, 12, 15}}
};

const Shape kOutlineShapes[] = {
    {Op::Brush, {}, 0x78AADC}, {Op::Line, {3, 4, 3, 13}}, {Op::Line, {3, 8, 6, 8}}, {Op::Line, {3, 13, 6, 13}},
    {Op::Rect, {1, 1, 5, 4}}, {Op::Rect, {6, 6, 5, 4}}, {Op::Rect, {6, 11, 5, 4}}
};

// Two open links that overlap between x 7 and 9, which reads as a chain only because nothing is
// filled.
const Shape kChainShapes[] = {
    {Op::NoBrush}, {Op::Pen, {2}, 0x5A5A64}, {Op::RoundRect, {1, 5, 8, 6, 3}}, {Op::RoundRect, {7, 5, 8, 6, 3}}
};
const Shape kSigmaShapes[] = {{Op::Text, {11, 1, 0}, kBlue, "\xCE\xA3"}};

const Shape kClockShapes[] = {
    {Op::Brush, {}, kPaper}, {Op::Circle, {8, 8, 6}}, {Op::Line, {8, 8, 8, 4}}, {Op::Line, {8, 8, 11, 8}}
};
const Shape kHashShapes[] = {{Op::Text, {11, 1, 0}, kBlue, "#"}};

const Shape kMapShapes[] = {
    {Op::Brush, {}, 0x96C878}, {Op::Polygon, {4, 1, 4, 6, 2, 6, 12, 1, 14}}, {Op::Brush, {}, 0xE6DC96},
    {Op::Polygon, {4, 6, 2, 11, 4, 11, 14, 6, 12}}, {Op::Brush, {}, 0x96C878},
    {Op::Polygon, {4, 11, 4, 16, 2, 16, 12, 11, 14}}
};

const Shape kTilesShapes[] = {
    {Op::Brush, {}, 0x78AADC}, {Op::Rect, {1, 1, 6, 6}}, {Op::Rect, {1, 9, 6, 6}}, {Op::Rect, {9, 1, 6, 6}},
    {Op::Rect, {9, 9, 6, 6}}
};

const Shape kDividerShapes[] = {
    {Op::Pen, {1}, 0x969696}, {Op::Line, {2, 2, 14, 2}}, {Op::Line, {2, 4, 14, 4}}, {Op::Line, {2, 12, 14, 12}},
    {Op::Line, {2, 14, 14, 14}}, {Op::Pen, {2}, kBlue}, {Op::Line, {1, 8, 15, 8}}
};

// Differs from the subscript only in the height of the small "2": y 0 here, 8 there.
const Shape kSuperscriptShapes[] = {
    {Op::Font, {8, 1}}, {Op::TextColour, {}, kInk}, {Op::TextAt, {1, 3}, 0, "x"}, {Op::Font, {6, 1}},
    {Op::TextColour, {}, kBlue}, {Op::TextAt, {10, 0}, 0, "2"}
};

const Shape kSubscriptShapes[] = {
    {Op::Font, {8, 1}}, {Op::TextColour, {}, kInk}, {Op::TextAt, {1, 3}, 0, "x"}, {Op::Font, {6, 1}},
    {Op::TextColour, {}, kBlue}, {Op::TextAt, {10, 8}, 0, "2"}
};

const Shape kColumnsShapes[] = {
    {Op::Brush, {}, kPaper}, {Op::Rect, {1, 2, 14, 12}}, {Op::Brush, {}, 0x78AADC}, {Op::Rect, {6, 2, 4, 12}}
};

const Shape kExpandAllShapes[] = {
    {Op::Brush, {}, kPaper}, {Op::Rect, {1, 1, 6, 6}}, {Op::Line, {2, 4, 6, 4}}, {Op::Line, {9, 4, 15, 4}},
    {Op::Rect, {1, 9, 6, 6}}, {Op::Line, {2, 12, 6, 12}}, {Op::Line, {9, 12, 15, 12}}, {Op::Line, {4, 2, 4, 6}}
};

// All four bars stand on y 15, so the top and the height of each must add up to 15: 9 + 6, 4 + 11,
// 7 + 8 and 2 + 13. Keep that sum when changing a bar.
const Shape kChartShapes[] = {
    {Op::Brush, {}, 0x466EAA}, {Op::Rect, {1, 9, 3, 6}}, {Op::Brush, {}, 0x3C8C5A}, {Op::Rect, {5, 4, 3, 11}},
    {Op::Brush, {}, 0xAA6428}, {Op::Rect, {9, 7, 3, 8}}, {Op::Brush, {}, 0xA03C46}, {Op::Rect, {13, 2, 3, 13}}
};

// The band is drawn without an outline and before the letter, which then lies on top of it.
const Shape kHighlightShapes[] = {
    {Op::NoPen}, {Op::Brush, {}, 0xFFE63C}, {Op::Rect, {0, 9, 16, 7}}, {Op::Text, {10, 1, 0}, kInk, "A"}
};

const Shape kStopwatchShapes[] = {
    {Op::Brush, {}, 0xDCDCE1}, {Op::Circle, {8, 9, 6}}, {Op::Brush, {}, kInk}, {Op::Rect, {7, 1, 3, 2}},
    {Op::Pen, {1}, 0xC81E1E}, {Op::Line, {8, 9, 8, 5}}, {Op::Line, {8, 9, 11, 9}}
};

// Each number starts a few pixels above its line, at y -1, 4 and 9 for the lines at 3, 8 and 13,
// so that the small digits sit level with them.
const Shape kNumberListShapes[] = {
    {Op::Font, {5, 1}}, {Op::TextColour, {}, kBlue}, {Op::Brush, {}, kBlue}, {Op::TextAt, {0, -1}, 0, "1"},
    {Op::Line, {6, 3, 15, 3}}, {Op::TextAt, {0, 4}, 0, "2"}, {Op::Line, {6, 8, 15, 8}},
    {Op::TextAt, {0, 9}, 0, "3"}, {Op::Line, {6, 13, 15, 13}}
};

// The plain numbered list with each level moved two pixels to the right: digits at x 0, 2 and 4,
// lines from 6, 8 and 10.
const Shape kMultiListShapes[] = {
    {Op::Font, {5, 1}}, {Op::TextColour, {}, kBlue}, {Op::Brush, {}, kBlue}, {Op::TextAt, {0, -1}, 0, "1"},
    {Op::Line, {6, 3, 15, 3}}, {Op::TextAt, {2, 4}, 0, "2"}, {Op::Line, {8, 8, 15, 8}},
    {Op::TextAt, {4, 9}, 0, "3"}, {Op::Line, {10, 13, 15, 13}}
};

const Shape kBulletListShapes[] = {
    {Op::Font, {5, 1}}, {Op::TextColour, {}, kBlue}, {Op::Brush, {}, kBlue}, {Op::Circle, {2, 3, 1}},
    {Op::Line, {6, 3, 15, 3}}, {Op::Circle, {2, 8, 1}}, {Op::Line, {6, 8, 15, 8}}, {Op::Circle, {2, 13, 1}},
    {Op::Line, {6, 13, 15, 13}}
};
const Shape kRibbonShapes[] = {{Op::Brush, {}, 0xC82828}, {Op::Polygon, {5, 3, 1, 10, 1, 10, 14, 6, 10, 3, 14}}};

// The tick is the same two strokes as in kCheckShapes and reaches out of the box at the top right.
const Shape kCheckBoxShapes[] = {
    {Op::Brush, {}, kPaper}, {Op::Rect, {1, 3, 11, 11}}, {Op::Pen, {2}, 0x289632}, {Op::Line, {3, 8, 6, 12}},
    {Op::Line, {6, 12, 14, 2}}
};
const Shape kCheckShapes[] = {{Op::Pen, {2}, 0x289632}, {Op::Line, {3, 8, 6, 12}}, {Op::Line, {6, 12, 14, 2}}};

// Arrows towards the middle to join, away from it to split.
const Shape kJoinShapes[] = {
    {Op::Brush, {}, kPaper}, {Op::Rect, {1, 4, 5, 8}}, {Op::Rect, {10, 4, 5, 8}}, {Op::Pen, {1}, kBlue},
    {Op::Brush, {}, kBlue}, {Op::Polygon, {3, 7, 8, 5, 6, 5, 10}}, {Op::Polygon, {3, 9, 8, 11, 6, 11, 10}}
};

// The heads point outwards from the cut in the middle of the box; the joining picture points them
// inwards.
const Shape kSplitShapes[] = {
    {Op::Brush, {}, kPaper}, {Op::Rect, {4, 4, 8, 8}}, {Op::Line, {8, 2, 8, 14}}, {Op::Pen, {1}, kBlue},
    {Op::Brush, {}, kBlue}, {Op::Polygon, {3, 1, 8, 4, 6, 4, 10}}, {Op::Polygon, {3, 15, 8, 12, 6, 12, 10}}
};

// The pictograms by glyph; the ink pen is set before each.
struct CGlyphShapes
{
    Glyph glyph;
    // Refers to one of the arrays above without copying it; those live as long as the program.
    std::span<const Shape> shapes;
};

// Searched by value, so the order is free, but each glyph should appear once, since the first
// match is drawn.
const CGlyphShapes kGlyphShapes[] = {
    {Glyph::Page, kPageShapes},
    {Glyph::Folder, kFolderShapes},
    {Glyph::Disk, kDiskShapes},
    {Glyph::Printer, kPrinterShapes},
    {Glyph::Scissors, kScissorsShapes},
    {Glyph::Copy, kCopyShapes},
    {Glyph::Paste, kPasteShapes},
    {Glyph::Undo, kUndoShapes},
    {Glyph::Redo, kRedoShapes},
    {Glyph::Magnifier, kMagnifierShapes},
    {Glyph::Topic, kTopicShapes},
    {Glyph::Bold, kBoldShapes},
    {Glyph::Italic, kItalicShapes},
    {Glyph::Underline, kUnderlineShapes},
    {Glyph::Font, kFontShapes},
    {Glyph::Paragraph, kParagraphShapes},
    {Glyph::Back, kBackShapes},
    {Glyph::Forward, kForwardShapes},
    {Glyph::Envelope, kEnvelopeShapes},
    {Glyph::RedEnvelope, kRedEnvelopeShapes},
    {Glyph::Calendar, kCalendarShapes},
    {Glyph::Globe, kGlobeShapes},
    {Glyph::Pin, kPinShapes},
    {Glyph::PinnedUp, kPinnedUpShapes},
    {Glyph::Funnel, kFunnelShapes},
    {Glyph::FunnelOn, kFunnelOnShapes},
    {Glyph::NewBadge, kNewBadgeShapes},
    {Glyph::More, kMoreShapes},
    {Glyph::Send, kSendShapes},
    {Glyph::Reply, kReplyShapes},
    {Glyph::Rows, kRowsShapes},
    {Glyph::Target, kTargetShapes},
    {Glyph::Tray, kTrayShapes},
    {Glyph::Pane, kPaneShapes},
    {Glyph::Spell, kSpellShapes},
    {Glyph::Book, kBookShapes},
    {Glyph::Phone, kPhoneShapes},
    {Glyph::Sort, kSortShapes},
    {Glyph::Outline, kOutlineShapes},
    {Glyph::Chain, kChainShapes},
    {Glyph::Sigma, kSigmaShapes},
    {Glyph::Clock, kClockShapes},
    {Glyph::Hash, kHashShapes},
    {Glyph::Map, kMapShapes},
    {Glyph::Tiles, kTilesShapes},
    {Glyph::Divider, kDividerShapes},
    {Glyph::Superscript, kSuperscriptShapes},
    {Glyph::Subscript, kSubscriptShapes},
    {Glyph::Columns, kColumnsShapes},
    {Glyph::ExpandAll, kExpandAllShapes},
    {Glyph::Chart, kChartShapes},
    {Glyph::Highlight, kHighlightShapes},
    {Glyph::Stopwatch, kStopwatchShapes},
    {Glyph::NumberList, kNumberListShapes},
    {Glyph::MultiList, kMultiListShapes},
    {Glyph::BulletList, kBulletListShapes},
    {Glyph::Ribbon, kRibbonShapes},
    {Glyph::CheckBox, kCheckBoxShapes},
    {Glyph::Check, kCheckShapes},
    {Glyph::Join, kJoinShapes},
    {Glyph::Split, kSplitShapes},
};

// Takes the three bytes apart from the top: 0xE62828 becomes red 230, green 40 and blue 40.
wxColour RgbColour(std::uint32_t rgb) { return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Runs the steps in order on one device context. Pen, brush, font and text colour carry over from
// step to step, so the place of a setting step in its list matters. Nothing is reset at the end,
// so whatever draws next must choose its own pen and brush.
void DrawShapes(wxDC& dc, std::span<const Shape> shapes)
{
    for (const Shape& s : shapes) {
        const auto& v = s.v;
        switch (s.op) {
        case Op::Pen: dc.SetPen(wxPen(RgbColour(s.colour), v[0])); break;
        case Op::NoPen: dc.SetPen(*wxTRANSPARENT_PEN); break;
        case Op::Brush: dc.SetBrush(wxBrush(RgbColour(s.colour))); break;
        case Op::NoBrush: dc.SetBrush(*wxTRANSPARENT_BRUSH); break;
        case Op::Rect: dc.DrawRectangle(v[0], v[1], v[2], v[3]); break;
        case Op::RoundRect: dc.DrawRoundedRectangle(v[0], v[1], v[2], v[3], v[4]); break;
        case Op::Circle: dc.DrawCircle(v[0], v[1], v[2]); break;
        case Op::Ellipse: dc.DrawEllipse(v[0], v[1], v[2], v[3]); break;
        case Op::Line: dc.DrawLine(v[0], v[1], v[2], v[3]); break;
        case Op::Point: dc.DrawPoint(v[0], v[1]); break;
        case Op::Polygon: {
            wxPoint corners[8];
            // Limits the count to the corner array, which also keeps the reads inside v: the last
            // corner reads entries 15 and 16.
            const int count = std::min<int>(v[0], int(std::size(corners)));
            // Corner i is at entries 1 + 2i and 2 + 2i, past the count in entry 0; corner 2 is
            // read from entries 5 and 6.
            for (int i = 0; i < count; ++i)
                corners[i] = wxPoint(v[size_t(1 + 2 * i)], v[size_t(2 + 2 * i)]);
            dc.DrawPolygon(count, corners);
            break;
        }
        case Op::Font: dc.SetFont(wxFont(wxFontInfo(v[0]).Family(wxFONTFAMILY_SWISS).Bold(v[1] != 0))); break;
        case Op::TextColour: dc.SetTextForeground(RgbColour(s.colour)); break;
        case Op::TextAt: dc.DrawText(wxString::FromUTF8(s.text), v[0], v[1]); break;
        case Op::Text:
            Text(dc, wxString::FromUTF8(s.text), RgbColour(s.colour), v[0], v[1] != 0,
                 v[2] ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
            break;
        case Op::Arrow: Arrow(dc, v[0] != 0, RgbColour(s.colour)); break;
        case Op::Envelope: DrawMailEnvelope(dc, RgbColour(s.colour)); break;
        }
    }
}

// Draws either the pictogram of the glyph or, for None, a rounded tile. Seed and letter matter
// only for the tile: the seed picks its tone and the letter its sign.
void DrawGlyph(wxDC& dc, Glyph glyph, unsigned seed, char letter)
{
    // The drawings rely on this thin ink pen and set another only where they differ.
    dc.SetPen(wxPen(RgbColour(kInk)));
    if (glyph == Glyph::None) {
        // The same tone darkened to 70 percent gives the tile its edge.
        dc.SetPen(wxPen(TileColour(seed).ChangeLightness(70)));
        dc.SetBrush(wxBrush(TileColour(seed)));
        dc.DrawRoundedRectangle(1, 1, 14, 14, 3);
        // The cast is needed because isalnum is undefined for negative char values. A letter of
        // '\0' or a punctuation mark leaves the tile blank.
        if (std::isalnum(static_cast<unsigned char>(letter)))
            Text(dc, wxString(UpperAscii(letter)), *wxWHITE, 8, true);
        return;
    }
    for (const CGlyphShapes& drawing : kGlyphShapes)
        if (drawing.glyph == glyph) {
            DrawShapes(dc, drawing.shapes);
            return;
        }
}

// Must run after the picture, whose bottom right quarter it covers. All signs fit the square from
// (8, 8) to (16, 16); None returns before anything is painted, so the picture stays whole.
void DrawBadge(wxDC& dc, Badge badge)
{
    if (badge == Badge::None)
        return;
    const wxColour green(40, 150, 50), red(200, 40, 40), blue(40, 90, 170), white(255, 255, 255);
    // Red for signs that take away or forbid, green for plus and refresh, blue for the rest. Mail
    // and Ribbon choose their pens and brushes themselves further down.
    const wxColour colour = badge == Badge::Cross || badge == Badge::Minus || badge == Badge::NoEntry ? red
                            : badge == Badge::Plus || badge == Badge::Refresh                         ? green
                                                                                                      : blue;
    // A white halo keeps the sign readable over any picture.
    dc.SetPen(wxPen(white));
    dc.SetBrush(wxBrush(white));
    dc.DrawRoundedRectangle(8, 8, 8, 8, 2);
    // Two pixels wide for the stroked signs; the solid heads go back to a thin pen, as a thick one
    // would blur their corners.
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
        // With a solid brush the arc would be filled as a slice of the disc.
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // A quarter circle of radius 3 around (12, 12), running counter-clockwise from the
        // right-hand point to the top, where the arrow head is set.
        dc.DrawArc(15, 12, 12, 9, 12, 12);
        dc.SetPen(wxPen(colour));
        dc.SetBrush(wxBrush(colour));
        {
            wxPoint head[] = {{11, 8}, {14, 10}, {11, 11}};
            dc.DrawPolygon(3, head);
        }
        break;
    case Badge::Find:
        // The lens stays open, so the white halo shows through it.
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawCircle(11, 11, 2);
        dc.DrawLine(13, 13, 15, 15);
        break;
    case Badge::NoEntry:
        dc.SetPen(wxPen(colour));
        dc.DrawCircle(12, 12, 4);
        // The white bar goes over the red disc, so it must be drawn after it.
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
    // A base icon is copied, because the badge is drawn into the pixels. Without a base the
    // picture starts as an empty image, and only then do glyph, seed and letter count.
    wxImage image = base.IsOk() ? base.Copy() : wxImage(kSize, kSize, true);
    if (!base.IsOk()) {
        image.InitAlpha();
        // Alpha 0 makes the whole image transparent, so only what the glyph and badge paint will
        // show.
        std::fill(image.GetAlpha(), image.GetAlpha() + kSize * kSize, 0);
    }
    {
        // The graphics context writes its pixels back into the image when it is destroyed. The
        // inner block ends it before the bitmap is made; without that the bitmap could miss the
        // drawing.
        wxGCDC dc(wxGraphicsContext::Create(image));
        if (!base.IsOk())
            DrawGlyph(dc, glyph, seed, letter);
        DrawBadge(dc, badge);
    }
    return wxBitmap(image);
}

}  // namespace

// The same box and flap as the plain envelope pictogram, with a free fill, a dark red edge and
// white flap lines. It draws on the 16 x 16 grid from the origin and leaves its pen and brush set.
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
    // Zero means no icon: the caller gets an invalid bitmap, and the cache is not touched.
    if (icon == 0)
        return wxNullBitmap;
    static auto& cache = *new std::map<std::uint32_t, wxBitmap>;  // kept until exit, past wx cleanup
    auto found = cache.find(icon);
    if (found != cache.end())
        return found->second;
    // The number is also the seed, so unknown icons differ by colour only; they have no letter.
    wxBitmap bitmap = Paint(MenuGlyph(icon), icon, '\0');
    cache.emplace(icon, bitmap);
    return bitmap;
}

// Finds the picture in four steps: the cache, then a pictogram, then a theme icon, then a tile.
// The tile serves both unknown numbers and missing theme icons. Number 19 with the name "open" has
// no row, so it becomes a purple tile with an "O". A null or empty name gives a blank tile.
wxBitmap ToolbarPictureBitmap(int image, const char* name)
{
    // Keyed by the number alone, so the name of the first call decides a tile's letter and later
    // names are ignored. Like the menu cache it is never freed.
    static auto& cache = *new std::map<int, wxBitmap>;
    auto found = cache.find(image);
    if (found != cache.end())
        return found->second;
    const StripPicture* picture = FindStripPicture(image);
    // The file is read only here, on the first request for a number; afterwards the cached bitmap
    // answers.
    const wxImage icon = picture && picture->themeIcon ? ThemeIcon(picture->themeIcon) : wxImage();
    wxBitmap bitmap;
    if (picture && !picture->themeIcon)
        bitmap = Paint(picture->glyph, 0, '\0', wxImage(), picture->badge);
    else if (icon.IsOk())
        bitmap = Paint(Glyph::None, 0, '\0', icon, picture->badge);
    else
        bitmap = Paint(Glyph::None, static_cast<unsigned>(image), name && *name ? name[0] : '\0');
    // Tiles are cached too, so a theme icon that appears later is not picked up before the next
    // start. wxBitmap counts references, so the cached and the returned one share their pixels.
    cache.emplace(image, bitmap);
    return bitmap;
}

// Fills both caches so that later requests need no drawing or file access. It passes no name,
// which is harmless for pictograms and found icons but would fix a blank tile for good in the
// cache.
void PaintPicturesAhead()
{
    // A picture whose theme icon is missing stays unpainted: its tile takes the letter of its name.
    for (const StripPicture& picture : strip::kPictures)
        if (!picture.themeIcon || HasToolbarPicture(picture.image))
            ToolbarPictureBitmap(picture.image, nullptr);
    for (const auto& entry : MenuGlyphs())
        MenuIconBitmap(entry.first);
}

// True when the number gives a real picture instead of a tile. Pictograms answer at once, while a
// theme icon is looked for and loaded from disk on every call, as the result is not kept.
bool HasToolbarPicture(int image)
{
    const StripPicture* picture = FindStripPicture(image);
    return picture && (!picture->themeIcon || ThemeIcon(picture->themeIcon).IsOk());
}

// The place for text on the splash picture. SplashPictureBitmap paints its light band around this
// same rectangle, so the two move together.
wxRect SplashTextRect() { return wxRect(20, 222, 380, 22); }

wxBitmap SplashPictureBitmap()
{
    const wxSize size(420, 260);
    wxBitmap bitmap(size, 24);
    wxMemoryDC dc(bitmap);
    dc.GradientFillLinear(wxRect(size), wxColour(22, 60, 112), wxColour(28, 132, 140), wxSOUTH);
    // A stylised tree of items: a topic with three notes.
    dc.SetPen(wxPen(wxColour(255, 255, 255, 200), 2));
    // The trunk is drawn first and ends at y 150, exactly at the third branch: 86 + 2 * 32.
    dc.DrawLine(46, 60, 46, 150);
    for (int i = 0; i < 3; ++i) {
        const int y = 86 + i * 32;
        dc.DrawLine(46, y, 66, y);
        dc.SetBrush(wxBrush(wxColour(250, 236, 160)));
        dc.DrawRoundedRectangle(66, y - 10, 34, 20, 3);
    }
    dc.SetBrush(wxBrush(wxColour(255, 206, 84)));
    // The topic comes after the trunk and overlaps its upper end, which starts at y 60 inside the
    // box that reaches down to 62.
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
    // The band is wider than the text by 4 pixels at each side and 3 above and below: it covers x
    // 16 to 404 and y 219 to 247, inside the 420 x 260 picture.
    dc.DrawRoundedRectangle(band.x - 4, band.y - 3, band.width + 8, band.height + 6, 4);
    // The bitmap must leave the memory device context before it is handed on, so that the drawing
    // is complete and the bitmap can be selected elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// Each call draws a new opaque bitmap, with simpler shapes than the splash picture because rounded
// corners would be lost at this size.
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
        // The notes sit on y 14, 20 and 26. Each box is 5 high and they are 6 apart, which leaves
        // one row of background between them.
        const int y = 14 + i * 6;
        dc.DrawLine(8, y, 13, y);
        dc.DrawRectangle(13, y - 2, 14, 5);
    }
    // The topic is last, so it hides the upper end of the trunk, which starts at y 10 inside the
    // box.
    dc.SetBrush(wxBrush(wxColour(255, 206, 84)));
    dc.DrawRectangle(3, 3, 12, 8);
    // Released before the return, as for the splash picture.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}
