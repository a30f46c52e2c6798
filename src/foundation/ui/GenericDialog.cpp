/*
 * Runs a message box with a "don't show again" check box whose state lives with the caller. The
 * constructor makes all the controls, and DoModal has Prepare measure, place and show those the
 * style asks for before the modal loop starts. A click on the check box is stored at once, not
 * when the dialog closes. Buttons, Escape and the close box end the loop through OnButton or
 * Cancel.
 */
#include "foundation/ui/GenericDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>

#include "foundation/AppUtil.h"
#include "foundation/MessageLayout.h"
#include "foundation/Messages.h"
#include "foundation/ui/WindowUtilWx.h"
#include "foundation/ui/dMessage.h"
#include "platform/ui/WxText.h"

namespace {

// User-interface thread only.
std::function<void(CGenericDialog&)> g_showHook;

// Gives 0 when the style names no icon, which Prepare tells apart from an icon that failed to
// load.
int IconOfStyle(unsigned style)
{
    switch (style & Msg::IconMask) {
    case Msg::IconStop: return Msg::IdiHand;
    case Msg::IconQuestion: return Msg::IdiQuestion;
    case Msg::IconExclamation: return Msg::IdiExclamation;
    case Msg::IconInformation: return Msg::IdiAsterisk;
    default: return 0;
    }
}

} // namespace

CGenericDialog::CGenericDialog(const std::string& message, std::function<bool()> isShown,
                               std::function<void(bool)> store, unsigned style, wxWindow* parent)
    : wxDialog(parent, IDD, "Korvane", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP),
      m_message(message), m_isShown(std::move(isShown)), m_store(std::move(store)), m_style(style)
{
    // This only reports; construction goes on, which is why the later uses of both functions test
    // them first.
    if (message.empty() || !m_isShown || !m_store)
        ReportAssertFailure("CGenericDialog", 18);
    m_icon = new wxStaticBitmap(this, IDC_ICON, wxNullBitmap, wxDefaultPosition, wxSize(32, 32));
    m_text = new wxStaticText(this, IDC_MESSAGE, "Message", wxDefaultPosition, wxDefaultSize,
                              wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    m_check = new wxCheckBox(this, IDC_DONT_SHOW, "&Don't show me again.");
    m_ok = new wxButton(this, IDC_OK, "&OK");
    m_no = new wxButton(this, IDC_NO, "No");
    m_cancel = new wxButton(this, IDC_CANCEL, "&Cancel");
    m_help = new wxButton(this, IDC_HELP, "&Help");
    // These stay hidden until Prepare shows the ones in the button set.
    m_no->Hide();
    m_cancel->Hide();
    m_help->Hide();
    for (int id : {IDC_OK, IDC_NO, IDC_CANCEL})
        Bind(wxEVT_BUTTON, &CGenericDialog::OnButton, this, id);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ClickDontShow(m_check->GetValue()); }, IDC_DONT_SHOW);
    // Escape is caught here so that it runs Cancel and its store call; other keys go on to the
    // controls.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE)
            Cancel();
        else
            event.Skip();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Cancel(); });
}

void CGenericDialog::SetShowHook(std::function<void(CGenericDialog&)> hook) { g_showHook = std::move(hook); }

void CGenericDialog::Prepare()
{
    // The box is the inverse of the caller's state: ticked when the message is no longer to be
    // shown.
    m_check->SetValue(m_isShown && !m_isShown());
    m_check->Show(!m_hideCheckBox);
    if (!m_checkCaption.empty())
        m_check->SetLabel(CodePageToWx(m_checkCaption));

    const int set = ButtonSet();
    int places = GenericDialogPlaces(set);
    if (places == 0)
        ReportAssertFailure("CGenericDialog", 198);

    CGenericDialogInput in;
    in.text = MeasureMessageLabel(this, m_text, m_message);
    // The size of 4 by 8 dialog units in pixels gives the base units. Buttons are at least 50
    // units wide: with bx = 8 that is 50 * 8 / 4 = 100 pixels.
    const wxPoint units = ConvertDialogToPixels(wxPoint(4, 8));
    in.bx = units.x;
    in.by = units.y;
    in.places = places;
    const wxSize button = m_ok->GetBestSize();
    in.buttonWidth = std::max(button.x, 50 * in.bx / 4);
    in.buttonHeight = button.y;
    in.checkHeight = m_hideCheckBox ? 0 : m_check->GetBestSize().y;
    const CGenericDialogLayout layout = LayoutGenericDialog(in);

    SetClientSize(layout.clientWidth, layout.clientHeight);
    m_icon->Move(layout.icon.x, layout.icon.y);
    m_text->SetSize(layout.message.left, layout.message.top, layout.message.Width(), layout.message.Height());
    m_check->SetSize(layout.message.left, layout.checkTop, m_check->GetBestSize().x, in.checkHeight);

    // The row runs left to right and is matched by index to the layout's places: set 1 is OK and
    // Cancel, 4 is Yes and No, 3 is Yes, No and Cancel. Other sets get OK alone.
    std::vector<wxButton*> row = {m_ok};
    if (set == 1)
        row.push_back(m_cancel);
    else if (set == 4)
        row.push_back(m_no);
    else if (set == 3)
        row.insert(row.end(), {m_no, m_cancel});
    if (places == 0)
        row.resize(1);
    for (size_t i = 0; i < row.size(); ++i) {
        const CRect& place = layout.places[i];
        row[i]->SetSize(place.left, place.top, place.Width(), place.Height());
        row[i]->Show();
    }
    if (places > 0)
        m_help->SetSize(layout.places.back().left, layout.places.back().top, in.buttonWidth, in.buttonHeight);
    // The OK button doubles as Yes; OnButton tests the same two sets to return the matching
    // answer.
    if (set == 3 || set == 4)
        m_ok->SetLabel("Yes");

    wxBitmap icon;
    if (!LoadSystemIcon(IconOfStyle(m_style), icon) && IconOfStyle(m_style))
        TraceOut("CGenericDialog::OnInitDialog: can't load standard icon\n");
    m_icon->SetBitmap(icon);
    m_icon->Show(icon.IsOk());

    wxButton* focus = m_ok;
    // The second button becomes the default only in the two-button sets.
    if ((m_style & Msg::DefButton2) && (set == 1 || set == 4))
        focus = row[1];
    focus->SetDefault();
    focus->SetFocus();
    CentreOnParent();
}

int CGenericDialog::DoModal()
{
    Prepare();
    // The hook has to be arranged before ShowModal, which does not return until the dialog ends.
    CallShowHookAfter(*this, g_showHook);
    Raise();
    return ShowModal();
}

bool CGenericDialog::PressButton(int id)
{
    // A button hidden for this button set is refused, so only answers the user could give are
    // possible.
    auto* button = dynamic_cast<wxButton*>(FindWindow(id));
    if (!button || !button->IsShown())
        return false;
    ClickButton(button);
    return true;
}

void CGenericDialog::ClickDontShow(bool checked)
{
    // SetValue sends no check box event, so this does not call itself again. A ticked box stores
    // false, meaning do not show.
    m_check->SetValue(checked);
    if (m_store)
        m_store(!checked);
}

void CGenericDialog::Cancel()
{
    // Keeps the box as the user left it, even though the store below is told to show the message:
    // ticking and then cancelling leaves m_dontShow at 1 but stores true.
    m_dontShow = m_check->GetValue() ? 1 : 0;
    // Cancelling always turns the message back on.
    if (m_store)
        m_store(true);
    EndModal(Msg::IdCancel);
}

void CGenericDialog::OnButton(wxCommandEvent& event)
{
    // Nothing is stored for OK, Yes or No, because ClickDontShow has already passed on any change.
    m_dontShow = m_check->GetValue() ? 1 : 0;
    switch (event.GetId()) {
    case IDC_OK: {
        const int set = ButtonSet();
        EndModal(set == 3 || set == 4 ? Msg::IdYes : Msg::IdOk);
        break;
    }
    case IDC_NO: EndModal(Msg::IdNo); break;
    default: Cancel(); break;
    }
}
