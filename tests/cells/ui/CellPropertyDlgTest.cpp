// The "Cell Properties" dialog alone, on a currency property, driven by keys from the X server.

#include "cells/ui/CellPropertyDlg.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "foundation/RtfString.h"
#include "foundation/UtilNumbers.h"
#include "support/WxTestLoop.h"

namespace {

// The start state that the key counts below rely on: a dollar sign in front and two digits.
// Another decimals or symbol value here would make the same number of Down keys end on other
// entries.
CCellProperty CurrencyProperty()
{
    CCellProperty property;
    property.SetValueType(CVT_NUMBER, true);
    CValueType& type = property.GetValueTypeObject();
    type.SetNumberFormat(NF_CURRENCY);
    type.SetDecimals(2);
    type.SetCurrencySymbol(CS_DOLLAR_BEFORE);
    return property;
}

// From the input thread: types keys into the dialog through the X server and waits until they
// are served.
void Keys(const std::string& keys)
{
    // The delay of 150 ms between keys lets the dialog serve one before the next arrives.
    XDoTool("key --delay 150 " + keys);
    WaitForUiQuiet();
}

// Every box takes two stops of Tab: its field, then its drop-down button.
std::string Tabs(int boxes)
{
    // Two stops for a box, so Tabs(2) yields "Tab Tab Tab Tab ".
    std::string keys;
    for (int i = 0; i < 2 * boxes; ++i)
        keys += "Tab ";
    return keys;
}

// The id of the box or button that has the keyboard focus.
int FocusedId()
{
    // wxWidgets gives negative ids to windows created without one, such as the inner field of a
    // compound box. The walk up the parents therefore ends at the control that carries the
    // dialog's own id. The question runs on the UI thread because the callers are on the input
    // thread.
    return AskUiThread<int>([] {
               wxWindow* focus = wxWindow::FindFocus();
               while (focus && focus->GetId() < 0 && focus->GetParent())
                   focus = focus->GetParent();
               return focus ? focus->GetId() : wxID_NONE;
           })
        .value_or(wxID_NONE);
}

class CellPropertyDlgTest : public ::testing::Test
{
protected:
    // The override returns the separator it replaces, which TearDown puts back, so "1234.500" is
    // expected whatever the locale.
    void SetUp() override { m_separator = SetDecimalSeparatorOverride('.'); }
    void TearDown() override { SetDecimalSeparatorOverride(m_separator); }
    char m_separator = 0;
};

TEST_F(CellPropertyDlgTest, KeysChooseFormatDecimalsAndCurrencyOfACurrencyProperty)
{
    CdCellProperty dialog(nullptr);
    dialog.SetProperty(CurrencyProperty());
    dialog.SetSampleText("1234.5");
    std::vector<std::string> formatsSeen;
    // Skip lets the dialog's own handler see the event too; without it the format would change in
    // the box but not in the dialog.
    dialog.FindWindow(CdCellProperty::IDC_FORMAT)->Bind(wxEVT_COMBOBOX, [&formatsSeen](wxCommandEvent& event) {
        formatsSeen.push_back(event.GetString().ToStdString());
        event.Skip();
    });
    std::vector<int> focused;
    // ShowModal holds this thread in its event loop, so the keys have to come from a second one.
    // It starts first and waits in the search until the dialog's window is visible. The vector
    // needs no lock, as it is read only after the join.
    std::thread input([&focused] {
        XDoTool("search --sync --onlyvisible --name '^Cell Properties$' >/dev/null 2>&1");
        WaitForUiQuiet();
        focused.push_back(FocusedId());
        Keys("Up");                                // "Exponential"
        Keys("Down");                              // "Currency" again
        Keys(Tabs(2));
        focused.push_back(FocusedId());
        Keys("Down");                              // "2" to "3" digits
        Keys(Tabs(3));
        focused.push_back(FocusedId());
        // Each Down moves one entry on in the closed box, so three of them lead from the dollar in
        // front to the euro behind.
        Keys("Down Down Down");                    // "$ 123.45" to "123.45" and the euro
        Keys(Tabs(1));
        focused.push_back(FocusedId());
        Keys("Down Down Down");                    // "By value" to "Right"
        // The picture is taken only when the variable names an output file; no check depends on
        // it.
        if (const char* shot = std::getenv("KV_CELLS_SCREENSHOT"))
            XDoTool("search --onlyvisible --name '^Cell Properties$' | head -1 | xargs -I{} sh -c "
                    "'xwd -id {} | convert xwd:- " + std::string(shot) + "'");
        Keys(Tabs(1));
        focused.push_back(FocusedId());
        Keys("Return");                            // OK
    });
    const int result = dialog.ShowModal();
    // The join stands before the first ASSERT, since that may return from the test and a thread
    // destroyed while joinable ends the program.
    input.join();
    ASSERT_EQ(result, wxID_OK);
    EXPECT_EQ(focused, (std::vector<int>{CdCellProperty::IDC_FORMAT, CdCellProperty::IDC_DECIMALS,
                                         CdCellProperty::IDC_CURRENCY, CdCellProperty::IDC_ALIGNMENT, wxID_OK}));
    EXPECT_EQ(formatsSeen, (std::vector<std::string>{"Exponential", "Currency"}));

    const CCellProperty chosen = dialog.GetProperty();
    const CValueType& type = chosen.GetValueTypeObject();
    EXPECT_EQ(chosen.GetValueType(), CVT_NUMBER);
    EXPECT_EQ(type.GetNumberFormat(), NF_CURRENCY);
    EXPECT_EQ(type.GetDecimals(), 3);
    EXPECT_EQ(type.GetCurrencySymbol(), CS_EURO_AFTER);
    EXPECT_TRUE(chosen.HasAlignment());
    EXPECT_EQ(chosen.GetPropertyWord() & 0x3, std::uint32_t(ALIGN_RIGHT));
    EXPECT_FALSE(chosen.HasValueResolved());
    // 1234.5 padded to three digits gives "1234.500", then a space and the euro sign.
    EXPECT_EQ(dialog.GetExample().text, "1234.500 " + GetEuroSign());
    EXPECT_TRUE(dialog.GetExample().rightAligned);
}

TEST_F(CellPropertyDlgTest, BoxesFollowTheFormatAndUnconvertibleSamplesSaySo)
{
    CdCellProperty dialog(nullptr);
    CCellProperty numerical;
    numerical.SetValueType(CVT_NUMBER, true);
    dialog.SetProperty(numerical);
    dialog.SetSampleText("not a number");
    dialog.Show();
    dialog.InitDialog();
    auto* format = dynamic_cast<wxComboBox*>(dialog.FindWindow(CdCellProperty::IDC_FORMAT));
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->GetStringSelection(), "Numerical"); // number format 0
    EXPECT_EQ(dialog.GetExample().text, "Can't convert");

    // Selecting from code sends no event in wxWidgets, so the test sends one itself. ProcessEvent
    // returns after the handlers have run, and the boxes can be checked at once.
    format->SetStringSelection("Integer");
    wxCommandEvent changed(wxEVT_COMBOBOX, CdCellProperty::IDC_FORMAT);
    format->GetEventHandler()->ProcessEvent(changed);
    EXPECT_FALSE(dialog.FindWindow(CdCellProperty::IDC_DECIMALS)->IsEnabled());
    EXPECT_FALSE(dialog.FindWindow(CdCellProperty::IDC_DECIMAL_SYMBOL)->IsEnabled());
    EXPECT_TRUE(dialog.FindWindow(CdCellProperty::IDC_GROUPING)->IsEnabled());
    EXPECT_FALSE(dialog.FindWindow(CdCellProperty::IDC_CURRENCY)->IsEnabled());
    // "Right" puts the example at the right edge of its group, "By value" at the left.
    auto* alignment = dynamic_cast<wxComboBox*>(dialog.FindWindow(CdCellProperty::IDC_ALIGNMENT));
    wxWindow* example = dialog.FindWindow(CdCellProperty::IDC_EXAMPLE);
    const int left = example->GetPosition().x;
    // The alignment value serves as the list index, so the order of the box's entries has to match
    // the enumeration.
    alignment->SetSelection(ALIGN_RIGHT);
    wxCommandEvent aligned(wxEVT_COMBOBOX, CdCellProperty::IDC_ALIGNMENT);
    alignment->GetEventHandler()->ProcessEvent(aligned);
    EXPECT_TRUE(dialog.GetExample().rightAligned);
    EXPECT_GT(example->GetPosition().x, left + 100);
    alignment->SetSelection(ALIGN_BY_VALUE);
    alignment->GetEventHandler()->ProcessEvent(aligned);
    EXPECT_FALSE(dialog.GetExample().rightAligned);
    EXPECT_EQ(example->GetPosition().x, left);
    auto* symbols = dynamic_cast<wxComboBox*>(dialog.FindWindow(CdCellProperty::IDC_DECIMAL_SYMBOL));
    ASSERT_EQ(symbols->GetCount(), 2u);
    EXPECT_EQ(symbols->GetString(1), ",");
    dialog.Hide();
}

} // namespace
