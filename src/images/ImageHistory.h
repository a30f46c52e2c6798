#pragma once
// The image view's own undo and redo: a history of complete view states. The record at the
// current index is the live state; every change first pushes a deep copy of it. At most 50
// records are kept, and their bitmaps together stay within a byte bound (the live record and
// one undo step are always kept).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Types.h"

class CDIBitmap;
class CCompressedImage;

// What produced a record; the names show in the status bar and the Undo and Redo texts.
enum EImageHistoryKind : int {
    IHK_NONE = 0, IHK_ZOOM, IHK_CUT, IHK_PASTE, IHK_DELETE, IHK_SELECTION, IHK_CROP, IHK_ROTATE, IHK_MIRROR,
    IHK_RESIZE, IHK_CANVAS_SIZE, IHK_ADD_BORDERS, IHK_ADJUST, IHK_BLACK_AND_WHITE, IHK_QUALITY, IHK_MERGE,
    IHK_DRAG, IHK_DRAWING, IHK_PAINTING, IHK_INSERT_TEXT, IHK_BACKGROUND_COLOR, IHK_IMAGE_FORMAT,
    IHK_ADJUST_COLOR_INTENSITY, IHK_KIND_COUNT
};
const char* GetImageHistoryKindName(int kind);

// The dotted selection frame: its rectangle in image pixels (empty when nothing is selected).
struct CSelectionTracker {
    CRect rect;
    int handleSize = 0;
    CSize minimumSize{4, 4};
};

class CProfileItem
{
public:
    CProfileItem();
    ~CProfileItem();
    CProfileItem(const CProfileItem&) = delete;
    CProfileItem& operator=(const CProfileItem&) = delete;

    // Selection emptied, origin (0, 0), zoom 100, format and kind 0, bitmaps and the compressed
    // image gone; the background colour index stays.
    void Reset();
    // Deep copy of source; false (this reset) when a bitmap's memory is not there.
    bool CopyFrom(const CProfileItem& source);
    // Bytes of the two bitmaps.
    uint64_t GetBitmapBytes() const;

    CSelectionTracker tracker;
    LONG originX = 0;
    LONG originY = 0;
    int zoom = 100;
    int format = 0; // 0 not yet known, 1 JPEG, 2 PNG
    int backgroundIndex = 0;
    std::unique_ptr<CDIBitmap> image;
    std::unique_ptr<CDIBitmap> floating;
    int kind = IHK_NONE;
    std::unique_ptr<CCompressedImage> compressed;
};

class CProfileItemArray
{
public:
    static constexpr int kDefaultLimit = 50;
    static constexpr uint64_t kDefaultByteLimit = uint64_t{1} << 30;

    explicit CProfileItemArray(int limit = kDefaultLimit, uint64_t byteLimit = kDefaultByteLimit);

    // One reset record, current index 0.
    void Reset();
    // Copies the current record into a new one of the kind, which becomes current; the redo
    // states go, and the oldest states beyond the limits. Without memory shows "Memory error"
    // and changes nothing (false).
    bool Push(int kind);
    int GetUndoKind() const;
    int GetRedoKind() const;
    bool CanUndo() const { return m_current > 0; }
    bool CanRedo() const { return m_current + 1 < GetSize(); }
    // Moves the current index one back or on; false at either end.
    bool StepBack();
    bool StepOn();
    // A deep copy of the current record (null without memory), and its way back.
    std::unique_ptr<CProfileItem> Snapshot() const;
    bool RestoreCurrent(const CProfileItem& record);
    // All records and the current index move into a new array; this keeps one reset record.
    std::unique_ptr<CProfileItemArray> Detach();
    // Takes over the records and the current index of parked, which is left empty.
    void TakeOver(CProfileItemArray& parked);

    int GetSize() const { return int(m_records.size()); }
    int GetCurrentIndex() const { return m_current; }
    int GetLimit() const { return m_limit; }
    uint64_t GetBitmapBytes() const;
    CProfileItem& Current() { return At(m_current); }
    const CProfileItem& Current() const { return At(m_current); }
    CProfileItem& At(int index);
    const CProfileItem& At(int index) const;

private:
    std::vector<std::unique_ptr<CProfileItem>> m_records;
    int m_current = 0;
    int m_limit;
    uint64_t m_byteLimit;
};
