#pragma once
// CCollectionView: the window of a topic. Its child area holds the windows of the topic's
// children, opened around the current child, scrolled in grid steps and retiled without
// overlap.

#include <cstdint>
#include <optional>

#include "topics/ItemDrop.h"
#include "views/ui/ElemView.h"

class CCollectionData;
class COleDataSource;
class CTileLayout;

class CCollectionView : public CElementView
{
public:
    // The most child windows a plain topic keeps open.
    static constexpr int kMaxOpenWindows = 50;

    bool AttachElement(CElementData* element) override;
    void OnUpdateView(int flags) override;
    void RefreshContents() override { UpdateLayout(); }
    void CloseChildViews(int flags) override;
    bool OnChildPosChanged(CElementView* child) override;
    bool IsArrangingChildren() const override { return m_layoutRunning; }
    POINT GetScrollOffset() const override { return m_scroll; }
    bool HasFrameEdge() const override { return true; }

    CCollectionData* GetTopic() const;
    // Opens the windows of the children that belong on screen and closes the others.
    void UpdateLayout();
    // Arranges the open child windows side by side without overlap, on the topic's grid; a kind
    // that lays its children out itself does that instead.
    virtual void Retile();
    // Opens the window of one child; false (traced) when it may not or cannot be opened.
    bool OpenChildWindow(CElementData* child);
    void ScrollBy(int dx, int dy);
    // Scrolls so that the child's window comes into sight: only when none of it is visible,
    // or always with force.
    void ScrollChildIntoView(CElementData* child, bool force);
    void RefreshScrollBars();
    int GetOpenCount() const { return m_openCount; }
    int64_t GetOpenArea() const { return m_openArea; }
    // A child window opened or closed in the child area: the counters follow.
    void OnChildWindowOpened(CElementData* child);
    void OnChildWindowClosed(CElementData* child);

    // Drag and drop into the topic, at points of the child area: an item of the program (moved
    // or copied by the effect; its window lands where the drag's outline shows it) or another
    // program's data (new items at the top). Over answers the effect a drop would have, 0 when
    // refused.
    int DragOver(const wxPoint& point, int effect);
    bool DropAt(const wxPoint& point, int effect, const COleDataSource* outside);
    int DragEnter(const COleDataSource& data, const POINT& point) override;
    int DragOver(const COleDataSource& data, const POINT& point) override;
    void DragLeave() override;
    bool Drop(const COleDataSource& data, int effect, const POINT& point) override;
    // Where the dragged window would land (child area coordinates); empty when none is shown.
    wxRect GetDropOutline() const { return m_outlineRect; }

    // While locked the workspace does not follow the current item.
    static void LockViewSync();
    static void UnlockViewSync();
    static bool IsViewSyncFree();

protected:
    wxWindow* CreateClientWindow() override;
    // The outline of a dragged window at a rectangle of the child area.
    void ShowDropOutline(const wxRect& rect);
    void HideDropOutline();

private:
    bool ShowsAllChildren() const;
    // The topic's keep-tiled switch rearranges the windows (never free frames).
    bool KeepsTiled() const;
    void PlaceNewChild(CElementData* child);
    // Opens the windows above and below the focus child, alternating, while they fit.
    void FillAroundCurrent(int focus);
    // Closes the open window farthest from the child at centre when it lies farther away than
    // nearer (in child indexes); false when none does.
    bool CloseFarthestWindow(int centre, int nearer);
    // The area below the placed tiles down to the client's bottom, at least 50 pixels high.
    CRect FreeAreaBelow(const CTileLayout& layout, int clientHeight) const;
    void InstallDropTarget(wxWindow* area);
    // The effect of a drop now (0: refused), with the dragged window's size and grab point.
    int DropEffectFor(int effect, std::optional<CDragInfo>& info) const;
    void OnScroll(wxScrollWinEvent& event);
    void OnAreaSize(wxSizeEvent& event);
    // The scroll ranges the child windows need across and down; 0 where no bar is needed.
    wxSize ComputeScrollNeeds() const;
    // Sets the area's bars to what the child windows need now (RefreshScrollBars asks for it).
    void ApplyScrollBars();

    POINT m_scroll{0, 0};
    bool m_layoutRunning = false;
    // ApplyScrollBars is asked for and has not run yet.
    bool m_barsPending = false;
    int m_openCount = 0;
    int64_t m_openArea = 0;
    // The outline of a dragged window, four strips above the child windows.
    wxWindow* m_outline[4] = {};
    wxRect m_outlineRect;
};
