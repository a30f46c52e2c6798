#pragma once
// The frame of a pinned-up item: its view below an optional item toolbar, the main window's
// commands first, the item's pin-up flags kept in step with minimise and maximise, and edit mode
// when the frame is activated.

#include <wx/frame.h>

#include <functional>
#include <memory>

#include "platform/HostSlot.h"

class CElementData;
class CElementView;

// An item toolbar laid out in a pin-up frame.
class IPinToolbar
{
public:
    virtual ~IPinToolbar() = default;
    // Whether the toolbar shows an item of this type code with these toolbar parts.
    virtual bool Shows(int typeCode, int parts) const = 0;
    // Takes the item and lays the toolbar out across owner from left to right at top.
    virtual void Update(CElementData* item, wxWindow* owner, int left, int top, int right) = 0;
    // The toolbar's rectangle in its owner.
    virtual wxRect GetRect() const = 0;
    // The font-name or font-size box (by control id) it shows, or null.
    virtual wxWindow* FindBox(int id) const = 0;
};

// What the pin-up frames ask of the main window.
class IPinWindowHost
{
public:
    virtual ~IPinWindowHost() = default;
    // MAY: a new item toolbar; by default none (the frame shows its view alone).
    virtual std::unique_ptr<IPinToolbar> CreateItemToolbar() { return nullptr; }
    // MAY: offers a command or its enabling update to the main window; true when it handled
    // it. By default nobody does (false): the pinned item's view gets it.
    virtual bool RouteToMainWindow(wxEvent& /*event*/) { return false; }
    // MAY: whether pin-up frames have taskbar buttons (and take edit mode when activated); by
    // default not.
    virtual bool ShowsPinUpsInTaskbar() { return false; }
    // MAY: the item of the selector's current line; by default none.
    virtual CElementData* SelectorLineItem() { return nullptr; }
};

CHostSlot<IPinWindowHost>& PinWindowHost();

class CPinView : public wxFrame
{
public:
    // The frame for view at rect (screen pixels), with or without a taskbar button.
    CPinView(wxWindow* owner, CElementView* view, const wxRect& rect, bool inTaskbar);
    ~CPinView() override;

    // The item the toolbar and the commands act on; null unless the view's item is pinned up
    // and framed.
    CElementData* GetToolBarItem() const;
    // Brings the toolbar in line with the toolbar item; the view follows a changed height.
    void UpdateToolBar();
    // The view below the toolbar, across the client area.
    void PositionView();
    // The toolbar's rectangle with the stored height (height 0 at the top without one).
    wxRect GetToolBarRect() const;
    int GetToolBarHeight() const { return m_toolbarHeight; }
    IPinToolbar* GetItemToolBar() const { return m_toolbar.get(); }
    void DetachView() { m_view = nullptr; }
    // The first show keeps the place the frame was made at.
    bool Show(bool show = true) override;

protected:
    bool TryBefore(wxEvent& event) override;

private:
    void OnIconize(wxIconizeEvent& event);
    void OnMaximize(wxMaximizeEvent& event);
    // A restore from maximised or minimised clears the item's flags for it: a restore can come
    // after the last size event, and only the state itself tells it.
    void NoteRestored();
    void OnSize(wxSizeEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnDeactivated();

    std::unique_ptr<IPinToolbar> m_toolbar;
    CElementView* m_view;
    int m_toolbarHeight = -1;
    int m_toolbarWidth = 0;
    int m_shownType = 0;
    int m_shownParts = 0;
    bool m_shownOnce = false;
};
