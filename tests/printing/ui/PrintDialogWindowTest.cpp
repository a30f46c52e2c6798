/*
 * Runs the print and page header dialogs with real clicks and keys over a fake print context, and
 * checks what they leave behind in shared state: the environment slots, the current environment,
 * the header settings and the report choice. Tests prepare that state before they build a dialog.
 * Each step makes its checks while the dialog is open and returns the next input command, so a
 * check sees the effect of the steps before it. A further test opens the dialogs in turn to look
 * for cut-off labels.
 */
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <string>
#include <vector>

#include "FakePrintContext.h"
#include "foundation/ui/ToolTipListBox.h"
#include "printing/PageHeader.h"
#include "printing/PrintHost.h"
#include "printing/ui/PrntDial.h"
#include "support/DialogSteps.h"
#include "support/ScopedHost.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"

namespace {

// Gives a test three named environment slots, 0 to 2, and puts the global page header settings
// back afterwards.
class PrintDialog : public ::testing::Test
{
protected:
    PrintDialog()
    {
        // Has to come before the loop, which writes through the slot pointers.
        AllocatePrintEnvironments();
        const char* names[] = {"Default", "Stationery", "Notes"};
        for (int slot = 0; slot < 3; ++slot)
            GetPrintEnvironment(slot)->name = names[slot];
        m_savedHeader = ThePageHeader();
    }
    ~PrintDialog() override
    {
        // ThePageHeader returns a reference to one shared object, so without this a test's header
        // changes would reach the tests after it.
        ThePageHeader() = m_savedHeader;
        FreePrintEnvironments();
    }
    // The reference is good only until the destructor frees the environments.
    CPrintEnvironment& Slot(int slot) { return *GetPrintEnvironment(slot); }

    static std::function<std::string()> Click(wxWindow& dialog, int id)
    {
        return [&dialog, id] { return ClickCentreOf(dialog.FindWindow(id)); };
    }
    // Runs the print dialog with the steps as RunDialogSteps does; answers its result.
    int RunPrintDialog(CPrintDlg& dialog, std::vector<std::function<std::string()>> steps)
    {
        // This dialog is opened through its own DoModal, and its answer is passed on unchanged;
        // tests compare it with Msg::IdOk and Msg::IdCancel.
        return RunWithInputSteps(dialog, [&dialog] { return dialog.DoModal(); }, {steps.begin(), steps.end()});
    }

    CTestMessageHost messages;

private:
    CPageHeaderSettings m_savedHeader;
};

// Types 3 copies in slot 0, switches to slot 2 and prints. The typed number must survive the
// switch instead of being overwritten by the new slot's own value.
TEST_F(PrintDialog, AnotherEnvironmentKeepsTheTypedCopies)
{
    CFakePrintContext context(Slot(0));
    CPrintDlg dialog(context, Slot(0), nullptr);
    auto* copies = static_cast<wxTextCtrl*>(dialog.FindWindow(CPrintDlg::IDC_COPIES));
    const int result = RunPrintDialog(
        dialog, {[&] { return ClickCentreOf(copies) + " key --delay 60 ctrl+a 3"; },
                 [&] {
                     auto* list = static_cast<wxChoice*>(dialog.FindWindow(CPrintDlg::IDC_ENVIRONMENT));
                     EXPECT_EQ(list->GetStringSelection(), "Default");
                     list->SetSelection(2);
                     // SetSelection sends no event, so the dialog is told of the new choice by
                     // hand. Index 2 is "Notes".
                     wxCommandEvent event(wxEVT_CHOICE, CPrintDlg::IDC_ENVIRONMENT);
                     event.SetInt(2);
                     list->ProcessWindowEvent(event);
                     EXPECT_EQ(copies->GetValue(), "3");
                     return ClickCentreOf(dialog.FindWindow(CPrintDlg::IDC_PRINT));
                 }});
    EXPECT_EQ(result, Msg::IdOk);
    EXPECT_EQ(Slot(0).copies, 3);
    // Both the slot that was left and the one printed with hold the 3.
    EXPECT_EQ(Slot(2).copies, 3);
    // Compares addresses: slot 2 itself must be current, not a slot with equal values.
    EXPECT_EQ(GetCurrentEnvironment(), &Slot(2));
}

TEST_F(PrintDialog, CloseStillStoresTheCaptionsSwitch)
{
    // Starts from false so that the one click must turn it to true. The dialog answers IdCancel,
    // so a caller can't read that result as "nothing changed".
    Slot(1).printCaptions = false;
    CFakePrintContext context(Slot(1));
    CPrintDlg dialog(context, Slot(1), nullptr);
    const int result =
        RunPrintDialog(dialog, {Click(dialog, CPrintDlg::IDC_CAPTIONS), Click(dialog, CPrintDlg::IDC_CLOSE)});
    EXPECT_EQ(result, Msg::IdCancel);
    EXPECT_TRUE(Slot(1).printCaptions);
}

TEST_F(PrintDialog, ButtonsFollowTheMarginsRangeAndPageNumbers)
{
    struct Case { bool marginsFit; int range; bool pageNumbers; };
    // The two cases flip the three inputs together, so each button is seen both enabled and
    // disabled. In the first, Print and Preview are on while Selection and Page Header are off;
    // the second is the reverse.
    for (const Case& c : {Case{true, PRINT_RANGE_ITEMS, false}, Case{false, PRINT_RANGE_SELECTION, true}}) {
        Slot(0).printRange = c.range;
        ThePageHeader().printPageHeader = c.pageNumbers ? 1 : 0;
        CFakePrintContext context(Slot(0));
        context.marginsFit = c.marginsFit;
        CPrintDlg dialog(context, Slot(0), nullptr);
        RunPrintDialog(dialog, {[&] {
                           EXPECT_EQ(dialog.FindWindow(CPrintDlg::IDC_PRINT)->IsEnabled(), c.marginsFit);
                           EXPECT_EQ(dialog.FindWindow(CPrintDlg::IDC_PREVIEW)->IsEnabled(), c.marginsFit);
                           // No active note with a text selection: the selection only with range 1.
                           EXPECT_EQ(dialog.FindWindow(CPrintDlg::IDC_SELECTION)->IsEnabled(),
                                     c.range == PRINT_RANGE_SELECTION);
                           EXPECT_EQ(dialog.FindWindow(CPrintDlg::IDC_PAGE_HEADER)->IsEnabled(), c.pageNumbers);
                           // This test installs no report runner; the test that does finds the
                           // control shown.
                           EXPECT_FALSE(dialog.FindWindow(CPrintDlg::IDC_REPORT)->IsShown());
                           return ClickCentreOf(dialog.FindWindow(CPrintDlg::IDC_PAGE_NUMBERS));
                       },
                                [&] {
                                    // The click on the page numbers box must switch the button at
                                    // once, while the dialog is still open.
                                    EXPECT_EQ(dialog.FindWindow(CPrintDlg::IDC_PAGE_HEADER)->IsEnabled(),
                                              !c.pageNumbers);
                                    return ClickCentreOf(dialog.FindWindow(CPrintDlg::IDC_CLOSE));
                                }});
        // Shows that the dialog asked the context about the margins. Only a lower bound, as it may
        // ask again.
        EXPECT_GE(context.marginChecks, 1);
        // The one click inverted the setting, and leaving by Close still stored it: 0 became 1 in
        // the first case, 1 became 0 in the second.
        EXPECT_EQ(ThePageHeader().printPageHeader, c.pageNumbers ? 0 : 1);
    }
}

TEST_F(PrintDialog, PageHeaderDialogStoresPositionAlignmentAndFormat)
{
    // A reference, not a copy, so the checks after the dialog read what it wrote. Alignment 1
    // matches the centre button and 2 the right one.
    CPageHeaderSettings& settings = ThePageHeader();
    settings.onTop = false;
    settings.align = 1;
    settings.format = "page %p";
    CPageHeaderDlg dialog(nullptr);
    EXPECT_TRUE(static_cast<wxRadioButton*>(dialog.FindWindow(CPageHeaderDlg::IDC_BOTTOM))->GetValue());
    EXPECT_TRUE(static_cast<wxRadioButton*>(dialog.FindWindow(CPageHeaderDlg::IDC_CENTER))->GetValue());
    const int result = RunDialogSteps(
        dialog, {[&] { return ClickCentreOf(dialog.FindWindow(CPageHeaderDlg::IDC_TOP)); },
                 [&] { return ClickCentreOf(dialog.FindWindow(CPageHeaderDlg::IDC_RIGHT)); },
                 [&] {
                     // The click gives the edit the focus and ctrl+a selects "page %p", so the
                     // typed P%P replaces it instead of being added to it.
                     return ClickCentreOf(dialog.FindWindow(CPageHeaderDlg::IDC_FORMAT)) +
                            " key --delay 40 ctrl+a P percent P";
                 },
                 [&] { return ClickCentreOf(dialog.FindWindow(CPageHeaderDlg::IDC_OK)); }});
    EXPECT_EQ(result, CPageHeaderDlg::IDC_OK);
    EXPECT_TRUE(settings.onTop);
    EXPECT_EQ(settings.align, 2);
    EXPECT_EQ(settings.format, "P%P");
}

} // namespace

#include "printing/ui/Margins.h"
#include "support/ClippedControls.h"

namespace {

TEST_F(PrintDialog, TheDialogsCutNoLabel)
{
    CFakePrintContext context(Slot(0));
    CLayoutValues labels;
    labels.layoutType = PRINT_LAYOUT_LABELS;
    // Each entry builds and runs its dialog only when called, so one is open at a time. The label
    // layout gets its own entry because it shows controls that the column layout hides.
    const std::vector<std::pair<const char*, std::function<void()>>> dialogs = {
        {"Print", [&] {
             CPrintDlg dialog(context, Slot(0), nullptr);
             // A message of two lines, the second a long one, so that the message text is measured
             // as well.
             dialog.SetMessage("Consider unchecking\nSelector | Properties | Wrap To Screen");
             dialog.DoModal();
         }},
        {"Page Header", [] { CPageHeaderDlg(nullptr).DoModal(); }},
        {"Layout", [] { CMarginsDlg(nullptr, CLayoutValues(), false).DoModal(); }},
        {"Layout with labels in cm", [&] { CMarginsDlg(nullptr, labels, true).DoModal(); }},
    };
    for (const auto& [name, open] : dialogs) {
        const std::vector<std::string> clipped = ClippedInModalDialog(open);
        // EXPECT and not ASSERT: one dialog with a cut label does not keep the rest from being
        // checked, and the name tells which it was.
        EXPECT_TRUE(clipped.empty()) << name << ": " << ::testing::PrintToString(clipped);
    }
}

} // namespace

namespace {

// Two reports: one to the printer, one to the clipboard in environment 2.
class CTwoReports : public IReportRunner
{
public:
    // The second title is empty on purpose; the list is expected to show it as "Untitled".
    std::vector<std::string> OfferedReports() override { return {"Letters", ""}; }
    int ReportDestination(int index) override { return index == 0 ? 1 : 2; }
    int ReportEnvironment(int index) override { return index == 1 ? 2 : -1; }
};

} // namespace

// Starts in slot 0, picks the second report and prints. The report's slot 2 must become current
// and take the 3 copies, while slot 0 keeps its 1.
TEST_F(PrintDialog, APrintedReportTakesItsListAndOptions)
{
    CTwoReports reports;
    // Declared after reports, so it is destroyed before the object it points to.
    CScopedHost<IReportRunner> scoped{PrintHost().reports, &reports};
    // The choice is shared state: cleared here so that old values can't satisfy the checks, and
    // again at the end for later tests.
    ThePrintReportChoice() = CReportChoice();
    // Set to true so that the false found at the end must come from printing the report.
    Slot(2).printCaptions = true;
    Slot(0).copies = 1;
    CFakePrintContext context(Slot(0));
    CPrintDlg dialog(context, Slot(0), nullptr);
    auto* list = static_cast<CODListBox*>(dialog.FindWindow(CPrintDlg::IDC_REPORTS));
    const int result = RunPrintDialog(
        dialog,
        {[&] {
             EXPECT_TRUE(dialog.FindWindow(CPrintDlg::IDC_REPORT)->IsShown());
             EXPECT_FALSE(list->IsShown());
             return ClickCentreOf(dialog.FindWindow(CPrintDlg::IDC_REPORT));
         },
         [&] {
             EXPECT_TRUE(list->IsShown());
             EXPECT_EQ(list->GetCount(), 2);
             EXPECT_EQ(list->GetString(1), "Untitled");
             EXPECT_EQ(list->GetSelection(), 0);
             EXPECT_TRUE(dialog.FindWindow(CPrintDlg::IDC_PREVIEW)->IsEnabled()) << "a report to the printer";
             // Locked while a report is selected: it prints without captions and can bring its own
             // environment.
             EXPECT_FALSE(dialog.FindWindow(CPrintDlg::IDC_CAPTIONS)->IsEnabled());
             EXPECT_FALSE(dialog.FindWindow(CPrintDlg::IDC_ENVIRONMENT)->IsEnabled());
             // The second line: a clipboard report.
             return ClickCentreOf(list) + " key --delay 60 Down";
         },
         [&] {
             EXPECT_EQ(list->GetSelection(), 1);
             EXPECT_FALSE(dialog.FindWindow(CPrintDlg::IDC_PREVIEW)->IsEnabled()) << "no preview for the clipboard";
             // ChangeValue sends no text event, so the 3 gets into the slot only if the dialog
             // reads the edit itself later.
             static_cast<wxTextCtrl*>(dialog.FindWindow(CPrintDlg::IDC_COPIES))->ChangeValue("3");
             return ClickCentreOf(dialog.FindWindow(CPrintDlg::IDC_SINGLE_NOTE));
         },
         Click(dialog, CPrintDlg::IDC_PRINT)});
    EXPECT_EQ(result, Msg::IdOk);
    const CReportChoice choice = ThePrintReportChoice();
    EXPECT_TRUE(choice.print);
    // Follows from the click on IDC_SINGLE_NOTE, the only option this test touches.
    EXPECT_TRUE(choice.join);
    EXPECT_FALSE(choice.plain);
    EXPECT_EQ(choice.index, 1);
    // The report's own environment became current and took the dialog's values.
    EXPECT_EQ(GetCurrentEnvironment(), &Slot(2));
    EXPECT_EQ(Slot(2).copies, 3);
    EXPECT_FALSE(Slot(2).printCaptions) << "a report prints without captions";
    EXPECT_EQ(Slot(0).copies, 1);
    ThePrintReportChoice() = CReportChoice();
}
