/*
 * Switches a topic's tiling and desktop publishing states, doing nothing when the state already
 * matches. Turning tiling on leads to a retile, which goes through the view if there is one and
 * otherwise only touches the children's layout flags.
 */
#include "topics/CollData.h"
#include "topics/DesktopPublishingIds.h"

#include "elements/ElementsHost.h"

void CCollectionData::Retile()
{
    if (!GetView()) {
        // Without a view nothing can be arranged, so the placed marks are dropped, unless the
        // topic is kept tiled.
        if (!IsKeepTiled())
            for (CElementData* child : m_Children)
                if (child)
                    child->SetLayoutFlagsRaw(child->GetLayoutFlags() & ~LayoutFlag::RectPlaced);
        return;
    }
    ElementsHost().views.Get().RetileView(GetView());
}

void CCollectionData::SetKeepTiledQuiet(bool on)
{
    if (IsKeepTiled() == on)
        return;
    m_dwDisplayState = on ? (m_dwDisplayState | DS_KEEP_TILED) : (m_dwDisplayState & ~DS_KEEP_TILED);
    SetModified(false);
}

int CCollectionData::SetKeepTiled(bool on)
{
    if (IsKeepTiled() == on)
        return 1;
    SetKeepTiledQuiet(on);
    if (on)
        Retile();
    return 1;
}

void CCollectionData::SetDesktopPublishing(bool on)
{
    if (IsDesktopPublishing() == on)
        return;
    SetTopicFlag(TF_DESKTOP_PUBLISHING, on);
    SetDesktopPublishingId(GetUuid(), on);
    SetModified(false);
    CloseView(0);
    ElementsHost().selector.Get().RefreshSelectorLine(this);
}
