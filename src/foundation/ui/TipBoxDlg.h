#pragma once
// Tip boxes: a static text (and optionally an icon) near the bottom of a dialog or page that
// explains the control under the mouse. Derived windows fill their tips in SetupTips.

#include <wx/dialog.h>
#include <wx/panel.h>

#include <string>

#include "foundation/TipBox.h"
#include "foundation/ui/FixPosDialog.h"

class CTipBoxHelper
{
public:
    static constexpr int kTipTextId = 1343;
    static constexpr int kTipIconId = 1522;

    // A text control id of -1 switches the tip box off.
    CTipBoxHelper(wxWindow* owner, int textControlId);

    void SetTip(int controlId, const std::string& text) { m_tips.SetTip(controlId, text); }
    // Watches the mouse over the owner and its direct children; called once the controls exist.
    void Attach();
    // A mouse move over `target` at a point in its client coordinates.
    void RelayMouseMove(wxWindow* target, const wxPoint& point);
    // The no-tip icon in the icon control, when the owner has one.
    void ResetIcon();

private:
    void SetTipText(const std::string& text);
    void ShowIcon(bool tip);

    wxWindow* m_owner;
    int m_textControlId;
    CTipBoxTips m_tips;
    wxWindow* m_lastWindow = nullptr;
};

class CTipBoxDlg : public wxDialog
{
public:
    CTipBoxDlg(wxWindow* parent, int id, const wxString& title, long style = wxDEFAULT_DIALOG_STYLE);

protected:
    virtual void SetupTips() {}
    CTipBoxHelper m_tipBox;
};

class CTipBoxFixPosDlg : public CFixPosDialog
{
public:
    CTipBoxFixPosDlg(wxWindow* parent, int id, const wxString& title, const std::string& className,
                     long style = wxDEFAULT_DIALOG_STYLE);

protected:
    virtual void SetupTips() {}
    CTipBoxHelper m_tipBox;
};

// A page of a property sheet; its tip text control is the page's own.
class CTipBoxPPG : public wxPanel
{
public:
    CTipBoxPPG(wxWindow* parent, int id, int textControlId);

protected:
    virtual void SetupTips() {}
    CTipBoxHelper m_tipBox;

private:
    bool m_initialised = false;
};

// The 32 x 32 icons of a tip box: with a tip shown, and without.
const wxBitmap& TipBoxIcon(bool tip);
