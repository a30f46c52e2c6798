#pragma once
// XListBox: the owner-drawn list engine, our own wx control. Each line holds one datum and is
// painted from its display line through an off-screen buffer; the engine keeps its own current
// line, a nestable redraw lock, keyboard moves that skip lines which may not become current, and
// the icon hit test of display lines.

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/vscroll.h>

#include <string>
#include <vector>

#include "selector/DisplayLineRender.h"
#include "views/ui/Dnd.h"

class XEdit;

class XListBox : public wxVScrolledWindow, public IDisplayLineIcons, public CDnd
{
public:
    // Drops: data over the list is marked; the list scrolls a line at its top and bottom edge.
    int DragEnter(const COleDataSource& data, const POINT& point) override;
    void DragLeave() override;
    bool DragScroll(int code, const POINT& point) override;
    bool IsDataOver() const { return m_dataOver; }

    XListBox();
    ~XListBox() override;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    // ---- Lines ---------------------------------------------------------------------------------
    int GetLineCount() const { return int(m_lines.size()); }
    void* GetLineData(int line) const;
    int AddLine(void* datum);
    int InsertLine(int index, void* datum);
    bool InsertLineRange(int index, const std::vector<void*>& data);
    // Answers the number of lines left, -1 when CanDeleteLine refused.
    int DeleteLine(int line);
    void DeleteLineRange(int first, int count);
    void DeleteAllLines();
    int GetCurLine() const { return m_curLine; }
    // -1 when the line already is current or CanSelectLine refused.
    int SetCurLine(int line);
    void SetCurLineQuiet(int line);
    void InvalidateLine(int line);
    int LineFromPoint(const wxPoint& point) const;
    wxRect GetLineRect(int line) const;
    int GetTopLine() const { return int(GetVisibleRowsBegin()); }
    void SetTopLine(int line);
    int GetVisibleLineCount() const;
    bool CentreCurrentLine();
    // Puts the current line where ScrollTopForCurrentLine places it; false when that gives no
    // place (a negative offset, no current line, no whole line on the page).
    bool ScrollCurrentLineTo(int offset, int extent);
    bool IsLineFullyVisible(int line) const;
    // false locks, true unlocks; answers whether the list is unlocked afterwards. Off the
    // user-interface thread it does nothing.
    bool LockRedraw(bool unlock);
    bool IsRedrawLocked() const { return m_redrawLock > 0; }
    bool m_bFullRepaint = false;

    // ---- Display lines -----------------------------------------------------------------------
    int RenderLine(wxDC& dc, int line, int width, int height, int selected, bool extras, int hitX);
    int HitTestIcon(const wxPoint& point);
    int GetLineDrawnWidth(int line);
    // The line as it is painted, not selected, as wide as its drawing, in a thin frame: what a
    // drag of its datum shows beside the pointer. An empty bitmap for no such line.
    wxBitmap LinePicture(int line);
    const CDisplayLineMetrics& Metrics() const { return m_metrics; }
    void SetListFont(const wxFont& font);
    const wxFont& GetListFont() const { return m_font; }
    // The width of a text in the list's font with the style bits of a font command.
    int MeasureStyledText(const std::string& text, uint8_t style);

    // ---- Icons ---------------------------------------------------------------------------------
    int GetIconCount() const override { return int(m_images.size()); }
    CDisplayLineIcon GetIcon(int icon) const override;
    virtual const wxBitmap* GetBitmap(int index, bool mask) const;
    void SetIcons(std::vector<wxBitmap> images, std::vector<wxBitmap> masks);

    // ---- In-place editing ------------------------------------------------------------------------
    // Edits the current line in an XEdit child; a key may start the text.
    virtual void BeginEdit(int initialKey = 0, bool keyIsKeyDown = false);
    // Ends the edit; a changed text is stored with SetLineText.
    virtual void EndEdit();
    // Ends the edit leaving the line's text as it was.
    virtual void CancelEdit();
    // Ends the edit storing the text before the selection; rest receives the text after it.
    virtual bool EndEditSplit(std::string& rest);
    void UpdateEditPosition();
    bool IsEditing() const { return m_editing; }
    int GetEditedLine() const { return m_editLine; }
    XEdit* GetEdit() const { return m_edit; }
    // A key inside the edit; true lets the edit process it.
    virtual bool OnEditKeyDown(int key, bool shift, bool ctrl);
    virtual bool OnEditChar(int /*key*/) { return true; }
    virtual bool AfterEditChar() { return true; }
    virtual wxFont GetEditFont() const { return m_font; }
    virtual std::string GetLineText(int line) { return GetDisplayLine(line); }
    virtual bool SetLineText(int line, const std::string& text);
    virtual XEdit* CreateEditControl();
    virtual wxRect GetEditRect();
    virtual bool IsMultiLine() const { return true; }

    // ---- What derived lists answer -----------------------------------------------------------
    virtual std::string GetDisplayLine(int line);
    virtual void FreeLineData(void* datum);
    virtual bool CanSelectLine(int line);
    virtual bool CanDeleteLine(int /*line*/) { return true; }
    virtual bool IsElementSelected(const void* /*datum*/) { return false; }
    virtual bool IsLineSelected(int /*line*/) { return false; }
    virtual bool HasMultiSelection() { return false; }
    virtual COLORREF GetBackgroundColor() const;
    virtual COLORREF GetTextColor() const;
    virtual COLORREF GetHighlightColor() const;
    virtual COLORREF GetHighlightTextColor() const;
    // The text colour of the in-place edit.
    virtual COLORREF GetEditTextColor() const { return GetTextColor(); }
    // Frames the focus rectangle of the current line.
    virtual void DrawFocus(wxDC& dc, const wxRect& rect, bool selected);
    virtual bool FocusesWholeLine() const { return true; }
    virtual int DrawItemIcon(wxDC& /*dc*/, int /*line*/, int /*x*/, int /*y*/) { return -1; }
    virtual void DrawLineExtras(wxDC& /*dc*/, const RECT& /*band*/, int /*line*/) {}
    // A click on an icon of a line (the number HitTestIcon found); true when handled.
    virtual bool OnIconClicked(int /*line*/, int /*icon*/) { return false; }
    // A plain, Ctrl or Shift click on a line, and a double click or Enter.
    virtual void OnLineClicked(int line, bool ctrl, bool shift);
    virtual void OnLineOpened(int /*line*/) {}
    virtual void OnShiftMove(int /*line*/) {}
    // The tip shown while the pointer rests on an icon of a line; empty for none.
    virtual std::string GetIconTipText(int /*line*/, int /*icon*/) { return std::string(); }

protected:
    wxCoord OnGetRowHeight(size_t row) const override;
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event) { HandleLeftDown(event); }
    void OnLeftDouble(wxMouseEvent& event) { HandleLeftDouble(event); }
    virtual void HandleLeftDown(wxMouseEvent& event);
    virtual void HandleLeftDouble(wxMouseEvent& event);
    // A key of the list before the engine's own handling; true when it was handled.
    virtual bool HandleListKey(wxKeyEvent& /*event*/) { return false; }
    // The pointer moved over the list.
    virtual void HandleMotion(wxMouseEvent& /*event*/) {}
    // Takes the drop feedback away (at a leave and before a scroll during a drag).
    virtual void RemoveDragFeedback() {}
    // Drag feedback drawn over a painted line: pixels holds the line at 0, 0.
    virtual bool HasDragFeedback(int /*line*/) const { return false; }
    virtual void DrawDragFeedback(wxImage& /*pixels*/, int /*line*/, int /*width*/) {}
    void OnMotion(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnSize(wxSizeEvent& event);
    void MoveCurrent(int step, bool shift);
    void SyncRowCount();
    std::string ReadEditText(bool& modified) const;
    void CloseEdit();
    // A derived list whose data the engine must not free clears its lines before it goes.
    void ForgetLinesUnfreed() { m_lines.clear(); m_curLine = -1; }

    std::vector<void*> m_lines;
    int m_curLine = -1;
    int m_redrawLock = 0;
    int m_lineHeight = 18;
    wxFont m_font;
    CDisplayLineMetrics m_metrics;
    std::vector<wxBitmap> m_images;
    std::vector<wxBitmap> m_masks;
    wxBitmap m_drawBuffer; // the off-screen line, shared by every line of this list
    bool m_editing = false;
    XEdit* m_edit = nullptr;
    int m_editLine = -1;
    std::string m_textBeforeEdit;
    bool m_dataOver = false;
};
