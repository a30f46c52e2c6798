#include "foundation/ui/TipBoxDlg.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <functional>

#include "foundation/AppUtil.h"
#include "platform/ui/WxText.h"

namespace {

wxBitmap DrawTipIcon(bool tip)
{
    wxBitmap bitmap(32, 32, 32);
    bitmap.UseAlpha();
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(0, 0, 0, 0)));
    dc.Clear();
    // A bulb: lit with a tip, grey without.
    dc.SetPen(wxPen(wxColour(96, 96, 96)));
    dc.SetBrush(wxBrush(tip ? wxColour(255, 220, 40) : wxColour(200, 200, 200)));
    dc.DrawEllipse(7, 2, 18, 18);
    dc.SetBrush(wxBrush(wxColour(150, 150, 150)));
    dc.DrawRectangle(12, 19, 8, 8);
    dc.DrawLine(12, 23, 20, 23);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// Fills the tips and shows the no-tip icon once the window's controls exist.
void InitTipBox(CTipBoxHelper& helper, bool okCancelTips, const std::function<void()>& setupTips)
{
    if (okCancelTips) {
        helper.SetTip(wxID_OK, "Save changes and exit");
        helper.SetTip(wxID_CANCEL, "Exit without saving changes");
    }
    setupTips();
    helper.ResetIcon();
    helper.Attach();
}

} // namespace

const wxBitmap& TipBoxIcon(bool tip)
{
    static const wxBitmap withTip = DrawTipIcon(true), withoutTip = DrawTipIcon(false);
    return tip ? withTip : withoutTip;
}

CTipBoxHelper::CTipBoxHelper(wxWindow* owner, int textControlId) : m_owner(owner), m_textControlId(textControlId)
{
    if (!owner)
        ReportAssertFailure("TipBox", 20);
}

void CTipBoxHelper::Attach()
{
    if (!m_owner || m_textControlId == -1)
        return;
    auto relay = [this](wxMouseEvent& event) {
        RelayMouseMove(dynamic_cast<wxWindow*>(event.GetEventObject()), event.GetPosition());
        event.Skip();
    };
    m_owner->Bind(wxEVT_MOTION, relay);
    for (wxWindow* child : m_owner->GetChildren())
        child->Bind(wxEVT_MOTION, relay);
}

void CTipBoxHelper::RelayMouseMove(wxWindow* target, const wxPoint& point)
{
    if (!m_owner || m_textControlId == -1 || !target)
        return;
    wxWindow* window = nullptr;
    if (target == m_owner) {
        // Hidden and disabled children count: the toolkit sends no moves to disabled ones.
        window = m_owner;
        for (wxWindow* child : m_owner->GetChildren())
            if (child->GetRect().Contains(point)) {
                window = child;
                break;
            }
    } else if (target->GetParent() == m_owner) {
        window = target;
    } else {
        return;
    }
    if (window == m_lastWindow)
        return;
    bool hit = false;
    const std::string& text = m_tips.TextFor(window == m_owner, window->IsShown(), window->GetId(), hit);
    ShowIcon(hit);
    SetTipText(text);
    m_lastWindow = window;
}

void CTipBoxHelper::ResetIcon() { ShowIcon(false); }

void CTipBoxHelper::ShowIcon(bool tip)
{
    if (auto* icon = m_owner ? dynamic_cast<wxStaticBitmap*>(m_owner->FindWindow(kTipIconId)) : nullptr)
        icon->SetBitmap(TipBoxIcon(tip));
}

void CTipBoxHelper::SetTipText(const std::string& text)
{
    if (!m_owner) {
        ReportAssertFailure("TipBox", 132);
        return;
    }
    if (m_textControlId == -1) {
        ReportAssertFailure("TipBox", 133);
        return;
    }
    if (wxWindow* control = m_owner->FindWindow(m_textControlId))
        control->SetLabel(CodePageToWx(text));
}

CTipBoxDlg::CTipBoxDlg(wxWindow* parent, int id, const wxString& title, long style)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, style),
      m_tipBox(this, CTipBoxHelper::kTipTextId)
{
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        InitTipBox(m_tipBox, true, [this] { SetupTips(); });
        event.Skip();
    });
}

CTipBoxFixPosDlg::CTipBoxFixPosDlg(wxWindow* parent, int id, const wxString& title, const std::string& className,
                                   long style)
    : CFixPosDialog(parent, id, title, className, style), m_tipBox(this, CTipBoxHelper::kTipTextId)
{
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
        InitTipBox(m_tipBox, false, [this] { SetupTips(); });
        event.Skip();
    });
}

CTipBoxPPG::CTipBoxPPG(wxWindow* parent, int id, int textControlId)
    : wxPanel(parent, id), m_tipBox(this, textControlId)
{
    // A page is not told that its dialog initialises: it fills its tips when first shown.
    auto init = [this] {
        if (m_initialised)
            return;
        m_initialised = true;
        InitTipBox(m_tipBox, true, [this] { SetupTips(); });
    };
    Bind(wxEVT_INIT_DIALOG, [init](wxInitDialogEvent& event) {
        init();
        event.Skip();
    });
    Bind(wxEVT_SHOW, [init](wxShowEvent& event) {
        if (event.IsShown())
            init();
        event.Skip();
    });
}
