#include "images/ImageCommands.h"

#include <algorithm>
#include <utility>

#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/CompressedImage.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "images/BmpFile.h"
#include "images/Dib.h"
#include "images/ImageData.h"
#include "images/ImageViewState.h"
#include "images/ImagesHost.h"
#include "platform/DataSource.h"
#include "platform/PlatformHost.h"
#include "topics/Undo.h"

namespace {

constexpr int kFormatChangeUndoCode = 51;

bool ClipboardHasDib() { return PlatformHost().clipboard.Get().IsClipboardFormatAvailable(CF_DIB); }

bool AskOkCancel(const std::string& text)
{
    return SafeMessageBox(text, Msg::OkCancel | Msg::IconQuestion) == Msg::IdOk;
}

LONG ToImage(LONG window, int zoom) { return zoom > 0 ? LONG(int64_t(window) * 100 / zoom) : window; }

void Redraw(CImageViewState& state)
{
    if (IImageViewWindow* window = state.GetWindow())
        window->Redraw();
}

} // namespace

RECT MovedSelection(const RECT& selection, POINT topLeftWindow, POINT origin, int zoom)
{
    const LONG left = ToImage(topLeftWindow.x - origin.x, zoom);
    const LONG top = ToImage(topLeftWindow.y - origin.y, zoom);
    return RECT{left, top, left + (selection.right - selection.left), top + (selection.bottom - selection.top)};
}

// ---- State of the commands -------------------------------------------------------------------------

bool CImageEditCommands::IsEditModeCommand(int id)
{
    switch (id) {
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_PASTE:
    case ID_IMAGE_PASTE_INTO_SELECTION:
    case ID_IMAGE_IMPORT:
    case ID_DELETE_SELECTION:
    case ID_EDIT_SELECT_ALL:
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
    case ID_PASTE_PLAIN_TEXT:
        return true;
    default:
        return false;
    }
}

bool CImageEditCommands::IsImageCommand(int id)
{
    switch (id) {
    case ID_IMAGE_CROP:
    case ID_IMAGE_ROTATE:
    case ID_IMAGE_MIRROR:
    case ID_IMAGE_BLACK_AND_WHITE:
    case ID_IMAGE_INSERT_TEXT:
    case ID_IMAGE_RESIZE:
    case ID_IMAGE_CANVAS_SIZE:
    case ID_IMAGE_ADD_BORDERS:
    case ID_IMAGE_ADJUST:
    case ID_IMAGE_ADJUST_STORAGE:
    case ID_IMAGE_RED_GREEN_BLUE:
        return true;
    default:
        return false;
    }
}

bool CImageEditCommands::IsItemReadOnly() const
{
    CElementData* item = m_state.GetItem();
    return item && item->IsReadOnly(false);
}

COLORREF CImageEditCommands::GetBackgroundColor() const
{
    CElementData* item = m_state.GetItem();
    return item ? COLORREF(item->GetBackgroundColor()) : COLORREF(0xFFFFFF);
}

bool CImageEditCommands::HasSelection() const { return !CRect(m_state.Current().tracker.rect).IsRectEmpty(); }

bool CImageEditCommands::CanTouchImage() const
{
    const CDIBitmap* bitmap = m_state.GetCurrentBitmap();
    ASSERT(bitmap && bitmap->HasPixels());
    return bitmap && bitmap->HasPixels();
}

CImageCommandState CImageEditCommands::GetCommandState(int id)
{
    CImageCommandState state;
    const bool writable = !IsItemReadOnly();
    if (IsEditModeCommand(id)) {
        if (!m_state.IsEditing())
            return state;
        state.handled = true;
        const bool selection = HasSelection();
        switch (id) {
        case ID_EDIT_CUT:
        case ID_DELETE_SELECTION:
            state.enabled = selection && writable;
            break;
        case ID_EDIT_COPY:
        case ID_EDIT_SELECT_ALL:
            state.enabled = true;
            break;
        case ID_EDIT_PASTE:
            state.enabled = writable && ClipboardHasDib();
            break;
        case ID_IMAGE_PASTE_INTO_SELECTION:
            state.enabled = writable && selection && ClipboardHasDib();
            break;
        case ID_EDIT_UNDO:
            state.enabled = m_state.History().CanUndo() && writable;
            break;
        case ID_EDIT_REDO:
            state.enabled = m_state.History().CanRedo() && writable;
            break;
        case ID_IMAGE_IMPORT:
            state.enabled = writable;
            break;
        default: // Import Images and Insert Text wait for their dialogs; Paste as Plain Text never
            state.enabled = false;
            break;
        }
        return state;
    }
    if (IsImageCommand(id)) {
        state.handled = true;
        // Insert Text comes with the painting commands.
        state.enabled = writable && id != ID_IMAGE_INSERT_TEXT;
        return state;
    }
    if (id == ID_IMAGE_JPG_FORMAT || id == ID_IMAGE_PNG_FORMAT) {
        const int target = id == ID_IMAGE_JPG_FORMAT ? CCompressedImage::CI_JPEG : CCompressedImage::CI_PNG;
        const int format = m_state.Current().format;
        state.handled = true;
        state.enabled = format != 0 && format != target && writable;
        state.checked = format == target;
    }
    return state;
}

bool CImageEditCommands::Execute(int id)
{
    if (IsEditModeCommand(id) && !m_state.IsEditing())
        return false;
    switch (id) {
    case ID_EDIT_CUT:
        Cut();
        return true;
    case ID_EDIT_COPY:
        Copy();
        return true;
    case ID_EDIT_PASTE:
        Paste();
        return true;
    case ID_IMAGE_PASTE_INTO_SELECTION:
        PasteIntoSelection();
        return true;
    case ID_DELETE_SELECTION:
        Delete();
        return true;
    case ID_EDIT_SELECT_ALL:
        SelectAll();
        return true;
    case ID_EDIT_UNDO:
        m_state.Undo();
        return true;
    case ID_EDIT_REDO:
        m_state.Redo();
        return true;
    case ID_IMAGE_CROP:
        Crop();
        return true;
    case ID_IMAGE_ROTATE:
        Rotate();
        return true;
    case ID_IMAGE_MIRROR:
        Mirror();
        return true;
    case ID_IMAGE_BLACK_AND_WHITE:
        BlackAndWhite();
        return true;
    case ID_IMAGE_JPG_FORMAT:
        return ChangeStorageFormat(CCompressedImage::CI_JPEG);
    case ID_IMAGE_PNG_FORMAT:
        return ChangeStorageFormat(CCompressedImage::CI_PNG);
    default:
        return IsEditModeCommand(id) || IsImageCommand(id);
    }
}

// ---- Writing and merging ---------------------------------------------------------------------------

void CImageEditCommands::Commit()
{
    if (!m_state.CommitToItem(true))
        ShowImageMemoryError();
}

void CImageEditCommands::MergeFloating(bool store)
{
    CProfileItem& record = m_state.Current();
    if (!record.floating) {
        if (mergeImageText)
            mergeImageText(store);
        return;
    }
    if (record.image && record.floating->HasPixels()) {
        const CSize size = record.floating->GetDimensions();
        const CSize image = record.image->GetDimensions();
        const CRect floating(record.tracker.rect.left, record.tracker.rect.top, record.tracker.rect.left + size.cx,
                             record.tracker.rect.top + size.cy);
        CRect visible;
        if (visible.IntersectRect(floating, CRect(0, 0, image.cx, image.cy))) {
            if (visible == floating) {
                record.image->Paste(*record.floating, floating.left, floating.top);
            } else {
                CDIBitmap part;
                part.CopyRect(*record.floating, CRect(visible.left - floating.left, visible.top - floating.top,
                                                      visible.right - floating.left, visible.bottom - floating.top));
                record.image->Paste(part, visible.left, visible.top);
            }
            if (store)
                Commit();
        }
    }
    record.floating.reset();
}

bool CImageEditCommands::Escape()
{
    if (!m_state.Current().floating)
        return false;
    if (!m_state.History().Push(IHK_MERGE))
        return true;
    MergeFloating(true);
    m_state.Current().tracker.rect.SetRectEmpty();
    Redraw(m_state);
    return true;
}

// ---- The clipboard -------------------------------------------------------------------------------

bool CImageEditCommands::AcceptClipboardImage(std::unique_ptr<CDIBitmap>& bitmap)
{
    bitmap = std::make_unique<CDIBitmap>();
    const CDIBitmap* current = m_state.GetCurrentBitmap();
    const bool accepted = PasteBitmapFromClipboard(*bitmap) && bitmap->HasPixels() && current &&
                          (current->GetDepth() == 24 ||
                           (bitmap->SameFormat(*current) && bitmap->SameColorTable(*current)));
    if (!accepted) {
        bitmap.reset();
        SafeMessageBox("Incompatible image format.", Msg::Ok | Msg::IconStop);
    }
    return accepted;
}

void CImageEditCommands::Cut() { RemoveSelection("Cutting...", IHK_CUT, true); }

// Cut and Delete: the selection, floating or in the picture, goes (to the clipboard first when
// toClipboard), a picture's part left in the background colour.
void CImageEditCommands::RemoveSelection(const char* busy, int historyKind, bool toClipboard)
{
    if (!HasSelection() || !CanTouchImage())
        return;
    COurWaitCursor wait(busy);
    if (!m_state.History().Push(historyKind))
        return;
    CProfileItem& record = m_state.Current();
    const CRect selection = record.tracker.rect;
    if (record.floating) {
        if (toClipboard)
            CopyBitmapToClipboard(*record.floating, CRect(0, 0, selection.Width(), selection.Height()));
        record.floating.reset();
    } else {
        if (toClipboard)
            CopyBitmapToClipboard(*record.image, selection);
        record.image->FillRect(selection, GetBackgroundColor());
        Commit();
    }
    m_state.Current().tracker.rect.SetRectEmpty();
    Redraw(m_state);
}

void CImageEditCommands::Copy()
{
    if (!CanTouchImage())
        return;
    CProfileItem& record = m_state.Current();
    if (!HasSelection()) {
        const CSize size = record.image->GetDimensions();
        record.tracker.rect = CRect(0, 0, size.cx, size.cy);
    }
    COurWaitCursor wait("Copying...");
    const CRect selection = record.tracker.rect;
    if (record.floating) {
        CopyBitmapToClipboard(*record.floating, CRect(0, 0, selection.Width(), selection.Height()));
    } else {
        CopyBitmapToClipboard(*record.image, selection);
        record.tracker.rect.SetRectEmpty();
    }
    Redraw(m_state);
}

bool CImageEditCommands::Paste()
{
    if (!CanTouchImage())
        return false;
    std::unique_ptr<CDIBitmap> pasted;
    if (!AcceptClipboardImage(pasted))
        return false;
    if (!AskOkCancel("Are you sure you want to paste the Image?"))
        return false;
    COurWaitCursor wait("Pasting...");
    if (!m_state.History().Push(IHK_PASTE))
        return false;
    PlacePastedImage(std::move(pasted));
    return true;
}

bool CImageEditCommands::PasteIntoSelection()
{
    if (!HasSelection() || !CanTouchImage())
        return false;
    std::unique_ptr<CDIBitmap> pasted;
    if (!AcceptClipboardImage(pasted))
        return false;
    if (!AskOkCancel("Are you sure you want to paste the Image?"))
        return false;
    COurWaitCursor wait("Pasting...");
    if (!m_state.History().Push(IHK_PASTE))
        return false;
    CProfileItem& record = m_state.Current();
    const CRect selection = record.tracker.rect;
    if (!pasted->Resize(selection.Width(), selection.Height())) {
        ShowImageMemoryError();
        return false;
    }
    record.floating = std::move(pasted); // an earlier floating image is dropped, not merged
    Redraw(m_state);
    return true;
}

bool CImageEditCommands::PlaceImportedImages(std::vector<CCompressedImage*>& images)
{
    if (images.empty())
        return false;
    bool placed = false;
    if (CanTouchImage()) {
        COurWaitCursor wait("Pasting...");
        if (m_state.History().Push(IHK_PASTE)) {
            auto bitmap = std::make_unique<CDIBitmap>();
            if (images.front()->Decompress(*bitmap)) {
                PlacePastedImage(std::move(bitmap));
                placed = true;
            }
        }
    }
    for (CCompressedImage* image : images)
        delete image;
    images.clear();
    return placed;
}

void CImageEditCommands::PlacePastedImage(std::unique_ptr<CDIBitmap> bitmap)
{
    if (!bitmap || !bitmap->HasPixels() || !CanTouchImage())
        return;
    const CSize pasted = bitmap->GetDimensions();
    if (AskOkCancel("Do you want to change canvas size?")) {
        CDIBitmap& image = *m_state.Current().image;
        const CSize size = image.GetDimensions();
        if (image.ChangeCanvas(0, int(pasted.cy - size.cy), 0, int(pasted.cx - size.cx), GetBackgroundColor())) {
            m_state.RecalcDisplaySize();
            m_state.SetOrigin(0, 0);
        } else {
            ShowImageMemoryError();
        }
    }
    MergeFloating(true);
    CProfileItem& record = m_state.Current();
    const int zoom = m_state.GetZoom();
    const LONG left = m_state.IsScrollingHorizontally() ? ToImage(-record.originX, zoom) : 0;
    const LONG top = m_state.IsScrollingVertically() ? ToImage(-record.originY, zoom) : 0;
    const CSize size = record.image->GetDimensions();
    CRect selection;
    selection.IntersectRect(CRect(left, top, left + pasted.cx, top + pasted.cy), CRect(0, 0, size.cx, size.cy));
    record.tracker.rect = selection;
    record.floating = std::move(bitmap);
    Redraw(m_state);
}

void CImageEditCommands::Delete() { RemoveSelection("Deleting...", IHK_DELETE, false); }

void CImageEditCommands::SelectAll()
{
    if (!CanTouchImage())
        return;
    if (HasSelection()) {
        if (!m_state.History().Push(IHK_SELECTION))
            return;
        MergeFloating(true);
    }
    m_state.SetToolValue(IMAGE_TOOL_SELECT);
    const CSize size = m_state.GetImageSize();
    m_state.Current().tracker.rect = CRect(0, 0, size.cx, size.cy);
    Redraw(m_state);
}

// ---- The whole picture ---------------------------------------------------------------------------

bool CImageEditCommands::Crop()
{
    if (!HasSelection()) {
        SafeMessageBox("Use Select tool to specify the area to crop and try again", Msg::Ok | Msg::IconInformation);
        return false;
    }
    if (!CanTouchImage())
        return false;
    COurWaitCursor wait("Cropping...");
    if (!m_state.History().Push(IHK_CROP))
        return false;
    MergeFloating(false);
    CProfileItem& record = m_state.Current();
    record.image->CropTo(record.tracker.rect);
    Commit();
    m_state.Current().tracker.rect.SetRectEmpty();

    int setting = m_state.GetZoomSetting();
    if (setting != -1 && setting < 100) {
        setting = -1;
        m_state.PutZoomSetting(setting);
    }
    if (setting == -1)
        m_state.SetZoom(m_state.GetFitZoom(), false);
    m_state.RecalcDisplaySize();
    const CSize client = m_state.GetClientSize();
    const CSize display = m_state.GetDisplaySize();
    m_state.SetOrigin(client.cx / 2 - display.cx / 2, client.cy / 2 - display.cy / 2);
    return true;
}

void CImageEditCommands::ScrollAfterTurn(bool mirrored, CSize oldDisplay, CPoint oldOrigin)
{
    // The point of the image at the window's centre stays in view: turned a quarter to the
    // left, (x, y) goes to (y, width - 1 - x); mirrored, to (width - 1 - x, y).
    const CSize client = m_state.GetClientSize();
    const LONG cx = client.cx / 2 - oldOrigin.x;
    const LONG cy = client.cy / 2 - oldOrigin.y;
    const LONG nx = mirrored ? oldDisplay.cx - cx - 1 : cy;
    const LONG ny = mirrored ? cy : oldDisplay.cx - cx - 1;
    m_state.SetOrigin(client.cx / 2 - nx, client.cy / 2 - ny);
}

bool CImageEditCommands::Turn(bool mirror)
{
    if (!CanTouchImage())
        return false;
    COurWaitCursor wait(mirror ? "Mirroring..." : "Rotating...");
    if (!m_state.History().Push(mirror ? IHK_MIRROR : IHK_ROTATE))
        return false;
    const CSize display = m_state.GetDisplaySize();
    const CPoint origin = m_state.GetOrigin();
    MergeFloating(false);
    if (!(mirror ? m_state.Current().image->Mirror() : m_state.Current().image->Rotate(270)))
        ShowImageMemoryError();
    Commit();
    m_state.Current().tracker.rect.SetRectEmpty();
    m_state.RecalcDisplaySize();
    ScrollAfterTurn(mirror, display, origin);
    return true;
}

bool CImageEditCommands::Rotate() { return Turn(false); }

bool CImageEditCommands::Mirror() { return Turn(true); }

bool CImageEditCommands::BlackAndWhite()
{
    if (!CanTouchImage())
        return false;
    COurWaitCursor wait("Converting to Black and White...");
    if (!m_state.History().Push(IHK_BLACK_AND_WHITE))
        return false;
    MergeFloating(false);
    m_state.Current().image->MakeBlackAndWhite();
    Commit();
    m_state.Current().tracker.rect.SetRectEmpty();
    Redraw(m_state);
    return true;
}

bool CImageEditCommands::ChangeStorageFormat(int format)
{
    CElementData* item = m_state.GetItem();
    const int current = m_state.Current().format;
    if ((item && item->IsReadOnly(true)) || current == 0 || current == format)
        return false;
    COurWaitCursor wait("Changing Image format...");
    if (m_state.IsEditing()) {
        if (!m_state.History().Push(IHK_IMAGE_FORMAT))
            return true;
        MergeFloating(false);
        m_state.Current().format = format;
        Commit();
        Redraw(m_state);
        return true;
    }
    CImageData* image = item ? item->AsImage() : nullptr;
    if (!image)
        return true;
    ++KeepRedoCount;
    CUndo* undo = RecordUndoSnapshot(item, kFormatChangeUndoCode);
    --KeepRedoCount;
    CCompressedImage converted(image->GetCompressedImage());
    const bool done = format == CCompressedImage::CI_JPEG ? converted.ConvertToJpeg() : converted.ConvertToPng();
    if (!done) {
        if (undo)
            RemoveUndoRecord(undo, true);
        return true;
    }
    {
        CElementAutoLock lock(item);
        item->SetChanged(true, true);
        image->SetCompressedImage(converted, false);
    }
    ClearRedoList();
    m_state.LoadFromItem();
    Redraw(m_state);
    m_state.RecalcDisplaySize();
    ElementsHost().selector.Get().RefreshSelectorLine(item);
    return true;
}

// ---- Mouse gestures ------------------------------------------------------------------------------

bool CImageEditCommands::HitsSelection(POINT window) const
{
    if (!HasSelection())
        return false;
    return m_state.ImageToWindowRect(m_state.Current().tracker.rect).PtInRect(window);
}

bool CImageEditCommands::BeginDrag()
{
    if (!HasSelection() || !CanTouchImage())
        return false;
    if (!m_state.History().Push(IHK_DRAG))
        return false;
    CProfileItem& record = m_state.Current();
    m_dragStart = record.tracker.rect;
    if (!record.floating) {
        auto lifted = std::make_unique<CDIBitmap>();
        lifted->CopyRect(*record.image, record.tracker.rect);
        if (!lifted->HasPixels()) {
            ShowImageMemoryError();
            return false;
        }
        record.floating = std::move(lifted);
        record.image->FillRect(record.tracker.rect, GetBackgroundColor());
        Commit(); // the hole is stored at once
    }
    return true;
}

void CImageEditCommands::DragTo(POINT topLeftWindow)
{
    CProfileItem& record = m_state.Current();
    record.tracker.rect = MovedSelection(record.tracker.rect, topLeftWindow, m_state.GetOrigin(), m_state.GetZoom());
    Redraw(m_state);
}

void CImageEditCommands::EndDrag(POINT topLeftWindow)
{
    CProfileItem& record = m_state.Current();
    record.tracker.rect = MovedSelection(record.tracker.rect, topLeftWindow, m_state.GetOrigin(), m_state.GetZoom());
    const CSize size = m_state.GetImageSize();
    CRect overlap;
    if (!overlap.IntersectRect(record.tracker.rect, CRect(0, 0, size.cx, size.cy))) {
        record.floating.reset();
        record.tracker.rect.SetRectEmpty();
    }
    Redraw(m_state);
}

void CImageEditCommands::CancelDrag()
{
    m_state.Current().tracker.rect = m_dragStart;
    Redraw(m_state);
}

void CImageEditCommands::BeginNewSelection()
{
    if (!m_state.History().Push(IHK_SELECTION))
        return;
    MergeFloating(true);
    m_state.Current().tracker.rect.SetRectEmpty();
}

void CImageEditCommands::EndNewSelection(const RECT& band, bool cancelled)
{
    CProfileItem& record = m_state.Current();
    record.tracker.rect.SetRectEmpty();
    CRect rect = band;
    rect.NormalizeRect();
    if (!cancelled && !rect.IsRectEmpty()) {
        CRect inside;
        if (inside.IntersectRect(rect, m_state.GetImageWindowRect())) {
            const CPoint origin = m_state.GetOrigin();
            inside.OffsetRect(-origin.x, -origin.y);
            m_state.WindowToImageRect(inside);
            const CSize size = m_state.GetImageSize();
            CRect selection;
            if (selection.IntersectRect(inside, CRect(0, 0, size.cx, size.cy)))
                record.tracker.rect = selection;
        }
    }
    Redraw(m_state);
}
