// The image view's text tool: a text window over the selection, and the text drawn into the
// picture when it is merged.

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "attachments/RecycleBin.h"
#include "elements/ElemData.h"
#include "elements/ElemTypes.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "images/Dib.h"
#include "images/ImageData.h"
#include "images/ImageText.h"
#include "images/ImagesHost.h"
#include "images/ui/ImageTextView.h"
#include "images/ui/ImageView.h"

namespace {

// Looks at the direct parent only. A parent that is the very bin GetRecycleBin(false) returns does
// not count, so the answer is false for its items.
bool InRecycleBin(CElementData* item)
{
    CElementData* parent = item ? item->GetParentElement() : nullptr;
    return parent && parent->GetTypeCode() == ET_RECYCLE_BIN && parent != GetRecycleBin(false);
}

} // namespace

bool CImageView::UpdateInsertText()
{
    CElementData* item = GetElement();
    return item && !item->IsReadOnlyQuick() && item->GetTypeCode() != ET_COLUMN && !InRecycleBin(item);
}

bool CImageView::InsertText()
{
    CElementData* item = GetElement();
    if (!item || item->GetTypeCode() == ET_COLUMN || InRecycleBin(item)) {
        SafeMessageBox("This command is not allowed in Grid mode", Msg::Ok | Msg::IconInformation);
        return false;
    }
    if (CRect(m_state.Current().tracker.rect).IsRectEmpty()) {
        SafeMessageBox("Use Select tool to specify the area where to insert Text and try again",
                       Msg::Ok | Msg::IconInformation);
        return false;
    }
    // The record is pushed before the floating image is merged and the selection clipped; if it
    // fails, neither has been touched.
    if (!m_state.History().Push(IHK_INSERT_TEXT))
        return false;
    m_commands.MergeFloating(true);
    CRect selection;
    // The selection may reach past the picture: columns 90 to 130 of an image 100 wide become 90
    // to 100. One wholly outside ends up empty and stops the command.
    selection.IntersectRect(m_state.Current().tracker.rect, CRect(CPoint(), m_state.GetImageSize()));
    m_state.Current().tracker.rect = selection;
    if (selection.IsRectEmpty())
        return false;
    CRect window = m_state.ImageToWindowRect(selection);
    // A negative edge means the selection starts in a part scrolled out of view. The window
    // rectangle depends on the origin, so it is computed again after the scroll.
    if (window.left < 0 || window.top < 0) {
        m_state.SetOrigin(0, 0);
        window = m_state.ImageToWindowRect(selection);
    }
    const CSize client = m_state.GetClientSize();
    // Only the part inside the client area gets a text window; a selection still out of view
    // leaves nothing and the new text is discarded.
    window.IntersectRect(window, CRect(0, 0, client.cx, client.cy));
    CImageText* text = ParkNewImageText(item->AsImage());
    if (!text || window.IsRectEmpty()) {
        DiscardImageText(text);
        return false;
    }
    m_pendingText = text;
    m_textView = new CImageTextView(*this, *text, wxRect(window.left, window.top, window.Width(), window.Height()));
    m_textView->SetEditMode(true);
    m_textView->SetActiveEditor(true);
    m_textView->Show();
    m_textView->SetFocus();
    InvalidateImage();
    return true;
}

// Whatever happens to the drawing, the text window is closed and the text discarded; without a
// bitmap or an overlap with the picture, nothing is pasted.
void CImageView::MergeImageText(bool store)
{
    if (!m_pendingText)
        return;
    CImageTextView* view = m_textView;
    CImageText* pending = m_pendingText;
    CDIBitmap* image = m_state.GetCurrentBitmap();
    if (view && image && image->HasPixels()) {
        const wxPoint at = view->GetPosition();
        const wxSize size = view->GetClientSize();
        const CPoint origin = m_state.GetOrigin();
        // Taking off the origin undoes the scroll: a window at 10 with an origin of -40 starts at
        // 50.
        CRect area(at.x - origin.x, at.y - origin.y, at.x - origin.x + size.x, at.y - origin.y + size.y);
        m_state.WindowToImageRect(area);
        const CSize picture = image->GetDimensions();
        CRect target;
        if (target.IntersectRect(area, CRect(0, 0, picture.cx, picture.cy)) && size.x > 0 && size.y > 0) {
            // Sized in image pixels, not window pixels, because it is pasted into the picture one
            // to one.
            wxBitmap drawn(target.Width(), target.Height(), 24);
            {
                // The inner block ends the memory DC, which releases the bitmap before it is
                // converted.
                wxMemoryDC dc(drawn);
                view->RenderInto(dc);
            }
            const wxImage pixels = drawn.ConvertToImage();
            CDIBitmap text;
            const bool made = pixels.IsOk() && text.Create(target.Width(), target.Height(), 24);
            ASSERT(made);
            if (made) {
                const unsigned char* rgb = pixels.GetData();
                for (LONG y = 0; y < target.Height(); ++y) {
                    // The bitmap's rows run from the bottom up while wxImage starts at the top:
                    // with a height of 10, y 0 goes to row 9. The colour order is turned too, from
                    // RGB to BGR.
                    BYTE* row = text.GetRow(target.Height() - 1 - y);
                    for (LONG x = 0; x < target.Width(); ++x, rgb += 3) {
                        row[x * 3] = rgb[2];
                        row[x * 3 + 1] = rgb[1];
                        row[x * 3 + 2] = rgb[0];
                    }
                }
                image->Paste(text, target.left, target.top);
                // Without store the text is only in the current bitmap, and writing the item is
                // left to the caller.
                if (store && !CommitToItem(true))
                    ShowImageMemoryError();
            }
        }
    }
    // Cleared before Destroy, so code that runs while the window goes finds no pending text.
    m_textView = nullptr;
    m_pendingText = nullptr;
    if (view)
        view->Destroy();
    // The text leaves the holding bin with its window.
    DiscardImageText(pending);
    InvalidateImage();
}

void CImageView::EndImageText()
{
    if (!m_pendingText)
        return;
    MergeImageText(true);
    // Merging leaves the selection where it was, so it is emptied separately and the view
    // repainted.
    m_state.Current().tracker.rect.SetRectEmpty();
    InvalidateImage();
    if (m_canvas)
        GetClientWindow()->SetFocus();
}
