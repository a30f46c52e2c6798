#pragma once
// The hot-key box: shows a key combination ("Ctrl + Shift + I") and takes the next one pressed
// in it. Its value is the 16-bit word of the settings (low byte the virtual key, high byte Shift
// 1, Ctrl 2, Alt 4); rules replace the combinations a page refuses. Backspace or Delete alone
// empties it. Each change is sent as kvEVT_HOTKEY_CHANGED with the word in GetInt().

#include <wx/window.h>

#include <cstdint>

#include "foundation/ControlRules.h"

wxDECLARE_EVENT(kvEVT_HOTKEY_CHANGED, wxCommandEvent);

class CHotKeyCtrl : public wxWindow
{
public:
    CHotKeyCtrl(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    void SetRules(const CHotKeyRules& rules) { m_rules = rules; }
    void SetHotKey(std::uint16_t value);
    std::uint16_t GetHotKey() const { return m_value; }
    // What the box shows now: the combination, or the modifiers held so far.
    wxString GetShownText() const;

protected:
    wxSize DoGetBestSize() const override;
    bool AcceptsFocus() const override { return IsEnabled(); }

private:
    void OnKey(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnPaint(wxPaintEvent& event);

    CHotKeyRules m_rules;
    std::uint16_t m_value = 0;
    unsigned m_heldModifiers = 0;
};
