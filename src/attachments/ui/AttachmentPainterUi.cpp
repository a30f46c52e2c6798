/*
 * Paints one attachment of a document into a rectangle, in one of three forms: an embedded item, a
 * picture, or a file icon with the name below it. Draw finds the attachment by its number in the
 * document's list and picks the form. Icon sizes follow the resolution of the output device, and
 * names are wrapped with the font currently set in it. The scaled bitmap that DrawPicture leaves
 * in the picture serves later repaints.
 */
#include "attachments/ui/AttachmentPainterUi.h"

#include <wx/dc.h>
#include <wx/image.h>

#include <algorithm>
#include <vector>

#include "attachments/Attachment.h"
#include "attachments/ui/AttachmentPictures.h"
#include "document/DocData.h"
#include "elements/ElemTypes.h"
#include "foundation/FontUtil.h"
#include "platform/ui/WxText.h"
#include "selector/ui/SelectorIcons.h"

namespace {

// The display name broken at blanks into lines no wider than width (a long word stays whole).
std::vector<wxString> WrapName(wxDC& dc, const wxString& name, int width)
{
    // line is the row being filled and word the characters since the last blank. With a width of
    // 100, "annual report final" gives the rows "annual report" and "final" if the first two words
    // measure 90 and all three 125.
    std::vector<wxString> lines;
    wxString line;
    wxString word;
    const auto flushWord = [&] {
        const wxString joined = line.empty() ? word : line + " " + word;
        // The check for an empty line lets a word wider than width start a row; without it an
        // empty row would come before that word.
        if (!line.empty() && dc.GetTextExtent(joined).x > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = joined;
        }
        word.clear();
    };
    for (wxUniChar c : name) {
        if (c == ' ')
            flushWord();
        else
            word += c;
    }
    // The last word has no blank after it and would be lost without this call.
    flushWord();
    // A name that is empty or holds only blanks gives no rows at all.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// The mark over an icon whose bytes are kept in the attachment folder: a small folder.
void DrawFolderMark(wxDC& dc, int x, int y)
{
    dc.SetPen(wxPen(wxColour(120, 90, 20)));
    dc.SetBrush(wxBrush(wxColour(240, 200, 90)));
    dc.DrawRectangle(x, y + 2, 12, 9);
    dc.DrawRectangle(x, y, 5, 3);
}

void DrawPicture(wxDC& dc, const CWxAttachmentPicture& picture, const wxRect& rect)
{
    // Scaling needs a size above zero and a valid bitmap.
    if (rect.IsEmpty() || !picture.bitmap.IsOk())
        return;
    if (picture.bitmap.GetWidth() == rect.width && picture.bitmap.GetHeight() == rect.height) {
        dc.DrawBitmap(picture.bitmap, rect.x, rect.y, true);
        return;
    }
    // Scaling is slow, so the result stays in the picture and is made anew only when the box has
    // another size. A picture shown in two sizes by turns is therefore scaled at each change.
    if (!picture.scaled.IsOk() || picture.scaled.GetWidth() != rect.width || picture.scaled.GetHeight() != rect.height)
        picture.scaled = wxBitmap(picture.bitmap.ConvertToImage().Scale(rect.width, rect.height, wxIMAGE_QUALITY_HIGH));
    dc.DrawBitmap(picture.scaled, rect.x, rect.y, true);
}

// The program's icon of an embedded item: a sheet with lines of text.
void DrawItemIcon(wxDC& dc, const wxRect& r)
{
    // In a box 32 wide the fold is 8, and the cut corner runs from x + 19 to x + 27.
    const int fold = r.width / 4;
    const wxPoint sheet[] = {{r.x + 4, r.y + 1}, {r.GetRight() - 4 - fold, r.y + 1}, {r.GetRight() - 4, r.y + 1 + fold},
                             {r.GetRight() - 4, r.GetBottom() - 1}, {r.x + 4, r.GetBottom() - 1}};
    dc.SetPen(wxPen(wxColour(90, 90, 90)));
    dc.SetBrush(wxBrush(wxColour(255, 255, 250)));
    dc.DrawPolygon(5, sheet);
    dc.SetPen(wxPen(wxColour(150, 150, 170)));
    // In a box 32 high the text lines lie at 14, 18, 22 and 26 below its top.
    for (int y = r.y + fold + 6; y < r.GetBottom() - 4; y += 4)
        dc.DrawLine(r.x + 8, y, r.GetRight() - 8, y);
}

// The program's icon of an embedded e-mail: an envelope.
void DrawMailIcon(wxDC& dc, const wxRect& r)
{
    const wxRect body(r.x + 1, r.y + r.height / 5, r.width - 2, r.height * 3 / 5);
    dc.SetPen(wxPen(wxColour(90, 90, 90)));
    dc.SetBrush(wxBrush(wxColour(250, 245, 220)));
    dc.DrawRectangle(body);
    // The two lines of the flap meet in the centre of the body.
    dc.DrawLine(body.x, body.y, body.x + body.width / 2, body.y + body.height / 2);
    dc.DrawLine(body.x + body.width / 2, body.y + body.height / 2, body.GetRight(), body.y);
}

// An embedded item: the program's icon for it with the item's own icon over it, its caption
// wrapped below.
void DrawElemAttachment(CElemAttachment& attachment, wxDC& dc, const wxRect& rect)
{
    const int screen = GetScreenPixelsPerInch();
    const wxSize ppi = dc.GetPPI();
    // The size is meant in screen pixels and is converted to the device: 32 pixels on a 96 ppi
    // screen become 32 * 300 / 96 = 100 on a 300 ppi printer. Multiplying first matters, as 300 /
    // 96 alone would be cut to 3. A screen resolution of 0 leaves the size unscaled instead of
    // dividing by it.
    const int iconWidth = screen > 0 ? kAttachmentIconSize * ppi.x / screen : kAttachmentIconSize;
    const int iconHeight = screen > 0 ? kAttachmentIconSize * ppi.y / screen : kAttachmentIconSize;
    const wxRect icon(rect.x + (rect.width - iconWidth) / 2, rect.y, iconWidth, iconHeight);
    CElementData* item = attachment.GetItem();
    if (item && item->GetTypeCode() == ET_EMAIL) {
        DrawMailIcon(dc, icon);
    } else {
        DrawItemIcon(dc, icon);
        // The item's icon as its selector line shows it (a kind without one of its own has 1).
        const int own = item ? item->GetKindIcon() : 0;
        const int kind = own > 0 ? own : 1;
        // Without an item, or with an icon number beyond the selector's set, the sheet stays bare.
        if (item && kind <= kSelectorIconCount)
            dc.DrawBitmap(SelectorIconBitmap(kind), icon.x + 9, icon.y + 13, true);
    }
    const wxString caption = CodePageToWx(attachment.GetCaption());
    if (caption.empty())
        return;
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // GetBottom is the last row inside the icon, so 1 leads to the first row below it and 4 is the
    // gap.
    int top = icon.GetBottom() + 1 + 4;
    const int lineHeight = dc.GetCharHeight();
    for (const wxString& line : WrapName(dc, caption, rect.width)) {
        const int width = dc.GetTextExtent(line).x;
        dc.DrawText(line, rect.x + (rect.width - width) / 2, top);
        top += lineHeight;
        // Tested after drawing, so the first row appears even in a low box, and the last one may
        // reach past its bottom edge.
        if (top >= rect.GetBottom())
            break;
    }
}

} // namespace

bool CAttachmentPainterUi::Draw(CDocData* doc, int number, wxDC& dc, const wxRect& rect)
{
    auto* list = doc ? dynamic_cast<CAttachmentList*>(doc->GetAttachments()) : nullptr;
    CAttachment* any = list ? list->FindAttachment(number) : nullptr;
    if (CElemAttachment* element = any ? any->AsElemAttachment() : nullptr) {
        DrawElemAttachment(*element, dc, rect);
        return true;
    }
    CFileAttachment* attachment = any ? any->AsFileAttachment() : nullptr;
    // False tells the caller that nothing was drawn: no document or list, an unknown number, or an
    // attachment of neither kind.
    if (!attachment)
        return false;
    if (attachment->IsShownAsImage()) {
        const auto* picture = dynamic_cast<const CWxAttachmentPicture*>(attachment->GetPictureForDrawing(rect.width, rect.height));
        // An image that cannot be had leaves the box empty but still counts as drawn, so no icon
        // takes its place.
        if (picture)
            DrawPicture(dc, *picture, rect);
        return true;
    }
    // The shared pointer keeps the icon alive while wxIcon, a plain pointer into it, is in use.
    const std::shared_ptr<CAttachmentPicture> icon = attachment->GetIcon();
    const auto* wxIcon = dynamic_cast<const CWxAttachmentPicture*>(icon.get());
    int top = rect.y;
    const int screen = GetScreenPixelsPerInch();
    const wxSize ppi = dc.GetPPI();
    const int iconWidth = screen > 0 ? kAttachmentIconSize * ppi.x / screen : kAttachmentIconSize;
    const int iconHeight = screen > 0 ? kAttachmentIconSize * ppi.y / screen : kAttachmentIconSize;
    // Without a usable icon top stays at the upper edge and the name starts there.
    if (wxIcon && wxIcon->bitmap.IsOk()) {
        const int left = rect.x + (rect.width - iconWidth) / 2;
        DrawPicture(dc, *wxIcon, wxRect(left, top, iconWidth, iconHeight));
        // A copy path means that the bytes lie in the attachment folder. The mark is 11 high and
        // starts 16 above the icon's lower edge, which leaves 5 below it.
        if (!attachment->GetCopyPath().empty())
            DrawFolderMark(dc, left, top + iconHeight - 16);
        top += iconHeight + 4;
    }
    const wxString name = CodePageToWx(attachment->GetDisplayName());
    if (name.empty())
        return true;
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int lineHeight = dc.GetCharHeight();
    for (const wxString& line : WrapName(dc, name, rect.width)) {
        const int width = dc.GetTextExtent(line).x;
        dc.DrawText(line, rect.x + (rect.width - width) / 2, top);
        top += lineHeight;
        if (top >= rect.GetBottom())
            break;
    }
    return true;
}
