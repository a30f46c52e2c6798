/*
 * Checks how the page header's format text is expanded and how its settings travel through one
 * section of an INI file. The settings live in one shared object, ThePageHeader(), so Write and
 * Read take no values: Write stores what that object holds and Read overwrites it from the file at
 * Path(). A round trip has to reset the object between the two, or values left in memory would
 * pass the checks.
 */
#include "printing/PageHeader.h"

#include "PrintingFixture.h"
#include "foundation/IniFile.h"

namespace {

TEST(PageHeaderFormat, MacrosExpandCaseInsensitively)
{
    struct Case
    {
        const char* format;
        int page;
        const char* expected;
    };
    // An unknown macro loses only its percent sign, so "%x" gives "x"; a doubled percent gives
    // one, and a single percent at the end vanishes.
    const Case cases[] = {
        {"page %p", 3, "page 3"},
        {"Printed %D at %T, page %P of notes", 12, "Printed 12/18/2026 at 10:05, page 12 of notes"},
        {"%d %t %p", 1, "12/18/2026 10:05 1"},
        {"%x", 1, "x"},
        {"100%%", 1, "100%"},
        {"ends in %", 1, "ends in "},
        {"%", 1, ""},
        {"", 1, ""},
        {"no macros", 7, "no macros"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandPageHeaderFormat(c.format, c.page, "12/18/2026", "10:05"), c.expected) << c.format;
}

class PageHeaderSettingsTest : public PrintingFixture
{
protected:
    void Write()
    {
        CSettingsIniFile out(true, Path().c_str());
        out.SelectSection(kPrinterEnvironmentsSection);
        ExchangePageHeaderSettings(out);
        // A failed save ends only this helper; the calling test goes on.
        ASSERT_TRUE(out.Save());
    }
    void Read()
    {
        CSettingsIniFile in(false, Path().c_str());
        in.SelectSection(kPrinterEnvironmentsSection);
        ExchangePageHeaderSettings(in);
    }
};

TEST_F(PageHeaderSettingsTest, DefaultsWriteNothingAndChangesComeBack)
{
    Write();
    // The searched text is also part of PrintPageHeader and NonScaledPageHeaderFontSize, so one
    // search covers those keys as well.
    EXPECT_EQ(CScratchDataFolder::ReadFile(Path()).find("PageHeader"), std::string::npos);

    CPageHeaderSettings& s = ThePageHeader();
    s.printPageHeader = 1;
    s.onTop = true;
    s.format = "%D - %P";
    s.fontSize = 14;
    s.align = PAGE_HEADER_RIGHT;
    std::strcpy(s.font.lfFaceName, "Courier New");
    s.font.lfWeight = FW_BOLD;
    s.font.lfHeight = -20; // the size lives in NonScaledPageHeaderFontSize
    Write();
    ResetPageHeaderSettings();
    Read();
    EXPECT_EQ(s.printPageHeader, 1);
    EXPECT_TRUE(s.onTop);
    EXPECT_EQ(s.format, "%D - %P");
    EXPECT_EQ(s.fontSize, 14);
    EXPECT_EQ(s.align, PAGE_HEADER_RIGHT);
    EXPECT_STREQ(s.font.lfFaceName, "Courier New");
    EXPECT_EQ(s.font.lfWeight, FW_BOLD);
    EXPECT_EQ(s.font.lfHeight, 0);
}

TEST_F(PageHeaderSettingsTest, AMissingAlignmentKeepsTheOneHeld)
{
    CScratchDataFolder::WriteFile(Path(), "[Printer Environments]\r\nPrintPageHeader=1\r\n");
    ThePageHeader().align = PAGE_HEADER_LEFT;
    ThePageHeader().format = "changed";
    // The file has no format either, yet the format goes back to its default while the alignment
    // keeps the value held before the read.
    Read();
    EXPECT_EQ(ThePageHeader().align, PAGE_HEADER_LEFT);
    EXPECT_EQ(ThePageHeader().format, "page %p");
    EXPECT_EQ(ThePageHeader().printPageHeader, 1);
}

} // namespace
