#include "foundation/ui/WindowUtilWx.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/ctrlsub.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/taskbar.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/WindowUtil.h"
#include "platform/ui/WxText.h"

namespace {

RECT ToRect(const wxRect& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

// The dialog's windows in tab order: children before their own children, depth first.
void CollectTabOrder(wxWindow* window, std::vector<wxWindow*>& order)
{
    for (wxWindow* child : window->GetChildren()) {
        order.push_back(child);
        CollectTabOrder(child, order);
    }
}

wxWindow* MainWindow() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

void MoveTo(wxWindow* window, const RECT& rect, bool repaint)
{
    window->Move(rect.left, rect.top);
    if (repaint)
        window->Refresh();
}

wxRect ScreenOf(const wxWindow* window)
{
    int index = wxDisplay::GetFromWindow(window);
    return wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetGeometry();
}

} // namespace

void CenterWindowOn(wxWindow* window, wxWindow* reference)
{
    if (!window)
        return;
    if (!reference)
        reference = MainWindow();
    if (!reference || reference == window) {
        CenterWindowOnScreen(window, true);
        return;
    }
    const wxRect screen = ScreenOf(window);
    RECT centred = CenteredRectOn(ToRect(window->GetScreenRect()), ToRect(reference->GetScreenRect()),
                                  screen.x + screen.width, screen.y + screen.height);
    MoveTo(window, centred, true);
}

void CenterWindowOnScreen(wxWindow* window, bool repaint)
{
    if (!window)
        return;
    const wxRect screen = ScreenOf(window);
    const wxRect own = window->GetScreenRect();
    const LONG left = screen.x + (screen.width - own.width) / 2, top = screen.y + (screen.height - own.height) / 2;
    MoveTo(window, RECT{left, top, left + own.width, top + own.height}, repaint);
}

void FillComboFromList(wxItemContainer* combo, const std::string& text, char separator)
{
    if (!combo)
        return;
    combo->Clear();
    for (const std::string& piece : SplitListText(text, separator))
        combo->Append(CodePageToWx(piece));
}

void ListFromCombo(const wxItemContainer* combo, std::string& text, char separator)
{
    std::vector<std::string> pieces;
    if (combo)
        for (unsigned i = 0; i < combo->GetCount(); ++i)
            pieces.push_back(WxToCodePage(combo->GetString(i)));
    text = JoinListText(pieces, separator);
}

void SetScrollInfoAll(wxWindow* window, int bar, int minimum, int maximum, int page, int position)
{
    if (!window)
        return;
    // wx scroll bars start at 0: the range is shifted by the minimum.
    const int range = std::max(maximum - minimum + 1, 0);
    window->SetScrollbar(bar, position - minimum, page, range, true);
}

int GetTaskbarEdge()
{
    wxDisplay display(0u);
    return TaskbarEdgeOf(ToRect(display.GetGeometry()), ToRect(display.GetClientArea()));
}

bool IsEscapePending(bool /*peekFirst*/)
{
    // The toolkit offers no look into its keyboard queue without dispatching it; the key's state is
    // read from the display instead, which nothing else consumes.
    return wxGetKeyState(WXK_ESCAPE);
}

const wxBitmap& GetLinkOverlayIcon()
{
    static const wxBitmap icon = [] {
        wxBitmap bitmap(16, 16, 32);
        bitmap.UseAlpha();
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawRectangle(0, 8, 8, 8);
        dc.SetPen(wxPen(wxColour(0, 0, 160), 2));
        dc.DrawLine(2, 14, 6, 10);
        dc.DrawLine(3, 10, 6, 10);
        dc.DrawLine(6, 10, 6, 13);
        dc.SelectObject(wxNullBitmap);
        return bitmap;
    }();
    return icon;
}

namespace {

class CTrayIcon : public wxTaskBarIcon
{
public:
    explicit CTrayIcon(unsigned iconId) : m_iconId(iconId)
    {
        Bind(wxEVT_TASKBAR_LEFT_DOWN, &CTrayIcon::OnMouse, this);
        Bind(wxEVT_TASKBAR_LEFT_DCLICK, &CTrayIcon::OnMouse, this);
        Bind(wxEVT_TASKBAR_RIGHT_UP, &CTrayIcon::OnMouse, this);
    }

private:
    void OnMouse(wxTaskBarIconEvent& event)
    {
        if (wxWindow* main = MainWindow()) {
            wxCommandEvent notify(wxEVT_MENU, kTrayNotifyEventId);
            notify.SetInt(int(m_iconId));
            notify.SetExtraLong(long(event.GetEventType()));
            wxPostEvent(main, notify);
        }
    }
    unsigned m_iconId;
};

// Owned by the toolkit once shown; destroyed through Destroy() on NIM_DELETE.
std::map<unsigned, CTrayIcon*>& TrayIcons()
{
    static std::map<unsigned, CTrayIcon*> icons;
    return icons;
}

} // namespace

bool NotifyTrayIcon(TrayOperation operation, unsigned iconId, unsigned /*flags*/, const wxIcon* icon,
                    const std::string& tip)
{
    if (!MainWindow())
        return false;
    auto& icons = TrayIcons();
    auto found = icons.find(iconId);
    if (operation == NIM_DELETE) {
        if (found == icons.end())
            return false;
        found->second->RemoveIcon();
        found->second->Destroy();
        icons.erase(found);
        return true;
    }
    if (!wxTaskBarIcon::IsAvailable())
        return false;
    if (operation == NIM_ADD && found == icons.end())
        found = icons.emplace(iconId, new CTrayIcon(iconId)).first;
    if (found == icons.end() || !icon)
        return false;
    const wxString text = CodePageToWx(tip.substr(0, 63));
    return found->second->SetIcon(*icon, text);
}

int FindFocusedControl(wxWindow* dialog, const int* controlIds, int count, bool& exact)
{
    exact = false;
    wxWindow* focus = wxWindow::FindFocus();
    if (!dialog || !focus || (focus != dialog && !dialog->IsDescendant(focus)))
        return -1;
    std::vector<wxWindow*> order;
    CollectTabOrder(dialog, order);
    std::size_t start = 0;
    while (start < order.size() && order[start] != focus)
        ++start;
    for (std::size_t step = 0; step < order.size(); ++step) {
        wxWindow* window = order[(start + step) % order.size()];
        for (int i = 0; i < count; ++i)
            if (window->GetId() == controlIds[i]) {
                exact = window == focus;
                return i;
            }
    }
    return -1;
}

void ScaleToDC(POINT& point, const wxDC& source, const wxDC& target)
{
    const wxSize from = source.GetPPI(), to = target.GetPPI();
    auto scale = [](LONG value, int numerator, int denominator) {
        if (denominator == 0)
            return value;
        const long long product = (long long)value * numerator;
        const long long half = denominator / 2;
        return LONG(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
    };
    point.x = scale(point.x, to.x, from.x);
    point.y = scale(point.y, to.y, from.y);
}

void SetClipRect(wxDC& dc, const RECT& rect)
{
    dc.DestroyClippingRegion();
    dc.SetClippingRegion(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

SIZE DrawBitmap(wxDC& dc, const wxBitmap& bitmap, int x, int y, wxRasterOperationMode operation, int width,
                int height)
{
    if (!bitmap.IsOk())
        return SIZE{0, 0};
    wxMemoryDC source;
    source.SelectObjectAsSource(bitmap);
    if (!source.IsOk())
        return SIZE{0, 0};
    source.SetMapMode(dc.GetMapMode());
    if (width == -1)
        width = bitmap.GetWidth();
    if (height == -1)
        height = bitmap.GetHeight();
    if (!dc.StretchBlit(x, y, width, height, &source, 0, 0, bitmap.GetWidth(), bitmap.GetHeight(), operation))
        return SIZE{0, 0};
    return SIZE{width, height};
}

void DrawArrowLine(wxDC& dc, POINT from, POINT to, unsigned options, int headSize, int thickness)
{
    const wxColour colour = (options & ARROW_INVERT) ? dc.GetBrush().GetColour() : dc.GetPen().GetColour();
    const wxPen pen = dc.GetPen();
    const wxBrush brush = dc.GetBrush();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    for (const RECT& r : ArrowLineRects(from, to, options, headSize, thickness))
        dc.DrawRectangle(r.left, r.top, r.right - r.left, r.bottom - r.top);
    dc.SetPen(pen);
    dc.SetBrush(brush);
}

bool QueryEscapeSupport(const wxDC& /*dc*/, int /*escape*/) { return false; }

void DrawRaisedEdge(wxDC& dc, const wxRect& r, int sides)
{
    const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const wxColour darker = wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW);
    dc.SetPen(wxPen(light));
    if (sides & BF_TOP)
        dc.DrawLine(r.GetLeft(), r.GetTop(), r.GetRight() + 1, r.GetTop());
    if (sides & BF_LEFT)
        dc.DrawLine(r.GetLeft(), r.GetTop(), r.GetLeft(), r.GetBottom() + 1);
    dc.SetPen(wxPen(darker));
    if (sides & BF_BOTTOM)
        dc.DrawLine(r.GetLeft(), r.GetBottom(), r.GetRight() + 1, r.GetBottom());
    if (sides & BF_RIGHT)
        dc.DrawLine(r.GetRight(), r.GetTop(), r.GetRight(), r.GetBottom() + 1);
    dc.SetPen(wxPen(dark));
    if (sides & BF_BOTTOM)
        dc.DrawLine(r.GetLeft() + 1, r.GetBottom() - 1, r.GetRight(), r.GetBottom() - 1);
    if (sides & BF_RIGHT)
        dc.DrawLine(r.GetRight() - 1, r.GetTop() + 1, r.GetRight() - 1, r.GetBottom());
}

bool PrintAbortProc(wxDC*, int)
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    std::unique_ptr<wxGUIEventLoop> own;
    std::optional<wxEventLoopActivator> activate;
    if (!loop) {
        own = std::make_unique<wxGUIEventLoop>();
        activate.emplace(own.get());
        loop = own.get();
    }
    while (!PrintCancelled && loop->Pending())
        loop->Dispatch();
    return !PrintCancelled;
}

void MakeLabelBold(wxWindow* window)
{
    // GTK measures a control with its first font: the bold text's extra width is added here.
    const wxString label = wxControl::RemoveMnemonics(window->GetLabel());
    const wxSize best = window->GetBestSize();
    const int normal = window->GetTextExtent(label).x;
    wxFont font = window->GetFont();
    font.MakeBold();
    window->SetFont(font);
    window->SetMinSize(wxSize(best.x + window->GetTextExtent(label).x - normal, -1));
}

void AddBoldWordLines(wxWindow* parent, wxSizer* sizer, std::initializer_list<BoldWordLine> lines, int gap)
{
    for (const auto& line : lines) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        if (*line.before)
            row->Add(new wxStaticText(parent, wxID_ANY, line.before), 0);
        auto* word = new wxStaticText(parent, wxID_ANY, line.word);
        MakeLabelBold(word);
        row->Add(word, 0);
        if (*line.after)
            row->Add(new wxStaticText(parent, wxID_ANY, line.after), 0);
        sizer->Add(row, 0, wxLEFT | wxRIGHT | wxTOP, gap);
    }
}

void ClickButton(wxWindow* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

void FitDialogToTitle(wxWindow* dialog)
{
    constexpr int kTitleBarRoom = 110; // the icon and three buttons, with some air
    wxFont bold = dialog->GetFont();
    bold.MakeBold();
    int width = 0, height = 0;
    dialog->GetTextExtent(dialog->GetLabel(), &width, &height, nullptr, nullptr, &bold);
    const wxSize size = dialog->GetSize();
    if (width + kTitleBarRoom > size.x) {
        dialog->SetMinSize(wxSize(width + kTitleBarRoom, size.y));
        dialog->SetSize(wxSize(width + kTitleBarRoom, size.y));
    }
}
