// The "Keyboard commands" page of the Options dialog (page 8): the setting "Shortcuts" as one
// text, stored as typed on OK.
#include "app/ui/KeyboardCommandsPage.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "app/LetterCommands.h"
#include "app/OptionsPages.h"
#include "app/ui/OptionsDlg.h"
#include "foundation/HelpTopic.h"
#include "platform/ui/WxText.h"

namespace {

constexpr int kGap = 6;
constexpr int kPageNumber = 8;

// The table lives in the text control while the dialog is open; only OnOK writes it to the
// settings, so leaving the dialog another way keeps the old commands.
class CKeyboardLetterCommandsPage : public COptionsPage
{
public:
    enum { IDD = 23139, IDC_TABLE = 286, IDC_RESET = 378 };

    explicit CKeyboardLetterCommandsPage(wxWindow* parent) : COptionsPage(parent, IDD, "Keyboard commands")
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY,
                                    "Letters typed in the Selector, one after another, run menu commands:\n"
                                    "each entry is the letters, \"=\", the menu keys and \";\"."),
                   0, wxALL, kGap);
        // The value goes in before the handlers are bound, so opening the page does not run
        // MakeUpperCase.
        m_table = new wxTextCtrl(this, IDC_TABLE, CodePageToWx(theAppSettings.shortcuts), wxDefaultPosition,
                                 wxSize(380, 120), wxTE_MULTILINE);
        sizer->Add(m_table, 1, wxEXPAND | wxLEFT | wxRIGHT, kGap);
        auto* reset = new wxButton(this, IDC_RESET, "Reset to De&fault");
        sizer->Add(reset, 0, wxALL, kGap);
        SetSizerAndFit(sizer);
        m_table->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { MakeUpperCase(); });
        // A freshly constructed CAppSettings supplies the default. Only the text control changes
        // here; the setting waits for OK.
        reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_table->ChangeValue(CodePageToWx(CAppSettings{}.shortcuts)); });
    }

    void OnSetActive() override { SetHelpTopic(250); }

    // No syntax check: the table is stored as typed.
    bool OnOK() override
    {
        theAppSettings.shortcuts = WxToCodePage(m_table->GetValue());
        // Hands over the new table at once, from the stored code page text rather than from the
        // control.
        AppHost().letters.Get().SetTable(theAppSettings.shortcuts);
        return true;
    }

private:
    // Letters typed into the table become capitals.
    void MakeUpperCase()
    {
        const wxString text = m_table->GetValue();
        // Text that is already in capitals is left alone, which spares the control a needless
        // rewrite.
        const wxString upper = text.Upper();
        if (upper == text)
            return;
        const long caret = m_table->GetInsertionPoint();
        // ChangeValue sends no wxEVT_TEXT, so this handler does not call itself. It does move the
        // caret, which is why the position is saved before and restored after.
        m_table->ChangeValue(upper);
        m_table->SetInsertionPoint(caret);
    }

    // Owned by the page as its child window.
    wxTextCtrl* m_table;
};

} // namespace

void RegisterKeyboardCommandsPage()
{
    RegisterOptionsPage(kPageNumber, [](wxWindow* parent) { return new CKeyboardLetterCommandsPage(parent); });
}
