/*
 * Shows a shortcut as its caption, opens the way to its target and takes drops on it. DragEnter
 * decides whether a drag is welcome and keeps the answer in m_accepted; DragOver, Drop and
 * DrawClient rely on that answer instead of judging again, and DragLeave clears it.
 * CElementData::DraggedElement tells the program's own items, which go to the shortcut, from
 * outside data, which goes to the topic around it.
 */
#include "attachments/ui/ShortV.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include "attachments/ShortD.h"
#include "foundation/AppUtil.h"
#include "foundation/ColorUtil.h"
#include "platform/DataSource.h"
#include "platform/ui/WxColour.h"
#include "platform/ui/WxCommandId.h"
#include "platform/ui/WxText.h"
#include "topics/CollData.h"
#include "topics/ItemDrop.h"

namespace {

// The caption-position commands: no caption, caption on top, caption to the side.
constexpr int kCaptionPositionCommands[] = {12338, 12339, 12340};

} // namespace

void RegisterShortcutViews()
{
    RegisterElementViewMaker(ET_SHORTCUT, []() -> CElementView* { return new CShortcutView; });
}

bool CShortcutView::CreateViewWindow(CElementView* parentView, bool show)
{
    if (!CElementView::CreateViewWindow(parentView, show))
        return false;
    // Bound after the frame's own handler, so that it comes first.
    Bind(wxEVT_LEFT_DCLICK, &CShortcutView::OnDoubleClick, this);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { FindTarget(); }, CommandToWxId(kFindTargetCommand));
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) {
            // Asked at each update, so the command turns grey once the target no longer exists.
            CShortcutData* shortcut = GetShortcut();
            event.Enable(shortcut && shortcut->GetTarget().TargetExists());
        },
        CommandToWxId(kFindTargetCommand));
    for (int command : kCaptionPositionCommands)
        Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, CommandToWxId(command));
    RegisterDndDropTarget(*this, this);
    return true;
}

int CShortcutView::HitTestAt(const wxPoint& windowPoint) const
{
    const int hit = CElementView::HitTestAt(windowPoint);
    // Only a client hit is changed; whatever else the base reports, such as its frame, passes
    // through.
    return hit == Hit::Client ? int(Hit::Caption) : hit;
}

CShortcutData* CShortcutView::GetShortcut() const { return m_element ? m_element->AsShortcut() : nullptr; }

void CShortcutView::FindTarget()
{
    LogUserAction("Find shortcut's target", true);
    if (CShortcutData* shortcut = GetShortcut())
        shortcut->FindTarget();
}

// The event is not skipped, so the frame's own double-click handler does not run as well.
void CShortcutView::OnDoubleClick(wxMouseEvent&) { FindTarget(); }

void CShortcutView::DrawClient(wxDC& dc, const wxRect& area)
{
    CShortcutData* shortcut = GetShortcut();
    if (m_accepted) {
        // The accepted drag shows as the highlight over the whole client area.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
        dc.DrawRectangle(area);
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    } else {
        CElementView::DrawClient(dc, area);
        // The text colour is derived from the item's background; the highlighted branch uses the
        // system's matching pair instead.
        dc.SetTextForeground(ToWxColour(AutoTextColor(GetBackgroundColor())));
    }
    // Tested only after the background is painted, so a view without a shortcut still fills its
    // area.
    if (!shortcut)
        return;
    wxDCClipper clip(dc, area);
    dc.SetFont(GetCaptionFont(true));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText(CodePageToWx(shortcut->GetCaption()), area.x, area.y);
}

int CShortcutView::DragEnter(const COleDataSource& data, const POINT& point)
{
    CElementView::DragEnter(data, point);
    CShortcutData* shortcut = GetShortcut();
    // Cleared before the decision, so that the answer from an earlier drag can't carry over.
    m_accepted = false;
    if (shortcut) {
        if (CElementData* dragged = CElementData::DraggedElement) {
            // A shortcut can't be dropped on itself. GetDropRefusal returns a text, and an empty
            // one means there is no objection.
            m_accepted = dragged != shortcut && shortcut->GetDropRefusal(dragged, int(DropCode::Into)).empty();
        } else {
            UINT format = 0;
            m_accepted = CShortcutData::GetAcceptedDataFormat(data, format);
        }
    }
    if (!m_accepted) {
        // The base was told of the entry above, so a refusal has to tell it that the drag has
        // left.
        CElementView::DragLeave();
        return DropEffect::None;
    }
    Refresh();
    // The shortcut can't be null here, because m_accepted only becomes true when there is one.
    return shortcut->GetDropEffect();
}

void CShortcutView::DragLeave()
{
    // Refresh merely marks the window for painting; by the time it paints, m_accepted is false and
    // the highlight is gone.
    if (m_accepted)
        Refresh();
    m_accepted = false;
    CElementView::DragLeave();
}

int CShortcutView::DragOver(const COleDataSource&, const POINT&)
{
    CShortcutData* shortcut = GetShortcut();
    return m_accepted && shortcut ? shortcut->GetDropEffect() : int(DropEffect::None);
}

bool CShortcutView::Drop(const COleDataSource& data, int effect, const POINT&)
{
    CShortcutData* shortcut = GetShortcut();
    if (!m_accepted || !shortcut)
        return false;
    if (CElementData* dragged = CElementData::DraggedElement) {
        // Set before the drop is carried out, and it stays set even if DropDraggedItem returns
        // null.
        CElementData::DropHandledHere = true;
        return DropDraggedItem(shortcut, dragged, int(DropCode::Into), effect) != nullptr;
    }
    // Another program's data becomes items of the shortcut's own topic, at its place.
    UINT format = 0;
    // Outside data needs a surrounding topic. With the shortcut at index 3, the place passed on
    // for the new items is 3.
    CCollectionData* topic = shortcut->GetParent();
    if (!topic || !CShortcutData::GetAcceptedDataFormat(data, format))
        return false;
    return DropOutsideData(topic, data, topic->IndexOf(shortcut)) != nullptr;
}
