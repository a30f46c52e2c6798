// The notice that closing the main window only hides it in the notification area.
#include "app/ui/MinimizeAlert.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "app/AppRegistry.h"
#include "app/AppSettings.h"
#include "foundation/HelpTopic.h"

namespace {

// A modal notice with a check box whose value is stored only when the dialog is accepted.
class CdMinimizeAlert : public wxDialog
{
public:
    enum { IDD = 1317, IDC_ICON = 1314, IDC_DONT_SHOW = 1313, kHelpTopic = 253 };

    explicit CdMinimizeAlert(wxWindow* parent) : wxDialog(parent, IDD, "Korvane")
    {
        SetHelpTopic(kHelpTopic);
        auto* top = new wxBoxSizer(wxHORIZONTAL);
        top->Add(new wxStaticBitmap(this, IDC_ICON, wxArtProvider::GetBitmap(wxART_QUESTION, wxART_MESSAGE_BOX)), 0,
                 wxALL, 10);
        auto* text = new wxStaticText(this, wxID_ANY,
                                      "Korvane 2007 is being minimized to system tray. To open the program, click on "
                                      "the KV icon in the lower right section of the screen (near the system clock)");
        // The width is given in dialog units, so the line length follows the size of the dialog's
        // font.
        text->Wrap(ConvertDialogToPixels(wxSize(180, 0)).x);
        top->Add(text, 1, wxTOP | wxRIGHT, 10);
        auto* all = new wxBoxSizer(wxVERTICAL);
        all->Add(top, 0, wxEXPAND);
        m_dontShow = new wxCheckBox(this, IDC_DONT_SHOW, "&Don't show me again");
        // Starts unticked in practice, since ShowMinimizeAlert returns early when the setting is
        // on.
        m_dontShow->SetValue(theAppSettings.minimizeAlertDoNotShowAgain);
        all->Add(m_dontShow, 0, wxLEFT | wxTOP, 10);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        auto* ok = new wxButton(this, wxID_OK, "&OK");
        ok->SetDefault();
        buttons->Add(ok);
        auto* help = new wxButton(this, wxID_HELP, "&Help");
        buttons->Add(help, 0, wxLEFT, 6);
        all->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 10);
        // The handler does not end the dialog, so the notice stays open after Help.
        help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowHelpTopic(); });
        // Must follow the building of all the sizers, and centring comes after it because it needs
        // the final size.
        SetSizerAndFit(all);
        CentreOnParent();
        ok->SetFocus();
    }

    // wxDialog calls this when OK is pressed, not on Cancel. The setting in memory stops the
    // notice in this session, and the registry value keeps the choice; returning true lets the
    // dialog close.
    bool TransferDataFromWindow() override
    {
        theAppSettings.minimizeAlertDoNotShowAgain = m_dontShow->GetValue();
        WriteRegDword(kRegGeneralKey, "MinimizeAlert_DoNotShowAgain", m_dontShow->GetValue() ? 1 : 0);
        return true;
    }

private:
    wxCheckBox* m_dontShow;
};

} // namespace

void ShowMinimizeAlert(wxWindow* parent)
{
    if (theAppSettings.minimizeAlertDoNotShowAgain)
        return;
    CdMinimizeAlert alert(parent);
    alert.ShowModal();
}
