#pragma once
// The tickler bar's settings record as the toolbar manager keeps it and hands it to the bar.

#include <cstdint>
#include <string>

struct TicklerBarData {
    std::int32_t m_bShowBar = 0;
    std::int32_t horizontalCells = 30; // cells per row, 1..365
    std::int32_t verticalCells = 1;    // rows, 1..8
    std::int32_t daysPerCell = 1;      // days between neighbouring day cells (linear layout)
    std::uint8_t clearBox = 1;         // the "0" box
    std::uint8_t topicBox = 1;         // the "L" box
    std::uint8_t firstEightHours = 0;  // the first eight cells are hours
    std::uint8_t logarithmic = 0;      // day cells in steps of 1, 2, 4 and 8 days

    void SetDefaults() { *this = TicklerBarData(); }
    bool operator==(const TicklerBarData& other) const = default;
};
static_assert(sizeof(TicklerBarData) == 20, "the record keeps its 20 bytes");

// The record of the settings ("Bars": TicklerBar_Show, _SizeDimension, _DayPerDivision,
// _First8Hour, _Logarithmic).
TicklerBarData TicklerBarDataFromSettings();
// The record into those settings; the box flags have no setting.
void StoreTicklerBarDataInSettings(const TicklerBarData& data);

// The limits of the numbers the options page takes.
constexpr int kTicklerMostHorizontalCells = 365;
constexpr int kTicklerMostVerticalCells = 8;
constexpr int kTicklerMostDaysPerCell = 64;

// The three numbers as typed into the options page.
struct CTicklerBarFields {
    std::string horizontalCells;
    std::string verticalCells;
    std::string daysPerCell;
};
enum class TicklerBarField { None, HorizontalCells, VerticalCells, DaysPerCell };

// The typed numbers into data when all three are integers within their limits. Otherwise data is
// left as it was; message says what to enter and field which one to fix.
bool ReadTicklerBarFields(const CTicklerBarFields& fields, TicklerBarData& data, std::string& message,
                          TicklerBarField& field);
