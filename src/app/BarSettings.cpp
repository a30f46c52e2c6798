/*
 * Moves the settings of the menus and bars between CBarSettings and the settings file. The same
 * exchange calls serve loading and saving, because the file object carries the direction; only the
 * buttons and bands branch on it. When loading, the complexity level has to come before the
 * buttons, whose text is interpreted with it. Bands are stored as hex text, and loading rebuilds
 * the table without unknown or repeated tags and appends bands that older keys lacked.
 */
#include "app/BarSettings.h"

#include <algorithm>

#include "app/AppSettings.h"
#include "app/ToolbarButtons.h"
#include "foundation/AppUtil.h"
#include "foundation/IniFile.h"
#include "platform/AsciiText.h"

CBarSettings theBarSettings;

namespace {

constexpr int kRecordBytes = 12;
constexpr char kHexDigits[] = "0123456789ABCDEF";

void PutWord(std::uint8_t* bytes, std::uint32_t value)
{
    // Lowest byte first whatever the machine's own order, so a width of 9 is stored as 09 00 00
    // 00.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetWord(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

bool IsKnownBandTag(std::uint32_t tag)
{
    return tag == kBandTagToolbar || tag == kBandTagPalette || tag == kBandTagFolders || tag == kBandTagTickler;
}

// Reads the band table from the newest key present; older keys lack the later kinds of band.
// Answers whether the tickler band was added because the key read had none.
bool LoadBands(CSettingsIniFile& file, CBandTable& bands)
{
    bands = DefaultBandTable();
    struct Key { const char* name; int records; bool foldersMissing; bool ticklerMissing; };
    // Newest first, as the search stops at the first key present. The oldest key holds five
    // records, which leaves room for both bands that may be added.
    static constexpr Key kKeys[] = {
        {"RebarV90", 7, false, false}, {"RebarV80", 7, true, false}, {"RebarV70", 6, true, true}, {"rebar", 5, true, true}};
    const Key* used = nullptr;
    std::string text;
    for (const Key& key : kKeys) {
        if (file.FindValue(key.name, text)) {
            used = &key;
            break;
        }
    }
    if (!used)
        return false;
    // Decoding overwrites only the records it reads whole, so a text without any still yields the
    // default toolbar band.
    CBandTable read = DefaultBandTable();
    BandsFromText(text, read.data(), used->records);
    bool foldersMissing = used->foldersMissing;
    bool ticklerMissing = used->ticklerMissing;
    CBandTable compact{};
    int count = 0;
    // The first zero tag ends the table. Kept records are therefore packed without gaps, or those
    // behind a dropped one would be lost at the next load.
    for (const CBandRecord& record : read) {
        if (record.tag == 0)
            break;
        if (!IsKnownBandTag(record.tag) ||
            std::any_of(compact.begin(), compact.begin() + count, [&](const CBandRecord& r) { return r.tag == record.tag; }))
            continue;
        // A band that is present cancels its flag even under an old key, so it is not added twice.
        if (record.tag == kBandTagTickler)
            ticklerMissing = false;
        if (record.tag == kBandTagFolders)
            foldersMissing = false;
        compact[static_cast<std::size_t>(count++)] = record;
    }
    // Only the tickler band is reported to the caller; a folders band is added silently. With
    // seven records already kept, neither is added.
    const bool ticklerAdded = ticklerMissing && count < kBandRecords;
    if (ticklerAdded)
        compact[static_cast<std::size_t>(count++)] = CBandRecord{kBandTagTickler, 0, 0};
    if (foldersMissing && count < kBandRecords)
        compact[static_cast<std::size_t>(count++)] = CBandRecord{kBandTagFolders, 0, 0};
    bands = compact;
    return ticklerAdded;
}

}  // namespace

CBandTable DefaultBandTable()
{
    CBandTable table{};
    table[0] = CBandRecord{kBandTagToolbar, 9, 0};
    return table;
}

std::string BandsToText(const CBandRecord* records, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        std::uint8_t bytes[kRecordBytes];
        PutWord(bytes, records[i].tag);
        PutWord(bytes + 4, records[i].width);
        PutWord(bytes + 8, records[i].flags);
        // Each record takes 24 digits. The default toolbar band, tag "tbar" and width 9, becomes
        // 726162740900000000000000.
        for (std::uint8_t byte : bytes) {
            text += kHexDigits[byte >> 4];
            text += kHexDigits[byte & 15];
        }
    }
    return text;
}

int BandsFromText(const std::string& text, CBandRecord* records, int count)
{
    int whole = 0;
    for (; whole < count; ++whole) {
        std::size_t start = static_cast<std::size_t>(whole) * kRecordBytes * 2;
        // A trailing partial record is ignored: 50 characters hold two records, and the last two
        // characters are not looked at.
        if (start + kRecordBytes * 2 > text.size())
            break;
        std::uint8_t bytes[kRecordBytes];
        for (int b = 0; b < kRecordBytes; ++b) {
            int high = HexDigitValue(text[start + 2 * b]);
            int low = HexDigitValue(text[start + 2 * b + 1]);
            // One bad digit ends the decoding. The records before it stay decoded, and the damaged
            // one leaves its slot in the caller's array untouched.
            if (high < 0 || low < 0) {
                ReportAssertFailure("Damaged band layout", __FILE__, __LINE__);
                return whole;
            }
            bytes[b] = static_cast<std::uint8_t>(high << 4 | low);
        }
        records[whole] = CBandRecord{GetWord(bytes), GetWord(bytes + 4), GetWord(bytes + 8)};
    }
    return whole;
}

void ExchangeComplexityLevel(CSettingsIniFile& file, CBarSettings& settings, int defaultLevel)
{
    file.ExchangeInt("CurrentComplexityLevel", settings.complexityLevel, defaultLevel);
    // A level outside 1 to 4 becomes 1, even when the caller gave another default.
    if (settings.complexityLevel < 1 || settings.complexityLevel > 4)
        settings.complexityLevel = 1;
}

void ExchangeMarkNewFeatures(CSettingsIniFile& file, CBarSettings& settings)
{
    // The file holds a number, so the flag passes through an int; anything but 0 reads as true.
    int mark = settings.markNewFeatures ? 1 : 0;
    file.ExchangeInt("MarkNewFeatures", mark, 1);
    settings.markNewFeatures = mark != 0;
}

void ExchangeMenuChoices(CSettingsIniFile& file, CBarSettings& settings)
{
    file.ExchangeString("MenuItems", settings.menuItems, "");
    file.ExchangeString("ExistentMenuItemsV7", settings.existentMenuItems, "");
}

bool ExchangeBars(CSettingsIniFile& file, CBarSettings& settings)
{
    if (file.IsWriteMode()) {
        std::string buttons = ButtonListToText(settings.buttons);
        file.ExchangeString("ButtonsV91", buttons, "");
        // Saving uses only the newest key and writes all seven slots, empty ones as zeros, giving
        // 168 digits.
        file.AddLine("RebarV90", BandsToText(settings.bands.data(), kBandRecords));
        return false;
    }
    std::string buttons;
    file.ExchangeString("ButtonsV91", buttons, "");
    // Uses the level already in the settings, so ExchangeComplexityLevel has to run first when
    // loading.
    settings.buttons = ButtonListFromText(buttons, settings.complexityLevel);
    return LoadBands(file, settings.bands);
}

void ExchangeBarSettings(CSettingsIniFile& file, CBarSettings& settings)
{
    file.SelectSection("Misc");
    ExchangeComplexityLevel(file, settings, 1);
    ExchangeMarkNewFeatures(file, settings);
    file.SelectSection("Menu");
    ExchangeMenuChoices(file, settings);
    file.SelectSection("Bars");
    ExchangeBars(file, settings);
}

void LoadBarSettingsFile(const char* path, CBarSettings& settings)
{
    CSettingsIniFile file(false, path);
    ExchangeBarSettings(file, settings);
}

bool SaveBarSettingsFile(const char* path, CBarSettings& settings)
{
    // The same rule as the whole settings: only the first copy of the program writes the file.
    const CSettingsFileState& state = GetSettingsFileState();
    if (state.disabled || !state.mayWrite)
        return false;
    CSettingsIniFile before(false, path);
    CSettingsIniFile file(true, path);
    // These are the six keys ExchangeBarSettings writes. A key added there belongs in this list
    // too, so that its old line is not kept beside the new one.
    file.KeepLinesOf(before, {{"Misc", "CurrentComplexityLevel"}, {"Misc", "MarkNewFeatures"}, {"Menu", "MenuItems"},
                              {"Menu", "ExistentMenuItemsV7"}, {"Bars", "ButtonsV91"}, {"Bars", "RebarV90"}});
    ExchangeBarSettings(file, settings);
    return file.Save();
}
