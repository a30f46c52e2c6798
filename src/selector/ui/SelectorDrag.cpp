// Drag and drop in the selector: a press on the current line that moves drags its item; a drag
// over the list finds the place under the pointer, shows it with a drop mark and drops the item
// (or the whole selection, or another program's text, rich text, address or files) there.

#include <wx/settings.h>
#include <wx/time.h>
#include <wx/utils.h>

#include "elements/DropMarker.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/ui/DataTip.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "platform/ui/WxClipboard.h"
#include "platform/ui/WxText.h"
#include "selector/ui/ColorSet.h"
#include "selector/ui/Selector.h"
#include "topics/CollData.h"
#include "topics/ItemDrop.h"
#include "topics/Undo.h"

namespace {

constexpr int kUndoMove = 110;
constexpr int kUndoCopy = 83;

using DropCode::Has;
using DropCode::LevelsOf;
// Into the line's item: as its topmost child (bit 31) or at its bottom.
bool IsInto(int code) { return code < 0 || Has(code, DropCode::IntoBottom); }
// A drop into a collapsed topic leaves the topic current rather than the item placed.
bool KeepsTopicCurrent(int code) { return code < 0 && !Has(code, DropCode::After); }

// The code a placement is asked with: a place several levels out climbs from the line's item.
int PlacementCode(int code)
{
    if (Has(code, DropCode::After) && code > 0 && LevelsOf(code) > 1)
        return int(DropCode::Out) + LevelsOf(code);
    return code;
}

int DepthOf(const CElementData* item)
{
    int depth = 0;
    for (CElementData* up = item->GetParentElement(); up; up = up->GetParentElement())
        ++depth;
    return depth;
}

} // namespace

// The program's item format is taken as well: an item that offers no text (a record) is still
// dropped here.
void CSelector::InstallDropTarget() { RegisterDndDropTarget(*this, this, ClipFormats().element); }

bool CSelector::CanLink(const COleDataSource& data)
{
    return CElementData::DraggedElement != nullptr || XListBox::CanLink(data);
}

int CSelector::DragEnter(const COleDataSource& data, const POINT& point)
{
    XListBox::DragEnter(data, point);
    return DragOver(data, point);
}

int CSelector::DragOver(const COleDataSource& data, const POINT& point)
{
    const wxPoint at(point.x, point.y);
    if (CElementData::DraggedElement)
        return DragOver(at, DropEffect::Move);
    // An attachment out of a note moves as items do; other programs' drags offer no link, so
    // what they bring is copied.
    const bool moves = CCollectionData::GetDefaultDropEffect() == DropEffect::Move;
    return DragOver(at, moves ? DropEffect::Move : DropEffect::Copy, &data);
}

void CSelector::RemoveDragFeedback()
{
    SetDropMark(-1, 0);
    SetStatusText("");
}

bool CSelector::Drop(const COleDataSource& data, int effect, const POINT& point)
{
    const wxPoint at(point.x, point.y);
    if (CElementData::DraggedElement)
        return DropAt(at, effect, nullptr);
    if (data.IsEmpty())
        return false;
    // Ctrl held makes dropped files attachment items and data files data-file items.
    SetDropAsAttachments(wxGetKeyState(WXK_CONTROL));
    const bool placed = DropAt(at, DropEffect::Copy, &data);
    SetDropAsAttachments(false);
    return placed;
}

// A drop right after the drag began is taken for a slip of the button.
int CSelector::DragDelayElapsed(const COleDataSource& data, int effect, int allowed, const POINT& point)
{
    const int answer = XListBox::DragDelayElapsed(data, effect, allowed, point);
    if (answer != -1)
        RemoveDragFeedback();
    return answer;
}

CDropPoint CSelector::DropPointFor(int line, const wxPoint& point) const
{
    CDropPoint drop;
    const wxRect rect = GetLineRect(line);
    drop.point = POINT{point.x, point.y};
    drop.line = RECT{rect.GetLeft(), rect.GetTop(), rect.GetRight() + 1, rect.GetBottom() + 1};
    drop.indentStep = m_metrics.tabStops.size() > 1 ? std::max(m_metrics.tabStops[1], 1) : 1;
    if (CElementData* item = GetLineElement(line))
        drop.indentX = DepthOf(item) * drop.indentStep;
    drop.iconX = drop.indentX;
    return drop;
}

CElementData* CSelector::HitTestDrop(const wxPoint& point, int& line, int& code, CElementData*& target)
{
    target = nullptr;
    code = 0;
    line = LineFromPoint(point);
    CElementData* item = GetLineElement(line);
    if (!item)
        return nullptr;
    code = item->GetDropPosition(DropPointFor(line, point));
    if (code == int(DropCode::Above)) {
        item = GetLineElement(--line);
        if (!item) {
            code = 0;
            return nullptr;
        }
        code = item->GetDropPosition(DropPointFor(line, point));
        if (code == int(DropCode::Above))
            code = int(DropCode::After);
    }
    if (code == DropCode::Refused)
        return nullptr;
    target = item->GetParent();
    if (code < 0) {
        // A topic takes the drop itself; a shortcut to one hands it on to its target.
        target = item->AsCollection();
        if (!target && item->AsShortcut())
            target = item;
        if (LevelsOf(code) > 0 || !target) {
            code = DropCode::Refused; // HotSpot children take no drops yet
            return nullptr;
        }
    }
    if (Has(code, DropCode::Out) && target) {
        const int levels = LevelsOf(code);
        CCollectionData* topic = target->AsCollection();
        if (levels == 1 && line == m_dragLine && topic && topic->GetChildCount(2) > 0)
            item = topic->GetChild(0, 2);
        for (int i = 1; i < levels && target->GetParent(); ++i) {
            item = target;
            target = target->GetParent();
        }
        // The place is below the item's shown subtree: the subtree's last line.
        int last = FindElementLine(item, 2);
        if (last < 0) {
            code = DropCode::Refused;
            return nullptr;
        }
        while (GetLineElement(last + 1) && GetLineElement(last + 1)->IsBelow(item))
            ++last;
        item = GetLineElement(last);
        line = last;
        int up = 0;
        for (CElementData* step = item; step && step != target; step = step->GetParentElement())
            ++up;
        code = int(DropCode::After) + up;
    }
    if (Has(code, DropCode::IntoBottom) && code > 0) {
        target = item->AsCollection();
        code += int(DropCode::After);
    }
    if (MultiSelection().HasMultiSelection() &&
        (MultiSelection().IsElementSelected(item) || (target && MultiSelection().IsElementSelected(target)))) {
        code = DropCode::Refused;
        return nullptr;
    }
    return item;
}

bool CSelector::CanDropHere(CElementData* element, int code, CElementData* target, const COleDataSource* offered)
{
    if (!element || code == DropCode::Refused) {
        SetStatusText("");
        return false;
    }
    std::string reason;
    if (CElementData* dragged = CElementData::DraggedElement) {
        CCollectionData* parent = dragged->GetParent();
        if (dragged->GetTypeCode() == ET_EMAIL_GRID_HEADER ||
            (dragged->IsFieldLike() && parent && (parent->AsEMail() || parent->AsReport()))) {
            SetStatusText("");
            return false;
        }
        if (m_dragLine >= 0 && target && (target == dragged || target->IsBelow(dragged))) {
            SetStatusText("");
            return false;
        }
        reason = element->GetDropRefusal(dragged, PlacementCode(code));
        SetStatusText(reason.empty() ? std::string() : "Can't drag " + reason);
        return reason.empty();
    }
    if (offered)
        reason = element->GetPasteRefusal(*offered, PlacementCode(code));
    else if (target && target->IsReadOnlyQuick())
        reason = "Read-Only";
    SetStatusText(reason.empty() ? std::string() : "Can't drag: " + reason);
    return reason.empty();
}

int CSelector::DragOver(const wxPoint& point, int effect, const COleDataSource* offered)
{
    int line = -1, code = 0;
    CElementData* target = nullptr;
    CElementData* element = HitTestDrop(point, line, code, target);
    if (!CanDropHere(element, code, target, offered)) {
        SetDropMark(-1, 0);
        return DropEffect::None;
    }
    SetDropMark(line, code, target);
    return effect;
}

void CSelector::DragLeave() { XListBox::DragLeave(); }

void CSelector::SetDropMark(int line, int code, CElementData* topic)
{
    if (line == m_markLine && code == m_markCode && topic == m_markTopic)
        return;
    if (m_markLine >= 0)
        InvalidateLine(m_markLine);
    m_markLine = line;
    m_markCode = code;
    m_markTopic = topic;
    if (line >= 0)
        InvalidateLine(line);
}

namespace {

// A line's pixels as the items draw their drop markers on them.
class CLinePixels : public IDropMarkerCanvas
{
public:
    CLinePixels(wxImage& pixels, COLORREF background) : m_pixels(pixels), m_background(background) {}
    void InvertRect(const RECT& rect) override { Xor(rect, 0x00FFFFFF); }
    void InvertRectInColor(const RECT& rect, COLORREF color) override { Xor(rect, color ^ m_background); }
    // The first in the selection colour, the second in the text colour.
    COLORREF GetDropMarkerColor(bool first) const override
    {
        return ColorSetColorRef(first ? kColorSelectorHighlight : kColorSelectorText);
    }

private:
    void Xor(const RECT& rect, COLORREF with)
    {
        const int right = std::min(int(rect.right), m_pixels.GetWidth());
        const int bottom = std::min(int(rect.bottom), m_pixels.GetHeight());
        unsigned char* data = m_pixels.GetData();
        for (int y = std::max(int(rect.top), 0); y < bottom; ++y)
            for (int x = std::max(int(rect.left), 0); x < right; ++x) {
                unsigned char* p = data + (size_t(y) * size_t(m_pixels.GetWidth()) + size_t(x)) * 3;
                p[0] ^= GetRValue(with);
                p[1] ^= GetGValue(with);
                p[2] ^= GetBValue(with);
            }
    }

    wxImage& m_pixels;
    COLORREF m_background;
};

} // namespace

void CSelector::DrawDragFeedback(wxImage& pixels, int line, int /*width*/)
{
    CElementData* item = GetLineElement(line);
    if (!item || line != m_markLine)
        return;
    // The topic is only trusted while it still holds the line's item.
    CElementData* topic = m_markTopic;
    if (topic && topic != item && !item->IsBelow(topic))
        topic = nullptr;
    const CDropPoint drop = DropPointFor(line, wxPoint(0, 0));
    CDropMarkerLine marked;
    marked.line = RECT{0, 0, drop.line.right - drop.line.left, drop.line.bottom - drop.line.top};
    marked.indentStep = drop.indentStep;
    marked.captionRight = int(theLastRenderedLine.caption.right); // the line just painted
    CLinePixels canvas(pixels, GetBackgroundColor());
    DrawDropMarker(*item, canvas, marked, m_markCode, topic);
}

void CSelector::HandleMotion(wxMouseEvent& event)
{
    DetectDrag(event);
    if (m_dataTip)
        m_dataTip->SetText(event.GetPosition(), DataTipText(event.GetPosition()));
}

void CSelector::DetectDrag(wxMouseEvent& event)
{
    if (m_pressLine < 0)
        return;
    if (!event.LeftIsDown() || IsEditing()) {
        m_pressLine = -1;
        return;
    }
    // The drag begins once the pointer leaves a square of one line height around the press.
    const int half = std::max(GetLineRect(m_pressLine).height / 2, 2);
    const wxPoint moved = event.GetPosition() - m_pressPoint;
    if (std::abs(moved.x) <= half && std::abs(moved.y) <= half)
        return;
    const int line = m_pressLine;
    m_pressLine = -1;
    StartItemDrag(line);
}

void CSelector::StartItemDrag(int line)
{
    CElementData* item = GetLineElement(line);
    CCollectionData* parent = item ? item->GetParent() : nullptr;
    if (!parent || item != CElementData::CurrentElement)
        return;
    int effects = DropEffect::Copy;
    if (parent->GetTypeCode() != ET_FILE_LINK && !parent->IsReadOnlyQuick())
        effects |= DropEffect::Move;
    if (CanLinkTo(item))
        effects |= DropEffect::Link;
    ArmClickToEdit(nullptr);
    m_singleOnRelease = -1;
    m_dragLine = line;
    CDnd::DragStartTick = GetTickCount();
    // A drop on a topic's window places the item's window there, held at its centre.
    CDragInfo info;
    const bool withInfo = !item->IsMaximizedNow();
    if (withInfo) {
        const RECT frame = item->GetFrameRect();
        info.size = SIZE{frame.right - frame.left, frame.bottom - frame.top};
        info.offset = POINT{info.size.cx / 2, info.size.cy / 2};
    }
    SetNextDragPicture(LinePicture(line));
    RunItemDrag(item, effects, withInfo ? &info : nullptr);
    SetNextDragPicture(wxBitmap()); // a drag that did not begin leaves it to no other
    m_dragLine = -1;
    SetDropMark(-1, 0);
}

void CSelector::SelectPlaced(const std::vector<CElementData*>& placed)
{
    m_keys.SyncToCurrent();
    CMultieSelection& multi = MultiSelection();
    multi.Clear();
    for (CElementData* item : placed) {
        const int line = FindElementLine(item, 2);
        if (line < 0)
            continue;
        if (multi.Count() == 0)
            multi.SelectSingle(line);
        else
            multi.Toggle(line);
    }
    Refresh(false);
}

bool CSelector::DropAt(const wxPoint& point, int effect, const COleDataSource* outside)
{
    int line = -1, code = 0;
    CElementData* target = nullptr;
    CElementData* element = HitTestDrop(point, line, code, target);
    SetDropMark(-1, 0);
    if (!element || code == DropCode::Refused || !target)
        return false;
    CElementData* dragged = CElementData::DraggedElement;
    const bool fromHere = dragged && m_dragLine >= 0;
    if (dragged && !dragged->GetParent())
        return false;
    bool placed = false;
    if (dragged) {
        // The item is placed here; the drag source must not take it away as well.
        CElementData::DropHandledHere = true;
        if (fromHere && (line == m_dragLine || line == m_dragLine - 1) && target == dragged->GetParentElement())
            return false; // onto its own place
        const int placement = PlacementCode(code);
        if (MultiSelection().HasMultiSelection() && MultiSelection().IsElementSelected(dragged)) {
            const std::vector<CElementData*> items = SelectedItems();
            SetPendingUndoCode(effect == DropEffect::Move ? kUndoMove : kUndoCopy);
            LockRedraw(false);
            const std::vector<CElementData*> moved = DropSelection(element, items, placement, effect);
            LockRedraw(true);
            SetPendingUndoCode(0);
            placed = !moved.empty();
            if (placed)
                SelectPlaced(moved);
        } else {
            CElementData* one = DropDraggedItem(element, dragged, placement, effect);
            if (one)
                (KeepsTopicCurrent(code) ? element : one)->MakeCurrent(false, false, 0);
            placed = one != nullptr;
            m_keys.SyncToCurrent();
        }
    } else if (outside) {
        // Another program's data: new items at the place, made by the line's item.
        CCollectionData* topic = target->AsCollection();
        if (IsInto(code) && topic && !topic->IsExpandedInCurrentMode())
            topic->SetExpanded(true);
        CElementData* made = DropOutsideData(element, *outside, PlacementCode(code));
        placed = made != nullptr;
        if (made && !KeepsTopicCurrent(code))
            made->MakeCurrent(false, false, 0);
        m_keys.SyncToCurrent();
    }
    if (!placed)
        SafeMessageBox("Drag NOT successful!", Msg::IconInformation);
    return placed;
}
