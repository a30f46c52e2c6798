/*
 * Drives the label and column layout dialog with real clicks and typed keys, then compares the
 * values it hands back. A step is a function that RunDialogSteps calls while the dialog is open;
 * it returns the xdotool command to send next. The fixture answers the dialog's messages itself
 * and keeps their texts in one list, so a test can check both the stored numbers and the warnings.
 * Paper size is set before the dialog is used.
 */
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "printing/ui/Margins.h"
#include "support/DialogSteps.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"

namespace {

// Inches, passed height first to SetPaperSize; swapped, they would describe a landscape sheet.
constexpr double kLetterHeight = 11.0, kLetterWidth = 8.5;

// Compared as a whole with the recorded message, so a change of wording in the dialog has to be
// made here too.
const char kIncorrectValue[] = "The value entered may result in incorrect printing of the document. Please change it.";
const char kIncorrectSheet[] = "Selected Avery Standard will be incorrectly displayed on this page. Please, select "
                               "other page size or orientation.";

// Lengths are in inches. Top, bottom and side margins differ, so a value stored in the wrong one
// of these shows up.
CLayoutValues SlotDefaults()
{
    CLayoutValues values;
    values.name = "Labels";
    values.leftMargin = values.rightMargin = 0.5;
    values.topMargin = 0.6;
    values.bottomMargin = 0.7;
    values.verticalPitch = 2.0;
    values.horizontalPitch = 2.875;
    values.labelHeight = 1.0;
    values.labelWidth = 2.625;
    values.across = 2;
    values.down = 4;
    return values;
}

class LayoutDialog : public ::testing::Test
{
protected:
    LayoutDialog()
    {
        // The lambda writes to shown through this. The host is declared after shown and therefore
        // destroyed first, so the list outlives its writer.
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            // Answering at once means no message box waits for a click between the steps.
            return 1;
        };
    }
    wxTextCtrl* Edit(wxDialog& dialog, int id) { return static_cast<wxTextCtrl*>(dialog.FindWindow(id)); }
    // Clicks into the edit and replaces its text by typed keys (xdotool key names).
    std::function<std::string()> TypeInto(wxDialog& dialog, int id, const std::string& keys)
    {
        // The position is looked up when the step runs, not when the list is built, so controls
        // may appear or move in between. The dialog is held by reference and must outlive the
        // step. "minus 1" selects the old text and types -1 over it.
        return [&dialog, id, keys] { return ClickCentreOf(dialog.FindWindow(id)) + " key --delay 60 ctrl+a " + keys; };
    }
    std::function<std::string()> Click(wxDialog& dialog, int id)
    {
        return [&dialog, id] { return ClickCentreOf(dialog.FindWindow(id)); };
    }
    void ChooseSheet(CMarginsDlg& dialog, const char* name)
    {
        auto* list = static_cast<wxChoice*>(dialog.FindWindow(CMarginsDlg::IDC_AVERY));
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(list->IsShown());
        list->SetStringSelection(name);
        // SetStringSelection sends no event, so the choice event is built by hand; without it the
        // dialog would not hear of the new sheet.
        wxCommandEvent event(wxEVT_CHOICE, CMarginsDlg::IDC_AVERY);
        event.SetInt(list->GetSelection());
        event.SetEventObject(list);
        list->ProcessWindowEvent(event);
    }

    std::vector<std::string> shown;

private:
    CTestMessageHost m_messages;
};

TEST_F(LayoutDialog, TypedNegativeMarginWarnsOnceAndOkStoresZero)
{
    CMarginsDlg dialog(nullptr, SlotDefaults(), false);
    dialog.SetPaperSize(kLetterHeight, kLetterWidth);
    ASSERT_TRUE(dialog.IsValid());
    dialog.Fit();
    const int result = RunDialogSteps(dialog, {TypeInto(dialog, CMarginsDlg::IDC_LEFT, "minus 1"),
                                               TypeInto(dialog, CMarginsDlg::IDC_TOP, "minus 2"),
                                               Click(dialog, CMarginsDlg::IDC_OK)});
    ASSERT_EQ(result, CMarginsDlg::IDC_OK);
    // Two negative numbers were typed, but a single warning is expected, and both margins end as
    // 0.
    EXPECT_EQ(shown, std::vector<std::string>{kIncorrectValue});
    EXPECT_EQ(dialog.GetValues().leftMargin, 0);
    EXPECT_EQ(dialog.GetValues().topMargin, 0);
    EXPECT_EQ(dialog.GetValues().rightMargin, 0.5);
}

TEST_F(LayoutDialog, LabelSheetsOnLetterAndAcrossZeroReadsAsOne)
{
    CLayoutValues values = SlotDefaults();
    values.layoutType = PRINT_LAYOUT_LABELS;
    CMarginsDlg dialog(nullptr, values, false);
    dialog.SetPaperSize(kLetterHeight, kLetterWidth);
    dialog.Fit();
    // Shown without a modal loop here, so the choices and checks run straight in the test body; it
    // is hidden again before the steps run.
    dialog.Show();
    ChooseSheet(dialog, "5160");
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(dialog.IsValid());
    EXPECT_EQ(Edit(dialog, CMarginsDlg::IDC_WIDTH)->GetValue(), "2.63");
    // The slot had 4 rows, so 10 can only come from the sheet.
    EXPECT_EQ(Edit(dialog, CMarginsDlg::IDC_DOWN)->GetValue(), "10");
    ChooseSheet(dialog, "5305");
    EXPECT_EQ(shown, std::vector<std::string>{kIncorrectSheet});
    EXPECT_FALSE(dialog.IsValid());
    EXPECT_EQ(dialog.FindFocus(), dialog.FindWindow(CMarginsDlg::IDC_AVERY));
    dialog.Hide();

    shown.clear();
    const int result = RunDialogSteps(dialog, {TypeInto(dialog, CMarginsDlg::IDC_ACROSS, "0"),
                                               Click(dialog, CMarginsDlg::IDC_OK)});
    ASSERT_EQ(result, CMarginsDlg::IDC_OK);
    EXPECT_EQ(dialog.GetValues().across, 1);
    // The slot had 4 and the first sheet 10: the 2 shows that the second sheet's numbers are kept
    // even though it was reported as not fitting.
    EXPECT_EQ(dialog.GetValues().down, 2);
    EXPECT_NEAR(dialog.GetValues().topMargin, 3.38, 1e-6);
}

TEST_F(LayoutDialog, ColumnsHideTheSheetsAndKeepHiddenValues)
{
    CLayoutValues values = SlotDefaults();
    values.layoutType = PRINT_LAYOUT_LABELS;
    CMarginsDlg dialog(nullptr, values, false);
    dialog.SetPaperSize(kLetterHeight, kLetterWidth);
    dialog.Fit();
    const int result = RunDialogSteps(dialog, {Click(dialog, CMarginsDlg::IDC_COLUMNS),
                                               [&] {
                                                   EXPECT_FALSE(dialog.FindWindow(CMarginsDlg::IDC_AVERY)->IsShown());
                                                   EXPECT_FALSE(dialog.FindWindow(CMarginsDlg::IDC_VPITCH)->IsShown());
                                                   EXPECT_TRUE(dialog.FindWindow(CMarginsDlg::IDC_GUTTER)->IsShown());
                                                   EXPECT_TRUE(dialog.FindWindow(CMarginsDlg::IDC_ACROSS)->IsShown());
                                                   // TypeInto returns a step, not a command, hence the
                                                   // call at the end. The keys spell 0.25, which a
                                                   // double holds exactly, so the gutter can be
                                                   // compared with EXPECT_EQ.
                                                   return TypeInto(dialog, CMarginsDlg::IDC_GUTTER, "0 period 2 5")();
                                               },
                                               Click(dialog, CMarginsDlg::IDC_OK)});
    ASSERT_EQ(result, CMarginsDlg::IDC_OK);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(dialog.GetValues().layoutType, PRINT_LAYOUT_COLUMNS);
    EXPECT_EQ(dialog.GetValues().gutter, 0.25);
    EXPECT_EQ(dialog.GetValues().verticalPitch, 2.0);
    // Still 2.625 and not a two-decimal 2.63: the hidden edit's text did not replace the stored
    // number.
    EXPECT_EQ(dialog.GetValues().labelWidth, 2.625);
}

TEST_F(LayoutDialog, MetricDisplayShowsCentimetres)
{
    CMarginsDlg dialog(nullptr, SlotDefaults(), true);
    dialog.SetPaperSize(kLetterHeight, kLetterWidth);
    // 0.5 inch * 2.54 = 1.27 cm.
    EXPECT_EQ(Edit(dialog, CMarginsDlg::IDC_LEFT)->GetValue(), "1.27");
    EXPECT_EQ(Edit(dialog, CMarginsDlg::IDC_SPACING)->GetValue(), "0"); // 0 stays 0
    dialog.Fit();
    const int result = RunDialogSteps(dialog, {Click(dialog, CMarginsDlg::IDC_OK)});
    ASSERT_EQ(result, CMarginsDlg::IDC_OK);
    EXPECT_NEAR(dialog.GetValues().leftMargin, 0.5, 1e-9);
    // 0.7 inch is 1.778 cm. Read back from a rounded 1.78 it would become about 0.7008, far
    // outside the tolerance, so an untouched margin has to survive OK without rounding.
    EXPECT_NEAR(dialog.GetValues().bottomMargin, 0.7, 1e-9);
}

} // namespace
