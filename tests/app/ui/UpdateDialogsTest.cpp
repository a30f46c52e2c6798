// The update's dialogs and the HTML message window, driven by real input.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/webview.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "app/ui/UpdateDialogsWx.h"
#include "support/ClippedControls.h"
#include "support/DialogSteps.h"
#include "support/RecordingDesktop.h"
#include "support/ScopedHost.h"
#include "support/ScreenCapture.h"
#include "support/WxTestLoop.h"

namespace {

// Shows the update's dialogs and the HTML message window and plays pointer input on them. ClickOn
// turns a control into a command that moves the pointer to its centre on the screen and clicks;
// for a missing control the command is empty. The tests wrap such commands in steps, which can
// first wait for a condition, and a position is worked out only when its step runs, with the
// window already on screen. What came of it is read from the dialog after it closes or from a
// desktop that records opened links.
std::string ClickOn(wxWindow* parent, int id)
{
    wxWindow* control = parent->FindWindow(id);
    if (!control)
        return "";
    const wxPoint at = ScreenCentreOf(control);
    return "mousemove --sync " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1";
}

TEST(UpdateDialogs, NoDialogCutsALabel)
{
    // The table holds makers and not dialogs, so each window is created, shown and destroyed in
    // its own round.
    const std::vector<std::pair<const char*, std::function<wxDialog*()>>> cases = {
        {"folder", [] { return new CUpdateDirDlg(nullptr, "/tmp"); }},
        {"downloaded", [] { return new CStartUpdateDlg(nullptr, "/tmp/kv2007_00_43.deb", true, true); }},
        {"auto update", [] { return new CAutoUpdateParamsDlg(nullptr, true, 7); }},
    };
    for (const auto& [name, make] : cases) {
        std::unique_ptr<wxDialog> dialog(make());
        dialog->Show();
        // Gives the shown dialog time to finish its layout before the labels are measured.
        RunEventsFor(150);
        const std::vector<std::string> clipped = ClippedControls(dialog.get());
        EXPECT_TRUE(clipped.empty()) << name << ": " << ::testing::PrintToString(clipped);
        SaveWindowIfAsked(dialog.get(), "KV_UPDATE_DIALOG_SHOT");
        dialog->Hide();
    }
}

TEST(UpdateDialogs, TheDownloadedNoticeLetsCloseNowOnlyWithTheInstall)
{
    CStartUpdateDlg dialog(nullptr, "/tmp/kv2007_00_43.deb", true, true);
    auto* closeNow = dynamic_cast<wxCheckBox*>(dialog.FindWindow(CStartUpdateDlg::IDC_CLOSE_NOW));
    ASSERT_NE(closeNow, nullptr);
    EXPECT_TRUE(closeNow->IsEnabled());
    const int result = RunWithInputSteps(dialog, [&] { return dialog.ShowModal(); },
                                         {DialogStep([&] { return ClickOn(&dialog, CStartUpdateDlg::IDC_INSTALL); }),
                                          DialogStep([&] { return !closeNow->IsEnabled(); },
                                                     [&] { return ClickOn(&dialog, wxID_OK); })});
    EXPECT_EQ(result, wxID_OK);
    EXPECT_FALSE(dialog.GetInstall());
    EXPECT_FALSE(closeNow->IsEnabled());
}

TEST(UpdateDialogs, TheAutoUpdateDialogKeepsTheDaysOnlyForTheCheck)
{
    CAutoUpdateParamsDlg dialog(nullptr, true, 14);
    auto* days = dynamic_cast<wxSpinCtrl*>(dialog.FindWindow(CAutoUpdateParamsDlg::IDC_DAYS));
    ASSERT_NE(days, nullptr);
    EXPECT_TRUE(days->IsEnabled());
    const int result =
        RunWithInputSteps(dialog, [&] { return dialog.ShowModal(); },
                          {DialogStep([&] { return ClickOn(&dialog, CAutoUpdateParamsDlg::IDC_NO_CHECK); }),
                           DialogStep([&] { return !days->IsEnabled(); }, [&] { return ClickOn(&dialog, wxID_OK); })});
    EXPECT_EQ(result, wxID_OK);
    EXPECT_FALSE(dialog.m_checkOnStart);
    // The 14 passed in comes back unchanged, although its field was disabled when OK was clicked.
    EXPECT_EQ(dialog.m_days, 14);
}

TEST(HtmlDialog, ScriptsDoNotRunAndALinkGoesToTheBrowser)
{
    // Declared before the scoped host that takes its address, so it is destroyed after it.
    CRecordingDesktop desktop;
    CScopedHost<IElementDesktop> desktopHost(ElementsHost().desktop, &desktop);
    // If the script ran, it would change the title and leave the page, and the checks below look
    // for both. The link is a block of full width and 400 pixels height from the top edge, so a
    // click in the centre of the browser meets it as long as the view is less than 800 pixels
    // high.
    const std::string page =
        "<html><head><title>Before</title></head><body style='margin:0'>"
        "<script>document.title = 'Changed'; window.location = 'https://example.org/script';</script>"
        "<a href='https://example.org/news' style='display:block;width:100%;height:400px;background:#3050d0'>"
        "News</a></body></html>";
    // Made on the heap because it is ended with Destroy, which deletes the window itself.
    auto* dialog = new CHtmlDialog(nullptr, page);
    ASSERT_NE(dialog->GetBrowser(), nullptr);
    dialog->Show();
    wxWebView* browser = dialog->GetBrowser();
    // Not being busy is not enough, as that can also hold before loading has begun; the title
    // shows that this page has arrived.
    ASSERT_TRUE(RunEventsUntil([&] { return !browser->IsBusy() && browser->GetCurrentTitle() == "Before"; }, 15000))
        << browser->GetCurrentTitle().utf8_string();
    EXPECT_TRUE(RunStepsUntil({DialogStep([&] { return dialog->IsActive(); },
                                          [&] {
                                              const wxPoint at = ScreenCentreOf(browser);
                                              return "mousemove --sync " + std::to_string(at.x) + " " +
                                                     std::to_string(at.y) + " click 1";
                                          })},
                              [&] { return !desktop.opened.empty(); }));
    SaveWindowIfAsked(dialog, "KV_HTML_DIALOG_SHOT");
    // Exactly one address: the script's own target must not turn up beside the link's.
    EXPECT_EQ(desktop.opened, std::vector<std::string>{"https://example.org/news"});
    // The unchanged title also shows that the view stayed on its page when the link was clicked.
    EXPECT_EQ(browser->GetCurrentTitle(), "Before");
    EXPECT_EQ(dialog->GetTitle(), "Korvane Message");
    // Destroy may put off the deletion until events are processed, so the loop runs once more
    // before the recording desktop goes away.
    dialog->Destroy();
    RunEventsFor(100);
}

} // namespace
