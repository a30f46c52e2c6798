// Drag and drop into a topic's window: the program's items dragged from the selector or from
// another item window are moved or copied into the topic, their window landing where the
// outline shows it; another program's files and text become new items.

#include <wx/settings.h>

#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "topics/CollData.h"
#include "views/ui/CollView.h"

void CCollectionView::InstallDropTarget(wxWindow* area) { RegisterDndDropTarget(*this, area); }

int CCollectionView::DragEnter(const COleDataSource& data, const POINT& point)
{
    CElementView::DragEnter(data, point);
    return DragOver(wxPoint(point.x, point.y), DropEffect::Move);
}

int CCollectionView::DragOver(const COleDataSource&, const POINT& point)
{
    return DragOver(wxPoint(point.x, point.y), DropEffect::Move);
}

void CCollectionView::DragLeave()
{
    CElementView::DragLeave();
    HideDropOutline();
}

bool CCollectionView::Drop(const COleDataSource& data, int effect, const POINT& point)
{
    const wxPoint at(point.x, point.y);
    if (CElementData::DraggedElement)
        return DropAt(at, effect, nullptr);
    return !data.IsEmpty() && DropAt(at, DropEffect::Copy, &data);
}

int CCollectionView::DropEffectFor(int effect, std::optional<CDragInfo>& info) const
{
    info.reset();
    CCollectionData* topic = GetTopic();
    if (!topic)
        return DropEffect::None;
    if (CElementData* dragged = CElementData::DraggedElement) {
        // Not the topic itself, nor what the topic refuses to take in.
        if (dragged == topic || !topic->GetDropRefusal(dragged, int(DropCode::Into)).empty())
            return DropEffect::None;
        CDragInfo read;
        if (const COleDataSource* data = GetRunningItemDragData(); data && read.ReadFrom(*data))
            info = read;
        // A child of this topic dropped without a window place (a maximised one, or a drop a
        // child's own window refused) has nowhere to go: taking it would only reorder it.
        if (!info && dragged->GetParentElement() == topic)
            return DropEffect::None;
        return effect;
    }
    return topic->IsReadOnlyQuick() ? DropEffect::None : DropEffect::Copy;
}

int CCollectionView::DragOver(const wxPoint& point, int effect)
{
    std::optional<CDragInfo> info;
    const int answer = DropEffectFor(effect, info);
    if (answer != DropEffect::None && info) {
        const RECT r = info->RectAt(POINT{point.x, point.y});
        ShowDropOutline(wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    } else {
        HideDropOutline();
    }
    return answer;
}

bool CCollectionView::DropAt(const wxPoint& point, int effect, const COleDataSource* outside)
{
    HideDropOutline();
    std::optional<CDragInfo> info;
    if (DropEffectFor(effect, info) == DropEffect::None)
        return false;
    CCollectionData* topic = GetTopic();
    CElementData* placed = nullptr;
    if (CElementData* dragged = CElementData::DraggedElement) {
        // The item is placed here; the drag source must not take it away as well.
        CElementData::DropHandledHere = true;
        RECT placement{};
        if (info)
            placement = info->RectAt(POINT{point.x + m_scroll.x, point.y + m_scroll.y});
        placed = DropDraggedItem(topic, dragged, int(DropCode::Into), effect, info ? &placement : nullptr);
        if (placed && placed->GetParentElement() == topic) {
            placed->MakeCurrent(false, false, 0);
            // The item's window comes back where it was dropped.
            if (!placed->GetView() && (info ? placed->CreateView() != nullptr : OpenChildWindow(placed)))
                RefreshScrollBars();
        }
    } else if (outside) {
        placed = DropOutsideData(topic, *outside, -1);
        if (placed)
            placed->MakeCurrent(false, false, 0);
    }
    if (!placed)
        SafeMessageBox("Drag NOT successful!", Msg::IconInformation);
    return placed != nullptr;
}

void CCollectionView::ShowDropOutline(const wxRect& rect)
{
    if (!m_client || rect == m_outlineRect)
        return;
    constexpr int kLine = 2;
    const wxRect sides[4] = {
        wxRect(rect.x, rect.y, rect.width, kLine),
        wxRect(rect.x, rect.y + rect.height - kLine, rect.width, kLine),
        wxRect(rect.x, rect.y, kLine, rect.height),
        wxRect(rect.x + rect.width - kLine, rect.y, kLine, rect.height),
    };
    for (int i = 0; i < 4; ++i) {
        if (!m_outline[i]) {
            m_outline[i] = new wxWindow(m_client, wxID_ANY, sides[i].GetPosition(), sides[i].GetSize(), wxBORDER_NONE);
            m_outline[i]->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
        }
        m_outline[i]->SetSize(sides[i]);
        m_outline[i]->Show();
        m_outline[i]->Raise();
    }
    m_outlineRect = rect;
}

void CCollectionView::HideDropOutline()
{
    for (wxWindow* side : m_outline)
        if (side)
            side->Hide();
    m_outlineRect = wxRect();
}
