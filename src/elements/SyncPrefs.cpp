/*
 * Sets up and stores a fixed-size preference record whose fields are read back in the order they
 * were written.
 */
#include "elements/SyncPrefs.h"

#include <ctime>

KV_IMPLEMENT_SERIAL(CSyncPrefs, CObject, 0)

CSyncPrefs::CSyncPrefs()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Local time as seconds since 1970, then as days since 30 December 1899.
    const double seconds = double(timegm(&local));
    // 25569 is the number of days from 30 December 1899 to 1 January 1970, so noon on that day
    // gives 25569.5.
    first = seconds / 86400.0 + 25569.0;
}

void CSyncPrefs::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const uint32_t flags = (flagA ? 1u : 0u) | (flagB ? 2u : 0u);
        ar << flags << firstStatus << first << secondStatus << second << firstNumber << secondNumber;
        return;
    }
    uint32_t flags = 0;
    ar >> flags >> firstStatus >> first >> secondStatus >> second >> firstNumber >> secondNumber;
    flagA = (flags & 1) != 0;
    flagB = (flags & 2) != 0;
}
