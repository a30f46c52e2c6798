#include "foundation/ui/PopupWarning.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/notifmsg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "foundation/ControlRules.h"
#include "foundation/ui/WindowUtilWx.h"
#include "foundation/ui/dMessage.h"
#include "platform/ui/WxText.h"

namespace {

const wxColour kNoticeColour(228, 244, 255);
// The notice's light blue keeps dark text whatever the theme's text colour.
const wxColour kNoticeText(0, 0, 0);

// Widths of words in a context's font, each measured once: a line is as wide as its words and
// the blanks between them, so that breaking a long text costs few measures.
class CWordWidths
{
public:
    explicit CWordWidths(wxDC& dc) : m_dc(dc), m_blank(dc.GetTextExtent(" ").x), m_lineHeight(dc.GetCharHeight()) {}
    int Word(const wxString& word)
    {
        auto found = m_widths.find(word);
        if (found == m_widths.end())
            found = m_widths.emplace(word, m_dc.GetTextExtent(word).x).first;
        return found->second;
    }
    int Blank() const { return m_blank; }
    int LineHeight() const { return m_lineHeight; }

private:
    wxDC& m_dc;
    int m_blank;
    int m_lineHeight;
    std::unordered_map<wxString, int> m_widths;
};

struct CBrokenLine
{
    wxString text;
    int width = 0;
};

// The text broken at blanks into lines of at most width (a word wider than width stands alone);
// with a height, it stops once the lines pass it and answers false.
bool BreakWords(CWordWidths& widths, const wxString& text, int width, int height, std::vector<CBrokenLine>* lines)
{
    int used = widths.LineHeight();
    if (height >= 0 && used > height)
        return false;
    CBrokenLine line;
    bool lineEmpty = true;
    size_t at = 0;
    while (at <= text.length()) {
        size_t end = text.find_first_of(" \n", at);
        if (end == wxString::npos)
            end = text.length();
        const wxString word = text.Mid(at, end - at);
        const int wordWidth = widths.Word(word);
        if (lineEmpty) {
            line = {word, wordWidth};
            lineEmpty = false;
            if (height >= 0 && wordWidth > width)
                return false;  // a word wider than the line
        } else if (line.width + widths.Blank() + wordWidth <= width) {
            line.text += " " + word;
            line.width += widths.Blank() + wordWidth;
        } else {
            if (height >= 0 && wordWidth > width)
                return false;
            if (lines)
                lines->push_back(line);
            used += widths.LineHeight();
            if (height >= 0 && used > height)
                return false;
            line = {word, wordWidth};
        }
        if (end < text.length() && text[end] == '\n') {
            if (lines)
                lines->push_back(line);
            used += widths.LineHeight();
            if (height >= 0 && used > height)
                return false;
            line = {};
            lineEmpty = true;
        }
        at = end + 1;
    }
    if (lines)
        lines->push_back(line);
    return true;
}

wxSize MeasureWordBroken(wxDC& dc, const wxString& text, int width)
{
    CWordWidths widths(dc);
    std::vector<CBrokenLine> lines;
    BreakWords(widths, text, width, -1, &lines);
    wxSize size(0, 0);
    for (const CBrokenLine& line : lines) {
        size.x = std::max(size.x, line.width);
        size.y += widths.LineHeight();
    }
    return size;
}

void DrawWordBroken(wxDC& dc, const wxString& text, const wxRect& rect, bool centred)
{
    CWordWidths widths(dc);
    std::vector<CBrokenLine> lines;
    BreakWords(widths, text, rect.width, -1, &lines);
    int y = rect.y;
    for (const CBrokenLine& line : lines) {
        const int x = centred ? rect.x + (rect.width - line.width) / 2 : rect.x;
        dc.DrawText(line.text, x, y);
        y += widths.LineHeight();
    }
}

wxWindow* NoticeParent()
{
    if (wxWindow* active = wxGetActiveWindow(); active && !active->IsBeingDeleted())
        return wxGetTopLevelParent(active);
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top && !top->IsBeingDeleted() && !dynamic_cast<wxDialog*>(top) ? top : nullptr;
}

} // namespace

std::string FitNoticeTextIn(wxDC& dc, const std::string& text, const wxSize& available)
{
    // The code pages keep one character a byte: the text is converted once, and each try takes a
    // prefix of it.
    const wxString wide = CodePageToWx(text);
    const wxString suffix = CodePageToWx(kNoticeMoreSuffix);
    const size_t suffixLength = std::string(kNoticeMoreSuffix).size();
    const bool oneToOne = wide.length() == text.size();
    CWordWidths widths(dc);
    return FitNoticeText(text, [&](const std::string& shown) {
        wxString tried;
        if (!oneToOne)
            tried = CodePageToWx(shown);
        else if (shown.size() == text.size() && shown == text)
            tried = wide;
        else
            tried = wide.Left(shown.size() - suffixLength) + suffix;
        return BreakWords(widths, tried, available.x, available.y, nullptr);
    });
}

// The client area: the light blue face, its border and the text.
class CPopupWarning::CNoticeArea : public wxWindow
{
public:
    explicit CNoticeArea(CPopupWarning* notice) : wxWindow(notice, wxID_ANY), m_notice(notice)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetCursor(wxCursor(wxCURSOR_ARROW));
        Bind(wxEVT_PAINT, &CNoticeArea::OnPaint, this);
        Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent&) { SetHover(true); });
        Bind(wxEVT_MOTION, [this](wxMouseEvent&) { SetHover(true); });
        Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) { SetHover(false); });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { CallAfter([] { ShowSpecialMessages(); }); });
    }

private:
    void SetHover(bool hover)
    {
        if (m_notice->m_hover == hover)
            return;
        m_notice->m_hover = hover;
        Refresh();
    }

    void OnPaint(wxPaintEvent&)
    {
        wxAutoBufferedPaintDC dc(this);
        const wxSize size = GetClientSize();
        dc.SetBrush(wxBrush(kNoticeColour));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(0, 0, size.x, size.y);
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(0, 0, size.x, size.y);
        dc.SetFont(m_notice->m_hover ? m_notice->m_underlined : m_notice->m_plain);
        dc.SetTextForeground(kNoticeText);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        DrawWordBroken(dc, CodePageToWx(m_notice->m_shownText), m_notice->m_textRect, true);
    }

    CPopupWarning* m_notice;
};

CPopupWarning::CPopupWarning(const std::string& text, NoticeKind kind, int width, int height, int holdMs)
    : m_text(text), m_shownText(text), m_kind(kind), m_holdMs(holdMs), m_width(width), m_height(height),
      m_underlined(wxFontInfo(10).FaceName("Arial").Underlined()), m_plain(wxFontInfo(10).FaceName("Arial"))
{
}

bool CPopupWarning::Start(wxWindow* parent)
{
    const long style = wxCAPTION | wxSYSTEM_MENU | wxSTAY_ON_TOP | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR;
    if (!Create(parent, wxID_ANY, " Korvane message", wxDefaultPosition, wxSize(m_width, m_height), style, "kvPopupWarning"))
        return false;
    wxBitmap icon;
    if (LoadSystemIcon(NoticeIconId(m_kind), icon)) {
        wxIcon small;
        small.CopyFromBitmap(wxBitmap(icon.ConvertToImage().Scale(16, 16, wxIMAGE_QUALITY_HIGH)));
        SetIcon(small);
    }
    m_area = new CNoticeArea(this);
    Bind(wxEVT_TIMER, &CPopupWarning::OnTimer, this);
    Bind(wxEVT_MOVE, &CPopupWarning::OnMove, this);
    FitText();
    PlaceAtWorkAreaCorner();
    m_openedHeight = 0;
    m_phase = Phase::Opening;
    if (!m_open.Start(20)) {
        Destroy();
        return true;
    }
    PlaceOpened();
    ShowWithoutActivating();
    return true;
}

void CPopupWarning::FitText()
{
    SetSize(m_width, m_height);
    const wxSize client = GetClientSize();
    const wxRect available = wxRect(wxPoint(0, 0), client).Deflate(3);
    wxClientDC dc(this);
    dc.SetFont(m_underlined);
    const auto measure = [&](const std::string& text) { return MeasureWordBroken(dc, CodePageToWx(text), available.width); };
    m_shownText = FitNoticeTextIn(dc, m_text, available.GetSize());
    const wxSize measured = measure(m_shownText);
    m_textRect = wxRect(available.GetTopLeft(), measured);
    m_clientWidth = client.x + measured.x - available.width;
    m_clientHeight = client.y + measured.y - available.height;
    SetClientSize(m_clientWidth, m_clientHeight);
    ReadFrameSize();
}

void CPopupWarning::ReadFrameSize()
{
    // The window manager's frame is known only once it has framed the window.
    const wxSize full = GetSize();
    const wxSize inside = GetClientSize();
    if (inside.x > 0 && inside.y > 0) {
        m_ncWidth = std::max(0, full.x - inside.x);
        m_ncHeight = std::max(0, full.y - inside.y);
    }
    m_width = m_clientWidth + m_ncWidth;
    m_height = m_clientHeight + m_ncHeight;
}

void CPopupWarning::PlaceAtWorkAreaCorner()
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    const RECT work{area.GetLeft(), area.GetTop(), area.GetRight() + 1, area.GetBottom() + 1};
    const POINT corner = NoticeCorner(GetTaskbarEdge(), work, m_width, m_height);
    m_x = corner.x;
    m_bottom = corner.y + m_height;
}

void CPopupWarning::PlaceOpened()
{
    ReadFrameSize();
    if (!m_dragged)
        PlaceAtWorkAreaCorner();
    m_placing = true;
    // Sized by its inside, which the toolkit wants at least one line high, whatever the window
    // manager's frame adds.
    const int opened = std::max(1, m_openedHeight);
    SetClientSize(m_clientWidth, opened);
    Move(m_x, m_bottom - m_ncHeight - opened);
    if (m_area)
        m_area->SetSize(0, 0, m_clientWidth, m_clientHeight);
    m_placing = false;
}

void CPopupWarning::OnTimer(wxTimerEvent& event)
{
    switch (event.GetId()) {
    case kTimerOpen:
        m_openedHeight += 4;
        if (m_openedHeight >= m_clientHeight) {
            m_openedHeight = m_clientHeight;
            m_open.Stop();
            m_phase = Phase::Held;
            m_hold.StartOnce(m_holdMs);
        }
        PlaceOpened();
        break;
    case kTimerHold:
        m_phase = Phase::Closing;
        m_close.Start(20);
        break;
    case kTimerClose:
        m_openedHeight -= 2;
        if (m_openedHeight > 0) {
            PlaceOpened();
            break;
        }
        m_openedHeight = 0;
        m_close.Stop();
        Destroy();
        break;
    default:
        event.Skip();
    }
}

void CPopupWarning::OnMove(wxMoveEvent& event)
{
    event.Skip();
    // Only the user's drag of the caption moves the corner; our own placing arrives here too.
    if (m_placing || !wxGetMouseState().LeftIsDown())
        return;
    const wxRect at = GetScreenRect();
    m_dragged = true;
    m_x = at.x;
    m_bottom = at.y + at.height;
}

// The special-messages list

namespace {

constexpr int kGap = 5;
constexpr int kIconSide = 32;

wxFont ListFont() { return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT); }

} // namespace

CWarningsBox::CWarningsBox(wxWindow* parent, int id)
    : wxVListBox(parent, id, wxDefaultPosition, wxSize(420, 260), wxBORDER_SUNKEN)
{
    SetFont(ListFont());
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        RefreshAll();
        CallAfter([this] { SetItemCount(m_list.size()); });
    });
}

void CWarningsBox::SetWarnings(const CWarningInfoList& list)
{
    m_list = list;
    SetItemCount(m_list.size());
    RefreshAll();
}

wxCoord CWarningsBox::OnMeasureItem(size_t n) const
{
    if (n >= m_list.size())
        return 0;
    wxClientDC dc(const_cast<CWarningsBox*>(this));
    dc.SetFont(ListFont());
    const int width = GetClientSize().x - 2 * kGap - kIconSide - kGap - kGap;
    const wxSize text = MeasureWordBroken(dc, CodePageToWx(m_list[n].text), std::max(width, 20));
    return kGap + kGap + std::max(kIconSide, text.y);
}

void CWarningsBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    if (n >= m_list.size())
        return;
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
    if (n + 1 < m_list.size()) {
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawLine(rect.GetLeft(), rect.GetBottom(), rect.GetRight() + 1, rect.GetBottom());
    }
    wxBitmap icon;
    if (LoadSystemIcon(m_list[n].icon, icon))
        dc.DrawBitmap(icon, rect.x + kGap, rect.y + kGap, true);
    dc.SetFont(ListFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT));
    const wxRect text(rect.x + 2 * kGap + kIconSide, rect.y + kGap, rect.width - 2 * kGap - kIconSide - kGap,
                      rect.height - 2 * kGap);
    DrawWordBroken(dc, CodePageToWx(m_list[n].text), text, false);
}

CStatusMsgDlg::CStatusMsgDlg(wxWindow* parent)
    : wxDialog(parent, IDD, "Korvane warnings", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    wxBitmap icon;
    if (LoadSystemIcon(kIconExclamation, icon)) {
        wxIcon small;
        small.CopyFromBitmap(icon);
        SetIcon(small);
    }
    m_box = new CWarningsBox(this, IDC_LIST);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_box, 1, wxEXPAND | wxALL, 8);
    top->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALIGN_CENTRE | wxBOTTOM, 8);
    SetSizerAndFit(top);
    SetEscapeId(wxID_OK);
}

void CStatusMsgDlg::SetWarnings(const CWarningInfoList& list)
{
    m_warnings = list;
    m_box->SetWarnings(m_warnings);
}

void CStatusMsgDlg::SetMessages(const std::vector<std::string>& messages)
{
    m_warnings.clear();
    for (const std::string& text : messages)
        m_warnings.push_back({text, kIconExclamation});
    m_box->SetWarnings(m_warnings);
}

void ShowSpecialMessages()
{
    if (GetSpecialMessages().empty())
        return;
    wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    CStatusMsgDlg dialog(main && !main->IsBeingDeleted() ? main : nullptr);
    dialog.SetWarnings(TakeSpecialMessages());
    dialog.ShowModal();
}

CPopupWarningQueue& PopupWarningQueue()
{
    static CPopupWarningQueue queue;
    return queue;
}

void StartPopupWarning(const CPopupWarningQueue::Notice& notice)
{
    if (wxGetDisplayInfo().type == wxDisplayWayland) {
        // Windows cannot be placed there: the desktop's own notification tells it.
        static const int flags[] = {wxICON_ERROR, wxICON_WARNING, wxICON_INFORMATION};
        wxNotificationMessage message(" Korvane message", CodePageToWx(notice.text), NoticeParent(),
                                      flags[static_cast<int>(notice.kind)]);
        message.Show();
        return;
    }
    auto* window = new CPopupWarning(notice.text, notice.kind);
    if (!window->Start(NoticeParent()))
        delete window;
}

void ShowDuePopupWarnings(std::time_t now) { PopupWarningQueue().OnTimer(now, StartPopupWarning); }
