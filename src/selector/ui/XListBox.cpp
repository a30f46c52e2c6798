/*
 * Keeps a vector of untyped line data, scrolls it with wxVScrolledWindow in rows of equal height
 * and paints the visible part through one buffer. Painting, icon hit tests and width measuring
 * share RenderLine, which wraps a device context in a canvas for the display line renderer;
 * drawing leaves its result in theLastRenderedLine, which callers read straight afterwards.
 * Changes to the lines shift the current and the edited line along with their data. While the
 * redraw lock is held, row count, scrolling and repainting wait for the last unlock.
 */
#include "selector/ui/XListBox.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <algorithm>

#include "foundation/AppUtil.h"
#include "foundation/DisplayLine.h"
#include "platform/UiBridge.h"
#include "platform/ui/WxText.h"
#include "selector/ListEditText.h"
#include "selector/SelectorLines.h"
#include "selector/ui/ColorSet.h"
#include "selector/ui/XEdit.h"

namespace {

wxColour ToWx(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF FromWx(const wxColour& c) { return RGB(c.Red(), c.Green(), c.Blue()); }

// The list's font with the style bits of a line's font command.
wxFont StyledFont(wxFont font, uint8_t style)
{
    if (style & DLF_BOLD)
        font.SetWeight(wxFONTWEIGHT_BOLD);
    if (style & DLF_ITALIC)
        font.SetStyle(wxFONTSTYLE_ITALIC);
    if (style & DLF_UNDERLINE)
        font.SetUnderlined(true);
    if (style & DLF_STRIKEOUT)
        font.SetStrikethrough(true);
    // The font came in by value, so the list's own font keeps its plain style.
    return font;
}

// The renderer's canvas over a wx device context.
class CWxLineCanvas : public IDisplayLineCanvas
{
public:
    // Holds references to the device context and the list, so a canvas must not outlive the
    // drawing call that made it.
    CWxLineCanvas(wxDC& dc, XListBox& list) : m_dc(dc), m_list(list) {}

    int DrawText(int x, int y, std::string_view text) override
    {
        const wxString s = CodePageToWx(text);
        wxCoord w = 0, h = 0;
        m_dc.GetTextExtent(s, &w, &h);
        if (m_opaque)
            m_dc.SetTextBackground(ToWx(m_back));
        m_dc.DrawText(s, x, y);
        return int(w);
    }
    COLORREF GetTextColor() const override { return FromWx(m_dc.GetTextForeground()); }
    void SetTextColor(COLORREF color) override { m_dc.SetTextForeground(ToWx(color)); }
    COLORREF GetSysColor(int index) const override
    {
        // The index is taken as a wxSystemColour; clamping keeps a number outside the enumeration
        // from reaching wx.
        return FromWx(wxSystemSettings::GetColour(wxSystemColour(std::clamp(index, 0, int(wxSYS_COLOUR_MAX) - 1))));
    }
    void SetTextBackground(bool opaque, COLORREF color) override
    {
        m_opaque = opaque;
        m_back = color;
        m_dc.SetBackgroundMode(opaque ? wxBRUSHSTYLE_SOLID : wxBRUSHSTYLE_TRANSPARENT);
        if (opaque)
            m_dc.SetTextBackground(ToWx(color));
    }
    void SelectFont(uint8_t style) override
    {
        // Starts from the list's font rather than the one now selected, so styles do not add up:
        // bold followed by italic gives italic alone.
        const wxFont font = StyledFont(m_list.GetListFont(), style);
        if (font.IsOk())
            m_dc.SetFont(font);
    }
    void DrawLine(int x1, int y1, int x2, int y2) override { m_dc.DrawLine(x1, y1, x2, y2); }
    void FillRect(const RECT& r, COLORREF color) override
    {
        // An empty or reversed rectangle paints nothing.
        if (r.right <= r.left || r.bottom <= r.top)
            return;
        // The fill needs a transparent pen to have no outline. The old pen is put back because
        // DrawLine draws with whatever pen is selected.
        const wxPen rulePen = m_dc.GetPen();
        m_dc.SetPen(*wxTRANSPARENT_PEN);
        m_dc.SetBrush(wxBrush(ToWx(color)));
        m_dc.DrawRectangle(r.left, r.top, r.right - r.left, r.bottom - r.top);
        m_dc.SetPen(rulePen);
    }
    void DrawIcon(int icon, int x, int y, bool /*inverted*/, COLORREF /*glyphColor*/) override
    {
        // Display lines count icons from 1 and GetBitmap from 0: icon 1 is index 0, and icon 0
        // becomes index -1, for which no bitmap is found and nothing is drawn.
        if (const wxBitmap* bitmap = m_list.GetBitmap(icon - 1, false); bitmap && bitmap->IsOk())
            m_dc.DrawBitmap(*bitmap, x, y, true);
    }
    int DrawItemIcon(int line, int x, int y) override { return m_list.DrawItemIcon(m_dc, line, x, y); }

private:
    wxDC& m_dc;
    XListBox& m_list;
    bool m_opaque = false;
    COLORREF m_back = 0;
};

} // namespace

XListBox::XListBox() = default;

XListBox::~XListBox()
{
    // In a destructor the virtual call reaches this class's FreeLineData, which deletes a
    // std::string. A derived list with another kind of datum must therefore have emptied m_lines
    // in its own destructor.
    for (void* datum : m_lines)
        FreeLineData(datum);
}

bool XListBox::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    if (!wxVScrolledWindow::Create(parent, id, pos, size, wxVSCROLL | wxWANTS_CHARS | wxBORDER_SUNKEN))
        return false;
    // wx does not erase the background before a paint, which avoids flicker; OnPaint has to cover
    // the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Needs the window to exist, since the font is measured on a client device context. It also
    // sets the line height that the scroller asks for.
    SetListFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    Bind(wxEVT_PAINT, &XListBox::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &XListBox::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &XListBox::OnLeftDouble, this);
    Bind(wxEVT_MOTION, &XListBox::OnMotion, this);
    Bind(wxEVT_KEY_DOWN, &XListBox::OnKeyDown, this);
    Bind(wxEVT_SET_FOCUS, &XListBox::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &XListBox::OnFocus, this);
    Bind(wxEVT_SIZE, &XListBox::OnSize, this);
    SetRowCount(0);
    return true;
}

// ---- Lines -----------------------------------------------------------------------------------------

void* XListBox::GetLineData(int line) const
{
    return line >= 0 && line < GetLineCount() ? m_lines[size_t(line)] : nullptr;
}

void XListBox::SyncRowCount()
{
    // Under the lock the scroller keeps its old row count; the last unlock in LockRedraw passes on
    // the new one.
    if (m_redrawLock == 0)
        SetRowCount(m_lines.size());
}

int XListBox::AddLine(void* datum) { return InsertLine(GetLineCount(), datum); }

int XListBox::InsertLine(int index, void* datum)
{
    // An index out of range is moved to the nearest end, so the answer may differ from the index
    // asked for.
    index = std::clamp(index, 0, GetLineCount());
    if (!InsertLineRange(index, {datum}))
        return -1;
    return index;
}

// The list takes over the data: from here on FreeLineData releases them when their lines go.
bool XListBox::InsertLineRange(int index, const std::vector<void*>& data)
{
    index = std::clamp(index, 0, GetLineCount());
    m_lines.insert(m_lines.begin() + index, data.begin(), data.end());
    if (m_curLine >= index)
        m_curLine += int(data.size());
    if (m_editing && m_editLine >= index) {
        m_editLine += int(data.size());
        UpdateEditPosition();
    }
    SyncRowCount();
    if (m_redrawLock == 0)
        Refresh(false);
    return true;
}

int XListBox::DeleteLine(int line)
{
    // A line that does not exist deletes nothing and answers the unchanged count, so -1 stays
    // reserved for a refusal.
    if (line < 0 || line >= GetLineCount())
        return GetLineCount();
    if (!CanDeleteLine(line))
        return -1;
    DeleteLineRange(line, 1);
    return GetLineCount();
}

// Does not ask CanDeleteLine; that is DeleteLine's part. A range that reaches outside the list is
// ignored as a whole, not cut to fit.
void XListBox::DeleteLineRange(int first, int count)
{
    if (first < 0 || count <= 0 || first + count > GetLineCount())
        return;
    if (m_editing && m_editLine >= first && m_editLine < first + count)
        CloseEdit(); // the edited line goes: its text is not stored
    for (int i = first; i < first + count; ++i)
        FreeLineData(m_lines[size_t(i)]);
    m_lines.erase(m_lines.begin() + first, m_lines.begin() + first + count);
    if (m_editing && m_editLine >= first + count) {
        m_editLine -= count;
        UpdateEditPosition();
    }
    if (m_curLine >= first + count)
        m_curLine -= count;
    else if (m_curLine >= first)
        m_curLine = -1;
    SyncRowCount();
    if (m_redrawLock == 0)
        Refresh(false);
}

void XListBox::DeleteAllLines()
{
    if (m_editing)
        CloseEdit();
    // Data are released from the last line to the first, and the vector is emptied afterwards in
    // one step.
    for (auto it = m_lines.rbegin(); it != m_lines.rend(); ++it)
        FreeLineData(*it);
    m_lines.clear();
    m_curLine = -1;
    SyncRowCount();
    if (m_redrawLock == 0)
        Refresh(false);
}

int XListBox::SetCurLine(int line)
{
    // CanSelectLine comes last because asking it has an effect: the default answer ends a running
    // edit. A line out of range or already current leaves the edit alone.
    if (line < 0 || line >= GetLineCount() || line == m_curLine || !CanSelectLine(line))
        return -1;
    SetCurLineQuiet(line);
    return line;
}

// Sets the current line without asking CanSelectLine and without ending an edit; a line out of
// range means no current line. Both the old and the new line are repainted, as the highlight
// moves. Under the lock there is no scrolling here, and the last unlock makes up for it.
void XListBox::SetCurLineQuiet(int line)
{
    const int old = m_curLine;
    m_curLine = (line >= 0 && line < GetLineCount()) ? line : -1;
    InvalidateLine(old);
    InvalidateLine(m_curLine);
    if (m_curLine >= 0 && m_redrawLock == 0 && !IsLineFullyVisible(m_curLine))
        ScrollToRow(size_t(m_curLine));
}

void XListBox::InvalidateLine(int line)
{
    if (line < 0 || line >= GetLineCount() || m_redrawLock > 0)
        return;
    RefreshRow(size_t(line));
}

wxRect XListBox::GetLineRect(int line) const
{
    const int top = GetTopLine();
    return wxRect(0, (line - top) * m_lineHeight, GetClientSize().x, m_lineHeight);
}

int XListBox::LineFromPoint(const wxPoint& point) const
{
    if (m_lines.empty() || point.y < 0 || point.x < 0 || point.y >= GetClientSize().y)
        return -1;
    const int line = GetTopLine() + point.y / std::max(m_lineHeight, 1);
    return line < GetLineCount() ? line : -1;
}

void XListBox::SetTopLine(int line)
{
    if (GetLineCount() > 0)
        ScrollToRow(size_t(std::clamp(line, 0, GetLineCount() - 1)));
}

int XListBox::GetVisibleLineCount() const
{
    // Counts whole lines: a client height of 100 with lines of 18 gives 5.
    return m_lineHeight > 0 ? GetClientSize().y / m_lineHeight : 0;
}

bool XListBox::CentreCurrentLine()
{
    const int page = GetVisibleLineCount();
    if (m_curLine < 0 || page <= 0)
        return false;
    SetTopLine(std::max(0, m_curLine - page / 2));
    return true;
}

bool XListBox::ScrollCurrentLineTo(int offset, int extent)
{
    const int top = ScrollTopForCurrentLine(m_curLine, GetVisibleLineCount(), offset, extent);
    if (top < 0)
        return false;
    SetTopLine(top);
    return true;
}

bool XListBox::IsLineFullyVisible(int line) const
{
    const int top = GetTopLine();
    return line >= top && (line - top + 1) * m_lineHeight <= GetClientSize().y;
}

// Locks nest, so each lock needs its own unlock: after two locks the first unlock answers false
// and the second true.
bool XListBox::LockRedraw(bool unlock)
{
    if (!IsUiThread())
        return true;
    if (!unlock) {
        ++m_redrawLock;
        return false;
    }
    // An unlock without a lock is reported and leaves the count at 0, so that the next lock still
    // works.
    if (m_redrawLock <= 0) {
        ASSERT_FAILED();
        m_redrawLock = 0;
        return true;
    }
    if (--m_redrawLock == 0) {
        // The row count goes first: the scroller must know the lines added under the lock before
        // it can be sent to one of them.
        SetRowCount(m_lines.size());
        if (m_curLine >= 0 && !IsLineFullyVisible(m_curLine))
            ScrollToRow(size_t(m_curLine));
        Refresh(true);
        m_bFullRepaint = true;
    }
    return m_redrawLock == 0;
}

// ---- Fonts and icons -------------------------------------------------------------------------------

int XListBox::MeasureStyledText(const std::string& text, uint8_t style)
{
    wxClientDC dc(this);
    const wxFont font = StyledFont(m_font, style);
    if (font.IsOk())
        dc.SetFont(font);
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(CodePageToWx(text), &w, &h);
    return int(w);
}

// Recomputes whatever depends on the font or the icons. An invalid font is replaced by the
// system's GUI font.
void XListBox::SetListFont(const wxFont& font)
{
    m_font = font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    wxClientDC dc(this);
    dc.SetFont(m_font);
    wxCoord w = 0, h = 0, descent = 0, leading = 0;
    dc.GetTextExtent("pf", &w, &h, &descent, &leading);
    m_metrics.fontHeight = h;
    m_metrics.externalLeading = leading;
    m_metrics.averageCharWidth = std::max(1, int(dc.GetCharWidth()));
    m_metrics.dialogBaseUnitX = m_metrics.averageCharWidth;
    // The renderer asks for icon sizes through this pointer, which leads back to GetIcon of this
    // list.
    m_metrics.icons = this;
    int iconHeight = 0;
    for (const wxBitmap& image : m_images)
        iconHeight = std::max(iconHeight, image.IsOk() ? image.GetHeight() : 0);
    // The taller of text and icons decides: a font height of 15 without leading gives 16, and an
    // icon of 20 pixels raises that to 20. All lines share this height, and the line arithmetic
    // relies on it.
    m_lineHeight = std::max(m_metrics.fontHeight + m_metrics.externalLeading + 1, iconHeight);
    SetFont(m_font);
    RefreshAll();
}

CDisplayLineIcon XListBox::GetIcon(int icon) const
{
    CDisplayLineIcon entry;
    const size_t i = size_t(icon - 1);
    if (icon < 1 || i >= m_images.size())
        return entry;
    const wxBitmap& image = m_images[i];
    entry.hasImage = image.IsOk();
    entry.hasMask = i < m_masks.size() && m_masks[i].IsOk();
    const wxBitmap& sized = entry.hasImage ? image : m_masks[i];
    if (sized.IsOk()) {
        entry.width = sized.GetWidth();
        entry.height = sized.GetHeight();
    }
    return entry;
}

const wxBitmap* XListBox::GetBitmap(int index, bool mask) const
{
    const std::vector<wxBitmap>& set = mask ? m_masks : m_images;
    // The pointer leads into the list's own vector, so it must not be kept across SetIcons.
    return index >= 0 && size_t(index) < set.size() ? &set[size_t(index)] : nullptr;
}

void XListBox::SetIcons(std::vector<wxBitmap> images, std::vector<wxBitmap> masks)
{
    m_images = std::move(images);
    m_masks = std::move(masks);
    // The font is unchanged, but the line height depends on the tallest icon and has to be worked
    // out again.
    SetListFont(m_font);
}

// ---- Answers of the engine itself ------------------------------------------------------------------

std::string XListBox::GetDisplayLine(int line)
{
    // The default datum is a std::string. GetDisplayLine, FreeLineData and SetLineText agree on
    // that, so a list with another datum has to override them together. A missing line or a null
    // datum shows as empty text.
    const auto* text = static_cast<const std::string*>(GetLineData(line));
    return text ? *text : std::string();
}

void XListBox::FreeLineData(void* datum) { delete static_cast<std::string*>(datum); }

bool XListBox::CanSelectLine(int /*line*/)
{
    // Moving to another line first stores the text being edited; an override that leaves this out
    // keeps the edit open.
    EndEdit();
    return true;
}

// ---- In-place editing --------------------------------------------------------------------------------

XEdit* XListBox::CreateEditControl() { return new XEdit; }

wxRect XListBox::GetEditRect()
{
    wxRect rect = GetLineRect(m_editLine);
    rect.height += 1;
    return rect;
}

bool XListBox::SetLineText(int line, const std::string& text)
{
    if (line < 0 || line >= GetLineCount())
        return false;
    FreeLineData(m_lines[size_t(line)]);
    m_lines[size_t(line)] = new std::string(text);
    InvalidateLine(line);
    return true;
}

void XListBox::BeginEdit(int initialKey, bool keyIsKeyDown)
{
    if (m_editing || m_curLine < 0)
        return;
    XEdit* edit = CreateEditControl();
    if (!edit)
        return;
    // Set before the control is created, because GetEditRect takes the position from m_editLine.
    m_editLine = m_curLine;
    std::string text = GetLineText(m_editLine);
    m_textBeforeEdit = text;
    if (IsMultiLine())
        text = ListEditText::ToEdit(text);
    if (!edit->Create(GetEditRect(), this, initialKey, keyIsKeyDown, text, IsMultiLine(), 91)) {
        delete edit;
        m_editLine = -1;
        return;
    }
    m_edit = edit;
    // Set after Create has succeeded: creating the control moves the focus, and until now EndEdit
    // finds no edit to end.
    m_editing = true;
}

// Callers must have checked m_edit. For a multi-line list FromEdit undoes the ToEdit of BeginEdit.
std::string XListBox::ReadEditText(bool& modified) const
{
    std::string text = m_edit->GetCodePageText();
    if (IsMultiLine())
        text = ListEditText::FromEdit(text);
    modified = m_edit->IsModified();
    return text;
}

void XListBox::CloseEdit()
{
    // The members are cleared before the control goes. Destroying it can move the focus, and an
    // EndEdit called on the way then finds no edit and returns. The text is not stored here, so
    // callers read it first.
    XEdit* edit = m_edit;
    m_editing = false;
    m_edit = nullptr;
    m_editLine = -1;
    if (edit) {
        edit->OnEditEnd();
        edit->Destroy();
    }
}

void XListBox::EndEdit()
{
    if (!m_editing || !m_edit)
        return;
    bool modified = false;
    // Text and line number are taken before CloseEdit, which drops the control and sets m_editLine
    // to -1.
    const std::string text = ReadEditText(modified);
    const int line = m_editLine;
    CloseEdit();
    if (modified)
        SetLineText(line, text);
    SetFocus();
}

void XListBox::CancelEdit()
{
    if (!m_editing || !m_edit)
        return;
    CloseEdit();
    SetFocus();
}

bool XListBox::EndEditSplit(std::string& rest)
{
    rest.clear();
    if (!m_editing || !m_edit)
        return true;
    bool modified = false;
    const std::string text = ReadEditText(modified);
    size_t start = 0, end = 0;
    m_edit->GetCodePageSelection(start, end);
    // The clamps keep 0 <= start <= end <= size, so substr cannot throw. With "abcdef" and "cd"
    // selected, the line keeps "ab", rest gets "ef" and the selected text is dropped.
    start = std::min(start, text.size());
    end = std::clamp(end, start, text.size());
    const int line = m_editLine;
    CloseEdit();
    rest = text.substr(end);
    // Stored whether or not the text was modified, since a split changes the line in itself.
    return SetLineText(line, text.substr(0, start));
}

void XListBox::UpdateEditPosition()
{
    if (m_editing && m_edit)
        m_edit->SetSize(GetEditRect());
}

bool XListBox::OnEditKeyDown(int key, bool /*shift*/, bool /*ctrl*/)
{
    if (key == WXK_ESCAPE) {
        // Escape stores a changed text, as it calls EndEdit and not CancelEdit. The call is queued
        // because the control is still handling this key and EndEdit destroys it.
        CallAfter([this] { EndEdit(); });
        return false;
    }
    return true;
}

COLORREF XListBox::GetBackgroundColor() const { return FromWx(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)); }
COLORREF XListBox::GetTextColor() const { return FromWx(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)); }
COLORREF XListBox::GetHighlightColor() const { return ColorSetColorRef(kColorSelectorHighlight); }
COLORREF XListBox::GetHighlightTextColor() const { return ColorSetColorRef(kColorSelectorHighlightText); }

void XListBox::DrawFocus(wxDC& dc, const wxRect& rect, bool /*selected*/)
{
    // The brush is transparent so that the line already painted shows through the frame.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(ToWx(GetHighlightTextColor()), 1, wxPENSTYLE_DOT));
    dc.DrawRectangle(rect);
}

void XListBox::OnLineClicked(int line, bool /*ctrl*/, bool /*shift*/) { SetCurLine(line); }

// ---- Drawing ---------------------------------------------------------------------------------------

wxCoord XListBox::OnGetRowHeight(size_t /*row*/) const { return m_lineHeight; }

int XListBox::RenderLine(wxDC& dc, int line, int width, int height, int selected, bool extras, int hitX)
{
    // Read at each call, so a changed colour set shows at the next paint.
    m_metrics.highlightBack = GetHighlightColor();
    m_metrics.highlightText = GetHighlightTextColor();
    CWxLineCanvas canvas(dc, *this);
    CRenderRequest request;
    request.width = width;
    request.height = height;
    request.selected = selected;
    request.line = line;
    request.hitX = hitX;
    if (extras)
        request.extras = [&](const RECT& band) { DrawLineExtras(dc, band, line); };
    CLastRenderedLine scratch;
    // A hit test (hitX of 0 or more) records into a scratch object, so it does not disturb what
    // the last real drawing left in theLastRenderedLine.
    CLastRenderedLine& out = hitX >= 0 ? scratch : theLastRenderedLine;
    return RenderDisplayLine(canvas, m_metrics, request, GetDisplayLine(line), out);
}

int XListBox::HitTestIcon(const wxPoint& point)
{
    const int line = LineFromPoint(point);
    if (line < 0)
        return -1;
    // The line is rendered at its painted width into a bitmap that is thrown away, so the icons
    // lie where the user sees them; the renderer answers which one covers point.x.
    wxBitmap scratch(std::max(GetClientSize().x, 1), m_lineHeight);
    wxMemoryDC dc(scratch);
    dc.SetFont(m_font);
    return RenderLine(dc, line, GetClientSize().x, m_lineHeight, 0, false, point.x);
}

int XListBox::GetLineDrawnWidth(int line)
{
    wxBitmap scratch(std::max(GetClientSize().x, 1), m_lineHeight);
    wxMemoryDC dc(scratch);
    dc.SetFont(m_font);
    // Drawing with hitX -1 fills theLastRenderedLine, from which the right end is read. A caller
    // that still needs the old contents has to save them, as LinePicture does.
    RenderLine(dc, line, GetClientSize().x, m_lineHeight, 0, false, -1);
    return theLastRenderedLine.endX;
}

wxBitmap XListBox::LinePicture(int line)
{
    if (line < 0 || line >= GetLineCount() || m_lineHeight <= 0)
        return wxBitmap();
    const CLastRenderedLine kept = theLastRenderedLine;
    // Four pixels leave room for the frame: a drawn width of 120 gives 124, and 400 in a list 300
    // wide gives 300. The upper bound is at least 8 because std::clamp needs its bounds in order.
    const int width = std::clamp(GetLineDrawnWidth(line) + 4, 8, std::max(GetClientSize().x, 8));
    wxBitmap picture(width, m_lineHeight);
    {
        // The block ends the device context before the picture is returned, which releases the
        // bitmap from it.
        wxMemoryDC dc(picture);
        dc.SetBackground(wxBrush(ToWx(GetBackgroundColor())));
        dc.Clear();
        dc.SetFont(m_font);
        dc.SetTextForeground(ToWx(GetTextColor()));
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)));
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        RenderLine(dc, line, width, m_lineHeight, 0, true, -1);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(0, 0, width, m_lineHeight);
    }
    theLastRenderedLine = kept;
    return picture;
}

void XListBox::OnPaint(wxPaintEvent&)
{
    // Made even when the list is locked: a paint handler has to create its paint context, or the
    // system would keep asking for the same paint.
    wxPaintDC screen(this);
    const wxSize client = GetClientSize();
    const wxColour back = ToWx(GetBackgroundColor());
    if (m_redrawLock > 0)
        return;
    // The lines shown are drawn one under the other into one buffer that goes to the screen at
    // once: each copy to the screen costs more than drawing a line.
    const int lineHeight = std::max(m_lineHeight, 1);
    // One line more than the client height, so a last line cut off by the edge still fits: 100
    // high with lines of 18 gives 118. The buffer grows when needed and is kept between paints.
    const int bufferHeight = std::max(client.y, 0) + lineHeight;
    if (!m_drawBuffer.IsOk() || m_drawBuffer.GetWidth() < client.x || m_drawBuffer.GetHeight() < bufferHeight)
        m_drawBuffer = wxBitmap(std::max(client.x, 1), bufferHeight);
    const int first = GetTopLine();
    const bool focused = HasFocus();
    // One drawing context for every line: making one costs more than drawing a line.
    wxMemoryDC dc(m_drawBuffer);
    const wxBrush backBrush(back);
    const wxColour textColor = ToWx(GetTextColor());
    const wxPen rulePen(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    int y = 0;
    for (int line = first; line < GetLineCount() && y < client.y; ++line, y += m_lineHeight) {
        // With multiple selection the datum decides the highlight; otherwise it follows the
        // current line.
        const bool selected = HasMultiSelection() ? IsElementSelected(GetLineData(line)) : line == m_curLine;
        // Each line is drawn as on a buffer of its own: from its top left corner, inside its own
        // rectangle, from the same state whatever the line before it left.
        dc.SetDeviceOrigin(0, y);
        dc.SetClippingRegion(0, 0, client.x, m_lineHeight);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(backBrush);
        dc.DrawRectangle(0, 0, client.x, m_lineHeight);
        dc.SetFont(m_font);
        dc.SetTextForeground(textColor);
        dc.SetTextBackground(*wxWHITE);
        dc.SetPen(rulePen);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        RenderLine(dc, line, client.x, m_lineHeight, selected ? 1 : 0, true, -1);
        if (line == m_curLine && focused) {
            // Filled by the RenderLine call just above; another rendering in between would replace
            // it.
            const RECT& r = theLastRenderedLine.caption;
            wxRect focus = FocusesWholeLine() ? wxRect(0, 0, client.x, m_lineHeight)
                                              : wxRect(r.left, r.top, std::max(int(r.right - r.left), 1),
                                                       std::max(int(r.bottom - r.top), 1));
            DrawFocus(dc, focus, selected);
        }
        // Clipping regions intersect in wx, so without this the next line would be clipped to
        // nothing.
        dc.DestroyClippingRegion();
        if (HasDragFeedback(line) && client.x > 0 && m_lineHeight > 0) {
            dc.SetDeviceOrigin(0, 0);
            // The bitmap is taken out of the device context while its pixels are read, then
            // selected again so that the marked line can be drawn back at y. The origin is 0 here
            // because y counts from the top of the buffer.
            dc.SelectObject(wxNullBitmap);
            wxImage pixels = m_drawBuffer.GetSubBitmap(wxRect(0, y, client.x, m_lineHeight)).ConvertToImage();
            DrawDragFeedback(pixels, line, client.x);
            dc.SelectObject(m_drawBuffer);
            dc.DrawBitmap(wxBitmap(pixels), 0, y);
        }
    }
    dc.SetDeviceOrigin(0, 0);
    if (y > 0)
        screen.Blit(0, 0, client.x, y, &dc, 0, 0);
    // The area below the last line is filled straight on the screen; an empty list is painted by
    // this step alone.
    if (y < client.y) {
        screen.SetPen(*wxTRANSPARENT_PEN);
        screen.SetBrush(wxBrush(back));
        screen.DrawRectangle(0, y, client.x, client.y - y);
    }
}

// ---- Mouse and keyboard ------------------------------------------------------------------------------

void XListBox::HandleLeftDown(wxMouseEvent& event)
{
    // Taking the focus from an open edit makes that edit queue its own end.
    SetFocus();
    const int line = LineFromPoint(event.GetPosition());
    if (line < 0)
        return;
    // Line and icon are both found before SetCurLine, which may scroll the list under the pointer.
    const int icon = HitTestIcon(event.GetPosition());
    if (icon > 0 && !event.ControlDown() && !event.ShiftDown()) {
        SetCurLine(line);
        if (OnIconClicked(line, icon))
            return;
    }
    // Also reached when OnIconClicked declines, and for clicks on an icon with Ctrl or Shift,
    // which count as clicks on the line.
    OnLineClicked(line, event.ControlDown(), event.ShiftDown());
}

void XListBox::HandleLeftDouble(wxMouseEvent& event)
{
    const int line = LineFromPoint(event.GetPosition());
    if (line >= 0 && GetParent())
        OnLineOpened(line);
}

void XListBox::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    HandleMotion(event);
}

void XListBox::MoveCurrent(int step, bool shift)
{
    if (m_lines.empty())
        return;
    int line = m_curLine < 0 ? (step > 0 ? -1 : GetLineCount()) : m_curLine;
    for (line += step; line >= 0 && line < GetLineCount(); line += step) {
        if (line == m_curLine)
            continue;
        if (shift)
            OnShiftMove(line);
        // A refused line is passed over and the next one tried; if none accepts, the current line
        // stays. With Shift, OnShiftMove has been told of the refused lines as well.
        if (SetCurLine(line) >= 0)
            return;
    }
}

void XListBox::OnKeyDown(wxKeyEvent& event)
{
    if (HandleListKey(event) || m_lines.empty())
        return;
    const bool shift = event.ShiftDown();
    // A page moves one line less than fits, so one line stays in view: 5 whole lines give a step
    // of 4. The minimum of 1 keeps the keys working in a very low list.
    const int page = std::max(GetVisibleLineCount() - 1, 1);
    switch (event.GetKeyCode()) {
    case WXK_UP:
        MoveCurrent(-1, shift);
        break;
    case WXK_DOWN:
        MoveCurrent(1, shift);
        break;
    case WXK_HOME:
        // Home, End and the page keys try a single target; if it is refused, they do not look for
        // a neighbour as MoveCurrent does.
        SetCurLine(0);
        break;
    case WXK_END:
        SetCurLine(GetLineCount() - 1);
        break;
    case WXK_PAGEUP:
        SetCurLine(std::max(0, m_curLine - page));
        break;
    case WXK_PAGEDOWN:
        SetCurLine(std::min(GetLineCount() - 1, m_curLine + page));
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (m_curLine >= 0)
            OnLineOpened(m_curLine);
        break;
    default:
        event.Skip();
    }
}

void XListBox::OnFocus(wxFocusEvent& event)
{
    // The focus frame is drawn only while the list has the focus, so the current line is repainted
    // on both gain and loss.
    InvalidateLine(m_curLine);
    event.Skip();
}

void XListBox::OnSize(wxSizeEvent& event)
{
    // Lines are drawn to the full client width, so a new size affects them all.
    Refresh(false);
    event.Skip();
}

int XListBox::DragEnter(const COleDataSource&, const POINT&)
{
    m_dataOver = true;
    return 0;
}

void XListBox::DragLeave()
{
    m_dataOver = false;
    RemoveDragFeedback();
}

bool XListBox::DragScroll(int code, const POINT&)
{
    // Code 2 scrolls towards the first line and code 1 towards the last. The answer is true only
    // when the list was moved.
    if (code == 2) {
        // The feedback is removed before the rows move, even when the list turns out to be at its
        // end.
        RemoveDragFeedback();
        if (GetTopLine() > 0) {
            SetTopLine(GetTopLine() - 1);
            return true;
        }
    } else if (code == 1) {
        RemoveDragFeedback();
        // Scrolling down stops once the last line is fully visible.
        if (GetLineCount() > 0 && !IsLineFullyVisible(GetLineCount() - 1)) {
            SetTopLine(GetTopLine() + 1);
            return true;
        }
    }
    return false;
}
