#pragma once
// Settings of the menus and bars: the complexity level, the new-feature marks, the user's menu
// choices, the toolbar's button list and the rebar's band table.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CSettingsIniFile;

// One entry of the band table: a four-character tag, a width in pixels, flags (bit 0 new row).
struct CBandRecord
{
    std::uint32_t tag = 0;
    std::uint32_t width = 0;
    std::uint32_t flags = 0;
};
constexpr int kBandRecords = 7;
constexpr std::uint32_t kBandNewRow = 1;
constexpr std::uint32_t MakeBandTag(char a, char b, char c, char d)
{
    return (std::uint32_t(std::uint8_t(a)) << 24) | (std::uint32_t(std::uint8_t(b)) << 16) |
           (std::uint32_t(std::uint8_t(c)) << 8) | std::uint32_t(std::uint8_t(d));
}
constexpr std::uint32_t kBandTagToolbar = MakeBandTag('t', 'b', 'a', 'r');
constexpr std::uint32_t kBandTagPalette = MakeBandTag('c', 'o', 'l', 'r');
constexpr std::uint32_t kBandTagFolders = MakeBandTag('f', 'l', 'd', 'r');
constexpr std::uint32_t kBandTagTickler = MakeBandTag('c', 'l', 'n', 'd');
using CBandTable = std::array<CBandRecord, kBandRecords>;
CBandTable DefaultBandTable();

struct CBarSettings
{
    int complexityLevel = 1;
    bool markNewFeatures = true;
    std::string menuItems;
    std::string existentMenuItems;
    std::vector<int> buttons; // indices into the toolbar button table
    CBandTable bands = DefaultBandTable();
};

extern CBarSettings theBarSettings;

// Reads or writes the values above in their sections ("Misc", "Menu", "Bars"), as the file's
// mode says. Damaged values are read as far as they are valid; the rest takes its default.
void ExchangeBarSettings(CSettingsIniFile& file, CBarSettings& settings = theBarSettings);

// The same in pieces, each in the section the caller selected: the level ("Misc", its default
// given), the new-feature marks ("Misc"), the menu choices ("Menu") and the toolbar and bands
// ("Bars"; answers whether loading added the tickler band that the stored value lacked).
void ExchangeComplexityLevel(CSettingsIniFile& file, CBarSettings& settings, int defaultLevel);
void ExchangeMarkNewFeatures(CSettingsIniFile& file, CBarSettings& settings);
void ExchangeMenuChoices(CSettingsIniFile& file, CBarSettings& settings);
bool ExchangeBars(CSettingsIniFile& file, CBarSettings& settings);

// The values above from the settings file (null: the data folder's "KV.INI"), and back into
// it with every other line of the file kept; saving answers whether the file was written.
void LoadBarSettingsFile(const char* path = nullptr, CBarSettings& settings = theBarSettings);
bool SaveBarSettingsFile(const char* path = nullptr, CBarSettings& settings = theBarSettings);

// The band table as stored: every byte of the records in memory order as two upper-case digits.
std::string BandsToText(const CBandRecord* records, int count);
// Decodes up to count records; answers how many whole records the text held.
int BandsFromText(const std::string& text, CBandRecord* records, int count);
