// The virus warning's "O&ptions..." button: the Options dialog at the Virus Warning page, then the
// same file asked about again with the list as changed there; Alt+P and Alt+O each press their own button.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>

#include "app/AppSettings.h"
#include "app/ui/OptionsDlg.h"
#include "attachments/AttachmentOpen.h"
#include "attachments/ui/AttachmentView.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/ui/WxMessageHost.h"
#include "support/DialogSteps.h"
#include "views/ui/DocDialogs.h"

namespace {

// Searches depth first, each child before its own children, and returns null if no button matches.
// The label is compared as it was set, with the ampersand of its access key.
wxButton* ButtonLabelled(wxWindow* window, const wxString& label)
{
    for (wxWindow* child : window->GetChildren()) {
        if (auto* button = dynamic_cast<wxButton*>(child); button && button->GetLabel() == label)
            return button;
        if (wxButton* inner = ButtonLabelled(child, label))
            return inner;
    }
    return nullptr;
}

// The centre is read when this is called, so it is called from within a step, once the window has
// its final place on the screen.
std::string ClickAt(wxWindow* window)
{
    const wxPoint point = ScreenCentreOf(window);
    return "mousemove " + std::to_string(point.x) + " " + std::to_string(point.y) + " click 1";
}

CGlobalOptionsDialog* OptionsShown();

// Two kinds of dialog can be on top here. The warning is the one that is not the Options dialog
// and has the button to it; while the Options dialog lies over it, this answers false, which keeps
// the later steps waiting.
bool WarningShown()
{
    wxDialog* top = TopModalDialog();
    return top && top->IsShownOnScreen() && !dynamic_cast<CGlobalOptionsDialog*>(top) && ButtonLabelled(top, "O&ptions...");
}

CGlobalOptionsDialog* OptionsShown()
{
    auto* options = dynamic_cast<CGlobalOptionsDialog*>(TopModalDialog());
    return options && options->IsShownOnScreen() ? options : nullptr;
}

TEST(VirusWarningWindowTest, OptionsOpensTheWarningsPageAndAPatternTypedThereCountsAtOnce)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    // The host is taken out so that real message windows can come up, and is put back at the end
    // for the tests that follow.
    IMessageHost* previousMessages = FoundationHost().messages.Uninstall();
    InstallWxMessageHost();
    RegisterAttachmentViews();
    // The page table is emptied before the application's pages go in, and again at the end, so
    // that no registration leaks from or into other tests.
    for (int page = 0; page < 64; ++page)
        RegisterOptionsPage(page, {});
    RegisterApplicationOptionsPages();
    theAppSettings.showVirusWarning = 1;
    theAppSettings.extensionsForVirusWarning = "exe;";
    const std::string script = "#!/bin/sh\necho\n";
    auto* anchor = new wxFrame(nullptr, wxID_ANY, "kv-virus-anchor", wxPoint(0, 0), wxSize(100, 100));
    anchor->Show();
    int optionsPage = -1;

    // The warning's box is placed by the program: the steps wait for it by their own states.
    int answer = 0;
    // The warning is modal and returns only when it is answered, so it is started from the event
    // loop that RunStepsUntil runs. The answer stays 0 until then, and that is what ends the
    // steps.
    anchor->CallAfter([&] { answer = CVirusWarningDlg::ShowVirusWarningMessage("install.sh", script.data(), script.size()); });
    const bool ended = RunStepsUntil(
        {
            DialogStep(WarningShown, [] { return std::string("key alt+p"); }),
            DialogStep([] { return OptionsShown() != nullptr; },
                       [&] {
                           // The page can be read only while the dialog is open; the -1 from above
                           // would show that this step was never reached.
                           optionsPage = OptionsShown()->GetCurrentPage();
                           return ClickAt(OptionsShown()->FindWindow(1130));
                       }),
            DialogStep("type sh1"),
            DialogStep("key Return"),
            DialogStep([] { return OptionsShown() != nullptr; }, [] { return ClickAt(OptionsShown()->FindWindow(IDC_DIALOG_OK)); }),
            DialogStep(WarningShown, [] { return std::string("key alt+o"); }),
        },
        [&] { return answer != 0; });
    EXPECT_TRUE(ended);
    EXPECT_EQ(answer, Msg::IdOk) << "Alt+O is OK's alone";
    EXPECT_EQ(optionsPage, 40);
    // The typed pattern was added behind the old list with its closing semicolon, and the old
    // entry was kept.
    EXPECT_EQ(theAppSettings.extensionsForVirusWarning, "exe;sh1;");
    anchor->Destroy();
    FoundationHost().messages.Install(previousMessages);
    for (int page = 0; page < 64; ++page)
        RegisterOptionsPage(page, {});
}

} // namespace
