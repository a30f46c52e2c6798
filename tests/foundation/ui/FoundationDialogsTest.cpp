/*
 * Runs the progress, assertion and crash report dialogs and the mail progress pane in real
 * windows, and answers each one by a button or mouse event sent from code. A modal call blocks its
 * thread, so the answer is queued first with PostToUiThread and runs inside the dialog's own event
 * loop. Job carries atomic flags between the function under the progress dialog and the test.
 * Tests that install hosts in FoundationHost take them out or put the previous one back at their
 * end.
 */
#include "foundation/AppServices.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/ProgressCtrl.h"
#include "foundation/FoundationHost.h"
#include "foundation/FoundationInstall.h"
#include "foundation/ui/AssertDlg.h"
#include "foundation/ui/CrashReportDlg.h"
#include "foundation/ui/ProgressPane.h"
#include "foundation/ui/UPDialog.h"
#include "platform/UiBridge.h"
#include "support/WxTestLoop.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Clicks the button with the given id in the top-level window that has it.
void ClickButton(int id)
{
    // The first window that has the id gets the click and the search ends, so a second open dialog
    // with the same id is left alone.
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* button = dynamic_cast<wxButton*>(top->FindWindow(id))) {
            wxCommandEvent click(wxEVT_BUTTON, id);
            click.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(click);
            return;
        }
    ADD_FAILURE() << "no button " << id;
}

// Steers RunJob and reports back from it. The flags are atomic because the test reads them while
// the function may still be running on another thread.
struct Job
{
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    // 1 and 0 are returned at once as success and failure; -1 makes RunJob loop until termination
    // is requested.
    int result = 1;
    int ignoreTerminationMs = 0;
};

// A nonzero ignoreTerminationMs takes precedence over result: the function then sleeps that long
// and never looks at the termination request.
int RunJob(CUPDialogRecord& record)
{
    Job& job = *static_cast<Job*>(record.GetUserData());
    job.started = true;
    record.SetText("Collecting");
    record.SetProgress(50);
    if (job.ignoreTerminationMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(job.ignoreTerminationMs));
    } else if (job.result == -1) {
        while (!record.IsTerminationRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Set as the last step before returning, so a true value after DoModal shows that the function
    // ran to its end.
    job.finished = true;
    return job.result;
}

TEST(UPDialogTest, ResultFollowsTheFunction)
{
    struct Case
    {
        int functionResult;
        int dialogResult;
    } cases[] = {{1, CUPDialog::Succeeded}, {0, CUPDialog::Failed}};
    for (const Case& c : cases) {
        Job job;
        job.result = c.functionResult;
        CUPDialog dialog(nullptr, RunJob, &job, "Korvane", true);
        EXPECT_EQ(dialog.DoModal(), c.dialogResult);
        EXPECT_TRUE(job.finished);
    }
}

TEST(UPDialogTest, CancelWhileRunningEndsWithTheCancelCode)
{
    Job job;
    job.result = -1; // runs until told to stop
    CUPDialog dialog(nullptr, RunJob, &job, "Korvane", true);
    // Queued before DoModal, which blocks this thread. Waiting for started makes the click hit a
    // running function; it also holds up the user-interface thread, so the function has to run on
    // another one.
    PostToUiThread([&] {
        while (!job.started)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ClickButton(CUPDialog::IDC_CANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), CUPDialog::CancelledWhileRunning);
    EXPECT_TRUE(job.finished);
}

TEST(UPDialogTest, FunctionIgnoringTheRequestIsWaitedForBeforeItsDataGoes)
{
    auto job = std::make_unique<Job>();
    // The function sleeps through the cancel and then returns its default result 1, yet the dialog
    // must answer CancelledWhileRunning and not Succeeded.
    job->ignoreTerminationMs = 1500;
    {
        CUPDialog dialog(nullptr, RunJob, job.get(), "Korvane", true);
        PostToUiThread([&] {
            while (!job->started)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ClickButton(CUPDialog::IDC_CANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), CUPDialog::CancelledWhileRunning);
        EXPECT_TRUE(job->finished); // DoModal returned only after the function did
    }
    job.reset(); // the function is long gone: no use after free
}

TEST(UPDialogTest, TheInstalledProgressDialogShowsTheCaptionAndAnswersItsResult)
{
    InstallFoundationWindows();
    IProgressDialogHost& dialogs = FoundationHost().progressDialog.Get();
    Job done;
    done.result = 1;
    EXPECT_EQ(dialogs.RunProgressDialog(RunJob, &done, "Korvane", true), 1);
    EXPECT_TRUE(done.finished);

    Job endless;
    endless.result = -1;
    wxString title;
    PostToUiThread([&] {
        while (!endless.started)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The progress dialog is recognised by its IDC_PROGRESS child. The title has to be read
        // before the click, while the dialog still exists.
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && dialog->FindWindow(CUPDialog::IDC_PROGRESS))
                title = dialog->GetTitle();
        ClickButton(CUPDialog::IDC_CANCEL);
    });
    EXPECT_NE(dialogs.RunProgressDialog(RunJob, &endless, "Korvane", true), 1) << "a cancel is no success";
    EXPECT_EQ(title, "Korvane");
    FoundationHost().progressDialog.Uninstall();
}

TEST(AssertDialogTest, IgnoreAllButtonSetsTheIgnoreAllTime)
{
    InstallAssertDialog();
    AssertDialogEnabled = true;
    AssertLogEnabled = false;
    // Starting from 0 shows that a nonzero time afterwards came from the button.
    SetIgnoreAllTime(0);
    PostToUiThread([] { ClickButton(CdASSERT::IDC_IGNORE_ALL); });
    ReportAssertFailure("Check", "/src/x.cpp", 3);
    EXPECT_NE(GetIgnoreAllTime(), 0);
    SetIgnoreAllTime(0);

    // A worker's failed assertion is shown by the user-interface thread.
    std::atomic<bool> done{false};
    std::atomic<bool> shown{false};
    std::thread worker([&] {
        ReportAssertFailure("Worker", "/src/y.cpp", 4);
        done = true;
    });
    // Three threads take part: the worker reports the failure, this one waits for the interface to
    // settle and queues the click, and the test's own thread runs the queued calls below.
    std::thread clicker([&] {
        WaitForUiQuiet();
        PostToUiThread([&] {
            for (wxWindow* top : wxTopLevelWindows)
                shown = shown || dynamic_cast<CdASSERT*>(top) != nullptr;
            ClickButton(CdASSERT::IDC_IGNORE);
        });
    });
    // A dialog that never gets answered ends this loop after ten seconds.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < giveUp) {
        // Runs the calls queued for this thread. Joining the worker without this loop would block
        // the thread that has to show and answer its dialog.
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    clicker.join();
    worker.join();
    EXPECT_TRUE(shown);
    // Plain Ignore must leave the time at the 0 set above, unlike Ignore All.
    EXPECT_EQ(GetIgnoreAllTime(), 0);
    AssertDialogEnabled = false;
    AssertLogEnabled = true;
    FoundationHost().assertions.Uninstall();
}

TEST(CrashReportDlgTest, YesHandsOverTheDescription)
{
    CAskForCrashReportDlg dialog(nullptr);
    PostToUiThread([&] {
        // The text is typed before Yes is pressed, since the dialog hands it over in
        // m_description, which is read after the window has closed.
        static_cast<wxTextCtrl*>(dialog.FindWindow(CAskForCrashReportDlg::IDC_DESCRIPTION))->SetValue("Crashed while saving");
        ClickButton(CAskForCrashReportDlg::IDC_YES);
    });
    EXPECT_EQ(dialog.ShowModal(), CAskForCrashReportDlg::IDC_YES);
    EXPECT_EQ(dialog.m_description, "Crashed while saving");
}

TEST(ProgressPaneTest, ClickShowsTheMailProgress)
{
    struct CCountingServices : IAppServicesHost {
        void ShowMailProgress() override { ++clicks; }
        int clicks = 0;
    } services;
    // Install returns the host that was there before. It is put back at the end because services
    // is a local object.
    IAppServicesHost* previous = FoundationHost().appServices.Install(&services);
    wxFrame frame(nullptr, wxID_ANY, "host");
    auto progress = std::make_shared<XProgressCtrl>(1, nullptr);
    // The frame owns the pane and deletes it with its other children, so there is no delete here.
    auto* pane = new CProgressPaneWnd(&frame, wxRect(0, 0, 120, 20), progress);
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetEventObject(pane);
    pane->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(services.clicks, 1);
    EXPECT_EQ(pane->GetId(), 1);
    FoundationHost().appServices.Install(previous);
}

} // namespace
