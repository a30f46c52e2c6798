#include "app/TicklerBarData.h"

#include "app/AppSettings.h"
#include "app/SavingOptions.h"

TicklerBarData TicklerBarDataFromSettings()
{
    TicklerBarData data;
    const CAppSettings& s = theAppSettings;
    data.m_bShowBar = s.ticklerBarShow ? 1 : 0;
    data.horizontalCells = s.ticklerBarSizeDimension.x;
    data.verticalCells = s.ticklerBarSizeDimension.y;
    data.daysPerCell = s.ticklerBarDayPerDivision;
    data.firstEightHours = s.ticklerBarFirst8Hour ? 1 : 0;
    data.logarithmic = s.ticklerBarLogarithmic ? 1 : 0;
    return data;
}

void StoreTicklerBarDataInSettings(const TicklerBarData& data)
{
    CAppSettings& s = theAppSettings;
    s.ticklerBarShow = data.m_bShowBar != 0;
    s.ticklerBarSizeDimension = POINT{data.horizontalCells, data.verticalCells};
    s.ticklerBarDayPerDivision = data.daysPerCell;
    s.ticklerBarFirst8Hour = data.firstEightHours != 0;
    s.ticklerBarLogarithmic = data.logarithmic != 0;
}

bool ReadTicklerBarFields(const CTicklerBarFields& fields, TicklerBarData& data, std::string& message,
                          TicklerBarField& field)
{
    int horizontal = 0, vertical = 0, days = 0;
    field = TicklerBarField::HorizontalCells;
    if (!ReadPageInteger(fields.horizontalCells, 1, kTicklerMostHorizontalCells, horizontal, message))
        return false;
    field = TicklerBarField::VerticalCells;
    if (!ReadPageInteger(fields.verticalCells, 1, kTicklerMostVerticalCells, vertical, message))
        return false;
    field = TicklerBarField::DaysPerCell;
    if (!ReadPageInteger(fields.daysPerCell, 1, kTicklerMostDaysPerCell, days, message))
        return false;
    field = TicklerBarField::None;
    message.clear();
    data.horizontalCells = horizontal;
    data.verticalCells = vertical;
    data.daysPerCell = days;
    return true;
}
