// The pointer over a note: what lies under it decides its shape, the tool tip (a link's target)
// and the status line; nothing here changes the text.

#include <map>

#include "document/DocCmd.h"
#include "document/DocData.h"
#include "document/DocText.h"
#include "document/DocViewIface.h"
#include "foundation/WaitCursor.h"
#include "platform/ui/WxText.h"
#include "views/OurTracker.h"
#include "views/ui/DocView.h"

const wxCursor& CDocView::PointerCursor(wxStockCursor id)
{
    // One cursor a shape for the life of the process, so that a window's cursor can be compared.
    static auto* cursors = new std::map<int, wxCursor>;
    auto found = cursors->find(id);
    if (found == cursors->end())
        found = cursors->emplace(id, wxCursor(id)).first;
    return found->second;
}

void CDocView::TrackPointer(const wxPoint& point)
{
    if (!m_doc) {
        LeavePointer();
        return;
    }
    const uint32_t previous = m_pointerHit;
    LayOutTo(m_doc->GetCaret());
    m_hitInfo = kHitRequest;
    const int pos = PointToPosition(point.x, point.y, 0, nullptr);
    uint32_t hit = m_hitInfo & ~kHitRequest;
    if (hit & kHitAttachment)
        hit |= uint32_t(SelectedAttachmentHandle(point.x, point.y));
    m_hitInfo = hit;
    if ((hit & kHitText) && m_doc->HasSelection() && m_doc->GetSelectionStart() < pos && pos < m_doc->GetSelectionEnd())
        hit |= EPC_IN_SELECTION;
    m_pointerHit = hit;

    std::string tip;
    if (hit & kHitAttachedItem)
        tip = "This is an attached e-mail message. Double-click to open.";
    if ((hit & kHitCommand) && !(hit & kHitNumbering)) {
        const std::string& t = m_doc->GetTextRef();
        const int start = (hit & kHitRightHalf) ? DocText::FindCommandStartBackward(t, pos - 1, 0) : pos;
        if (start >= 0 && DocText::IsCommandOfKind(t, start, 'C'))
            tip = CCommentCmd(DocText::GetCommandAt(t, start)).GetField(1);
        if (!tip.empty())
            SetStatusText(tip);
    } else if (previous & kHitCommand) {
        RestoreStatusText();
    }
    ShowPointerTip(tip);
    SetCursor(PointerCursor(PointerShapeOf(hit)));
}

void CDocView::LeavePointer()
{
    if (m_pointerHit & kHitCommand)
        RestoreStatusText();
    m_pointerHit = 0;
    ShowPointerTip(std::string());
    SetCursor(PointerCursor(wxCURSOR_IBEAM));
}

wxStockCursor CDocView::PointerShapeOf(uint32_t hit)
{
    // Over a handle of the selected attachment, the arrows of the way it resizes.
    switch (hit & kHitTrackerMask) {
    case 1 + COurTracker::hitTopLeft:
    case 1 + COurTracker::hitBottomRight: return wxCURSOR_SIZENWSE;
    case 1 + COurTracker::hitTopRight:
    case 1 + COurTracker::hitBottomLeft: return wxCURSOR_SIZENESW;
    case 1 + COurTracker::hitTop:
    case 1 + COurTracker::hitBottom: return wxCURSOR_SIZENS;
    case 1 + COurTracker::hitRight:
    case 1 + COurTracker::hitLeft: return wxCURSOR_SIZEWE;
    default: break;
    }
    if (hit & kHitAttachment)
        return wxCURSOR_ARROW;
    if (hit & (kHitHyperlink | kHitRecipient))
        return wxCURSOR_HAND;
    if (hit & kHitCommand)
        return wxCURSOR_ARROW;
    if (hit & EPC_IN_SELECTION)
        return wxCURSOR_SIZING; // a press here drags the selection
    return wxCURSOR_IBEAM;
}

void CDocView::ShowPointerTip(const std::string& text)
{
    if (text == m_toolTipText)
        return;
    m_toolTipText = text;
    if (text.empty())
        UnsetToolTip();
    else
        SetToolTip(CodePageToWx(text));
}
