#include "app/TicklerBarData.h"

#include "app/AppSettings.h"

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
