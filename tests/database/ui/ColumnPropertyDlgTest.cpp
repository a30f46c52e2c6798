// "Column Properties" driven by the mouse and keys from the X server: a text column switched to
// incremental values asks first and numbers its records; in the date dialog the current-date
// box takes the default date's place.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/radiobut.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "database/DatabaseFixture.h"
#include "database/ui/ColumnPropertyDlg.h"
#include "support/ScriptMessageHost.h"
#include "support/WxTestLoop.h"

namespace {

// From the input thread: clicks the middle of a control of the dialog.
void Click(wxWindow* control)
{
    // The position is worked out on the UI thread, and this thread waits for the result. If none
    // comes, the assertion leaves only this helper and the calling thread goes on.
    const std::optional<wxPoint> at = AskUiThread<wxPoint>([control] {
        return control->ClientToScreen(wxPoint(control->GetClientSize().x / 2, control->GetClientSize().y / 2));
    });
    ASSERT_TRUE(at);
    XDoTool("mousemove " + std::to_string(at->x) + " " + std::to_string(at->y) + " sleep 0.3 click 1 sleep 0.3");
    // Lets the click be handled first, so that a following read sees its effect.
    WaitForUiQuiet();
}

void WaitForDialog()
{
    // The input thread starts before ShowModal, so the window may not exist yet. The search blocks
    // until a visible one has exactly this title.
    XDoTool("search --sync --onlyvisible --name '^Column Properties$' >/dev/null 2>&1");
    WaitForUiQuiet();
}

TEST_F(DatabaseTest, IncrementalValuesAskFirstThenNumberTheRecords)
{
    CDatabaseData* db = AddDatabase({"Code"});
    Fill(db, {"e", "d", "c", "b", "a"});
    CColumnData* column = db->GetColumn(0);
    // Supplies OK for the warning that the click on the incremental button raises, so no second
    // window blocks the script.
    CScriptMessageHost messages({{"Warning: all data in the selected column will be deleted!", Msg::IdOk}});
    CdColumnProperty dialog(nullptr, *column);
    auto* incremental = dynamic_cast<wxRadioButton*>(dialog.FindWindow(IDC_INCREMENTAL));
    wxWindow* enableDefault = dialog.FindWindow(IDC_ENABLE_DEFAULT);
    ASSERT_TRUE(incremental && enableDefault);
    EXPECT_FALSE(dialog.FindWindow(IDC_DEFAULT_TIME)->IsShown());
    EXPECT_FALSE(dialog.FindWindow(IDC_ALLOW_NULLS)->IsShown());
    // Starts as true, the failing value, and falls back to it when the UI thread gives no answer,
    // so a lost read cannot pass.
    bool defaultEnabledAfter = true;
    // ShowModal keeps the main thread busy until the dialog closes, so the clicks have to come
    // from a second thread.
    std::thread input([&] {
        WaitForDialog();
        Click(incremental);
        defaultEnabledAfter = AskUiThread<bool>([&] { return enableDefault->IsEnabled(); }).value_or(true);
        // Optional picture of the dialog, taken before OK closes it; the test's checks do not
        // depend on it.
        if (const char* shot = std::getenv("KV_COLUMN_SCREENSHOT"))
            XDoTool("search --onlyvisible --name '^Column Properties$' | head -1 | xargs -I{} sh -c "
                    "'xwd -id {} | convert xwd:- " + std::string(shot) + "'");
        Click(dialog.FindWindow(wxID_OK));
    });
    const int result = dialog.ShowModal();
    // Joined before any assertion that can return, since destroying a running thread ends the
    // program. It also makes the captured result ready to read.
    input.join();
    ASSERT_EQ(result, wxID_OK);
    EXPECT_FALSE(defaultEnabledAfter);
    ASSERT_EQ(messages.asked.size(), 1u);
    std::vector<std::string> numbers;
    for (int r = 0; r < db->GetRecordCount(); ++r)
        numbers.push_back(column->GetCellText(db->GetRecordCellIndex(r)));
    // The old texts e to a are gone, and the numbers follow record order. The counter stands one
    // past the last number given.
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(column->GetCounter(), 6);
    EXPECT_EQ(column->GetOptions(), CColumnData::CO_INCREMENTAL);
}

TEST_F(DatabaseTest, TheCurrentDateBoxTakesTheDefaultDatesPlace)
{
    CDatabaseData* db = AddDatabase({"Name"});
    CColumnData* date = db->AddColumn(FK_DATE, "Born", false);
    // Set before the dialog is built, which reads it: the box starts ticked and the picker shows
    // day 5.
    date->GetDefaultProperty().SetDateValue(CCalDate(5, 3, 2024), true);
    CdColumnPropertyDate dialog(nullptr, *date);
    auto* current = dynamic_cast<wxCheckBox*>(dialog.FindWindow(IDC_CURRENT_DATE));
    auto* enableDefault = dynamic_cast<wxCheckBox*>(dialog.FindWindow(IDC_ENABLE_DEFAULT));
    auto* picker = dynamic_cast<wxDatePickerCtrl*>(dialog.FindWindow(IDC_DEFAULT_DATE));
    ASSERT_TRUE(current && enableDefault && picker);
    EXPECT_TRUE(enableDefault->GetValue());
    EXPECT_TRUE(picker->IsEnabled());
    EXPECT_EQ(picker->GetValue().GetDay(), 5);
    struct Seen {
        bool defaultOn, defaultEnabled, pickerEnabled;
    } seen{};
    std::thread input([&] {
        WaitForDialog();
        Click(current);
        // All three states are read in one visit to the UI thread. The fallback is all true, which
        // fails each check below.
        seen = AskUiThread<Seen>([&] {
                   return Seen{enableDefault->GetValue(), enableDefault->IsEnabled(), picker->IsEnabled()};
               }).value_or(Seen{true, true, true});
        // Return accepts the dialog through the keyboard, where the other test clicks OK.
        XDoTool("key Return");
    });
    const int result = dialog.ShowModal();
    input.join();
    ASSERT_EQ(result, wxID_OK);
    EXPECT_FALSE(seen.defaultOn);
    EXPECT_FALSE(seen.defaultEnabled);
    EXPECT_FALSE(seen.pickerEnabled);
    // Compared as a whole, so no other option may be set. Accepting the dialog also removes the
    // stored default date.
    EXPECT_EQ(date->GetOptions(), CColumnData::CO_CURRENT_DATE);
    EXPECT_FALSE(date->GetDefaultProperty().HasValueResolved());
}

} // namespace
