/*
 * Keeps the image view's undo history as a row of full state copies with an index marking the live
 * one. Push copies the live record, cuts off the redo states behind it and then trims the oldest
 * records; undo and redo only move the index. Snapshot and RestoreCurrent let a caller try changes
 * on the live record and return to its earlier state without adding a step. Detach and TakeOver
 * move a whole history out and back by swapping, so no bitmap is copied.
 */
#include "images/ImageHistory.h"

#include <new>

#include "foundation/AppUtil.h"
#include "foundation/CompressedImage.h"
#include "images/Dib.h"
#include "images/ImagesHost.h"

namespace {

// Indexed by EImageHistoryKind, so the order must follow the enum. A new kind without a name here
// would leave a null pointer at the end of the table.
constexpr const char* kKindNames[IHK_KIND_COUNT] = {
    "", "Zoom", "Cut", "Paste", "Delete", "Selection", "Crop", "Rotate", "Mirror", "Resize", "Canvas Size",
    "Add Borders", "Adjust", "Black and White", "Quality", "Merge", "Drag", "Drawing", "Painting", "Insert Text",
    "Background Color", "Image Format", "Adjust Color Intensity"};

uint64_t BytesOf(const CDIBitmap* bitmap)
{
    return bitmap ? uint64_t(bitmap->GetHeaderSize()) + bitmap->GetPixelBlockSize() : 0;
}

// An empty source gives an empty bitmap and counts as success. The flag is only ever lowered, so
// the caller sets it to true first.
std::unique_ptr<CDIBitmap> CopyBitmap(const CDIBitmap& source, bool& ok)
{
    auto copy = std::make_unique<CDIBitmap>();
    if (!source.IsEmpty() && !copy->Copy(source))
        ok = false;
    return copy;
}

} // namespace

const char* GetImageHistoryKindName(int kind)
{
    return kind >= 0 && kind < IHK_KIND_COUNT ? kKindNames[kind] : "";
}

CProfileItem::CProfileItem() { Reset(); }

// Defined here because the header only declares the bitmap and compressed image classes, and
// unique_ptr needs the full types to delete them.
CProfileItem::~CProfileItem() = default;

void CProfileItem::Reset()
{
    tracker = CSelectionTracker{};
    originX = originY = 0;
    zoom = 100;
    format = 0;
    kind = IHK_NONE;
    image.reset();
    floating.reset();
    compressed.reset();
}

bool CProfileItem::CopyFrom(const CProfileItem& source)
{
    // Without this test the Reset below would wipe the very record being copied.
    if (&source == this)
        return true;
    Reset();
    bool ok = true;
    try {
        if (source.image)
            image = CopyBitmap(*source.image, ok);
        if (ok && source.floating)
            floating = CopyBitmap(*source.floating, ok);
        if (ok && source.compressed)
            compressed = std::make_unique<CCompressedImage>(*source.compressed);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) {
        Reset();
        return false;
    }
    originX = source.originX;
    originY = source.originY;
    tracker = source.tracker;
    zoom = source.zoom;
    format = source.format;
    kind = source.kind;
    backgroundIndex = source.backgroundIndex;
    return true;
}

uint64_t CProfileItem::GetBitmapBytes() const { return BytesOf(image.get()) + BytesOf(floating.get()); }

CProfileItemArray::CProfileItemArray(int limit, uint64_t byteLimit) : m_limit(limit), m_byteLimit(byteLimit)
{
    Reset();
}

void CProfileItemArray::Reset()
{
    m_records.clear();
    m_records.push_back(std::make_unique<CProfileItem>());
    m_current = 0;
}

bool CProfileItemArray::Push(int kind)
{
    ASSERT(m_current >= 0 && m_current < GetSize());
    std::unique_ptr<CProfileItem> next;
    try {
        next = std::make_unique<CProfileItem>();
        // The room is reserved before anything changes, so the later push_back can't run out of
        // memory once the redo states are gone.
        m_records.reserve(m_records.size() + 1);
    } catch (const std::bad_alloc&) {
        next.reset();
    }
    if (!next || !next->CopyFrom(Current())) {
        ShowImageMemoryError();
        return false;
    }
    next->kind = kind;
    // Drops the redo states: with five records and index 2, three stay, the new one becomes the
    // fourth and the index moves to 3.
    m_records.resize(size_t(m_current) + 1);
    m_records.push_back(std::move(next));
    ++m_current;
    if (GetSize() > m_limit) {
        m_records.erase(m_records.begin());
        // Erasing the first record shifts the others down by one, so the index moves along to stay
        // on the same record.
        --m_current;
    }
    // Photographs fill memory long before 50 steps: forget the oldest states beyond the byte
    // bound, but never the live record and the step before it.
    while (m_current >= 2 && GetBitmapBytes() > m_byteLimit) {
        m_records.erase(m_records.begin());
        --m_current;
    }
    return true;
}

// A record carries the kind of the change that led to it, so undo is named after the live record
// and redo after the one behind it.
int CProfileItemArray::GetUndoKind() const { return m_current < 1 ? IHK_NONE : Current().kind; }

int CProfileItemArray::GetRedoKind() const { return CanRedo() ? At(m_current + 1).kind : IHK_NONE; }

bool CProfileItemArray::StepBack()
{
    if (!CanUndo())
        return false;
    --m_current;
    return true;
}

bool CProfileItemArray::StepOn()
{
    if (!CanRedo())
        return false;
    ++m_current;
    return true;
}

std::unique_ptr<CProfileItem> CProfileItemArray::Snapshot() const
{
    auto copy = std::make_unique<CProfileItem>();
    if (!copy->CopyFrom(Current()))
        return nullptr;
    return copy;
}

// Overwrites the live record in place, so the index and the redo states stay as they are.
bool CProfileItemArray::RestoreCurrent(const CProfileItem& record) { return Current().CopyFrom(record); }

std::unique_ptr<CProfileItemArray> CProfileItemArray::Detach()
{
    auto parked = std::make_unique<CProfileItemArray>(m_limit, m_byteLimit);
    // The swap leaves parked's initial record here for a moment; Reset then replaces it with a
    // fresh one.
    parked->m_records.swap(m_records);
    parked->m_current = m_current;
    Reset();
    return parked;
}

void CProfileItemArray::TakeOver(CProfileItemArray& parked)
{
    // An array that was already taken over has no records, so a second call leaves this history
    // alone.
    if (parked.m_records.empty())
        return;
    m_records.swap(parked.m_records);
    m_current = parked.m_current;
    // After the swap these are the records this array held before, and they are dropped here. The
    // limits of both arrays stay their own.
    parked.m_records.clear();
    parked.m_current = 0;
}

// Counts only the bitmaps; the compressed images are not part of the byte bound.
uint64_t CProfileItemArray::GetBitmapBytes() const
{
    uint64_t total = 0;
    for (const auto& record : m_records)
        total += record->GetBitmapBytes();
    return total;
}

CProfileItem& CProfileItemArray::At(int index)
{
    ASSERT(index >= 0 && index < GetSize());
    // Where the assertion is compiled out, an index outside the range is moved to the nearest end.
    return *m_records[size_t(index < 0 ? 0 : index >= GetSize() ? GetSize() - 1 : index)];
}

const CProfileItem& CProfileItemArray::At(int index) const
{
    ASSERT(index >= 0 && index < GetSize());
    return *m_records[size_t(index < 0 ? 0 : index >= GetSize() ? GetSize() - 1 : index)];
}
