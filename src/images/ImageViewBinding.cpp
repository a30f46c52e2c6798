// The image view's binding to its item: reading and writing the picture, the zoom setting and
// the background colour, and the program-level undo step of a stay in edit mode.

#include <memory>

#include "cells/CellProperty.h"
#include "database/CellLocator.h"
#include "database/ColumnData.h"
#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/CompressedImage.h"
#include "foundation/WaitCursor.h"
#include "images/Dib.h"
#include "images/ImageData.h"
#include "images/ImageViewState.h"
#include "topics/Undo.h"

namespace {

constexpr int kItemPane = 2;
constexpr int kEditStayUndoCode = 5;
constexpr int kJpegQuality = 100;

// Program-wide: the item that entered edit mode through its image view, the history parked
// while its window is made again, and the undo step of the stay.
CElementData* g_editingMarker = nullptr;
std::unique_ptr<CProfileItemArray> g_parkedHistory;
// Not owned here: RecordUndoSnapshot supplies it, and EndEditStay either hands it to
// RemoveUndoRecord or just forgets it.
CUndo* g_editStayUndo = nullptr;

// A static object, because GetItemImage hands it out by reference and the reference must outlive
// the call.
const CCompressedImage& EmptyImage()
{
    static const CCompressedImage empty;
    return empty;
}

// Whatever is not PNG, the unset format 0 included, is written as JPEG.
CCompressedImage::Kind KindOfFormat(int format)
{
    return format == CCompressedImage::CI_PNG ? CCompressedImage::CI_PNG : CCompressedImage::CI_JPEG;
}

// Finds the size by compressing into a temporary that is then dropped, so it costs a full
// compression. No pixels or a failed compression give 0.
uint32_t MeasureCompressed(const CDIBitmap* bitmap, int format)
{
    if (!bitmap || !bitmap->HasPixels())
        return 0;
    CCompressedImage measured;
    if (!measured.Compress(*bitmap, KindOfFormat(format), kJpegQuality, false))
        return 0;
    return uint32_t(measured.GetSize());
}

} // namespace

const CCompressedImage& CImageViewState::GetItemImage()
{
    if (!m_item)
        return EmptyImage();
    if (CColumnData* column = m_item->AsColumn()) {
        CCellLocator cell = column->LocateCurrentCell(0);
        if (!cell.IsValid())
            return EmptyImage();
        CCellProperty& value = cell.GetProperty();
        ASSERT(value.IsImageCell());
        // Reading marks the cell as holding an image value before its image is taken, so this
        // getter changes the cell.
        value.SetValueType(CVT_IMAGE, false);
        value.SetHasValue(true);
        return value.GetImage();
    }
    if (CImageData* image = m_item->AsImage())
        return image->GetCompressedImage();
    ASSERT_FAILED();
    return EmptyImage();
}

void CImageViewState::PutItemImage(const CCompressedImage& image)
{
    if (!m_item)
        return;
    if (CColumnData* column = m_item->AsColumn()) {
        CCellLocator cell = column->LocateCurrentCell(0);
        if (!cell.IsValid())
            return;
        // The change is made on a copy of the whole property, which then replaces the cell's own;
        // the cell's other settings travel along with it.
        CCellProperty copy(cell.GetPropertyConst());
        copy.SetImage(image, true);
        cell.SetProperty(copy, 2);
        return;
    }
    if (CImageData* item = m_item->AsImage())
        item->SetCompressedImage(image, false);
}

// -1 stands for the fit zoom, and is also the answer without an item or a valid cell. GetItemZoom
// turns it into an actual percentage.
int CImageViewState::GetZoomSetting()
{
    if (!m_item)
        return -1;
    if (CColumnData* column = m_item->AsColumn()) {
        CCellLocator cell = column->LocateCurrentCell(0);
        return cell.IsValid() ? cell.GetPropertyConst().GetImageZoom() : -1;
    }
    if (CImageData* image = m_item->AsImage())
        return image->GetImageProperty().GetImageZoom();
    return -1;
}

void CImageViewState::PutZoomSetting(int setting)
{
    if (!m_item)
        return;
    if (CColumnData* column = m_item->AsColumn()) {
        CCellLocator cell = column->LocateCurrentCell(0);
        if (!cell.IsValid())
            return;
        CCellProperty copy(cell.GetPropertyConst());
        copy.SetImageZoom(setting);
        cell.SetProperty(copy, 2);
        return;
    }
    if (CImageData* image = m_item->AsImage()) {
        image->GetImageProperty().SetImageZoom(setting);
        image->SetChanged(true, true);
    }
}

int CImageViewState::GetItemZoom()
{
    const int setting = GetZoomSetting();
    return setting == -1 ? GetFitZoom() : setting;
}

void CImageViewState::LoadFromItem()
{
    const CCompressedImage& stored = GetItemImage();
    auto compressed = std::make_unique<CCompressedImage>(stored);
    auto bitmap = std::make_unique<CDIBitmap>();
    // An empty or unreadable picture is shown as one white pixel, so the view has a bitmap to
    // measure and draw. The record still gets the item's own compressed bytes below, so a commit
    // without recompressing does not write the white pixel.
    if (stored.IsEmpty() || !compressed->Decompress(*bitmap) || !bitmap->HasPixels()) {
        bitmap = std::make_unique<CDIBitmap>();
        if (bitmap->Create(1, 1, 24))
            bitmap->GetPixels()[0] = bitmap->GetPixels()[1] = bitmap->GetPixels()[2] = 0xFF;
    }
    m_history.Reset();
    CProfileItem& record = Current();
    record.format = compressed->GetKind();
    record.image = std::move(bitmap);
    record.compressed = std::move(compressed);
    record.backgroundIndex = m_item ? m_item->GetBackgroundColorIndex() : 0;
    m_storageSize = uint32_t(record.compressed->GetSize());
    // Forced, since the display size has to be worked out for the new bitmap even when the zoom
    // number stays the same.
    SetZoom(GetItemZoom(), true);
}

// Pass true after the pixels changed and false when the record's compressed bytes already match
// them, as StepHistory does. A failed compression returns before the record or the item is
// touched.
bool CImageViewState::CommitToItem(bool recompress)
{
    CProfileItem& record = Current();
    if (recompress && record.image) {
        // An edit that gave back pixels some record already holds in this format (turned four
        // times, cropped to the whole, dropped in place) writes those bytes again: no new
        // generation of JPEG loss.
        const CCompressedImage* same = nullptr;
        for (int i = 0; i < m_history.GetSize() && !same; ++i) {
            const CProfileItem& other = m_history.At(i);
            // The record itself is left out: its pixels would trivially match, and its old bytes
            // would be taken for the edited picture.
            if (&other != &record && other.compressed && other.image && other.format == record.format &&
                other.compressed->GetKind() == KindOfFormat(record.format) &&
                SameBitmapPixels(*other.image, *record.image))
                same = other.compressed.get();
        }
        auto compressed = std::make_unique<CCompressedImage>();
        if (same)
            compressed->CopyFrom(*same);
        else if (!compressed->Compress(*record.image, KindOfFormat(record.format), kJpegQuality, false))
            return false;
        record.compressed = std::move(compressed);
        if (record.format == 0)
            record.format = CCompressedImage::CI_JPEG;
    }
    if (m_item) {
        CElementAutoLock lock(m_item);
        // The zoom setting is read before the image is put and written back after it, so replacing
        // the picture leaves the setting as it was.
        const int zoom = GetZoomSetting();
        m_item->SetChanged(true, true);
        PutItemImage(record.compressed ? *record.compressed : EmptyImage());
        // The low five bits can give 0 to 31, but just 0 to 16 are passed on; a larger index
        // leaves the item's colour alone.
        const int background = record.backgroundIndex & 0x1F;
        // The element's own setter: the image item's would push a history record of its own.
        if (background != m_item->GetBackgroundColorIndex() && background <= 16)
            m_item->CElementData::SetBackgroundColor(background);
        PutZoomSetting(zoom);
    }
    m_storageSize = record.compressed ? uint32_t(record.compressed->GetSize())
                                      : MeasureCompressed(record.image.get(), record.format);
    return true;
}

void CImageViewState::UpdateStorageSize(const CCompressedImage* image)
{
    // Takes the cheapest source first: the given image, then the record's bytes, and a trial
    // compression when there are neither.
    if (image)
        m_storageSize = uint32_t(image->GetSize());
    else if (Current().compressed)
        m_storageSize = uint32_t(Current().compressed->GetSize());
    else
        m_storageSize = MeasureCompressed(Current().image.get(), Current().format);
}

bool CImageViewState::IsEditing() const
{
    return m_item && CElementData::CurrentElement == m_item &&
           ElementsHost().application.Get().GetActivePane() == kItemPane;
}

std::string CImageViewState::StepHistory(bool back)
{
    // Read before the step, which changes the current record: undo names the edit being left, redo
    // the one about to be restored.
    const int kind = back ? Current().kind : m_history.GetRedoKind();
    if (!(back ? m_history.StepBack() : m_history.StepOn()))
        return {};
    CommitToItem(false);
    // The display size and bars must be renewed first, because SetOrigin limits the stored origin
    // by them.
    RecalcDisplaySize();
    SetOrigin(Current().originX, Current().originY);
    const std::string name = GetImageHistoryKindName(kind);
    SetStatusText(name + (back ? " undone" : " redone"));
    // An empty result means there was no step to take, so a step without a name answers with a
    // space.
    return name.empty() ? std::string(" ") : name;
}

std::string CImageViewState::Undo() { return StepHistory(true); }

std::string CImageViewState::Redo() { return StepHistory(false); }

void CImageViewState::BeginEditStay()
{
    g_editingMarker = m_item;
    // Raised just around the snapshot. What happens to the redo list is settled in EndEditStay,
    // which clears it unless the item ended up the same as the snapshot.
    ++KeepRedoCount;
    g_editStayUndo = m_item ? RecordUndoSnapshot(m_item, kEditStayUndoCode) : nullptr;
    --KeepRedoCount;
}

void CImageViewState::EndEditStay()
{
    // The snapshot's kept copy is compared with the item. If they are equal, the stay changed
    // nothing and its undo step is taken out again.
    CElementData* kept = g_editStayUndo ? g_editStayUndo->GetKept() : nullptr;
    if (g_editStayUndo && kept && m_item && m_item->IsSameAs(kept))
        RemoveUndoRecord(g_editStayUndo, true);
    else
        ClearRedoList();
    if (m_item)
        m_item->GetDisplayLabel(true);
    g_editingMarker = nullptr;
    g_editStayUndo = nullptr;
}

void CImageViewState::ParkHistory()
{
    // Parks for the marked item alone, and does not replace a history that is already waiting.
    if (m_item && g_editingMarker == m_item && !g_parkedHistory)
        g_parkedHistory = m_history.Detach();
}

bool CImageViewState::TakeParkedHistory()
{
    // The parked history can be taken once. It is dropped below whether or not it was used, and a
    // refusal also clears the marker, so a later ParkHistory does nothing until BeginEditStay sets
    // it again.
    const bool take = m_item && g_editingMarker == m_item && g_parkedHistory && IsEditing() && !m_item->AsColumn();
    if (take) {
        m_history.TakeOver(*g_parkedHistory);
        UpdateStorageSize(nullptr);
    } else {
        g_editingMarker = nullptr;
    }
    g_parkedHistory.reset();
    return take;
}

// Leaves the editing marker as it is, unlike a refused take.
void CImageViewState::ClearParkedHistory() { g_parkedHistory.reset(); }

CElementData* CImageViewState::GetEditingMarker() { return g_editingMarker; }
