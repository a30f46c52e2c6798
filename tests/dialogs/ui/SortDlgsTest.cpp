/*
 * Covers the automatic sort dialog and the one-time sort dialog: which controls are enabled, how
 * stored keys are displayed and what comes back after OK or Cancel. Some tests construct a dialog
 * and read its m_request member afterwards; others go through the Show and Ask functions, which
 * write into the caller's request. A helper thread clicks while ShowModal blocks. The tests that
 * touch the program's settings save and restore them through a fixture.
 */
#include "dialogs/ui/SortDlgs.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <thread>

#include "DialogInput.h"
#include "app/AppSettings.h"
#include "app/ui/AppUiHosts.h"
#include "topics/TopicSort.h"

namespace {

// Works for check boxes and radio buttons alike. A missing control or one of another type counts
// as off, so a true result also proves that the control exists.
bool IsOn(wxWindow& dialog, int id)
{
    if (auto* box = dynamic_cast<wxCheckBox*>(dialog.FindWindow(id)))
        return box->GetValue();
    auto* button = dynamic_cast<wxRadioButton*>(dialog.FindWindow(id));
    return button && button->GetValue();
}

// The controls that depend on the auto sort box: five keys, two directions and the exclude box.
constexpr int kAutoSortKeyControls[] = {CAutoSortDlg::IDC_CAPTION, CAutoSortDlg::IDC_SIZE, CAutoSortDlg::IDC_DATE,
                                        CAutoSortDlg::IDC_TYPE,    CAutoSortDlg::IDC_DUE_DATE, CAutoSortDlg::IDC_ASCENDING,
                                        CAutoSortDlg::IDC_DESCENDING, CAutoSortDlg::IDC_EXCLUDE_FIRST};

TEST(AutoSortDlg, TheKeyButtonsComeAliveWithTheBoxAndTheChoiceComesBack)
{
    CAutoSortRequest request; // off, caption, ascending
    CAutoSortDlg dialog(request, nullptr);
    // Fills in the controls without showing the dialog, so their first state can be checked before
    // any click.
    dialog.InitDialog();
    for (int id : kAutoSortKeyControls)
        EXPECT_FALSE(dialog.FindWindow(id)->IsEnabled()) << id;
    // The auto sort box has to be clicked first. The other controls are disabled until then and
    // would ignore their clicks.
    std::thread input = ClickInto(CAutoSortDlg::IDD, {CAutoSortDlg::IDC_AUTO_SORT, CAutoSortDlg::IDC_SIZE,
                                                      CAutoSortDlg::IDC_DESCENDING, CAutoSortDlg::IDC_EXCLUDE_FIRST,
                                                      wxID_OK});
    const int result = dialog.ShowModal();
    input.join();
    ASSERT_EQ(result, wxID_OK);
    for (int id : kAutoSortKeyControls)
        EXPECT_TRUE(dialog.FindWindow(id)->IsEnabled()) << id;
    // The dialog works on its own m_request; the local request it was built from is not looked at
    // again.
    EXPECT_TRUE(dialog.m_request.autoSort);
    EXPECT_EQ(dialog.m_request.key, SK_SIZE);
    EXPECT_FALSE(dialog.m_request.ascending);
    EXPECT_TRUE(dialog.m_request.excludeFirst);
}

TEST(AutoSortDlg, AStoredMarkerKeyShowsAsCaptionAndAGridHeaderKeepsTheFirstItemSorted)
{
    CAutoSortRequest request;
    request.autoSort = true;
    // This dialog has no button for the marker key, so it falls back to the caption, and OK
    // returns SK_CAPTION in place of the stored key. The descending direction is still shown as
    // stored.
    request.key = SK_MARKER;
    request.ascending = false;
    request.excludeFirst = true;
    request.excludeEnabled = false;
    CAutoSortDlg dialog(request, nullptr);
    // Switching off and on again leaves the exclude box dead.
    std::thread input = ClickInto(CAutoSortDlg::IDD, {CAutoSortDlg::IDC_AUTO_SORT, CAutoSortDlg::IDC_AUTO_SORT,
                                                      CAutoSortDlg::IDC_EXCLUDE_FIRST, wxID_OK});
    ASSERT_EQ(dialog.ShowModal(), wxID_OK);
    input.join();
    EXPECT_TRUE(IsOn(dialog, CAutoSortDlg::IDC_CAPTION));
    EXPECT_TRUE(IsOn(dialog, CAutoSortDlg::IDC_DESCENDING));
    EXPECT_FALSE(dialog.FindWindow(CAutoSortDlg::IDC_EXCLUDE_FIRST)->IsEnabled());
    EXPECT_TRUE(dialog.m_request.autoSort);
    EXPECT_EQ(dialog.m_request.key, SK_CAPTION);
    // The request came in with true, but with excludeEnabled off the result is false. The click on
    // the box changes nothing because it stays disabled.
    EXPECT_FALSE(dialog.m_request.excludeFirst);
}

TEST(AutoSortDlg, TickingOffAutoSortAndCancelBothComeBack)
{
    CAutoSortRequest request;
    request.autoSort = true;
    request.key = SK_DUE_DATE;
    std::thread input = ClickInto(CAutoSortDlg::IDD, {CAutoSortDlg::IDC_AUTO_SORT, wxID_OK});
    // The same request serves as input and output: OK writes the new choice into it and returns
    // true.
    ASSERT_TRUE(ShowAutoSortDialog(request));
    input.join();
    EXPECT_FALSE(request.autoSort);
    EXPECT_EQ(request.key, SK_DUE_DATE) << "the key stays as it was";

    // The thread object can be reused because it was joined above; assigning to one that is still
    // joinable ends the program. This click ticks the box again, and Cancel must drop that change.
    input = ClickInto(CAutoSortDlg::IDD, {CAutoSortDlg::IDC_AUTO_SORT, wxID_CANCEL});
    EXPECT_FALSE(ShowAutoSortDialog(request));
    input.join();
    EXPECT_FALSE(request.autoSort);
}

// The program's Sort question over the real dialog: preset from the settings, stored there on OK.
class SortDialogOfProgram : public testing::Test
{
protected:
    void SetUp() override { saved = theAppSettings; }
    void TearDown() override { theAppSettings = saved; }
    CAppSettings saved;
};

TEST_F(SortDialogOfProgram, TheMarkerTextFollowsItsKeyAndOkStoresTheChoiceInTheSettings)
{
    theAppSettings.sortType = SK_DATE;
    theAppSettings.ascending = 0;
    theAppSettings.dataMarkerString = "Due:";
    CSortDialogRequest request;
    // This flag isn't among the settings; it travels in the request and must come back untouched.
    request.excludeFirst = true;
    std::thread input = ClickInto(CSortDialog::IDD, {CSortDialog::IDC_MARKER, CSortDialog::IDC_ASCENDING, wxID_OK});
    // The key, direction and marker text are first filled from the settings, then the dialog runs,
    // and OK stores the answer in both the request and the settings. No marker text is typed, so
    // "Due:" comes back as loaded.
    ASSERT_TRUE(AskSortSettingsOfProgram(request, &ShowSortDialog));
    input.join();
    EXPECT_EQ(request.values.key, SK_MARKER);
    EXPECT_TRUE(request.values.ascending);
    EXPECT_EQ(request.values.marker, "Due:");
    EXPECT_TRUE(request.excludeFirst);
    EXPECT_EQ(theAppSettings.sortType, unsigned(SK_MARKER));
    EXPECT_EQ(theAppSettings.ascending, 1);
    EXPECT_EQ(theAppSettings.dataMarkerString, "Due:");

    // Cancel keeps the settings.
    theAppSettings.sortType = 9; // out of range: the caption
    input = ClickInto(CSortDialog::IDD, {CSortDialog::IDC_SIZE, wxID_CANCEL});
    EXPECT_FALSE(AskSortSettingsOfProgram(request, &ShowSortDialog));
    input.join();
    // Neither the click on Size nor the caption shown for the invalid 9 is written back after
    // Cancel.
    EXPECT_EQ(theAppSettings.sortType, 9u);
}

TEST(SortDialog, WithoutTheMarkerItsKeyIsDeadAndAStoredMarkerKeyShowsAsCaption)
{
    CSortDialogRequest request;
    request.markerAllowed = false;
    request.excludeEnabled = false;
    request.values.key = SK_MARKER;
    // The marker field is disabled throughout, yet its text must survive OK unchanged, so a marker
    // set elsewhere isn't lost.
    request.values.marker = "kept";
    CSortDialog dialog(request, nullptr);
    dialog.InitDialog();
    EXPECT_TRUE(IsOn(dialog, CSortDialog::IDC_CAPTION));
    EXPECT_FALSE(dialog.FindWindow(CSortDialog::IDC_MARKER)->IsEnabled());
    EXPECT_FALSE(dialog.FindWindow(CSortDialog::IDC_MARKER_TEXT)->IsEnabled());
    EXPECT_FALSE(dialog.FindWindow(CSortDialog::IDC_EXCLUDE_FIRST)->IsEnabled());
    std::thread input = ClickInto(CSortDialog::IDD, {CSortDialog::IDC_DUE_DATE, wxID_OK});
    ASSERT_EQ(dialog.ShowModal(), wxID_OK);
    input.join();
    // Checked again after a key was chosen, as a change of key is what would otherwise switch the
    // marker field on.
    EXPECT_FALSE(dialog.FindWindow(CSortDialog::IDC_MARKER_TEXT)->IsEnabled());
    EXPECT_EQ(dialog.m_request.values.key, SK_DUE_DATE);
    EXPECT_EQ(dialog.m_request.values.marker, "kept");
    EXPECT_FALSE(dialog.m_request.excludeFirst);
}

} // namespace
