#pragma once
// A push button drawn flat: an edge only while the pointer is over it (raised) or while it is
// pressed (sunken); a picture from an image list or a bitmap, a caption, and an optional repeat of
// its command while held. Clicks are queued to the owner as wxEVT_BUTTON with the control id.

#include <wx/bitmap.h>
#include <wx/imaglist.h>
#include <wx/odcombo.h>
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

// A combo box drawn without the sunken border: flat while idle, raised while the pointer is over
// it or it has the focus, pressed while its left button is held. What is typed is completed from
// its list; Alt+letter stays with the box instead of reaching the dialog's mnemonics.
class CFlatComboBox : public wxOwnerDrawnComboBox
{
public:
    enum Look { kLookNormal = 1, kLookRaised = 2, kLookPressed = 3 };
    CFlatComboBox(wxWindow* parent, int id, long style = wxCB_DROPDOWN);

    bool autoComplete = true;
    // Completes what was typed now if the completion is still to come (an Enter typed right behind
    // the letters).
    void CompleteNow() { Complete(); }
    bool IsRaised() const { return m_raised; }
    bool IsFocused() const { return m_focused; }
    // The look the frame is drawn in now.
    Look CurrentLook() const;

protected:
    void DrawButton(wxDC& dc, const wxRect& rect, int flags) override;

private:
    void ReadColours();
    void TimerStep();
    void OnTextChanged(wxCommandEvent& event);
    void Complete();

    int m_arrowWidth;
    bool m_leftDown = false;
    bool m_raised = false;
    bool m_focused = false;
    bool m_completing = false;
    bool m_completionPending = false;
    wxColour m_highlight, m_shadow, m_face;
    wxTimer m_hotTimer;
};

// An owner-drawn push button with a bitmap (an embossed grey copy when disabled) and its caption,
// laid out by the IBS_ flags of ControlRules.h. A click is sent as wxEVT_BUTTON.
class CImageButton : public wxWindow
{
public:
    CImageButton(wxWindow* parent, int id, const wxString& caption, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);

    // The picture, with mask as its transparent colour; false for a bitmap that is not valid.
    bool SetBitmap(const wxBitmap& bitmap, const wxColour& mask);
    void RecalcLayout();
    bool IsLoaded() const { return m_loaded; }
    const wxRect& GetPictureRect() const { return m_pictureRect; }
    const wxRect& GetCaptionRect() const { return m_captionRect; }
    bool IsPushed() const { return m_pushed; }

    unsigned layoutFlags = 0x25;
    wxColour textColour;

protected:
    wxSize DoGetBestSize() const override;
    bool AcceptsFocus() const override { return IsEnabled(); }

private:
    void OnPaint(wxPaintEvent& event);
    void Click();

    wxColour m_mask;
    wxBitmap m_bitmap, m_grey;
    bool m_loaded = false;
    bool m_pushed = false;
    wxRect m_pictureRect, m_captionRect, m_focusRect;
};

// Raised or sunken double edge around a rectangle, as the system draws button edges.
void DrawFlatEdge(wxDC& dc, const wxRect& rect, bool sunken);
