#pragma once
// The small child window in which the user picks a palette colour, the owner's default colour
// or, when asked for, "Any". A new selection or a changed palette colour is posted to the owner
// as a wxEVT_BUTTON command event with the control's id.

#include <wx/window.h>

#include <string>

#include "foundation/ColorPalette.h"

class CColorPalette : public wxWindow
{
public:
    CColorPalette();
    ~CColorPalette() override;

    // The height is made odd. Answers whether the window was created.
    bool Create(int left, int top, int right, int bottom, wxWindow* parent, int id, bool visible);
    bool Destroy() override;

    // Stores the index and redraws; posts nothing.
    void SetSelection(int index);
    int GetSelection() const { return m_nSelection; }
    void SetDefaultColor(KvColor color, int index);
    void GetDefaultColor(KvColor& color, int& index) const;
    void RedrawNow();
    // Where selection commands go; the parent when none is set.
    void SetOwner(wxWindow* owner) { m_owner = owner; }

    bool Enable(bool enable = true) override;

    bool m_bShowAny = false;
    bool m_bShowDefault = true;
    bool m_bEditable = false;
    KvColor m_crDefault;
    int m_nSelection = kPaletteDefaultCell;
    int m_nDefaultIndex = kPaletteDefaultCell;
    std::string m_strDefaultText;
    std::string m_strAnyText;

protected:
    // The colour dialog: answers false when cancelled.
    virtual bool ChooseColor(KvColor& color);

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDouble(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    int HitTest(const wxPoint& point) const;
    void Notify(wxWindow* target);

    wxWindow* m_owner = nullptr;
};
