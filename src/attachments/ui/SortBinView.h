#pragma once
// CSortingBinView: the window of the Sorting Bin. An item dragged onto it shows the outline it
// will take (a new shortcut's, or the dragged window's own) and lands at the end of the bin at
// the drop point; another program's data becomes new items at the end of the bin.

#include <optional>

#include "topics/ItemDrop.h"
#include "views/ui/CollView.h"

class CSortingBin;

class CSortingBinView : public CCollectionView
{
public:
    int DragEnter(const COleDataSource& data, const POINT& point) override;
    int DragOver(const COleDataSource& data, const POINT& point) override;
    void DragFeedback(int effect, const POINT& point) override;
    bool Drop(const COleDataSource& data, int effect, const POINT& point) override;
    void DragLeave() override;

    // The outline a new shortcut takes, centred on the pointer.
    const CDragInfo& GetShortcutOutline() const { return m_shortcutOutline; }
    bool IsAcceptedDragOver() const { return m_accepted; }

private:
    CSortingBin* GetBin() const;
    // The outline shown for the effect: the shortcut's for a link, else the dragged window's.
    const CDragInfo* OutlineFor(int effect) const;

    bool m_accepted = false;
    CDragInfo m_shortcutOutline;
    std::optional<CDragInfo> m_placement;
};

// Gives Sorting Bins their view class.
void RegisterSortingBinViews();
