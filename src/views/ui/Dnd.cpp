// The drop target behind every window that takes drops, and the waiting for a drag to begin.

#include "views/ui/Dnd.h"

#include <dlfcn.h>

#include <memory>

#include <wx/app.h>
#include <wx/dnd.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "foundation/HtmlTidy.h"
#include "platform/PlatformHost.h"
#include "platform/ui/WxClipboard.h"
#include "platform/ui/WxDropData.h"

DWORD CDnd::DragStartTick = 0;
DWORD CDnd::DragButtons = 0;

bool CDnd::CanLink(const COleDataSource&) { return false; } // no object links on this desktop
int CDnd::DragEnter(const COleDataSource&, const POINT&) { return DropEffect::None; }
void CDnd::DragLeave() {}
int CDnd::DragOver(const COleDataSource&, const POINT&) { return DropEffect::None; }
void CDnd::DragFeedback(int, const POINT&) {}
bool CDnd::DragScroll(int, const POINT&) { return false; }
bool CDnd::Drop(const COleDataSource&, int, const POINT&) { return false; }

int CDnd::DragDelayElapsed(const COleDataSource&, int, int, const POINT&)
{
    return DWORD(GetTickCount() - DragStartTick) >= kDndDropDelay ? -1 : 0;
}

int DndApplyModifiers(DWORD keyState, bool canLink, int answer)
{
    if (keyState & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))
        CDnd::DragButtons = keyState & 0x13;
    if (canLink && (keyState & MK_SHIFT) && (keyState & MK_CONTROL))
        return DropEffect::Link;
    if (keyState & MK_CONTROL)
        return DropEffect::Copy;
    if (keyState & (MK_ALT | MK_SHIFT))
        return DropEffect::Move;
    return answer;
}

int DndFilterEffect(int effect, int allowed)
{
    if (effect & allowed)
        return effect;
    if (effect == DropEffect::Copy || effect == DropEffect::Move) {
        const int other = effect == DropEffect::Copy ? DropEffect::Move : DropEffect::Copy;
        if (allowed & other)
            return other;
        if (allowed & DropEffect::Link)
            return DropEffect::Link;
    }
    return DropEffect::None;
}

int DndScrollCode(int width, int height, const POINT& point, int inset)
{
    if (point.x < 0 || point.y < 0 || point.x >= width || point.y >= height)
        return kDndNoScrollZone;
    const int left = inset, top = inset, right = width - inset, bottom = height - inset;
    if (point.x >= left && point.x < right && point.y >= top && point.y < bottom)
        return kDndNoScrollZone;
    int code = 0;
    if (point.x < left)
        code |= 8;
    else if (point.x >= right)
        code |= 4;
    if (point.y < top)
        code |= 2;
    else if (point.y >= bottom)
        code |= 1;
    return code;
}

bool CDndScrollTimer::Check(int code, DWORD now)
{
    if (code == kDndNoScrollZone) {
        m_lastCode = code;
        return false;
    }
    bool due = false;
    if (code != m_lastCode) {
        m_lastTick = now;
        m_delay = kDndScrollDelay;
    } else {
        due = DWORD(now - m_lastTick) > m_delay;
    }
    m_lastCode = code;
    return due;
}

void CDndScrollTimer::Scrolled(DWORD now)
{
    m_lastTick = now;
    m_delay = kDndScrollInterval;
}

DWORD DndKeyStateNow()
{
    const wxMouseState state = wxGetMouseState();
    DWORD keys = 0;
    if (state.LeftIsDown()) keys |= MK_LBUTTON;
    if (state.RightIsDown()) keys |= MK_RBUTTON;
    if (state.MiddleIsDown()) keys |= MK_MBUTTON;
    if (state.ShiftDown()) keys |= MK_SHIFT;
    if (state.ControlDown()) keys |= MK_CONTROL;
    if (state.AltDown()) keys |= MK_ALT;
    return keys;
}

namespace {

constexpr int kRestCheckMs = 10;

// The effects the source of the drag allows, from the desktop's drag context.
int AllowedEffectsOf(wxDropTarget& target)
{
    int allowed = DropEffect::Copy | DropEffect::Move;
#ifdef __WXGTK__
    using ActionsOf = int (*)(void*);
    static const auto actionsOf = reinterpret_cast<ActionsOf>(dlsym(RTLD_DEFAULT, "gdk_drag_context_get_actions"));
    if (actionsOf && target.m_dragContext) {
        const int actions = actionsOf(target.m_dragContext);
        allowed = 0;
        if (actions & 2) allowed |= DropEffect::Copy; // GDK_ACTION_COPY
        if (actions & 4) allowed |= DropEffect::Move; // GDK_ACTION_MOVE
        if (actions & 8) allowed |= DropEffect::Link; // GDK_ACTION_LINK
    }
#else
    (void)target;
#endif
    // The program's own drag may link as well, which desktop drags never offer.
    if (GetRunningDragSource())
        allowed |= GetRunningDragEffects() & DropEffect::Link;
    return allowed;
}

// The answer the desktop hears: its drags never offer a link, so a link stands there as a copy.
wxDragResult DesktopResultOf(int effect)
{
    return DragResultOf(effect == DropEffect::Link ? int(DropEffect::Copy) : effect);
}

// What another program drops, with the HTML of browsers and office programs taken before their
// plain text. HTML arrives as "HTML Format" (its bytes as the desktop gives them), with the
// page's text as CF_TEXT beside it for the targets that read text only.
class CDndDropData final : public COutsideDropData
{
public:
    explicit CDndDropData(UINT ownFormat) : COutsideDropData(ownFormat), m_html(new wxCustomDataObject(wxDataFormat(kHtmlFormat)))
    {
        Add(m_html);
    }
    void GetAllFormats(wxDataFormat* formats, Direction direction = Get) const override
    {
        COutsideDropData::GetAllFormats(formats, direction);
        // The HTML goes in front of the plain text, which the composite lists before it.
        const size_t count = GetFormatCount(direction);
        size_t html = count, text = count;
        for (size_t i = 0; i < count; ++i) {
            if (formats[i] == m_html->GetFormat())
                html = i;
            else if (text == count && (formats[i] == wxDF_UNICODETEXT || formats[i] == wxDF_TEXT))
                text = i;
        }
        if (html < count && text < html) {
            const wxDataFormat moved = formats[html];
            for (size_t i = html; i > text; --i)
                formats[i] = formats[i - 1];
            formats[text] = moved;
        }
    }
    bool IsHtml(const wxDataFormat& format) const { return format == m_html->GetFormat(); }
    COleDataSource ReceivedData() const
    {
        if (!IsHtml(GetReceivedFormat()))
            return Received();
        std::string page(static_cast<const char*>(m_html->GetData()), m_html->GetSize());
        COleDataSource source;
        std::vector<BYTE> bytes(page.begin(), page.end());
        bytes.push_back(0);
        source.CacheGlobalData(RegisterClipboardFormat("HTML Format"), std::move(bytes));
        CHtmlNode root;
        if (ParseHtmlUtf8(page, root)) {
            std::vector<BYTE> text;
            for (char c : HtmlTreeText(root)) {
                text.push_back(BYTE(c));
                if (c == '\r')
                    text.push_back('\n');
            }
            text.push_back(0);
            source.CacheGlobalData(CF_TEXT, std::move(text));
        }
        return source;
    }
    COleDataSource OfferedData(const wxDataFormat& format) const
    {
        if (!IsHtml(format))
            return Offered(format);
        COleDataSource offered;
        offered.CacheGlobalData(RegisterClipboardFormat("HTML Format"), {});
        offered.CacheGlobalData(CF_TEXT, {});
        return offered;
    }

private:
    wxCustomDataObject* m_html;
};

class CDndDropTarget final : public wxDropTarget
{
public:
    CDndDropTarget(CDnd& dnd, wxWindow& window, UINT ownFormat)
        : m_dnd(dnd), m_window(window), m_data(new CDndDropData(ownFormat)), m_timer(*this)
    {
        SetDataObject(m_data);
    }
    ~CDndDropTarget() override { m_timer.Stop(); }

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult) override
    {
        if (m_leavePending) {
            m_leavePending = false;
            Leave();
        }
        m_dropping = false;
        m_gateResult = -1;
        m_data->SetRichTextRefused(ElementsHost().application.Get().PasteRichTextAsPlainText());
        return Motion(x, y, true);
    }
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult) override { return Motion(x, y, false); }
    // GTK leaves right before it drops: the leave waits one turn of the loop, and a drop that
    // comes meanwhile takes its place.
    void OnLeave() override
    {
        m_timer.Stop();
        m_leavePending = true;
        std::weak_ptr<bool> alive = m_alive;
        m_window.CallAfter([this, alive] {
            if (alive.expired() || !m_leavePending)
                return;
            m_leavePending = false;
            if (!m_dropping)
                Leave();
        });
    }
    bool OnDrop(wxCoord x, wxCoord y) override
    {
        m_timer.Stop();
        m_leavePending = false;
        m_point = POINT{x, y};
        const int allowed = AllowedEffectsOf(*this);
        const COleDataSource offered = OfferedData();
        m_effect = DndFilterEffect(OverSteps(offered, DndKeyStateNow()), allowed);
        m_gateResult = m_dnd.DragDelayElapsed(offered, m_effect, allowed, m_point);
        if (m_gateResult != -1)
            return m_gateResult > 0; // the data still comes, and is not dropped
        if (m_effect == DropEffect::None) {
            m_dnd.DragLeave();
            return false;
        }
        m_dropping = true;
        return true;
    }
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult) override
    {
        m_dropping = false;
        if (m_gateResult != -1) {
            const int result = m_gateResult;
            m_gateResult = -1;
            return DragResultOf(result);
        }
        m_point = POINT{x, y};
        bool dropped = false;
        if (const COleDataSource* own = GetRunningDragSource()) {
            dropped = m_dnd.Drop(*own, m_effect, m_point);
        } else if (GetData()) {
            const COleDataSource data = m_data->ReceivedData();
            dropped = !data.IsEmpty() && m_dnd.Drop(data, m_effect, m_point);
        }
        m_dnd.DragLeave();
        return dropped ? DesktopResultOf(m_effect) : wxDragNone;
    }

private:
    class CRestTimer : public wxTimer
    {
    public:
        explicit CRestTimer(CDndDropTarget& target) : m_target(target) {}
        void Notify() override { m_target.ScrollCheck(DndKeyStateNow()); }

    private:
        CDndDropTarget& m_target;
    };

    // One event of the drag at a point: the scroll check first, whose scrolling answer stands
    // for the event; otherwise the enter or over steps.
    wxDragResult Motion(wxCoord x, wxCoord y, bool enter)
    {
        m_point = POINT{x, y};
        const DWORD keys = DndKeyStateNow();
        const int allowed = AllowedEffectsOf(*this);
        const uint32_t scroll = ScrollCheck(keys);
        const COleDataSource offered = OfferedData();
        if (scroll & DROPEFFECT_SCROLL) {
            // GTK hands the source the action of the last motion as the drag's result, not the
            // drop's: a scrolling motion reports what a drop at the point would do.
            const int answer = OverSteps(offered, keys);
            return DesktopResultOf(DndFilterEffect(answer != DropEffect::None ? answer : int(scroll & ~DROPEFFECT_SCROLL), allowed));
        }
        const int effect = enter ? EnterSteps(offered, keys) : OverSteps(offered, keys);
        return DesktopResultOf(DndFilterEffect(effect, allowed));
    }

    int EnterSteps(const COleDataSource& data, DWORD keys)
    {
        m_canLink = m_dnd.CanLink(data);
        m_entered = true;
        const int answer = m_dnd.DragEnter(data, m_point);
        return answer == DropEffect::None ? answer : DndApplyModifiers(keys, m_canLink, answer);
    }

    int OverSteps(const COleDataSource& data, DWORD keys)
    {
        if (!m_entered)
            EnterSteps(data, keys);
        const int answer = m_dnd.DragOver(data, m_point);
        if (answer == DropEffect::None)
            return answer;
        const int effect = DndApplyModifiers(keys, m_canLink, answer);
        m_dnd.DragFeedback(effect, m_point);
        return effect;
    }

    void Leave()
    {
        m_entered = false;
        m_dnd.DragLeave();
    }

    // The effect with the scroll bit when the window scrolled, 0 outside the scroll zones.
    uint32_t ScrollCheck(DWORD keys)
    {
        const wxSize size = m_window.GetClientSize();
        const int code = DndScrollCode(size.x, size.y, m_point);
        if (code == kDndNoScrollZone) {
            m_scroll.Check(code, 0);
            m_timer.Stop();
            return 0;
        }
        // GTK reports no motion while the pointer rests: the check runs on a timer of our own,
        // often enough to keep the delay and interval.
        if (!m_timer.IsRunning())
            m_timer.Start(kRestCheckMs);
        const DWORD now = GetTickCount();
        bool scrolled = false;
        if (m_scroll.Check(code, now)) {
            scrolled = m_dnd.DragScroll(code, m_point);
            m_scroll.Scrolled(now);
        }
        const uint32_t effect = uint32_t(DndApplyModifiers(keys, m_canLink, DropEffect::Move));
        return scrolled ? effect | DROPEFFECT_SCROLL : effect;
    }

    // What the drag offers: this process's drag whole, another program's by the format the
    // desktop would hand over.
    COleDataSource OfferedData()
    {
        if (const COleDataSource* own = GetRunningDragSource())
            return *own;
        return m_data->OfferedData(GetMatchingPair());
    }

    CDnd& m_dnd;
    wxWindow& m_window;
    CDndDropData* m_data;
    CRestTimer m_timer;
    CDndScrollTimer m_scroll;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    POINT m_point{};
    int m_effect = DropEffect::None;
    int m_gateResult = -1;
    bool m_canLink = false;
    bool m_entered = false;
    bool m_leavePending = false;
    bool m_dropping = false;
};

} // namespace

bool RegisterDndDropTarget(CDnd& dnd, wxWindow* window, UINT ownFormat)
{
    if (!window)
        return false;
    window->SetDropTarget(new CDndDropTarget(dnd, *window, ownFormat));
    return window->GetDropTarget() != nullptr;
}

void RevokeDndDropTarget(wxWindow* window)
{
    if (window)
        window->SetDropTarget(nullptr);
}

bool CDndDropSource::WaitForDragStart(const RECT* start)
{
    if (start) {
        m_start = *start;
    } else {
        const wxPoint at = wxGetMousePosition();
        m_start = RECT{at.x, at.y, at.x, at.y};
    }
    const bool allZero = m_start.left == 0 && m_start.top == 0 && m_start.right == 0 && m_start.bottom == 0;
    if (!allZero && (m_start.right <= m_start.left || m_start.bottom <= m_start.top)) {
        m_start.left -= kDndMinDragDistance;
        m_start.top -= kDndMinDragDistance;
        m_start.right += kDndMinDragDistance;
        m_start.bottom += kDndMinDragDistance;
    }
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return OnBeginDrag(top);
}

bool CDndDropSource::OnBeginDrag(wxWindow* window)
{
    const DWORD pressed = DndKeyStateNow() & (MK_LBUTTON | MK_RBUTTON);
    if (!window || !pressed)
        return false;
    window->CaptureMouse();
    bool started = false;
    // The pointer and keys are asked until the pointer leaves the rectangle, a button changes
    // or Esc is pressed; no event is handled meanwhile, so no list scrolls under the capture.
    while (!started) {
        if (!window->HasCapture())
            break;
        const DWORD keys = DndKeyStateNow() & (MK_LBUTTON | MK_RBUTTON);
        if (keys != pressed || wxGetKeyState(WXK_ESCAPE))
            break;
        const wxPoint at = wxGetMousePosition();
        started = !(at.x >= m_start.left && at.x < m_start.right && at.y >= m_start.top && at.y < m_start.bottom);
        if (!started)
            wxMilliSleep(5);
    }
    if (window->HasCapture())
        window->ReleaseMouse();
    if (started)
        CDnd::DragStartTick = GetTickCount();
    return started;
}

int RunDragDrop(const COleDataSource& source, int allowedEffects, CDndDropSource*)
{
    if (source.IsEmpty())
        return DropEffect::None;
    return PlatformHost().clipboard.Get().DoDragDrop(source, allowedEffects);
}
