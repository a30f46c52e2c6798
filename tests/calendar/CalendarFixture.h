#pragma once
// Calendar tests run with a zone that has summer time, the C locale, a thread context for the
// archive versions and the short date picture d.M.yyyy.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "foundation/AppServices.h"
#include "foundation/DateUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Threads.h"
#include "platform/Archive.h"

// The calendar's today: 15 June 2026 unless a test moves it.
struct CFixedToday : IAppServicesHost {
    CCalDate GetToday() override { return today; }
    CCalDate today{15, 6, 2026};
};

class CalendarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* tz = std::getenv("TZ")) m_tz = tz, m_hadTz = true;
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
        std::setlocale(LC_ALL, "C");
        m_previousServices = FoundationHost().appServices.Install(&m_today);
        m_previousContext = GetThreadContext();
        SetThreadContext(&m_context);
        m_dates = *GetDateTimeSettings();
        SetDateTimeSettings(BuildDateTimeSettings("d.M.yyyy", "dddd, d. MMMM yyyy", 1, ".", true, false, "", "", ":"));
    }
    void TearDown() override
    {
        SetDateTimeSettings(m_dates);
        SetThreadContext(m_previousContext);
        FoundationHost().appServices.Install(m_previousServices);
        if (m_hadTz) setenv("TZ", m_tz.c_str(), 1); else unsetenv("TZ");
        tzset();
    }

    // Stores with the object for the given format version and answers the bytes.
    template <class T>
    std::vector<BYTE> Store(T& object, int version)
    {
        SetWriteVersion(version);
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            object.Serialize(ar);
            ar.Close();
        }
        SetWriteVersion(KvbCurrentVersion);
        std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
        file.SeekToBegin();
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    }
    // Loads the bytes as the given format version; the bytes left over go to *left.
    template <class T>
    void Load(T& object, const std::vector<BYTE>& bytes, int version, ULONGLONG* left = nullptr)
    {
        SetReadVersion(version);
        CMemFile file(bytes.data(), bytes.size());
        CArchive ar(&file, CArchive::load);
        try {
            object.Serialize(ar);
        } catch (...) {
            SetReadVersion(-1);
            throw;
        }
        if (left) *left = ar.GetBytesLeft();
        SetReadVersion(-1);
    }

    CFixedToday m_today;

private:
    IAppServicesHost* m_previousServices = nullptr;
    CGlobalData m_context;
    CGlobalData* m_previousContext = nullptr;
    DateTimeSettings m_dates;
    std::string m_tz;
    bool m_hadTz = false;
};
