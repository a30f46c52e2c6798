/*
 * Checks how the sixteen print environments get their defaults, go to and from the settings file,
 * attach a printer and turn paper and margins into screen measures. The slots and the current
 * index are global; the fixture's Write and Read exchange them with an INI file at Path(), and
 * Reload rebuilds the defaults in between. A read brings back only names and text. EnsurePrinter
 * then turns these into a device mode and metrics, falling back to the default printer when the
 * stored one is gone.
 */
#include "printing/PrintEnvironments.h"

#include <cstring>

#include "PrintingFixture.h"
#include "foundation/IniFile.h"

namespace {

class PrintEnvironmentsTest : public PrintingFixture
{
protected:
    void Write(const CSettingsIniFile* previous = nullptr)
    {
        CSettingsIniFile out(true, Path().c_str());
        out.SelectSection(kPrinterEnvironmentsSection);
        ExchangePrintEnvironments(out);
        // The previous settings are handed over after the exchange and before the save, so that
        // they can add lines to the file but not replace the values just written.
        if (previous)
            out.KeepUnexchangedLinesOf(*previous);
        ASSERT_TRUE(out.Save());
    }
    void Read()
    {
        CSettingsIniFile in(false, Path().c_str());
        in.SelectSection(kPrinterEnvironmentsSection);
        ExchangePrintEnvironments(in);
    }
    void WriteText(const std::string& lines)
    {
        CScratchDataFolder::WriteFile(Path(), "[Printer Environments]\r\n" + lines);
    }
    std::string FileText() const { return CScratchDataFolder::ReadFile(Path()); }
    // Fresh environments, then the file read into them.
    void Reload()
    {
        // Values still in memory would hide a key that was never written or read, so the slots go
        // back to their defaults first.
        DeletePrintEnvironments();
        CreatePrintEnvironments();
        Read();
    }
};

// Everything the settings keep of an environment.
std::string Kept(const CPrintEnvironment& e)
{
    // A normal layout is reduced to one word because its label values are not saved; comparing
    // them would fail after a reload.
    return e.name + "|" + FormatEnvironmentSettings(e) + "|" +
           (e.layoutType ? FormatEnvironmentLabelInfo(e) : std::string("normal")) + "|" + e.driverName + "|" +
           e.deviceName + "|" + e.portName + "|" + e.devModeText;
}

TEST_F(PrintEnvironmentsTest, SlotsStartWithTheirNamesAndDefaults)
{
    struct Row
    {
        int slot;
        const char* name;
        const char* settings;
    };
    // The first number is 1 where items share a page. The fifth to eighth are the margins in
    // inches, top and bottom last: Notes has 0.600000 and 0.700000 there.
    const Row rows[] = {
        {0, "Default", "0,0,1.000000,1.000000,0.500000,0.500000,0.600000,0.700000,0,1,1,0,1,1,1"},
        {1, "Stationery", "0,0,1.000000,1.000000,0.750000,0.750000,1.500000,0.700000,0,1,1,0,1,1,1"},
        {2, "Notes", "1,0,1.000000,1.000000,0.500000,0.500000,0.600000,0.700000,0,1,1,1,1,1,1"},
        {3, "Labels", "1,1,0.000000,1.000000,0.500000,0.500000,0.500000,0.500000,0,1,1,0,1,1,1"},
        {4, "Pocket Binder 3.75 x 6.75", "1,1,0.250000,0.000000,0.400000,4.900000,0.250000,4.400000,0,1,1,1,1,1,1"},
        {5, "Envelope", "0,0,0.000000,4.500000,4.000000,0.500000,2.000000,0.500000,0,1,1,0,1,0,1"},
        {6, "Line Report", "1,0,0.000000,0.000000,0.500000,0.500000,0.600000,0.700000,0,1,1,0,1,0,1"},
        {7, "Letter", "0,0,1.000000,1.000000,0.750000,0.750000,0.600000,0.700000,0,1,1,0,1,0,1"},
        {8, "Multi-Column", "0,0,1.000000,1.000000,0.500000,0.500000,0.600000,0.700000,0,1,1,0,1,1,1"},
        {9, "A", "0,0,1.000000,1.000000,0.500000,0.500000,0.600000,0.700000,0,1,1,0,1,1,1"},
        {10, "Fax", "0,0,1.000000,1.000000,0.500000,0.500000,0.600000,0.700000,0,1,1,0,1,1,1"},
        {15, "F", "0,0,1.000000,1.000000,0.500000,0.500000,0.600000,0.700000,0,1,1,0,1,1,1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.slot);
        EXPECT_EQ(Slot(row.slot).name, row.name);
        EXPECT_EQ(FormatEnvironmentSettings(Slot(row.slot)), row.settings);
    }
    EXPECT_EQ(FormatEnvironmentLabelInfo(Slot(0)), "0,2.000000,2.875000,1.000000,2.625000,2,4,0.000000");
    // Multi-Column differs from slot 0 only in its leading layout type, 2, and its four columns.
    EXPECT_EQ(FormatEnvironmentLabelInfo(Slot(8)), "2,2.000000,2.875000,1.000000,2.625000,4,4,0.000000");
    EXPECT_EQ(GetCurrentEnvironmentIndex(), 0);
}

TEST_F(PrintEnvironmentsTest, DefaultsWriteNoKeysAndAMissingSectionReadsAsDefaults)
{
    Write();
    EXPECT_EQ(FileText().find("Settings"), std::string::npos) << FileText();
    EXPECT_EQ(FileText().find("EnvironmentName"), std::string::npos);
    EXPECT_EQ(FileText().find("LastPrintingEnvironment"), std::string::npos);

    CScratchDataFolder::WriteFile(Path(), "[Other]\r\nKey=1\r\n");
    // The margin and the current slot are moved off their defaults, so the read has to put them
    // back; a missing section resets the slots instead of leaving them alone.
    Slot(2).leftMargin = 3.0f;
    SetCurrentEnvironment(4);
    Read();
    EXPECT_EQ(GetCurrentEnvironmentIndex(), 0);
    EXPECT_EQ(FormatEnvironmentSettings(Slot(2)),
              "1,0,1.000000,1.000000,0.500000,0.500000,0.600000,0.700000,0,1,1,1,1,1,1");
}

TEST_F(PrintEnvironmentsTest, AllSixteenOffTheirDefaultsComeBackWhole)
{
    for (int slot = 0; slot < kPrintEnvironmentCount; ++slot) {
        CPrintEnvironment& e = Slot(slot);
        e.name = "Mine " + std::to_string(slot);
        e.leftMargin = 0.25f * static_cast<float>(slot % 4 + 1);
        e.itemSpacing = 0.125f * static_cast<float>(slot);
        e.multipleItemsPerPage = slot % 2 == 0;
        e.printCaptions = slot % 3 == 0;
        e.fitImageToPage = slot % 5 != 0;
        e.colorsAsBlack = slot % 2 != 0;
        e.layoutType = slot % 3;
        e.across = 3;
        e.down = 10;
        e.labelWidth = 2.5f;
        // Tenths are not exact in binary as the quarters and eighths above are, but the comparison
        // is made on text with six decimals, where both sides round alike.
        e.gutter = 0.1f * static_cast<float>(slot);
        e.driverName = "Recording";
        e.deviceName = slot % 2 ? "Laser" : "Office";
        e.portName = "memory";
        // No printer is opened in this test, so this text is never turned into a device mode and
        // has to come back character for character.
        e.devModeText = "0,0,148,0,3,2,9,0,0,0,1,0,600,0,0,600,0,Laser-";
    }
    SetCurrentEnvironment(13);
    // Kept as text because Reload deletes the environments, after which nothing of the old values
    // is left to compare with.
    std::vector<std::string> before;
    for (int slot = 0; slot < kPrintEnvironmentCount; ++slot)
        before.push_back(Kept(Slot(slot)));
    Write();
    Reload();
    EXPECT_EQ(GetCurrentEnvironmentIndex(), 13);
    for (int slot = 0; slot < kPrintEnvironmentCount; ++slot)
        EXPECT_EQ(Kept(Slot(slot)), before[static_cast<size_t>(slot)]) << slot;
}

TEST_F(PrintEnvironmentsTest, AnOpenedPrinterWritesItsDeviceModeAndOnlyItsPrinterKeys)
{
    // Opening the printer gives the slot its device mode; before that the next line would have
    // nothing to change.
    EnsurePrinter(Slot(6));
    Slot(6).devMode->dmOrientation = DMORIENT_LANDSCAPE;
    Write();
    const std::string text = FileText();
    EXPECT_NE(text.find("PrinterDevice6=<Office>"), std::string::npos) << text;
    EXPECT_NE(text.find("DevMode6=<"), std::string::npos);
    // The slot's margins and switches are still at their defaults, so opening a printer alone does
    // not cause a settings key.
    EXPECT_EQ(text.find("Settings6"), std::string::npos);
    Reload();
    // Reading restores the stored text but opens no printer; the next call does that and applies
    // the stored landscape.
    EXPECT_FALSE(Slot(6).opened);
    EnsurePrinter(Slot(6));
    ASSERT_TRUE(Slot(6).devMode);
    EXPECT_EQ(Slot(6).devMode->dmOrientation, DMORIENT_LANDSCAPE);
}

TEST_F(PrintEnvironmentsTest, LastPrintingEnvironmentOutsideTheSlotsReadsAsSlotZero)
{
    // Indexes 0 to 15 are valid, so 16 is the first one past the end. Text that is not a number
    // also gives 0.
    const std::pair<const char*, int> cases[] = {{"5", 5}, {"15", 15}, {"16", 0}, {"-1", 0}, {"x", 0}};
    for (const auto& [stored, slot] : cases) {
        WriteText(std::string("LastPrintingEnvironment=") + stored + "\r\n");
        // 7 is none of the expected results, so a stored value that was ignored would show.
        SetCurrentEnvironment(7);
        Read();
        EXPECT_EQ(GetCurrentEnvironmentIndex(), slot) << stored;
    }
}

TEST_F(PrintEnvironmentsTest, LabelInfoIsKeptOnlyOutsideTheNormalLayout)
{
    WriteText("LabelInfo3=<1,1.000000,2.750000,1.000000,2.625000,3,10,0.000000>\r\n");
    // Loaded before Write replaces the file, so it still holds LabelInfo3 when it is handed over
    // below.
    CSettingsIniFile previous(false, Path().c_str());
    Reload();
    EXPECT_EQ(Slot(3).layoutType, PRINT_LAYOUT_LABELS);
    EXPECT_EQ(Slot(3).down, 10);

    Slot(3).layoutType = PRINT_LAYOUT_NORMAL; // the label values stay as they were
    // The earlier settings contain the label key, but a key that the exchange left out must not
    // come back from them.
    Write(&previous);
    EXPECT_EQ(FileText().find("LabelInfo3"), std::string::npos) << FileText();
    Reload();
    // With the key gone, the reload gives the slot's own defaults: the ten rows read before are
    // four again.
    EXPECT_EQ(FormatEnvironmentLabelInfo(Slot(3)), "0,2.000000,2.875000,1.000000,2.625000,2,4,0.000000");
}

TEST_F(PrintEnvironmentsTest, DamagedSettingsGiveTheSlotsDefaults)
{
    // One bad field discards the whole line. The good form has fifteen values; here are lines with
    // fourteen and sixteen, a word, a number beyond the range of float, and nan. Several begin
    // with 1 where slot 7's default is 0, so a line taken over in part would show.
    const char* damaged[] = {
        "",
        "1,1,1",
        "1,0,1.000000,1.000000,0.500000,0.500000,0.600000,0.700000,0,1,1,1,1,1",
        "1,0,1.000000,1.000000,0.500000,0.500000,0.600000,0.700000,0,1,1,1,1,1,1,9",
        "1,0,one,1.000000,0.500000,0.500000,0.600000,0.700000,0,1,1,1,1,1,1",
        "1,0,1.0e99,1.000000,0.500000,0.500000,0.600000,0.700000,0,1,1,1,1,1,1",
        "1,0,nan,1.000000,0.500000,0.500000,0.600000,0.700000,0,1,1,1,1,1,1",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        WriteText(std::string("Settings7=<") + text + ">\r\nLabelInfo7=<2,x>\r\n");
        // Both values are off their defaults, so a damaged line that left the slot untouched would
        // fail as well.
        Slot(7).leftMargin = 3.0f;
        Slot(7).layoutType = PRINT_LAYOUT_LABELS;
        Read();
        EXPECT_EQ(FormatEnvironmentSettings(Slot(7)),
                  "0,0,1.000000,1.000000,0.750000,0.750000,0.600000,0.700000,0,1,1,0,1,0,1");
        EXPECT_EQ(Slot(7).layoutType, PRINT_LAYOUT_NORMAL);
    }
}

TEST_F(PrintEnvironmentsTest, DamagedDeviceModeTextLeavesThePrintersSettings)
{
    // The first text is whole and turns the page to landscape. The last differs from it only by
    // the missing dash at the end, and is refused like the shortened and the unreadable one, which
    // leaves the printer's own portrait.
    const std::pair<const char*, short> cases[] = {
        {"0,0,148,0,3,2,9,0,0,0,1,0,600,0,0,600,0,Office-", DMORIENT_LANDSCAPE},
        {"0,0,148,0,3,2,9,0,0", DMORIENT_PORTRAIT},
        {"garbage", DMORIENT_PORTRAIT},
        {"0,0,148,0,3,2,9,0,0,0,1,0,600,0,0,600,0,Office", DMORIENT_PORTRAIT},
    };
    for (const auto& [text, orientation] : cases) {
        SCOPED_TRACE(text);
        CPrintEnvironment& e = Slot(1);
        // Each round puts the slot back into its unopened state, so the device mode checked below
        // comes from this round's text.
        e.opened = false;
        e.devMode.reset();
        e.devModeText = text;
        EnsurePrinter(e);
        ASSERT_TRUE(e.devMode);
        EXPECT_EQ(e.devMode->dmOrientation, orientation);
        EXPECT_STREQ(e.devMode->dmDeviceName, "Office");
        // The text is emptied whether or not it could be used; from here on the device mode holds
        // the settings.
        EXPECT_TRUE(e.devModeText.empty());
    }
}

TEST_F(PrintEnvironmentsTest, AVanishedPrinterGivesTheDefaultPrinterWithTheStoredSettings)
{
    CPrintEnvironment& e = Slot(2);
    e.driverName = "Recording";
    e.deviceName = "Gone";
    e.portName = "memory";
    e.devModeText = "0,0,148,0,3,2,9,0,0,0,1,0,600,0,0,600,0,Gone-";
    EnsurePrinter(e);
    EXPECT_EQ(e.deviceName, "Office");
    ASSERT_TRUE(e.devMode);
    // Orientation and paper come from the text stored for the vanished printer, while the name is
    // now that of the default printer.
    EXPECT_EQ(e.devMode->dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(e.devMode->dmPaperSize, DMPAPER_A4);
    EXPECT_TRUE(e.opened);
    EXPECT_TRUE(e.metricsValid);

    // Without any printer the environment has no device mode and nothing can print.
    printers.defaultPrinter = -1;
    // A slot not opened so far is needed, since slot 2 already has a device mode.
    CPrintEnvironment& other = Slot(3);
    EnsurePrinter(other);
    EXPECT_FALSE(other.devMode);
    EXPECT_FALSE(other.metricsValid);
}

TEST_F(PrintEnvironmentsTest, ResetTurnsTheEnvelopeAndKeepsTheUsersLetterNames)
{
    Slot(12).name = "Invoices";
    Slot(9).name = "Anything";
    Slot(2).topMargin = 3.0f;
    SetCurrentEnvironment(6);
    ResetPrintEnvironments();
    // The user's name survives in slot 12 but not in slot 9, which gets its letter back.
    EXPECT_EQ(Slot(12).name, "Invoices");
    EXPECT_EQ(Slot(9).name, "A");
    EXPECT_FLOAT_EQ(Slot(2).topMargin, 0.6f);
    // EnsurePrinter was not called here: the reset itself gives the envelope slot a device mode,
    // with its paper and orientation.
    ASSERT_TRUE(Slot(5).devMode);
    EXPECT_EQ(Slot(5).devMode->dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(Slot(5).devMode->dmPaperSize, DMPAPER_ENV_10);
    EXPECT_TRUE(Slot(5).fitImageToPage);
    EXPECT_EQ(Slot(5).deviceName, "Office");
    EXPECT_EQ(GetCurrentEnvironmentIndex(), 0);
}

TEST_F(PrintEnvironmentsTest, DevNamesBlockHoldsTheThreeNamesAfterTheirOffsets)
{
    CPrintEnvironment e;
    e.driverName = "Recorder";
    e.deviceName = "L";
    e.portName = "LPT1:";
    const std::vector<std::uint8_t> block = MakeDevNames(e);
    // Eight bytes of offsets, then each name with its terminator: 8 + 9 + 2 + 6 = 25.
    ASSERT_EQ(block.size(), 25u);
    const std::vector<std::uint8_t> head(block.begin(), block.begin() + 8);
    // Four 16-bit words, low byte first: the driver name at 8, the device name at 8 + 9 = 17, the
    // port at 17 + 2 = 19, and a flag word of 0.
    EXPECT_EQ(head, (std::vector<std::uint8_t>{8, 0, 17, 0, 19, 0, 0, 0}));
    CPrintEnvironment back;
    SetFromDevNames(back, &block);
    EXPECT_EQ(back.driverName + "/" + back.deviceName + "/" + back.portName, "Recorder/L/LPT1:");

    // After the cut the port's offset, 19, is still inside the block but its terminator is not.
    // That empties all three names, even the two that are whole, and replaces those read into back
    // before.
    std::vector<std::uint8_t> cut(block.begin(), block.begin() + 20);
    SetFromDevNames(back, &cut);
    EXPECT_EQ(back.driverName + back.deviceName + back.portName, "");
}

TEST_F(PrintEnvironmentsTest, ScreenMetricsOfTheDefaultPage)
{
    // 600 dpi letter without unprintable strips, the screen at 96 dpi.
    printers.defaultPrinter = 1;
    Slot(0).devMode.reset();
    EnsurePrinter(Slot(0));
    ASSERT_TRUE(Slot(0).devMode);
    Slot(0).devMode->dmPaperSize = DMPAPER_LETTER;
    // The paper was changed after EnsurePrinter had run, so the measures must be computed again.
    ComputeScreenMetrics(Slot(0));
    const CPrintEnvironment& e = Slot(0);
    EXPECT_TRUE(e.metricsValid);
    EXPECT_EQ(e.printerDpiX, 600);
    // 4320 printer pixels times 96 / 600 are 691.2 on the screen.
    EXPECT_EQ(e.wrapWidth, 691);         // (5100 - 600 - 180) px
    EXPECT_EQ(e.screenCellWidth, 720);   // 4500 px
    // The page is 6600 pixels high, less 780 for margins of 0.6 and 0.7 inch. The 5820 left become
    // 931.2 at 96 dpi, held as 931.
    EXPECT_EQ(e.printerBodyHeight, 5820);
    EXPECT_EQ(e.screenCellHeight, 931);
    EXPECT_EQ(e.screenPageHeight, 931);

    Slot(8).opened = false;
    EnsurePrinter(Slot(8));
    Slot(8).devMode->dmPaperSize = DMPAPER_LETTER;
    Slot(8).devMode->dmPrintQuality = 600;
    Slot(8).devMode->dmYResolution = 600;
    ComputeScreenMetrics(Slot(8));
    // One column has 1125 printer pixels, which times 96 / 600 are 180.
    EXPECT_EQ(Slot(8).screenCellWidth, 180); // four columns of 4500 / 4 px
}

TEST_F(PrintEnvironmentsTest, PaperTableFindsNumbersAndSizes)
{
    // A number missing from the table gives a null pointer, so this check has to come before the
    // result is used.
    ASSERT_NE(FindPaperSize(DMPAPER_ENV_10), nullptr);
    EXPECT_EQ(FindPaperSize(DMPAPER_ENV_10)->widthTenthsMm, 1048);
    EXPECT_EQ(FindPaperSize(DMPAPER_A4)->heightTenthsMm, 2970);
    EXPECT_EQ(FindPaperSize(0), nullptr);
    EXPECT_EQ(FindPaperSize(999), nullptr);
    // A size one tenth of a millimetre off still matches: A4 is 2100 by 2970.
    ASSERT_NE(FindPaperBySize(2101, 2969), nullptr);
    EXPECT_EQ(FindPaperBySize(2101, 2969)->number, DMPAPER_A4);
    EXPECT_EQ(FindPaperBySize(100, 100), nullptr);
}

TEST_F(PrintEnvironmentsTest, PrinterMetricsTurnForLandscape)
{
    // The orientation is left at 0, which is neither of the Windows constants, and is treated as
    // portrait.
    DEVMODE mode{};
    mode.dmPaperSize = DMPAPER_LETTER;
    mode.dmPrintQuality = 100;
    // The order is left, top, right, bottom. A strip becomes pixels as tenths times dpi / 254 with
    // the fraction cut off: 20 * 100 / 254 = 7.87 gives 7, and 30 gives 11.
    const CHardMargins strips{10, 20, 30, 40}; // tenths of a millimetre
    CPrinterMetrics portrait = ComputePrinterMetrics(mode, 0, strips);
    EXPECT_EQ(portrait.physicalWidth, 850);
    EXPECT_EQ(portrait.physicalHeight, 1100);
    EXPECT_EQ(portrait.offsetX, 3);
    EXPECT_EQ(portrait.offsetY, 7);
    mode.dmOrientation = DMORIENT_LANDSCAPE;
    CPrinterMetrics landscape = ComputePrinterMetrics(mode, 0, strips);
    EXPECT_EQ(landscape.physicalWidth, 1100);
    EXPECT_EQ(landscape.physicalHeight, 850);
    EXPECT_EQ(landscape.offsetX, 7);  // the portrait top strip
    EXPECT_EQ(landscape.offsetY, 11); // the portrait right strip
    // Negative qualities are the Windows DMRES constants and not dots per inch; -4, DMRES_HIGH,
    // comes out as 600 here.
    mode.dmPrintQuality = -4;
    EXPECT_EQ(ComputePrinterMetrics(mode, 0, {}).dpiX, 600);
}

} // namespace
