/*
 * Gives the sixteen printing environments their defaults, reads and writes them as lines of the
 * settings file, and connects each one with a printer. Reading only stores names and texts and
 * marks the environment as not opened; EnsurePrinter later loads the device mode, lays the saved
 * text over it and computes the screen metrics. The same slot table serves creation, reset and the
 * exchange with the file. The rest converts printer name blocks, paper sizes and inches for the
 * callers.
 */
#include "printing/PrintEnvironments.h"

#include <langinfo.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "foundation/AppUtil.h"
#include "foundation/FontUtil.h"
#include "foundation/IniFile.h"
#include "printing/PrintJob.h"
#include "views/DCPool.h"

namespace {

// One row of slot defaults; what a row does not name keeps the member defaults.
struct CSlotDefaults
{
    int slot;
    const char* name;
    bool multiple;
    bool resist;
    float spacing;
    float minHeight;
    // Margins are in inches; ComputeScreenMetrics multiplies them by the printer's dots per inch.
    float left, right, top, bottom;
    bool captions;
    bool fitImage;
};

// In exchange order: each row is applied on top of the one before it.
constexpr CSlotDefaults kSlotRows[] = {
    {0, "Default", false, false, 1.0f, 1.0f, 0.5f, 0.5f, 0.6f, 0.7f, false, true},
    {9, "A", false, false, 1.0f, 1.0f, 0.5f, 0.5f, 0.6f, 0.7f, false, true},
    {11, "B", false, false, 1.0f, 1.0f, 0.5f, 0.5f, 0.6f, 0.7f, false, true},
    {12, "C", false, false, 1.0f, 1.0f, 0.5f, 0.5f, 0.6f, 0.7f, false, true},
    {13, "D", false, false, 1.0f, 1.0f, 0.5f, 0.5f, 0.6f, 0.7f, false, true},
    {14, "E", false, false, 1.0f, 1.0f, 0.5f, 0.5f, 0.6f, 0.7f, false, true},
    {15, "F", false, false, 1.0f, 1.0f, 0.5f, 0.5f, 0.6f, 0.7f, false, true},
    {10, "Fax", false, false, 1.0f, 1.0f, 0.5f, 0.5f, 0.6f, 0.7f, false, true},
    {1, "Stationery", false, false, 1.0f, 1.0f, 0.75f, 0.75f, 1.5f, 0.7f, false, true},
    {2, "Notes", true, false, 1.0f, 1.0f, 0.5f, 0.5f, 0.6f, 0.7f, true, true},
    {3, "Labels", true, true, 0.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, false, true},
    {4, "Pocket Binder 3.75 x 6.75", true, true, 0.25f, 0.0f, 0.4f, 4.9f, 0.25f, 4.4f, true, true},
    {6, "Line Report", true, false, 0.0f, 0.0f, 0.5f, 0.5f, 0.6f, 0.7f, false, false},
    {7, "Letter", false, false, 1.0f, 1.0f, 0.75f, 0.75f, 0.6f, 0.7f, false, false},
    {5, "Envelope", false, false, 0.0f, 4.5f, 4.0f, 0.5f, 2.0f, 0.5f, false, false},
};
// This slot has no row in the table, so every walk over the rows misses it and it is handled
// separately.
constexpr int kMultiColumnSlot = 8;
constexpr const char* kMultiColumnName = "Multi-Column";

// Searches by slot number, because the rows stand in exchange order and the slot is not the index.
// Slot 8 and unknown slots give null.
const CSlotDefaults* FindRow(int slot)
{
    for (const CSlotDefaults& row : kSlotRows)
        if (row.slot == slot)
            return &row;
    return nullptr;
}

// Sets the same ten fields for every row, so nothing of an earlier row is left in them. Layout
// type, pitches, counts and the colour switches are not touched.
void ApplyRow(CPrintEnvironment& environment, const CSlotDefaults& row)
{
    environment.multipleItemsPerPage = row.multiple;
    environment.resistSplitting = row.resist;
    environment.itemSpacing = row.spacing;
    environment.minItemHeight = row.minHeight;
    environment.leftMargin = row.left;
    environment.rightMargin = row.right;
    environment.topMargin = row.top;
    environment.bottomMargin = row.bottom;
    environment.printCaptions = row.captions;
    environment.fitImageToPage = row.fitImage;
}

// Sets only what makes the layout a column layout; margins and the rest must already be in place.
void ApplyMultiColumn(CPrintEnvironment& environment)
{
    environment.layoutType = PRINT_LAYOUT_COLUMNS;
    environment.across = 4;
    environment.gutter = 0.0f;
}

// Writes a point as the decimal sign in every locale, which matters because the comma separates
// the fields: 0.6 becomes "0.600000". The buffer holds even the largest float, which needs 39
// digits before the point.
std::string Fixed6(float value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

// Comma-separated numbers; false unless there are exactly count of them.
bool SplitNumbers(const std::string& text, std::vector<std::string>& fields, std::size_t count)
{
    fields.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // Empty fields are kept and counted, so "1,,2" gives three fields and an empty text gives
        // one. The number readers then refuse the empty ones.
        fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return fields.size() == count;
}

// Leading spaces and a plus are skipped by hand because from_chars accepts neither. The number
// must fill the rest of the field: " +5" reads as 5, while "5x", an empty field or a value too
// large for an int fails.
bool ReadInt(const std::string& field, int& out)
{
    const char* begin = field.data();
    const char* end = begin + field.size();
    while (begin < end && *begin == ' ')
        ++begin;
    if (begin < end && *begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, end, out);
    return result.ec == std::errc() && result.ptr == end;
}

bool ReadFloat(const std::string& field, float& out)
{
    const char* begin = field.data();
    const char* end = begin + field.size();
    while (begin < end && *begin == ' ')
        ++begin;
    double value = 0;
    const auto result = std::from_chars(begin, end, value);
    // from_chars also accepts "inf" and "nan", so both are refused here, and the range is checked
    // before the value is narrowed to float.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value) ||
        std::fabs(value) > std::numeric_limits<float>::max())
        return false;
    out = static_cast<float>(value);
    return true;
}

// Negative asks the locale, 1 means metric, and any other value means inches.
int g_metricMode = -1;

} // namespace

// The result points to constant text and is never null; a slot without a default name gives an
// empty string.
const char* GetDefaultEnvironmentName(int slot)
{
    if (slot == kMultiColumnSlot)
        return kMultiColumnName;
    const CSlotDefaults* row = FindRow(slot);
    return row ? row->name : "";
}

void ApplySlotDefaults(CPrintEnvironment& environment, int slot, bool withName)
{
    if (withName)
        environment.name = GetDefaultEnvironmentName(slot);
    if (slot == kMultiColumnSlot) {
        // Multi-Column starts from the values of the first row, "Default", and then gets its four
        // columns without a gutter.
        ApplyRow(environment, kSlotRows[0]);
        ApplyMultiColumn(environment);
        return;
    }
    if (const CSlotDefaults* row = FindRow(slot))
        ApplyRow(environment, *row);
}

// The slots have to be allocated before the defaults can be filled in, and slot 0 becomes current
// at the end.
void CreatePrintEnvironments()
{
    AllocatePrintEnvironments();
    for (int slot = 0; slot < kPrintEnvironmentCount; ++slot)
        if (CPrintEnvironment* environment = GetPrintEnvironment(slot))
            ApplySlotDefaults(*environment, slot, true);
    SetCurrentEnvironment(0);
}

void DeletePrintEnvironments() { FreePrintEnvironments(); }

// Writes fifteen fields in the order ParseEnvironmentSettings reads them, so the two must change
// together. Switches appear as 0 or 1, and the thirteenth field is the constant 1. A line for the
// "Default" row begins "0,0,1.000000,1.000000,0.500000".
std::string FormatEnvironmentSettings(const CPrintEnvironment& e)
{
    auto i = [](int v) { return std::to_string(v); };
    return i(e.multipleItemsPerPage) + ',' + i(e.resistSplitting) + ',' + Fixed6(e.itemSpacing) + ',' +
           Fixed6(e.minItemHeight) + ',' + Fixed6(e.leftMargin) + ',' + Fixed6(e.rightMargin) + ',' +
           Fixed6(e.topMargin) + ',' + Fixed6(e.bottomMargin) + ',' + i(e.reserved) + ',' + i(e.colorsAsBlack) +
           ',' + i(e.whiteFormBackground) + ',' + i(e.printCaptions) + ",1," + i(e.fitImageToPage) + ',' +
           i(e.printTextBackground);
}

// Writes eight fields: the layout type, four lengths, the two counts and the gutter, in the order
// ParseEnvironmentLabelInfo expects.
std::string FormatEnvironmentLabelInfo(const CPrintEnvironment& e)
{
    return std::to_string(e.layoutType) + ',' + Fixed6(e.verticalPitch) + ',' + Fixed6(e.horizontalPitch) + ',' +
           Fixed6(e.labelHeight) + ',' + Fixed6(e.labelWidth) + ',' + std::to_string(e.across) + ',' +
           std::to_string(e.down) + ',' + Fixed6(e.gutter);
}

bool ParseEnvironmentSettings(const std::string& text, CPrintEnvironment& environment)
{
    std::vector<std::string> f;
    if (!SplitNumbers(text, f, 15))
        return false;
    // Everything is read into a scratch environment and local numbers first. The caller's
    // environment is changed only when all fifteen fields were good, so a damaged line never
    // leaves it half filled.
    CPrintEnvironment e;
    // The switches are read as numbers, and any value other than 0 counts as on. The field in
    // constant must be a number too, but its value is not used.
    int multiple, resist, black, white, captions, constant, fit, background;
    if (!ReadInt(f[0], multiple) || !ReadInt(f[1], resist) || !ReadFloat(f[2], e.itemSpacing) ||
        !ReadFloat(f[3], e.minItemHeight) || !ReadFloat(f[4], e.leftMargin) || !ReadFloat(f[5], e.rightMargin) ||
        !ReadFloat(f[6], e.topMargin) || !ReadFloat(f[7], e.bottomMargin) || !ReadInt(f[8], e.reserved) ||
        !ReadInt(f[9], black) || !ReadInt(f[10], white) || !ReadInt(f[11], captions) || !ReadInt(f[12], constant) ||
        !ReadInt(f[13], fit) || !ReadInt(f[14], background))
        return false;
    environment.multipleItemsPerPage = multiple != 0;
    environment.resistSplitting = resist != 0;
    environment.itemSpacing = e.itemSpacing;
    environment.minItemHeight = e.minItemHeight;
    environment.leftMargin = e.leftMargin;
    environment.rightMargin = e.rightMargin;
    environment.topMargin = e.topMargin;
    environment.bottomMargin = e.bottomMargin;
    environment.reserved = e.reserved;
    environment.colorsAsBlack = black != 0;
    environment.whiteFormBackground = white != 0;
    environment.printCaptions = captions != 0;
    environment.fitImageToPage = fit != 0;
    environment.printTextBackground = background != 0;
    return true;
}

bool ParseEnvironmentLabelInfo(const std::string& text, CPrintEnvironment& environment)
{
    std::vector<std::string> f;
    if (!SplitNumbers(text, f, 8))
        return false;
    // As with the settings line, nothing reaches the caller's environment until every field has
    // been read and the layout and counts have passed the check below.
    CPrintEnvironment e;
    if (!ReadInt(f[0], e.layoutType) || !ReadFloat(f[1], e.verticalPitch) || !ReadFloat(f[2], e.horizontalPitch) ||
        !ReadFloat(f[3], e.labelHeight) || !ReadFloat(f[4], e.labelWidth) || !ReadInt(f[5], e.across) ||
        !ReadInt(f[6], e.down) || !ReadFloat(f[7], e.gutter))
        return false;
    // A layout the engine cannot print reads as damaged.
    if (e.layoutType < PRINT_LAYOUT_NORMAL || e.layoutType > PRINT_LAYOUT_COLUMNS || e.across < 1 || e.down < 1)
        return false;
    environment.layoutType = e.layoutType;
    environment.verticalPitch = e.verticalPitch;
    environment.horizontalPitch = e.horizontalPitch;
    environment.labelHeight = e.labelHeight;
    environment.labelWidth = e.labelWidth;
    environment.across = e.across;
    environment.down = e.down;
    environment.gutter = e.gutter;
    return true;
}

// Checks the form of the text before EnsurePrinter lets it change a device mode. Unlike ReadInt,
// it accepts no spaces or plus signs around the numbers.
bool IsValidDevModeText(const std::string& text)
{
    // 17 numbers, then the device name and the final "-".
    std::size_t start = 0;
    for (int i = 0; i < 17; ++i) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            return false;
        long value = 0;
        const auto result = std::from_chars(text.data() + start, text.data() + comma, value);
        if (result.ec != std::errc() || result.ptr != text.data() + comma)
            return false;
        start = comma + 1;
    }
    // After the seventeenth comma at least one character must follow, and the last one must be
    // "-"; the device name before it may be empty.
    return text.size() > start && text.back() == '-';
}

// Exchanges all lines of one slot in the direction the file is open for. The defaults serve both
// as the values handed to the file object and as the replacement for a damaged line. An
// unallocated slot is skipped.
void ExchangeEnvironment(int slot, CSettingsIniFile& file, CPrintEnvironment& defaults)
{
    CPrintEnvironment* environment = GetPrintEnvironment(slot);
    if (!environment)
        return;
    CPrintEnvironment& e = *environment;
    const std::string n = std::to_string(slot);
    // Each key is a word followed by the slot number, so slot 3 uses "Settings3" and "LabelInfo3".
    auto key = [&n](const char* word) { return std::string(word) + n; };

    file.ExchangeString(key("EnvironmentName").c_str(), e.name, defaults.name.c_str());

    const std::string defaultSettings = FormatEnvironmentSettings(defaults);
    std::string settings = FormatEnvironmentSettings(e);
    file.ExchangeString(key("Settings").c_str(), settings, defaultSettings.c_str());
    // A failed parse has left e as it was, so the default line is parsed in its place. That line
    // comes from FormatEnvironmentSettings and has the right number of fields.
    if (!file.IsWriteMode() && !ParseEnvironmentSettings(settings, e)) {
        TraceOut("Printer environment %d: damaged Settings, defaults used\n", slot);
        ParseEnvironmentSettings(defaultSettings, e);
    }

    const std::string defaultLabels = FormatEnvironmentLabelInfo(defaults);
    if (file.IsWriteMode()) {
        if (e.layoutType != PRINT_LAYOUT_NORMAL) {
            std::string labels = FormatEnvironmentLabelInfo(e);
            file.ExchangeString(key("LabelInfo").c_str(), labels, defaultLabels.c_str());
        } else {
            // Not written, and an older line is not carried over either.
            file.MarkExchanged(kPrinterEnvironmentsSection, key("LabelInfo").c_str());
        }
    } else {
        std::string labels;
        file.ExchangeString(key("LabelInfo").c_str(), labels, defaultLabels.c_str());
        if (!ParseEnvironmentLabelInfo(labels, e)) {
            TraceOut("Printer environment %d: damaged LabelInfo, defaults used\n", slot);
            ParseEnvironmentLabelInfo(defaultLabels, e);
        }
    }

    file.ExchangeString(key("PrinterDriver").c_str(), e.driverName, "");
    file.ExchangeString(key("PrinterDevice").c_str(), e.deviceName, "");
    file.ExchangeString(key("PrinterPort").c_str(), e.portName, "");

    if (file.IsWriteMode()) {
        // Without a device mode the text read earlier is written back unchanged, so a printer that
        // was never opened keeps its saved settings. Otherwise the text is made anew from the
        // device mode, provided the defaults have one as well.
        std::string text = e.devModeText;
        if (e.devMode && defaults.devMode)
            DevModeText(&*e.devMode, &text, true);
        file.ExchangeString(key("DevMode").c_str(), text, "");
    } else {
        file.ExchangeString(key("DevMode").c_str(), e.devModeText, "");
        // Makes the next EnsurePrinter load the printer just read and apply its device mode text.
        e.opened = false;
    }
}

void ExchangePrintEnvironments(CSettingsIniFile& file)
{
    if (!HavePrintEnvironments())
        return;
    // When writing, this is the index of the current environment. When reading, an index outside 0
    // to 15 falls back to slot 0 before it is made current.
    int last = GetCurrentEnvironmentIndex();
    file.ExchangeInt("LastPrintingEnvironment", last, 0);
    if (!file.IsWriteMode()) {
        if (last < 0 || last >= kPrintEnvironmentCount)
            last = 0;
        SetCurrentEnvironment(last);
    }

    CPrintEnvironment defaults;
    defaults.SetDefaults();
    // ExchangeEnvironment turns a device mode into text only when the defaults hold one too, so
    // they need a printer before anything is written.
    if (file.IsWriteMode())
        ResetToDefaultPrinter(defaults, false);
    for (const CSlotDefaults& row : kSlotRows) {
        defaults.name = row.name;
        ApplyRow(defaults, row);
        ExchangeEnvironment(row.slot, file, defaults);
    }

    // Starts from fresh defaults; the shared ones still carry the values of the last row,
    // "Envelope", with its 4 inch left margin.
    CPrintEnvironment columns;
    columns.SetDefaults();
    if (file.IsWriteMode())
        ResetToDefaultPrinter(columns, false);
    columns.name = kMultiColumnName;
    ApplyMultiColumn(columns);
    ExchangeEnvironment(kMultiColumnSlot, file, columns);
}

// Puts every slot back to its defaults on the default printer and makes slot 0 current. Without a
// default printer the environments are still reset, but hold no device mode.
void ResetPrintEnvironments()
{
    if (!HavePrintEnvironments())
        return;
    for (int slot = 0; slot < kPrintEnvironmentCount; ++slot) {
        CPrintEnvironment& e = *GetPrintEnvironment(slot);
        e.SetDefaults();
        ResetToDefaultPrinter(e, false);
        // Slots 0 to 10 get their default names as well; for 11 to 15 only the row's values are
        // applied.
        if (slot <= 10)
            ApplySlotDefaults(e, slot, true);
        else
            ApplySlotDefaults(e, slot, false);
    }
    // Has to follow the loop, which would overwrite it. The envelope's row turns image fitting
    // off, and here it is turned on, together with landscape and the number 10 envelope where
    // there is a device mode.
    CPrintEnvironment& envelope = *GetPrintEnvironment(5);
    envelope.fitImageToPage = true;
    if (envelope.devMode) {
        envelope.devMode->dmOrientation = DMORIENT_LANDSCAPE;
        envelope.devMode->dmPaperSize = DMPAPER_ENV_10;
    }
    SetCurrentEnvironment(0);
}

namespace {

// The printer settings that survive a change of printer or a fresh device mode.
void CopyKeptFields(const DEVMODE& from, DEVMODE& to)
{
    // dmFields goes along with the values because it tells which of them are set. The device name
    // is not copied, so the target keeps the name of its own printer.
    to.dmFields = from.dmFields;
    to.dmOrientation = from.dmOrientation;
    to.dmPaperSize = from.dmPaperSize;
    to.dmPaperLength = from.dmPaperLength;
    to.dmPaperWidth = from.dmPaperWidth;
    to.dmScale = from.dmScale;
    to.dmCopies = from.dmCopies;
    to.dmDefaultSource = from.dmDefaultSource;
    to.dmPrintQuality = from.dmPrintQuality;
    to.dmColor = from.dmColor;
    to.dmDuplex = from.dmDuplex;
    to.dmYResolution = from.dmYResolution;
    to.dmTTOption = from.dmTTOption;
}

} // namespace

// Loads the named printer's device mode into a local first, so on failure the environment keeps
// the one it had. With keepSettings the old paper, orientation, copies and similar settings are
// carried into the new one.
bool LoadDevMode(CPrintEnvironment& environment, bool keepSettings)
{
    DEVMODE fresh{};
    if (environment.deviceName.empty() || !ThePrinterSystem().LoadDevMode(environment.deviceName, fresh))
        return false;
    if (keepSettings && environment.devMode)
        CopyKeptFields(*environment.devMode, fresh);
    environment.devMode = fresh;
    return true;
}

// Takes over names and device mode of the default printer. When there is none, the device mode is
// dropped, the names stay as they were and the answer is false.
bool ResetToDefaultPrinter(CPrintEnvironment& environment, bool keepSettings)
{
    std::string driver, device, port;
    DEVMODE mode{};
    if (!ThePrinterSystem().GetDefaultPrinter(driver, device, port, mode)) {
        TraceOut("RTDP 1\n");
        environment.devMode.reset();
        return false;
    }
    environment.driverName = driver;
    environment.deviceName = device;
    environment.portName = port;
    TraceOut("RTDP 2\n");
    // The old settings must be copied before the device mode is replaced below.
    if (keepSettings && environment.devMode) {
        TraceOut("RTDP 3\n");
        CopyKeptFields(*environment.devMode, mode);
    }
    TraceOut("RTDP 4\n");
    if (environment.devMode)
        TraceOut("RTDP 5\n");
    TraceOut("RTDP 6\n");
    environment.devMode = mode;
    return true;
}

// Does its work once until opened is cleared again. No driver name leads to the default printer
// with its own settings; incomplete names or a printer that cannot be loaded lead to the default
// printer with this environment's settings kept.
void EnsurePrinter(CPrintEnvironment& environment)
{
    if (environment.opened)
        return;
    if (environment.driverName.empty()) {
        ResetToDefaultPrinter(environment, false);
    } else if (environment.deviceName.empty() || environment.portName.empty()) {
        ASSERT_FAILED();
        ResetToDefaultPrinter(environment, true);
    } else if (!LoadDevMode(environment, true)) {
        // The named printer is gone: the default one, with this environment's settings.
        ResetToDefaultPrinter(environment, true);
    }
    if (environment.devMode) {
        // The saved text is laid over the printer's device mode and then cleared, so it is applied
        // only once and later changes are not undone by it.
        if (!environment.devModeText.empty()) {
            if (IsValidDevModeText(environment.devModeText)) {
                // The device name is the printer's, whatever the text says.
                char name[CCHDEVICENAME];
                std::memcpy(name, environment.devMode->dmDeviceName, sizeof name);
                DevModeText(&*environment.devMode, &environment.devModeText, false);
                std::memcpy(environment.devMode->dmDeviceName, name, sizeof name);
            } else {
                TraceOut("Printer environment \"%s\": damaged DevMode, the printer's settings used\n",
                         environment.name.c_str());
            }
            environment.devModeText.clear();
        }
        environment.maxCopies = static_cast<std::uint16_t>(ThePrinterSystem().MaxCopies(environment.deviceName));
        // Needs the final device mode, because the paper and resolution chosen there determine the
        // metrics.
        ComputeScreenMetrics(environment);
    }
    // Set even when no printer was found, so later calls return at once instead of searching
    // again.
    environment.opened = true;
}

std::unique_ptr<IPrinterDevice> CreatePrinterContext(CPrintEnvironment& environment)
{
    // Falls back to the default printer when there is no device mode or driver name, which changes
    // the environment itself. Null means that no default printer exists or that the device could
    // not be created.
    if (!environment.devMode || environment.driverName.empty())
        if (!ResetToDefaultPrinter(environment, true))
            return nullptr;
    return ThePrinterSystem().CreateDevice(environment);
}

// Builds a block like the Windows DEVNAMES structure: four 16-bit words, then the three names,
// each closed by a zero.
std::vector<std::uint8_t> MakeDevNames(const CPrintEnvironment& environment)
{
    const std::string& driver = environment.driverName;
    const std::string& device = environment.deviceName;
    const std::string& port = environment.portName;
    // The 11 extra bytes are the 8 of the header and three closing zeros, which the zero fill
    // supplies. Names of 3, 5 and 4 characters give 23 bytes with offsets 8, 12 and 18.
    std::vector<std::uint8_t> block(driver.size() + device.size() + port.size() + 11, 0);
    const std::uint16_t offsets[4] = {8, static_cast<std::uint16_t>(8 + driver.size() + 1),
                                      static_cast<std::uint16_t>(8 + driver.size() + 1 + device.size() + 1), 0};
    for (int i = 0; i < 4; ++i) {
        // Each offset is stored with its low byte first, as SetFromDevNames reads it.
        block[static_cast<size_t>(2 * i)] = static_cast<std::uint8_t>(offsets[i] & 0xFF);
        block[static_cast<size_t>(2 * i + 1)] = static_cast<std::uint8_t>(offsets[i] >> 8);
    }
    std::memcpy(block.data() + offsets[0], driver.data(), driver.size());
    std::memcpy(block.data() + offsets[1], device.data(), device.size());
    std::memcpy(block.data() + offsets[2], port.data(), port.size());
    return block;
}

// Takes all three names or none. They are cleared first, so a null, short or damaged block leaves
// them empty, and EnsurePrinter on an unopened environment then picks the default printer.
void SetFromDevNames(CPrintEnvironment& environment, const std::vector<std::uint8_t>* block)
{
    environment.driverName.clear();
    environment.deviceName.clear();
    environment.portName.clear();
    if (!block || block->size() < 8)
        return;
    auto text = [block](int index, std::string& out) {
        const size_t offset = (*block)[static_cast<size_t>(2 * index)] |
                              (static_cast<size_t>((*block)[static_cast<size_t>(2 * index + 1)]) << 8);
        // An offset must point behind the 8 byte header and inside the block, and the closing zero
        // must be found before the block ends, so nothing is read beyond it.
        if (offset < 8 || offset >= block->size())
            return false;
        const auto* begin = block->data() + offset;
        const void* zero = std::memchr(begin, 0, block->size() - offset);
        if (!zero)
            return false;
        out.assign(reinterpret_cast<const char*>(begin), static_cast<const std::uint8_t*>(zero) - begin);
        return true;
    };
    std::string driver, device, port;
    if (!text(0, driver) || !text(1, device) || !text(2, port))
        return;
    environment.driverName = driver;
    environment.deviceName = device;
    environment.portName = port;
}

// Falls back to 96 when there is no measuring context or it reports no usable resolution, so
// callers always get a positive number.
int ScreenPixelsPerInchX()
{
    const IMeasureContext* screen = TheDCPool().GetMeasuringContext();
    return screen && screen->PixelsPerInchX() > 0 ? screen->PixelsPerInchX() : 96;
}

int ScreenPixelsPerInchY()
{
    const IMeasureContext* screen = TheDCPool().GetMeasuringContext();
    return screen && screen->PixelsPerInchY() > 0 ? screen->PixelsPerInchY() : 96;
}

namespace {

int Trunc(int dpi, float inches) { return InchesToDevice(dpi, inches); }

} // namespace

// Converts the printable cell from printer dots to screen pixels, so that text can be wrapped on
// screen as on paper. Each early return leaves metricsValid false while some other fields may
// already be set, so they count only when it is true.
void ComputeScreenMetrics(CPrintEnvironment& e)
{
    e.metricsValid = false;
    std::unique_ptr<IPrinterDevice> device = CreatePrinterContext(e);
    if (!device)
        return;
    const CPrinterMetrics& m = device->Metrics();
    int unLeft = 0, unRight = 0, unTop = 0, unBottom = 0;
    CPrintJob::GetPrinterOffsets(m, unLeft, unRight, unTop, unBottom);
    const int dx = m.dpiX;
    e.printerDpiX = dx;
    // The printer's offset on that side is taken off the margin, and the result is never below 0.
    // A half inch margin at 600 dpi is 300 dots; with an offset of 100, 200 remain.
    const int r = std::max(0, Trunc(dx, e.rightMargin) - unRight);
    const int l = std::max(0, Trunc(dx, e.leftMargin) - unLeft);
    int cell = 0, wrap = 0;
    if (e.layoutType == PRINT_LAYOUT_NORMAL) {
        cell = m.horzRes - l - r;
        // In the normal layout text wraps 0.3 inch before the edge of the cell.
        wrap = cell - Trunc(dx, 0.3f);
    } else if (e.layoutType == PRINT_LAYOUT_LABELS || e.layoutType == PRINT_LAYOUT_COLUMNS) {
        // The width is shared among the columns and each then gives up one gutter: 4400 dots, 4
        // columns and a 0.25 inch gutter at 600 dpi give 1100 - 150 = 950. A count below 1 is
        // taken as 1, which avoids a division by zero.
        cell = wrap = (m.horzRes - l - r) / std::max(1, e.across) - Trunc(dx, e.gutter);
    } else {
        return;
    }
    if (wrap <= 0)
        return;
    const int screenX = ScreenPixelsPerInchX();
    const int screenY = ScreenPixelsPerInchY();
    // The width in inches stays the same: 950 dots at 600 dpi become 152 pixels at 96.
    e.wrapWidth = MulDiv(wrap, screenX, dx);
    e.screenCellWidth = MulDiv(cell, screenX, dx);
    if (e.wrapWidth == 0)
        return;
    const int dy = m.dpiY;
    e.printerDpiY = dy;
    const int height = m.vertRes - (Trunc(dy, e.topMargin) - unTop) - (Trunc(dy, e.bottomMargin) - unBottom);
    if (height <= 0)
        return;
    e.printerBodyHeight = height;
    e.screenCellHeight = MulDiv(height, screenY, dy);
    if (e.screenCellHeight != 0) {
        e.screenPageHeight = e.screenCellHeight;
        e.metricsValid = true;
    }
}

bool IsMetricDisplay()
{
    if (g_metricMode >= 0)
        return g_metricMode == 1;
    // glibc: 1 metric, 2 US customary.
    const char* measurement = nl_langinfo(_NL_MEASUREMENT_MEASUREMENT);
    // The first byte of the locale's entry holds the number itself, not a digit. Anything but 2
    // counts as metric, and no entry at all means inches.
    return measurement && measurement[0] != 2;
}

// Overrides the locale for the whole program; a negative mode hands the choice back to it.
void SetMetricDisplay(int mode) { g_metricMode = mode; }

// The table is built on the first call and then kept, so pointers into it from the two searches
// stay valid. The numbers are the Windows paper numbers that dmPaperSize holds, such as 20 for
// DMPAPER_ENV_10. An inch is 254 tenths of a millimetre, so Letter is 2159 by 2794.
const std::vector<CPaperSize>& PaperSizes()
{
    // Inch sizes in tenths of a millimetre, rounded.
    auto in = [](double inches) { return static_cast<int>(std::lround(inches * 254.0)); };
    static const std::vector<CPaperSize> table = {
        {1, "Letter", in(8.5), in(11)},
        {2, "Letter Small", in(8.5), in(11)},
        {3, "Tabloid", in(11), in(17)},
        {4, "Ledger", in(17), in(11)},
        {5, "Legal", in(8.5), in(14)},
        {6, "Statement", in(5.5), in(8.5)},
        {7, "Executive", in(7.25), in(10.5)},
        {8, "A3", 2970, 4200},
        {9, "A4", 2100, 2970},
        {10, "A4 Small", 2100, 2970},
        {11, "A5", 1480, 2100},
        {12, "B4 (JIS)", 2500, 3540},
        {13, "B5 (JIS)", 1820, 2570},
        {14, "Folio", in(8.5), in(13)},
        {15, "Quarto", 2150, 2750},
        {16, "10x14", in(10), in(14)},
        {17, "11x17", in(11), in(17)},
        {18, "Note", in(8.5), in(11)},
        {19, "Envelope #9", in(3.875), in(8.875)},
        {20, "Envelope #10", in(4.125), in(9.5)},
        {21, "Envelope #11", in(4.5), in(10.375)},
        {22, "Envelope #12", in(4.75), in(11)},
        {23, "Envelope #14", in(5), in(11.5)},
        {24, "C size sheet", in(17), in(22)},
        {25, "D size sheet", in(22), in(34)},
        {26, "E size sheet", in(34), in(44)},
        {27, "Envelope DL", 1100, 2200},
        {28, "Envelope C5", 1620, 2290},
        {29, "Envelope C3", 3240, 4580},
        {30, "Envelope C4", 2290, 3240},
        {31, "Envelope C6", 1140, 1620},
        {32, "Envelope C65", 1140, 2290},
        {33, "Envelope B4", 2500, 3530},
        {34, "Envelope B5", 1760, 2500},
        {35, "Envelope B6", 1760, 1250},
        {36, "Envelope Italy", 1100, 2300},
        {37, "Envelope Monarch", in(3.875), in(7.5)},
        {38, "6 3/4 Envelope", in(3.625), in(6.5)},
        {39, "US Std Fanfold", in(14.875), in(11)},
        {40, "German Std Fanfold", in(8.5), in(12)},
        {41, "German Legal Fanfold", in(8.5), in(13)},
        {42, "B4 (ISO)", 2500, 3530},
        {43, "Japanese Postcard", 1000, 1480},
        {44, "9x11", in(9), in(11)},
        {45, "10x11", in(10), in(11)},
        {46, "15x11", in(15), in(11)},
        {47, "Envelope Invite", 2200, 2200},
        {66, "A2", 4200, 5940},
        {70, "A6", 1050, 1480},
    };
    return table;
}

// The numbers have gaps after 47, so the table is searched rather than indexed; an unlisted number
// such as 48 gives null.
const CPaperSize* FindPaperSize(int number)
{
    for (const CPaperSize& paper : PaperSizes())
        if (paper.number == number)
            return &paper;
    return nullptr;
}

// Each side may differ by up to 2 mm. The first match in table order wins, so 2159 by 2794 gives
// "Letter" and not "Note". Sides are not swapped: 4318 by 2794 finds "Ledger", not "Tabloid".
const CPaperSize* FindPaperBySize(int width, int height)
{
    for (const CPaperSize& paper : PaperSizes())
        if (std::abs(paper.widthTenthsMm - width) <= 20 && std::abs(paper.heightTenthsMm - height) <= 20)
            return &paper;
    return nullptr;
}

int InchesToDevice(int dpi, float inches)
{
    // In single precision, as an int times a float is.
    const float product = static_cast<float>(dpi) * inches;
    // Converting a float outside the range of int is undefined, so such products stop at the
    // largest or smallest int. As a float this limit is 2147483648, the first value that no longer
    // fits.
    if (product >= 2147483647.0f)
        return 2147483647;
    if (product <= -2147483648.0f)
        return -2147483647 - 1;
    // The fraction is cut off towards zero: 0.375 inch at 300 dpi is 112.5 and gives 112.
    return static_cast<int>(product);
}
