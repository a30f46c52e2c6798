/*
 * Checks the values a print dialog holds apart from the environments it edits. A CPrintChoices is
 * built on one environment slot and changes that slot only when its values are stored: by
 * StoreIntoEnvironment, or by ChooseEnvironment on its way to another slot. UseEnvironment also
 * moves to another slot but leaves the old one as it was. The slots and the current environment
 * are global, so the fixture allocates them for each test and frees them afterwards.
 */
#include <gtest/gtest.h>

#include "elements/PrintContext.h"
#include "printing/PrintChoices.h"

namespace {

class PrintChoicesTest : public ::testing::Test
{
protected:
    PrintChoicesTest()
    {
        AllocatePrintEnvironments();
        for (int slot = 0; slot < kPrintEnvironmentCount; ++slot)
            Slot(slot).name = "slot " + std::to_string(slot);
    }
    ~PrintChoicesTest() override { FreePrintEnvironments(); }
    // Valid for 0 to kPrintEnvironmentCount - 1, since the pointer is dereferenced as it comes.
    CPrintEnvironment& Slot(int slot) { return *GetPrintEnvironment(slot); }
};

TEST_F(PrintChoicesTest, AnotherEnvironmentKeepsTheTypedCopiesAndTakesItsOwnSwitches)
{
    Slot(2).printCaptions = true;
    Slot(2).fitImageToPage = false;
    Slot(2).copies = 5;
    Slot(0).copies = 3;
    CPrintChoices choices(Slot(0));
    EXPECT_EQ(choices.copies, 1); // not the environment's
    EXPECT_EQ(GetCurrentEnvironment(), &Slot(0));
    // 4 differs from the opening 1, from slot 0's 3 and from slot 2's 5, so the later checks show
    // which source each value came from.
    choices.copies = 4;
    choices.printCaptions = true;
    choices.ChooseEnvironment(2);
    EXPECT_EQ(choices.copies, 4);
    EXPECT_TRUE(choices.printCaptions);
    EXPECT_FALSE(choices.fitImageToPage);
    EXPECT_EQ(GetCurrentEnvironment(), &Slot(2));
    EXPECT_EQ(choices.EnvironmentIndex(), 2);
    // The previous environment got the dialog's values.
    EXPECT_EQ(Slot(0).copies, 4);
    EXPECT_TRUE(Slot(0).printCaptions);

    choices.ChooseEnvironment(16); // outside the list: slot 0
    EXPECT_EQ(choices.EnvironmentIndex(), 0);
    EXPECT_EQ(GetCurrentEnvironment(), &Slot(0));
}

TEST_F(PrintChoicesTest, AReportsEnvironmentTakesTheDialogsValuesAndLeavesTheChosenOneAlone)
{
    Slot(0).copies = 1;
    Slot(0).printRange = PRINT_RANGE_ITEMS;
    Slot(5).printCaptions = true;
    Slot(5).printRange = PRINT_RANGE_SELECTION;
    CPrintChoices choices(Slot(0));
    choices.Open(false);
    choices.copies = 3;
    choices.printCaptions = false;
    choices.UseEnvironment(5);
    EXPECT_EQ(choices.EnvironmentIndex(), 5);
    // Slot 5 is current from here on, but its captions and range were not loaded; the store below
    // replaces them with the dialog's.
    EXPECT_EQ(GetCurrentEnvironment(), &Slot(5));
    EXPECT_EQ(choices.copies, 3);
    EXPECT_FALSE(choices.printCaptions) << "the dialog's values stay";
    EXPECT_EQ(choices.range, PRINT_RANGE_ITEMS);
    choices.StoreIntoEnvironment();
    EXPECT_EQ(Slot(5).copies, 3);
    EXPECT_FALSE(Slot(5).printCaptions);
    EXPECT_EQ(Slot(5).printRange, PRINT_RANGE_ITEMS);
    // A 3 here would mean that the move had stored the choices first, as ChooseEnvironment does.
    EXPECT_EQ(Slot(0).copies, 1) << "the environment left behind keeps its values";

    choices.UseEnvironment(-1); // outside the list: slot 0
    EXPECT_EQ(GetCurrentEnvironment(), &Slot(0));
}

TEST_F(PrintChoicesTest, CloseStillStoresTheValues)
{
    CPrintChoices choices(Slot(7));
    choices.Open(false);
    // Flipping the slot's own value, whatever it is, means that a store which does nothing cannot
    // pass.
    choices.printCaptions = !Slot(7).printCaptions;
    const bool chosen = choices.printCaptions;
    choices.range = PRINT_RANGE_SELECTION;
    choices.StoreIntoEnvironment();
    EXPECT_EQ(Slot(7).printCaptions, chosen);
    EXPECT_EQ(Slot(7).printRange, PRINT_RANGE_SELECTION);
}

TEST_F(PrintChoicesTest, SelectionNeedsATextSelectionWhenTheRangeIsTheItems)
{
    struct Case { int range; bool selection; bool enabled; int rangeShown; };
    // With a text selection these rows show the selection range whatever the slot held; without
    // one the slot's range stays. A slot already set to the selection keeps the option enabled
    // even when no text is selected.
    const Case cases[] = {
        {PRINT_RANGE_ITEMS, false, false, PRINT_RANGE_ITEMS},
        {PRINT_RANGE_ITEMS, true, true, PRINT_RANGE_SELECTION},
        {PRINT_RANGE_SELECTION, false, true, PRINT_RANGE_SELECTION},
        {PRINT_RANGE_ITEM, true, true, PRINT_RANGE_SELECTION},
    };
    for (const Case& c : cases) {
        Slot(1).printRange = c.range;
        CPrintChoices choices(Slot(1));
        choices.Open(c.selection);
        EXPECT_EQ(choices.SelectionEnabled(), c.enabled) << c.range << c.selection;
        EXPECT_EQ(choices.range, c.rangeShown) << c.range << c.selection;
    }
}

TEST_F(PrintChoicesTest, PrinterNameFromTheEnvironment)
{
    // The name is looked up in the slot at each call, so names set after construction show up
    // below.
    CPrintChoices choices(Slot(0));
    EXPECT_EQ(choices.PrinterName(), "");
    Slot(0).devMode.emplace();
    std::snprintf(Slot(0).devMode->dmDeviceName, sizeof Slot(0).devMode->dmDeviceName, "%s", "Office");
    EXPECT_EQ(choices.PrinterName(), "Office");
    Slot(0).deviceName = "Office laser on the second floor, duplex";
    // The environment's own name wins over the device mode's. At 40 characters it would not fit
    // into dmDeviceName, which holds 31 and a terminator.
    EXPECT_EQ(choices.PrinterName(), "Office laser on the second floor, duplex");
}

} // namespace
