#include "attachments/ui/AttachmentPainterUi.h"

#include <wx/dc.h>
#include <wx/image.h>

#include <algorithm>
#include <vector>

#include "attachments/Attachment.h"
#include "attachments/ui/AttachmentPictures.h"
#include "document/DocData.h"
#include "foundation/FontUtil.h"
#include "platform/ui/WxText.h"

namespace {

// The display name broken at blanks into lines no wider than width (a long word stays whole).
std::vector<wxString> WrapName(wxDC& dc, const wxString& name, int width)
{
    std::vector<wxString> lines;
    wxString line;
    wxString word;
    const auto flushWord = [&] {
        const wxString joined = line.empty() ? word : line + " " + word;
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
    flushWord();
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
    if (rect.IsEmpty() || !picture.bitmap.IsOk())
        return;
    if (picture.bitmap.GetWidth() == rect.width && picture.bitmap.GetHeight() == rect.height) {
        dc.DrawBitmap(picture.bitmap, rect.x, rect.y, true);
        return;
    }
    if (!picture.scaled.IsOk() || picture.scaled.GetWidth() != rect.width || picture.scaled.GetHeight() != rect.height)
        picture.scaled = wxBitmap(picture.bitmap.ConvertToImage().Scale(rect.width, rect.height, wxIMAGE_QUALITY_HIGH));
    dc.DrawBitmap(picture.scaled, rect.x, rect.y, true);
}

} // namespace

bool CAttachmentPainterUi::Draw(CDocData* doc, int number, wxDC& dc, const wxRect& rect)
{
    auto* list = doc ? dynamic_cast<CAttachmentList*>(doc->GetAttachments()) : nullptr;
    CFileAttachment* attachment = list ? list->FindFile(number) : nullptr;
    if (!attachment)
        return false;
    if (attachment->IsShownAsImage()) {
        const auto* picture = dynamic_cast<const CWxAttachmentPicture*>(attachment->GetPictureForDrawing());
        if (picture)
            DrawPicture(dc, *picture, rect);
        return true;
    }
    const std::shared_ptr<CAttachmentPicture> icon = attachment->GetIcon();
    const auto* wxIcon = dynamic_cast<const CWxAttachmentPicture*>(icon.get());
    int top = rect.y;
    const int screen = GetScreenPixelsPerInch();
    const wxSize ppi = dc.GetPPI();
    const int iconWidth = screen > 0 ? kAttachmentIconSize * ppi.x / screen : kAttachmentIconSize;
    const int iconHeight = screen > 0 ? kAttachmentIconSize * ppi.y / screen : kAttachmentIconSize;
    if (wxIcon && wxIcon->bitmap.IsOk()) {
        const int left = rect.x + (rect.width - iconWidth) / 2;
        DrawPicture(dc, *wxIcon, wxRect(left, top, iconWidth, iconHeight));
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
