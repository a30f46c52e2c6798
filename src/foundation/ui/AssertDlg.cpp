/*
 * Shows a failed assertion as a modal dialog and returns the id of the button pressed.
 * InstallAssertDialog registers a host object, whose AskAssertion builds a CdASSERT and runs it.
 * The dialog has to run on the user-interface thread, so a call from another thread is posted
 * there and waited for.
 */
#include "foundation/ui/AssertDlg.h"

#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "platform/UiBridge.h"
#include "platform/ui/WxText.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/thread.h>

// The expression is only stored; the text displayed is the message, converted from the program's
// code page.
CdASSERT::CdASSERT(wxWindow* parent, const std::string& message, bool showStack, const std::string& expression)
    : wxDialog(parent, IDD, "Korvane For Windows"), m_message(message), m_showStack(showStack), m_expression(expression)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Assertion failed:"), 0, wxALL, 8);
    top->Add(new wxStaticText(this, IDC_MESSAGE, CodePageToWx(m_message), wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
             0, wxLEFT | wxRIGHT | wxEXPAND, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_ABORT, "&Abort"), 0, wxALL, 4);
    auto* ignore = new wxButton(this, IDC_IGNORE, "&Ignore");
    buttons->Add(ignore, 0, wxALL, 4);
    buttons->Add(new wxButton(this, IDC_IGNORE_ALL, "Ignore Al&l"), 0, wxALL, 4);
    auto* stack = new wxButton(this, IDC_STACK, "&Stack");
    // Has to come before SetSizerAndFit: a hidden button takes no room in the sizer.
    stack->Show(m_showStack); // no handler of its own
    buttons->Add(stack, 0, wxALL, 4);
    top->Add(buttons, 0, wxALIGN_CENTRE | wxALL, 4);
    SetSizerAndFit(top);
    ignore->SetDefault();
    ignore->SetFocus();
    // Escape and the window's close button answer as Ignore does.
    SetEscapeId(IDC_IGNORE);
    CentreOnScreen();
    Bind(wxEVT_BUTTON, &CdASSERT::OnButton, this, IDC_ABORT);
    Bind(wxEVT_BUTTON, &CdASSERT::OnButton, this, IDC_IGNORE);
    Bind(wxEVT_BUTTON, &CdASSERT::OnButton, this, IDC_IGNORE_ALL);
}

// One handler serves the three bound buttons, since the button's id is itself the result of
// ShowModal.
void CdASSERT::OnButton(wxCommandEvent& event) { EndModal(event.GetId()); }

namespace {

class CAssertDialogHost : public IAssertHost
{
public:
    int AskAssertion(const std::string& message, bool showStack) override
    {
        // On this thread the dialog runs directly: posting and then waiting would block the very
        // thread that has to show it.
        if (wxIsMainThread()) {
            CdASSERT dialog(nullptr, message, showStack);
            return dialog.ShowModal();
        }
        // wx windows live on the user-interface thread: the failing thread waits for the answer
        // there, but not for ever, in case that thread is the one it waits for.
        int answer = ASSERT_ID_IGNORE;
        PostToUiThreadAndWait(
            [&] {
                CdASSERT dialog(nullptr, message, showStack);
                answer = dialog.ShowModal();
            },
            60000);
        return answer;
    }
};

} // namespace

void InstallAssertDialog()
{
    static auto* host = new CAssertDialogHost; // outlives the objects whose destructors may assert
    FoundationHost().assertions.Install(host);
}
