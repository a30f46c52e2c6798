// The "printing..." dialog of a real job, with real X input: while it shows, the main window is
// disabled; once it goes, the keys reach the control that had them before the job, whichever
// window the window manager gave the focus to in between.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>

#include "printing/PrintHost.h"
#include "printing/PrinterDevice.h"
#include "printing/PrintJob.h"
#include "printing/ui/GtkPrinters.h"
#include "support/WxTestLoop.h"

namespace {

TEST(PrintCancelDialogWindowTest, TheKeysComeBackToTheFocusedControlWhenTheJobEnds)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
    InstallGtkPrinting();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Print focus", wxDefaultPosition, wxSize(400, 200));
    auto* edit = new wxTextCtrl(frame, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(edit, 0, wxEXPAND | wxALL, 10);
    frame->SetSizer(sizer);
    wxWindow* formerTop = wxTheApp->GetTopWindow();
    wxTheApp->SetTopWindow(frame);
    frame->Show();
    ASSERT_TRUE(WaitUntilPlaced(frame));
    const std::string activate = "xdotool search --onlyvisible --name '^Print focus$' windowactivate --sync";
    // The keys go to the edit before the job.
    EXPECT_TRUE(RunInputUntil(activate, [&] { return frame->IsActive(); }));
    edit->SetFocus();
    EXPECT_TRUE(RunInputUntil("xdotool type before", [&] { return edit->GetValue() == "before"; }))
        << edit->GetValue();

    std::unique_ptr<ICancelDialog> job = PrintHost().cancelDialog.Get().NewCancelDialog();
    ASSERT_NE(job, nullptr);
    EXPECT_FALSE(frame->IsEnabled()) << "the main window is disabled while the job runs";
    RunEventsUntil([&] {
        for (wxWindow* top : wxTopLevelWindows)
            if (top != frame && top->IsShownOnScreen())
                return true;
        return false;
    });
    WaitForUiQuiet();
    // The window manager hands the focus to the main window while the job still runs (as when a
    // dialog of the job closes), then the job ends.
    EXPECT_TRUE(RunInputUntil(activate, [&] { return frame->IsActive(); }));
    WaitForUiQuiet();
    job.reset();
    EXPECT_TRUE(frame->IsEnabled());
    WaitForUiQuiet();
    EXPECT_TRUE(RunInputUntil("xdotool type ' after'", [&] { return edit->GetValue() == "before after"; }))
        << "the keys after the job went nowhere: \"" << edit->GetValue() << "\"";

    wxTheApp->SetTopWindow(formerTop);
    frame->Destroy();
    WaitForUiQuiet();
    PrintHost().cancelDialog.Uninstall();
    InstallPrinterSystem(nullptr);
}

} // namespace
