#pragma once
// What the main window takes besides commands: its activations, which tell whether the program
// as a whole is active and bring the focus and the caret back; the global hot keys; the
// program's notification-area icon.

#include <type_traits>

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/weakref.h>

#include <memory>

#include "app/Activation.h"
#include "platform/X11HotKeys.h"

class CMainFrame;
class CAppTrayIcon;
class CRestoreButton;
class wxActivateEvent;
class wxWindow;

class CMainFrameMessages : public wxEventFilter
{
public:
    explicit CMainFrameMessages(CMainFrame& frame);
    ~CMainFrameMessages() override;
    CMainFrameMessages(const CMainFrameMessages&) = delete;
    CMainFrameMessages& operator=(const CMainFrameMessages&) = delete;

    bool IsProgramActive() const { return m_activation.IsProgramActive(); }
    CX11HotKeys& GetHotKeys() { return m_hotKeys; }
    // Hot key 1 (transporter) or 2 (bring the program forward) was pressed.
    void OnHotKey(int id);

    // The program's icon (12) in the notification area, while RunInSysTray is on.
    bool AddAppTrayIcon();
    void RemoveAppTrayIcon();
    bool IsAppTrayIconShown() const { return m_trayIcon != nullptr; }
    // A click on it: a maximised window goes down to the task bar, any other comes forward.
    void OnAppTrayIconClick();

    // The restore button of a maximised item view, shown or hidden as the current item asks.
    void UpdateRestoreButton();
    bool IsRestoreButtonShown() const;

    // Counts the program's left clicks: a click between an activation and its handling made it.
    int FilterEvent(wxEvent& event) override;

private:
    void OnActivate(wxActivateEvent& event);
    void OnIdle(wxIdleEvent& event);
    void HandleActivation(bool active, wxWindow* focus, unsigned clicks);
    CActivationPeer FindPeer() const;
    void ReturnFocus(bool byClick);
    void RememberFocus(wxWindow* window);
    wxWindow* FocusToRemember() const;

    CMainFrame& m_frame;
    CProgramActivation m_activation;
    wxWeakRef<wxWindow> m_focus;
    wxWeakRef<wxWindow> m_focusParent;
    wxWeakRef<wxWindow> m_lastFocus; // the window of the main window that took the focus last
    unsigned m_clicks = 0;
    int m_popupMenus = 0;             // popup menus of the program open now
    bool m_deactivatedByMenu = false; // the last deactivation came with a popup menu
    CX11HotKeys m_hotKeys;
    CAppTrayIcon* m_trayIcon = nullptr; // the toolkit's once shown; destroyed through Destroy()
    wxWeakRef<wxWindow> m_restoreButton; // a CRestoreButton, child of the workspace
};
