#pragma once
// Lists that show the whole text of a cut-off line in a title tip over it (CTitleTip, shown
// without taking the focus), an owner-drawn list of large bold lines on top of them, and a combo
// box whose current entry shows as a tool tip and whose keys are offered to its parent first.

#include <wx/odcombo.h>
#include <wx/popupwin.h>
#include <wx/vlbox.h>

#include <string>
#include <vector>

class CTitleTipListBox;

class CTitleTip : public wxPopupWindow
{
public:
    enum { kNoItem = -1 };
    virtual bool Create(CTitleTipListBox* owner);
    // Shows the item's whole text in rect (screen coordinates), on top and without activation.
    virtual void Show(const wxRect& rect, int item);
    virtual void Hide();
    int GetItem() const { return m_item; }
    using wxPopupWindow::Show;

private:
    void OnPaint(wxPaintEvent& event);

    int m_item = kNoItem;
    CTitleTipListBox* m_owner = nullptr;
};

// Sent to each parent of a title-tip list in turn, up to its top-level window, on a double click
// or a right click in the list: the first item view among them that handles it becomes active.
wxDECLARE_EVENT(kvEVT_MAKE_VIEW_ACTIVE, wxCommandEvent);

// A list of text lines (drawn plainly) that shows a title tip over a line it cuts.
class CTitleTipListBox : public wxVListBox
{
public:
    enum { kNoItem = -1 };
    CTitleTipListBox(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = wxBORDER_SUNKEN);
    ~CTitleTipListBox() override;

    void Append(const std::string& text);
    void Clear();
    std::string GetString(int item) const;
    int GetCount() const { return static_cast<int>(m_items.size()); }

    // After the selection changed: the tip again for the current line, and the list repainted.
    void OnSelectionChanged();
    // The line's rectangle (client coordinates) widened to hold its whole text; false when the
    // line has none.
    virtual bool GetIdeaItemRect(int item, wxRect& rect) const;
    // Whether the lines are drawn by a derived class (the tip then asks it to draw).
    virtual bool IsOwnerDrawn() const { return false; }
    // Draws a line as the list does, selected or not, into another window's context.
    void DrawTipItem(wxDC& dc, const wxRect& rect, int item) const;

    CTitleTip* GetTitleTip() { return m_tip; }
    bool HoldsMouseForTip() const { return m_captured; }

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;
    void AdjustTitleTip(int item);

    std::vector<std::string> m_items;

private:
    void TakeMouse();
    void ReleaseTipMouse();
    void HideTip();
    void MakeViewActive();
    void OnFocusElsewhere(wxChildFocusEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    wxPoint m_lastMouse{0, 0};
    bool m_captured = false;
    CTitleTip* m_tip = nullptr;
};

// Large bold lines (Arial, 20 pixels, weight 700) with a 4-pixel margin.
class CODListBox : public CTitleTipListBox
{
public:
    CODListBox(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = wxBORDER_SUNKEN);
    bool GetIdeaItemRect(int item, wxRect& rect) const override;
    bool IsOwnerDrawn() const override { return true; }

    static constexpr int kMargin = 4;
    static constexpr int kFontHeight = 20;

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;

private:
    wxFont m_font;
};

// A key pressed in a CTooltipComboBox, offered to its parent before the box handles it:
// GetInt() is the key code, GetExtraLong() the modifiers. A handler that does not skip it
// consumes the key.
wxDECLARE_EVENT(kvEVT_NOTIFY_CTRL_WND_ON_CHAR_PRESSED, wxCommandEvent);

class CTooltipComboBox : public wxOwnerDrawnComboBox
{
public:
    CTooltipComboBox(wxWindow* parent, int id, long style = wxCB_READONLY);
    // The tip of the current entry: its first 80 characters, empty without one.
    std::string GetTipText() const;

private:
    void UpdateTip();
    void OnKeyDown(wxKeyEvent& event);
};
