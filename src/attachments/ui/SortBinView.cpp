/*
 * Takes drags over a Sorting Bin and shows where the item will land. DragEnter judges the drag and
 * prepares two outlines, one for a new shortcut and one for the dragged window; DragFeedback and
 * Drop both pick between them through OutlineFor, so the item is placed where the outline was
 * shown. Outside data gets no outline.
 */
#include "attachments/ui/SortBinView.h"

#include "attachments/ShortD.h"
#include "attachments/SortBin.h"
#include "foundation/ClipFormats.h"
#include "platform/DataSource.h"

void RegisterSortingBinViews()
{
    RegisterElementViewMaker(ET_SORTING_BIN, []() -> CElementView* { return new CSortingBinView; });
}

CSortingBin* CSortingBinView::GetBin() const { return m_element ? m_element->AsSortingBin() : nullptr; }

int CSortingBinView::DragEnter(const COleDataSource& data, const POINT& point)
{
    CElementView::DragEnter(data, point);
    // Traces of an earlier drag go first: its outline, its window placement and its answer.
    HideDropOutline();
    m_placement.reset();
    m_accepted = false;
    CSortingBin* bin = GetBin();
    if (bin) {
        if (CElementData* dragged = CElementData::DraggedElement) {
            m_accepted = bin->GetBinRefusal(dragged).empty();
        } else {
            UINT format = 0;
            // Outside data needs a bin that can be written to and a format that can be pasted.
            m_accepted = !bin->IsReadOnlyQuick() && GetPreferredPasteFormat(data, format);
        }
    }
    if (!m_accepted) {
        CElementView::DragLeave();
        return DropEffect::None;
    }
    // If the data holds no drag info, m_placement stays empty and a move or copy shows no outline.
    if (CDragInfo info; CElementData::DraggedElement && info.ReadFrom(data))
        m_placement = info;
    // A new shortcut's window: its rectangle in the bin's layout units with the item frame.
    CShortcutData probe;
    // With units of 8 by 10 this starts as 128 by 20, before the frame and the 4 extra pixels are
    // added.
    RECT rect{0, 0, 16 * bin->GetUnitX(), 2 * bin->GetUnitY()};
    probe.AddHorzFrame(rect.left, rect.right);
    probe.AddVertFrame(rect.top, rect.bottom);
    m_shortcutOutline.size = SIZE{rect.right - rect.left + 4, rect.bottom - rect.top + 4};
    // Half the size puts the pointer in the middle: a 140 by 30 outline gets the offset (70, 15).
    m_shortcutOutline.offset = POINT{m_shortcutOutline.size.cx / 2, m_shortcutOutline.size.cy / 2};
    return bin->GetDropEffect();
}

int CSortingBinView::DragOver(const COleDataSource&, const POINT&)
{
    CSortingBin* bin = GetBin();
    return m_accepted && bin ? bin->GetDropEffect() : int(DropEffect::None);
}

const CDragInfo* CSortingBinView::OutlineFor(int effect) const
{
    if (effect == DropEffect::Link)
        return &m_shortcutOutline;
    return m_placement ? &*m_placement : nullptr;
}

void CSortingBinView::DragFeedback(int effect, const POINT& point)
{
    const CDragInfo* outline = m_accepted && CElementData::DraggedElement ? OutlineFor(effect) : nullptr;
    if (!outline) {
        HideDropOutline();
        return;
    }
    const RECT r = outline->RectAt(point);
    ShowDropOutline(wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
}

void CSortingBinView::DragLeave()
{
    m_accepted = false;
    CCollectionView::DragLeave();
}

bool CSortingBinView::Drop(const COleDataSource& data, int effect, const POINT& point)
{
    CSortingBin* bin = GetBin();
    // Done before the checks, so that no way out of Drop leaves the outline on the screen.
    HideDropOutline();
    if (!m_accepted || !bin)
        return false;
    if (CElementData* dragged = CElementData::DraggedElement) {
        // Has to be read before the drop, since the steps below may give the item a view.
        const bool activate = effect != DropEffect::Link && !dragged->GetView();
        CElementData::DropHandledHere = true;
        const CDragInfo* outline = OutlineFor(effect);
        const POINT scroll = GetScrollOffset();
        RECT placement{};
        // The drop point is relative to the window, the placement to the scrolled content. A drop
        // at (50, 40) in a bin scrolled down by 200 is placed from (50, 240).
        if (outline)
            placement = outline->RectAt(POINT{point.x + scroll.x, point.y + scroll.y});
        CElementData* placed = DropDraggedItem(bin, dragged, int(DropCode::Into), effect, outline ? &placement : nullptr);
        if (!placed)
            return false;
        // An item that landed in this bin without a window gets one now, and the scroll bars then
        // take it into account.
        if (placed->GetParentElement() == bin && !placed->GetView() && placed->CreateView())
            RefreshScrollBars();
        if (activate)
            bin->Activate();
        return true;
    }
    // Another program's data: new items at the end of the bin.
    return DropOutsideData(bin, data, bin->GetChildCount()) != nullptr;
}
