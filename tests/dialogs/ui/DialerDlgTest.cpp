// The Dialer window, the format entry dialog, Item Info, the group confirmation and the Revert
// file dialog, driven with real X input.
#include "dialogs/ui/DialerDlg.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/AppSettings.h"
#include "app/ui/OptionsDlg.h"
#include "dialogs/ui/GroupConfirmDlg.h"
#include "dialogs/ui/ItemInfoDlg.h"
#include "dialogs/ui/RevertFileDlg.h"
#include "support/DialogSteps.h"
#include "sync/WorkgroupSyncBase.h"
#include "sync/ui/Dlg_WorkgroupSBProperties.h"
#include "topics/CollData.h"

namespace {

// Gives each test a frame as anchor for the input, known phone settings and a record of the
// numbers that would have been dialled. The phone lists, the location and the hand-over are shared
// by the whole program, so they are set before and cleared after each test.
class DialerDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "anchor");
        // The formats are emptied before the defaults go in, so each test starts with the same
        // six, whatever ran earlier.
        ThePhoneSpecList().RemoveAll();
        ThePhoneSpecList().InstallDefaults();
        TheRecentPhoneNumbers().Numbers().clear();
        ThePhoneLocation() = CPhoneLocation{"1", "201"};
        theAppSettings.dialerExpandPhones = true;
        // Numbers end up in handedOver instead of being dialled; true reports that the number was
        // taken.
        SetPhoneHandOver([this](const std::string& uri) {
            handedOver.push_back(uri);
            return true;
        });
    }
    void TearDown() override
    {
        // Comes first because the function set in SetUp holds a pointer to this fixture, which is
        // about to go.
        SetPhoneHandOver(nullptr);
        // A test that does not close the Dialer, or stops early, leaves it open, and the next test
        // would find it through Instance.
        if (CDialer* dialer = CDialer::Instance())
            dialer->Destroy();
        m_frame->Destroy();
        // Destroy on a top-level window only marks it for deletion; the events must run for the
        // windows to go.
        RunEventsFor(50);
        ThePhoneSpecList().RemoveAll();
        TheRecentPhoneNumbers().Numbers().clear();
        ThePhoneLocation() = CPhoneLocation();
    }

    wxFrame* m_frame;
    // The tel addresses in the order they were handed over.
    std::vector<std::string> handedOver;
};

// Two ways to a number: first one picked out of a text by the caret and completed, then one typed
// into the box and left as it is.
TEST_F(DialerDlgTest, TheNumberAtTheCaretIsShownAndDialledAndATypedNumberIsDialledAsTyped)
{
    const std::string text = "Call 1 (201) 555-1234 today";
    // The caret is at offset 13, in the middle of the number that begins with the 1 at offset 5,
    // so the search has to go backwards as well as forwards.
    DialPhoneNumberInText(text, int(text.find("555")));
    CDialer* dialer = CDialer::Instance();
    // The calls below go through this pointer, so the test must stop if no Dialer was opened.
    ASSERT_NE(dialer, nullptr);
    // The hand-over may come only while events run, so the test waits for it instead of reading
    // the list at once.
    ASSERT_TRUE(RunEventsUntil([&] { return !handedOver.empty(); }));
    EXPECT_EQ(handedOver, std::vector<std::string>{"tel:+12015551234"});
    EXPECT_EQ(dialer->GetNumberBox()->GetValue(), "+1 (201) 555-1234");
    EXPECT_EQ(dialer->GetTypeText()->GetLabel(), "Long Distance");
    EXPECT_EQ(TheRecentPhoneNumbers().GetNumbers().front(), "+1 (201) 555-1234");

    wxComboBox* box = dialer->GetNumberBox();
    // A step can name a condition to wait for before its input is sent. The Dial button is clicked
    // only once the box holds the whole typed number, because the keys arrive one by one.
    RunStepsUntil({DialogStep([&] { return dialer->IsShownOnScreen(); }, [&] { return ClickCentreOf(box); }),
                   DialogStep([&] { return box->HasFocus() || wxWindow::FindFocus() != nullptr; },
                              "key --delay 40 ctrl+a BackSpace"),
                   DialogStep("type --delay 40 '555 0199'"),
                   DialogStep([&] { return box->GetValue() == "555 0199"; },
                              [&] { return ClickCentreOf(dialer->FindWindow(CDialer::IDC_DIAL)); })},
                  [&] { return handedOver.size() == 2; });
    // Stops here if nothing was dialled, as the next line reads the second entry.
    ASSERT_EQ(handedOver.size(), 2u);
    // Only the space is dropped: 555 0199 gets neither the 1 nor the 201 that the number from the
    // text carried.
    EXPECT_EQ(handedOver[1], "tel:5550199");
    EXPECT_EQ(dialer->GetTypeText()->GetLabel(), "Manually entered");
    // The newest number stands in front.
    EXPECT_EQ(TheRecentPhoneNumbers().GetNumbers().front(), "555 0199");

    // Closing must also clear Instance, which is what the wait looks for.
    RunStepsUntil({DialogStep([&] { return ClickCentreOf(dialer->FindWindow(CDialer::IDC_CLOSE)); })},
                  [] { return CDialer::Instance() == nullptr; });
    EXPECT_EQ(CDialer::Instance(), nullptr);
}

// Both parts use the same spec, so the cancelled edit is checked against the values the accepted
// one left behind.
TEST_F(DialerDlgTest, AFormatTypedIntoTheEntryDialogIsTakenAndCancelKeepsTheOldOne)
{
    // Builds the steps that replace a field's text: click it, wait until it has the focus, clear
    // it, type. The text goes between single quotes because of characters such as # and the
    // brackets, so it must not contain a single quote itself.
    auto typeInto = [](int id, const std::string& text) {
        return std::vector<DialogStep>{
            DialogStep([id] { return ClickCentreOf(TopModalDialog()->FindWindow(id)); }),
            DialogStep([id] { return wxWindow::FindFocus() == TopModalDialog()->FindWindow(id); },
                       "key --delay 40 ctrl+a BackSpace"),
            DialogStep("type --delay 40 '" + text + "'")};
    };
    std::vector<DialogStep> steps = typeInto(CSTEntryDlg::IDC_TYPE, "Fax");
    for (DialogStep& step : typeInto(CSTEntryDlg::IDC_FORMAT, "(AAA) ##-##"))
        steps.push_back(step);
    // OK waits for the complete text; a click after half the keys would store a cut-off format.
    steps.push_back(DialogStep([] { return FocusedTextValue() == "(AAA) ##-##"; },
                               [] { return ClickCentreOf(TopModalDialog()->FindWindow(wxID_OK)); }));
    CPhoneSpec spec("Local", "###-####");
    // The result of the function that opens the dialog is handed back once the steps have run, so
    // the dialog's answer can be compared here.
    EXPECT_EQ(RunWithInputSteps(*m_frame, [&] { return EditPhoneSpecEntry(spec, m_frame); }, steps), wxID_OK);
    EXPECT_EQ(spec.name, "Fax");
    EXPECT_EQ(spec.format, "(AAA) ##-##");

    std::vector<DialogStep> cancel = typeInto(CSTEntryDlg::IDC_FORMAT, "#");
    cancel.push_back(DialogStep([] { return ClickCentreOf(TopModalDialog()->FindWindow(wxID_CANCEL)); }));
    EXPECT_EQ(RunWithInputSteps(*m_frame, [&] { return EditPhoneSpecEntry(spec, m_frame); }, cancel), wxID_CANCEL);
    // The # typed before Cancel must not reach the spec.
    EXPECT_EQ(spec.format, "(AAA) ##-##");
}

// Covers the answer and the returned bits in two runs: one confirmed with all three boxes ticked,
// one cancelled.
TEST_F(DialerDlgTest, TheGroupConfirmationAnswersWithItsBoxes)
{
    auto clickBox = [](int id) { return DialogStep([id] { return ClickCentreOf(TopModalDialog()->FindWindow(id)); }); };
    // Looks the box up each time, as it exists only while the dialog is open.
    auto box = [](int id) { return static_cast<wxCheckBox*>(TopModalDialog()->FindWindow(id)); };
    // Goes in as the boxes ticked at the start and comes out as those ticked at OK. 0x40 is
    // Children alone.
    uint32_t checks = 0x40;
    const int answer = RunWithInputSteps(
        *m_frame,
        [&] { return AskGroupConfirmation("Do it?", "&Children (3 subitems)", "&All descendants (5 subitems)", 0x61, checks); },
        {clickBox(CGroupConfirmDlg::IDC_ALL_DESCENDANTS),
         DialogStep([&] { return box(CGroupConfirmDlg::IDC_ALL_DESCENDANTS)->GetValue(); },
                    [] { return ClickCentreOf(TopModalDialog()->FindWindow(CGroupConfirmDlg::IDC_MAIN_ITEM)); }),
         DialogStep([&] { return box(CGroupConfirmDlg::IDC_MAIN_ITEM)->GetValue(); },
                    [] { return ClickCentreOf(TopModalDialog()->FindWindow(dlgMessage::IDC_BUTTON1)); })});
    EXPECT_EQ(answer, 2);
    // Children was ticked already and the two clicks add the other boxes: 0x40 + 0x20 + 0x01 =
    // 0x61.
    EXPECT_EQ(checks, 0x61u);

    // Neither Main item nor Children: OK cannot be used, All descendants neither; Cancel answers 0.
    checks = 0x40;
    // Both start as true, so the expectations below fail if the step that reads the buttons is
    // never reached.
    bool okEnabled = true, allEnabled = true;
    const int cancelled = RunWithInputSteps(
        *m_frame,
        [&] { return AskGroupConfirmation("Do it?", "&Children (3 subitems)", "&All descendants (5 subitems)", 0x61, checks); },
        {clickBox(CGroupConfirmDlg::IDC_CHILDREN),
         DialogStep([&] { return !box(CGroupConfirmDlg::IDC_CHILDREN)->GetValue(); },
                    [&] {
                        // The states are read within the step because the controls are gone once
                        // the dialog has closed.
                        okEnabled = TopModalDialog()->FindWindow(dlgMessage::IDC_BUTTON1)->IsEnabled();
                        allEnabled = box(CGroupConfirmDlg::IDC_ALL_DESCENDANTS)->IsEnabled();
                        // The id after the first button's is that of the second one, which
                        // cancels.
                        return ClickCentreOf(TopModalDialog()->FindWindow(dlgMessage::IDC_BUTTON1 + 1));
                    })});
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(okEnabled);
    EXPECT_FALSE(allEnabled);
    // The unticked Children box is not written back when the dialog is cancelled.
    EXPECT_EQ(checks, 0x40u);
}

TEST_F(DialerDlgTest, ARevertLineIsChosenByClickAndOk)
{
    // The process id in the name keeps test programs running at the same time out of each other's
    // folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kvrevertdlg" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::vector<CRevertLine> lines;
    for (const char* name : {"Plans.kvb", "Plans.bak", "Plans.ba2"}) {
        // Ten characters, the same number as is given in the line below.
        std::ofstream((folder / name).string()) << "0123456789";
        lines.push_back(CRevertLine{(folder / name).string(), 2, 10, std::time(nullptr)});
    }
    int chosen = -1;
    const std::vector<DialogStep> steps = {
        DialogStep([] {
            auto* list = static_cast<wxListCtrl*>(TopModalDialog()->FindWindow(dlgRevertFile::IDC_LIST));
            wxRect row;
            // The row's place is asked from the list, since it depends on the header and the font.
            list->GetItemRect(1, row);
            return ClickAtPoint(list, wxPoint(row.x + 40, row.y + row.height / 2));
        }),
        DialogStep(
            [] {
                auto* list = static_cast<wxListCtrl*>(TopModalDialog()->FindWindow(dlgRevertFile::IDC_LIST));
                // A search from -1 starts before the first row and gives the first selected one,
                // so OK waits until the click has selected row 1.
                return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) == 1;
            },
            [] { return ClickCentreOf(TopModalDialog()->FindWindow(wxID_OK)); })};
    chosen = RunWithInputSteps(*m_frame, [&] { return ChooseRevertFileLine(lines); }, steps);
    // Removed before the check, so a failed expectation does not leave the folder behind.
    std::filesystem::remove_all(folder);
    // The index counts from 0, so 1 is the second line, Plans.bak.
    EXPECT_EQ(chosen, 1);
}

// Asks for a window of 20 by 20 pixels and checks that the dialog stops at its least size with its
// controls still in order.
TEST_F(DialerDlgTest, ItemInfoShowsTheTextAndStopsAtItsLeastSize)
{
    CCollectionData item;
    item.SetCaption("Plans");
    // This dialog is itself the anchor for the input, because the test needs its sizes while it is
    // open.
    CdElementProps dialog(&item, nullptr);
    wxSize client;
    RunWithInputSteps(
        dialog, [&] { return dialog.DoModal(); },
        {DialogStep("getactivewindow windowsize 20 20"),
         DialogStep([&] { return dialog.GetClientSize().x <= dialog.GetLeastSize().x + 40; },
                    [&] {
                        // Measured in the step that follows the shrinking and before OK closes the
                        // dialog; the layout checks below compare with this size.
                        client = dialog.GetClientSize();
                        return ClickCentreOf(dialog.FindWindow(wxID_OK));
                    })});
    EXPECT_NE(dialog.GetInfoEdit()->GetValue().Find("Plans"), wxNOT_FOUND) << dialog.GetInfoEdit()->GetValue();
    EXPECT_GE(client.x, dialog.GetLeastSize().x);
    EXPECT_GE(client.y, dialog.GetLeastSize().y);
    // An ordinary item has no collisions to show, unlike the workgroup Syncbase in the next test.
    EXPECT_FALSE(dialog.GetCollisionsButton()->IsShown());
    const wxRect ok = dialog.FindWindow(wxID_OK)->GetRect();
    EXPECT_LE(ok.GetBottom(), client.y) << "the buttons stay on the bottom line";
    // The text must end above the buttons, or it would cover them at the least size.
    EXPECT_LE(dialog.GetInfoEdit()->GetRect().GetBottom(), ok.y);
}

// A workgroup Syncbase's Item Info offers its collisions: the button opens their list.
TEST_F(DialerDlgTest, ItemInfoOfAWorkgroupSyncbaseOpensItsCollisions)
{
    CWorkgroupSyncBase syncBase;
    // Two recorded failures from different computers are what the list must show as two rows.
    syncBase.SetCaption("Team");
    syncBase.RecordFailure("OFFICE-PC");
    syncBase.RecordFailure("LAPTOP");
    // Item Info and the collisions list lie on top of each other, so the steps ask which of them
    // is on top; null means it is another one or none.
    const auto dialogWithId = [](int id) {
        wxDialog* top = TopModalDialog();
        return top && top->GetId() == id ? top : nullptr;
    };
    // -1 cannot be a count of rows, so a list that was never read is not mistaken for an empty
    // one.
    long rows = -1;
    std::string firstComputer;
    bool collisionsShown = false;
    RunWithInputSteps(
        *m_frame, [&] { ShowItemInfoDialog(&syncBase); return 0; },
        {DialogStep([&] { return dialogWithId(CdElementProps::IDD) != nullptr; },
                    [&] {
                        wxWindow* button = dialogWithId(CdElementProps::IDD)->FindWindow(CdElementProps::IDC_COLLISIONS);
                        collisionsShown = button && button->IsShown();
                        // Without the button, Escape closes Item Info. The later conditions then
                        // let their steps pass with no input, so the test ends with a failure
                        // instead of waiting for a dialog that never comes.
                        return collisionsShown ? ClickCentreOf(button) : std::string("key Escape");
                    }),
         DialogStep([&] { return !collisionsShown || dialogWithId(CDlg_SyncNetCollisions::IDD) != nullptr; },
                    [&] {
                        if (!collisionsShown)
                            return std::string();
                        auto* list = static_cast<wxListCtrl*>(
                            dialogWithId(CDlg_SyncNetCollisions::IDD)->FindWindow(CDlg_SyncNetCollisions::IDC_LIST));
                        rows = list->GetItemCount();
                        // Column 1 holds the computer's name, and the first failure recorded
                        // stands in the first row.
                        firstComputer = list->GetItemText(0, 1).utf8_string();
                        return ClickCentreOf(dialogWithId(CDlg_SyncNetCollisions::IDD)->FindWindow(wxID_OK));
                    }),
         DialogStep([&] { return !collisionsShown || dialogWithId(CdElementProps::IDD) != nullptr; },
                    [&] {
                        // Closing the list brings Item Info back on top, and it needs its own OK
                        // before the run can end.
                        return collisionsShown
                                   ? ClickCentreOf(dialogWithId(CdElementProps::IDD)->FindWindow(wxID_OK))
                                   : std::string();
                    })});
    // Stops here when the button was missing, since rows and firstComputer were then never filled.
    ASSERT_TRUE(collisionsShown);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(firstComputer, "OFFICE-PC");
}

// The Options dialog makes every page when it opens: an empty format list asks for a format
// only once the Dialer page is shown, never over another page.
TEST_F(DialerDlgTest, AnEmptyFormatListAsksForAFormatWhenThePageIsShownOnly)
{
    RegisterDialerOptionsPage();
    // SetUp installed the default formats; the question for a format comes up only with an empty
    // list.
    ThePhoneSpecList().RemoveAll();
    // Opens on another page than the Dialer's, which is page 54.
    CGlobalOptionsDialog dialog(nullptr, 0);
    // The page exists before it was ever shown, so making it must not be what asks for a format.
    ASSERT_NE(dialog.GetPage(54), nullptr);
    // The entry dialog if it is the one on top, else null; also null when no dialog is open.
    const auto entry = [] { return TopModalDialog() && TopModalDialog()->GetId() == CSTEntryDlg::IDD ? TopModalDialog() : nullptr; };
    bool askedOverAnotherPage = false;
    RunDialogSteps(dialog, {DialogStep([&] { return TopModalDialog() != nullptr; },
                                       [&] {
                                           // The first dialog seen on top decides. If it is the
                                           // entry dialog, it came too early: it is cancelled and
                                           // the later steps have only the Options dialog left to
                                           // close. Otherwise the Dialer page is selected, which
                                           // must bring up the question.
                                           askedOverAnotherPage = entry() != nullptr;
                                           if (askedOverAnotherPage)
                                               TopModalDialog()->EndModal(wxID_CANCEL);
                                           else
                                               dialog.SelectPage(54);
                                           // The step has already done its work on the dialog, so
                                           // there is no input to send.
                                           return std::string();
                                       }),
                            DialogStep([&] { return askedOverAnotherPage || entry() != nullptr; },
                                       [&] { return askedOverAnotherPage ? std::string() : ClickCentreOf(entry()->FindWindow(wxID_CANCEL)); }),
                            DialogStep([&] { return TopModalDialog() == &dialog; },
                                       [&] { return ClickCentreOf(dialog.FindWindow(2)); })});
    EXPECT_FALSE(askedOverAnotherPage) << "the entry dialog opened over a page the user did not choose";
    // Cancelling the question adds no format.
    EXPECT_EQ(ThePhoneSpecList().GetSize(), 0);
}

// The page works on its own copy of the formats and hands it over only on OK, while the Enable
// switch goes straight into the settings. One cancelled run shows both.
TEST_F(DialerDlgTest, CancellingTheOptionsPageKeepsTheFormatsButNotTheDialerSwitch)
{
    RegisterDialerOptionsPage();
    // Starts switched off, so the first click on the switch turns it on.
    theAppSettings.dialerEnabled = false;
    CGlobalOptionsDialog dialog(nullptr, 54);
    COptionsPage* page = dialog.GetPage(54);
    ASSERT_NE(page, nullptr);
    auto* list = static_cast<wxListBox*>(page->FindWindow(576));
    ASSERT_NE(list, nullptr);
    // The six default formats from SetUp.
    EXPECT_EQ(list->GetCount(), 6u);
    EXPECT_FALSE(list->IsEnabled()) << "the controls follow Enable dialer";
    // Finds a control of the entry dialog, or gives null while another dialog is on top, so it
    // serves both as condition and as target.
    auto inEntry = [](int id) { return TopModalDialog() && TopModalDialog()->GetId() == CSTEntryDlg::IDD ? TopModalDialog()->FindWindow(id) : nullptr; };
    // The order matters: control 1081 switches the dialer on, which enables the list and control
    // 620; 620 opens the entry dialog, where type and format are filled in. Control 2 then cancels
    // the Options dialog, but only once the list shows seven lines, so the new format had really
    // been taken by the page.
    RunDialogSteps(dialog, {DialogStep([&] { return ClickCentreOf(page->FindWindow(1081)); }),
                            DialogStep([&] { return theAppSettings.dialerEnabled && list->IsEnabled(); },
                                       [&] { return ClickCentreOf(page->FindWindow(620)); }),
                            DialogStep([&] { return inEntry(CSTEntryDlg::IDC_TYPE) != nullptr; },
                                       [&] { return ClickCentreOf(inEntry(CSTEntryDlg::IDC_TYPE)); }),
                            DialogStep("type --delay 40 Fax"),
                            DialogStep([&] { return FocusedTextValue() == "Fax"; },
                                       [&] { return ClickCentreOf(inEntry(CSTEntryDlg::IDC_FORMAT)); }),
                            DialogStep("type --delay 40 '##-##-##'"),
                            DialogStep([&] { return FocusedTextValue() == "##-##-##"; },
                                       [&] { return ClickCentreOf(inEntry(wxID_OK)); }),
                            DialogStep([&] { return list->GetCount() == 7u; },
                                       [&] { return ClickCentreOf(dialog.FindWindow(2)); })});
    // The list can still be read here, because the dialog object lives until the end of the test.
    EXPECT_EQ(list->GetCount(), 7u) << "the page showed the added format";
    EXPECT_EQ(ThePhoneSpecList().GetSize(), 6) << "Cancel leaves the formats as they were";
    EXPECT_TRUE(theAppSettings.dialerEnabled) << "Enable dialer was stored at once";
    // TearDown does not reset this switch, so the test puts it back for those that follow.
    theAppSettings.dialerEnabled = false;
}

} // namespace
