#pragma once
// The base of the main window's side panes and bars: a right-click menu that shows or hides the
// bars of the main window. Derived panes put their own entries in front of those.

#include <wx/window.h>

class wxMenu;

class CBasePane : public wxWindow
{
public:
    CBasePane(wxWindow* parent, wxWindowID id, long style, const wxString& name, bool contextToolbar);

    // Appends the pane's entries to the popup menu and returns it: the context toolbar's
    // "&Hide Context Toolbar", the other panes' four bar switches; a separator comes first
    // unless the menu is empty.
    virtual wxMenu* BuildContextMenu(const wxPoint& point, wxMenu* menu);
    bool IsContextToolbarPane() const { return m_bContextToolbar; }

protected:
    // The right button's menu at a client point: by default the one BuildContextMenu of the
    // actual pane builds, tracked at once.
    virtual void RunContextMenu(const wxPoint& point);

private:
    void OnRightUp(wxMouseEvent& event);
    void OnShowCommand(wxCommandEvent& event);
    void OnUpdateShowCommand(wxUpdateUIEvent& event);
    void OnHideContextToolbar(wxCommandEvent& event);

    bool m_bContextToolbar;
};
