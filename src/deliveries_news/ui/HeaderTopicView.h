#pragma once
// The windows of deliveries, group deliveries and e-mail filters: a topic view whose header (the
// item's settings, edited in place, without OK) stands at the left of the child area. The
// header's keys: Enter does nothing, Esc leaves edit mode, F3 is Find Next and Ctrl+F Find of
// the view; a click in it puts the item into edit mode.


#include <map>

#include <wx/scrolwin.h>

#include "views/ui/CollView.h"

class CHeaderTopicView;

// The header's window; the kinds fill it with their controls.
class CItemHeaderPanel : public wxScrolledWindow
{
public:
    CItemHeaderPanel(CHeaderTopicView* view);

    CHeaderTopicView* GetView() const { return m_view; }
    // Every control of the header calls this when it takes the focus: the view keeps its number.
    void TrackFocus(wxWindow* control, int controlId);
    // Children's keys pass here first (bound on each control made).
    void OnHeaderKey(wxKeyEvent& event);
    // Binds the keys and the focus tracking on a control and all its children.
    void WireControl(wxWindow* control, int controlId);
    // Done building: the panel's scroll area fits its controls.
    void FinishLayout();
    // The control wired with that number, null when none.
    wxWindow* FindControl(int controlId) const;

protected:
    CHeaderTopicView* m_view;

private:
    std::map<int, wxWindow*> m_controls;
};

class CHeaderTopicView : public CCollectionView
{
public:
    CItemHeaderPanel* GetHeaderWindow() const { return m_header; }
    int GetLastHeaderControl() const { return m_lastHeaderControl; }
    void SetLastHeaderControl(int id) { m_lastHeaderControl = id; }
    // The header shows the item's data again (a change made elsewhere).
    virtual void RefreshHeader() {}

    // The header's width follows whether an item inside is current.
    void OnUpdateView(int flags) override;

    // The width an item inside gets at least while it is current.
    static constexpr int kLeastChildWidth = 400;

protected:
    wxWindow* CreateClientWindow() override;
    void LayoutClient() override;
    virtual CItemHeaderPanel* MakeHeader() = 0;

private:
    // The header's share of the view's total client width.
    int HeaderWidthFor(int total) const;
    bool HoldsCurrentItem() const;

    CItemHeaderPanel* m_header = nullptr;
    int m_lastHeaderControl = 0;
};

// Find Next shows its hits in the headers of the open windows.
void InstallHeaderFindWindows();

// The help topic shown by the delivery dialogs' Help buttons (218), and the recipients' (212).
void ShowDeliveryHelp();
void ShowRecipientHelp();
