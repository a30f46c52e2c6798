// The numbers of the Tickler Bar options page: read within their limits, or refused with the
// record left as it was.
#include <gtest/gtest.h>

#include <string>

#include "app/TicklerBarData.h"

namespace {

struct FieldCase {
    const char* name;
    CTicklerBarFields fields;
    bool accepted;
    TicklerBarField bad;
    const char* message;
};

TEST(TicklerBarFields, NumbersAreTakenWithinTheirLimitsAndRefusedOutsideThem)
{
    const FieldCase cases[] = {
        {"defaults", {"30", "1", "1"}, true, TicklerBarField::None, ""},
        {"least values", {"1", "1", "1"}, true, TicklerBarField::None, ""},
        {"most values, blanks around", {" 365 ", "8", "64"}, true, TicklerBarField::None, ""},
        {"no cells", {"0", "1", "1"}, false, TicklerBarField::HorizontalCells, "Please enter an integer between 1 and 365."},
        {"400 cells", {"400", "1", "1"}, false, TicklerBarField::HorizontalCells,
         "Please enter an integer between 1 and 365."},
        {"nine rows", {"30", "9", "1"}, false, TicklerBarField::VerticalCells, "Please enter an integer between 1 and 8."},
        {"65 days", {"30", "1", "65"}, false, TicklerBarField::DaysPerCell, "Please enter an integer between 1 and 64."},
        {"negative days", {"30", "1", "-2"}, false, TicklerBarField::DaysPerCell,
         "Please enter an integer between 1 and 64."},
        {"letters", {"3x", "1", "1"}, false, TicklerBarField::HorizontalCells, "Please enter an integer."},
        {"empty rows", {"30", "", "1"}, false, TicklerBarField::VerticalCells, "Please enter an integer."},
        {"first bad field named", {"30", "0", "0"}, false, TicklerBarField::VerticalCells,
         "Please enter an integer between 1 and 8."},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        TicklerBarData data;
        data.horizontalCells = 12;
        data.verticalCells = 2;
        data.daysPerCell = 3;
        data.firstEightHours = 1;
        const TicklerBarData before = data;
        std::string message = "stale";
        TicklerBarField bad = TicklerBarField::DaysPerCell;
        EXPECT_EQ(ReadTicklerBarFields(c.fields, data, message, bad), c.accepted);
        EXPECT_EQ(bad, c.bad);
        EXPECT_EQ(message, c.message);
        if (!c.accepted) {
            EXPECT_EQ(data, before) << "a refused input keeps the old values";
            continue;
        }
        EXPECT_EQ(data.horizontalCells, std::stoi(c.fields.horizontalCells));
        EXPECT_EQ(data.verticalCells, std::stoi(c.fields.verticalCells));
        EXPECT_EQ(data.daysPerCell, std::stoi(c.fields.daysPerCell));
        EXPECT_EQ(data.firstEightHours, 1) << "the flags are not the fields'";
    }
}

} // namespace
