#pragma once
// A push button drawn flat: an edge only while the pointer is over it (raised) or while it is
// pressed (sunken); a picture from an image list or a bitmap, a caption, and an optional repeat of
// its command while held. Clicks are queued to the owner as wxEVT_BUTTON with the control id.

#include <wx/bitmap.h>
#include <wx/imaglist.h>
#include <wx/timer.h>
#include <wx/window.h>

// Takes the mouse unless the window has it. The toolkit cannot grab for a window that has no
// drawing window yet (just made, or just moved to another parent): it then goes without.
inline void TakeMouse(wxWindow& window)
{
    if (!window.HasCapture() && window.GTKGetDrawingWindow())
        window.CaptureMouse();
}

class CFlatButton : public wxWindow
{
public:
    CFlatButton() = default;
    ~CFlatButton() override;

    bool Create(wxWindow* parent, int id, const wxRect& rect = wxRect(), const wxString& caption = wxString());

    void SetImageList(wxImageList* imageList, int index);
    void SetBitmaps(const wxBitmap* bitmap, const wxBitmap* mask);
    // The window that receives the commands; none: the parent.
    void SetOwnerWindow(wxWindow* owner) { m_owner = owner; }
    wxSize GetImageSize() const;
    wxSize GetIdealSize();

    // Set directly by the owners after creation.
    bool hot = false;
    bool pressed = false;
    bool outline = true;
    bool latched = false;
    bool useBackColor = false;
    wxColour backColor;
    bool useTextColor = false;
    wxColour textColor;
    bool imageLeft = true;
    bool autoRepeat = false;
    int timerInterval = 100;
    int repeatDelay = 250;
    int fontPoints = 8;
    bool bold = false;

    int HeldTime() const { return m_heldTime; }
    int PictureKind() const { return m_pictureKind; }

protected:
    virtual void DrawImage(wxDC& dc, const wxRect& rect);
    virtual void DrawBitmap(wxDC& dc, const wxRect& rect);
    virtual void DrawBackground(wxDC& dc, wxRect& rect);

private:
    wxFont ButtonFont() const;
    void PostCommand();
    bool PointerInside(const wxPoint& point) const { return GetClientRect().Contains(point); }
    void StopTracking();
    void Track();

    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    wxImageList* m_imageList = nullptr;
    int m_imageIndex = -1;
    const wxBitmap* m_bitmap = nullptr;
    const wxBitmap* m_maskBitmap = nullptr;
    int m_pictureKind = 0;                 // 0 none, 1 image-list image, 2 bitmap
    wxWindow* m_owner = nullptr;
    wxTimer m_timer;
    int m_heldTime = 0;
};

// Raised or sunken double edge around a rectangle, as the system draws button edges.
void DrawFlatEdge(wxDC& dc, const wxRect& rect, bool sunken);
