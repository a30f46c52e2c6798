#pragma once
// What the main window takes besides commands: its activations, which tell whether the program
// as a whole is active and bring the focus and the caret back.

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/weakref.h>

#include "app/Activation.h"

class CMainFrame;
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

    // Counts the program's left clicks: a click between an activation and its handling made it.
    int FilterEvent(wxEvent& event) override;

private:
    void OnActivate(wxActivateEvent& event);
    void HandleActivation(bool active, wxWindow* focus, unsigned clicks);
    CActivationPeer FindPeer() const;
    void ReturnFocus(bool byClick);

    CMainFrame& m_frame;
    CProgramActivation m_activation;
    wxWeakRef<wxWindow> m_focus;
    wxWeakRef<wxWindow> m_focusParent;
    unsigned m_clicks = 0;
};
