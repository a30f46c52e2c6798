/*
 * Puts a test under fixed conventions and takes them off again afterwards. The state it changes is
 * shared by the whole process or thread: the TZ variable, the date settings, the decimal
 * separator, the thread context and the measuring context of the pool. The old date settings and
 * separator are captured while the fixture object is constructed, so before SetUp calls Use and
 * overwrites them; TearDown puts them back. Use may be called again within a test to switch
 * conventions. CellConventionsTest runs the same path with a parameter in place of the defaults.
 */
#pragma once
// The conventions cell tests run under: a time zone, a date picture, a clock, a decimal
// separator, and a measuring context whose bytes are each one pixel wide (the check glyphs two).

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "cells/CellProperty.h"
#include "cells/CellText.h"
#include "foundation/DateUtil.h"
#include "foundation/FontMetrics.h"
#include "foundation/Threads.h"
#include "foundation/UtilNumbers.h"
#include "views/DCPool.h"

class CUnitWidthContext : public IMeasureContext
{
public:
    CUnitWidthContext()
    {
        for (int& w : m_widths)
            w = 1;
        // Must follow the loop, which would otherwise set these two entries back to 1.
        m_widths[0xFE] = m_widths[0xA8] = 2;
    }
    void SelectFont(const LOGFONT&) override {}
    TEXTMETRIC ReadTextMetrics() override { return {}; }
    const int* CharWidths() override { return m_widths; }
    int PixelsPerInchX() const override { return 96; }
    int PixelsPerInchY() const override { return 96; }

private:
    int m_widths[256];
};

class CScopedZone
{
public:
    explicit CScopedZone(const char* zone)
    {
        // The old value is copied into a string before setenv, which may invalidate the pointer
        // getenv returned. m_had tells an unset TZ from an empty one, so the destructor can unset
        // it again.
        const char* saved = std::getenv("TZ");
        m_had = saved != nullptr;
        if (saved)
            m_saved = saved;
        setenv("TZ", zone, 1);
        // localtime_r need not reread TZ by itself, so the change is applied here and again after
        // restoring.
        tzset();
    }
    ~CScopedZone()
    {
        if (m_had)
            setenv("TZ", m_saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    std::string m_saved;
};

struct CCellConventions {
    const char* zone = "America/New_York";
    bool dayFirst = false; // "d.m.yyyy" instead of "m/d/yyyy"
    bool clock24 = false;
    char decimal = '.';
};

inline std::string ConventionsName(const CCellConventions& c)
{
    // Keeps the part before the slash, because test names may hold only letters, digits and
    // underscores. The defaults give "America_MonthFirst_12h_Point".
    std::string name = std::string(c.zone).substr(0, std::string(c.zone).find('/'));
    name += c.dayFirst ? "_DayFirst" : "_MonthFirst";
    name += c.clock24 ? "_24h" : "_12h";
    name += c.decimal == ',' ? "_Comma" : "_Point";
    return name;
}

class CellTestBase : public ::testing::Test
{
protected:
    void SetUp() override { Use(CCellConventions{}); }
    void TearDown() override
    {
        // The context is a member of this fixture, so the thread must let go of it before the
        // fixture is destroyed.
        SetThreadContext(nullptr);
        SetDateTimeSettings(m_savedDates);
        SetDecimalSeparatorOverride(m_savedSeparator);
        TheDCPool().SetMeasuringContext(std::make_unique<CFixedMetricsContext>());
        m_zone.reset();
    }
    void Use(const CCellConventions& c)
    {
        SetThreadContext(&m_context);
        m_conventions = c;
        // The old zone has to end before the new one starts. Otherwise the new scope would save
        // the old test zone as the original, and the assignment would then destroy the old scope,
        // which resets TZ and undoes the new zone.
        m_zone.reset();
        m_zone = std::make_unique<CScopedZone>(c.zone);
        SetDateTimeSettings(c.dayFirst ? BuildDateTimeSettings("d.m.yyyy", "dddd, d. mmmm yyyy", 1, ".", c.clock24,
                                                               false, "AM", "PM", ":")
                                       : BuildDateTimeSettings("m/d/yyyy", "dddd, mmmm dd, yyyy", 0, "/", c.clock24,
                                                               false, "AM", "PM", ":"));
        SetDecimalSeparatorOverride(c.decimal);
        TheDCPool().SetMeasuringContext(std::make_unique<CUnitWidthContext>());
    }
    // A date as the conventions write it.
    std::string DateText(int day, int month, int year) const
    {
        // Day and month get no leading zeros: 1 July 1999 is "1.7.1999" or "7/1/1999".
        return m_conventions.dayFirst ? std::to_string(day) + "." + std::to_string(month) + "." + std::to_string(year)
                                      : std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year);
    }
    // A number text written with '.', in the conventions' separator.
    std::string Decimal(std::string text) const
    {
        for (char& c : text)
            if (c == '.')
                c = m_conventions.decimal;
        return text;
    }
    static std::tm LocalParts(std::time_t time)
    {
        std::tm parts{};
        localtime_r(&time, &parts);
        return parts;
    }

    CCellConventions m_conventions;

private:
    DateTimeSettings m_savedDates = *GetDateTimeSettings();
    // The call returns the override in force and clears it in the same step; TearDown hands the
    // returned value back.
    char m_savedSeparator = SetDecimalSeparatorOverride(0);
    std::unique_ptr<CScopedZone> m_zone;
    CGlobalData m_context;
};

// The same tests under every combination of two zones (one southern), two date pictures, both
// clocks and both decimal separators.
class CellConventionsTest : public CellTestBase, public ::testing::WithParamInterface<CCellConventions>
{
protected:
    void SetUp() override { Use(GetParam()); }
};

inline std::vector<CCellConventions> AllConventions()
{
    // Gives 2 x 2 x 2 x 2 = 16 entries, with the decimal separator changing fastest.
    std::vector<CCellConventions> all;
    for (const char* zone : {"America/New_York", "Australia/Sydney"})
        for (bool dayFirst : {false, true})
            for (bool clock24 : {false, true})
                for (char decimal : {'.', ','})
                    all.push_back({zone, dayFirst, clock24, decimal});
    return all;
}

// A cell of a type, with a number format for numbers.
inline CCellProperty TypedCell(int type, int numberFormat = 0)
{
    CCellProperty cell;
    cell.SetValueType(type, true);
    // Zero means that the type keeps the number format it starts with.
    if (numberFormat)
        cell.GetValueTypeObject().SetNumberFormat(numberFormat);
    return cell;
}
