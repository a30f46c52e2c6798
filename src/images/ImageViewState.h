#pragma once
// The image view's state without its window: the history whose current record holds what is
// shown, the relation of image and window pixels, the zoom, the scroll bars and the origin, and
// the binding to the item (an image item, or the current image cell of a database column).
// The window answers IImageViewWindow and tells the state its area.

#include <cstdint>
#include <memory>
#include <string>

#include "images/ImageHistory.h"
#include "platform/Types.h"

class CCompressedImage;
class CDIBitmap;
class CElementData;
class CUndo;

struct CImageScrollBars {
    bool horizontal = false;
    bool vertical = false;
    LONG pageWidth = 0;
    LONG pageHeight = 0;
};

// What the state asks of its window; a state without one is a view that never gets a window.
class IImageViewWindow
{
public:
    virtual ~IImageViewWindow() = default;
    // The area as it would be without scroll bars, and the bars' thickness.
    virtual CSize GetAreaSize() = 0;
    virtual int GetVerticalBarWidth() = 0;
    virtual int GetHorizontalBarHeight() = 0;
    virtual int GetScreenDpi() = 0;
    // Whether the item is drawn over what lies behind it (no bars, the element view paints).
    virtual bool IsTransparent() = 0;
    virtual void ApplyScrollBars(const CImageScrollBars& bars, CSize display, CPoint origin) = 0;
    // The picture moved by (dx, dy) window pixels; the zoom or the bitmap changed.
    virtual void ScrollContents(LONG dx, LONG dy) = 0;
    virtual void Redraw() = 0;
};

enum EImageTool : int { IMAGE_TOOL_SCROLL = 0, IMAGE_TOOL_SELECT = 1, IMAGE_TOOL_PAINT = 3 };

class CImageViewState
{
public:
    static constexpr int kMinZoom = 5;
    static constexpr int kMaxZoom = 5000;
    static constexpr int kMaxStepZoom = 500;

    CImageViewState();
    ~CImageViewState();
    CImageViewState(const CImageViewState&) = delete;
    CImageViewState& operator=(const CImageViewState&) = delete;

    void SetWindow(IImageViewWindow* window);
    IImageViewWindow* GetWindow() const { return m_window; }

    CProfileItemArray& History() { return m_history; }
    CProfileItem& Current() { return m_history.Current(); }
    const CProfileItem& Current() const { return m_history.Current(); }
    // The image bitmap of the current record (null before loading).
    CDIBitmap* GetCurrentBitmap() const;
    CSize GetImageSize() const;

    // Coordinates (origin subtracted before the rectangle conversion).
    CPoint ImageToWindow(POINT point) const;
    CPoint WindowToImage(POINT point) const;
    void WindowToImageRect(RECT& rect) const;
    CRect ImageToWindowRect(const RECT& rect) const;
    // The window rectangle of the visible part of the image in whole image pixels.
    bool GetVisibleImageRect(RECT& rect) const;
    // Of an update rectangle: the image pixels to draw and where; false when nothing.
    bool GetPaintRects(const RECT& update, RECT& source, RECT& destination) const;
    // The image's window rectangle (origin to origin + display size).
    CRect GetImageWindowRect() const;
    // The client area with the shown bars taken off (the window's area without a window: 0 x 0).
    CSize GetClientSize() const;

    int GetZoom() const { return Current().zoom; }
    int GetFitZoom() const;
    // Clamped to 5..5000 with a trace; keeps the image point under the window's centre there.
    int SetZoom(int zoom, bool force);
    // The zoom a step in or out from zoom gives, with the fit zoom a stop on the way.
    static int NextStepZoom(int zoom, int fit, bool in);
    // Applies a step; answers the zoom setting to store (-1 when it landed on a fit zoom other
    // than 100).
    int StepZoom(bool in);
    void RecalcDisplaySize();
    CSize GetDisplaySize() const { return m_display; }
    const CImageScrollBars& UpdateScrollBars();
    const CImageScrollBars& GetScrollBars() const { return m_bars; }
    void SetOrigin(LONG x, LONG y);
    CPoint GetOrigin() const { return {Current().originX, Current().originY}; }
    bool IsScrollingHorizontally() const { return m_scrollH; }
    bool IsScrollingVertically() const { return m_scrollV; }
    // "Zoom:%s%ld%% Size:%dx%d" with "Fit" for the setting -1.
    std::string GetStatusText(int zoomSetting) const;

    int GetTool() const { return m_tool; }
    void SetToolValue(int tool) { m_tool = tool; }

    // ---- The item (ImageViewBinding.cpp) ----
    void AttachItem(CElementData* item) { m_item = item; }
    CElementData* GetItem() const { return m_item; }
    // The item's compressed image (a shared empty one for a cell that does not resolve).
    const CCompressedImage& GetItemImage();
    void PutItemImage(const CCompressedImage& image);
    // The item's zoom setting: a percentage, or -1 for fit (also when none is stored).
    int GetZoomSetting();
    void PutZoomSetting(int setting);
    // Decodes the item's picture into a history of one record and applies its zoom.
    void LoadFromItem();
    // Writes the current record into the item, keeping its zoom setting; with recompress the
    // bitmap is encoded first, unless it equals the bitmap of a record of the same format
    // whose bytes then go back unchanged. False when encoding failed (nothing written).
    bool CommitToItem(bool recompress);
    void UpdateStorageSize(const CCompressedImage* image);
    uint32_t GetStorageSize() const { return m_storageSize; }
    // The zoom the item asks for: its percentage, or the fit zoom.
    int GetItemZoom();
    // Whether the item is the current item and in edit mode.
    bool IsEditing() const;

    // Undo and redo inside the view: the name of the kind stepped over, empty when refused.
    std::string Undo();
    std::string Redo();

    // Edit mode: one program undo step a stay; dropped again when the item did not change.
    void BeginEditStay();
    void EndEditStay();
    // The history parked while the window of the item being edited is made again.
    void ParkHistory();
    bool TakeParkedHistory();
    static void ClearParkedHistory();
    static CElementData* GetEditingMarker();
    // The state of the item's view that has a window; null when none.
    static CImageViewState* FindShown(const CElementData* item);

    // The painting pen's colour: 0..15 from the palette, 16 the palette's default colour.
    int GetPenColorIndex() const { return m_penColorIndex; }
    void SetPenColorIndex(int index);

private:
    std::string StepHistory(bool back);

    IImageViewWindow* m_window = nullptr;
    CElementData* m_item = nullptr;
    CProfileItemArray m_history;
    CSize m_display;
    CImageScrollBars m_bars;
    bool m_scrollH = false;
    bool m_scrollV = false;
    bool m_updatingBars = false;
    int m_tool = IMAGE_TOOL_SCROLL;
    uint32_t m_storageSize = 0;
    int m_penColorIndex = 16;
};

// Nearest-pixel scaling of part of the image: the display rectangle (display pixels, the image's
// top-left corner at 0, 0) at the zoom into rows of RGB bytes, top row first, width × 3 a row.
void RenderZoomedRegion(const CDIBitmap& bitmap, int zoom, const RECT& display, BYTE* rgb);

// Whether two bitmaps hold the same pixels (size first, then bytes, to the first difference).
bool SameBitmapPixels(const CDIBitmap& a, const CDIBitmap& b);
