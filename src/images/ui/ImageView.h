#pragma once
// CImageView: the window of an image item (or of a database column's image cell). Its state
// lives in CImageViewState; the window paints the update rectangle from a bitmap cached per
// zoom, scrolls, pans, draws the rubber band and the selection from state, and follows the
// item into and out of edit mode.

#include <memory>

#include <wx/bitmap.h>

#include "images/ImageCommands.h"
#include "images/ImagePaint.h"
#include "images/ImageViewState.h"
#include "views/ui/ElemView.h"

class CImageCanvas;
class CImageText;
class CImageTextView;
class wxDC;
class wxPoint;
class wxUpdateUIEvent;

class CImageView : public CElementView, public IImageViewWindow
{
public:
    struct CICProfileInfo {
        using CProfileItem = ::CProfileItem;
        using CProfileItemArray = ::CProfileItemArray;
    };

    CImageView();
    ~CImageView() override;

    bool CreateViewWindow(CElementView* parentView, bool show) override;
    void OnEnterEdit() override;
    void OnExitEdit() override;
    void OnIdleUpdate() override;

    CImageViewState& GetState() { return m_state; }
    void UpdateLayout(bool redraw);
    void LoadFromItem();
    bool CommitToItem(bool recompress);
    int SetZoom(int zoom, bool force) { return m_state.SetZoom(zoom, force); }
    int GetFitZoom() const { return m_state.GetFitZoom(); }
    void SetOrigin(LONG x, LONG y) { m_state.SetOrigin(x, y); }
    virtual void RecalcDisplaySize() { m_state.RecalcDisplaySize(); }
    CDIBitmap* GetCurrentBitmap() const { return m_state.GetCurrentBitmap(); }
    void WindowToImageRect(RECT& rect) const { m_state.WindowToImageRect(rect); }
    bool GetVisibleImageRect(RECT& rect) const { return m_state.GetVisibleImageRect(rect); }
    void SetTool(int tool);
    int GetTool() const { return m_state.GetTool(); }
    // Zoom In, Zoom Out and Zoom To Actual (commands 32795, 32794, 1310).
    void StepZoom(bool in);
    void ZoomToActual();
    bool OnEditUndo();
    bool OnEditRedo();
    // The selection (image pixels) as the selecting tool leaves it, under a "Selection" record.
    bool SelectImageRect(const RECT& rect);
    void ShowStatusText();
    // The editing menu of the open image at the screen point; the chosen command is sent.
    void ShowEditMenu(const wxPoint& screen);
    // Drops the cached bitmap and repaints (after the current bitmap changed).
    void InvalidateImage();
    void RefreshWindowRect(const RECT& rect);
    // The rubber band being dragged (window pixels, empty when none).
    CRect GetRubberBand() const;
    // Paints the update rectangle (window pixels) of the picture's area into dc.
    void PaintImageArea(wxDC& dc, const RECT& update);
    void ReleaseResources();
    // The editing commands (ImageViewCommands.cpp): false when the view leaves the command, or
    // its state, to the rest of the route.
    CImageEditCommands& GetCommands() { return m_commands; }
    bool RunImageCommand(int command);
    bool UpdateImageCommand(int command, wxUpdateUIEvent& event);

    // The painting tool (ImageViewPaint.cpp): points in window pixels; the pen colour of the
    // palette index (0..15, 16 the palette's default) while the item is being edited.
    void AddStrokePoint(LONG x, LONG y);
    void CommitStroke();
    void SetPenColorIndex(int index);
    bool IsStroking() const { return m_stroke.IsInProgress(); }
    const CPaintStroke& GetStroke() const { return m_stroke; }

    // The text tool (ImageViewText.cpp): a text window over the selection, drawn into the
    // picture (with store written into the item) and discarded when it is merged.
    bool InsertText();
    void MergeImageText(bool store);
    // Escape: the pending text merged and written, the selection emptied, the focus back here.
    void EndImageText();
    bool HasPendingText() const { return m_pendingText != nullptr; }
    CImageTextView* GetTextView() const { return m_textView; }

    // IImageViewWindow
    CSize GetAreaSize() override;
    int GetVerticalBarWidth() override;
    int GetHorizontalBarHeight() override;
    int GetScreenDpi() override;
    bool IsTransparent() override { return false; }
    void ApplyScrollBars(const CImageScrollBars& bars, CSize display, CPoint origin) override;
    void ScrollContents(LONG dx, LONG dy) override;
    void Redraw() override;

protected:
    wxWindow* CreateClientWindow() override;

private:
    friend class CImageCanvas;
    // Mouse activation: false when the click is to be swallowed.
    bool ActivateForClick();
    void MergeFloating();
    // Enters edit mode for an image command; false when the command ends there.
    bool EnterEditModeForCommand(int command);
    void BeginStroke(POINT window, bool shift, bool control);
    // The stroke committed (with a point), written into the item and the window redrawn.
    void FinishStroke();
    bool RunPaintCommand(int command);
    // Whether Insert Text may run: a writable image item outside the Recycle Bins.
    bool UpdateInsertText();
    bool UpdatePaintCommand(int command, wxUpdateUIEvent& event);
    // The stroke's segments so far, over the picture.
    void DrawStrokeFeedback(wxDC& dc);

    CImageViewState m_state;
    CImageEditCommands m_commands{m_state};
    CImageCanvas* m_canvas = nullptr;
    CPaintStroke m_stroke{m_state};
    CImageText* m_pendingText = nullptr;
    CImageTextView* m_textView = nullptr;
    bool m_activating = false;
    bool m_released = false;
    // The item's picture as last loaded or written, to notice a replacement from outside.
    const void* m_knownBytes = nullptr;
    std::size_t m_knownSize = 0;
};

// The view of image items (kind 22), made by the element views' factory.
void RegisterImageViews();
